// The notice: one line on the game's screen that confirms a save or names what is wrong at
// start, printed after the weapon box's texts in the same flush, for 4 seconds of the tick
// count from its first drawing. The triggers at start through real loads of the DLL; the
// reload triggers, the duration and the gates in this program with the clock seams.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "weapon/box_textures.h"
#include "core/hud_notice.h"
#include "settings/live_settings.h"
#include "settings/load_settings.h"
#include "tests/settings_path.h"
#include "status/frame_hook.h"
#include "tests/host_test.h"
#include "tests/weapon_fixture.h"

namespace {

using sim::Fn;

// What the notice looks like wherever it is printed.
constexpr float kX = 0.03f;
constexpr float kY = 0.04f;
constexpr float kScale = 0.5f;
constexpr int32_t kColour[4] = {255, 224, 128, 255};

// The prints of the last frame that are not the weapon box's two texts.
std::vector<sim::Print> NoticePrints(const std::vector<std::string>& boxTexts) {
    std::vector<sim::Print> out;
    for (const sim::Print& p : sim::Prints()) {
        bool box = false;
        for (const std::string& t : boxTexts) box = box || p.text == t;
        if (!box) out.push_back(p);
    }
    return out;
}

// The colour set for the print of `text` in the call log (the call just before it).
std::vector<int32_t> ColourOfPrint(const std::string& text) {
    const std::vector<sim::Call>& calls = sim::Calls();
    int32_t colour[4] = {-1, -1, -1, -1};
    for (const sim::Call& c : calls) {
        if (c.fn == Fn::SetTextColour)
            for (int i = 0; i < 4; ++i) colour[i] = c.I(i);
        if (c.fn == Fn::PrintText && c.text == text) return {colour[0], colour[1], colour[2], colour[3]};
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// At start: real loads of the DLL, the box drawn by the host's own call.

// Another plug-in's routine in a HUD table slot: here another routine of the game's, which
// the frames can call.
void HoldSlot(uint32_t slot, uint32_t routine) { sim::HostWrite32(slot, routine); }

struct StartCase {
    const char* name;
    const char* ini;
    std::function<void()> beforeLoad;  // what another program changed in the game first
    const char* fileName;
    const char* notice;  // empty: none
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartNoticeTest : public HostTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartNoticeTest, NamesWhatThePlayerSeesAfterTheWeaponTexts) {
    const StartCase& c = GetParam();
    if (c.beforeLoad) c.beforeLoad();
    for (const char* name : {kBoxTexture, kNamePlateTexture, kAmmoPlateTexture}) sim::AddTexture(0, name);
    sim::SetTypeName(3, L"Pistol");
    const sim::LoadedPlugin plugin = Load(c.ini, c.fileName);
    if (c.ini != nullptr && std::strstr(c.ini, "Log=0") != nullptr) sim::ExpectNoLog(plugin);
    sim::Player player = sim::NewPlayer();
    player.slot(2) = sim::NewWeapon("pistol", 3, 12, 48).base;
    sim::CurrentSlot() = 2;
    sim::RunFrame();
    const std::vector<sim::Print> notices = NoticePrints({"PISTOL", "12/48"});
    if (c.notice[0] == '\0') {
        EXPECT_TRUE(notices.empty()) << notices[0].text;
        return;
    }
    ASSERT_EQ(notices.size(), 1u);
    const sim::Print& notice = notices[0];
    EXPECT_EQ(notice.text, c.notice);
    EXPECT_EQ(notice.x, kX);
    EXPECT_EQ(notice.y, kY);
    EXPECT_EQ(notice.scale, kScale);
    EXPECT_EQ(notice.secondScale, kScale * 0.875f);
    EXPECT_EQ(ColourOfPrint(notice.text), std::vector<int32_t>(kColour, kColour + 4));
    // Last of the frame's prints, in the weapon texts' font.
    const std::vector<sim::Print> prints = sim::Prints();
    ASSERT_GE(prints.size(), 2u);
    EXPECT_EQ(prints.back().text, c.notice);
    EXPECT_EQ(notice.font, prints[prints.size() - 2].font);
    const std::vector<sim::Call>& calls = sim::Calls();
    bool after = false;
    for (const sim::Call& call : calls) {
        if (after) {
            EXPECT_TRUE(call.fn != Fn::DrawSprite && call.fn != Fn::PrintText) << "drawn after the notice";
        }
        after = after || (call.fn == Fn::PrintText && call.text == c.notice);
    }
    // Then an unarmed frame: the frame hook's fallback draws the box and flushes, and the
    // game's weapon routine still reaches its sprite call and its own flush. The notice is
    // printed by the first of the two alone.
    const size_t armedCalls = sim::Calls().size();
    player.slot(2) = nullptr;
    sim::RunFrame();
    size_t unarmedNotices = 0;
    for (size_t i = armedCalls; i < sim::Calls().size(); ++i)
        unarmedNotices += sim::Calls()[i].fn == Fn::PrintText && sim::Calls()[i].text == c.notice;
    size_t unarmedFlushes = 0;
    for (size_t i = armedCalls; i < sim::Calls().size(); ++i) unarmedFlushes += sim::Calls()[i].fn == Fn::EndSprites;
    EXPECT_EQ(unarmedFlushes, 2u) << "both flushes ran";
    EXPECT_EQ(unarmedNotices, 1u) << "the unarmed frame";
}

const char kBoxWidthTypo[] = "[Weapon]\nRightMargin=0.02\nBoxWitdh=0.3\n";

INSTANTIATE_TEST_SUITE_P(
    Triggers, StartNoticeTest,
    ::testing::Values(
        StartCase{"CleanStart", "[Weapon]\nBoxWidth=0.3\n", nullptr, "hud.asi", ""},
        StartCase{"NoSettingsFile", nullptr, nullptr, "hud.asi", ""},
        StartCase{"SettingsWarning", kBoxWidthTypo, nullptr, "hud.asi",
                  "hud.ini: 1 warning (first: line 3, Weapon.BoxWitdh), see hud.log"},
        StartCase{"TwoWarnings", "[Weapon]\nBoxWitdh=0.3\n[Wepon]\nEnabled=1\n", nullptr, "hud.asi",
                  "hud.ini: 2 warnings (first: line 2, Weapon.BoxWitdh), see hud.log"},
        StartCase{"SectionWarning", "[Wepon]\nEnabled=1\n", nullptr, "hud.asi",
                  "hud.ini: 1 warning (first: line 1, [Wepon]), see hud.log"},
        StartCase{"WarningWithTheLogOff", "[Plugin]\nLog=0\n[Weapon]\nBoxWitdh=0.3\n", nullptr, "hud.asi",
                  "hud.ini: 1 warning (first: line 4, Weapon.BoxWitdh), run hud_check"},
        StartCase{"RenamedCopy", kBoxWidthTypo, nullptr, "MyHud.asi",
                  "MyHud.ini: 1 warning (first: line 3, Weapon.BoxWitdh), see MyHud.log"},
        StartCase{"HandSlotHeldByAnother", "", [] { HoldSlot(sim::map::kSlotHand, sim::map::kSwapperDraw); }, "hud.asi",
                  "hud.ini: the game's hand icon still shows, see hud.log"},
        // The weapon routine's test fails (a slot colour push reads another table): the game draws
// its own sprite, the fallback the box.
        StartCase{"WeaponRoutineChanged", "", [] { sim::HostWrite32(sim::map::kColourPushSite1 + 1, sim::Address(sim::Allocate(64))); }, "hud.asi",
                  "hud.ini: the weapon box is drawn beside the game's own weapon sprite, see hud.log"},
        StartCase{"TwoLeftOutAndAWarning", kBoxWidthTypo,
                  [] {
                      HoldSlot(sim::map::kSlotHand, sim::map::kSwapperDraw);
                      HoldSlot(sim::map::kSlotSwapper, sim::map::kHandDraw);
                  },
                  "hud.asi",
                  "hud.ini: the game's hand icon still shows (and 1 more); 1 warning (first: line 3, Weapon.BoxWitdh), see "
                  "hud.log"},
        StartCase{"PatchesLeftOutByTheirSettings", "[Icon]\nHideGameHand=0\n[Weapon]\nHideSwapper=0\n", nullptr,
                  "hud.asi", ""},
        StartCase{"NoticesOff", "[Plugin]\nNotices=0\n[Weapon]\nBoxWitdh=0.3\n",
                  [] { HoldSlot(sim::map::kSlotHand, sim::map::kSwapperDraw); }, "hud.asi", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The call log of a few frames, every word that points into the plug-in's copy given as
// its offset there and every texture by its name, so that the logs of two copies compare.
std::vector<std::string> FramesCalls(const sim::LoadedPlugin& plugin, const std::vector<void*>& textures, int frames) {
    std::vector<std::string> out;
    const uint32_t base = sim::Address(plugin.module);
    for (int frame = 0; frame < frames; ++frame) {
        sim::ClearCalls();
        sim::RunFrame();
        for (const sim::Call& c : sim::Calls()) {
            std::string line = std::string(sim::FnName(c.fn)) + " '" + c.text + "'";
            for (uint32_t word : c.args) {
                std::string shown = std::to_string(word);
                if (InModule(plugin, word)) shown = "+" + std::to_string(word - base);
                for (size_t t = 0; t < textures.size(); ++t)
                    if (word == sim::Address(textures[t])) shown = "texture" + std::to_string(t);
                line += " " + shown;
            }
            out.push_back(line);
        }
    }
    return out;
}

// With Notices=0 a start with a warning and a patch left out makes exactly the host calls
// of the same start without the warning; with notices on, the same calls and the notice's
// three (its measure, colour and print) at the end of each frame.
TEST_F(HostTest, NoticesOffLeavesEveryHostCallAsWithoutTheFinding) {
    auto run = [](const char* ini) {
        sim::ResetHost();
        HoldSlot(sim::map::kSlotHand, sim::map::kSwapperDraw);
        std::vector<void*> textures;
        for (const char* name : {kBoxTexture, kNamePlateTexture, kAmmoPlateTexture}) textures.push_back(sim::AddTexture(0, name));
        const sim::LoadedPlugin plugin = sim::LoadPlugin(ini);
        EXPECT_NE(plugin.module, nullptr);
        sim::Player player = sim::NewPlayer();
        player.slot(2) = sim::NewWeapon("pistol", 3, 12, 48).base;
        sim::CurrentSlot() = 2;
        return FramesCalls(plugin, textures, 3);
    };
    const std::vector<std::string> clean = run("[Plugin]\nNotices=0\n");
    const std::vector<std::string> off = run("[Plugin]\nNotices=0\n[Weapon]\nBoxWitdh=0.3\n");
    const std::vector<std::string> on = run("[Weapon]\nBoxWitdh=0.3\n");
    EXPECT_EQ(off, clean);
    std::vector<std::string> onWithoutNotice;
    size_t noticeCalls = 0;
    for (size_t i = 0; i < on.size(); ++i) {
        const bool ofNotice = on[i].find("hand icon") != std::string::npos;
        const bool colourOfNotice = on[i].rfind("SetTextColour", 0) == 0 && i + 1 < on.size() &&
                                    on[i + 1].find("hand icon") != std::string::npos;
        if (ofNotice || colourOfNotice) ++noticeCalls;
        else onWithoutNotice.push_back(on[i]);
    }
    EXPECT_EQ(noticeCalls, 9u) << "a measure, a colour and a print in each of 3 frames";
    EXPECT_EQ(onWithoutNotice, clean);
}

// The DLL at 60 frames a second, by the wall clock: a save is confirmed within a second by
// a notice that names the settings file, and the notice is gone about 4 s later.
class NoticeTiming : public HostTest {};

TEST_F(NoticeTiming, ConfirmsASaveWithinASecondForAboutFourSeconds) {
    for (const char* name : {kBoxTexture, kNamePlateTexture, kAmmoPlateTexture}) sim::AddTexture(0, name);
    sim::SetTypeName(3, L"Pistol");
    const sim::LoadedPlugin plugin = sim::LoadPlugin("[Weapon]\nBoxWidth=0.3\n", "MyHud.asi");
    ASSERT_NE(plugin.module, nullptr);
    sim::Player player = sim::NewPlayer();
    player.slot(2) = sim::NewWeapon("pistol", 3, 12, 48).base;
    sim::CurrentSlot() = 2;
    auto notice = [] {
        const std::vector<sim::Print> prints = NoticePrints({"PISTOL", "12/48"});
        return prints.empty() ? std::string() : prints[0].text;
    };
    sim::RunFrame();
    ASSERT_EQ(notice(), "");
    sim::WriteFile(plugin.folder + "\\MyHud.ini", "[Weapon]\nBoxWidth=0.25\n");
    const DWORD saved = GetTickCount();
    DWORD shownAt = 0, goneAt = 0;
    while (goneAt == 0 && GetTickCount() - saved < 8000) {
        Sleep(16);
        sim::ClearCalls();
        sim::RunFrame();
        const std::string text = notice();
        const DWORD now = GetTickCount();
        if (shownAt == 0 && !text.empty()) {
            EXPECT_EQ(text, "MyHud.ini read: 1 change");
            shownAt = now;
        } else if (shownAt != 0 && text.empty()) {
            goneAt = now;
        }
    }
    ASSERT_NE(shownAt, 0u) << "no notice within 8 s";
    std::printf("notice drawn %lu ms after the save, gone %lu ms after its first drawing\n",
                static_cast<unsigned long>(shownAt - saved), static_cast<unsigned long>(goneAt - shownAt));
    EXPECT_LE(shownAt - saved, 1000u);
    ASSERT_NE(goneAt, 0u) << "still shown 8 s after the save";
    EXPECT_GE(goneAt - shownAt, 3950u);
    EXPECT_LE(goneAt - shownAt, 4300u);
}

// ---------------------------------------------------------------------------------------
// In this program: the frame hook and the flush with the clock seams.

// One frame is 1000/60 ms of the seams' clock.
uint32_t FrameTick(int frame) { return 1000 + static_cast<uint32_t>(frame * 1000 / 60); }

class NoticeTest : public WeaponStateTest {
protected:
    void SetUp() override {
        WeaponStateTest::SetUp();
        ini_ = sim::NewTempFolder() + "\\hud.ini";
        UseSettingsFile(ini_);
        for (const char* name : {kBoxTexture, kNamePlateTexture, kAmmoPlateTexture, kFistsTexture}) sim::AddTexture(0, name);
        player_ = sim::NewPlayer();  // unarmed: the frame's fallback draws the box and flushes
    }
    void Start(const char* text) {
        sim::WriteFile(ini_, text);
        HudSettings = kHudSettingsInitial;
        LoadHudSettingsAtStart();
    }
    // One frame at `tick`: the frame hook, whose fallback draws the box and flushes.
    static void Frame(uint32_t tick) {
        Clock() = tick;
        sim::ClearCalls();
        FrameHook(static_cast<HostHud*>(sim::HudObject()), nullptr);
    }
    // The notice printed in the last frame, or empty.
    static std::string Shown() {
        for (const sim::Print& p : sim::Prints())
            if (p.x == kX && p.y == kY) return p.text;
        return "";
    }
    // Saves `text` and runs frames at 60 a second until the notice shows (at most 2 s); its text.
    std::string SaveAndWaitForNotice(const char* text, int* frameShown = nullptr) {
        sim::WriteFile(ini_, text);
        for (int frame = 1; frame <= 120; ++frame) {
            Frame(FrameTick(frame));
            if (!Shown().empty()) {
                if (frameShown != nullptr) *frameShown = frame;
                return Shown();
            }
        }
        return "";
    }
    std::string ini_;
    sim::Player player_;
};

struct ReloadCase {
    const char* name;
    const char* before;
    std::string after;  // "-": the file is deleted
    const char* notice;
};

// Comment lines of 100 bytes each, CR LF included, then one of `lastLength`.
std::string CommentLines(int count, size_t lastLength) {
    std::string text;
    for (int i = 0; i < count; ++i) text += ";" + std::string(97, 'x') + "\r\n";
    return text + ";" + std::string(lastLength - 3, 'x') + "\r\n";
}
void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.name; }

class ReloadNoticeTest : public NoticeTest, public ::testing::WithParamInterface<ReloadCase> {};

// The log of this program is not open: the notice points at the checker.
TEST_P(ReloadNoticeTest, ConfirmsTheSaveWithinASecond) {
    const ReloadCase& c = GetParam();
    Start(c.before);
    Frame(FrameTick(0));
    ASSERT_EQ(Shown(), "") << "a clean start shows none";
    int frame = 0;
    if (c.after == "-") {
        DeleteFileA(ini_.c_str());
        for (frame = 1; frame <= 120 && Shown().empty(); ++frame) Frame(FrameTick(frame));
        EXPECT_EQ(Shown(), c.notice);
    } else {
        EXPECT_EQ(SaveAndWaitForNotice(c.after.c_str(), &frame), c.notice);
    }
    EXPECT_LE(frame, 60) << "within a second at 60 frames a second";
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, ReloadNoticeTest,
    ::testing::Values(
        ReloadCase{"Changes", "[Weapon]\nBoxWidth=0.3\n", "[Weapon]\nBoxWidth=0.25\n[Bars]\nWidth=0.07\n",
                   "hud.ini read: 2 changes"},
        ReloadCase{"OneChange", "[Weapon]\nBoxWidth=0.3\n", "[Weapon]\nBoxWidth=0.25\n", "hud.ini read: 1 change"},
        ReloadCase{"NoChange", "[Weapon]\nBoxWidth=0.3\n", "; a comment\n[Weapon]\nBoxWidth=0.3\n",
                   "hud.ini read: 0 changes"},
        ReloadCase{"Warnings", "[Weapon]\nBoxWidth=0.3\n",
                   "[Weapon]\nBoxWidth=0.3\nNameWitdh=0.2\n[Bars]\nOpacity=2\n",
                   "hud.ini: 2 warnings (first: line 5, Bars.Opacity), run hud_check"},
        // A warning the file held from the start counts again: the notice is about the file as saved.
        ReloadCase{"OldWarning", "[Wepon]\nX=1\n", "[Wepon]\nX=1\n[Weapon]\nBoxWidth=0.3\n",
                   "hud.ini: 1 warning (first: line 1, [Wepon]), run hud_check"},
        ReloadCase{"Deleted", "[Weapon]\nBoxWidth=0.3\n[Bars]\nWidth=0.07\n", "-",
                   "hud.ini not found, defaults: 2 changes"},
        // The line as Windows counts it: lone CRs end lines too; the key's line in its own
        // section, the first of that name, which is the one read; a file longer than the plug-in's 4 KiB buffer, with a CR LF
        // across its end (the comment lines fill bytes 0 to 4095, CR at 4095, LF at 4096).
        ReloadCase{"LoneCarriageReturns", "[Weapon]\nBoxWidth=0.3\n", "[Weapon]\rBoxWidth=0.3\rBoxWitdh=1\r",
                   "hud.ini: 1 warning (first: line 3, Weapon.BoxWitdh), run hud_check"},
        ReloadCase{"SameKeyInOtherSections", "[Weapon]\nBoxWidth=0.3\n",
                   "[Icon]\nOpacity=0.5\n[Bars]\nOpacity=2\n[bars]\nOpacity=3\n",
                   "hud.ini: 1 warning (first: line 4, Bars.Opacity), run hud_check"},
        ReloadCase{"CarriageReturnLineFeedAcrossTheBuffer", "[Weapon]\nBoxWidth=0.3\n",
                   CommentLines(40, 97) + "[Weapon]\r\nBoxWitdh=1\r\n",
                   "hud.ini: 1 warning (first: line 43, Weapon.BoxWitdh), run hud_check"},
        ReloadCase{"FarDown", "[Weapon]\nBoxWidth=0.3\n", CommentLines(400, 100) + "[Weapon]\r\nBoxWitdh=1\r\n",
                   "hud.ini: 1 warning (first: line 403, Weapon.BoxWitdh), run hud_check"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoticeTest, LastsFourSecondsFromItsFirstDrawingAtSixtyFramesASecond) {
    Start("[Weapon]\nBoxWidth=0.3\n");
    int first = 0;
    ASSERT_EQ(SaveAndWaitForNotice("[Weapon]\nBoxWidth=0.25\n", &first), "hud.ini read: 1 change");
    // Printed last in the frame; every frame draws the same sprites, with the notice and
    // after it.
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    EXPECT_EQ(sim::Calls().back().fn, Fn::PrintText);
    int last = first;
    for (int frame = first + 1; frame <= first + 300 && !Shown().empty(); ++frame) {
        Frame(FrameTick(frame));
        if (!Shown().empty()) last = frame;
        EXPECT_EQ(sim::Sprites(), sprites);
    }
    EXPECT_LT(FrameTick(last) - FrameTick(first), 4000u);
    EXPECT_GE(FrameTick(last + 1) - FrameTick(first), 4000u) << "drawn in every frame of its 4 s, then gone";
    EXPECT_EQ(HudNotice.waiting, 0);
    Frame(FrameTick(last + 600));
    EXPECT_EQ(Shown(), "");
}

// An unarmed frame of the game reaches two flushes: the frame hook's fallback, then the
// game's own call after its weapon sprite. Only the first prints the notice, in every
// frame of its 4 s; the second closes its sprites and prints nothing.
TEST_F(NoticeTest, IsPrintedOnceInAFrameThatFlushesTwice) {
    Start("[Weapon]\nBoxWidth=0.3\n");
    int first = 0;
    ASSERT_EQ(SaveAndWaitForNotice("[Weapon]\nBoxWidth=0.25\n", &first), "hud.ini read: 1 change");
    for (int frame = first; frame <= first + 300; ++frame) {
        if (frame != first) Frame(FrameTick(frame));
        const bool shown = !Shown().empty();
        FlushPendingTexts();
        size_t prints = 0;
        for (const sim::Print& p : sim::Prints()) prints += p.x == kX && p.y == kY;
        EXPECT_EQ(prints, shown ? 1u : 0u) << frame;
        EXPECT_EQ(sim::CountOf(Fn::EndSprites), 2u) << frame;
        if (!shown) {
            EXPECT_GE(FrameTick(frame) - FrameTick(first), 4000u) << "shown for its 4 s";
            return;
        }
    }
    ADD_FAILURE() << "still shown after 5 s";
}

// Frames that print no texts (here the host reports its HUD inactive, so the frame ends
// before the weapon box) do not show it and do not count its time.
TEST_F(NoticeTest, WaitsThroughFramesWithoutAFlush) {
    Start("[Weapon]\nBoxWidth=0.3\n");
    sim::WriteFile(ini_, "[Weapon]\nBoxWidth=0.25\n");
    sim::Scene().hudActive = 0;
    for (int frame = 1; frame <= 600; ++frame) {
        Frame(FrameTick(frame));
        ASSERT_TRUE(sim::Prints().empty()) << frame;
    }
    ASSERT_EQ(LiveSettings.lastReload.completed, 1u) << "the save was read meanwhile";
    sim::Scene().hudActive = 1;
    Frame(FrameTick(601));
    EXPECT_EQ(Shown(), "hud.ini read: 1 change");
    Frame(FrameTick(601) + 3999);
    EXPECT_EQ(Shown(), "hud.ini read: 1 change");
    Frame(FrameTick(601) + 4000);
    EXPECT_EQ(Shown(), "");
}

// The host's own flush while the game's HUD is hidden prints the box's texts but not the
// notice, and its time does not start.
TEST_F(NoticeTest, IsNotDrawnWhileTheHudIsHidden) {
    HudLogLine line;
    LogBegin(line, "hud.ini read: 3 changes");
    PostNotice(line);
    PendingTexts.flags = kPendingAmmo;
    std::strcpy(PendingTexts.ammo.text, "12/48");
    PendingTexts.ammo.scale = HudSettings.Weapon.AmmoTextScale;
    sim::HudHidden() = 1;
    for (uint32_t tick = 1000; tick <= 9000; tick += 1000) {
        Clock() = tick;
        sim::ClearCalls();
        FlushPendingTexts();
        EXPECT_EQ(Shown(), "");
    }
    EXPECT_EQ(sim::CountOf(Fn::PrintText), 0u) << "no text was queued after the first flush";
    sim::HudHidden() = 0;
    Clock() = 10000;
    sim::ClearCalls();
    FlushPendingTexts();
    EXPECT_EQ(Shown(), "hud.ini read: 3 changes");
    // HostTextStyle is put back after the print, as after the weapon texts.
    EXPECT_EQ(sim::TextStyle(), 0);
}

// Notices=0 in the saved file: no notice for that reading, and the host calls of every
// frame after it are those of a frame before it.
TEST_F(NoticeTest, NoticesOffInTheSavedFileShowsNone) {
    Start("[Weapon]\nBoxWidth=0.3\n");
    Frame(FrameTick(0));
    Frame(FrameTick(0));  // the textures are cached from here on
    auto fns = [] {
        std::vector<std::string> out;
        for (const sim::Call& c : sim::Calls()) out.push_back(std::string(sim::FnName(c.fn)) + " " + c.text);
        return out;
    };
    const std::vector<std::string> before = fns();
    EXPECT_EQ(SaveAndWaitForNotice("[Plugin]\nNotices=0\n[Weapon]\nBoxWidth=0.3\nBoxWitdh=1\n"), "");
    EXPECT_EQ(LiveSettings.lastReload.completed, 1u);
    EXPECT_EQ(fns(), before);
}

// A notice still up when a save turns notices off is taken down at that reading.
TEST_F(NoticeTest, SaveWithNoticesOffTakesAShownNoticeDown) {
    Start("[Weapon]\nBoxWidth=0.3\n");
    ASSERT_EQ(SaveAndWaitForNotice("[Weapon]\nBoxWidth=0.25\n"), "hud.ini read: 1 change");
    sim::WriteFile(ini_, "[Plugin]\nNotices=0\n");
    const uint32_t before = LiveSettings.lastReload.completed;
    int frame = 200;
    while (LiveSettings.lastReload.completed == before && frame < 260) Frame(FrameTick(++frame));
    ASSERT_NE(LiveSettings.lastReload.completed, before);
    Frame(FrameTick(++frame));
    EXPECT_EQ(Shown(), "");
}

// The host's font is 8-bit: each character of the file name outside printable ASCII (here
// "ü" and "中", one UTF-16 unit each) shows as '?', and the line reader still finds the
// warning's line in the file of that name.
TEST_F(NoticeTest, FileNameOutsideAsciiShowsQuestionMarks) {
    ini_ = sim::NewTempFolder() + "\\H\xC3\xBC\xE4\xB8\xAD" "d.ini";
    UseSettingsFile(ini_);
    Start("[Weapon]\nBoxWidth=0.3\n");
    EXPECT_EQ(SaveAndWaitForNotice("[Weapon]\nBoxWidth=0.3\nBoxWitdh=1\n"),
              "H??d.ini: 1 warning (first: line 3, Weapon.BoxWitdh), run hud_check");
}

// A long text is shrunk to 0.6 of the screen's width, and a long file name is cut.
TEST_F(NoticeTest, LongFileNameIsCutAndTheLineFitted) {
    const std::string folder = sim::NewTempFolder();
    const std::string name(60, 'n');
    ini_ = folder + "\\" + name + ".ini";
    UseSettingsFile(ini_);
    Start("[Weapon]\nBoxWidth=0.3\n");
    const std::string shown = SaveAndWaitForNotice("[Weapon]\nBoxWidth=0.25\n");
    EXPECT_EQ(shown, name.substr(0, 48) + " read: 1 change");
    sim::Scene().textWidthPerCharacter = 0.03f;
    Frame(FrameTick(100));
    int notices = 0;
    for (const sim::Print& p : sim::Prints()) {
        if (p.x != kX) continue;
        ++notices;
        const float width = static_cast<float>(p.text.size()) * p.scale * 0.03f;
        EXPECT_LT(p.scale, kScale);
        EXPECT_LE(width, 0.6f * 1.0001f);
    }
    EXPECT_EQ(notices, 1);
}

}  // namespace
