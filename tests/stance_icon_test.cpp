// The stance icon through real frames: where it stands, which picture it shows and how
// its tint fades. The host's own health bar routine runs and its second meter has no
// size, so the icon is the frame's only sprite. Positions are worked out in 32-bit floats
// in the order of the icon's own arithmetic and compared exactly.
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "tests/status_test.h"

namespace {

// The compiled-in Icon settings these tests keep.
constexpr float kGap = 0.012f, kIconY = 0.69f, kHeight = 0.24f;

enum class Place { BesideRadar, Fixed, OnRadar, AtX };  // AtX: Icon.X of the case's ini

// One row: the host state before the frame and the place the icon must take. The ini text goes in
// front of the fixture's own weapon section, so a row may set sections of its own.
struct PositionCase {
    const char* name;
    sim::Rect radar;
    int32_t screenWidth;  // of a screen 1080 high
    const char* ini;
    std::function<void()> insane;  // the host's insane state; none when empty
    Place place;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name when a
// case fails, instead of the bytes of the struct. The other case types below have one for the same
// reason.
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

// StatusTest is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class StanceIconPositionTest : public StatusTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(StanceIconPositionTest, StandsBesideOrOnTheRadarOrAtItsFixedPlace) {
    const PositionCase& c = GetParam();
    Start(c.ini);
    OnlyTheIconDraws();
    void* texture = sim::AddTexture(0, "mansneak");
    sim::RadarRect() = c.radar;
    sim::ScreenWidth() = c.screenWidth;
    if (c.insane) c.insane();
    Frame();
    const float a = c.screenWidth == 1920 ? 1.0f : 4.0f / 3.0f;
    const sim::Rect r = c.radar;
    float x = 0.205f, y = kIconY;
    if (c.place == Place::BesideRadar) x = r.x + r.w * a * 0.5625f + kGap;
    if (c.place == Place::AtX) x = SettingValue(std::strstr(c.ini, "X=") + 2);
    if (c.place == Place::OnRadar) {
        x = r.x + (r.w - kHeight * 0.5f) * 0.5f * a * 0.5625f;
        y = r.y + (r.h - kHeight) * 0.5f;
    }
    // Half as wide as high whatever the aspect, untinted at first, textured, then 1, 0, 0.
    const sim::Sprite icon{x, y, kHeight * 0.5f, kHeight, 255, 255, 255, 255, sim::Address(texture), 1, 0, 0};
    EXPECT_EQ(sim::Sprites(), std::vector<sim::Sprite>{icon});
}

constexpr sim::Rect kRadar{0.03f, 0.7f, 0.22f, 0.25f};
// The width alone decides whether the radar counts: 0 or less and 1 or more lead to the fixed
// place. The rows for exactly 0 and 1 also set an insane state, which shows that the width is
// judged first.
constexpr sim::Rect WithWidth(float w) { return {0.03f, 0.7f, w, 0.25f}; }
// Only a count above zero moves the icon onto the radar; 0 and -1 leave it beside.
void Insane(int32_t count) { sim::NewInsaneState(count); }

INSTANTIATE_TEST_SUITE_P(
    Positions, StanceIconPositionTest,
    ::testing::Values(
        PositionCase{"BesideRadar16x9", kRadar, 1920, "", nullptr, Place::BesideRadar},
        PositionCase{"BesideRadar4x3", kRadar, 1440, "", nullptr, Place::BesideRadar},
        PositionCase{"RadarWidthZero", WithWidth(0.0f), 1920, "", [] { Insane(1); }, Place::Fixed},
        PositionCase{"RadarWidthOne", WithWidth(1.0f), 1920, "", [] { Insane(1); }, Place::Fixed},
        PositionCase{"RadarWidthAboveOne", WithWidth(1.5f), 1920, "", nullptr, Place::Fixed},
        PositionCase{"RadarWidthNegative", WithWidth(-0.2f), 1920, "", nullptr, Place::Fixed},
        PositionCase{"InsaneOnRadar16x9", kRadar, 1920, "", [] { Insane(1); }, Place::OnRadar},
        PositionCase{"InsaneOnRadar4x3", kRadar, 1440, "", [] { Insane(1); }, Place::OnRadar},
        PositionCase{"InsaneCountZero", kRadar, 1920, "", [] { Insane(0); }, Place::BesideRadar},
        PositionCase{"InsaneCountNegative", kRadar, 1920, "", [] { Insane(-1); }, Place::BesideRadar},
        PositionCase{"InsaneAtRadarOff", kRadar, 1920, "[Icon]\nInsaneAtRadar=0\n", [] { Insane(1); },
                     Place::BesideRadar},
        PositionCase{"InsaneSmallPointer", kRadar, 1920, "", [] { sim::InsaneState() = sim::SmallPointer(); },
                     Place::BesideRadar},
        PositionCase{"InsaneUnreadable", kRadar, 1920, "", [] { sim::InsaneState() = sim::Unreadable(); },
                     Place::BesideRadar},
        // The count lies in the last four of the 260 bytes that must be readable.
        PositionCase{"InsaneOnly256BytesReadable", kRadar, 1920, "",
                     [] { sim::InsaneState() = sim::ReadableOnly(256); }, Place::BesideRadar},
        PositionCase{"InsaneExactly260BytesReadable", kRadar, 1920, "",
                     [] {
                         void* state = sim::ReadableOnly(260);
                         sim::Field<int32_t>(state, sim::map::insane_state::kCount) = 1;
                         sim::InsaneState() = state;
                     },
                     Place::OnRadar},
        // Icon.X, 0 or more, is the left edge whatever the radar; the place on the radar stays.
        PositionCase{"XBesideRadar", kRadar, 1920, "[Icon]\nX=0.6\n", nullptr, Place::AtX},
        PositionCase{"XZeroIsTheScreensEdge", kRadar, 1440, "[Icon]\nX=0\n", nullptr, Place::AtX},
        PositionCase{"XWithoutUsableRadar", WithWidth(0.0f), 1920, "[Icon]\nX=0.3\n", nullptr, Place::AtX},
        PositionCase{"XNegativeBesideRadar", kRadar, 1920, "[Icon]\nX=-0.5\n", nullptr, Place::BesideRadar},
        PositionCase{"XKeepsThePlaceOnTheRadar", kRadar, 1920, "[Icon]\nX=0.6\n", [] { Insane(1); },
                     Place::OnRadar}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The picture.

const char kPoseIni[] = "[Icon]\nIdlePose=idle\nWalkPose=walk\nRunPose=run\n";

// One row of player state and the picture it must give. The rows fix the precedence: a context
// state with a picture wins unless status bit 0x04 is set, then move mode 3 gives the run pose,
// then a non-zero walking answer the walk pose, and otherwise idle.
struct PictureCase {
    const char* name;
    bool movement;
    int32_t walking;  // HostMovementWalking's answer
    int32_t moveMode;
    int32_t contextState;
    uint8_t statusFlags;
    const char* picture;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class StanceIconPictureTest : public StatusTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(StanceIconPictureTest, PoseOrContextChoosesTheTexture) {
    const PictureCase& c = GetParam();
    Start(kPoseIni);
    OnlyTheIconDraws();
    std::map<uint32_t, std::string> names;
    // All six pictures exist, so a wrong choice still draws and fails by name. The three context
    // names are the defaults for states 1, 13 and 10, as kPoseIni sets poses only. An address not
    // in the map reads as an empty name, which matches no row.
    for (const char* name : {"idle", "walk", "run", "mandrop", "manuse", "manpickup"})
        names[sim::Address(sim::AddTexture(0, name))] = name;
    // Without a movement object there is nothing to hold the walking answer, so those rows' value
    // goes unused.
    if (c.movement) sim::SetWalking(player.movement(), c.walking);
    else player.movement() = nullptr;
    player.moveMode() = c.moveMode;
    player.contextState() = c.contextState;
    player.statusFlags() = c.statusFlags;
    Frame();
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    // Stops the test here, since the next line reads the first sprite.
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(names[sprites[0].texture], c.picture);
    // The movement object is asked only when there is one.
    EXPECT_EQ(sim::CountOf(sim::Fn::MovementWalking), c.movement ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, StanceIconPictureTest,
    ::testing::Values(PictureCase{"Idle", true, 0, 0, -1, 0, "idle"},
                      PictureCase{"Walking", true, 1, 0, -1, 0, "walk"},
                      PictureCase{"WalkingAnswerIsAnyNonZero", true, -7, 0, -1, 0, "walk"},
                      PictureCase{"NoMovementObject", false, 0, 0, -1, 0, "idle"},
                      PictureCase{"OtherMoveMode", true, 0, 2, -1, 0, "idle"},
                      PictureCase{"RunningWhileWalking", true, 1, 3, -1, 0, "run"},
                      PictureCase{"RunningWithoutMovementObject", false, 0, 3, -1, 0, "run"},
                      PictureCase{"ContextOverRunning", true, 1, 3, 10, 0, "manpickup"},
                      PictureCase{"ContextFirstNamed", true, 0, 0, 1, 0, "mandrop"},
                      PictureCase{"ContextLast", true, 0, 0, 13, 0, "manuse"},
                      PictureCase{"ContextEntryEmpty", true, 1, 0, 0, 0, "walk"},
                      PictureCase{"ContextFourteen", true, 0, 3, 14, 0, "run"},
                      PictureCase{"ContextNegative", true, 1, 0, -1, 0, "walk"},
                      PictureCase{"ContextSuppressedByStatusBit", true, 0, 0, 10, 0x04, "idle"},
                      PictureCase{"OtherStatusBits", true, 0, 0, 10, 0xFB, "manpickup"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The tint.

using StanceTintTest = StatusTest;

// The channels as drawn, already cut to whole numbers; the fade itself keeps fractions from frame
// to frame. The two operators let EXPECT_EQ compare tints and print them.
struct Tint {
    int32_t r, g, b;
    bool operator==(const Tint& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Tint& t) { return os << t.r << " " << t.g << " " << t.b; }

// Runs one frame and gives the icon's tint; the icon must be drawn.
Tint IconTintOfNextFrame() {
    // The sprites are read from the call log, so it is emptied to leave this frame's alone.
    sim::ClearCalls();
    StatusTest::Frame();
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    // The ASSERT macros return without a value and cannot be used in a function that returns a
    // Tint, so the failure is recorded by hand and a zero tint returned.
    if (sprites.size() != 1) {
        ADD_FAILURE() << "the frame drew " << sprites.size() << " sprites";
        return {};
    }
    return {sprites[0].r, sprites[0].g, sprites[0].b};
}

// A frame of 200 time units moves the tint by the largest step, and a stall of 5,000 by
// no more than that.
TEST_F(StanceTintTest, FadesToTheDimTintAndBackAtTheLargestStep) {
    for (uint32_t frameTime : {200u, 5000u}) {
        SCOPED_TRACE(frameTime);
        sim::ResetHost();
        Start();
        OnlyTheIconDraws();
        sim::AddTexture(0, "mansneak");
        sim::FrameTime() = frameTime;
        player.tintSelect() = 1;
        // 255 - 127.5 = 127.5, drawn as 127; then each channel stops at its target.
        EXPECT_EQ(IconTintOfNextFrame(), (Tint{127, 127, 127}));
        EXPECT_EQ(IconTintOfNextFrame(), (Tint{62, 98, 120}));
        EXPECT_EQ(IconTintOfNextFrame(), (Tint{62, 98, 120}));
        player.tintSelect() = 1000;  // any non-zero value selects the dim tint
        EXPECT_EQ(IconTintOfNextFrame(), (Tint{62, 98, 120}));
        player.tintSelect() = 0;
        EXPECT_EQ(IconTintOfNextFrame(), (Tint{189, 225, 247}));
        EXPECT_EQ(IconTintOfNextFrame(), (Tint{255, 255, 255}));
    }
}

TEST_F(StanceTintTest, StepFollowsTheFrameTimeUpToHalfOf255) {
    Start();
    OnlyTheIconDraws();
    sim::AddTexture(0, "mansneak");
    player.tintSelect() = 1;
    sim::FrameTime() = 0;
    // With no time passed the tint stays, though its target has changed.
    EXPECT_EQ(IconTintOfNextFrame(), (Tint{255, 255, 255}));
    sim::FrameTime() = 16;  // 10.2 per frame: 244.8 is drawn truncated
    EXPECT_EQ(IconTintOfNextFrame(), (Tint{244, 244, 244}));
    // Frame times of 200 and more move by 127.5 at most, also with the top bit set.
    sim::FrameTime() = 0x80000010u;
    // From 244.8 down by 127.5 is 117.3 for red and green, while blue has reached its target of
    // 120. A frame time read as signed would be negative here.
    EXPECT_EQ(IconTintOfNextFrame(), (Tint{117, 117, 120}));
    sim::FrameTime() = 0xFFFFFFFFu;
    EXPECT_EQ(IconTintOfNextFrame(), (Tint{62, 98, 120}));
    // Back up by 0.6375 per frame: 62.6375 is drawn as 62, not 63.
    player.tintSelect() = 0;
    sim::FrameTime() = 1;
    EXPECT_EQ(IconTintOfNextFrame(), (Tint{62, 98, 120}));
    // The second step gives 63.275, 99.275 and 121.275. Had the first step's fraction been
    // dropped, red would show 62 again.
    EXPECT_EQ(IconTintOfNextFrame(), (Tint{63, 99, 121}));
}

TEST_F(StanceTintTest, MovesWhileNothingIsDrawnButNotInFramesThatEndEarly) {
    // No idle picture, and the context state 13 texture ("manuse") is missing.
    Start("[Icon]\nIdlePose=\n");
    OnlyTheIconDraws();
    sim::AddTexture(0, "manpickup");
    sim::FrameTime() = 100;  // 63.75 per frame
    player.tintSelect() = 1;
    player.contextState() = -1;
    Frame();
    player.contextState() = 13;
    Frame();
    // The log was not cleared in between, so this covers both frames: one without a picture name
    // and one whose texture is missing.
    EXPECT_EQ(sim::Sprites().size(), 0u);
    player.contextState() = 10;
    // 255 - 3 x 63.75 = 63.75 for red; green and blue have stopped at 98 and 120.
    EXPECT_EQ(IconTintOfNextFrame(), (Tint{63, 98, 120}));
    player.tintSelect() = 0;
    sim::Scene().hudActive = 0;
    // With the HUD inactive these frames must not fade. Three steps of 63.75 would already bring
    // red from 63.75 to 255, but the next active frame shows a single step: 127.5, 161.75 and
    // 183.75, truncated.
    for (int i = 0; i < 3; ++i) Frame();
    sim::Scene().hudActive = 1;
    EXPECT_EQ(IconTintOfNextFrame(), (Tint{127, 161, 183}));
}

// ---------------------------------------------------------------------------------------
// Icon.Opacity: the icon's alpha, rounded down (255 x 0.3 = 76.5); the tint untouched.

struct OpacityCase {
    const char* name;
    const char* ini;
    int32_t alpha;
};

void PrintTo(const OpacityCase& c, std::ostream* os) { *os << c.name; }

// Opacity gets a suite of its own so that its rows need only the ini text and the alpha; radar and
// screen are those of the BesideRadar16x9 row.
class StanceIconOpacityTest : public StatusTest, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(StanceIconOpacityTest, DrawsTheIconWithTheScaledAlpha) {
    const OpacityCase& c = GetParam();
    Start(c.ini);
    OnlyTheIconDraws();
    void* texture = sim::AddTexture(0, "mansneak");
    sim::RadarRect() = kRadar;
    sim::ScreenWidth() = 1920;
    Frame();
    // The sprite is expected in every row, so an opacity of 0 still draws the icon, with alpha 0,
    // and does not skip it.
    const sim::Sprite icon{kRadar.x + kRadar.w * 0.5625f + kGap, kIconY, kHeight * 0.5f, kHeight, 255, 255, 255,
                           c.alpha, sim::Address(texture), 1, 0, 0};
    EXPECT_EQ(sim::Sprites(), std::vector<sim::Sprite>{icon});
}

INSTANTIATE_TEST_SUITE_P(
    Opacities, StanceIconOpacityTest,
    ::testing::Values(OpacityCase{"Default", "", 255}, OpacityCase{"Half", "[Icon]\nOpacity=0.5\n", 127},
                      OpacityCase{"RoundedDown", "[Icon]\nOpacity=0.3\n", 76},
                      OpacityCase{"Zero", "[Icon]\nOpacity=0\n", 0},
                      OpacityCase{"AboveOneIsOne", "[Icon]\nOpacity=4\n", 255},
                      OpacityCase{"BelowZeroIsZero", "[Icon]\nOpacity=-4\n", 0},
                      OpacityCase{"BarsOpacityLeavesTheIcon", "[Bars]\nOpacity=0.5\n", 255}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
