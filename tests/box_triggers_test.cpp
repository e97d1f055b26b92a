// The weapon box end to end: a fresh plug-in in the simulated host, driven by frames.
// The box is drawn once per frame, from the host's weapon sprite call when its routine
// reaches it and by the fallback otherwise, and its texts are printed after the sprites.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "weapon/box_textures.h"
#include "tests/host_test.h"

namespace {

using sim::Fn;

class BoxTriggersTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The status pieces stay out of the log: the host draws its own health bar, there
        // is no second meter, and no stance texture exists.
        sim::HealthRect() = {0.01f, 0.1f};
        sim::MeterRect() = {0.0f, 0.0f};
        box_ = sim::AddTexture(0, kBoxTexture);
        nameplate_ = sim::AddTexture(0, kNamePlateTexture);
        ammoplate_ = sim::AddTexture(1, kAmmoPlateTexture);
        fists_ = sim::AddTexture(2, kFistsTexture);
        for (int slot = 1; slot <= 4; ++slot) slotIcons_[slot] = sim::SlotIcon(slot) = sim::NewTexture("slot" + std::to_string(slot));
        sim::SetTypeName(16, L"Unarmed");
        sim::SetTypeName(3, L"Pistol");
    }
    sim::Player& Player() {
        if (player_.base == nullptr) player_ = sim::NewPlayer();
        return player_;
    }
    sim::Weapon Give(int slot, const std::string& internalName = "pistol", int32_t type = 3) {
        sim::Weapon weapon = sim::NewWeapon(internalName, type, 12, 48);
        Player().slot(slot) = weapon.base;
        return weapon;
    }
    void NotReachingSpriteCall() { sim::Scene().weaponHudReachesSpriteCall = false; }
    std::vector<sim::Sprite> BoxSprites() {
        std::vector<sim::Sprite> out;
        for (const sim::Sprite& s : sim::Sprites())
            if (s.texture == sim::Address(box_)) out.push_back(s);
        return out;
    }
    // Position in the call log of the first call of `fn` (or of the box sprite), -1 if none.
    static long IndexOf(Fn fn, uint32_t texture = 0) {
        const std::vector<sim::Call>& calls = sim::Calls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].fn == fn && (texture == 0 || calls[i].args[8] == texture)) return static_cast<long>(i);
        return -1;
    }
    std::vector<std::string> PrintedTexts() {
        std::vector<std::string> texts;
        for (const sim::Print& p : sim::Prints()) texts.push_back(p.text);
        return texts;
    }
    sim::Player player_;
    void* box_ = nullptr;
    void* nameplate_ = nullptr;
    void* ammoplate_ = nullptr;
    void* fists_ = nullptr;
    void* slotIcons_[5] = {};
};

TEST_F(BoxTriggersTest, HostsSpriteCallDrawsTheBoxInItsSlotColourAndTheFlushPrintsTheTexts) {
    Load();
    sim::CurrentSlot() = 2;
    Give(2);
    sim::RunFrame();
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    ASSERT_EQ(sprites.size(), 4u);
    const uint32_t textures[4] = {sim::Address(box_), sim::Address(nameplate_), sim::Address(ammoplate_),
                                  sim::Address(slotIcons_[2])};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sprites[i].texture, textures[i]) << i;
    // The host took slot 2's colour from the plug-in's table through its push operands.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((std::vector<int32_t>{sprites[i].r, sprites[i].g, sprites[i].b, sprites[i].a}),
                  (std::vector<int32_t>{117, 136, 167, 255}));
    EXPECT_EQ(PrintedTexts(), (std::vector<std::string>{"PISTOL", "12/48"}));
    // Printed after the host closed its sprites, inside its weapon HUD routine; no fallback opened any.
    EXPECT_LT(IndexOf(Fn::WeaponHudDraw), IndexOf(Fn::EndSprites));
    EXPECT_LT(IndexOf(Fn::EndSprites), IndexOf(Fn::PrintText));
    EXPECT_EQ(sim::CountOf(Fn::BeginSprites), 1u);
    EXPECT_EQ(sim::CountOf(Fn::EndSprites), 1u);
    EXPECT_EQ(sim::CountOf(Fn::SetBlendMode), 0u);
    EXPECT_EQ(sim::CountOf(Fn::SwapperDraw), 0u);
}

TEST_F(BoxTriggersTest, WithoutTheSpriteCallTheFallbackDrawsAndTheHostsLaterCallDrawsNothing) {
    Load();
    sim::CurrentSlot() = 2;
    Give(2);
    NotReachingSpriteCall();
    sim::RunFrame();
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    ASSERT_EQ(sprites.size(), 4u);
    EXPECT_EQ((std::vector<int32_t>{sprites[0].r, sprites[0].g, sprites[0].b, sprites[0].a}),
              (std::vector<int32_t>{117, 136, 167, 255}));
    EXPECT_EQ(sprites[3].texture, sim::Address(slotIcons_[2]));
    EXPECT_EQ((std::vector<int32_t>{sprites[3].i1, sprites[3].i2, sprites[3].i3}), (std::vector<int32_t>{1, 0, 0}));
    // The box's sprite from the host's weapon rectangle, after the host's routine, in a run
    // of sprites of its own, then its texts after it closed them. The edge is a sum of the
    // plug-in's rounded floats, compared within 1e-6.
    const sim::Rect rect = sim::WeaponRect();
    EXPECT_NEAR(sprites[0].y + sprites[0].h, rect.y + rect.h - 0.048f - 0.005f, 1e-6f);
    const std::vector<sim::Call>& calls = sim::Calls();
    const long box = IndexOf(Fn::DrawSprite);
    const long hostEnd = IndexOf(Fn::EndSprites);
    ASSERT_GT(hostEnd, IndexOf(Fn::WeaponHudDraw));
    ASSERT_GT(box, hostEnd);
    long begin = hostEnd + 1;
    while (begin < box && calls[begin].fn != Fn::BeginSprites) ++begin;
    ASSERT_LT(begin, box) << "the fallback opens its own run of sprites";
    ASSERT_EQ(calls[begin + 1].fn, Fn::SetBlendMode);
    EXPECT_EQ(calls[begin + 1].I(0), 5);
    EXPECT_EQ(calls[begin + 1].I(1), 6);
    EXPECT_EQ(sim::CountOf(Fn::BeginSprites), 2u);  // the host's and the fallback's
    EXPECT_EQ(sim::CountOf(Fn::EndSprites), 2u);
    EXPECT_EQ(PrintedTexts(), (std::vector<std::string>{"PISTOL", "12/48"}));
    EXPECT_GT(IndexOf(Fn::PrintText), box);

    // The host's routine reaching its call later in the same frame draws and prints nothing.
    sim::Scene().weaponHudReachesSpriteCall = true;
    sim::ClearCalls();
    sim::CallHudSlot(sim::map::kSlotWeaponHud);
    EXPECT_TRUE(sim::Sprites().empty());
    EXPECT_TRUE(sim::Prints().empty());
    EXPECT_EQ(sim::CountOf(Fn::EndSprites), 1u);
    // The next frame is the host's again.
    sim::ClearCalls();
    sim::RunFrame();
    EXPECT_EQ(sim::Sprites().size(), 4u);
    EXPECT_EQ(sim::CountOf(Fn::SetBlendMode), 0u);
}

// The weapon hook takes the player before the game's weapon routine runs and the hidden
// HUD after it: a routine that drops its player meanwhile still gets the box from the
// player it had (the box's texts come from the game's player as the box is drawn: none
// then), and one that hides the HUD meanwhile gets none.
struct DuringRoutineCase {
    const char* name;
    std::function<void()> during;
    bool boxDrawn;
    std::vector<std::string> texts;
};
void PrintTo(const DuringRoutineCase& c, std::ostream* os) { *os << c.name; }

class WeaponHookReadsTest : public BoxTriggersTest, public ::testing::WithParamInterface<DuringRoutineCase> {};

TEST_P(WeaponHookReadsTest, ThePlayerBeforeTheGamesRoutineAndTheHiddenHudAfterIt) {
    const DuringRoutineCase& c = GetParam();
    Load();
    sim::CurrentSlot() = 2;
    Give(2);
    NotReachingSpriteCall();
    sim::CallHudSlot(sim::map::kSlotHudDraw);  // the frame starts; its fallback leaves an armed player's box
    sim::ClearCalls();
    sim::Scene().duringWeaponHudDraw = c.during;
    sim::CallHudSlot(sim::map::kSlotWeaponHud);
    const std::vector<sim::Sprite> box = BoxSprites();
    ASSERT_EQ(box.size(), c.boxDrawn ? 1u : 0u);
    if (c.boxDrawn)
        EXPECT_EQ((std::vector<int32_t>{box[0].r, box[0].g, box[0].b}), (std::vector<int32_t>{117, 136, 167}));
    EXPECT_EQ(PrintedTexts(), c.texts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeaponHookReadsTest,
    ::testing::Values(DuringRoutineCase{"Unchanged", nullptr, true, {"PISTOL", "12/48"}},
                      DuringRoutineCase{"PlayerDropped", [] { sim::PlayerGlobal() = nullptr; }, true, {}},
                      DuringRoutineCase{"HudHidden", [] { sim::HudHidden() = 1; }, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The fallback per selected slot, with the host's routine not reaching its sprite call.

struct SlotCase {
    const char* name;
    int32_t slot;
    bool weapon;             // a weapon in that slot (slots 0 to 4 only)
    bool fromFrameHook;      // drawn in mode 2, before the host's weapon HUD routine
    std::vector<int32_t> colour;
    int iconSlot;            // the slot icon drawn; 0: the fists; -1: no icon
    const char* shownName;
};
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class FallbackSlotTest : public BoxTriggersTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(FallbackSlotTest, DrawsOnceWithTheSlotsColourAndIcon) {
    const SlotCase& c = GetParam();
    Load();
    // The words just before and after the five slots hold a weapon: a slot outside 0 to 4
    // finds neither.
    void** words = static_cast<void**>(sim::Allocate(7 * 4));
    words[0] = words[6] = sim::NewWeapon("outside", 3, 1, 1).base;
    Player().slots() = words + 1;
    if (c.weapon) Give(c.slot);
    sim::CurrentSlot() = c.slot;
    NotReachingSpriteCall();
    sim::RunFrame();
    const std::vector<sim::Sprite> boxes = BoxSprites();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ((std::vector<int32_t>{boxes[0].r, boxes[0].g, boxes[0].b, boxes[0].a}), c.colour);
    const long boxAt = IndexOf(Fn::DrawSprite, sim::Address(box_));
    EXPECT_EQ(boxAt < IndexOf(Fn::WeaponHudDraw), c.fromFrameHook);
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    const uint32_t last = sprites.back().texture;
    if (c.iconSlot < 0) {
        for (const sim::Sprite& s : sprites) {
            EXPECT_NE(s.texture, sim::Address(fists_));
            for (int slot = 1; slot <= 4; ++slot) EXPECT_NE(s.texture, sim::Address(slotIcons_[slot]));
        }
    } else {
        EXPECT_EQ(last, sim::Address(c.iconSlot == 0 ? fists_ : slotIcons_[c.iconSlot]));
    }
    ASSERT_FALSE(sim::Prints().empty());
    EXPECT_EQ(sim::Prints()[0].text, c.shownName);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, FallbackSlotTest,
    ::testing::Values(
        SlotCase{"Slot0Weapon", 0, true, false, {125, 28, 0, 255}, -1, "PISTOL"},
        SlotCase{"Slot1Weapon", 1, true, false, {125, 28, 0, 255}, 1, "PISTOL"},
        SlotCase{"Slot2Weapon", 2, true, false, {117, 136, 167, 255}, 2, "PISTOL"},
        SlotCase{"Slot3Weapon", 3, true, false, {38, 122, 31, 255}, 3, "PISTOL"},
        SlotCase{"Slot4Weapon", 4, true, false, {240, 200, 115, 255}, 4, "PISTOL"},
        SlotCase{"Slot0Empty", 0, false, true, {38, 122, 31, 255}, 0, "UNARMED"},
        SlotCase{"Slot2Empty", 2, false, true, {38, 122, 31, 255}, 2, "UNARMED"},
        SlotCase{"Slot4Empty", 4, false, true, {38, 122, 31, 255}, 4, "UNARMED"},
        SlotCase{"Slot5", 5, false, true, {38, 122, 31, 255}, 0, "UNARMED"},
        SlotCase{"SlotMinus1", -1, false, true, {38, 122, 31, 255}, 0, "UNARMED"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxTriggersTest, SlotOutsideTheInventoryReadsNoSlotEntry) {
    Load();
    // Slot 5 would be the first unreadable entry; the word before slot 0 holds a weapon.
    void** slots = static_cast<void**>(sim::ReadableOnly(24)) + 1;
    slots[-1] = sim::NewWeapon("outside", 3, 1, 1).base;
    Player().slots() = slots;
    for (int32_t slot : {5, -1}) {
        sim::CurrentSlot() = slot;
        NotReachingSpriteCall();
        sim::ClearCalls();
        sim::RunFrame();
        EXPECT_EQ(BoxSprites().size(), 1u) << slot;
        EXPECT_EQ(sim::CountOf(Fn::WeaponType), 0u) << slot;
    }
}

TEST_F(BoxTriggersTest, UnusableSlotIconDrawsTheBoxWithoutIcon) {
    Load();
    Give(2);
    sim::CurrentSlot() = 2;
    sim::SlotIcon(2) = sim::ReadableOnly(31);
    NotReachingSpriteCall();
    sim::RunFrame();
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    ASSERT_EQ(sprites.size(), 3u) << "box and both plates, no icon";
    EXPECT_EQ(sprites[0].texture, sim::Address(box_));
}

// ---------------------------------------------------------------------------------------
// Once per frame, whichever hook comes first.

struct OrderCase {
    const char* name;
    std::vector<uint32_t> slots;  // the HUD table slots of one frame
    bool reaches;
    bool weapon;
    size_t beginSprites;  // the host routine's own runs and the fallback's
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class OncePerFrameTest : public BoxTriggersTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(OncePerFrameTest, DrawsExactlyOneBoxAndOneSetOfTexts) {
    const OrderCase& c = GetParam();
    Load();
    Player();
    if (c.weapon) Give(2);
    sim::CurrentSlot() = 2;
    sim::Scene().weaponHudReachesSpriteCall = c.reaches;
    sim::Scene().frameSlots = c.slots;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        sim::ClearCalls();
        sim::RunFrame();
        EXPECT_EQ(BoxSprites().size(), 1u);
        EXPECT_EQ(PrintedTexts(), c.weapon ? (std::vector<std::string>{"PISTOL", "12/48"})
                                           : (std::vector<std::string>{"UNARMED"}));
        EXPECT_EQ(sim::CountOf(Fn::BeginSprites), c.beginSprites);
    }
}

using sim::map::kSlotHudDraw;
using sim::map::kSlotSwapper;
using sim::map::kSlotWeaponHud;

INSTANTIATE_TEST_SUITE_P(
    Orders, OncePerFrameTest,
    ::testing::Values(
        OrderCase{"HostDrawsSwapperAfter", {kSlotHudDraw, kSlotWeaponHud, kSlotSwapper}, true, true, 1},
        OrderCase{"WeaponHudThenSwapper", {kSlotHudDraw, kSlotWeaponHud, kSlotSwapper}, false, true, 2},
        OrderCase{"SwapperThenWeaponHud", {kSlotHudDraw, kSlotSwapper, kSlotWeaponHud}, false, true, 2},
        OrderCase{"SwapperBeforeHostsCall", {kSlotHudDraw, kSlotSwapper, kSlotWeaponHud}, true, true, 2},
        OrderCase{"NoWeaponFrameHookFirst", {kSlotHudDraw, kSlotWeaponHud, kSlotSwapper}, false, false, 2},
        OrderCase{"NoWeaponHostsCallAfterFrameHook", {kSlotHudDraw, kSlotWeaponHud, kSlotSwapper}, true, false, 2},
        OrderCase{"NoWeaponSwapperOnly", {kSlotHudDraw, kSlotSwapper}, false, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxTriggersTest, BeforeTheFirstFrameNothingDraws) {
    Load();
    Give(2);
    sim::CurrentSlot() = 2;
    for (bool reaches : {true, false}) {
        sim::Scene().weaponHudReachesSpriteCall = reaches;
        sim::CallHudSlot(kSlotWeaponHud);
        sim::CallHudSlot(kSlotSwapper);
    }
    EXPECT_TRUE(sim::Sprites().empty());
    EXPECT_TRUE(sim::Prints().empty());
}

struct SilentCase {
    const char* name;
    const char* ini;
    std::function<void(sim::Player&)> host;
};
void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class NoFallbackTest : public BoxTriggersTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(NoFallbackTest, NoHookDrawsTheBoxAndTheSwapperStaysHidden) {
    const SilentCase& c = GetParam();
    Load(c.ini);
    Give(2);
    sim::CurrentSlot() = 2;
    c.host(Player());
    NotReachingSpriteCall();
    sim::RunFrame();
    sim::CurrentSlot() = 3;  // and with an empty slot, for mode 2 and mode 0
    sim::RunFrame();
    EXPECT_TRUE(BoxSprites().empty());
    EXPECT_TRUE(sim::Prints().empty());
    EXPECT_EQ(sim::CountOf(Fn::SwapperDraw), 0u);
    EXPECT_EQ(sim::CountOf(Fn::SetBlendMode), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoFallbackTest,
    ::testing::Values(SilentCase{"HudHidden", "", [](sim::Player&) { sim::HudHidden() = 1; }},
                      SilentCase{"NullSlotArray", "", [](sim::Player& p) { p.slots() = nullptr; }},
                      SilentCase{"UnreadableSlotArray", "", [](sim::Player& p) { p.slots() = sim::ReadableOnly(19); }},
                      SilentCase{"UnreadableInventory", "", [](sim::Player& p) { p.inventory() = sim::Unreadable(); }},
                      SilentCase{"BoxDisabledSwapperHidden", "[Weapon]\nEnabled=0\n", [](sim::Player&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxTriggersTest, UnusableWeaponInTheSlotLeavesTheBoxToTheNextFrameOrHook) {
    Load();
    Player().slot(2) = sim::ReadableOnly(527);
    sim::CurrentSlot() = 2;
    NotReachingSpriteCall();
    sim::RunFrame();
    EXPECT_TRUE(BoxSprites().empty());
    EXPECT_EQ(sim::CountOf(Fn::WeaponType), 0u);
    // The host's routine reaching its call in the same frame still draws.
    sim::Scene().weaponHudReachesSpriteCall = true;
    sim::CallHudSlot(kSlotWeaponHud);
    EXPECT_EQ(BoxSprites().size(), 1u);
}

// ---------------------------------------------------------------------------------------
// Steady state, the settings file while frames run, and the fonts around the prints.

TEST_F(BoxTriggersTest, SteadyFramesSearchNoDictionary) {
    Load();
    Give(2);
    sim::CurrentSlot() = 2;
    sim::AddTexture(0, "wpn_font2");
    sim::RunFrames(2);
    for (bool reaches : {true, false}) {
        sim::Scene().weaponHudReachesSpriteCall = reaches;
        sim::RunFrame();
        sim::ClearCalls();
        sim::RunFrame();
        EXPECT_EQ(sim::CountOf(Fn::FindTexture), 0u) << reaches;
        EXPECT_EQ(sim::Prints().size(), 2u);
    }
}

// The plug-in looks at the settings file's identity at most every 250 ms: waiting this
// long after an edit lets the next frame see it. The file is then read again over a few
// frames; at 60 frames a second the edit shows within a second of the save.
constexpr DWORD kPastCheckInterval = 300;
constexpr DWORD kFrameMilliseconds = 16;
constexpr DWORD kEditShownWithin = 1000;

TEST_F(BoxTriggersTest, SettingsFileEditsShowAtTheNextWeaponChange) {
    const sim::LoadedPlugin plugin = Load("[Names]\npistol=Old name\n");
    const std::string ini = plugin.folder + "\\hud.ini";
    sim::Weapon pistol = Give(2, "pistol");
    sim::Weapon knife = sim::NewWeapon("knife", 5);  // a type without a host name
    sim::CurrentSlot() = 2;
    sim::RunFrame();
    EXPECT_EQ(PrintedTexts()[0], "Old name");

    void* axeIcon = sim::AddTexture(0, "axeicon");
    sim::SetLookupText("KNIFEKEY", L"Blade");
    sim::WriteFile(ini, "[Names]\npistol=New name\n[Icons]\npistol=axeicon\n[VrelKeys]\nknife=KNIFEKEY\n");
    Player().slot(2) = knife.base;
    sim::ClearCalls();
    sim::RunFrame();
    EXPECT_EQ(PrintedTexts()[0], "BLADE");

    Player().slot(2) = pistol.base;
    sim::ClearCalls();
    sim::RunFrame();
    EXPECT_EQ(PrintedTexts()[0], "New name");
    EXPECT_EQ(sim::Sprites().back().texture, sim::Address(axeIcon));
}

// An edit of each per-weapon section, with the same weapon held before and after it.
struct SectionEdit {
    const char* section;
    const char* before;
    const char* after;
    const char* shownAfter;
    bool iconAfter;  // whether the icon override of the edited file shows
};
void PrintTo(const SectionEdit& c, std::ostream* os) { *os << c.section; }

class SectionEditFramesTiming : public BoxTriggersTest, public ::testing::WithParamInterface<SectionEdit> {};

TEST_P(SectionEditFramesTiming, ShowsWithinASecondOfTheSave) {
    const SectionEdit& c = GetParam();
    sim::SetLookupText("KEYA", L"Alpha");
    sim::SetLookupText("KEYB", L"Beta");
    void* axeIcon = sim::AddTexture(0, "axeicon");
    const sim::LoadedPlugin plugin = Load(c.before);
    Give(2, "pistol");
    sim::CurrentSlot() = 2;
    sim::RunFrames(2);
    ASSERT_FALSE(PrintedTexts().empty());
    EXPECT_TRUE(PrintedTexts()[0] != c.shownAfter || (sim::Sprites().back().texture == sim::Address(axeIcon)) != c.iconAfter)
        << "the edit changes what is drawn";
    sim::WriteFile(plugin.folder + "\\hud.ini", c.after);
    const DWORD saved = GetTickCount();
    bool shown = false;
    int frames = 0;
    while (!shown && GetTickCount() - saved <= kEditShownWithin) {
        Sleep(kFrameMilliseconds);
        ++frames;
        sim::ClearCalls();
        sim::RunFrame();
        ASSERT_FALSE(PrintedTexts().empty());
        shown = PrintedTexts()[0] == c.shownAfter &&
                (sim::Sprites().back().texture == sim::Address(axeIcon)) == c.iconAfter;
    }
    EXPECT_TRUE(shown) << "not drawn within " << kEditShownWithin << " ms of the save; frames " << frames;
}

INSTANTIATE_TEST_SUITE_P(
    Sections, SectionEditFramesTiming,
    ::testing::Values(
        SectionEdit{"Names", "[Names]\npistol=Old name\n", "[Names]\npistol=New name\n", "New name", false},
        SectionEdit{"Icons", "[VrelKeys]\npistol=KEYA\n", "[VrelKeys]\npistol=KEYA\n[Icons]\npistol=axeicon\n",
                    "ALPHA", true},
        SectionEdit{"VrelKeys", "[VrelKeys]\npistol=KEYA\n", "[VrelKeys]\npistol=KEYB\n", "BETA", false}),
    [](const auto& info) { return std::string(info.param.section); });

TEST_F(BoxTriggersTest, UnchangedSettingsFileIsReadOnlyAtWeaponChanges) {
    const sim::LoadedPlugin plugin =
        sim::LoadPluginCountingSettingsAccess("[Names]\npistol=Named\n[VrelKeys]\nknife=KEYA\n[Icons]\nknife=axeicon\n");
    ASSERT_NE(plugin.module, nullptr);
    ASSERT_GT(sim::PluginSettingsAccess().ReadsOf("Weapon"), 0u) << "the counted reads are the plug-in's";
    sim::AddTexture(0, "axeicon");
    sim::SetLookupText("KEYA", L"Alpha");
    const sim::Weapon weapons[2] = {Give(2, "pistol"), sim::NewWeapon("knife", 5)};
    sim::CurrentSlot() = 2;
    sim::PluginSettingsAccess() = sim::SettingsAccess();
    size_t changes = 0;
    const DWORD start = GetTickCount();
    for (int frame = 0; frame < 1000; ++frame) {
        // The first weapon at the first frame, another one every 250 frames, the box drawn
        // from the host's call and by the fallback in turn.
        sim::Scene().weaponHudReachesSpriteCall = frame % 500 < 250;
        if (frame % 250 == 0) {
            Player().slot(2) = weapons[(frame / 250) % 2].base;
            ++changes;
        }
        // Past the check interval once, so that the unchanged file is looked at.
        if (frame == 500) Sleep(kPastCheckInterval);
        sim::RunFrame();
    }
    const DWORD elapsed = GetTickCount() - start;
    const sim::SettingsAccess& access = sim::PluginSettingsAccess();
    for (const char* section : {"VrelKeys", "Names", "Icons"}) {
        SCOPED_TRACE(section);
        EXPECT_EQ(access.ReadsOf(section), changes) << "one read at each change of weapon, none in between";
    }
    EXPECT_EQ(access.readSections.size(), 3 * changes);
    EXPECT_GE(access.attributeQueries, 1);
    EXPECT_LE(access.attributeQueries, static_cast<int>(elapsed / 250 + 1)) << elapsed << " ms";
    // The frames drew what the file says.
    sim::ClearCalls();
    sim::RunFrame();
    EXPECT_EQ(PrintedTexts()[0], "ALPHA");
}

TEST_F(BoxTriggersTest, PrintsInTheWeaponFontWithItsVariantAndPutsTheFontsBack) {
    Load("[Weapon]\nFont=font3\nTextStyle=4\n");
    void* variant = sim::AddTexture(1, "wpn_font3");
    Give(2);
    sim::CurrentSlot() = 2;
    uint32_t fonts[4];
    for (int i = 0; i < 4; ++i) fonts[i] = sim::Address(sim::FontTable(i));
    for (bool reaches : {true, false}) {
        SCOPED_TRACE(reaches);
        sim::Scene().weaponHudReachesSpriteCall = reaches;
        sim::ClearCalls();
        sim::RunFrame();
        const std::vector<sim::Print> prints = sim::Prints();
        ASSERT_EQ(prints.size(), 2u);
        for (const sim::Print& p : prints) {
            EXPECT_EQ(p.font, 3);
            EXPECT_EQ(p.textStyle, 4);
            EXPECT_EQ(p.fontTable[3], sim::Address(variant));
            EXPECT_EQ(p.fontTable[0], fonts[0]);
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(sim::Address(sim::FontTable(i)), fonts[i]);
        EXPECT_EQ(sim::TextStyle(), 0);
        EXPECT_EQ(sim::TextStyleParam(0), 0.001f);
        EXPECT_EQ(sim::TextStyleParam(1), 0.001f);
    }
}

}  // namespace
