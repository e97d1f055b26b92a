// The settings file followed while the host runs: after an edit the main sections are
// read again over a few frames and replace the live record at a frame's start. These
// tests drive the plug-in's frame hook in this program, with the real
// GetPrivateProfileStringA and the plug-in's two clock seams: the look clock moved by
// hand past the check interval, and a reading clock that advances by a fixed step at
// every reading, so that a reading is spread over frames the same way in every run.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "weapon/box_textures.h"
#include "core/hud_log.h"
#include "core/texture_cache.h"
#include "settings/live_settings.h"
#include "settings/load_settings.h"
#include "tests/settings_path.h"
#include "status/frame_hook.h"
#include "status/stance_icon.h"
#include "tests/settings_defaults.h"
#include "tests/status_test.h"
#include "tests/weapon_fixture.h"

namespace {

// Each reading of the seam's clock takes this long: a few keys fit a frame's budget.
constexpr int64_t kReadingClockStep = 150;

int64_t& ReadingClock() {
    static int64_t now = 0;
    return now;
}

// Whether two records hold the same value for every key.
bool SameRecord(const HudSettingsRecord& a, const HudSettingsRecord& b);

// How often `part` stands in the load log opened beside `ini` (OpenHudLog on its hud.asi).
size_t InLog(const std::string& ini, const std::string& part) {
    const std::string log = sim::ReadWholeFile(ini.substr(0, ini.find_last_of('\\')) + "\\hud.log");
    size_t n = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
    return n;
}

class LiveSettingsTest : public WeaponStateTest {
protected:
    void SetUp() override {
        WeaponStateTest::SetUp();
        StanceTint = {};
        ReadingClock() = 0;
        SettingsClocks.read = [] { return static_cast<double>(ReadingClock() += kReadingClockStep); };
        ini_ = sim::NewTempFolder() + "\\hud.ini";
        UseSettingsFile(ini_);
        for (const char* name : {kBoxTexture, kNamePlateTexture, kAmmoPlateTexture, kFistsTexture, "mansneak", "manrun", "manpickup"})
            sim::AddTexture(0, name);
        player_ = sim::NewPlayer();  // no weapon: the frame's fallback draws the box
    }

    // As at attach: the file as it is now, read whole into HudSettings, and the log's
    // lines about it.
    void Start(const char* text) {
        if (text != nullptr) sim::WriteFile(ini_, text);
        HudSettings = kHudSettingsInitial;
        LoadHudSettingsAtStart();
        LogSettingsFileAtStart();
    }
    void Save(const char* text) {
        if (text != nullptr) sim::WriteFile(ini_, text);
        else DeleteFileA(ini_.c_str());
    }
    // One frame of the host: its frame slot calls the plug-in's frame hook.
    static void Frame() {
        sim::ClearCalls();
        FrameHook(static_cast<HostHud*>(sim::HudObject()), nullptr);
    }
    // Frames until a reading has replaced the record, at most `limit`; their count, or -1.
    static int FramesUntilReloaded(int limit = 200) {
        const uint32_t before = LiveSettings.lastReload.completed;
        for (int frame = 1; frame <= limit; ++frame) {
            Frame();
            if (LiveSettings.lastReload.completed != before) return frame;
        }
        return -1;
    }
    // Frames of 16 ms on the look clock until HudSettings is `wanted`; their count, or -1.
    // Frames whose record is neither `before` nor `wanted` are counted in `*mixed`.
    static int FramesUntil(const HudSettingsRecord& wanted, const HudSettingsRecord& before, int limit, int* mixed) {
        for (int frame = 1; frame <= limit; ++frame) {
            Frame();
            Clock() += 16;
            if (SameRecord(HudSettings, wanted)) return frame;
            if (!SameRecord(HudSettings, before)) ++*mixed;
        }
        return -1;
    }
    // What a fresh start gives for the file as it is now.
    static HudSettingsRecord FreshStart() {
        const HudSettingsRecord live = HudSettings;
        HudSettings = kHudSettingsInitial;
        LoadHudSettings();
        const HudSettingsRecord fresh = HudSettings;
        HudSettings = live;
        return fresh;
    }

    std::string ini_;
    sim::Player player_;
};

// The whole record against `expected`, key by key so that a failure names the key.
void ExpectRecord(const HudSettingsRecord& got, const HudSettingsRecord& expected) {
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        const SettingKey& key = kSettingKeys[i];
        const char* g = reinterpret_cast<const char*>(&got) + key.offset;
        const char* w = reinterpret_cast<const char*>(&expected) + key.offset;
        const std::string name = std::string(key.section) + "." + key.key;
        if (key.kind == SettingKind::Text) EXPECT_STREQ(g, w) << name;
        else EXPECT_EQ(std::memcmp(g, w, 4), 0) << name;
    }
}

// What a frame drew of the three pieces: the box's width, the health bar track's width
// (as a Bars.Width, the aspect factor taken out) and the stance icon's height; NaN for a
// piece not drawn. Also the health bar's fill colour and the alphas of the health bar's
// track, the box and the icon; -1 for a piece not drawn.
struct Drawn {
    float boxWidth = NAN, barWidth = NAN, iconHeight = NAN;
    uint32_t iconTexture = 0;
    int32_t fill[3] = {-1, -1, -1};
    int32_t barAlpha = -1, boxAlpha = -1, iconAlpha = -1;
    bool FillIs(int32_t r, int32_t g, int32_t b) const { return fill[0] == r && fill[1] == g && fill[2] == b; }
};
Drawn WhatWasDrawn() {
    Drawn d;
    auto texture = [](const char* name) { return sim::Address(SearchHostDictionaries(name)); };
    const uint32_t box = texture(kBoxTexture);
    const uint32_t boxPieces[] = {texture(kNamePlateTexture), texture(kAmmoPlateTexture), texture(kFistsTexture)};
    bool trackSeen = false;
    int untextured = 0;  // the health bar's shadow, track and fill come first
    for (const sim::Sprite& s : sim::Sprites()) {
        if (s.texture == box) {
            d.boxWidth = s.w;
            d.boxAlpha = s.a;
        } else if (s.texture == 0) {
            if (s.r == 32 && s.g == 32 && s.b == 32 && !trackSeen) {
                d.barWidth = s.w / AspectFactor();
                d.barAlpha = s.a;
            }
            trackSeen = trackSeen || (s.r == 32 && s.g == 32 && s.b == 32);
            if (untextured++ == 2) d.fill[0] = s.r, d.fill[1] = s.g, d.fill[2] = s.b;
        } else if (std::find(std::begin(boxPieces), std::end(boxPieces), s.texture) == std::end(boxPieces)) {
            d.iconHeight = s.h;  // the stance icon: any other texture
            d.iconTexture = s.texture;
            d.iconAlpha = s.a;
        }
    }
    return d;
}
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-6f; }

// ---------------------------------------------------------------------------------------
// An edit of each main section is drawn without a weapon change, once the file has been
// looked at again and read; until then every frame draws the old version.

struct SectionEditCase {
    const char* name;
    const char* before;
    const char* after;
    std::function<bool(const Drawn&)> isOld, isNew;
    int32_t contextState = 0;
};
void PrintTo(const SectionEditCase& c, std::ostream* os) { *os << c.name; }

class MainSectionEditTest : public LiveSettingsTest, public ::testing::WithParamInterface<SectionEditCase> {};

TEST_P(MainSectionEditTest, IsDrawnOnceTheFileHasBeenReadAgain) {
    const SectionEditCase& c = GetParam();
    player_.contextState() = c.contextState;
    Start(c.before);
    Frame();
    ASSERT_TRUE(c.isOld(WhatWasDrawn()));
    Save(c.after);
    Clock() += kSettingsCheckInterval - 1;
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_TRUE(c.isOld(WhatWasDrawn())) << "within the check interval the file is not looked at";
    }
    Clock() += 1;
    int frames = 0;
    for (; frames < 100 && !c.isNew(WhatWasDrawn()); ++frames) {
        Frame();
        const Drawn d = WhatWasDrawn();
        EXPECT_TRUE(c.isOld(d) || c.isNew(d)) << "frame " << frames;
    }
    EXPECT_TRUE(c.isNew(WhatWasDrawn()));
    EXPECT_GT(frames, 1) << "the reading is spread over frames";
    EXPECT_EQ(LiveSettings.lastReload.changedValues, 1u);
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_TRUE(c.isNew(WhatWasDrawn()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sections, MainSectionEditTest,
    ::testing::Values(
        SectionEditCase{"WeaponBoxWidth", "[Weapon]\nBoxWidth=0.3\n", "[Weapon]\nBoxWidth=0.2\n",
                        [](const Drawn& d) { return d.boxWidth == SettingValue("0.3"); },
                        [](const Drawn& d) { return d.boxWidth == SettingValue("0.2"); }},
        SectionEditCase{"BarsWidth", "", "[Bars]\nWidth=0.09\n",
                        [](const Drawn& d) { return Near(d.barWidth, 0.056f); },
                        [](const Drawn& d) { return Near(d.barWidth, SettingValue("0.09")); }},
        // A scale sizes its piece as soon as it is read, as its sizes' own keys do.
        SectionEditCase{"WeaponScale", "", "[Weapon]\nScale=1.5\n",
                        [](const Drawn& d) { return d.boxWidth == 0.24f; },
                        [](const Drawn& d) { return d.boxWidth == 0.24f * 1.5f; }},
        SectionEditCase{"BarsScale", "", "[Bars]\nScale=1.5\n", [](const Drawn& d) { return Near(d.barWidth, 0.056f); },
                        [](const Drawn& d) { return Near(d.barWidth, 0.056f * 1.5f); }},
        SectionEditCase{"IconEnabled", "[Icon]\nEnabled=1\n", "[Icon]\nEnabled=0\n",
                        [](const Drawn& d) { return !std::isnan(d.iconHeight); },
                        [](const Drawn& d) { return std::isnan(d.iconHeight); }},
        // A whole number emptied (blanks only) takes its key's default, not 0.
        SectionEditCase{"IconEnabledEmptied", "[Icon]\nEnabled=0\n", "[Icon]\nEnabled=   \n",
                        [](const Drawn& d) { return std::isnan(d.iconHeight); },
                        [](const Drawn& d) { return !std::isnan(d.iconHeight); }},
        SectionEditCase{"IconHeight", "", "[Icon]\nHeight=0.3\n",
                        [](const Drawn& d) { return d.iconHeight == 0.24f; },
                        [](const Drawn& d) { return d.iconHeight == SettingValue("0.3"); }},
        SectionEditCase{"ContextState", "", "[Context]\nState10=manrun\n",
                        [](const Drawn& d) { return d.iconTexture == sim::Address(SearchHostDictionaries("manpickup")); },
                        [](const Drawn& d) { return d.iconTexture == sim::Address(SearchHostDictionaries("manrun")); },
                        10},
        // The bar colours, thresholds and opacities (full health: the high colour).
        SectionEditCase{"HealthHighColour", "", "[Bars]\nHealthHighColour=1,2,3\n",
                        [](const Drawn& d) { return d.FillIs(64, 200, 64); },
                        [](const Drawn& d) { return d.FillIs(1, 2, 3); }},
        SectionEditCase{"ColourKeyTakenOutLeavesThePalettes", "[Bars]\nPalette=1\nHealthHighColour=1,2,3\n",
                        "[Bars]\nPalette=1\n", [](const Drawn& d) { return d.FillIs(1, 2, 3); },
                        [](const Drawn& d) { return d.FillIs(86, 180, 233); }},
        SectionEditCase{"Palette", "", "[Bars]\nPalette=1\n", [](const Drawn& d) { return d.FillIs(64, 200, 64); },
                        [](const Drawn& d) { return d.FillIs(86, 180, 233); }},
        SectionEditCase{"HealthMid", "", "[Bars]\nHealthMid=1\n", [](const Drawn& d) { return d.FillIs(64, 200, 64); },
                        [](const Drawn& d) { return d.FillIs(224, 192, 48); }},
        SectionEditCase{"HealthLow", "[Bars]\nHealthMid=1\n", "[Bars]\nHealthMid=1\nHealthLow=1\n",
                        [](const Drawn& d) { return d.FillIs(224, 192, 48); },
                        [](const Drawn& d) { return d.FillIs(224, 48, 48); }},
        SectionEditCase{"BarsOpacity", "", "[Bars]\nOpacity=0.5\n", [](const Drawn& d) { return d.barAlpha == 255; },
                        [](const Drawn& d) { return d.barAlpha == 127; }},
        SectionEditCase{"WeaponOpacity", "", "[Weapon]\nOpacity=0.5\n",
                        [](const Drawn& d) { return d.boxAlpha == 255; },
                        [](const Drawn& d) { return d.boxAlpha == 127; }},
        SectionEditCase{"IconOpacity", "", "[Icon]\nOpacity=0.5\n", [](const Drawn& d) { return d.iconAlpha == 255; },
                        [](const Drawn& d) { return d.iconAlpha == 127; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// One version per frame: files rewritten every few frames, each version with its own box
// width, bar width and icon height; every frame draws all three from one version.

std::string Version(int v) {
    char text[160];
    std::snprintf(text, sizeof(text), "[Weapon]\nBoxWidth=0.%03d\n[Bars]\nWidth=0.%03d\n[Icon]\nHeight=0.%03d\n",
                  100 + v, 20 + v, 200 + v);
    return text;
}
// The version a frame drew, or -1 when its pieces come from different versions.
int DrawnVersion(const Drawn& d) {
    for (int v = 0; v < 100; ++v) {
        char box[8], bar[8], icon[8];
        std::snprintf(box, sizeof(box), "0.%03d", 100 + v);
        std::snprintf(bar, sizeof(bar), "0.%03d", 20 + v);
        std::snprintf(icon, sizeof(icon), "0.%03d", 200 + v);
        if (d.boxWidth == SettingValue(box))
            return Near(d.barWidth, SettingValue(bar)) && d.iconHeight == SettingValue(icon) ? v : -1;
    }
    return -1;
}

TEST_F(LiveSettingsTest, EditOfBoxAndBarsDrawsBothFromTheSameVersionInEveryFrame) {
    Start(Version(0).c_str());
    Frame();
    ASSERT_EQ(DrawnVersion(WhatWasDrawn()), 0);
    Save(Version(1).c_str());
    Clock() += kSettingsCheckInterval;
    std::vector<int> drawn;
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        drawn.push_back(DrawnVersion(WhatWasDrawn()));
        ASSERT_GE(drawn.back(), 0) << "frame " << frame << " mixes versions";
    }
    // Old frames while reading, then new frames for good.
    EXPECT_EQ(drawn.front(), 0);
    EXPECT_EQ(drawn.back(), 1);
    for (size_t i = 1; i < drawn.size(); ++i) EXPECT_GE(drawn[i], drawn[i - 1]);
}

TEST_F(LiveSettingsTest, SoakOfRewritesEveryFewFramesDrawsOneVersionPerFrame) {
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    Start(Version(0).c_str());
    int written = 0, newest = 0;
    std::vector<int> seen(100, 0);
    // A reading takes one step per key, so that each key added to the table makes a reading
    // longer and the rewrites below cut more of them short: the frames are counted to leave
    // room for it.
    for (int frame = 0; frame < 2000; ++frame) {
        if (next() % 5 == 0) {
            newest = static_cast<int>(next() % 100);
            Save(Version(newest).c_str());
            ++written;
        }
        Clock() += 1 + next() % 40;  // frames of 1 to 40 ms
        Frame();
        const int v = DrawnVersion(WhatWasDrawn());
        ASSERT_GE(v, 0) << "frame " << frame << " mixes versions";
        ++seen[v];
    }
    // Quiet at the end: the newest version is drawn.
    Clock() += kSettingsCheckInterval;
    FramesUntilReloaded();
    Frame();
    EXPECT_EQ(DrawnVersion(WhatWasDrawn()), newest);
    int versionsDrawn = 0;
    for (int count : seen) versionsDrawn += count > 0;
    EXPECT_GT(versionsDrawn, 10) << written << " versions written";
}

// ---------------------------------------------------------------------------------------
// What a reading gives is what a fresh start gives for the same file.

// A settings file made of the table's keys with values of every kind: numbers, words,
// empty values, values longer than their buffers; sections and keys left out, written in
// other cases or twice; comments and spaces; sometimes cut off anywhere, as a save in
// progress leaves it.
// The name with the case of every ASCII letter turned ("Weapon" gives "wEAPON").
std::string OtherCase(const char* name) {
    std::string turned = name;
    for (char& c : turned) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return turned;
}

std::string RandomFile(uint32_t& seed) {
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    static const char* const values[] = {"0",    "1",   "-1",     "0.5",   "2abc", "yes", " -0.25", ".5",
                                         "1e3",  "",    "manrun", "font3", "+5",   "-",   "0x10",   "12.75"};
    std::string text;
    const char* section = "";
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        const SettingKey& key = kSettingKeys[i];
        if (next() % 3 == 0) continue;
        if (std::strcmp(key.key, "LiveReload") == 0) continue;  // the readings go on
        if (std::strcmp(section, key.section) != 0 || next() % 8 == 0) {
            section = key.section;
            text += "[" + (next() % 6 == 0 ? OtherCase(key.section) : std::string(key.section)) + "]\r\n";
        }
        if (next() % 10 == 0) text += "; a comment\r\n";
        std::string value = values[next() % (sizeof(values) / sizeof(values[0]))];
        if (next() % 10 == 0) value = std::string(20 + next() % 30, static_cast<char>('a' + next() % 26));
        text += (next() % 7 == 0 ? OtherCase(key.key) : std::string(key.key)) + (next() % 4 == 0 ? " = " : "=") + value +
                "\r\n";
    }
    if (next() % 4 == 0) text.resize(next() % (text.size() + 1));
    return text;
}

TEST_F(LiveSettingsTest, ReadingAgainGivesWhatAFreshStartGivesOverRandomFiles) {
    uint32_t seed = 2026;
    Start(RandomFile(seed).c_str());
    const HudSettingsRecord start = HudSettings;
    for (int file = 0; file < 40; ++file) {
        SCOPED_TRACE(file);
        const std::string text = RandomFile(seed);
        if (file % 13 == 12) Save(nullptr);
        else Save(text.c_str());
        Clock() += kSettingsCheckInterval;
        ASSERT_GT(FramesUntilReloaded(), 0);
        HudSettingsRecord expected = FreshStart();
        expected.Icon.HideGameHand = start.Icon.HideGameHand;
        expected.Weapon.Enabled = start.Weapon.Enabled;
        expected.Weapon.HideSwapper = start.Weapon.HideSwapper;
        ExpectRecord(HudSettings, expected);
    }
}

// A file deleted and restored, and one cut in the middle of a line: each version gives
// what a fresh start gives for it (the defaults for the keys it lacks).
struct FileStepsCase {
    const char* name;
    std::vector<const char*> versions;  // null: no file
};
void PrintTo(const FileStepsCase& c, std::ostream* os) { *os << c.name; }

class FileStepsTest : public LiveSettingsTest, public ::testing::WithParamInterface<FileStepsCase> {};

TEST_P(FileStepsTest, EachVersionGivesWhatAFreshStartGives) {
    const FileStepsCase& c = GetParam();
    Start(c.versions[0]);
    for (size_t i = 1; i < c.versions.size(); ++i) {
        SCOPED_TRACE(i);
        Save(c.versions[i]);
        Clock() += kSettingsCheckInterval;
        ASSERT_GT(FramesUntilReloaded(), 0);
        ExpectRecord(HudSettings, FreshStart());
        if (c.versions[i] == nullptr) ExpectRecord(HudSettings, DefaultSettings());
    }
}

const char kFull[] = "[Weapon]\nBoxWidth=0.3\nFont=font3\n[Bars]\nWidth=0.07\nHeight=0.02\n";

INSTANTIATE_TEST_SUITE_P(
    Files, FileStepsTest,
    ::testing::Values(FileStepsCase{"DeletedThenRestored", {kFull, nullptr, kFull}},
                      FileStepsCase{"CreatedWhileRunning", {nullptr, kFull}},
                      // Cut inside "Width=0.07": the number as far as it goes, Height missing.
                      FileStepsCase{"TruncatedMidLine", {kFull, "[Weapon]\nBoxWidth=0.3\nFont=font3\n[Bars]\nWidth=0.0", kFull}},
                      FileStepsCase{"TruncatedInASectionName", {kFull, "[Weapon]\nBoxWidth=0.3\n[Ba", kFull}}),
    [](const auto& info) { return std::string(info.param.name); });

// An edit while a reading is under way starts it over: the record that replaces the live
// one is the newest file's, never a mix.
TEST_F(LiveSettingsTest, EditWhileReadingStartsTheReadingOver) {
    Start(Version(0).c_str());
    Save(Version(1).c_str());
    Clock() += kSettingsCheckInterval;
    Frame();
    ASSERT_NE(LiveSettings.follow.reading, 0);
    Save(Version(2).c_str());
    Clock() += kSettingsCheckInterval;
    ASSERT_GT(FramesUntilReloaded(), 0);
    Frame();
    EXPECT_EQ(DrawnVersion(WhatWasDrawn()), 2);
    // Edited again just before the reading ends, unseen by the look: the closing look
    // finds the change and reads again.
    Save(Version(3).c_str());
    Clock() += kSettingsCheckInterval;
    // One step per frame: a clock on which each step takes most of the budget.
    SettingsClocks.read = [] { return static_cast<double>(ReadingClock() += 1000); };
    Frame();
    ASSERT_NE(LiveSettings.follow.reading, 0);
    while (LiveSettings.follow.nextStep < kSettingKeyCount) Frame();
    ASSERT_NE(LiveSettings.follow.reading, 0);
    Save(Version(4).c_str());
    ASSERT_GT(FramesUntilReloaded(), 0);
    Frame();
    EXPECT_EQ(DrawnVersion(WhatWasDrawn()), 4);
}

// ---------------------------------------------------------------------------------------
// Another program holding the file without sharing it: the profile service then answers
// every key with its default. A reading that meets this ends with the record kept, and
// the file is read again at every look until it opens.

bool SameRecord(const HudSettingsRecord& a, const HudSettingsRecord& b) {
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        const SettingKey& key = kSettingKeys[i];
        const char* x = reinterpret_cast<const char*>(&a) + key.offset;
        const char* y = reinterpret_cast<const char*>(&b) + key.offset;
        if (key.kind == SettingKind::Text ? std::strcmp(x, y) != 0 : std::memcmp(x, y, 4) != 0) return false;
    }
    return true;
}

// The file held open without sharing, as an editor or a backup program may hold it.
HANDLE Hold(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST_F(LiveSettingsTest, FileHeldDuringAReadingKeepsTheRecordAndIsReadWithinASecondOfItsRelease) {
    const char kBefore[] = "[Weapon]\nBoxWidth=0.3\n[Bars]\nWidth=0.07\n[Icon]\nGap=0.02\n[Plugin]\nLog=0\n";
    const char kAfter[] = "[Weapon]\nBoxWidth=0.2\n[Bars]\nWidth=0.09\n[Icon]\nGap=0.03\n[Plugin]\nLog=0\n";
    Start(kBefore);
    const HudSettingsRecord before = HudSettings;
    Save(kAfter);
    const HudSettingsRecord after = FreshStart();
    ASSERT_FALSE(SameRecord(before, after));
    PassCheckInterval();
    Frame();
    ASSERT_NE(LiveSettings.follow.reading, 0);
    ASSERT_GT(LiveSettings.follow.nextStep, 0u);
    ASSERT_LT(LiveSettings.follow.nextStep, kSettingKeyCount) << "the lock comes in the middle of the reading";
    HANDLE held = Hold(ini_);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    int mixed = 0;
    EXPECT_EQ(FramesUntil(after, before, 120, &mixed), -1) << "nothing is read while the file is held";
    EXPECT_EQ(mixed, 0);
    EXPECT_TRUE(SameRecord(HudSettings, before));
    EXPECT_EQ(LiveSettings.follow.reading, 0) << "the reading ended at the refused key";
    EXPECT_EQ(LiveSettings.follow.retry, 1);
    CloseHandle(held);
    const int frames = FramesUntil(after, before, 200, &mixed);
    EXPECT_EQ(mixed, 0);
    ASSERT_GT(frames, 0) << "never read once released";
    EXPECT_LE(frames * 16, 1000) << "read within a second of the release";
}

TEST_F(LiveSettingsTest, FileHeldAtStartGivesEveryDefaultAndIsReadOnceReleasedWithThePatchKeysKept) {
    const char kFile[] = "[Weapon]\nBoxWidth=0.2\nEnabled=0\n[Icon]\nHideGameHand=0\n[Plugin]\nLog=0\n";
    Save(kFile);
    HANDLE held = Hold(ini_);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(OpenHudLog(sim::Wide(ini_.substr(0, ini_.find_last_of('\\')) + "\\hud.asi").c_str()));
    Start(nullptr);
    EXPECT_EQ(InLog(ini_, "settings: another program holds the settings file: every key has its default"), 1u);
    ExpectRecord(HudSettings, DefaultSettings());
    HudSettingsRecord defaults;
    LoadSettingDefaults(defaults);
    ExpectRecord(defaults, DefaultSettings());
    EXPECT_EQ(LiveSettings.follow.retry, 1);
    const HudSettingsRecord before = HudSettings;
    HudSettingsRecord after = FreshStart();
    ExpectRecord(after, DefaultSettings());  // still held: the service answers defaults
    CloseHandle(held);
    after = FreshStart();
    after.Weapon.Enabled = 1;  // the patch keys keep their start values
    after.Icon.HideGameHand = 1;
    int mixed = 0;
    const int frames = FramesUntil(after, before, 200, &mixed);
    EXPECT_EQ(mixed, 0);
    ASSERT_GT(frames, 0);
    EXPECT_LE(frames * 16, 1000);
    EXPECT_EQ(HudSettings.Weapon.BoxWidth, SettingValue("0.2"));
    EXPECT_EQ(LiveSettings.lastReload.patchKeyChanges, 3u) << "the file's patch keys differ from the defaults used";
}

// A file over the size bound is read at start only: a look at an edit starts no reading.
TEST_F(LiveSettingsTest, FileOverTheSizeBoundIsReadAtStartOnly) {
    const std::string padding = "\n[Padding]\n" + std::string(kSettingsFollowSizeLimit, ';') + "\n";
    ASSERT_TRUE(OpenHudLog(sim::Wide(ini_.substr(0, ini_.find_last_of('\\')) + "\\hud.asi").c_str()));
    Start(("[Weapon]\nBoxWidth=0.3\n" + padding).c_str());
    EXPECT_EQ(InLog(ini_, "settings: the file holds 257 KiB, more than 256 KiB: it is read at start only"), 1u);
    EXPECT_EQ(HudSettings.Weapon.BoxWidth, SettingValue("0.3"));
    Save(("[Weapon]\nBoxWidth=0.2\n" + padding).c_str());
    PassCheckInterval();
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        EXPECT_EQ(LiveSettings.follow.reading, 0);
        Clock() += 16;
    }
    EXPECT_EQ(HudSettings.Weapon.BoxWidth, SettingValue("0.3"));
    EXPECT_EQ(InLog(ini_, "it is read at start only"), 1u) << "said once";
    // Back under the bound, it is followed again.
    Save("[Weapon]\nBoxWidth=0.25\n");
    PassCheckInterval();
    ASSERT_GT(FramesUntilReloaded(), 0);
    EXPECT_EQ(HudSettings.Weapon.BoxWidth, SettingValue("0.25"));
}

// The findings after a reading walk the file's lines in pieces, a step a piece or at most
// a few hundred lines: a [Names] of 2,000 more entries takes a few more steps, not one
// each, and its last entry's finding is logged with its line. On the tests' reading clock
// every step costs the same.
TEST_F(LiveSettingsTest, FindingsWalkALongNamesSectionInAFewStepsToItsLastEntry) {
    ASSERT_TRUE(OpenHudLog(sim::Wide(ini_.substr(0, ini_.find_last_of('\\')) + "\\hud.asi").c_str()));
    auto file = [](const char* boxWidth, int entries) {
        std::string text = std::string("[Weapon]\nBoxWidth=") + boxWidth + "\n[Names]\n";
        for (int i = 0; i < entries; ++i) text += "weapon_" + std::to_string(i) + "=Name " + std::to_string(i) + "\n";
        return text + "last_" + std::to_string(entries) + "=A name longer than the plate's forty characters\n";
    };
    uint32_t steps[2] = {};
    const int entries[2] = {10, 2010};
    for (int run = 0; run < 2; ++run) {
        Start(file("0.3", entries[run]).c_str());
        Save(file(run == 0 ? "0.2" : "0.25", entries[run]).c_str());
        PassCheckInterval();
        ASSERT_GT(FramesUntilReloaded(), 0);
        for (int frame = 0; frame < 500 && LiveSettings.follow.findings != 0; ++frame) {
            Frame();
            steps[run] += LiveSettings.follow.frameSteps;
            EXPECT_LE(LiveSettings.follow.frameReading, kSettingsReadBudget) << "frame " << frame;
        }
        EXPECT_EQ(LiveSettings.follow.findings, 0) << "the findings end";
        // The file's lines: [Weapon], BoxWidth, [Names], the entries, then the last one.
        const std::string last = "settings: line " + std::to_string(entries[run] + 4) + ": [Names] last_" +
                                 std::to_string(entries[run]) + ": the display name has 47 characters";
        EXPECT_EQ(InLog(ini_, last), 1u) << last;
    }
    // 2,000 entries of about 15 bytes: 4 walks of 512 lines and 2 more pieces, give or take.
    EXPECT_GT(steps[1], steps[0]);
    EXPECT_LE(steps[1] - steps[0], 8u);
}

// A file whose every profile call costs more than a frame may spend, on a reading clock
// whose every reading moves it by a fixed cost: no frame spends more than the budget
// reading, not even with its first step. At 1.5 ms a call the file is read one key per
// frame; at 2.5 ms it is read at start only, with a line in the log, until its size changes.
struct SlowCallCase {
    const char* name;
    int64_t cost;      // microseconds of every reading of the clock: one step each
    bool followed;     // the edit is read
};
void PrintTo(const SlowCallCase& c, std::ostream* os) { *os << c.name; }

class SlowFileTest : public LiveSettingsTest, public ::testing::WithParamInterface<SlowCallCase> {};

int64_t& CallCost() {
    static int64_t cost = 0;
    return cost;
}

TEST_P(SlowFileTest, NoFrameReadsPastTheBudget) {
    const SlowCallCase& c = GetParam();
    ASSERT_TRUE(OpenHudLog(sim::Wide(ini_.substr(0, ini_.find_last_of('\\')) + "\\hud.asi").c_str()));
    CallCost() = c.cost;
    SettingsClocks.read = [] { return static_cast<double>(ReadingClock() += CallCost()); };
    const std::string padding = "; " + std::string(2000, '-') + "\n";
    Start(("[Weapon]\nBoxWidth=0.3\n" + padding).c_str());
    Save(("[Weapon]\nBoxWidth=0.2\n" + padding).c_str());
    PassCheckInterval();
    int frames = 0;
    for (; frames < 400 && (frames < 10 || LiveSettings.follow.reading != 0 || LiveSettings.follow.findings != 0);
         ++frames) {
        Frame();
        EXPECT_LE(LiveSettings.follow.frameReading, kSettingsReadBudget) << "frame " << frames;
        EXPECT_LE(LiveSettings.follow.frameSteps, 1u) << "frame " << frames;
    }
    EXPECT_EQ(LiveSettings.follow.reading, 0);
    EXPECT_EQ(HudSettings.Weapon.BoxWidth, SettingValue(c.followed ? "0.2" : "0.3"));
    const std::string stopped = "settings: one read of the file takes 2.5 ms, more than a frame's 2 ms: it is read at start only";
    EXPECT_EQ(InLog(ini_, stopped), c.followed ? 0u : 1u);
    if (c.followed) return;
    // Saved again at the same size: still not read.
    Save(("[Weapon]\nBoxWidth=0.4\n" + padding).c_str());
    PassCheckInterval();
    for (int frame = 0; frame < 20; ++frame) {
        Frame();
        EXPECT_EQ(LiveSettings.follow.frameSteps, 0u);
    }
    EXPECT_EQ(HudSettings.Weapon.BoxWidth, SettingValue("0.3"));
    // A file a twentieth of the size is foreseen to read in a twentieth of the time: it is
    // followed again.
    CallCost() = 120;
    Save("[Weapon]\nBoxWidth=0.25\n");
    PassCheckInterval();
    ASSERT_GT(FramesUntilReloaded(), 0);
    EXPECT_EQ(HudSettings.Weapon.BoxWidth, SettingValue("0.25"));
    EXPECT_EQ(InLog(ini_, stopped), 1u);
}

INSTANTIATE_TEST_SUITE_P(PerCall, SlowFileTest,
                         ::testing::Values(SlowCallCase{"OnePointFiveMilliseconds", 1500, true},
                                           SlowCallCase{"TwoPointFiveMilliseconds", 2500, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A texture missing from the game is logged once in a run, however often the settings are
// read again (each reading empties the texture cache).
TEST_F(LiveSettingsTest, MissingTextureIsLoggedOnceAcrossFiftyReloads) {
    const std::string folder = ini_.substr(0, ini_.find_last_of('\\'));
    ASSERT_TRUE(OpenHudLog(sim::Wide(folder + "\\hud.asi").c_str()));
    auto file = [](int n, const char* pose) {
        return "[Icon]\nIdlePose=" + std::string(pose) + "\nWalkPose=" + pose + "\n[Bars]\nWidth=0.0" +
               std::to_string(10 + n) + "\n";
    };
    Start(file(0, "nosuchpose").c_str());
    for (int frame = 0; frame < 5; ++frame) Frame();
    for (int n = 1; n <= 50; ++n) {
        Save(file(n, n <= 25 ? "nosuchpose" : "otherpose").c_str());
        PassCheckInterval();
        ASSERT_GT(FramesUntilReloaded(), 0) << "reload " << n;
        for (int frame = 0; frame < 3; ++frame) Frame();
    }
    const std::string log = sim::ReadWholeFile(folder + "\\hud.log");
    auto count = [&log](const std::string& part) {
        size_t n = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("texture nosuchpose: not found"), 1u) << log;
    EXPECT_EQ(count("texture otherpose: not found"), 1u) << log;
    EXPECT_EQ(count("settings: read again after an edit"), 50u) << log;
}

// ---------------------------------------------------------------------------------------
// The keys that choose patches keep their start values.

struct PatchKeyCase {
    const char* name;
    const char* file;  // the edited file, with %s for Weapon.BoxWidth
    std::function<int32_t()> live;
    uint32_t bit;
};
void PrintTo(const PatchKeyCase& c, std::ostream* os) { *os << c.name; }

class PatchKeyTest : public LiveSettingsTest, public ::testing::WithParamInterface<PatchKeyCase> {};

TEST_P(PatchKeyTest, KeepsItsStartValueAndTellsTheChangeOnce) {
    const PatchKeyCase& c = GetParam();
    auto edited = [&c](const char* boxWidth) {
        char text[160];
        std::snprintf(text, sizeof(text), c.file, boxWidth);
        return std::string(text);
    };
    Start("[Weapon]\nBoxWidth=0.3\n");
    Save(edited("0.2").c_str());
    Clock() += kSettingsCheckInterval;
    ASSERT_GT(FramesUntilReloaded(), 0);
    EXPECT_EQ(HudSettings.Weapon.BoxWidth, SettingValue("0.2")) << "the rest of the file is read";
    EXPECT_EQ(c.live(), 1);
    EXPECT_EQ(LiveSettings.lastReload.patchKeyChanges, c.bit);
    EXPECT_EQ(LiveSettings.lastReload.changedValues, 1u) << "the kept key is no changed value";
    // The box is still drawn by the frame's fallback, whatever the file says.
    Frame();
    EXPECT_EQ(WhatWasDrawn().boxWidth, SettingValue("0.2"));
    // Read again with the key unchanged since: the change was told once.
    Save(edited("0.25").c_str());
    Clock() += kSettingsCheckInterval;
    ASSERT_GT(FramesUntilReloaded(), 0);
    EXPECT_EQ(LiveSettings.lastReload.patchKeyChanges, 0u);
    EXPECT_EQ(c.live(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PatchKeyTest,
    ::testing::Values(PatchKeyCase{"HideGameHand", "[Icon]\nHideGameHand=0\n[Weapon]\nBoxWidth=%s\n",
                                   [] { return HudSettings.Icon.HideGameHand; }, 1},
                      PatchKeyCase{"WeaponEnabled", "[Weapon]\nEnabled=0\nBoxWidth=%s\n",
                                   [] { return HudSettings.Weapon.Enabled; }, 2},
                      PatchKeyCase{"HideSwapper", "[Weapon]\nBoxWidth=%s\nHideSwapper=0\n",
                                   [] { return HudSettings.Weapon.HideSwapper; }, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// A reload empties the texture cache and the font lookups.

TEST_F(LiveSettingsTest, ReloadEmptiesTheTextureCacheSoThatNamesTriedWhileTuningHoldNoEntry) {
    // Thirty pose names tried one after the other, more than the cache holds.
    Start("[Icon]\nIdlePose=try0\n");
    for (int n = 0; n < 30; ++n) sim::AddTexture(1, "try" + std::to_string(n));
    Frame();
    const int32_t namesOfAFrame = TextureCache.count;
    for (int n = 1; n < 30; ++n) {
        Save(("[Icon]\nIdlePose=try" + std::to_string(n) + "\n").c_str());
        Clock() += kSettingsCheckInterval;
        ASSERT_GT(FramesUntilReloaded(), 0);
        EXPECT_EQ(TextureCache.count, namesOfAFrame) << "emptied at the reload, then filled by that frame";
    }
    Frame();
    EXPECT_EQ(WhatWasDrawn().iconTexture, sim::Address(SearchHostDictionaries("try29")));
    // In steady state the frame's textures are answered by the cache alone.
    sim::ClearCalls();
    Frame();
    EXPECT_EQ(sim::CountOf(sim::Fn::FindTexture), 0u);
    EXPECT_EQ(WhatWasDrawn().iconTexture, sim::Address(SearchHostDictionaries("try29")));
}

TEST_F(LiveSettingsTest, ReloadForgetsTheFontNumberAndVariants) {
    Start("");
    WeaponFont.number = 2;
    WeaponFont.variants[1] = {static_cast<HostTexture*>(sim::NewTexture("font1")), nullptr};
    WeaponNames.namesCacheKey[0] = 'x';
    Save("[Weapon]\nFont=font3\n");
    Clock() += kSettingsCheckInterval;
    ASSERT_GT(FramesUntilReloaded(), 0);
    EXPECT_EQ(WeaponFont.number, kFontNumberUnresolved);
    EXPECT_EQ(WeaponFont.variants[1].lastFont, nullptr);
    EXPECT_EQ(WeaponNames.namesCacheKey[0], '\0');
}

// ---------------------------------------------------------------------------------------
// LiveReload=0: the main sections are read once, at start; the per-weapon sections still
// follow the file.

TEST_F(LiveSettingsTest, LiveReloadZeroReadsTheMainSectionsOnceAtStart) {
    Start("[Plugin]\nLiveReload=0\n[Weapon]\nBoxWidth=0.3\n");
    WeaponNames.namesCacheKey[0] = 'x';
    Save("[Plugin]\nLiveReload=1\n[Weapon]\nBoxWidth=0.2\n");
    Clock() += kSettingsCheckInterval;
    for (int frame = 0; frame < 100; ++frame) Frame();
    EXPECT_EQ(LiveSettings.follow.reading, 0);
    EXPECT_EQ(HudSettings.Weapon.BoxWidth, SettingValue("0.3"));
    EXPECT_EQ(HudSettings.Plugin.LiveReload, 0);
    EXPECT_EQ(WhatWasDrawn().boxWidth, SettingValue("0.3"));
    EXPECT_EQ(WeaponNames.namesCacheKey[0], '\0') << "the per-weapon values are read again";
}


// ---------------------------------------------------------------------------------------
// On the wall clock, at 60 frames a second, with the plug-in's own clocks: the reading
// time of each frame measured around the frame's settings step, for a few edits of the
// shipped settings file.

const auto kRealReadClock = SettingsClocks.read;

int64_t Microseconds() {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return now.QuadPart * 1000000 / frequency.QuadPart;
}

std::string ShippedFile() { return sim::ReadWholeFile(HUD_DIST_INI); }

class ReadingBudgetTiming : public LiveSettingsTest {};

TEST_F(ReadingBudgetTiming, NoFrameSpendsMoreThanTheBudgetReadingBarringASingleStall) {
    SettingsClocks.read = kRealReadClock;
    std::string text = ShippedFile();
    ASSERT_FALSE(text.empty()) << HUD_DIST_INI;
    Start(text.c_str());
    const size_t at = text.find("BoxWidth=0.24");
    ASSERT_NE(at, std::string::npos);
    int64_t worst = 0, worstUnexcused = 0, worstLatency = 0;
    int readingFrames = 0, overBudget = 0, unexcused = 0;
    for (int edit = 0; edit < 8; ++edit) {
        text[at + 12] = static_cast<char>('0' + edit);  // BoxWidth=0.2N
        Save(text.c_str());
        const uint32_t before = LiveSettings.lastReload.completed;
        const int64_t saved = Microseconds();
        while (LiveSettings.lastReload.completed == before && Microseconds() - saved < 2000000) {
            Sleep(16);
            Clock() = GetTickCount();
            const int64_t start = Microseconds();
            FollowSettingsFileAtFrameStart();
            const int64_t spent = Microseconds() - start;
            if (LiveSettings.follow.reading == 0 && LiveSettings.lastReload.completed == before) continue;  // not reading yet
            ++readingFrames;
            worst = std::max(worst, spent);
            if (spent <= kSettingsReadBudget) continue;
            ++overBudget;
            if (LiveSettings.follow.frameOverrunByOneStep == 0) {
                ++unexcused;
                worstUnexcused = std::max(worstUnexcused, spent);
            }
        }
        ASSERT_NE(LiveSettings.lastReload.completed, before) << "edit " << edit << " not read within 2 s";
        worstLatency = std::max(worstLatency, Microseconds() - saved);
        EXPECT_EQ(HudSettings.Weapon.BoxWidth, SettingValue(("0.2" + std::to_string(edit)).c_str()));
    }
    std::printf("8 edits: %d frames reading, slowest %lld us, %d over %lld us (each by one unforeseeable step: %s); "
                "read at most %lld ms after the save\n",
                readingFrames, static_cast<long long>(worst), overBudget, static_cast<long long>(kSettingsReadBudget),
                unexcused == 0 ? "yes" : "no", static_cast<long long>(worstLatency / 1000));
    EXPECT_EQ(unexcused, 0) << "slowest such frame " << worstUnexcused << " us";
}

// The same with the log open and a [Names] section of many entries: after each save the
// reading and then the findings (one entry per step) stay within the budget in every
// frame, apart from frames over it by one step that could not be foreseen. A frame over
// the budget from outside while the plug-in's own clock saw its reading within the budget
// lost the time outside the reading (the process was not running: this machine is shared)
// and is counted apart.
class NamesReadingTiming : public LiveSettingsTest, public ::testing::WithParamInterface<int> {};

TEST_P(NamesReadingTiming, NoFrameAfterASaveSpendsMoreThanTheBudgetBarringASingleStep) {
    const int entries = GetParam();
    SettingsClocks.read = kRealReadClock;
    const std::string folder = ini_.substr(0, ini_.find_last_of('\\'));
    ASSERT_TRUE(OpenHudLog(sim::Wide(folder + "\\hud.asi").c_str()));
    std::string text = ShippedFile() + "\n[Names]\n";
    for (int i = 0; i < entries; ++i)
        text += "weapon_" + std::to_string(i) + "=Weapon number " + std::to_string(i) + "\n";
    Start(text.c_str());
    const size_t at = text.find("BoxWidth=0.24");
    ASSERT_NE(at, std::string::npos);
    int64_t worst = 0, worstUnexcused = 0;
    int frames = 0, overBudget = 0, byOneStep = 0, outside = 0, unexcused = 0;
    for (int edit = 0; edit < 3; ++edit) {
        text[at + 12] = static_cast<char>('1' + edit);  // BoxWidth=0.2N
        Save(text.c_str());
        const uint32_t before = LiveSettings.lastReload.completed;
        const int64_t saved = Microseconds();
        bool done = false;
        while (!done && Microseconds() - saved < 30000000) {
            Sleep(16);
            Clock() = GetTickCount();
            const int64_t start = Microseconds();
            FollowSettingsFileAtFrameStart();
            const int64_t spent = Microseconds() - start;
            const bool read = LiveSettings.lastReload.completed != before;
            done = read && LiveSettings.follow.findings == 0;
            if (LiveSettings.follow.reading == 0 && !read) continue;  // not reading yet
            ++frames;
            worst = std::max(worst, spent);
            if (spent <= kSettingsReadBudget) continue;
            ++overBudget;
            if (LiveSettings.follow.frameOverrunByOneStep != 0) {
                ++byOneStep;
            } else if (LiveSettings.follow.frameReading <= kSettingsReadBudget) {
                ++outside;
            } else {
                ++unexcused;
                worstUnexcused = std::max(worstUnexcused, spent);
            }
        }
        ASSERT_TRUE(done) << "edit " << edit << " not read and checked within 30 s";
        EXPECT_EQ(HudSettings.Weapon.BoxWidth, SettingValue(("0.2" + std::to_string(edit + 1)).c_str()));
    }
    std::printf("[Names] of %d entries, 3 edits: %d frames reading or checking, slowest %lld us; %d over %lld us: "
                "%d by one unforeseeable step, %d with the reading itself within the budget, %d otherwise\n",
                entries, frames, static_cast<long long>(worst), overBudget,
                static_cast<long long>(kSettingsReadBudget), byOneStep, outside, unexcused);
    EXPECT_EQ(unexcused, 0) << "slowest such frame " << worstUnexcused << " us";
}

INSTANTIATE_TEST_SUITE_P(Entries, NamesReadingTiming, ::testing::Values(30, 100, 400),
                         [](const auto& info) { return std::to_string(info.param); });

// ---------------------------------------------------------------------------------------
// The plug-in itself, under the simulated host at 60 frames a second, on the wall clock:
// an edit is drawn within a second of the save, and no frame mixes versions.

struct TimedEdit {
    const char* name;
    const char* after;
};
void PrintTo(const TimedEdit& c, std::ostream* os) { *os << c.name; }

class LiveTuningTiming : public HostTest, public ::testing::WithParamInterface<TimedEdit> {};

struct DrawnPieces {
    float box = NAN, bar = NAN;
    bool icon = false;
};

TEST_P(LiveTuningTiming, EditIsDrawnWithinASecondOfTheSaveInOneVersionPerFrame) {
    const TimedEdit& c = GetParam();
    const char kBefore[] = "[Weapon]\nBoxWidth=0.3\n[Bars]\nWidth=0.07\n[Icon]\nEnabled=1\n";
    void* box = sim::AddTexture(0, kBoxTexture);
    void* sneak = sim::AddTexture(0, "mansneak");
    for (const char* name : {kNamePlateTexture, kAmmoPlateTexture, kFistsTexture}) sim::AddTexture(0, name);
    const sim::LoadedPlugin plugin = Load(kBefore);
    sim::Player player = sim::NewPlayer();
    player.slot(2) = sim::NewWeapon("pistol", 3, 12, 48).base;
    sim::CurrentSlot() = 2;
    // What the start file and the edited file give, as the plug-in reads them.
    HudSettingsRecord versions[2];
    for (int v = 0; v < 2; ++v) {
        const std::string path = sim::NewTempFolder() + "\\hud.ini";
        sim::WriteFile(path, v == 0 ? kBefore : c.after);
        UseSettingsFile(path);
        HudSettings = kHudSettingsInitial;
        LoadHudSettings();
        versions[v] = HudSettings;
    }
    // The version the frame drew its box, bars and icon from; -1 for a mix.
    auto drawnVersion = [&]() {
        DrawnPieces d;
        for (const sim::Sprite& s : sim::Sprites()) {
            if (s.texture == sim::Address(box)) d.box = s.w;
            if (s.texture == sim::Address(sneak)) d.icon = true;
            if (s.texture == 0 && s.r == 32 && s.g == 32 && s.b == 32) d.bar = s.w / AspectFactor();
        }
        for (int v = 0; v < 2; ++v) {
            const HudSettingsRecord& r = versions[v];
            if (d.box == r.Weapon.BoxWidth && std::fabs(d.bar - r.Bars.Width) <= 1e-6f &&
                d.icon == (r.Icon.Enabled != 0))
                return v;
        }
        return -1;
    };
    for (int i = 0; i < 10; ++i) {
        sim::ClearCalls();
        sim::RunFrame();
        ASSERT_EQ(drawnVersion(), 0);
        Sleep(16);
    }
    sim::WriteFile(plugin.folder + "\\hud.ini", c.after);
    const int64_t saved = Microseconds();
    int64_t shownAfter = -1;
    for (int i = 0; i < 90; ++i) {
        Sleep(16);
        sim::ClearCalls();
        sim::RunFrame();
        const int v = drawnVersion();
        ASSERT_GE(v, 0) << "frame " << i << " mixes versions";
        if (v == 1 && shownAfter < 0) shownAfter = Microseconds() - saved;
        if (shownAfter >= 0) {
            EXPECT_EQ(v, 1) << "frame " << i;
        }
    }
    std::printf("%s: drawn %lld ms after the save\n", c.name, static_cast<long long>(shownAfter / 1000));
    ASSERT_GE(shownAfter, 0) << "never drawn";
    EXPECT_LE(shownAfter, 1000000);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, LiveTuningTiming,
    ::testing::Values(TimedEdit{"WeaponBoxWidth", "[Weapon]\nBoxWidth=0.2\n[Bars]\nWidth=0.07\n[Icon]\nEnabled=1\n"},
                      TimedEdit{"BarsWidth", "[Weapon]\nBoxWidth=0.3\n[Bars]\nWidth=0.09\n[Icon]\nEnabled=1\n"},
                      TimedEdit{"IconEnabled", "[Weapon]\nBoxWidth=0.3\n[Bars]\nWidth=0.07\n[Icon]\nEnabled=0\n"},
                      TimedEdit{"AllThree", "[Weapon]\nBoxWidth=0.2\n[Bars]\nWidth=0.09\n[Icon]\nEnabled=0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The plug-in's own reads of the file, counted: with LiveReload=0 the main sections are
// read at attach and never again, while the per-weapon sections still follow an edit.
struct SwitchCase {
    const char* name;
    const char* liveReload;
    bool readsAgain;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class LiveReloadSwitchTest : public HostTest, public ::testing::WithParamInterface<SwitchCase> {};

size_t KeysOf(const char* section) {
    size_t n = 0;
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) n += std::strcmp(kSettingKeys[i].section, section) == 0;
    return n;
}

TEST_P(LiveReloadSwitchTest, MainSectionsAreReadAgainOnlyWhenSwitchedOn) {
    const SwitchCase& c = GetParam();
    // No log and no notice: the findings for either would read the keys once more.
    const std::string start = std::string("[Plugin]\nLog=0\nNotices=0\nLiveReload=") + c.liveReload + "\n[Names]\npistol=Before\n";
    const sim::LoadedPlugin plugin = sim::LoadPluginCountingSettingsAccess(start.c_str());
    ASSERT_NE(plugin.module, nullptr);
    sim::ExpectNoLog(plugin);
    ASSERT_GT(sim::PluginSettingsAccess().ReadsOf("Weapon"), 0u) << "the counted reads are the plug-in's";
    sim::AddTexture(0, kBoxTexture);
    sim::Player player = sim::NewPlayer();
    player.slot(2) = sim::NewWeapon("pistol", 3, 12, 48).base;
    sim::CurrentSlot() = 2;
    sim::RunFrame();
    sim::PluginSettingsAccess() = sim::SettingsAccess();
    sim::WriteFile(plugin.path.substr(0, plugin.path.find_last_of('.')) + ".ini",
                   start + "[Weapon]\nBoxWidth=0.3\n[Bars]\nWidth=0.09\n");
    Sleep(300);
    for (int frame = 0; frame < 200; ++frame) sim::RunFrame();
    const sim::SettingsAccess& access = sim::PluginSettingsAccess();
    EXPECT_EQ(access.ReadsOf("Weapon"), c.readsAgain ? KeysOf("Weapon") : 0u);
    EXPECT_EQ(access.ReadsOf("Bars"), c.readsAgain ? KeysOf("Bars") : 0u);
    EXPECT_EQ(access.ReadsOf("Names"), 1u) << "the weapon's name is read again after the edit either way";
    EXPECT_GE(access.attributeQueries, 1);
}

INSTANTIATE_TEST_SUITE_P(Switch, LiveReloadSwitchTest,
                         ::testing::Values(SwitchCase{"On", "1", true}, SwitchCase{"Off", "0", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The load log after a reading: one line naming the values that changed, one for each
// patch key changed in the file, and the file's findings that the log did not hold yet.
size_t LinesWith(const std::vector<std::string>& lines, const std::string& part) {
    size_t n = 0;
    for (const std::string& line : lines) n += line.find(part) != std::string::npos;
    return n;
}

using ReloadLogTest = HostTest;

TEST_F(ReloadLogTest, ReadingWritesItsLineThePatchKeyChangeAndOnlyNewFindings) {
    const char kStart[] = "[Weapon]\nUpperCaseNames=yes\nBoxWidth=0.3\n";
    const sim::LoadedPlugin plugin = Load(kStart);
    std::vector<std::string> lines = sim::SplitLines(plugin.Log());
    ASSERT_EQ(LinesWith(lines, "settings: line 2: [Weapon] UpperCaseNames"), 1u) << "the start's finding";
    sim::NewPlayer();
    // Three values changed (BoxWidth, Icon.Gap, Bars.Width), Weapon.Enabled changed in
    // the file but kept, the old finding still there, moved down a line by a comment, and a
    // new one: a misspelt key, on line 6.
    sim::WriteFile(plugin.folder + "\\hud.ini", "; edited\n[Weapon]\nUpperCaseNames=yes\nBoxWidth=0.2\nEnabled=0\n"
                                                "BoxWitdh=0.1\n[Icon]\nGap=0.5\n[Bars]\nWidth=0.07\n");
    Sleep(300);
    for (int frame = 0; frame < 300; ++frame) sim::RunFrame();
    lines = sim::SplitLines(plugin.Log());
    const std::string all = sim::Joined(lines);
    EXPECT_EQ(LinesWith(lines, "settings: read again after an edit, 3 values changed: Icon.Gap 0.012 -> 0.5, "
                               "Bars.Width 0.056 -> 0.07, Weapon.BoxWidth 0.3 -> 0.2"),
              1u)
        << all;
    EXPECT_EQ(LinesWith(lines, "settings: [Weapon] Enabled=0 takes effect at the next start"), 1u) << all;
    EXPECT_EQ(LinesWith(lines, "[Weapon] UpperCaseNames"), 1u)
        << "a finding already in the log is not repeated, on whatever line it now stands\n" << all;
    EXPECT_EQ(LinesWith(lines, "settings: line 6: [Weapon] BoxWitdh: "), 1u) << all;
    EXPECT_EQ(LinesWith(lines, "read again"), 1u) << "one line for one reading\n" << all;
}

}  // namespace
