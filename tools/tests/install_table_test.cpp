// The install layouts: each a game folder as a player leaves it, the simulated game
// started there as a program of its own through the stand-in ASI loader
// (hostsim/asi_loader.cpp, hostsim/sim_game.cpp), and what happened beside what the
// folder check says of the same folder. The check must say "All well" only where the
// plug-in attached, patched the game and drew every frame with its own settings file, and
// name why where it did not run; before the game has been started, it says so.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "tools/check/game_check.h"

namespace {

constexpr int kFrames = 5;  // what the simulated game runs (hostsim/sim_game.cpp)

std::string ReadOrFail(const std::string& path) {
    const std::string text = sim::ReadWholeFile(path);
    if (text.empty()) ADD_FAILURE() << "cannot read " << path;
    return text;
}

// The pieces of a layout, read once.
struct Pieces {
    std::string game, lateGame, loader, plugin, ini, wineDinput8;
    Pieces() {
        const std::string bin = sim::ProgramFolder();
        game = ReadOrFail(bin + "\\sim_game.exe");
        lateGame = ReadOrFail(bin + "\\sim_game_late.exe");
        loader = ReadOrFail(bin + "\\asi_loader.dll");
        plugin = ReadOrFail(bin + "\\hud.dll");
        ini = ReadOrFail(HUD_DIST_INI);
        char system[MAX_PATH];
        const UINT n = GetSystemDirectoryA(system, MAX_PATH);
        wineDinput8 = ReadOrFail(std::string(system, n) + "\\dinput8.dll");
    }
};

const Pieces& P() {
    static const Pieces pieces;
    return pieces;
}

enum class Piece { Game, LateGame, Loader, Plugin, Ini, WineDinput8, Text };

struct LayoutFile {
    const char* path;  // relative to the game folder
    Piece piece;
    const char* text = "";  // for Piece::Text
};

const std::string& Contents(const LayoutFile& f) {
    switch (f.piece) {
        case Piece::Game: return P().game;
        case Piece::LateGame: return P().lateGame;
        case Piece::Loader: return P().loader;
        case Piece::Plugin: return P().plugin;
        case Piece::Ini: return P().ini;
        case Piece::WineDinput8: return P().wineDinput8;
        case Piece::Text: break;
    }
    static std::string text;
    text = f.text;
    return text;
}

struct Layout {
    const char* what;
    std::vector<LayoutFile> files;
    // The game's command line after its name (the DLL the late game loads) and the DLL
    // override its start is given under Wine ("dinput8=n,b"; empty: none; the executable
    // is then renamed, see ExecutableFor).
    const char* arguments;
    const char* override;
    // What happened, as Outcome() writes it, and the start of the folder check's first line.
    const char* outcome;
    const char* verdict;
};

// The game's executable name for a DLL override ("dinput8=n,b"): Wine takes a process's
// load order from its Unix environment at the start or from the prefix's registry, not
// from the Windows environment a parent hands over, so each override is the registry's
// own for one executable name (AppDefaults\NAME.exe\DllOverrides); game.exe has none.
std::string ExecutableFor(const std::string& override) {
    if (override.empty()) return "game.exe";
    const std::string dll = override.substr(0, override.find('='));
    const std::string name = "game-" + dll + ".exe";
    const std::wstring key = L"Software\\Wine\\AppDefaults\\" + sim::Wide(name) + L"\\DllOverrides";
    HKEY opened = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr),
              ERROR_SUCCESS);
    const wchar_t order[] = L"native,builtin";
    EXPECT_EQ(RegSetValueExW(opened, sim::Wide(dll).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order),
                             sizeof(order)),
              ERROR_SUCCESS);
    RegCloseKey(opened);
    return name;
}

// Starts the game (game.exe of the layout, renamed for its DLL override) in `folder` and
// waits for it; its game.result, or empty.
std::string StartGame(const std::string& folder, const std::string& arguments, const std::string& override,
                      const std::string& currentFolder) {
    const std::string exe = folder + "\\" + ExecutableFor(override);
    if (exe != folder + "\\game.exe") {
        EXPECT_TRUE(MoveFileW(sim::Wide(folder + "\\game.exe").c_str(), sim::Wide(exe).c_str()));
    }
    std::wstring commandLine = L"\"" + sim::Wide(exe) + L"\" " + sim::Wide(arguments);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        sim::Wide(currentFolder).c_str(), &startup, &process)) {
        ADD_FAILURE() << exe << " did not start: error " << GetLastError();
        return "";
    }
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0) << folder;
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    EXPECT_EQ(status, 0u) << folder;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return sim::ReadWholeFile(folder + "\\game.result");
}

// The values of `key` in the game's result, in order.
std::vector<std::string> Values(const std::string& result, const std::string& key) {
    std::vector<std::string> values;
    for (size_t at = 0; at < result.size();) {
        const size_t end = std::min(result.find('\n', at), result.size());
        const std::string line = result.substr(at, end - at);
        if (line.compare(0, key.size() + 1, key + "=") == 0) values.push_back(line.substr(key.size() + 1));
        at = end + 1;
    }
    return values;
}

std::string Value(const std::string& result, const std::string& key) {
    const std::vector<std::string> values = Values(result, key);
    return values.empty() ? "" : values.front();
}

std::string Relative(const std::string& folder, const std::string& path) {
    const std::string prefix = folder + "\\";
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
}

// Every load log in the folder and one level of folders below it and below those.
void FindLogs(const std::string& folder, const std::string& below, int depth, std::vector<std::string>& logs) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(sim::Wide(folder + below + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = sim::Utf8(found.cFileName);
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (depth < 3) FindLogs(folder, below + "\\" + name, depth + 1, logs);
        } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0) {
            logs.push_back((below.empty() ? "" : below.substr(1) + "\\") + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// "loaded A, B; patched 8 by A; drew 5; settings A.ini found; logs A.log": the copies the
// game loaded in their order, how many of the eight places changed and by which copy, in
// how many frames the weapon box showed, the settings file the copy that patched read (its
// log's line), and the load logs in the folder.
std::string Outcome(const std::string& folder, const std::string& result) {
    std::string loaded;
    for (const std::string& copy : Values(result, "plugin")) loaded += (loaded.empty() ? "" : ", ") + Relative(folder, copy);
    const std::string patcher = Relative(folder, Value(result, "patcher"));
    std::string out = "loaded " + (loaded.empty() ? std::string("nothing") : loaded) + "; patched " +
                      Value(result, "patched") + (patcher.empty() ? "" : " by " + patcher) + "; drew " +
                      Value(result, "drew");
    if (!patcher.empty()) {
        const std::string log = sim::ReadWholeFile(sim::LogPathFor(folder + "\\" + patcher));
        std::string settings = "no log";
        for (const std::string& line : sim::SplitLines(log))
            if (line.compare(0, 15, "settings file: ") == 0) settings = line.substr(15);
        const size_t comma = settings.find(", ");
        if (comma != std::string::npos)
            settings = Relative(folder, settings.substr(0, comma)) +
                       (settings.compare(comma, 7, ", found") == 0 ? " found" : " not found");
        out += "; settings " + settings;
    }
    std::vector<std::string> logs;
    FindLogs(folder, "", 0, logs);
    std::sort(logs.begin(), logs.end());
    std::string listed;
    for (const std::string& log : logs) listed += (listed.empty() ? "" : ", ") + log;
    return out + "; logs " + (listed.empty() ? std::string("none") : listed);
}

std::string MakeLayout(const Layout& layout) {
    const std::string folder = sim::NewTempFolder();
    for (const LayoutFile& f : layout.files) {
        const std::string path = folder + "\\" + f.path;
        EXPECT_TRUE(sim::MakeFolders(path.substr(0, path.find_last_of('\\')))) << path;
        sim::WriteFile(path, Contents(f));
    }
    return folder;
}

// Whether the run shows the plug-in fully at work with its own settings file.
bool RanFully(const std::string& outcome) {
    return outcome.find("; patched 8 by ") != std::string::npos &&
           outcome.find("; drew " + std::to_string(kFrames) + ";") != std::string::npos &&
           outcome.find(" found;") != std::string::npos && outcome.find(" not found;") == std::string::npos;
}

// Each layout: the check before the start, the start, what happened, and the check after;
// the game's results.
std::vector<std::string> RunLayouts(const std::vector<Layout>& layouts, const std::string& startedIn = "") {
    std::vector<std::string> results;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const std::string folder = MakeLayout(layout);
        const Verdict before = GameVerdict(CheckGameFolder(folder, ""));
        const std::string result =
            StartGame(folder, layout.arguments, layout.override, startedIn.empty() ? folder : startedIn);
        results.push_back(result);
        if (result.empty()) {
            ADD_FAILURE() << "no game.result in " << folder;
            continue;
        }
        const std::string outcome = Outcome(folder, result);
        EXPECT_EQ(outcome, layout.outcome);
        // The loader puts the current folder back after each plug-in's entry point.
        EXPECT_EQ(Value(result, "folder_at_main"), startedIn.empty() ? folder : startedIn);
        const GameCheck check = CheckGameFolder(folder, "");
        const Verdict after = GameVerdict(check);
        const std::string line = after.Line();
        EXPECT_EQ(line.substr(0, std::string(layout.verdict).size()), layout.verdict) << FormatGameReport(check);
        // The check agrees with what happened: "All well" only where the plug-in ran with
        // its own settings file, and never before the game was started. With the log
        // turned off it cannot tell, and its first line says so.
        const bool logOff = check.Has(GameFindingKind::LogOff);
        EXPECT_EQ(logOff, line.find("; note: ") != std::string::npos && line.find("cannot be told") != std::string::npos)
            << line;
        if (!logOff && after.ExitStatus() == 0) {
            EXPECT_TRUE(RanFully(outcome)) << line << "\n" << outcome;
        }
        if (!logOff && !RanFully(outcome)) {
            EXPECT_EQ(after.ExitStatus(), 1) << line;
        }
        EXPECT_EQ(before.ExitStatus(), logOff ? 0 : 1) << before.Line();
    }
    return results;
}

constexpr const char* kDinput8 = "dinput8=n,b";
// The settings file turns the log off and keeps the game's hand icon: the one patch fewer
// shows that the copy read it.
constexpr const char* kLogOffIni = "[Plugin]\r\nLog=0\r\n[Icon]\r\nHideGameHand=0\r\n";

// Where the loader looks, one copy at a time, and where it does not.
TEST(InstallTableTest, WhereTheLoaderLooks) {
    using P = Piece;
    RunLayouts({
        {"beside the game",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"hud.asi", P::Plugin}, {"hud.ini", P::Ini}},
         "", kDinput8, "loaded hud.asi; patched 8 by hud.asi; drew 5; settings hud.ini found; logs hud.log",
         "All well"},
        {"in scripts",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"scripts\\hud.asi", P::Plugin},
          {"scripts\\hud.ini", P::Ini}},
         "", kDinput8,
         "loaded scripts\\hud.asi; patched 8 by scripts\\hud.asi; drew 5; settings scripts\\hud.ini found; logs "
         "scripts\\hud.log",
         "All well"},
        {"in plugins",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"plugins\\hud.asi", P::Plugin},
          {"plugins\\hud.ini", P::Ini}},
         "", kDinput8,
         "loaded plugins\\hud.asi; patched 8 by plugins\\hud.asi; drew 5; settings plugins\\hud.ini found; logs "
         "plugins\\hud.log",
         "All well"},
        {"the download's folder in scripts",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"scripts\\hud-1.0.0\\hud.asi", P::Plugin},
          {"scripts\\hud-1.0.0\\hud.ini", P::Ini}, {"scripts\\hud-1.0.0\\readme.txt", P::Text, "text"}},
         "", kDinput8,
         "loaded scripts\\hud-1.0.0\\hud.asi; patched 8 by scripts\\hud-1.0.0\\hud.asi; drew 5; settings "
         "scripts\\hud-1.0.0\\hud.ini found; logs scripts\\hud-1.0.0\\hud.log",
         "All well"},
        {"a subfolder of plugins",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"plugins\\hud\\hud.asi", P::Plugin},
          {"plugins\\hud\\hud.ini", P::Ini}},
         "", kDinput8,
         "loaded plugins\\hud\\hud.asi; patched 8 by plugins\\hud\\hud.asi; drew 5; settings plugins\\hud\\hud.ini "
         "found; logs plugins\\hud\\hud.log",
         "All well"},
        {"in update",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"update\\hud.asi", P::Plugin},
          {"update\\hud.ini", P::Ini}},
         "", kDinput8,
         "loaded update\\hud.asi; patched 8 by update\\hud.asi; drew 5; settings update\\hud.ini found; logs "
         "update\\hud.log",
         "All well"},
        {"two levels below scripts",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"scripts\\mods\\hud-1.0.0\\hud.asi", P::Plugin},
          {"scripts\\mods\\hud-1.0.0\\hud.ini", P::Ini}},
         "", kDinput8, "loaded nothing; patched 0; drew 0; logs none",
         "1 problem: scripts\\mods\\hud-1.0.0\\hud.asi: a copy one folder too deep"},
        {"the unzipped download's folder beside the game",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"hud-1.0.0\\hud.asi", P::Plugin},
          {"hud-1.0.0\\hud.ini", P::Ini}, {"hud-1.0.0\\readme.txt", P::Text, "text"}},
         "", kDinput8, "loaded nothing; patched 0; drew 0; logs none",
         "1 problem: hud-1.0.0\\hud.asi: a copy one folder too deep"},
        {"the loader's own file narrows it to scripts, the copy beside the game",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader},
          {"dinput8.ini", P::Text, "[globalsets]\r\nloadfromscriptsonly=1\r\n"}, {"hud.asi", P::Plugin},
          {"hud.ini", P::Ini}},
         "", kDinput8, "loaded nothing; patched 0; drew 0; logs none",
         "1 problem: hud.asi: dinput8.ini says loadfromscriptsonly=1"},
        {"global.ini narrows it to scripts, the copy in a subfolder of scripts",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader},
          {"global.ini", P::Text, "[Loader]\r\nLoadFromScriptsOnly=1\r\n"}, {"scripts\\hud\\hud.asi", P::Plugin},
          {"scripts\\hud\\hud.ini", P::Ini}},
         "", kDinput8,
         "loaded scripts\\hud\\hud.asi; patched 8 by scripts\\hud\\hud.asi; drew 5; settings scripts\\hud\\hud.ini "
         "found; logs scripts\\hud\\hud.log",
         "All well"},
    });
}

// What keeps the plug-in from running, or from running as set up.
TEST(InstallTableTest, WhatKeepsThePluginFromRunning) {
    using P = Piece;
    RunLayouts({
        {"no ASI loader",
         {{"game.exe", P::Game}, {"scripts\\hud.asi", P::Plugin}, {"scripts\\hud.ini", P::Ini}},
         "", kDinput8, "loaded nothing; patched 0; drew 0; logs none", "1 problem: no ASI loader"},
        {"under Wine without the DLL override",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"scripts\\hud.asi", P::Plugin},
          {"scripts\\hud.ini", P::Ini}},
         "", "", "loaded nothing; patched 0; drew 0; logs none",
         "1 problem: the plug-in has not run yet: start the game once, then check again; under Wine dinput8.dll is "
         "loaded only with its DLL override"},
        {"Wine's own dinput8.dll copied in under the loader's name",
         {{"game.exe", P::Game}, {"dinput8.dll", P::WineDinput8}, {"scripts\\hud.asi", P::Plugin},
          {"scripts\\hud.ini", P::Ini}},
         "", kDinput8, "loaded nothing; patched 0; drew 0; logs none",
         "1 problem: no ASI loader, so nothing loads the plug-in: dinput8.dll is the system's own"},
        {"the loader under a name this game does not load",
         {{"game.exe", P::Game}, {"d3d9.dll", P::Loader}, {"scripts\\hud.asi", P::Plugin},
          {"scripts\\hud.ini", P::Ini}},
         "", "d3d9=n,b", "loaded nothing; patched 0; drew 0; logs none",
         "1 problem: the plug-in has not run yet: start the game once, then check again"},
        {"the loader under a name no loader takes",
         {{"game.exe", P::Game}, {"asiloader.dll", P::Loader}, {"scripts\\hud.asi", P::Plugin},
          {"scripts\\hud.ini", P::Ini}},
         "", kDinput8, "loaded nothing; patched 0; drew 0; logs none", "1 problem: no ASI loader"},
        {"hidden extensions",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"scripts\\hud.asi.dll", P::Plugin},
          {"scripts\\hud.ini.txt", P::Ini}},
         "", kDinput8, "loaded nothing; patched 0; drew 0; logs none",
         "3 problems: scripts\\hud.asi.dll: the file is named \"hud.asi.dll\""},
        {"a copy under a name that is not .asi",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"scripts\\MyHud.dll", P::Plugin},
          {"scripts\\MyHud.ini", P::Ini}},
         "", kDinput8, "loaded nothing; patched 0; drew 0; logs none",
         "1 problem: scripts\\MyHud.dll: the ASI loader loads only files named .asi"},
        {"the settings file apart from the plug-in",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"hud.ini", P::Ini}, {"scripts\\hud.asi", P::Plugin}},
         "", kDinput8,
         "loaded scripts\\hud.asi; patched 8 by scripts\\hud.asi; drew 5; settings scripts\\hud.ini not found; logs "
         "scripts\\hud.log",
         "1 problem: hud.ini: move hud.ini into scripts\\: scripts\\hud.asi reads scripts\\hud.ini"},
        {"the log turned off",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"scripts\\hud.asi", P::Plugin},
          {"scripts\\hud.ini", P::Text, kLogOffIni}},
         "", kDinput8, "loaded scripts\\hud.asi; patched 7 by scripts\\hud.asi; drew 5; settings no log; logs none",
         "All well: nothing in "},
    });
}

// Two copies: the loader's order decides which one patches the game; the other refuses.
TEST(InstallTableTest, TwoCopiesTheFirstLoadedCounts) {
    using P = Piece;
    RunLayouts({
        {"beside the game and in scripts",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"scripts\\hud.asi", P::Plugin},
          {"scripts\\hud.ini", P::Ini}, {"hud.asi", P::Plugin}, {"hud.ini", P::Ini}},
         "", kDinput8,
         "loaded hud.asi, scripts\\hud.asi; patched 8 by hud.asi; drew 5; settings hud.ini found; logs hud.log, "
         "scripts\\hud.log",
         "2 problems: 2 copies of the plug-in: delete scripts\\hud.asi (with scripts\\hud.ini, scripts\\hud.log beside "
         "it) and keep hud.asi, which the ASI loader loads first"},
        {"in plugins and in scripts",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"plugins\\hud.asi", P::Plugin},
          {"plugins\\hud.ini", P::Ini}, {"scripts\\hud.asi", P::Plugin}, {"scripts\\hud.ini", P::Ini}},
         "", kDinput8,
         "loaded scripts\\hud.asi, plugins\\hud.asi; patched 8 by scripts\\hud.asi; drew 5; settings "
         "scripts\\hud.ini found; logs plugins\\hud.log, scripts\\hud.log",
         "2 problems: 2 copies of the plug-in: delete plugins\\hud.asi (with plugins\\hud.ini, plugins\\hud.log beside "
         "it) and keep scripts\\hud.asi, which the ASI loader loads first"},
        {"in a subfolder of scripts and in scripts",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"scripts\\a\\hud.asi", P::Plugin},
          {"scripts\\a\\hud.ini", P::Ini}, {"scripts\\hud.asi", P::Plugin}, {"scripts\\hud.ini", P::Ini}},
         "", kDinput8,
         "loaded scripts\\hud.asi, scripts\\a\\hud.asi; patched 8 by scripts\\hud.asi; drew 5; settings "
         "scripts\\hud.ini found; logs scripts\\a\\hud.log, scripts\\hud.log",
         "2 problems: 2 copies of the plug-in: delete scripts\\a\\hud.asi (with scripts\\a\\hud.ini, "
         "scripts\\a\\hud.log beside it) and keep scripts\\hud.asi, which the ASI loader loads first"},
        {"two names in one folder",
         {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"scripts\\hud.asi", P::Plugin},
          {"scripts\\hud.ini", P::Ini}, {"scripts\\Another.asi", P::Plugin}, {"scripts\\Another.ini", P::Ini}},
         "", kDinput8,
         "loaded scripts\\Another.asi, scripts\\hud.asi; patched 8 by scripts\\Another.asi; drew 5; settings "
         "scripts\\Another.ini found; logs scripts\\Another.log, scripts\\hud.log",
         "2 problems: 2 copies of the plug-in: delete scripts\\hud.asi (with scripts\\hud.ini, scripts\\hud.log beside "
         "it) and keep scripts\\Another.asi, which the ASI loader loads first"},
    });
}

// What the loader changes for the plug-in: its attach comes before the game's main, from
// the loader's hooked start-up call, or later for a game that loads the loader itself; the
// current folder is the plug-in's own while it attaches, whatever the game was started
// in. It attaches, patches and draws as when a test loads it.
TEST(InstallTableTest, WhatTheLoaderChangesForThePlugin) {
    using P = Piece;
    const Layout beforeMain = {
        "imported by the game: attached before its main",
        {{"game.exe", P::Game}, {"dinput8.dll", P::Loader}, {"scripts\\hud.asi", P::Plugin},
         {"scripts\\hud.ini", P::Ini}},
        "", kDinput8,
        "loaded scripts\\hud.asi; patched 8 by scripts\\hud.asi; drew 5; settings scripts\\hud.ini found; logs "
        "scripts\\hud.log",
        "All well"};
    const Layout late = {
        "loaded by the game after its start, under another loader's name",
        {{"game.exe", P::LateGame}, {"winmm.dll", P::Loader}, {"scripts\\hud.asi", P::Plugin},
         {"scripts\\hud.ini", P::Ini}},
        "winmm.dll", "winmm=n,b",
        "loaded scripts\\hud.asi; patched 8 by scripts\\hud.asi; drew 5; settings scripts\\hud.ini found; logs "
        "scripts\\hud.log",
        "All well"};
    const std::vector<std::string> results = RunLayouts({beforeMain, late});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(Value(results[0], "before_main"), "1") << results[0];
    EXPECT_EQ(Value(results[1], "before_main"), "0") << results[1];
    // Started from another folder that holds a settings file of the plug-in's name: the
    // copy reads its own, beside it, and the game's current folder is put back.
    const std::string elsewhere = sim::NewTempFolder();
    sim::WriteFile(elsewhere + "\\hud.ini", "[Icon]\r\nHideGameHand=0\r\n");
    RunLayouts({beforeMain}, elsewhere);
}

// A game that loads the loader itself by a path naming a folder in another script (here
// Cyrillic, outside the ANSI code page): the path reaches the load whole, and the loader
// there loads the plug-in from its own scripts folder.
TEST(InstallTableTest, LateGameLoadsThePathItIsGivenInAnyScript) {
    using P = Piece;
    const Layout layout = {
        "loaded by the game from a folder named in another script",
        {{"game.exe", P::LateGame},
         {"\u0437\u0430\u0433\u0440\u0443\u0437\u0447\u0438\u043A\\winmm.dll", P::Loader},
         {"\u0437\u0430\u0433\u0440\u0443\u0437\u0447\u0438\u043A\\scripts\\hud.asi", P::Plugin},
         {"\u0437\u0430\u0433\u0440\u0443\u0437\u0447\u0438\u043A\\scripts\\hud.ini", P::Ini}},
        "\u0437\u0430\u0433\u0440\u0443\u0437\u0447\u0438\u043A\\winmm.dll", "winmm=n,b", "", ""};
    SCOPED_TRACE(layout.what);
    const std::string folder = MakeLayout(layout);
    const std::string result = StartGame(folder, layout.arguments, layout.override, folder);
    ASSERT_FALSE(result.empty()) << "no game.result in " << folder;
    const std::string below = "\u0437\u0430\u0433\u0440\u0443\u0437\u0447\u0438\u043A\\scripts\\";
    EXPECT_EQ(Outcome(folder, result), "loaded " + below + "hud.asi; patched 8 by " + below + "hud.asi; drew 5; settings " +
                                           below + "hud.ini found; logs " + below + "hud.log");
    EXPECT_EQ(Value(result, "before_main"), "0") << result;
}

}  // namespace
