// The load log: what it says at start-up and later, its limits, Log=0, a log that cannot be
// created, and that the frames of an unchanged weapon touch no file. End-to-end with real
// loads of the DLL, except for the writer's own text routines and its size limit, which
// run in this program.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "weapon/box_textures.h"
#include "core/hud_log.h"
#include "core/system_version.h"
#include "tests/every_load_logs.h"
#include "tests/host_test.h"

namespace {

size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// Lines that start with `prefix`.
std::vector<std::string> StartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    return found;
}

std::string GamePath() {
    wchar_t path[MAX_PATH];
    return sim::Utf8(std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH)));
}

// The system line as the system's own routines give it, through GetProcAddress: the true
// version from RtlGetVersion (GetVersionEx would give the version this program's missing
// manifest asks for) and Wine's from wine_get_version.
std::string SystemLine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    using RtlGetVersionRoutine = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionRoutine>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    if (rtlGetVersion == nullptr || rtlGetVersion(&version) != 0) return "(RtlGetVersion failed)";
    std::string line = "system: Windows " + std::to_string(version.dwMajorVersion) + "." +
                       std::to_string(version.dwMinorVersion) + " build " + std::to_string(version.dwBuildNumber);
    using WineVersionRoutine = const char* (*)();
    const auto wineVersion = reinterpret_cast<WineVersionRoutine>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
    if (wineVersion != nullptr) line += std::string(", Wine ") + wineVersion();
    return line;
}

using LoadLogTest = HostTest;

TEST_F(LoadLogTest, AcceptedBuildWithDefaultsSaysWhoWhereAndEveryPatch) {
    const sim::LoadedPlugin plugin = Load();
    EXPECT_EQ(plugin.logPath, plugin.folder + "\\hud.log");
    const std::vector<std::string> expected = {
        "HUD plug-in " HUD_VERSION ": " + plugin.path + ", game " + GamePath(),
        SystemLine(),
        "settings file: " + plugin.folder + "\\hud.ini, found",
        "game build: accepted",
        "patch 1 (frame slot): installed",
        "patch 2 (hand icon slot): installed",
        "patch 3 (weapon HUD slot): installed",
        "patch 4 (swapper slot): installed",
        "patch 5 (weapon sprite call): installed",
        "patch 6 (end-of-sprites call): installed",
        "patch 7 (first slot colour push): installed",
        "patch 8 (second slot colour push): installed",
        "settings: nothing to warn about",
    };
    EXPECT_EQ(sim::Joined(sim::SplitLines(plugin.Log())), sim::Joined(expected));
}

// The plug-in's own lookup in an export table, which spares it an import of GetProcAddress,
// against GetProcAddress itself: a routine of Wine's, of Windows', and names no module
// exports (one a prefix of a real name).
TEST(ExportedRoutineTest, FindsWhatGetProcAddressFinds) {
    const struct {
        const char* module;
        const char* name;
    } cases[] = {
        {"ntdll.dll", "wine_get_version"}, {"ntdll.dll", "RtlGetVersion"}, {"kernel32.dll", "GetTickCount"},
        {"kernel32.dll", "WriteFile"},     {"ntdll.dll", "wine_get"},      {"kernel32.dll", "NoSuchRoutine"},
    };
    for (const auto& c : cases) {
        const HMODULE module = GetModuleHandleA(c.module);
        ASSERT_NE(module, nullptr) << c.module;
        EXPECT_EQ(ExportedRoutine(module, c.name), reinterpret_cast<const void*>(GetProcAddress(module, c.name)))
            << c.module << " " << c.name;
    }
    EXPECT_NE(ExportedRoutine(GetModuleHandleA("ntdll.dll"), "wine_get_version"), nullptr) << "these tests run under Wine";
}

// The second line names the system, as the system's own routines give it; the first stays
// the title the tools read.
TEST_F(LoadLogTest, SecondLineNamesWindowsAndWine) {
    const sim::LoadedPlugin plugin = Load();
    const std::vector<std::string> lines = sim::SplitLines(plugin.Log());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind(HUD_LOG_TITLE ": ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], SystemLine());
    const SystemVersion version = ReadSystemVersion();
    EXPECT_GT(version.major, 0u);
    ASSERT_NE(version.wine, nullptr);
}

TEST_F(LoadLogTest, MissingSettingsFileSaysDefaultsUsed) {
    const sim::LoadedPlugin plugin = sim::LoadPlugin(nullptr);
    const std::vector<std::string> lines = sim::SplitLines(plugin.Log());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "settings file: " + plugin.folder + "\\hud.ini, not found: defaults used");
}

TEST_F(LoadLogTest, IsRewrittenAtEveryStart) {
    const std::string folder = sim::NewTempFolder();
    sim::WriteFile(folder + "\\hud.log", std::string(70000, 'x') + "\r\nan old line\r\n");
    CopyFileA((sim::ProgramFolder() + "\\hud.dll").c_str(), (folder + "\\hud.asi").c_str(), FALSE);
    sim::LoadedPlugin plugin;
    plugin.path = folder + "\\hud.asi";
    plugin.logPath = sim::LogPathFor(plugin.path);
    plugin.module = LoadLibraryA(plugin.path.c_str());
    ASSERT_NE(plugin.module, nullptr);
    const std::string log = plugin.Log();
    EXPECT_EQ(log.compare(0, std::strlen(HUD_LOG_TITLE), HUD_LOG_TITLE), 0) << log.substr(0, 80);
    EXPECT_EQ(log.find("an old line"), std::string::npos);
    EXPECT_LT(log.size(), 4096u);
}

// The program's check of every load's log sees a copy loaded by a plain LoadLibraryA, not
// only those of the simulated host's loader: a copy told to write no log is reported until
// the test says that it meant so.
TEST_F(LoadLogTest, EveryLoadIsCheckedHoweverItIsMade) {
    const std::string folder = sim::NewTempFolder();
    sim::WriteFile(folder + "\\hud.ini", "[Plugin]\nLog=0\n");
    sim::LoadedPlugin plugin;
    plugin.path = folder + "\\hud.asi";
    ASSERT_TRUE(CopyFileA((sim::ProgramFolder() + "\\hud.dll").c_str(), plugin.path.c_str(), FALSE));
    plugin.module = LoadLibraryA(plugin.path.c_str());
    ASSERT_NE(plugin.module, nullptr);
    auto named = [&plugin](const std::vector<std::string>& paths) {
        for (const std::string& path : paths)
            if (_stricmp(path.c_str(), plugin.path.c_str()) == 0) return true;
        return false;
    };
    EXPECT_TRUE(named(sim::PluginLoads())) << sim::Joined(sim::PluginLoads());
    EXPECT_TRUE(named(sim::LoadsWithoutVersionedLog())) << "a copy without a log is reported";
    sim::ExpectNoLog(plugin);
    EXPECT_FALSE(named(sim::LoadsWithoutVersionedLog()));
}

TEST_F(LoadLogTest, SettingsFileWithThousandsOfUnknownKeysFillsTheLogToItsLimitOnly) {
    std::string ini;
    for (const char* section : {"[Icon]", "[Bars]", "[Weapon]"}) {
        ini += std::string(section) + "\n";
        for (int i = 0; i < 360; ++i) ini += "SomeUnknownKey" + std::to_string(1000 + i) + "=1\n";
    }
    const sim::LoadedPlugin plugin = Load(ini.c_str());
    const std::string log = plugin.Log();
    EXPECT_LE(log.size(), kHudLogLimit);
    EXPECT_GT(log.size(), kHudLogLimit - kHudLogLineCapacity);
    const std::vector<std::string> lines = sim::SplitLines(log);
    ASSERT_GT(lines.size(), 500u);
    EXPECT_EQ(lines.back(), "(the log stops here: it has reached its limit of 64 KiB)");
    EXPECT_EQ(lines[3], "game build: accepted");
    EXPECT_EQ(lines[11], "patch 8 (second slot colour push): installed");
    EXPECT_EQ(lines[lines.size() - 2].compare(0, 10, "settings: "), 0) << lines[lines.size() - 2];
    // The plug-in went on as ever: its frame hook stands in the table.
    EXPECT_NE(sim::Slot(sim::map::kSlotHudDraw), sim::map::kHudDraw);
}

// ---------------------------------------------------------------------------------------
// Log=0, and a log that cannot be created: the plug-in does what it does without a log.

struct NoLogCase {
    const char* name;
    const char* ini;
    bool folderInItsPlace;  // a folder named hud.log stands where the log would go
};

void PrintTo(const NoLogCase& c, std::ostream* os) { *os << c.name; }

class NoLogTest : public HostTest, public ::testing::WithParamInterface<NoLogCase> {};

TEST_P(NoLogTest, PatchesAndDrawsAsAlwaysAndOpensNoFileAfterTheStart) {
    const NoLogCase& c = GetParam();
    sim::Scene().findEveryTexture = true;
    sim::Scene().texturesLeftMissing = {kAmmoPlateTexture};  // a miss that would be logged
    const sim::LoadedPlugin plugin = sim::LoadPluginCountingImports(c.ini, false, c.folderInItsPlace ? "hud.log" : "");
    ASSERT_NE(plugin.module, nullptr);
    sim::ExpectNoLog(plugin);
    // Besides the settings file's reads for its findings (one open a piece), which the notice counts.
    EXPECT_EQ(sim::ImportCalls()["CreateFileW"], (c.folderInItsPlace ? 1u : 0u) + sim::ImportCalls()["ReadFile"])
        << "one try at the start at most";
    // Every patch as with a log.
    EXPECT_NE(sim::Slot(sim::map::kSlotHudDraw), sim::map::kHudDraw);
    EXPECT_NE(sim::Slot(sim::map::kSlotHand), sim::map::kHandDraw);
    EXPECT_NE(sim::Slot(sim::map::kSlotWeaponHud), sim::map::kWeaponHudDraw);
    EXPECT_NE(sim::Slot(sim::map::kSlotSwapper), sim::map::kSwapperDraw);
    EXPECT_NE(sim::At<uint32_t>(sim::map::kColourPushSite2 + 1), sim::map::kHostSlotColours);
    sim::Player player = sim::NewPlayer();
    for (int i = 0; i < 3; ++i) {
        player.slot(i + 1) = sim::NewWeapon("weapon_" + std::to_string(i), 3, 1, 2).base;
        sim::CurrentSlot() = i + 1;
        sim::RunFrames(300);  // a search again at frame 256
    }
    EXPECT_FALSE(sim::Sprites().empty());
    // No second try, and nothing written anywhere.
    std::map<std::string, uint32_t> calls = sim::ImportCalls();
    EXPECT_EQ(calls["CreateFileW"], (c.folderInItsPlace ? 1u : 0u) + calls["ReadFile"]);
    EXPECT_EQ(calls["WriteFile"], 0u);
    const DWORD attributes = GetFileAttributesW(sim::Wide(plugin.logPath).c_str());
    if (c.folderInItsPlace) EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    else EXPECT_EQ(attributes, INVALID_FILE_ATTRIBUTES);
}

INSTANTIATE_TEST_SUITE_P(
    Attach, NoLogTest,
    ::testing::Values(NoLogCase{"LogOff", "[Plugin]\nLog=0\n", false},
                      NoLogCase{"LogOffWithSpaces", "[Plugin]\nLog = 0\n", false},
                      NoLogCase{"FolderInItsPlace", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// After the start: each weapon's name once, and a texture's absence once.

class RunningLogTest : public HostTest {
protected:
    sim::LoadedPlugin Start(const char* ini) {
        plugin_ = Load(ini);
        player_ = sim::NewPlayer();
        sim::CurrentSlot() = 2;
        startLines_ = sim::SplitLines(plugin_.Log()).size();
        return plugin_;
    }
    void Hold(const std::string& internalName, int32_t type, int frames = 1) {
        player_.slot(2) = sim::NewWeapon(internalName, type, 1, 2).base;
        sim::RunFrames(frames);
    }
    // The lines written after the start.
    std::vector<std::string> Later() const {
        const std::vector<std::string> lines = sim::SplitLines(plugin_.Log());
        return std::vector<std::string>(lines.begin() + static_cast<long>(std::min(startLines_, lines.size())),
                                        lines.end());
    }
    sim::LoadedPlugin plugin_;
    sim::Player player_;
    size_t startLines_ = 0;
};

struct WeaponNameCase {
    const char* internalName;
    int32_t type;
    const char* line;
};

TEST_F(RunningLogTest, EachWeaponNameOnceWithWhatIsShownAndWhereItCameFrom) {
    sim::Scene().findEveryTexture = true;
    sim::SetTypeName(3, L"Handgun");
    sim::SetTypeName(4, L"Shotgun");
    sim::SetLookupText("GLCKSI", L"Silenced Handgun");
    sim::SetLookupText("MYKEY", L"Keyed Name");
    Start("[Names]\nknife_ct=My Knife\n[VrelKeys]\nshotgun_a=MYKEY\n");
    const WeaponNameCase cases[] = {
        {"knife_ct", 3, "weapon knife_ct: shown as \"My Knife\", from [Names]"},
        {"glock_silenced", 3, "weapon glock_silenced: shown as \"SILENCED HANDGUN\", from text key GLCKSI"},
        {"molotov", 3, "weapon molotov: shown as \"MOLOTOV\", from the fallback name of text key MLTOV"},
        {"shotgun_a", 4, "weapon shotgun_a: shown as \"KEYED NAME\", from text key MYKEY of [VrelKeys]"},
        {"pipe_b", 4, "weapon pipe_b: shown as \"SHOTGUN\", from the type name"},
        {"C_nightstick_(CT)", 99, "weapon C_nightstick_(CT): shown as \"NIGHTSTICK\", from the cleaned internal name"},
    };
    // Each weapon is taken up three times, and held for a while each time.
    for (int round = 0; round < 3; ++round)
        for (const WeaponNameCase& c : cases) Hold(c.internalName, c.type, 5);
    const std::vector<std::string> later = Later();
    for (const WeaponNameCase& c : cases) EXPECT_EQ(CountOf(later, c.line), 1u) << c.line << "\n" << sim::Joined(later);
    EXPECT_EQ(StartingWith(later, "weapon ").size(), 6u) << sim::Joined(later);
}

TEST_F(RunningLogTest, WeaponNamesStopAfterSixtyFourWithOneLineSayingSo) {
    sim::Scene().findEveryTexture = true;
    Start("");
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 70; ++i) Hold("weapon_" + std::to_string(i), 99);
    const std::vector<std::string> later = Later();
    const std::vector<std::string> weapons = StartingWith(later, "weapon ");
    ASSERT_EQ(weapons.size(), 64u) << sim::Joined(later);
    EXPECT_EQ(weapons.front(), "weapon weapon_0: shown as \"WEAPON 0\", from the cleaned internal name");
    EXPECT_EQ(weapons.back(), "weapon weapon_63: shown as \"WEAPON 63\", from the cleaned internal name");
    EXPECT_EQ(CountOf(later, "no more weapon names are logged: 64 written"), 1u) << sim::Joined(later);
}

TEST_F(RunningLogTest, MissingTextureOnceAndOnceMoreWhenFoundLater) {
    sim::Scene().findEveryTexture = true;
    sim::Scene().texturesLeftMissing = {kAmmoPlateTexture, "manrun"};
    Start("[Icon]\nIdlePose=manrun\n");
    Hold("glock", 3, 300);  // frame 256 searches again, and still finds nothing
    std::vector<std::string> later = Later();
    EXPECT_EQ(CountOf(later, "texture wpnammo: not found in the game's texture dictionaries"), 1u) << sim::Joined(later);
    EXPECT_EQ(CountOf(later, "texture manrun: not found in the game's texture dictionaries"), 1u) << sim::Joined(later);
    EXPECT_TRUE(StartingWith(later, "texture wpn_").empty()) << "the font variants are optional";
    EXPECT_EQ(StartingWith(later, "texture ").size(), 2u) << sim::Joined(later);

    sim::AddTexture(1, kAmmoPlateTexture);
    sim::RunFrames(300);
    later = Later();
    EXPECT_EQ(CountOf(later, "texture wpnammo: found on a later search"), 1u) << sim::Joined(later);
    EXPECT_EQ(StartingWith(later, "texture ").size(), 3u) << sim::Joined(later);
}

// ---------------------------------------------------------------------------------------
// Per-frame cost: an unchanged weapon's frames touch no file.

TEST_F(LoadLogTest, ThousandFramesOfAnUnchangedWeaponMakeNoFileCall) {
    sim::Scene().findEveryTexture = true;
    sim::Scene().texturesLeftMissing = {kAmmoPlateTexture};  // a texture missing all along
    // The clock is held, so that the settings file's look for edits (every 250 ms of wall
    // time) does not fall into the counted frames.
    const sim::LoadedPlugin plugin = sim::LoadPluginCountingImports("[Names]\nglock=Glock\n", true);
    ASSERT_NE(plugin.module, nullptr);
    EXPECT_GE(sim::ImportCalls()["WriteFile"], 11u) << "the start was logged through the counted imports";
    sim::Player player = sim::NewPlayer();
    player.slot(2) = sim::NewWeapon("glock", 3, 1, 2).base;
    sim::CurrentSlot() = 2;
    sim::RunFrames(10);  // the weapon's first frames read its sections and log it
    sim::ResetImportCalls();
    sim::RunFrames(1000);
    std::map<std::string, uint32_t> calls = sim::ImportCalls();
    std::set<std::string> called;
    for (const auto& [name, count] : calls) called.insert(name);
    // Only the pointer test and the clock; no file, profile or log call at all.
    EXPECT_EQ(called, (std::set<std::string>{"GetTickCount", "IsBadReadPtr"})) << [&] {
        std::string all;
        for (const auto& [name, count] : calls) all += name + " " + std::to_string(count) + "\n";
        return all;
    }();
    EXPECT_GT(calls["IsBadReadPtr"], 1000u) << "the counted frames ran the plug-in";
}

// ---------------------------------------------------------------------------------------
// The writer itself, in this program.

TEST(LogWriterTest, NumbersAndPathsAreWrittenAsReadersExpect) {
    const std::string folder = sim::NewTempFolder();
    char saved[MAX_PATH], savedName[MAX_PATH];
    const DWORD savedLength = GetEnvironmentVariableA("USERPROFILE", saved, MAX_PATH);
    const DWORD savedNameLength = GetEnvironmentVariableA("USERNAME", savedName, MAX_PATH);
    SetEnvironmentVariableA("USERPROFILE", "C:\\users\\Someone\\");
    SetEnvironmentVariableA("USERNAME", "Someone");
    const bool opened = OpenHudLog(sim::Wide(folder + "\\format.asi").c_str());
    if (savedLength > 0) SetEnvironmentVariableA("USERPROFILE", saved);
    if (savedNameLength > 0) SetEnvironmentVariableA("USERNAME", savedName);
    ASSERT_TRUE(opened);
    struct Case {
        void (*write)(HudLogLine&);
        std::string text;
    };
    std::string twoByteLine = "a";
    while (twoByteLine.size() + 2 <= kHudLogLineCapacity) twoByteLine += "\u00E9";
    const Case cases[] = {
        {[](HudLogLine& l) { LogDecimal(l, 0); }, "0"},
        {[](HudLogLine& l) { LogDecimal(l, -2147483647 - 1); }, "-2147483648"},
        {[](HudLogLine& l) { LogDecimal(l, 2147483647); }, "2147483647"},
        {[](HudLogLine& l) { LogUnsigned(l, 4294967295u); }, "4294967295"},
        {[](HudLogLine& l) { LogHex(l, 0); }, "0x0"},
        {[](HudLogLine& l) { LogHex(l, 0x55BC80); }, "0x55BC80"},
        {[](HudLogLine& l) { LogHex(l, 0xFFFFFFFFu); }, "0xFFFFFFFF"},
        {[](HudLogLine& l) { LogPath(l, L"C:\\Users\\someone\\Games\\hud.asi"); }, "%USERPROFILE%\\Games\\hud.asi"},
        {[](HudLogLine& l) { LogPath(l, L"C:\\users\\Someone"); }, "%USERPROFILE%"},
        {[](HudLogLine& l) { LogPath(l, L"C:\\users\\Someone2\\hud.asi"); }, "C:\\users\\Someone2\\hud.asi"},
        // The player's folders and name, in whatever the line holds (this program runs
        // under Wine): a start of the profile folder cut inside its last component, a
        // value quoted as written, a Linux home folder, the name as a path's component.
        {[](HudLogLine& l) { LogPath(l, L"C:\\users\\Some"); }, "%USERPROFILE%"},
        {[](HudLogLine& l) { LogText(l, "Font=\"c:/USERS/someone/f\""); }, "Font=\"%USERPROFILE%/f\""},
        {[](HudLogLine& l) { LogPath(l, L"Z:\\home\\gamer\\Games\\hud.asi"); }, "~\\Games\\hud.asi"},
        {[](HudLogLine& l) { LogPath(l, L"D:\\Games\\SOMEONE\\hud.asi"); }, "D:\\Games\\%USERNAME%\\hud.asi"},
        {[](HudLogLine& l) { LogPath(l, L"D:\\Games\\hud.asi"); }, "D:\\Games\\hud.asi"},
        {[](HudLogLine& l) { LogTextCut(l, "glock_silenced", 5); }, "glock"},
        {[](HudLogLine& l) { LogText(l, std::string(kHudLogLineCapacity + 88, 'a').c_str()); },
         std::string(kHudLogLineCapacity, 'a')},
        // Paths in any script and the ANSI code page's texts (1252 here) are written as UTF-8.
        {[](HudLogLine& l) { LogPath(l, L"D:\\\u0418\u0433\u0440\u044B\\\u30B2\u30FC\u30E0\\hud.asi"); },
         "D:\\\u0418\u0433\u0440\u044B\\\u30B2\u30FC\u30E0\\hud.asi"},
        {[](HudLogLine& l) { LogPath(l, L"D:\\\U0001F3AE\\hud.asi"); }, "D:\\\U0001F3AE\\hud.asi"},
        {[](HudLogLine& l) { LogText(l, "Caf\xE9 \x80 \x81"); }, "Caf\u00E9 \u20AC \u0081"},
        {[](HudLogLine& l) { LogTextCut(l, "\xE9t\xE9 long", 3); }, "\u00E9t\u00E9"},
        // A line cut among two-byte characters ends with whole ones: one byte short of full.
        {[](HudLogLine& l) {
             LogText(l, "a");
             LogText(l, std::string(kHudLogLineCapacity, '\xE9').c_str());
         },
         twoByteLine},
    };
    std::string expected;
    for (const Case& c : cases) {
        HudLogLine line;
        LogBegin(line, "");
        c.write(line);
        WriteLogLine(line);
        expected += c.text + "\r\n";
    }
    sim::LoadedPlugin log;
    log.logPath = folder + "\\format.log";
    EXPECT_EQ(log.Log(), expected);
}

TEST(LogWriterTest, StopsWithinSixtyFourKiBWithALineSayingSo) {
    const std::string folder = sim::NewTempFolder();
    ASSERT_TRUE(OpenHudLog(sim::Wide(folder + "\\hud").c_str()));  // no '.': ".log" is appended
    HudLogLine line;
    int written = 0;
    for (; written < 2000 && HudLogOpen(); ++written) {
        LogBegin(line, "line ");
        LogDecimal(line, written);
        LogText(line, std::string(90, '.').c_str());
        WriteLogLine(line);
    }
    EXPECT_FALSE(HudLogOpen());
    WriteLogLine(line);  // nothing more once closed
    sim::LoadedPlugin log;
    log.logPath = folder + "\\hud.log";
    const std::string text = log.Log();
    EXPECT_LE(text.size(), kHudLogLimit);
    EXPECT_GT(text.size(), kHudLogLimit - 200);
    const std::vector<std::string> lines = sim::SplitLines(text);
    ASSERT_GT(lines.size(), 600u);
    EXPECT_EQ(lines.back(), "(the log stops here: it has reached its limit of 64 KiB)");
    EXPECT_EQ(text.compare(text.size() - 2, 2, "\r\n"), 0);
    // Every line before it is whole, and none is missing or repeated.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i], "line " + std::to_string(i) + std::string(90, '.')) << i;
    EXPECT_EQ(lines.size() - 1, static_cast<size_t>(written - 1));
}

// A write that fails or falls short ends the log: nothing after it is written, and only
// the bytes reported written count towards the limit.
struct FailingWrite {
    const char* name;
    uint32_t writeThatFails;  // 1 for the first write of a line's bytes
    bool reportsFailure;      // else it reports success with fewer bytes written
    uint32_t bytesWritten;    // of the failing write's bytes
};
void PrintTo(const FailingWrite& c, std::ostream* os) { *os << c.name; }

class LogWriteFailureTest : public ::testing::TestWithParam<FailingWrite> {
protected:
    static FailingWrite& Failure() {
        static FailingWrite failure;
        return failure;
    }
    static uint32_t& Writes() {
        static uint32_t writes = 0;
        return writes;
    }
    void TearDown() override { HudLogWrite = kRealWrite; }
    static inline const auto kRealWrite = HudLogWrite;
};

TEST_P(LogWriteFailureTest, StopsTheLogAndCountsOnlyWhatWasWritten) {
    const std::string folder = sim::NewTempFolder();
    ASSERT_TRUE(OpenHudLog(sim::Wide(folder + "\\hud.asi").c_str()));
    Failure() = GetParam();
    Writes() = 0;
    // Every write goes to the file; the failing one writes its share and answers as the case says.
    HudLogWrite = [](const char* bytes, uint32_t count, uint32_t* written) {
        const bool fails = ++Writes() == Failure().writeThatFails;
        const uint32_t share = fails ? std::min(Failure().bytesWritten, count) : count;
        if (!kRealWrite(bytes, share, written)) return false;
        return !(fails && Failure().reportsFailure);
    };
    HudLogLine line;
    for (int i = 0; i < 5; ++i) {
        LogBegin(line, "line ");
        LogDecimal(line, i);
        WriteLogLine(line);
    }
    EXPECT_FALSE(HudLogOpen());
    const uint32_t writes = Writes();
    WriteLogLine(line);
    EXPECT_EQ(Writes(), writes) << "nothing is written once the log has stopped";
    const uint32_t fails = GetParam().writeThatFails;
    EXPECT_EQ(writes, fails) << "the failing write is the last one";
    sim::LoadedPlugin log;
    log.logPath = folder + "\\hud.log";
    const std::string text = log.Log();
    // Each line is two writes: its text ("line N", 6 bytes) and its line end.
    std::string expected;
    for (uint32_t w = 1; w < fails; ++w) expected += w % 2 == 1 ? "line " + std::to_string(w / 2) : "\r\n";
    expected += std::string(fails % 2 == 1 ? "line " + std::to_string(fails / 2) : "\r\n").substr(0, GetParam().bytesWritten);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(HudLogBytesWritten(), text.size());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, LogWriteFailureTest,
    ::testing::Values(FailingWrite{"FailsAtOnce", 1, true, 0}, FailingWrite{"FailsAtALineEnd", 4, true, 0},
                      FailingWrite{"FailsAfterPart", 5, true, 3}, FailingWrite{"ShortLineEnd", 6, false, 1},
                      FailingWrite{"ShortText", 3, false, 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
