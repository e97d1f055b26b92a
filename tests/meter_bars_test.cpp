// The meter bars through real frames: the rectangles, the three sprites of each bar, the
// health colours and the fill. The stance icon is switched off so that only bars draw.
// Expected coordinates are worked out in 32-bit floats in the order of the bar's own
// arithmetic, so they are compared exactly.
#include <cmath>
#include <string>
#include <vector>

#include "tests/status_test.h"

namespace {

// The channels are 32-bit integers, the type of the alphas in Bar, so they go into a Sprite's
// braces without a narrowing conversion.
struct Colour {
    int32_t r, g, b;
};
// The colours drawn when no key changes them: green above half health, yellow above a quarter up
// to and including half, red from a quarter down, and blue for the second bar at every level.
constexpr Colour kGreen{64, 200, 64}, kYellow{224, 192, 48}, kRed{224, 48, 48}, kBlue{48, 128, 255};

// One bar as it must be drawn, with the fraction already clamped: a translucent black
// shadow rimming the track, the dark grey track, and the fill unless f is 0.002 or less.
// The alphas are those of full opacity unless given.
std::vector<sim::Sprite> Bar(float x, float y, float w, float h, float a, float f, Colour c,
                             int32_t shadowAlpha = 208, int32_t solidAlpha = 255) {
    // The width is widened by 0.003 before it is multiplied by a, and x moves left by half of
    // that, 0.0015 * a, so the rim is equal on both sides. The vertical rim is not corrected. With
    // w = 0.1 and a = 4/3 the shadow is 0.103 * 4/3 = 0.1373 wide around a track of 0.1333.
    // Regrouping these products could change the last bit and fail the exact comparison.
    std::vector<sim::Sprite> s = {
        {x - 0.0015f * a, y - 0.002f, (w + 0.003f) * a, h + 0.004f, 0, 0, 0, shadowAlpha, 0, 0, 0, 0},
        {x, y, w * a, h, 32, 32, 32, solidAlpha, 0, 0, 0, 0},
    };
    // An empty bar is two sprites, not three, which shifts the index of whatever is drawn after
    // it. Tests that pick sprites by index therefore need the bars before it filled.
    if (f <= 0.002f) return s;
    // The direction is chosen from the sizes before aspect correction, and equal sides count as
    // wide. A tall bar keeps its lower edge fixed: with h = 0.05 and f = 0.4 the fill starts 0.03
    // below y and is 0.02 high, ending at y + 0.05 like the track.
    if (w >= h) s.push_back({x, y, f * w * a, h, c.r, c.g, c.b, solidAlpha, 0, 0, 0, 0});
    else s.push_back({x, y + (1.0f - f) * h, w * a, f * h, c.r, c.g, c.b, solidAlpha, 0, 0, 0, 0});
    return s;
}

// The first list is taken by value because it is extended and returned. The order matters, since
// the lists are compared element by element and the health bar is drawn first.
std::vector<sim::Sprite> Join(std::vector<sim::Sprite> a, const std::vector<sim::Sprite>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The text ends inside [Bars] with a newline, so a test can append further keys of that section,
// as BarScaleTest does with Scale.
const char kBarsIni[] = "[Icon]\nEnabled=0\n[Bars]\nX=0.4\nY=0.05\nWidth=0.1\nHeight=0.02\nGap=0.03\n";

struct ScreenCase {
    // This becomes the last part of the test's name, so it must be unique within its suite and
    // hold only letters, digits or underscores.
    const char* name;
    int32_t width, height;
    // The correction is 16:9 divided by the screen's own ratio. 1440 x 1080 gives (16/9) / (4/3) =
    // 4/3, and 800 x 1080 would give 2.4 but is held at 2. A width or height that is not positive
    // gives 1.
    float aspect;  // what the bars must be corrected by
};

// GoogleTest finds this overload by the argument's type and shows the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class BarGeometryTest : public StatusTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(BarGeometryTest, BothBarsAreAspectCorrectedSideBySide) {
    const ScreenCase& c = GetParam();
    Start(kBarsIni);
    // The size is set after Start, so the test also relies on the frame using the screen as it is
    // when drawn, not as it was at the start.
    sim::ScreenWidth() = c.width;
    sim::ScreenHeight() = c.height;
    // Half a meter gives the second bar a fill that differs from the health bar's. The health is
    // left as the fixture has it, which the expected list takes as full.
    player.secondMeter() = 0.5f;
    Frame();
    // The expected numbers come from the same text as the settings through SettingValue, because a
    // float literal could differ in its last bit from the value read out of the file.
    const float x = SettingValue("0.4"), y = SettingValue("0.05"), w = SettingValue("0.1"),
                h = SettingValue("0.02"), gap = SettingValue("0.03");
    // Both the first bar's width and the gap are corrected, but the starting x is not. At 4:3 this
    // is 0.4 + 0.13 * 4/3 = 0.5733.
    const float secondX = x + (w + gap) * c.aspect;
    // Comparing the whole list checks the number and order of the sprites as well as their
    // geometry, colours and alphas, so an extra or missing sprite fails too.
    EXPECT_EQ(sim::Sprites(), Join(Bar(x, y, w, h, c.aspect, 1.0f, kGreen), Bar(secondX, y, w, h, c.aspect, 0.5f, kBlue)));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BarGeometryTest,
    ::testing::Values(ScreenCase{"Wide16x9", 1920, 1080, 1.0f},
                      ScreenCase{"Standard4x3", 1440, 1080, 4.0f / 3.0f},
                      ScreenCase{"ZeroWidth", 0, 1080, 1.0f},
                      ScreenCase{"NegativeHeight", 1920, -1, 1.0f},
                      ScreenCase{"PortraitClampedToTwo", 800, 1080, 2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Bars.Scale multiplies Width, Height and Gap; the place and the shadow's rim stay. A value
// not above 0 counts as 1.
struct BarScaleCase {
    const char* name;
    const char* scale;
    float k;  // what the sizes must be multiplied by
};
void PrintTo(const BarScaleCase& c, std::ostream* os) { *os << c.name; }

class BarScaleTest : public StatusTest, public ::testing::WithParamInterface<BarScaleCase> {};

TEST_P(BarScaleTest, SizesBothBarsAndTheirGapButNotTheirPlaceOrRim) {
    const BarScaleCase& c = GetParam();
    // Scale lands in [Bars] because kBarsIni ends in that section.
    Start((std::string(kBarsIni) + "Scale=" + c.scale + "\n").c_str());
    sim::ScreenWidth() = 1440;  // 4:3: the gap is aspect-corrected
    sim::ScreenHeight() = 1080;
    player.secondMeter() = 0.5f;
    Frame();
    const float a = 4.0f / 3.0f, x = SettingValue("0.4"), y = SettingValue("0.05");
    // Each size is multiplied by the scale first and only then summed and aspect-corrected. At 1.5
    // the width becomes 0.15 and the gap 0.045, so the second bar starts 0.195 * 4/3 = 0.26 to the
    // right of the first.
    const float w = SettingValue("0.1") * c.k, h = SettingValue("0.02") * c.k, gap = SettingValue("0.03") * c.k;
    EXPECT_EQ(sim::Sprites(), Join(Bar(x, y, w, h, a, 1.0f, kGreen), Bar(x + (w + gap) * a, y, w, h, a, 0.5f, kBlue)));
}

// 1.5 is exact in binary, so a literal serves as its factor. 0.8 is not, so its factor is read
// from text like the setting itself.
INSTANTIATE_TEST_SUITE_P(Scales, BarScaleTest,
                         ::testing::Values(BarScaleCase{"OneAndAHalf", "1.5", 1.5f},
                                           BarScaleCase{"EightTenths", "0.8", SettingValue("0.8")},
                                           BarScaleCase{"ZeroCountsAsOne", "0", 1.0f},
                                           BarScaleCase{"NegativeCountsAsOne", "-2", 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlacementCase {
    const char* name;
    // The coordinates are kept as text so that the same string goes into the settings and through
    // SettingValue for the expected number.
    const char* x;
    const char* y;
    // The two axes are decided separately, so each has its own flag.
    bool xFromRadar, yFromRadar;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class BarPlacementTest : public StatusTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(BarPlacementTest, OnlyANegativeCoordinateFollowsTheRadar) {
    const PlacementCase& c = GetParam();
    // Width, Height and Gap are left out, so the default width of 0.056 and gap of 0.01 decide
    // where the second bar stands.
    const std::string ini = std::string("[Icon]\nEnabled=0\n[Bars]\nBelowRadar=0.02\nX=") + c.x + "\nY=" + c.y + "\n";
    Start(ini.c_str());
    // The members are x, y, width and height. A bar below this radar starts at x = 0.05 and y =
    // 0.6 + 0.3 + 0.02 = 0.92.
    sim::RadarRect() = {0.05f, 0.6f, 0.2f, 0.3f};
    sim::ScreenWidth() = 1440;  // 4:3, so that the second bar's offset is corrected
    player.secondMeter() = 0.5f;
    Frame();
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    // This has to stop the test on failure, because the indices below rely on both bars having
    // shadow, track and fill.
    ASSERT_EQ(sprites.size(), 6u);
    const float x = c.xFromRadar ? 0.05f : SettingValue(c.x);
    // BelowRadar counts only when y follows the radar. A configured y is used as it stands.
    const float y = c.yFromRadar ? 0.6f + 0.3f + SettingValue("0.02") : SettingValue(c.y);
    // The tracks: first and second bar.
    EXPECT_EQ(sprites[1].x, x);
    EXPECT_EQ(sprites[1].y, y);
    // The offset is 0.066 * 4/3 = 0.088, added to whichever x the first bar got.
    EXPECT_EQ(sprites[4].x, x + (0.056f + 0.01f) * (4.0f / 3.0f));
    EXPECT_EQ(sprites[4].y, y);
}

// Zero is a real coordinate, the left or top edge of the screen. Only values below zero select the
// radar, and -0.5 does so just as -1 does.
INSTANTIATE_TEST_SUITE_P(
    Placements, BarPlacementTest,
    ::testing::Values(PlacementCase{"BelowTheRadar", "-1", "-1", true, true},
                      PlacementCase{"ZeroXIsTheScreenEdge", "0", "-1", false, true},
                      PlacementCase{"RadarXConfiguredY", "-0.5", "0.4", true, false},
                      PlacementCase{"ConfiguredXZeroY", "0.3", "0", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct HealthCase {
    const char* name;
    float health;
    int32_t maxHealth;
    Colour colour;
    // This is kept apart from the colour because the two part outside 0 to 1: health 150 of 100 is
    // coloured by 1.5 but filled to 1.
    float fill;  // the clamped fraction; 0: no fill
};

void PrintTo(const HealthCase& c, std::ostream* os) { *os << c.name; }

class HealthBarTest : public StatusTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthBarTest, ColourFollowsTheUnclampedFractionAndFillTheClampedOne) {
    const HealthCase& c = GetParam();
    Start("[Icon]\nEnabled=0\n");
    // A host meter without size suppresses the second bar, so the recorded sprites are the health
    // bar's alone.
    sim::MeterRect() = {0.0f, 0.0f};
    player.health() = c.health;
    player.maxHealth() = c.maxHealth;
    Frame();
    const float x = 0.03f, y = 0.7f + 0.25f + 0.01f;  // the default radar and BelowRadar
    EXPECT_EQ(sim::Sprites(), Bar(x, y, 0.056f, 0.0085f, 1.0f, c.fill, c.colour));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, HealthBarTest,
    ::testing::Values(HealthCase{"Full", 100.0f, 100, kGreen, 1.0f},
                      HealthCase{"JustAboveHalf", 50.5f, 100, kGreen, 50.5f / 100.0f},
                      HealthCase{"ExactlyHalf", 50.0f, 100, kYellow, 0.5f},
                      HealthCase{"JustAboveQuarter", 25.5f, 100, kYellow, 25.5f / 100.0f},
                      HealthCase{"ExactlyQuarter", 25.0f, 100, kRed, 0.25f},
                      HealthCase{"AboveMaximum", 150.0f, 100, kGreen, 1.0f},
                      HealthCase{"Negative", -10.0f, 100, kRed, 0.0f},
                      HealthCase{"MaximumZero", 50.0f, 0, kRed, 0.0f},
                      HealthCase{"MaximumNegative", 50.0f, -5, kRed, 0.0f},
                      // The host's non-finite health: a NaN is no level at all, an empty
                      // red bar; the infinities are beyond either end.
                      HealthCase{"HealthNaN", std::nanf(""), 100, kRed, 0.0f},
                      HealthCase{"HealthInfinite", INFINITY, 100, kGreen, 1.0f},
                      HealthCase{"HealthMinusInfinite", -INFINITY, 100, kRed, 0.0f},
                      HealthCase{"HugeHealthOfOne", 3.4e38f, 1, kGreen, 1.0f},
                      HealthCase{"TinyHealthOfTheLargestMaximum", 1e-30f, INT32_MAX, kRed, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct FillCase {
    const char* name;
    float meter;
    float fill;  // the clamped fraction; 0: no fill
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class SecondBarFillTest : public StatusTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(SecondBarFillTest, FillsOnlyAboveTheThresholdAndAtMostFull) {
    const FillCase& c = GetParam();
    Start(kBarsIni);
    player.secondMeter() = c.meter;
    Frame();
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    // The full health bar supplies the first three sprites. Without them the iterator begin() + 3
    // below would run past the end.
    ASSERT_GE(sprites.size(), 3u);
    const float x = SettingValue("0.4"), y = SettingValue("0.05"), w = SettingValue("0.1"),
                h = SettingValue("0.02"), gap = SettingValue("0.03");
    // The second bar's whole remainder is compared, so for an empty meter this also proves that
    // its shadow and track are still drawn without a fill.
    EXPECT_EQ(std::vector<sim::Sprite>(sprites.begin() + 3, sprites.end()),
              Bar(x + (w + gap) * 1.0f, y, w, h, 1.0f, c.fill, kBlue));
}

const float kJustAboveThreshold = std::nextafterf(0.002f, 1.0f);

INSTANTIATE_TEST_SUITE_P(
    Meters, SecondBarFillTest,
    ::testing::Values(FillCase{"Half", 0.5f, 0.5f},
                      FillCase{"ExactlyTheThreshold", 0.002f, 0.0f},
                      FillCase{"JustAboveTheThreshold", kJustAboveThreshold, kJustAboveThreshold},
                      FillCase{"AboveOne", 1.5f, 1.0f},
                      FillCase{"Zero", 0.0f, 0.0f},
                      FillCase{"Negative", -0.5f, 0.0f},
                      FillCase{"NaN", std::nanf(""), 0.0f},
                      FillCase{"Infinite", INFINITY, 1.0f},
                      FillCase{"MinusInfinite", -INFINITY, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

using MeterBarTest = StatusTest;

// Either side of the host's meter being zero, negative or NaN is enough to drop the second bar.
// NaN needs its own cases because every ordered comparison with it is false, so a check for "not
// above 0" and one for "0 or less" treat it differently.
TEST_F(MeterBarTest, SecondBarNeedsAPositiveHostMeterSize) {
    Start("[Icon]\nEnabled=0\n");
    player.secondMeter() = 0.5f;
    const float nan = std::nanf("");
    for (sim::Size size : {sim::Size{0.0f, 0.01f}, sim::Size{0.1f, 0.0f}, sim::Size{-0.1f, 0.01f},
                           sim::Size{nan, 0.01f}, sim::Size{0.1f, nan}}) {
        sim::MeterRect() = size;
        // The recorded calls are dropped in each round, so the three sprites counted belong to
        // this size.
        sim::ClearCalls();
        Frame();
        // The health bar's three sprites alone: not even the second bar's shadow or track.
        EXPECT_EQ(sim::Sprites().size(), 3u) << size.w << " x " << size.h;
    }
}

// A radar rectangle of the host's holding NaN places the bars where the host's own value
// says: the NaN is passed on as the host's, while every size of the bars stays finite.
TEST_F(MeterBarTest, NaNRadarPositionIsPassedOnAndTheSizesStayFinite) {
    Start("[Icon]\nEnabled=0\n");
    // The infinite height makes y = 0.7 + INFINITY + 0.01 infinite, while the NaN x carries
    // through every offset added to it. Widths and heights take nothing from this rectangle.
    sim::RadarRect() = {std::nanf(""), 0.7f, 0.22f, INFINITY};
    player.secondMeter() = 0.5f;
    Frame();
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    ASSERT_EQ(sprites.size(), 6u);
    for (const sim::Sprite& s : sprites) {
        // NaN is not equal to itself, so the sprites cannot be compared with an expected list and
        // are classified member by member.
        EXPECT_TRUE(std::isnan(s.x)) << s;
        EXPECT_TRUE(std::isinf(s.y)) << s;
        EXPECT_TRUE(std::isfinite(s.w) && std::isfinite(s.h)) << s;
    }
}

TEST_F(MeterBarTest, TallBarFillsFromTheBottom) {
    // The width is still the smaller side after correction, 0.0133 against 0.05.
    Start("[Icon]\nEnabled=0\n[Bars]\nX=0.4\nY=0.05\nWidth=0.01\nHeight=0.05\n");
    sim::ScreenWidth() = 1440;
    player.health() = 40.0f;
    player.secondMeter() = 0.25f;
    Frame();
    const float a = 4.0f / 3.0f, x = SettingValue("0.4"), y = SettingValue("0.05"), w = SettingValue("0.01"),
                h = SettingValue("0.05");
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    ASSERT_EQ(sprites.size(), 6u);
    // The numbers are written out instead of calling Bar, which checks the upward fill
    // independently of that helper. The fill starts at 0.05 + 0.6 * 0.05 = 0.08 and is 0.02 high,
    // so it ends at the track's lower edge of 0.1.
    EXPECT_EQ(sprites[2], (sim::Sprite{x, y + (1.0f - 0.4f) * h, w * a, 0.4f * h, 224, 192, 48, 255, 0, 0, 0, 0}));
    // A quarter of the meter leaves three quarters of the height free above it: y = 0.05 + 0.0375
    // = 0.0875, with a height of 0.0125.
    EXPECT_EQ(sprites[5].y, y + (1.0f - 0.25f) * h);
    EXPECT_EQ(sprites[5].h, 0.25f * h);
}

TEST_F(MeterBarTest, SquareBarFillsFromTheLeft) {
    // Equal sides are the tie in choosing the direction, which the tall and wide cases leave open.
    Start("[Icon]\nEnabled=0\n[Bars]\nX=0.4\nY=0.05\nWidth=0.02\nHeight=0.02\n");
    player.health() = 40.0f;
    sim::MeterRect() = {0.0f, 0.0f};
    Frame();
    const float x = SettingValue("0.4"), y = SettingValue("0.05"), side = SettingValue("0.02");
    EXPECT_EQ(sim::Sprites(), Bar(x, y, side, side, 1.0f, 0.4f, kYellow));
    // The comparison above does not end the test when it fails, so the count is asserted before
    // index 2 is used.
    ASSERT_EQ(sim::Sprites().size(), 3u);
    EXPECT_EQ(sim::Sprites()[2].h, side) << "full height, growing in width";
}

// ---------------------------------------------------------------------------------------
// The bar keys: colours, thresholds, palette and opacity, each reaching the sprites.

constexpr Colour kSafeSky{86, 180, 233}, kSafeYellow{240, 228, 66}, kSafeVermillion{213, 94, 0},
    kSafePurple{204, 121, 167};

struct BarKeyCase {
    const char* name;
    // One or more whole lines, each ending in a newline, appended after the geometry keys while
    // [Bars] is still the open section.
    const char* bars;  // the [Bars] keys
    float health;      // of a maximum of 1, so that the fraction is exactly this float
    Colour health_colour, second_colour;
    // The expected alphas are those after the opacity is applied. They hold for both bars, the
    // first for the shadow and the second for track and fill.
    int32_t shadowAlpha, solidAlpha;
};

void PrintTo(const BarKeyCase& c, std::ostream* os) { *os << c.name; }

class BarKeyTest : public StatusTest, public ::testing::WithParamInterface<BarKeyCase> {};

TEST_P(BarKeyTest, DrawsWithTheKeysColoursThresholdsAndAlphas) {
    const BarKeyCase& c = GetParam();
    Start((std::string("[Icon]\nEnabled=0\n[Bars]\nX=0.4\nY=0.05\nWidth=0.1\nHeight=0.02\nGap=0.03\n") + c.bars).c_str());
    player.health() = c.health;
    // Dividing by 1 changes no bits. With a maximum of 100 the fraction could round across a
    // threshold that the case sets one float away.
    player.maxHealth() = 1;
    player.secondMeter() = 0.5f;
    Frame();
    const float x = SettingValue("0.4"), y = SettingValue("0.05"), w = SettingValue("0.1"),
                h = SettingValue("0.02"), gap = SettingValue("0.03");
    const float f = c.health < 1.0f ? c.health : 1.0f;
    EXPECT_EQ(sim::Sprites(), Join(Bar(x, y, w, h, 1.0f, f, c.health_colour, c.shadowAlpha, c.solidAlpha),
                                   Bar(x + (w + gap), y, w, h, 1.0f, 0.5f, c.second_colour, c.shadowAlpha,
                                       c.solidAlpha)));
}

// Thresholds as the loader reads them, and the floats just above.
const float k06 = SettingValue("0.6"), k02 = SettingValue("0.2");
// These read the constants declared just before them. Within one file such initialisation runs in
// order of declaration, so they must stay below.
const float kAbove06 = std::nextafterf(k06, 1.0f), kAbove02 = std::nextafterf(k02, 1.0f);

INSTANTIATE_TEST_SUITE_P(
    Keys, BarKeyTest,
    ::testing::Values(
        // The colour keys, each in its own band; spaces around the numbers are allowed.
        BarKeyCase{"HighColour", "HealthHighColour=1,2,3\n", 0.9f, {1, 2, 3}, kBlue, 208, 255},
        BarKeyCase{"MidColourAtExactlyHalf", "HealthMidColour= 4 , 5 , 6 \n", 0.5f, {4, 5, 6}, kBlue, 208, 255},
        BarKeyCase{"LowColourAtExactlyAQuarter", "HealthLowColour=7,8,9\n", 0.25f, {7, 8, 9}, kBlue, 208, 255},
        BarKeyCase{"SecondColour", "SecondColour=255,0,128\n", 0.9f, kGreen, {255, 0, 128}, 208, 255},
        BarKeyCase{"ColoursAtTheirLimits", "HealthHighColour=0,0,0\nSecondColour=255,255,255\n", 0.9f, {0, 0, 0},
                   {255, 255, 255}, 208, 255},
        // The thresholds: exactly at one, the band below; just above, the band above.
        BarKeyCase{"ExactlyAtHealthMid", "HealthMid=0.6\n", k06, kYellow, kBlue, 208, 255},
        BarKeyCase{"JustAboveHealthMid", "HealthMid=0.6\n", kAbove06, kGreen, kBlue, 208, 255},
        BarKeyCase{"ExactlyAtHealthLow", "HealthLow=0.2\n", k02, kRed, kBlue, 208, 255},
        BarKeyCase{"JustAboveHealthLow", "HealthLow=0.2\n", kAbove02, kYellow, kBlue, 208, 255},
        BarKeyCase{"HalfNoLongerMidWithALowerMid", "HealthMid=0.4\n", 0.5f, kGreen, kBlue, 208, 255},
        BarKeyCase{"EqualThresholdsLeaveNoMidBand", "HealthMid=0.6\nHealthLow=0.6\n", k06, kRed, kBlue, 208, 255},
        BarKeyCase{"HealthMidOfOneKeepsFullHealthMid", "HealthMid=1\n", 1.0f, kYellow, kBlue, 208, 255},
        BarKeyCase{"HealthLowOfZeroLeavesOnlyEmptyLow", "HealthLow=0\n", 0.01f, kYellow, kBlue, 208, 255},
        // The palette, and colour keys over it.
        BarKeyCase{"SafePaletteFull", "Palette=1\n", 0.9f, kSafeSky, kSafePurple, 208, 255},
        BarKeyCase{"SafePaletteHalf", "Palette=1\n", 0.5f, kSafeYellow, kSafePurple, 208, 255},
        BarKeyCase{"SafePaletteLow", "Palette=1\n", 0.25f, kSafeVermillion, kSafePurple, 208, 255},
        BarKeyCase{"ColourKeyOverThePalette", "Palette=1\nHealthLowColour=7,8,9\nSecondColour=1,1,1\n", 0.25f,
                   {7, 8, 9}, {1, 1, 1}, 208, 255},
        BarKeyCase{"PaletteLeavesTheOtherColoursToTheKeyOverIt", "HealthLowColour=7,8,9\nPalette=1\n", 0.9f,
                   kSafeSky, kSafePurple, 208, 255},
        BarKeyCase{"EmptyColourKeyFollowsThePalette", "Palette=1\nHealthHighColour=\n", 0.9f, kSafeSky, kSafePurple,
                   208, 255},
        // Opacity on all three sprites of both bars, rounded down: 208 x 0.5 = 104,
        // 255 x 0.5 = 127.5; 208 x 0.3 = 62.4, 255 x 0.3 = 76.5.
        BarKeyCase{"HalfOpacity", "Opacity=0.5\n", 0.9f, kGreen, kBlue, 104, 127},
        BarKeyCase{"OpacityRoundsDown", "Opacity=0.3\n", 0.9f, kGreen, kBlue, 62, 76},
        BarKeyCase{"NoOpacity", "Opacity=0\n", 0.9f, kGreen, kBlue, 0, 0},
        // Bad values: the defaults, and the opacity clamped.
        BarKeyCase{"ChannelAbove255", "HealthHighColour=256,0,0\n", 0.9f, kGreen, kBlue, 208, 255},
        BarKeyCase{"BadColourFollowsThePalette", "Palette=1\nHealthHighColour=red\n", 0.9f, kSafeSky, kSafePurple,
                   208, 255},
        BarKeyCase{"HealthMidAboveOne", "HealthMid=1.5\n", 0.75f, kGreen, kBlue, 208, 255},
        BarKeyCase{"HealthMidBelowZero", "HealthMid=-0.5\n", 0.4f, kYellow, kBlue, 208, 255},
        BarKeyCase{"HealthLowAboveOne", "HealthMid=1\nHealthLow=2\n", 0.6f, kYellow, kBlue, 208, 255},
        BarKeyCase{"HealthLowAboveHealthMid", "HealthMid=0.3\nHealthLow=0.4\n", 0.45f, kYellow, kBlue, 208, 255},
        BarKeyCase{"HealthMidBelowTheDefaultHealthLow", "HealthMid=0.2\n", 0.3f, kYellow, kBlue, 208, 255},
        BarKeyCase{"UnknownPaletteIsClassic", "Palette=2\n", 0.9f, kGreen, kBlue, 208, 255},
        BarKeyCase{"OpacityAboveOneIsOne", "Opacity=3\n", 0.9f, kGreen, kBlue, 208, 255},
        BarKeyCase{"OpacityBelowZeroIsZero", "Opacity=-1\n", 0.9f, kGreen, kBlue, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
