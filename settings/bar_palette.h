// The meter bars' colours and health thresholds as they are drawn: each colour the
// settings file wrote, else the colour of the chosen palette; the two thresholds as read,
// unless they are out of order.
#pragma once

#include "settings/hud_settings.h"

struct BarPalette {
    SettingColour high, mid, low, second;
};

// Bars.Palette 0: the classic colours (green, yellow, red; blue), those of the initial
// settings. 1: colours that stay apart under the common colour-vision deficiencies
// (sky blue, yellow, vermillion; reddish purple).
constexpr int32_t kBarPaletteCount = 2;
extern const BarPalette kBarPalettes[kBarPaletteCount];

// What every bar shows besides its fill, whatever the settings, as the bars draw it and the
// colour-vision report weighs it: a black shadow at alpha 208 around a dark grey track
// (red, green and blue 32); the track and the fill at alpha 255 (each scaled by
// Bars.Opacity).
constexpr int32_t kBarTrackGrey = 32;
constexpr int32_t kBarShadowAlpha = 208;
constexpr int32_t kBarSolidAlpha = 255;

struct BarLook {
    SettingColour high, mid, low, second;  // `written` says whether the file gave it
    float healthMid, healthLow;
    bool paletteKnown;    // false: Bars.Palette names no palette, the classic one is used
    bool thresholdsKept;  // false: HealthLow was above HealthMid, both are the initial ones
};

// From the Bars section as loaded: a few comparisons, cheap enough for every frame.
BarLook ResolveBarLook(const HudSettingsRecord::BarsSection& bars);

// The Bars section as the bars are drawn: its look's colours and thresholds in their
// fields, and the classic palette's number for a palette that names none.
HudSettingsRecord::BarsSection DrawnBars(const HudSettingsRecord::BarsSection& bars);

// The colour a colour key of the Bars section is drawn with when the file leaves it out
// and chooses this palette.
SettingColour PaletteColourOf(const SettingKey& key, int32_t palette);
