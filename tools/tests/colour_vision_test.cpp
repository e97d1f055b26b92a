// The colour maths against published figures, and the colour-vision report on settings
// whose outcome is known: the classic bar colours collide with red-green deficiencies,
// the safe palette stays apart with all three.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "tools/common/colour_vision.h"
#include "tools/check/settings_check.h"
#include "tools/check/vision_report.h"

namespace {

// Pairs of the CIEDE2000 test data of Sharma, Wu and Dalal (2005), with their ΔE: the
// hue's wrap at 0/360 degrees, the achromatic pairs, the blue region's rotation term.
struct DeltaECase {
    Lab one, other;
    double deltaE;
};
const DeltaECase kDeltaE[] = {
    {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
    {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
    {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
    {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
    {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0009}, 7.1792},
    {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
    {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
    {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

TEST(ColourVisionTest, DeltaE2000MatchesThePublishedTestData) {
    for (const DeltaECase& c : kDeltaE) {
        EXPECT_NEAR(DeltaE2000(c.one, c.other), c.deltaE, 5e-5) << c.one.L << " " << c.one.a << " " << c.one.b;
        EXPECT_NEAR(DeltaE2000(c.other, c.one), c.deltaE, 5e-5) << "symmetric";
    }
}

TEST(ColourVisionTest, LabAndContrastOfKnownColours) {
    const Lab white = ToLab({255, 255, 255}), black = ToLab({0, 0, 0}), red = ToLab({255, 0, 0});
    EXPECT_NEAR(white.L, 100.0, 1e-3);
    EXPECT_NEAR(white.a, 0.0, 1e-3);
    EXPECT_NEAR(white.b, 0.0, 1e-3);
    EXPECT_NEAR(black.L, 0.0, 1e-9);
    // sRGB red in L*a*b* (D65): 53.24, 80.09, 67.20.
    EXPECT_NEAR(red.L, 53.24, 0.01);
    EXPECT_NEAR(red.a, 80.09, 0.01);
    EXPECT_NEAR(red.b, 67.20, 0.01);
    EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({90, 90, 90}, {90, 90, 90}), 1.0, 1e-12);
    // #767676 on white is the well-known 4.54:1.
    EXPECT_NEAR(ContrastRatio({118, 118, 118}, {255, 255, 255}), 4.54, 0.005);
    EXPECT_EQ(Over({255, 255, 255}, 255, {0, 0, 0}), (Rgb8{255, 255, 255}));
    EXPECT_EQ(Over({255, 255, 255}, 0, {10, 20, 30}), (Rgb8{10, 20, 30}));
    EXPECT_EQ(Over({200, 100, 0}, 128, {0, 0, 0}), (Rgb8{100, 50, 0}));
}

TEST(ColourVisionTest, DeficienciesKeepNeutralsAndMoveThePrimariesAsTheirMatrices) {
    for (Vision v : kDeficiencies) {
        for (int grey : {0, 32, 128, 255}) {
            const Rgb8 seen = SeenWith({grey, grey, grey}, v);
            EXPECT_NEAR(seen.red, grey, 1) << VisionName(v);
            EXPECT_NEAR(seen.green, grey, 1) << VisionName(v);
            EXPECT_NEAR(seen.blue, grey, 1) << VisionName(v);
        }
    }
    // The first column of each matrix, encoded: the primary that the deficiency touches most.
    EXPECT_EQ(SeenWith({255, 0, 0}, Vision::Protanopia), (Rgb8{109, 95, 0}));
    EXPECT_EQ(SeenWith({0, 255, 0}, Vision::Deuteranopia), (Rgb8{239, 214, 58}));
    EXPECT_EQ(SeenWith({0, 0, 255}, Vision::Tritanopia), (Rgb8{0, 107, 150}));
    EXPECT_EQ(SeenWith({12, 34, 56}, Vision::Normal), (Rgb8{12, 34, 56}));

    // The filter on an image: each pixel as SeenWith gives it (green's first row, 1.05, is
    // clamped to 1), the alpha bytes untouched.
    std::vector<uint8_t> pixels = {255, 0, 0, 7, 0, 255, 0, 200, 255, 0, 0, 0};
    FilterPixels(pixels.data(), 3, Vision::Protanopia);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{109, 95, 0, 7, 255, 229, 0, 200, 109, 95, 0, 0}));
}

TEST(ColourVisionTest, VisionWordsOfThePreview) {
    Vision v = Vision::Normal;
    EXPECT_TRUE(VisionFromWord("deutan", v));
    EXPECT_EQ(v, Vision::Deuteranopia);
    EXPECT_TRUE(VisionFromWord("protan", v));
    EXPECT_EQ(v, Vision::Protanopia);
    EXPECT_TRUE(VisionFromWord("tritan", v));
    EXPECT_EQ(v, Vision::Tritanopia);
    EXPECT_FALSE(VisionFromWord("deuteranomaly", v));
    EXPECT_FALSE(VisionFromWord("", v));
}

// ---------------------------------------------------------------------------------------
// The report on settings files.

std::string Key(const VisionFinding& f) {
    const char* names[] = {"high", "mid", "low", "second"};
    std::string key = std::string(f.kind == VisionFinding::Close ? "close " : "contrast ") + VisionName(f.vision) +
                      " " + names[static_cast<int>(f.first)];
    if (f.kind == VisionFinding::Close) key += "/" + std::string(names[static_cast<int>(f.second)]);
    return key;
}

struct ReportCase {
    const char* what;
    const char* bars;                    // the [Bars] keys
    std::vector<std::string> findings;   // exactly these, in this order
    bool suggestion;                     // the report suggests Palette=1
};

const ReportCase kReports[] = {
    // Green and yellow are one for a protanope, and red is dark; a deuteranope takes
    // green for yellow and for red.
    {"classic colours", "",
     {"close protanopia high/mid", "contrast protanopia low", "close deuteranopia high/mid",
      "close deuteranopia high/low"},
     true},
    {"safe palette", "Palette=1\r\n", {}, false},
    {"safe palette with a colour key that repeats another",
     "Palette=1\r\nHealthLowColour=86,180,233\r\n",
     {"close normal vision high/low", "close protanopia high/low", "close deuteranopia high/low",
      "close tritanopia high/low"},
     true},
    // The keys win over the palette: green and red, with the safe yellow between them.
    {"classic colours written as keys, with the safe palette under them",
     "Palette=1\r\nHealthHighColour=64,200,64\r\nHealthLowColour=224,48,48\r\n",
     {"close protanopia high/mid", "contrast protanopia low", "close deuteranopia high/mid",
      "close deuteranopia high/low"},
     true},
    // A dark fill on the dark track, whoever looks.
    {"dark fill", "Palette=1\r\nSecondColour=40,40,40\r\n",
     {"contrast normal vision second", "contrast protanopia second", "contrast deuteranopia second",
      "contrast tritanopia second"},
     true},
};

TEST(VisionReportTest, WarnsOfCloseHealthColoursAndFillsThatVanishOnTheirTrack) {
    for (const ReportCase& c : kReports) {
        const std::string path = sim::NewTempFolder() + "\\hud.ini";
        sim::WriteFile(path, std::string("[Bars]\r\n") + c.bars);
        const SettingsCheck check = CheckSettingsFile(path);
        ASSERT_TRUE(check.readable) << check.error;
        const VisionReport report = CheckBarVision(check.used);
        std::vector<std::string> findings;
        for (const VisionFinding& f : report.findings) findings.push_back(Key(f));
        EXPECT_EQ(findings, c.findings) << c.what << "\n" << report.text;
        EXPECT_EQ(report.text.find("suggestion: Palette=1") != std::string::npos, c.suggestion) << c.what;
        EXPECT_EQ(report.text.find("The bar colours stay apart") != std::string::npos, c.findings.empty()) << c.what;
        EXPECT_EQ(VisionVerdict(report).ExitStatus(), c.findings.empty() ? 0 : 1) << c.what;
    }
}

TEST(VisionReportTest, TheClassicCollisionIsNamedInWords) {
    const VisionReport report = CheckBarVision(kHudSettingsInitial);
    EXPECT_NE(report.text.find("with deuteranopia the full-health colour (green, 64,200,64) and the low-health "
                               "colour (red, 224,48,48) are only 12.6 apart: they look alike"),
              std::string::npos)
        << report.text;
}

TEST(VisionReportTest, LowerOpacityLetsTheSceneThroughAndTheFillsFade) {
    HudSettingsRecord settings = kHudSettingsInitial;
    settings.Bars.Palette = 1;
    settings.Bars.Opacity = 0.25f;
    const VisionReport report = CheckBarVision(settings);
    std::vector<std::string> findings;
    for (const VisionFinding& f : report.findings) findings.push_back(Key(f));
    // At a quarter, every fill stands out from its track by less than 3:1 for everyone.
    for (const char* fill : {"high", "mid", "low", "second"})
        EXPECT_NE(std::find(findings.begin(), findings.end(), std::string("contrast normal vision ") + fill),
                  findings.end())
            << fill << "\n" << report.text;
    EXPECT_NE(report.text.find("opacity 0.2"), std::string::npos) << report.text;
}

}  // namespace
