#include "status/meter_bars.h"

#include "settings/bar_palette.h"
#include "settings/hud_settings.h"
#include "core/hud_core.h"

MeterBarRects ComputeBarRects() {
    const HudSettingsRecord::BarsSection& bars = HudSettings.Bars;
    const HostRect radar = HostRadarRect();
    // Each coordinate by itself: only a negative value ties it to the radar.
    const float x = bars.X >= 0.0f ? bars.X : radar.x;
    const float y = bars.Y >= 0.0f ? bars.Y : radar.y + radar.height + bars.BelowRadar;
    // Bars.Scale sizes the bars and their gap; their place and the shadow's rim stay.
    const float width = bars.Width * bars.Scale, height = bars.Height * bars.Scale, gap = bars.Gap * bars.Scale;
    MeterBarRects rects;
    rects.first = {x, y, width, height};
    // The gap follows the first bar's drawn (aspect-corrected) right edge.
    rects.second = {x + (width + gap) * AspectFactor(), y, width, height};
    return rects;
}

namespace {

void DrawColouredBar(const MeterRect& rect, float fraction, const SettingColour& colour) {
    DrawMeterBar(rect, fraction, colour.red, colour.green, colour.blue);
}

}  // namespace

void DrawHealthBar(HostPlayer* player, const MeterRect& rect) {
    const BarLook look = ResolveBarLook(HudSettings.Bars);
    const int32_t maxHealth = player->healthInfo->maxHealth;
    if (maxHealth <= 0) {
        // No maximum to divide by: an empty bar in the low colour.
        DrawColouredBar(rect, 0.0f, look.low);
        return;
    }
    // The colour follows the fraction before clamping: overfull health has the high colour.
    const float fraction = player->health / static_cast<float>(maxHealth);
    if (fraction > look.healthMid) {
        DrawColouredBar(rect, fraction, look.high);
    } else if (fraction > look.healthLow) {
        DrawColouredBar(rect, fraction, look.mid);
    } else {
        DrawColouredBar(rect, fraction, look.low);
    }
}

void DrawSecondBar(HostPlayer* player, const MeterRect& rect) {
    const HostSize meter = HostMeterSize();
    // Written so that a NaN size also leaves the bar out.
    if (!(meter.width > 0.0f) || !(meter.height > 0.0f)) return;
    DrawColouredBar(rect, player->secondMeter, ResolveBarLook(HudSettings.Bars).second);
}

void DrawMeterBar(const MeterRect& rect, float fraction, int32_t r, int32_t g, int32_t b) {
    const float a = AspectFactor();
    float f = fraction;
    // Written so that a NaN fraction (the host's NaN health or meter) counts as empty: the
    // fill's size is the plug-in's own, and is never handed to the host as NaN.
    if (!(f >= 0.0f)) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
    const float x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    const float opacity = HudSettings.Bars.Opacity;
    const int32_t shadowAlpha = ScaleAlpha(kBarShadowAlpha, opacity), solidAlpha = ScaleAlpha(kBarSolidAlpha, opacity);
    // The shadow rims the track by 0.0015 (aspect-corrected) left and right, 0.002 above and below.
    HostDrawSprite(x - 0.0015f * a, y - 0.002f, (w + 0.003f) * a, h + 0.004f, 0, 0, 0, shadowAlpha, nullptr, 0, 0, 0);
    HostDrawSprite(x, y, w * a, h, kBarTrackGrey, kBarTrackGrey, kBarTrackGrey, solidAlpha, nullptr, 0, 0, 0);
    if (f <= 0.002f) return;
    if (w >= h) {
        // Horizontal, growing from the left.
        HostDrawSprite(x, y, f * w * a, h, r, g, b, solidAlpha, nullptr, 0, 0, 0);
    } else {
        // Vertical, growing from the bottom.
        HostDrawSprite(x, y + (1.0f - f) * h, w * a, f * h, r, g, b, solidAlpha, nullptr, 0, 0, 0);
    }
}
