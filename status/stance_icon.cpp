/*
 * Places, tints and draws one sprite per call for the player's current pose or context action. The
 * position is settled first, from the Icon settings and the radar's rectangle, then the tint takes
 * its step, and last the picture's name is chosen and its texture looked up. The tint is the only
 * state kept here between calls, so a fade continues from where the previous call left it.
 */
#include "status/stance_icon.h"

#include <cstdint>

#include "settings/hud_settings.h"
#include "core/hud_core.h"
#include "core/texture_cache.h"

// The empty braces keep the member initialisers, so the tint starts at 255 per channel, not 0.
StanceTintRecord StanceTint = {};

namespace {

constexpr int32_t kRunMoveMode = 3;
constexpr uint8_t kContextIconSuppressed = 0x04;
constexpr uint32_t kInsaneStateReadable = sizeof(HostInsaneStateRecord);

// Stops at the target instead of passing it, so a channel cannot oscillate around it.
float MoveToward(float current, float target, float step) {
    if (target > current) {
        current += step;
        if (current > target) current = target;
    } else if (target < current) {
        current -= step;
        if (current < target) current = target;
    }
    return current;
}

void MoveStanceTint(const HostPlayer* player) {
    // A swing of 255 takes 400 time units; a long frame moves a channel by half of 255 at most.
    const uint32_t frameTime = HostFrameTime();
    // A frame time of 16 gives a step of 10.2; 200 or more gives 127.5.
    const float step = static_cast<float>(frameTime < 200u ? frameTime : 200u) * 255.0f / 400.0f;
    const bool dim = player->tintSelect != 0;
    StanceTint.red = MoveToward(StanceTint.red, dim ? 62.0f : 255.0f, step);
    StanceTint.green = MoveToward(StanceTint.green, dim ? 98.0f : 255.0f, step);
    StanceTint.blue = MoveToward(StanceTint.blue, dim ? 120.0f : 255.0f, step);
}

bool RadarWidthUsable(const HostRect& radar) { return radar.width > 0.0f && radar.width < 1.0f; }

bool IconGoesOnRadar(const HostRect& radar) {
    if (HudSettings.Icon.InsaneAtRadar == 0) return false;
    const HostInsaneStateRecord* insane = HostInsaneState();
    // Must pass before count is read below.
    if (!IsUsableHostPointer(insane, kInsaneStateReadable)) return false;
    return insane->count > 0 && RadarWidthUsable(radar);
}

// Later matches override earlier ones: idle, walk, run, then context icon. A context state without
// a picture name keeps the pose.
const char* StancePictureName(HostPlayer* player) {
    const HudSettingsRecord::IconSection& icon = HudSettings.Icon;
    const char* name = icon.IdlePose;
    if (player->movement != nullptr && HostMovementWalking(player->movement) != 0) name = icon.WalkPose;
    if (player->moveMode == kRunMoveMode) name = icon.RunPose;
    // A negative state read as unsigned is out of range too.
    const uint32_t state = static_cast<uint32_t>(player->contextState);
    // The range test comes first because state indexes the icon names.
    if (state < static_cast<uint32_t>(kContextStateCount) &&
        (player->statusFlags & kContextIconSuppressed) == 0 && ContextIcon(HudSettings, state)[0] != '\0') {
        name = ContextIcon(HudSettings, state);
    }
    return name;
}

}  // namespace

void DrawStanceIcon(HostPlayer* player) {
    const HudSettingsRecord::IconSection& icon = HudSettings.Icon;
    const HostRect radar = HostRadarRect();
    const float h = icon.Height;
    // Stays only when X is negative and the radar's width is unusable.
    float x = 0.205f;
    float y = icon.Y;
    if (icon.X >= 0.0f)
        x = icon.X;
    else if (RadarWidthUsable(radar))
        x = radar.x + radar.width * AspectFactor() * kHostSpriteWidthUnit + icon.Gap;
    // Overrides even an X and Y set explicitly.
    if (IconGoesOnRadar(radar)) {
        // Centred on the radar.
        x = radar.x + (radar.width - h * 0.5f) * 0.5f * AspectFactor() * kHostSpriteWidthUnit;
        y = radar.y + (radar.height - h) * 0.5f;
    }

    // Ahead of the returns below, so the fade advances even when no picture is drawn.
    MoveStanceTint(player);

    const char* name = StancePictureName(player);
    if (name[0] == '\0') return;
    HostTexture* texture = FindHudTexture(name);
    if (texture == nullptr) return;
    // The icon's width is always half its height; the aspect factor does not enter it.
    HostDrawSprite(x, y, h * 0.5f, h, static_cast<int32_t>(StanceTint.red), static_cast<int32_t>(StanceTint.green),
                   static_cast<int32_t>(StanceTint.blue), ScaleAlpha(255, icon.Opacity), texture, 1, 0, 0);
}
