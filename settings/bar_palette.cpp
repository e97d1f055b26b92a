#include "settings/bar_palette.h"

#include <cstring>

// Constant data, written out: the plug-in runs no start-up code that could fill it. The
// classic palette equals the initial colours of the settings record.
const BarPalette kBarPalettes[kBarPaletteCount] = {
    {{64, 200, 64, 0}, {224, 192, 48, 0}, {224, 48, 48, 0}, {48, 128, 255, 0}},
    // From the Okabe-Ito set: sky blue, yellow, vermillion; reddish purple. Orange lies too
    // near vermillion for a deuteranope, and the set's darker blue stands out too little
    // from the dark track for him.
    {{86, 180, 233, 0}, {240, 228, 66, 0}, {213, 94, 0, 0}, {204, 121, 167, 0}},
};

namespace {

SettingColour Pick(const SettingColour& fromFile, const SettingColour& fromPalette) {
    return fromFile.written != 0 ? fromFile : fromPalette;
}

}  // namespace

BarLook ResolveBarLook(const HudSettingsRecord::BarsSection& bars) {
    BarLook look;
    look.paletteKnown = bars.Palette >= 0 && bars.Palette < kBarPaletteCount;
    const BarPalette& palette = kBarPalettes[look.paletteKnown ? bars.Palette : 0];
    look.high = Pick(bars.HealthHighColour, palette.high);
    look.mid = Pick(bars.HealthMidColour, palette.mid);
    look.low = Pick(bars.HealthLowColour, palette.low);
    look.second = Pick(bars.SecondColour, palette.second);
    look.thresholdsKept = !(bars.HealthLow > bars.HealthMid);
    look.healthMid = look.thresholdsKept ? bars.HealthMid : kHudSettingsInitial.Bars.HealthMid;
    look.healthLow = look.thresholdsKept ? bars.HealthLow : kHudSettingsInitial.Bars.HealthLow;
    return look;
}

HudSettingsRecord::BarsSection DrawnBars(const HudSettingsRecord::BarsSection& bars) {
    const BarLook look = ResolveBarLook(bars);
    HudSettingsRecord::BarsSection drawn = bars;
    drawn.HealthHighColour = look.high;
    drawn.HealthMidColour = look.mid;
    drawn.HealthLowColour = look.low;
    drawn.SecondColour = look.second;
    drawn.HealthMid = look.healthMid;
    drawn.HealthLow = look.healthLow;
    if (!look.paletteKnown) drawn.Palette = 0;
    return drawn;
}

SettingColour PaletteColourOf(const SettingKey& key, int32_t palette) {
    SettingColour colour = {};
    constexpr uint32_t kBars = static_cast<uint32_t>(offsetof(HudSettingsRecord, Bars));
    if (key.kind != SettingKind::Colour || key.offset < kBars ||
        key.offset + sizeof(colour) > kBars + sizeof(HudSettingsRecord::BarsSection))
        return colour;
    HudSettingsRecord::BarsSection bars = kHudSettingsInitial.Bars;
    bars.Palette = palette;
    const HudSettingsRecord::BarsSection drawn = DrawnBars(bars);
    std::memcpy(&colour, reinterpret_cast<const char*>(&drawn) + (key.offset - kBars), sizeof(colour));
    return colour;
}
