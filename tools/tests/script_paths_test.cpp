// The tools in folders in any script: hud_check on a settings file, a game executable and
// a whole game folder, and hud_preview with its temporary folder, each run as a player
// runs it (its arguments as wide characters, its output redirected, so UTF-8), in folders
// the ANSI code page (1252 here) cannot hold. The game folder's copy of the plug-in is
// loaded there into the simulated host first, so that its load log is the real one.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "tests/every_load_logs.h"
#include "tools/tests/pe_fixture.h"
#include "tools/tests/tool_run.h"

namespace {

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The line of `text` that starts with `start`; empty when there is none.
std::string LineStarting(const std::string& text, const std::string& start) {
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, start.size(), start) == 0) return text.substr(at, end - at);
        at = end + 1;
    }
    return "";
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(sim::Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsEmptyFolder(const std::string& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(sim::Wide(folder + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool empty = true;
    do {
        const std::wstring name = entry.cFileName;
        empty = empty && (name == L"." || name == L"..");
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return empty;
}

using sim::CyrillicFolderOfUnits;
using sim::kLongestPluginPath;

// A display name over 39 characters in code page 1252 ("Tr\u00E8s ... d\u00E9passe ..."),
// and how the reports quote its first 39, in UTF-8.
const std::string kLongName = "Tr\xE8s long nom d'arme qui d\xE9passe la limite";
const std::string kLongNameQuoted = "\"Tr\u00E8s long nom d'arme qui d\u00E9passe la lim\"";

struct ScriptFolderCase {
    const char* name;
    const char* folder;  // the game folder under a new folder; null: the copy's path at its longest
};

void PrintTo(const ScriptFolderCase& c, std::ostream* os) { *os << c.name; }

class ToolsInScriptFolderTest : public ::testing::TestWithParam<ScriptFolderCase> {
protected:
    void SetUp() override {
        const ScriptFolderCase& c = GetParam();
        const std::string root = sim::NewTempFolder();
        ASSERT_FALSE(root.empty());
        // The longest row: scripts\hud.asi, and its settings file, 259 units long.
        const size_t fixed = sim::Wide(root).size() + std::strlen("\\") + std::strlen("\\scripts\\hud.asi");
        game_ = root + "\\" + (c.folder != nullptr ? c.folder : CyrillicFolderOfUnits(kLongestPluginPath - fixed));
        ASSERT_TRUE(sim::MakeFolders(game_ + "\\scripts")) << game_;
        sim::WriteFile(game_ + "\\game.exe", pe_fixture::GameExecutable().text());
        sim::ResetHost();
        // A key the log and the checker report by its value, with letters of the ANSI code page.
        const std::string ini = "[Icon]\r\nHideGameHand=0\r\n[Names]\r\nglock=" + kLongName + "\r\n";
        plugin_ = sim::LoadPluginIn(game_, "hud.dll", ini.c_str(), "scripts\\hud.asi");
        ASSERT_NE(plugin_.module, nullptr) << plugin_.path;
        if (c.folder == nullptr) ASSERT_EQ(sim::Wide(plugin_.path).size(), kLongestPluginPath);
        ASSERT_FALSE(plugin_.Log().empty()) << "the copy wrote its log";
    }
    std::string game_;
    sim::LoadedPlugin plugin_;
};

TEST_P(ToolsInScriptFolderTest, HudCheckReadsTheSettingsTheExecutableAndTheGameFolder) {
    const std::string ini = game_ + "\\scripts\\hud.ini";
    const ToolRun settings = RunTool("hud_check.exe", {"--no-pause", ini, "--keys"});
    ASSERT_TRUE(settings.started);
    EXPECT_EQ(settings.status, 1u) << settings.output;
    EXPECT_TRUE(Holds(settings.output, "Settings file " + ini + ": 1 warning.\n")) << settings.output;
    EXPECT_TRUE(Holds(settings.output, "[Names] glock: the display name has 42 characters; the plug-in uses the first "
                                       "39: " + kLongNameQuoted + "\n"))
        << settings.output;
    const std::string row = LineStarting(settings.output, "  HideGameHand ");
    EXPECT_TRUE(Holds(row, " \"0\" ")) << "the file's value, in: " << row << "\n" << settings.output;

    const ToolRun exe = RunTool("hud_check.exe", {"--no-pause", "--exe", game_ + "\\game.exe"});
    ASSERT_TRUE(exe.started);
    EXPECT_EQ(exe.status, 0u) << exe.output;
    EXPECT_TRUE(Holds(exe.output, "Game executable: " + game_ + "\\game.exe\n")) << exe.output;

    // The folder: the build, the copy with its settings file, and its UTF-8 log read back.
    const ToolRun folder = RunTool("hud_check.exe", {"--no-pause", "--game", game_});
    ASSERT_TRUE(folder.started);
    for (const std::string& line :
         {"Game folder " + game_ + "\n", std::string("  game.exe: the game build the plug-in supports\n"),
          std::string("  scripts\\hud.asi: version " HUD_VERSION ", settings file scripts\\hud.ini\n"),
          std::string("  scripts\\hud.log: last start: version " HUD_VERSION ", game "),
          "  problem: scripts\\hud.log: line 4: [Names] glock: the display name has 42 characters; the plug-in uses the "
          "first 39: " + kLongNameQuoted + "\n"})
        EXPECT_TRUE(Holds(folder.output, line)) << line << " in\n" << folder.output;
}

// --fix in the same folders: the mended copy beside the settings file (at the longest path
// six units longer than the plug-in could read), then the file mended in place with its
// backup; and a settings file named in another script.
TEST_P(ToolsInScriptFolderTest, HudCheckFixesTheSettingsFileThere) {
    const std::string ini = game_ + "\\scripts\\hud.ini";
    const std::string before = "[Weapon]\r\nBoxWidth=0,3\r\nBoxHeigth=0.1\r\n";
    const std::string after = "[Weapon]\r\nBoxWidth=0.3\r\nBoxHeight=0.1\r\n";
    sim::WriteFile(ini, before);
    const ToolRun copy = RunTool("hud_check.exe", {"--no-pause", "--fix", ini});
    ASSERT_TRUE(copy.started);
    EXPECT_EQ(copy.status, 0u) << copy.output;
    const std::string fixed = game_ + "\\scripts\\hud.fixed.ini";
    EXPECT_EQ(LineStarting(copy.output, "All well: "),
              "All well: 2 changes written to " + fixed + ", and every key of it is read as written")
        << copy.output;
    EXPECT_TRUE(Holds(copy.output, "  line 3: BoxHeigth=0.1 -> BoxHeight=0.1\n")) << copy.output;
    EXPECT_EQ(sim::ReadWholeFile(fixed), after);
    EXPECT_EQ(sim::ReadWholeFile(ini), before);

    const ToolRun inPlace = RunTool("hud_check.exe", {"--no-pause", "--fix", ini, "--in-place"});
    ASSERT_TRUE(inPlace.started);
    EXPECT_EQ(inPlace.status, 0u) << inPlace.output;
    EXPECT_EQ(sim::ReadWholeFile(ini), after);
    EXPECT_EQ(sim::ReadWholeFile(ini + ".bak"), before);

    if (GetParam().folder == nullptr) return;  // no longer name fits there
    const std::string named = game_ + "\\Настройки 設定.ini";
    sim::WriteFile(named, "[Weapon]\r\nEnabled=yes\r\n");
    const ToolRun other = RunTool("hud_check.exe", {"--no-pause", "--fix", named});
    EXPECT_EQ(other.status, 0u) << other.output;
    const std::string namedFixed = game_ + "\\Настройки 設定.fixed.ini";
    EXPECT_TRUE(Holds(other.output, "written to " + namedFixed + "\n")) << other.output;
    EXPECT_EQ(sim::ReadWholeFile(namedFixed), "[Weapon]\r\nEnabled=1\r\n");
}

// hud_check --upgrade writes hud.upgraded.ini beside the copy's settings file, with its
// values and its [Names] entry, whose letters are the ANSI code page's, byte for byte. In
// the LongestPath row the new file's path is 9 units longer than the plug-in's limit of
// 259: Wine 8 writes it.
TEST_P(ToolsInScriptFolderTest, HudCheckUpgradesTheSettingsFileBesideIt) {
    const std::string ini = game_ + "\\scripts\\hud.ini", upgraded = game_ + "\\scripts\\hud.upgraded.ini";
    const std::string before = sim::ReadWholeFile(ini);
    const ToolRun run = RunTool("hud_check.exe", {"--no-pause", "--upgrade", ini});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.status, 0u) << run.output;
    EXPECT_EQ(LineStarting(run.output, "All well: "),
              "All well: wrote " + upgraded + ": 1 value kept, 68 keys added with their comments")
        << run.output;
    EXPECT_TRUE(Holds(run.output, "  line 2: [Icon] HideGameHand=0\n")) << run.output;
    const std::string written = sim::ReadWholeFile(upgraded);
    EXPECT_TRUE(Holds(written, "\r\nHideGameHand=0\r\n")) << written;
    EXPECT_TRUE(Holds(written, "\r\n[Names]\r\nglock=" + kLongName + "\r\n")) << written;
    EXPECT_EQ(sim::ReadWholeFile(ini), before);
}

// The preview's copies lie in %TEMP%\hud_preview\PID-N\K, deeper than the longest path: the
// rows without it.
class HudPreviewInScriptFolderTest : public ToolsInScriptFolderTest {};

TEST_P(HudPreviewInScriptFolderTest, RendersWithItsTemporaryFolderThere) {
    const std::string temp = game_ + "\\Temp";
    ASSERT_TRUE(sim::MakeFolders(temp));
    // Read by the copy in the temporary folder: without the weapon box no text is printed.
    const std::string ini = game_ + "\\scripts\\ohne Waffe.ini";
    sim::WriteFile(ini, "[Weapon]\r\nEnabled=0\r\n");
    const std::string out = game_ + "\\Bilder";
    const ToolRun run = RunTool(
        "hud_preview.exe",
        {"--plugin", sim::ProgramFolder() + "\\hud.dll", "--ini", ini, "--builtin", "armed", "--out", out}, temp);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.status, 0u) << run.output;
    EXPECT_TRUE(Holds(run.output, "settings " + ini + "\n")) << run.output;
    EXPECT_TRUE(Holds(run.output, out + "\\armed-16x9.png: 8 sprites, 0 texts\n")) << run.output;
    for (const char* file : {"armed-16x9.png", "armed-4x3.png", "armed-21x9.png", "armed-sheet.png"})
        EXPECT_TRUE(IsFile(out + "\\" + file)) << file << "\n" << run.output;
    EXPECT_TRUE(IsEmptyFolder(temp)) << "a run leaves nothing in the temporary folder";
}

TEST(HudPreviewTemporaryFolderTest, OneItCannotUseEndsTheRunWithAnError) {
    // %TEMP% names a file: no run folder can be made in it, and the run ends at once.
    const std::string file = sim::NewTempFolder() + "\\Файл";
    sim::WriteFile(file, "");
    const DWORD start = GetTickCount();
    const ToolRun run = RunTool("hud_preview.exe",
                                {"--plugin", sim::ProgramFolder() + "\\hud.dll", "--builtin", "armed", "--out",
                                 sim::NewTempFolder() + "\\out"},
                                file);
    ASSERT_TRUE(run.started);
    EXPECT_NE(run.status, 0u) << run.output;
    EXPECT_TRUE(Holds(run.output, "cannot make a folder for the plug-in's copy in the temporary folder")) << run.output;
    EXPECT_LT(GetTickCount() - start, 30000u);
}

const ScriptFolderCase kScriptFolders[] = {
    {"Latin1", "Jeux vidéo\\Forêt"},
    {"Dot", "Game v1.2"},
    {"Cyrillic", "Игры\\Город"},
    {"Japanese", "ゲーム\\街"},
    {"CyrillicUserFolder", "Пользователи\\Иван\\Игры"},
    {"LongestPath", nullptr},
};

std::string RowName(const ::testing::TestParamInfo<ScriptFolderCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Folders, ToolsInScriptFolderTest, ::testing::ValuesIn(kScriptFolders), RowName);
INSTANTIATE_TEST_SUITE_P(Folders, HudPreviewInScriptFolderTest,
                         ::testing::ValuesIn(kScriptFolders, kScriptFolders + 5), RowName);

}  // namespace
