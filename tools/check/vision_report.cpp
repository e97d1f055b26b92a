/*
 * Rebuilds the four bar fills as they appear on screen, passes them and their track through each
 * vision, and measures how far apart the health colours lie and how well each fill contrasts with
 * the track. The numbers go into the text as the loop runs, while each shortfall becomes a finding
 * with its sentence ready. The closing warnings, the palette suggestion and the verdict all draw
 * on that one list of findings, so they agree.
 */
#include "tools/check/vision_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/hud_core.h"
#include "settings/bar_palette.h"
#include "tools/common/number_text.h"

namespace {

constexpr Rgb8 kShadow{0, 0, 0}, kTrack{kBarTrackGrey, kBarTrackGrey, kBarTrackGrey};
constexpr int kShadowAlpha = kBarShadowAlpha, kSolidAlpha = kBarSolidAlpha;

const char* NameOf(BarColourName name) {
    switch (name) {
        case BarColourName::High: return "full-health";
        case BarColourName::Mid: return "half-health";
        case BarColourName::Low: return "low-health";
        case BarColourName::Second: return "second-meter";
    }
    return "";
}

// One decimal, for display only: the limits are tested on the unrounded values, so a distance of
// 19.96 prints as 20.0 and is still warned of.
std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}

// A plain name for the hue a colour has for normal vision, so that the report can say
// "green and red" rather than only give numbers.
const char* HueName(const Rgb8& c) {
    const int high = std::max({c.red, c.green, c.blue}), low = std::min({c.red, c.green, c.blue});
    // A spread under 15% of the strongest channel counts as colourless: 200, 190, 180 has a spread
    // of 20 against a limit of 30 and is "grey". Past this line the spread is above zero, so the
    // divisions by it below are defined.
    if (high == 0 || (high - low) * 100 < high * 15) return high > 200 ? "white" : high < 40 ? "black" : "grey";
    const double span = high - low;
    double hue;
    // Adding 6 keeps the hue from going negative when blue exceeds green: 200, 50, 100 gives -1/3
    // + 6, so 340 degrees instead of -20.
    if (high == c.red) hue = 60.0 * std::fmod((c.green - c.blue) / span + 6.0, 6.0);
    else if (high == c.green) hue = 60.0 * ((c.blue - c.red) / span + 2.0);
    else hue = 60.0 * ((c.red - c.green) / span + 4.0);
    const struct {
        double below;
        const char* name;
    } sectors[] = {{15, "red"},   {45, "orange"}, {70, "yellow"},   {160, "green"}, {200, "cyan"},
                   {260, "blue"}, {290, "purple"}, {335, "magenta"}, {361, "red"}};
    // The first bound above the hue wins, so the rows must stay in rising order; red has two rows
    // because it lies on both sides of 0 degrees.
    for (const auto& s : sectors)
        if (hue < s.below) return s.name;
    return "red";
}

Rgb8 ToRgb(const SettingColour& c) { return {c.red, c.green, c.blue}; }

}  // namespace

VisionReport CheckBarVision(const HudSettingsRecord& settings) {
    const BarLook look = ResolveBarLook(settings.Bars);
    const Rgb8 colours[4] = {ToRgb(look.high), ToRgb(look.mid), ToRgb(look.low), ToRgb(look.second)};
    const BarColourName names[4] = {BarColourName::High, BarColourName::Mid, BarColourName::Low, BarColourName::Second};
    // On screen, as the host blends the three sprites of a bar.
    const float opacity = settings.Bars.Opacity;
    const int shadowAlpha = ScaleAlpha(kShadowAlpha, opacity), solidAlpha = ScaleAlpha(kSolidAlpha, opacity);
    // Composited from the back forward: the shadow over the scene, the track over that, then each
    // fill over the track. Where an alpha is below 255, another order would give other colours.
    const Rgb8 track = Over(kTrack, solidAlpha, Over(kShadow, shadowAlpha, kSceneBehindBars));
    Rgb8 fills[4];
    for (int i = 0; i < 4; ++i) fills[i] = Over(colours[i], solidAlpha, track);

    VisionReport report;
    std::string& out = report.text;
    out = "Meter bar colours as seen with each vision. The bars are blended as the game draws them, at\n"
          "opacity " + Fixed(opacity) + " over a mid-grey scene (" + ColourText(kSceneBehindBars) +
          "); health colours closer than " + Fixed(kHealthColourDistance) +
          " (CIEDE2000) and fills under " + Fixed(kFillContrast) + ":1 (WCAG contrast) against their track are warned of.\n";
    const Vision visions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia};
    for (Vision vision : visions) {
        Rgb8 seen[4];
        Lab lab[4];
        for (int i = 0; i < 4; ++i) {
            seen[i] = SeenWith(fills[i], vision);
            lab[i] = ToLab(seen[i]);
        }
        const Rgb8 seenTrack = SeenWith(track, vision);
        out += "\n" + std::string(VisionName(vision)) + "\n  seen as:";
        for (int i = 0; i < 4; ++i) out += std::string("  ") + NameOf(names[i]) + " " + ColourText(seen[i]);
        out += "\n  distance:";
        // Only the three health colours are paired; the second meter's colour, index 3, is judged
        // by contrast alone.
        const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        for (const auto& p : pairs) {
            const double d = DeltaE2000(lab[p[0]], lab[p[1]]);
            out += std::string("  ") + NameOf(names[p[0]]) + "/" + NameOf(names[p[1]]) + " " + Fixed(d);
            if (d >= kHealthColourDistance) continue;
            // The distance is that of the blended fills as seen, but the sentence gives the
            // colours as set, before blending, which are the ones a player can find in the
            // settings.
            report.findings.push_back(
                {VisionFinding::Close, vision, names[p[0]], names[p[1]], d,
                 std::string("with ") + VisionName(vision) + " the " + NameOf(names[p[0]]) + " colour (" +
                     HueName(colours[p[0]]) + ", " + ColourText(colours[p[0]]) + ") and the " + NameOf(names[p[1]]) +
                     " colour (" + HueName(colours[p[1]]) + ", " + ColourText(colours[p[1]]) + ") are only " + Fixed(d) +
                     " apart: they look alike"});
        }
        out += "\n  contrast:";
        for (int i = 0; i < 4; ++i) {
            const double ratio = ContrastRatio(seen[i], seenTrack);
            out += std::string("  ") + NameOf(names[i]) + " " + Fixed(ratio) + ":1";
            if (ratio >= kFillContrast) continue;
            report.findings.push_back({VisionFinding::LowContrast, vision, names[i], names[i], ratio,
                                       std::string("with ") + VisionName(vision) + " the " + NameOf(names[i]) +
                                           " fill (" + ColourText(colours[i]) + ") stands out from its track only " +
                                           Fixed(ratio) + ":1"});
        }
        out += "\n";
    }
    const BarPalette& safe = kBarPalettes[1];
    const SettingColour* drawn[4] = {&look.high, &look.mid, &look.low, &look.second};
    const SettingColour* safeColours[4] = {&safe.high, &safe.mid, &safe.low, &safe.second};
    // One differing colour sets the flag, even when there are no findings; the suggestion itself
    // is written only after warnings.
    for (int i = 0; i < 4; ++i)
        if (std::memcmp(drawn[i], safeColours[i], 3) != 0) report.suggestSafePalette = true;

    out += "\n";
    for (const VisionFinding& f : report.findings) out += "warning: " + f.message + "\n";
    if (report.findings.empty()) {
        out += "The bar colours stay apart with each vision.\n";
        return report;
    }
    if (report.suggestSafePalette) {
        out += "suggestion: Palette=1 in [Bars] gives colours that stay apart with all three";
        const bool keys = look.high.written || look.mid.written || look.low.written || look.second.written;
        out += keys ? " (leave the colour keys empty so that it applies).\n" : ".\n";
    }
    out += std::to_string(report.findings.size()) + (report.findings.size() == 1 ? " warning.\n" : " warnings.\n");
    return report;
}

Verdict VisionVerdict(const VisionReport& report) {
    Verdict verdict;
    verdict.problems = static_cast<int>(report.findings.size());
    // Findings stand in the order of the visions, normal first, with distances before contrasts in
    // each, so the problem named is the earliest, not the worst.
    if (!report.findings.empty())
        verdict.first = report.findings.front().message +
                        (report.suggestSafePalette ? "; write Palette=1 in [Bars] for colours that stay apart" : "");
    verdict.allWell = "the bar colours stay apart with each colour vision";
    return verdict;
}
