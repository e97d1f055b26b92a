// The checker's colour-vision report on the meter bars: the bar colours of a settings
// record as seen with normal vision and with protanopia, deuteranopia and tritanopia,
// with a warning wherever two health colours come close or a fill stands out too little
// from its track.
#pragma once

#include <string>
#include <vector>

#include "settings/hud_settings.h"
#include "tools/check/verdict.h"
#include "tools/common/colour_vision.h"

// Two health colours closer than this (CIEDE2000) are taken for one at a glance on a bar
// a few pixels high. The classic green and red are 12.6 apart under deuteranopia; the
// safe palette's closest pair, under any of the three, is 23.8.
constexpr double kHealthColourDistance = 20.0;
// WCAG 2's least contrast for parts of graphics that carry meaning.
constexpr double kFillContrast = 3.0;
// What lies behind the bars' shadow in the game is the scene, which changes; the report
// takes a mid grey. It matters only below full opacity: at Bars.Opacity 1 the track
// hides it.
constexpr Rgb8 kSceneBehindBars{128, 128, 128};

enum class BarColourName { High, Mid, Low, Second };

struct VisionFinding {
    enum Kind { Close, LowContrast } kind;
    Vision vision;
    BarColourName first, second;  // LowContrast: `first` is the fill
    double value;                 // the distance, or the contrast ratio
    std::string message;
};

struct VisionReport {
    std::string text;                     // every view, then the findings
    std::vector<VisionFinding> findings;
    bool suggestSafePalette = false;      // the colours drawn are not the safe palette's
};

// The bars as `settings` draw them: each colour composited over the track and the scene
// with the bars' opacity, then seen with each vision.
VisionReport CheckBarVision(const HudSettingsRecord& settings);
// Its verdict: each finding is a problem.
Verdict VisionVerdict(const VisionReport& report);
