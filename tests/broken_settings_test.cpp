// Settings files broken the ways files on players' disks get broken: binary garbage, huge
// lines, other encodings, missing line ends, repeated sections and keys, a folder or a
// locked file in the file's place. Each is read through the real GetPrivateProfileStringA,
// by the loader in this program and by a fresh copy of the plug-in beside the same file,
// and gives the defaults or the values the file holds, never a fault.
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "settings/hud_settings.h"
#include "settings/load_settings.h"
#include "tests/settings_path.h"
#include "settings/setting_number.h"
#include "tests/host_test.h"
#include "tests/settings_defaults.h"

namespace {


float Number(const char* text) { return static_cast<float>(ParseSettingNumber(text)); }

// Bytes of every value 0 to 255 from a fixed sequence, line ends and brackets included.
std::string Garbage(size_t bytes, uint32_t seed) {
    std::string g(bytes, '\0');
    for (char& c : g) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return g;
}

std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        if (bigEndian) out += '\0';
        out += c;
        if (!bigEndian) out += '\0';
    }
    return out;
}

class BrokenSettingsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        HudSettings = kHudSettingsInitial;
        folder_ = sim::NewTempFolder();
        path_ = folder_ + "\\hud.ini";
    }

    // The loader of this program, reading the file at path_.
    void LoadHere() {
        UseSettingsFile(path_);
        LoadHudSettings();
    }

    // A fresh copy of the plug-in beside path_, so that it reads the same file at attach.
    void LoadPluginHere() {
        const std::string plugin = folder_ + "\\hud.asi";
        ASSERT_TRUE(CopyFileA((sim::ProgramFolder() + "\\hud.dll").c_str(), plugin.c_str(), FALSE));
        ASSERT_NE(LoadLibraryA(plugin.c_str()), nullptr);
        EXPECT_NE(sim::Slot(sim::map::kSlotHudDraw), sim::map::kHudDraw) << "the copy did not attach";
        // A few frames with a player holding a weapon run on what the settings gave.
        sim::Player player = sim::NewPlayer();
        player.slot(1) = sim::NewWeapon("colt", 1, 6, 12).base;
        sim::CurrentSlot() = 1;
        sim::HealthRect() = {0.01f, 0.1f};  // the host draws its own health bar through the frame hook
        sim::RunFrames(3);
        EXPECT_EQ(sim::CountOf(sim::Fn::HudDraw), 3u);
    }

    // The whole record against `expected`, key by key so that a failure names the key.
    void ExpectSettings(const HudSettingsRecord& expected) {
        for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
            const SettingKey& key = kSettingKeys[i];
            const char* got = reinterpret_cast<const char*>(&HudSettings) + key.offset;
            const char* want = reinterpret_cast<const char*>(&expected) + key.offset;
            const std::string name = std::string(key.section) + "." + key.key;
            if (key.kind == SettingKind::Text) {
                EXPECT_NE(std::memchr(got, 0, key.textCapacity), nullptr) << name << " not terminated";
                EXPECT_STREQ(got, want) << name;
            } else if (key.kind == SettingKind::Float) {
                float g, w;
                std::memcpy(&g, got, 4);
                std::memcpy(&w, want, 4);
                EXPECT_EQ(g, w) << name;
            } else {
                int32_t g, w;
                std::memcpy(&g, got, 4);
                std::memcpy(&w, want, 4);
                EXPECT_EQ(g, w) << name;
            }
        }
    }

    // Whether the copy of the plug-in kept the host's hand icon routine: it does exactly
    // when it read Icon.HideGameHand=0 from the file.
    static bool HandKept() { return sim::Slot(sim::map::kSlotHand) == sim::map::kHandDraw; }

    std::string folder_;
    std::string path_;
};

// ---------------------------------------------------------------------------------------
// Broken contents. Every file that holds values sets Icon.HideGameHand=0, so that the
// plug-in's copy shows by its hand slot whether it read them too.

struct BrokenFile {
    const char* name;
    std::string contents;
    // The changes to the defaults the file gives; none means the defaults.
    std::function<void(HudSettingsRecord&)> holds;
};

void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.name; }

class BrokenFileTest : public BrokenSettingsTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenFileTest, GivesTheDefaultsOrTheValuesItHolds) {
    const BrokenFile& c = GetParam();
    sim::WriteFile(path_, c.contents);
    LoadHere();
    HudSettingsRecord expected = DefaultSettings();
    if (c.holds) c.holds(expected);
    ExpectSettings(expected);
    LoadPluginHere();
    EXPECT_EQ(HandKept(), expected.Icon.HideGameHand == 0);
}

const char kIconValues[] = "[Icon]\r\nHideGameHand=0\r\nGap=0.5\r\nIdlePose=manidle\r\n";
void IconValues(HudSettingsRecord& r) {
    r.Icon.HideGameHand = 0;
    r.Icon.Gap = Number("0.5");
    std::strcpy(r.Icon.IdlePose, "manidle");
}

// A zero byte ends a value where it stands.
const char kZeroBytes[] = "[Icon]\r\nHideGameHand=0\r\nGap=0.2\0" "5\r\nRunPose=man\0run\r\n";

const std::string kMegabyte(1 << 20, 'x');
const std::string kMegabyteOfDigits(1 << 20, '7');

INSTANTIATE_TEST_SUITE_P(
    Contents, BrokenFileTest,
    ::testing::Values(
        BrokenFile{"BinaryGarbage", Garbage(64 << 10, 1), nullptr},
        // Lines of garbage around a section: the lines in between are still read.
        BrokenFile{"GarbageAroundValues", Garbage(4096, 2) + "\r\n" + kIconValues + Garbage(4096, 3), IconValues},
        BrokenFile{"ZeroBytesInValues", std::string(kZeroBytes, sizeof(kZeroBytes) - 1),
                   [](HudSettingsRecord& r) {
                       r.Icon.HideGameHand = 0;
                       r.Icon.Gap = Number("0.2");
                       std::strcpy(r.Icon.RunPose, "man");
                   }},
        // A megabyte line without '=' before the sections, a megabyte text value and a
        // megabyte number: each is cut to its buffer.
        BrokenFile{"MegabyteLines",
                   kMegabyte + "\r\n[Icon]\r\nHideGameHand=0\r\nIdlePose=" + kMegabyte + "\r\nGap=0.5\r\n[Weapon]\r\nWideClass=" +
                       kMegabyteOfDigits + "\r\nFont=" + kMegabyte + "\r\n",
                   [](HudSettingsRecord& r) {
                       r.Icon.HideGameHand = 0;
                       std::strcpy(r.Icon.IdlePose, std::string(kTextureNameCapacity - 1, 'x').c_str());
                       r.Icon.Gap = Number("0.5");
                       r.Weapon.WideClass = INT32_MIN;  // 31 digits: far beyond the range
                       std::strcpy(r.Weapon.Font, std::string(kFontNameCapacity - 1, 'x').c_str());
                   }},
        BrokenFile{"MegabyteSectionName", "[" + kMegabyte + "]\r\nGap=0.5\r\n" + kIconValues, IconValues},
        // Editors that save with a byte-order mark: the service reads each encoding.
        BrokenFile{"Utf16LittleEndianWithByteOrderMark", Utf16(kIconValues, false), IconValues},
        BrokenFile{"Utf16BigEndianWithByteOrderMark", Utf16(kIconValues, true), IconValues},
        BrokenFile{"Utf8WithByteOrderMark", std::string("\xEF\xBB\xBF") + kIconValues, IconValues},
        // Without line ends the whole file is its first line: a section header, and what
        // follows its ']' is no key.
        BrokenFile{"NoLineEnds", "[Icon] HideGameHand=0 Gap=0.5 [Weapon] Enabled=0", nullptr},
        BrokenFile{"NoLineEndsNoSection", "HideGameHand=0", nullptr},
        BrokenFile{"LastLineWithoutLineEnd", "[Icon]\r\nHideGameHand=0\r\nGap=0.5", [](HudSettingsRecord& r) {
                       r.Icon.HideGameHand = 0;
                       r.Icon.Gap = Number("0.5");
                   }},
        // A file without any '\n' has its lines split at each '\r', as old editors wrote them.
        BrokenFile{"CarriageReturnsOnly", "[Icon]\rHideGameHand=0\rGap=0.5\r", [](HudSettingsRecord& r) {
                       r.Icon.HideGameHand = 0;
                       r.Icon.Gap = Number("0.5");
                   }},
        // A repeated key gives its first value; a repeated section is not searched: only
        // the first section of a name is (names compare without regard to case).
        BrokenFile{"RepeatedSectionsAndKeys",
                   "[Icon]\r\nHideGameHand=0\r\nGap=0.5\r\nGap=0.7\r\n[Bars]\r\nX=0.25\r\n[Icon]\r\nGap=0.9\r\nY=0.3\r\n"
                   "[icon]\r\nHeight=0.4\r\n[Bars]\r\nY=0.125\r\n",
                   [](HudSettingsRecord& r) {
                       r.Icon.HideGameHand = 0;
                       r.Icon.Gap = Number("0.5");
                       r.Bars.X = Number("0.25");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Something else in the file's place.

TEST_F(BrokenSettingsTest, FolderInThePlaceOfTheFileGivesTheDefaults) {
    ASSERT_TRUE(CreateDirectoryA(path_.c_str(), nullptr));
    LoadHere();
    ExpectSettings(DefaultSettings());
    LoadPluginHere();
    EXPECT_FALSE(HandKept());
}

// Started with HUD_HOLD_FILE set, this program is the other process of the test below: it
// opens that file without sharing, signals HUD_HOLD_HELD, keeps the file until
// HUD_HOLD_RELEASE is signalled, and exits before any test runs.
const bool kIsFileHolder = [] {
    char path[MAX_PATH], held[64], release[64];
    if (GetEnvironmentVariableA("HUD_HOLD_FILE", path, sizeof(path)) == 0) return false;
    GetEnvironmentVariableA("HUD_HOLD_HELD", held, sizeof(held));
    GetEnvironmentVariableA("HUD_HOLD_RELEASE", release, sizeof(release));
    const HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) ExitProcess(1);
    SetEvent(OpenEventA(EVENT_MODIFY_STATE, FALSE, held));
    WaitForSingleObject(OpenEventA(SYNCHRONIZE, FALSE, release), 60000);
    CloseHandle(file);
    ExitProcess(0);
}();

TEST_F(BrokenSettingsTest, FileHeldOpenForExclusiveAccessByAnotherProcessGivesTheDefaultsUntilReleased) {
    sim::WriteFile(path_, kIconValues);
    const std::string id = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    const std::string heldName = "hud-hold-held-" + id, releaseName = "hud-hold-release-" + id;
    const HANDLE held = CreateEventA(nullptr, TRUE, FALSE, heldName.c_str());
    const HANDLE release = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
    ASSERT_NE(held, nullptr);
    ASSERT_NE(release, nullptr);

    // The holder inherits these three variables; this process drops them again at once.
    SetEnvironmentVariableA("HUD_HOLD_FILE", path_.c_str());
    SetEnvironmentVariableA("HUD_HOLD_HELD", heldName.c_str());
    SetEnvironmentVariableA("HUD_HOLD_RELEASE", releaseName.c_str());
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION holder = {};
    const BOOL started = CreateProcessA(program, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &holder);
    SetEnvironmentVariableA("HUD_HOLD_FILE", nullptr);
    SetEnvironmentVariableA("HUD_HOLD_HELD", nullptr);
    SetEnvironmentVariableA("HUD_HOLD_RELEASE", nullptr);
    ASSERT_TRUE(started);
    const HANDLE waits[2] = {held, holder.hProcess};
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, 30000), WAIT_OBJECT_0) << "the holder did not take the file";
    ASSERT_EQ(CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                          nullptr),
              INVALID_HANDLE_VALUE);

    LoadHere();
    ExpectSettings(DefaultSettings());
    LoadPluginHere();
    EXPECT_FALSE(HandKept());

    // Released, the same file gives its values: the lock was what kept them out.
    SetEvent(release);
    EXPECT_EQ(WaitForSingleObject(holder.hProcess, 30000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(holder.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(holder.hThread);
    CloseHandle(holder.hProcess);
    CloseHandle(held);
    CloseHandle(release);
    HudSettings = kHudSettingsInitial;
    LoadHere();
    HudSettingsRecord expected = DefaultSettings();
    IconValues(expected);
    ExpectSettings(expected);
}

// ---------------------------------------------------------------------------------------
// A file that changes between frames: rewritten before every frame, as an editor saving
// over and over would, with whole, truncated and empty versions. The weapon's internal
// name has more than 47 characters, so that section Names is read at every drawing like
// VrelKeys; each frame's name must be one the file held (directly, or through the host's
// text for a key it held), or the cleaned internal name when it held none.

TEST_F(BrokenSettingsTest, SettingsFileRewrittenBetweenFramesGivesOneOfItsValuesEachFrame) {
    const std::string name = "long_" + std::string(50, 'r') + "_CT";
    const std::string key47 = name.substr(0, 47);
    const std::string cleaned = "LONG " + std::string(34, 'R');
    const std::string alpha = "[VrelKeys]\n" + name + "=KEYA\n[Names]\n" + key47 + "=Alpha Name\n";
    const std::string bravo = "[Names]\n" + key47 + "=Bravo Name\n[VrelKeys]\n" + name + "=KEYB\n";
    const std::string keyOnly = "[VrelKeys]\n" + name + "=KEYB\n";
    const std::string versions[] = {
        alpha, bravo, alpha.substr(0, alpha.size() - 6),  // cut inside the Names value: "Alpha"
        "", keyOnly, bravo.substr(0, bravo.find("Bravo") + 3), keyOnly.substr(0, keyOnly.size() - 3), "[Nam",
    };
    // What a version may show: its Names value, the host's text for its VrelKeys value,
    // or, when it names neither, the cleaned internal name.
    const std::set<std::string> shown = {"Alpha Name", "Bravo Name", "Alpha", "Bra", "KEY A TEXT", "KEY B TEXT", cleaned};

    const sim::LoadedPlugin plugin = Load("");
    const std::string ini = plugin.folder + "\\hud.ini";
    sim::SetLookupText("KEYA", L"Key A text");
    sim::SetLookupText("KEYB", L"Key B text");
    sim::Player player = sim::NewPlayer();
    player.slot(1) = sim::NewWeapon(name, 1, 6, 12).base;
    sim::CurrentSlot() = 1;

    std::set<std::string> seen;
    const int frames = 400;
    for (int frame = 0; frame < frames; ++frame) {
        sim::WriteFile(ini, versions[frame % 8]);
        sim::ClearCalls();
        sim::RunFrame();
        const std::vector<sim::Print> prints = sim::Prints();
        ASSERT_EQ(prints.size(), 2u) << "frame " << frame;
        EXPECT_EQ(shown.count(prints[0].text), 1u) << "frame " << frame << " shows \"" << prints[0].text << "\"";
        EXPECT_EQ(prints[1].text, "6/12");
        seen.insert(prints[0].text);
    }
    // The file was read while it changed: its Names values of every version came through.
    for (const char* value : {"Alpha Name", "Bravo Name", "Alpha", "Bra"}) EXPECT_EQ(seen.count(value), 1u) << value;
}

}  // namespace
