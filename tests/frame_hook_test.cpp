// The frame hook: which of the host's routine, the health bar, the second bar and the
// stance icon run in a frame, in which order, under which gates.
#include <cmath>
#include <functional>

#include "weapon/box_textures.h"
#include "tests/status_test.h"

namespace {

// The frame as a list of words: the host's routine ("draw"), each question to
// HostHudActive ("active"), and each sprite: "shadow" and "track" of a bar, its fill by
// colour ("green" for full health, "blue" for the second meter) and "icon".
std::string FrameTrace() {
    std::string trace;
    for (const sim::Call& c : sim::Calls()) {
        const char* word = nullptr;
        if (c.fn == sim::Fn::HudDraw) word = "draw";
        if (c.fn == sim::Fn::HudActive) word = "active";
        if (c.fn == sim::Fn::DrawSprite) {
            const int32_t r = c.I(4), g = c.I(5), b = c.I(6), a = c.I(7);
            if (c.args[8] != 0) word = "icon";
            else if (r == 0 && g == 0 && b == 0 && a == 208) word = "shadow";
            else if (r == 32 && g == 32 && b == 32) word = "track";
            else if (r == 64 && g == 200 && b == 64) word = "green";
            else if (r == 48 && g == 128 && b == 255) word = "blue";
            else word = "other-sprite";
        }
        if (word == nullptr) continue;
        if (!trace.empty()) trace += ' ';
        trace += word;
    }
    return trace;
}

struct GateCase {
    const char* name;
    const char* ini;
    std::function<void(sim::Player&)> host;  // the host's state for this frame
    const char* trace;
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class FrameGateTest : public StatusTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(FrameGateTest, DrawsExactlyThePiecesItsGatesLetThrough) {
    const GateCase& c = GetParam();
    Start(c.ini);
    sim::AddTexture(0, "mansneak");
    player.secondMeter() = 0.5f;
    if (c.host) c.host(player);
    Frame();
    EXPECT_EQ(FrameTrace(), c.trace);
    // Whatever runs is asked on the host's own HUD object.
    for (const sim::Call& call : sim::Calls()) {
        if (call.fn == sim::Fn::HudDraw || call.fn == sim::Fn::HudActive) {
            EXPECT_EQ(call.object, sim::Address(sim::HudObject()));
        }
    }
}

const char kEverything[] = "active shadow track green active shadow track blue icon";
const char kHostRoutineThenEverything[] = "draw active shadow track blue icon";

const float kNaN = std::nanf("");

INSTANTIATE_TEST_SUITE_P(
    Gates, FrameGateTest,
    ::testing::Values(
        // The host's health rectangle is wider than high by default: the plug-in's health bar.
        GateCase{"Defaults", "", nullptr, kEverything},
        GateCase{"NoPlayerWider", "", [](sim::Player&) { sim::PlayerGlobal() = nullptr; }, ""},
        GateCase{"NoPlayerNotWider", "",
                 [](sim::Player&) { sim::PlayerGlobal() = nullptr; sim::HealthRect() = {0.01f, 0.1f}; }, "draw"},
        GateCase{"EqualSides", "", [](sim::Player&) { sim::HealthRect() = {0.05f, 0.05f}; }, kHostRoutineThenEverything},
        GateCase{"NaNWidth", "", [](sim::Player&) { sim::HealthRect() = {kNaN, 0.01f}; }, kHostRoutineThenEverything},
        GateCase{"NaNHeight", "", [](sim::Player&) { sim::HealthRect() = {0.1f, kNaN}; }, kHostRoutineThenEverything},
        GateCase{"HudInactiveWider", "", [](sim::Player&) { sim::Scene().hudActive = 0; }, "active active"},
        GateCase{"HudInactiveNotWider", "",
                 [](sim::Player&) { sim::Scene().hudActive = 0; sim::HealthRect() = {0.01f, 0.1f}; }, "draw active"},
        GateCase{"NoHealthInfoWider", "", [](sim::Player& p) { p.healthInfo() = nullptr; }, "active"},
        GateCase{"NoHealthInfoNotWider", "",
                 [](sim::Player& p) { p.healthInfo() = nullptr; sim::HealthRect() = {0.01f, 0.1f}; }, "draw"},
        GateCase{"IconDisabled", "[Icon]\nEnabled=0\n", nullptr, "active shadow track green active shadow track blue"},
        GateCase{"NoSecondMeter", "", [](sim::Player&) { sim::MeterRect() = {0.0f, 0.01f}; },
                 "active shadow track green active icon"},
        // The weapon box's hand-over is the last step; the pieces before it still draw.
        GateCase{"WeaponBoxDisabled", "[Weapon]\nEnabled=0\n", nullptr, kEverything},
        GateCase{"HostHudHidden", "", [](sim::Player&) { sim::HudHidden() = 1; }, kEverything}),
    [](const auto& info) { return std::string(info.param.name); });

using FrameHookTest = StatusTest;

TEST_F(FrameHookTest, PlayerAndBarRectanglesAreTakenBeforeTheHostRoutineRuns) {
    Start("[Icon]\nInsaneAtRadar=0\n");
    sim::AddTexture(0, "mansneak");
    sim::HealthRect() = {0.01f, 0.1f};
    player.secondMeter() = 1.0f;
    const sim::Rect radarBefore = sim::RadarRect();
    sim::Player other = sim::NewPlayer();
    other.secondMeter() = 0.0f;
    other.tintSelect() = 1;
    sim::PlayerGlobal() = player.base;
    sim::FrameTime() = 200;
    // The host's routine moves the radar and switches players while it draws.
    sim::Scene().duringHudDraw = [&] {
        sim::RadarRect() = {0.5f, 0.1f, 0.2f, 0.2f};
        sim::PlayerGlobal() = other.base;
    };
    Frame();
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    ASSERT_EQ(sprites.size(), 4u) << "second bar with its fill, then the icon";
    // The second bar hangs under the radar as it was on entry, and is full: the first player's meter.
    const float x = radarBefore.x + (0.056f + 0.01f) * 1.0f;
    const float y = radarBefore.y + radarBefore.h + 0.01f;
    EXPECT_EQ(sprites[1].x, x);
    EXPECT_EQ(sprites[1].y, y);
    EXPECT_EQ(sprites[2].w, 0.056f);
    // The icon has the first player's white tint, and stands beside the radar of its own moment.
    EXPECT_EQ(sprites[3].r, 255);
    EXPECT_EQ(sprites[3].x, 0.5f + 0.2f * 1.0f * 0.5625f + 0.012f);
}

TEST_F(FrameHookTest, FramesThatEndEarlyAreCountedToo) {
    // A texture cached as missing is searched again when the frame number is a multiple
    // of 256; frames without a player count toward it like any other.
    Start();
    Frame();  // frame 1 searches the three dictionaries for "mansneak"
    ASSERT_EQ(sim::CountOf(sim::Fn::FindTexture), 3u);
    sim::PlayerGlobal() = nullptr;
    for (int frame = 2; frame <= 254; ++frame) Frame();
    sim::PlayerGlobal() = player.base;
    sim::Scene().hudActive = 0;
    Frame();  // 255: ends at the second question to HostHudActive
    sim::Scene().hudActive = 1;
    sim::ClearCalls();
    Frame();  // 256
    EXPECT_EQ(sim::CountOf(sim::Fn::FindTexture), 3u);
}

// The hand-over to the weapon box: the frame's very last action, reached exactly when the
// player, its health record and the host's answer allow it, the box is on and the HUD is
// not hidden. Without a weapon in the current slot only this mode-2 chance draws the box.
struct HandOverCase {
    const char* name;
    const char* ini;
    std::function<void(sim::Player&)> host;
    bool reached;
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

class FallbackHandOverTest : public HostTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(FallbackHandOverTest, DrawsTheUnarmedBoxLastExactlyWhenItsGatesHold) {
    const HandOverCase& c = GetParam();
    Load(c.ini);
    sim::Player player = sim::NewPlayer();  // no weapon in any slot
    void* box = sim::AddTexture(0, kBoxTexture);
    sim::AddTexture(0, "mansneak");
    if (c.host) c.host(player);
    StatusTest::Frame();
    const std::vector<sim::Call>& calls = sim::Calls();
    long boxAt = -1, lastStatusSprite = -1;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].fn != sim::Fn::DrawSprite) continue;
        if (calls[i].args[8] == sim::Address(box)) boxAt = static_cast<long>(i);
        else if (boxAt < 0) lastStatusSprite = static_cast<long>(i);
    }
    EXPECT_EQ(boxAt >= 0, c.reached);
    if (!c.reached) return;
    // After every status piece, and nothing of the frame hook after the box's own texts.
    EXPECT_GT(boxAt, lastStatusSprite);
    EXPECT_EQ(calls.back().fn, sim::Fn::EndSprites);
    const sim::Sprite boxSprite = sim::Sprites()[sim::Sprites().size() - 1];
    EXPECT_EQ((std::vector<int32_t>{boxSprite.r, boxSprite.g, boxSprite.b}), (std::vector<int32_t>{38, 122, 31}));
}

INSTANTIATE_TEST_SUITE_P(
    Gates, FallbackHandOverTest,
    ::testing::Values(
        HandOverCase{"Defaults", "", nullptr, true},
        HandOverCase{"IconOff", "[Icon]\nEnabled=0\n", nullptr, true},
        HandOverCase{"NoSecondMeter", "", [](sim::Player&) { sim::MeterRect() = {0.0f, 0.0f}; }, true},
        HandOverCase{"HostHealthRoutine", "", [](sim::Player&) { sim::HealthRect() = {0.01f, 0.1f}; }, true},
        HandOverCase{"WeaponBoxOff", "[Weapon]\nEnabled=0\n", nullptr, false},
        HandOverCase{"HudHidden", "", [](sim::Player&) { sim::HudHidden() = 1; }, false},
        HandOverCase{"NoPlayer", "", [](sim::Player&) { sim::PlayerGlobal() = nullptr; }, false},
        HandOverCase{"NoHealthRecord", "", [](sim::Player& p) { p.healthInfo() = nullptr; }, false},
        HandOverCase{"HudInactive", "",
                     [](sim::Player&) { sim::Scene().hudActive = 0; sim::HealthRect() = {0.01f, 0.1f}; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
