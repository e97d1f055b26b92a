// The game folder check on folder trees made here: the built plug-in copied under various
// names, its tools, small PE files for the game's executables and the loaders, settings
// files, and load logs written by the real plug-in loaded into the simulated host, each
// tree with the findings it must give and the exit status.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "tests/every_load_logs.h"
#include "settings/profile_text.h"
#include "tools/check/game_check.h"
#include "tools/common/beside_file.h"
#include "tools/tests/pe_fixture.h"
#include "tools/tests/tool_run.h"

namespace {

// An empty result counts as a read failure, so an empty file fails here as well. ADD_FAILURE marks
// the test failed but does not stop it: the caller goes on with the empty text, and the findings
// that follow from that are secondary to this message.
std::string ReadWhole(const std::string& path) {
    const std::string text = sim::ReadWholeFile(path);
    if (text.empty()) ADD_FAILURE() << "cannot read " << path;
    return text;
}

// The built plug-in with another product version in its version resource's fixed part.
std::string PluginOfVersion(const std::string& plugin, uint16_t major, uint16_t minor, uint16_t patch) {
    // The change is made in a copy because the caller's plug-in text goes into other trees with
    // its built version.
    std::string copy = plugin;
    // The four bytes are the signature 0xFEEF04BD of VS_FIXEDFILEINFO as it lies in the file, low
    // byte first. The length is given explicitly so the string is built from exactly four bytes.
    // The first occurrence is taken.
    const size_t fixed = copy.find(std::string("\xBD\x04\xEF\xFE", 4));
    // The writes below reach up to byte fixed + 23, so 24 bytes have to be there from the
    // signature on. Without the check a truncated or resource-less image would be indexed past its
    // end.
    if (fixed == std::string::npos || fixed + 24 > copy.size()) {
        ADD_FAILURE() << "no fixed version information in the built plug-in";
        return copy;
    }
    // A version is packed as 16-bit halves: major and minor in the first word, patch in the upper
    // half of the second. Version 0.9.0 gives ms = 0x00000009 and ls = 0; 99.0.0 gives ms =
    // 0x00630000. The lowest 16 bits, a fourth number, stay 0.
    const uint32_t ms = (static_cast<uint32_t>(major) << 16) | minor, ls = static_cast<uint32_t>(patch) << 16;
    // Offsets 16 and 20 are the two halves of the product version in VS_FIXEDFILEINFO. The file
    // version at 8 and 12 keeps its built value. Bytes go out low first, so 0.9.0 writes 09 00 00
    // 00 and then four zeros.
    for (int i = 0; i < 4; ++i) {
        copy[fixed + 16 + i] = static_cast<char>((ms >> (8 * i)) & 0xFF);
        copy[fixed + 20 + i] = static_cast<char>((ls >> (8 * i)) & 0xFF);
    }
    return copy;
}

// The log the real plug-in writes at its start in the simulated host, after `before` has
// changed the host (the host is reset first).
std::string RealLog(const char* ini, const std::function<void()>& before = [] {}) {
    // The order matters: the reset comes first, or it would undo what `before` wrote, and the
    // plug-in is loaded last, because its log has to describe the host as `before` left it.
    sim::ResetHost();
    before();
    const sim::LoadedPlugin plugin = sim::LoadPlugin(ini);
    // EXPECT and not ASSERT, since an ASSERT macro returns without a value and so cannot stand in
    // a function that returns a string.
    EXPECT_NE(plugin.module, nullptr);
    // The log is read into the returned string before `plugin` goes out of scope, so the text does
    // not depend on the loaded copy afterwards.
    return plugin.Log();
}

// On success GetSystemDirectoryA returns the length without the terminating null, so the count is
// the length of the string. The first test reads the system's dinput8.dll from this folder.
std::string SystemFolder() {
    char folder[MAX_PATH];
    const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder, n);
}

// The logs of two copies started in one game: the second finds the first one's routine in
// the HUD slot and refuses the build.
std::pair<std::string, std::string> TwoCopiesLogs() {
    // One reset for both loads: a second reset would clear the slot the first copy has taken, and
    // the second would then find a fresh game. Both objects live until the two logs have been
    // read. The pair is in load order, so trees that use it must put the first log beside the copy
    // the loader loads first.
    sim::ResetHost();
    const sim::LoadedPlugin first = sim::LoadPlugin("");
    const sim::LoadedPlugin second = sim::LoadPlugin("");
    return {first.Log(), second.Log()};
}

// Turns a current log into one of another version by replacing the title up to its colon, and
// leaves the rest alone. `log` is taken by value, so the caller's text is unchanged. The title
// must match the built version exactly; if it doesn't, the expectation reports the log. NamingCopy
// can still put a path into the result, because it does not compare the version.
std::string WithVersionInTitle(std::string log, const std::string& version) {
    const std::string title = "HUD plug-in " HUD_VERSION ":";
    EXPECT_EQ(log.compare(0, title.size(), title), 0) << log;
    return log.replace(0, title.size(), "HUD plug-in " + version + ":");
}

// Keeps the first `count` lines with their line ends. `end` holds the last CR LF found, with 0
// standing for none yet, and each search starts two characters past it. For "A\r\nB\r\nC" and 2 it
// finds offsets 1 and 4, and returns the first 6 characters, "A\r\nB\r\n". The log must have at
// least `count` line ends.
std::string FirstLines(const std::string& log, int count) {
    size_t end = 0;
    for (int i = 0; i < count && end != std::string::npos; ++i) end = log.find("\r\n", end == 0 ? 0 : end + 2);
    return log.substr(0, end + 2);
}

// "kind subject" of every finding, in order.
std::vector<std::string> Findings(const GameCheck& check) {
    // A finding without a subject gives its kind alone, without a trailing space: "no loader" or
    // "two copies", against "loader dinput8.dll". The expected lists below are written in this
    // form, and since the order of the check is kept, they test the order as well.
    std::vector<std::string> out;
    for (const GameFinding& f : check.findings)
        out.push_back(std::string(GameFindingKindName(f.kind)) + (f.subject.empty() ? "" : " " + f.subject));
    return out;
}

// One file of a tree that MakeTree writes. Its place in the list matters as well as its path: it
// decides the file's age, and so which of a settings file and a log counts as the newer one.
struct TreeFile {
    std::string path;  // relative to the game folder
    std::string contents;
    // A load log's title names the copy beside it of the same name (`hud.asi` for
    // `hud.log`), as though it had run there; false: the log keeps the path it was written at.
    bool placed = true;
};

// The path without its last extension: "scripts\hud" of "scripts\hud.log".
std::string Stem(const std::string& path) { return path.substr(0, path.find_last_of('.')); }

// A load log with its title naming `pluginPath` in place of the copy that wrote it.
std::string NamingCopy(const std::string& log, const std::string& pluginPath) {
    // The end of the title's version is looked up in the log itself and not taken from the length
    // of `title`, because a log retitled by WithVersionInTitle may have a version of another
    // length.
    const std::string title = "HUD plug-in " HUD_VERSION ": ";
    const size_t titleEnd = log.find(": ") + 2, gameAt = log.find(", game ");
    // Just the first 12 characters, "HUD plug-in ", are compared, so the version may differ. A
    // text that does not start like a load log, such as "[12:00] started", or that has no ", game
    // " after its title, comes back unchanged.
    if (log.compare(0, 12, title, 0, 12) != 0 || gameAt == std::string::npos || gameAt < titleEnd) return log;
    // Everything between the title's ": " and ", game " is the path to replace. With V for the
    // version, "HUD plug-in V: C:\a\hud.dll, game ..." becomes "HUD plug-in V:
    // C:\tree\scripts\hud.asi, game ...".
    return log.substr(0, titleEnd) + pluginPath + log.substr(gameAt);
}

// Writes the files in their order: each write moves the file time one second on, so a
// file later in the list is newer.
std::string MakeTree(const std::vector<TreeFile>& files) {
    // Each call makes a new temporary folder, so cases cannot see each other's files. The returned
    // path has no trailing backslash; callers add one before a relative path.
    const std::string folder = sim::NewTempFolder();
    for (const TreeFile& f : files) {
        // Creates the parents from the outside in, since CreateDirectoryA makes one level at a
        // time: "scripts\mods\hud.asi" creates "scripts" and then "scripts\mods". The result is
        // ignored because a parent often exists already from an earlier file. A path such as
        // "hud.log\old.txt" makes a folder named hud.log in the same way.
        for (size_t at = f.path.find('\\'); at != std::string::npos; at = f.path.find('\\', at + 1))
            CreateDirectoryA((folder + "\\" + f.path.substr(0, at)).c_str(), nullptr);
        std::string contents = f.contents;
        // The size test asks for at least one character before the extension. The comparison is on
        // lower case, so a log in a tree has to be spelt ".log" to have its title adjusted.
        const bool log = f.path.size() > 4 && f.path.compare(f.path.size() - 4, 4, ".log") == 0;
        // The whole list is searched, not just the files written so far, so a log may stand before
        // its copy. Any extension but log and ini counts as the copy, which covers both hud.asi
        // and MyHud.dll. A log without such a neighbour keeps the path it was written at.
        for (const TreeFile& copy : files) {
            const std::string extension = copy.path.substr(copy.path.find_last_of('.') + 1);
            if (log && f.placed && Stem(copy.path) == Stem(f.path) && extension != "log" && extension != "ini")
                contents = NamingCopy(contents, folder + "\\" + copy.path);
        }
        sim::WriteFile(folder + "\\" + f.path, contents);
    }
    return folder;
}

// One row of the table in the test below: a tree, how the check is started on it, and what must
// come out.
struct TreeCase {
    const char* what;
    // Listed from oldest to newest. Most rows put the log after the settings file, as a start of
    // the game would; the row with settings edited after the last start puts the settings file
    // last to get the opposite.
    std::vector<TreeFile> files;
    const char* executable;  // --exe, relative to the tree; empty: none
    // The complete list in the form Findings gives, notes and good news included. A finding too
    // many fails the row just like a missing one.
    std::vector<std::string> findings;
    // 0 where the findings are good news or notes, such as "copy newer", "log off" or "log:
    // settings changed"; 1 where at least one is a problem; 2 where the executable named cannot be
    // read.
    int status;
};

TEST(GameFolderCheckTest, FindsTheProblemOfEachTree) {
    using pe_fixture::GameExecutable;
    using pe_fixture::OtherDll;
    // The built programs are read once and copied into many trees. The tools are among them so
    // that rows can show that hud_check.exe and hud_preview.exe are not reported as executables of
    // the wrong build.
    const std::string bin = sim::ProgramFolder();
    const std::string plugin = ReadWhole(bin + "\\hud.dll");
    const std::string checker = ReadWhole(bin + "\\hud_check.exe");
    const std::string preview = ReadWhole(bin + "\\hud_preview.exe");
    const std::string ini = ReadWhole(HUD_DIST_INI);
    const std::string game = GameExecutable().text();
    pe_fixture::PeImage otherBuild = GameExecutable();
    // A single changed value is enough to make another build: the check expects 0x556BF0 at this
    // address and finds 0x556C00, as the report test below spells out.
    otherBuild.Put32(0x6648F0, 0x556C00);
    pe_fixture::PeImage patched = GameExecutable();
    // These two places belong to the plug-in's patches and do not decide which build it is. The
    // executable is therefore still reported as the game build, followed by one "patched on disk"
    // for each of the two.
    patched.Put32(0x664F10, 0x10001000);  // the weapon HUD slot
    patched.Put32(0x55BAD5, 0x10002000);  // the first slot colour push
    const std::string loader = OtherDll().text();
    // The system's own DLLs: Wine's marks its DOS stub; the version resource of Wine's own
    // dinput8.dll names Microsoft as its company, which tells it with the mark wiped, too.
    pe_fixture::PeImage wineImage = OtherDll();
    // File offset 0x40 is the first byte after the 64-byte DOS header, where the stub begins.
    wineImage.PutFileBytes(0x40, "Wine builtin DLL");
    const std::string wineDll = wineImage.text();
    std::string microsoftDll = ReadWhole(SystemFolder() + "\\dinput8.dll");
    // The test needs Wine's own dinput8.dll here. With any other file the next step would wipe
    // unrelated bytes, and the row for Microsoft's version resource would no longer show what it
    // is meant to, so the test stops.
    ASSERT_EQ(microsoftDll.substr(0x40, 16), "Wine builtin DLL");
    // Sixteen bytes replace sixteen, the length of "Wine builtin DLL", so nothing behind them
    // moves and the version resource stays the one thing that identifies the DLL.
    microsoftDll.replace(0x40, 16, 16, '\0');
    // 0x8664 is the x64 machine type and 0x20B the magic number of a PE32+ optional header. The
    // same image serves as a loader of the wrong kind and, under the name Config.exe, as an
    // executable that is not the game.
    const std::string loader64 = OtherDll(0x8664, 0x20B).text();

    const std::string log = RealLog("");
    // The game as `patched` holds it: patch 3 skipped, 5 to 8 not tried.
    const std::string patchedLog = RealLog("", [] {
        // The same addresses and values as in `patched`, so the log and the executable on disk
        // tell one story. The disk shows two changed places, but the log leaves five patches out,
        // number 3 and numbers 5 to 8, hence five "patch not installed" in that row.
        sim::HostWrite32(0x664F10, 0x10001000);
        sim::HostWrite32(0x55BAD5, 0x10002000);
    });
    const std::string noSettingsLog = RealLog(nullptr);
    // Two different findings from one file: HideGameHand=0 turns a patch off, and the misspelt
    // BoxWitdh is a key the plug-in does not know. The misspelling is deliberate and must stay.
    const std::string findingsIni = "[Icon]\r\nHideGameHand=0\r\n[Weapon]\r\nBoxWitdh=0.3\r\n";
    const std::string findingsLog = RealLog(findingsIni.c_str());
    std::string manyFindingsIni = "[Weapon]\r\n";
    // Twelve unknown keys are two more than the ten that are listed one by one, so the line for
    // the rest is needed.
    for (int i = 0; i < 12; ++i) manyFindingsIni += "Unknown" + std::to_string(i) + "=1\r\n";
    const std::string manyFindingsLog = RealLog(manyFindingsIni.c_str());
    // The first ten settings lines of a log are listed, then how many more there are.
    std::vector<std::string> manyFindings = {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi",
                                             "log scripts\\hud.log"};
    // Eleven equal entries: ten settings lines and one for the remaining 12 - 10 = 2. The subject
    // is the log in each of them, so the strings do not differ.
    manyFindings.insert(manyFindings.end(), 11, "log: settings scripts\\hud.log");
    // An edit while the game ran: the file read again, a patch key that counts from the
    // next start, and a new finding.
    const std::string editedIni = "[Weapon]\r\nEnabled=0\r\nBoxWitdh=0.1\r\n";
    std::string editedLog;
    {
        // The braces end the life of `running` before TwoCopiesLogs resets the host for its own
        // loads.
        sim::ResetHost();
        const sim::LoadedPlugin running = sim::LoadPlugin("");
        sim::NewPlayer();
        // The plug-in started with empty settings, so the edit is a real change of the file it is
        // already using. Writing it before the load would give an ordinary start with findings and
        // no reread.
        sim::WriteFile(running.folder + "\\hud.ini", editedIni);
        // Time has to pass and frames have to run before the edit shows up in the log. The
        // assertion after this block checks that it did, so a wait that is too short stops the
        // test there and does not surface as a puzzling list of findings.
        Sleep(300);
        for (int frame = 0; frame < 300; ++frame) sim::RunFrame();
        editedLog = running.Log();
    }
    ASSERT_NE(editedLog.find("settings: read again after an edit"), std::string::npos) << editedLog;
    const auto [firstLog, secondLog] = TwoCopiesLogs();
    // Several expectations below rest on the second copy being refused. If the simulated host ever
    // let it start, the rows with two copies would fail for a reason that has nothing to do with
    // the folder check.
    ASSERT_NE(secondLog.find("game build: refused"), std::string::npos) << secondLog;

    // Several rows are pairs that differ in one point and should be changed together. A lone
    // hud.asi in a folder beside the game is "copy too deep", but with its settings file, readme
    // and tools the folder is one "unzipped download". A log placed with its copy counts as a run,
    // the same log with its old path does not. No .exe at all gives "no executable", wrong ones
    // give "no game build" and a line for each.
    const TreeCase cases[] = {
        {"all well",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini},
          {"scripts\\hud.log", log}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "log scripts\\hud.log"},
         0},
        {"a correct install that has not run yet",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "no log scripts\\hud.log",
          "not run yet"},
         1},
        {"a log moved here with its copy from where it ran",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini},
          {"scripts\\hud.log", log, false}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "log scripts\\hud.log",
          "log of another copy scripts\\hud.log", "not run yet"},
         1},
        {"what hud_check --fix and --upgrade leave beside a copy's settings file: notes; the same names of no copy's "
         "file are not",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini},
          {"scripts\\hud.log", log}, {"scripts\\hud.fixed.ini", ini}, {"scripts\\Hud.INI.bak", ini},
          {"scripts\\hud.upgraded.ini", ini}, {"other.fixed.ini", ini}, {"other.ini.bak", ini},
          {"other.upgraded.ini", ini}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "hidden extension other.ini.bak",
          "mended settings scripts\\Hud.INI.bak", "settings without copy other.fixed.ini",
          "settings without copy other.upgraded.ini", "mended settings scripts\\hud.fixed.ini",
          "mended settings scripts\\hud.upgraded.ini", "log scripts\\hud.log"},
         1},
        {"the plug-in saved with a hidden extension",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi.dll", plugin}, {"scripts\\hud.ini", ini}},
         "",
         {"game build game.exe", "loader dinput8.dll", "hidden extension scripts\\hud.asi.dll",
          "copy scripts\\hud.asi.dll", "no log scripts\\hud.asi.log"},
         1},
        {"the plug-in as a text file, the settings file too",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud.asi.txt", plugin}, {"hud.ini.txt", ini}},
         "",
         {"game build game.exe", "loader dinput8.dll", "hidden extension hud.asi.txt", "hidden extension hud.ini.txt",
          "copy hud.asi.txt", "copy without settings hud.asi.txt", "no log hud.asi.log"},
         1},
        {"the download's folder put into scripts: the loader reads one level below it",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud-1.0.0\\hud.asi", plugin},
          {"scripts\\hud-1.0.0\\hud.ini", ini}, {"scripts\\hud-1.0.0\\readme.txt", "text"},
          {"scripts\\hud-1.0.0\\hud.log", log}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud-1.0.0\\hud.asi",
          "log scripts\\hud-1.0.0\\hud.log"},
         0},
        {"the download's folder two levels below scripts, and one beside the game",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\mods\\hud-1.0.0\\hud.asi", plugin},
          {"hud-1.0.0\\hud.asi", plugin}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy too deep hud-1.0.0\\hud.asi",
          "copy too deep scripts\\mods\\hud-1.0.0\\hud.asi"},
         1},
        {"the download unzipped into the game's folder: what to copy out of it",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud-1.0.0\\hud.asi", plugin}, {"hud-1.0.0\\hud.ini", ini},
          {"hud-1.0.0\\readme.txt", "text"}, {"hud-1.0.0\\tools\\hud_check.exe", checker}},
         "",
         {"game build game.exe", "loader dinput8.dll", "unzipped download hud-1.0.0"},
         1},
        {"update\\ is read last, after scripts\\",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"update\\hud.asi", plugin}, {"update\\hud.ini", ini},
          {"update\\hud.log", secondLog}, {"scripts\\sub\\hud.asi", plugin}, {"scripts\\sub\\hud.ini", ini},
          {"scripts\\sub\\hud.log", firstLog}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\sub\\hud.asi", "copy update\\hud.asi",
          "two copies", "log scripts\\sub\\hud.log", "log update\\hud.log", "log: build refused update\\hud.log"},
         1},
        {"the loader's settings narrow it to scripts\\: the copy beside the game is not loaded",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"dinput8.ini", "[globalsets]\r\nloadfromscriptsonly=1\r\n"},
          {"hud.asi", plugin}, {"hud.ini", ini}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy hud.asi", "copy not loaded hud.asi", "no log hud.log"},
         1},
        {"Wine's own dinput8.dll and a version resource of Microsoft's under the loaders' names",
         {{"game.exe", game}, {"dinput8.dll", wineDll}, {"winmm.dll", microsoftDll}, {"scripts\\hud.asi", plugin},
          {"scripts\\hud.ini", ini}},
         "",
         {"game build game.exe", "system dll dinput8.dll", "system dll winmm.dll", "no loader",
          "copy scripts\\hud.asi", "no log scripts\\hud.log"},
         1},
        {"a copy not named .asi, which no log shows to have run",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"plugins\\MyHud.dll", plugin}, {"plugins\\MyHud.ini", ini}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy plugins\\MyHud.dll", "copy not loaded plugins\\MyHud.dll",
          "no log plugins\\MyHud.log"},
         1},
        {"a texture the settings name is missing in the game",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini},
          {"scripts\\hud.log", log + "texture mygun: not found in the game's texture dictionaries\r\n"
                                       "texture late: not found in the game's texture dictionaries\r\n"
                                       "texture late: found on a later search\r\n"}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "log scripts\\hud.log",
          "log: texture missing scripts\\hud.log"},
         1},
        {"the release unzipped into the game folder, without a loader",
         {{"game.exe", game}, {"hud.asi", plugin}, {"hud.ini", ini}, {"hud_check.exe", checker},
          {"hud_preview.exe", preview}, {"readme.txt", "text"}},
         "",
         {"game build game.exe", "no loader", "copy hud.asi", "no log hud.log"},
         1},
        {"no executable of the supported build",
         {{"launcher.exe", otherBuild.text()}, {"setup.exe", "not an executable"}, {"Config.exe", loader64},
          {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini},
          {"scripts\\hud.log", log}},
         "",
         {"no game build", "not the game build Config.exe", "not the game build launcher.exe",
          "not the game build setup.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "log scripts\\hud.log"},
         1},
        {"executable patched on disk, and the log of a start in it",
         {{"game.exe", patched.text()}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin},
          {"scripts\\hud.ini", ini}, {"scripts\\hud.log", patchedLog}},
         "",
         {"game build game.exe", "patched on disk game.exe", "patched on disk game.exe", "loader dinput8.dll",
          "copy scripts\\hud.asi", "log scripts\\hud.log", "log: patch not installed scripts\\hud.log",
          "log: patch not installed scripts\\hud.log", "log: patch not installed scripts\\hud.log",
          "log: patch not installed scripts\\hud.log", "log: patch not installed scripts\\hud.log"},
         1},
        {"a 64-bit loader beside a good one, names in any case",
         {{"game.exe", game}, {"dinput8.dll", loader64}, {"WINMM.DLL", loader}, {"Scripts\\hud.asi", plugin},
          {"Scripts\\hud.ini", ini}, {"Scripts\\hud.log", log}},
         "",
         {"game build game.exe", "loader not 32-bit dinput8.dll", "loader WINMM.DLL", "copy Scripts\\hud.asi",
          "log Scripts\\hud.log"},
         1},
        {"the settings file beside the executable, the copy in scripts",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud.ini", ini}, {"scripts\\hud.asi", plugin},
          {"scripts\\hud.log", noSettingsLog}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "settings elsewhere hud.ini",
          "log scripts\\hud.log"},
         1},
        {"a copy under another name, beside another mod's files",
         {{"game.exe", game}, {"version.dll", loader}, {"plugins\\MyHud.dll", plugin}, {"plugins\\MyHud.ini", ini},
          {"plugins\\MyHud.log", log}, {"plugins\\other.asi", loader}, {"plugins\\other.ini", "[Other]\r\nA=1\r\n"}},
         "",
         {"game build game.exe", "loader version.dll", "copy plugins\\MyHud.dll", "log plugins\\MyHud.log"},
         0},
        {"two copies",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud.asi", plugin}, {"hud.ini", ini}, {"hud.log", firstLog},
          {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini}, {"scripts\\hud.log", secondLog}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy hud.asi", "copy scripts\\hud.asi", "two copies",
          "log hud.log", "log scripts\\hud.log", "log: build refused scripts\\hud.log"},
         1},
        {"a copy older than the checker",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", PluginOfVersion(plugin, 0, 9, 0)},
          {"scripts\\hud.ini", ini}, {"scripts\\hud.log", WithVersionInTitle(log, "0.9.0")}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "copy older scripts\\hud.asi",
          "log scripts\\hud.log"},
         1},
        {"a newer copy with its log turned off",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", PluginOfVersion(plugin, 99, 0, 0)},
          {"scripts\\hud.ini", "[Plugin]\r\nLog=0\r\n"}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "copy newer scripts\\hud.asi",
          "log off scripts\\hud.log"},
         0},
        {"a log left by an earlier version",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini},
          {"scripts\\hud.log", WithVersionInTitle(log, "0.9.0")}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "log scripts\\hud.log",
          "log of another version scripts\\hud.log", "not run yet"},
         1},
        {"a log with a patch turned off and a settings finding",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin},
          {"scripts\\hud.ini", findingsIni}, {"scripts\\hud.log", findingsLog}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "log scripts\\hud.log",
          "log: patch off scripts\\hud.log", "log: settings scripts\\hud.log"},
         1},
        {"a log with many settings findings",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin},
          {"scripts\\hud.ini", manyFindingsIni}, {"scripts\\hud.log", manyFindingsLog}},
         "",
         manyFindings,
         1},
        {"a log of settings edited while the game ran",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin},
          {"scripts\\hud.ini", editedIni}, {"scripts\\hud.log", editedLog}},
         "",
         // The simulated host's dictionaries are empty: every texture drawn is missing.
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "log scripts\\hud.log",
          "log: next start scripts\\hud.log", "log: texture missing scripts\\hud.log", "log: settings scripts\\hud.log"},
         1},
        {"settings edited after the last start",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.log", log},
          {"scripts\\hud.ini", ini}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "log scripts\\hud.log",
          "log: settings changed scripts\\hud.log"},
         0},
        {"another program's log under the copy's log name",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini},
          {"scripts\\hud.log", "[12:00] started\r\n"}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "not a log scripts\\hud.log",
          "not run yet"},
         1},
        {"a folder under the copy's log name",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini},
          {"scripts\\hud.log\\old.txt", "text"}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "not a log scripts\\hud.log"},
         1},
        {"a log that ends before the build check",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini},
          {"scripts\\hud.log", FirstLines(log, 2)}},
         "",
         {"game build game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "log scripts\\hud.log",
          "log: no build check scripts\\hud.log"},
         1},
        {"an empty folder", {}, "", {"no executable", "no loader", "no copy"}, 1},
        {"the executable named, in another folder",
         {{"bin\\game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini},
          {"scripts\\hud.log", log}},
         "bin\\game.exe",
         {"game build bin\\game.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "log scripts\\hud.log"},
         0},
        {"the executable named is not there",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini},
          {"scripts\\hud.log", log}},
         "absent.exe",
         {"executable unreadable absent.exe", "loader dinput8.dll", "copy scripts\\hud.asi", "log scripts\\hud.log"},
         2},
        {"the executable named is another build",
         {{"game.exe", game}, {"old.exe", otherBuild.text()}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin},
          {"scripts\\hud.ini", ini}, {"scripts\\hud.log", log}},
         "old.exe",
         {"no game build", "not the game build old.exe", "loader dinput8.dll", "copy scripts\\hud.asi",
          "log scripts\\hud.log"},
         1},
    };
    for (const TreeCase& c : cases) {
        const std::string folder = MakeTree(c.files);
        // An empty string has to stay empty, since it means that no executable was named; joined
        // with the folder it would name the folder itself.
        const std::string exe = c.executable[0] == '\0' ? "" : folder + "\\" + c.executable;
        const GameCheck check = CheckGameFolder(folder, exe);
        // `readable` is about the folder, not the executable: the row with absent.exe passes here
        // and still ends with status 2. A failure ends the whole test, so later rows are not run.
        ASSERT_TRUE(check.readable) << c.what << ": " << check.error;
        // The lists are compared as joined text, so a failure shows both in full, and the report
        // is added to tell why the check decided as it did.
        EXPECT_EQ(sim::Joined(Findings(check)), sim::Joined(c.findings)) << c.what << "\n" << FormatGameReport(check);
        EXPECT_EQ(check.ExitStatus(), c.status) << c.what;
    }
}

// The report as a player reads it: each finding under its part, problems marked, the
// count at the end, and the values and steps that matter in the messages.
TEST(GameFolderCheckTest, TheReportNamesEachProblemUnderItsPart) {
    const std::string plugin = ReadWhole(sim::ProgramFolder() + "\\hud.dll");
    pe_fixture::PeImage patched = pe_fixture::GameExecutable();
    // One changed slot and not two, so the report has exactly one patch problem to quote, with the
    // value found, 0x10001000, and the value expected, 0x55BC80.
    patched.Put32(0x664F10, 0x10001000);
    pe_fixture::PeImage otherBuild = pe_fixture::GameExecutable();
    otherBuild.Put32(0x6648F0, 0x556C00);
    // Three problems in one tree: the patched slot, the missing loader and the second copy. The
    // two missing logs appear in the report without the problem mark and are not counted.
    const std::string folder = MakeTree({{"game.exe", patched.text()},
                                         {"hud.asi", plugin},
                                         {"hud.ini", ""},
                                         {"scripts\\hud.asi", plugin},
                                         {"scripts\\hud.ini", ""}});
    const GameCheck check = CheckGameFolder(folder, "");
    const std::string report = FormatGameReport(check);
    // The verdict: the problems counted, the root cause named with what to do.
    EXPECT_EQ(GameVerdict(check).Line().substr(0, 50), "3 problems: no ASI loader, so nothing loads the pl");
    // Pieces of the report in their order. Text between two pieces is free, so wording that does
    // not matter here can change. Inside a piece each space and line break counts, which is how
    // the headings and the indentation are tested.
    const std::string expected[] = {
        "Game folder " + folder + "\n",
        "The game's executable\n  game.exe: the game build the plug-in supports\n"
        "  problem: game.exe: patch 3 (weapon HUD slot) at 0x664F10: the slot is 0x10001000, expected 0x55BC80; "
        "changed on disk, so the plug-in leaves out patch 3; reinstall the game's executable, or take out the mod "
        "that changed it, to have them all\n"
        "ASI loaders\n  problem: no ASI loader, so nothing loads the plug-in: install one as dinput8.dll beside "
        "game.exe (Ultimate ASI Loader, widely used and open source, comes as dinput8.dll)",
        "\nCopies of the plug-in\n  hud.asi: version " HUD_VERSION ", settings file hud.ini\n"
        "  scripts\\hud.asi: version " HUD_VERSION ", settings file scripts\\hud.ini\n"
        "  problem: 2 copies of the plug-in: delete scripts\\hud.asi (with scripts\\hud.ini beside it) and keep "
        "hud.asi, whose settings file hud.ini is there; ",
        "\nLoad logs\n  hud.log: no log beside hud.asi: it has not run since it was put here (the plug-in writes "
        "its log at every start)\n  scripts\\hud.log: no log beside scripts\\hud.asi: ",
        "(the plug-in writes its log at every start)\n",
    };
    // Each search starts where the last piece ended, so the pieces must follow one another and no
    // text serves twice. The last piece relies on this: the same words also occur in the line for
    // hud.log, but the search is already past them and finds those for scripts\hud.log.
    size_t at = 0;
    for (const std::string& part : expected) {
        const size_t found = report.find(part, at);
        ASSERT_NE(found, std::string::npos) << "not found after offset " << at << ": " << part << "\n" << report;
        at = found + part.size();
    }
    // The last piece has to end the report, so nothing may follow the load logs, not even an empty
    // line.
    EXPECT_EQ(at, report.size()) << report;

    // Why each candidate is not the game build.
    const std::string others = MakeTree({{"launcher.exe", otherBuild.text()}, {"setup.exe", "not an executable"}});
    const std::string second = FormatGameReport(CheckGameFolder(others, ""));
    EXPECT_NE(second.find("  problem: no executable here is the game build the plug-in supports, and in any other "
                          "the plug-in does nothing; if the game starts from another executable, drop the game's "
                          "executable on tools\\hud_check.exe to check that one\n"
                          "  launcher.exe: differs at 0x6648F0: found 0x556C00, expected 0x556BF0\n"
                          "  setup.exe: not an executable: no MZ header\n"),
              std::string::npos)
        << second;

    // A folder in the place of a copy's load log keeps the plug-in from writing it.
    const std::string logFolder = MakeTree({{"hud.asi", plugin}, {"hud.log\\old.txt", "text"}});
    const std::string fourth = FormatGameReport(CheckGameFolder(logFolder, ""));
    EXPECT_NE(fourth.find("  problem: hud.log: a folder, not a load log: the plug-in cannot write its log in its "
                          "place; remove or rename it\n"),
              std::string::npos)
        << fourth;

    // The checker's own tools are no candidates.
    const std::string tools = MakeTree({{"hud_check.exe", ReadWhole(sim::ProgramFolder() + "\\hud_check.exe")}});
    const std::string third = FormatGameReport(CheckGameFolder(tools, ""));
    EXPECT_NE(third.find("  problem: no .exe file in this folder but the plug-in's own tools: "), std::string::npos)
        << third;
}

// The verdict names the root cause of an install with several problems, and of two copies
// the one to delete: the first the loader loads that has its settings file is kept.
TEST(GameFolderCheckTest, TheVerdictNamesTheRootCauseAndTheCopyToDelete) {
    const std::string plugin = ReadWhole(sim::ProgramFolder() + "\\hud.dll");
    const std::string game = pe_fixture::GameExecutable().text();
    const std::string loader = pe_fixture::OtherDll().text();
    const std::string ini = "[Weapon]\r\nBoxWidth=0.3\r\n";
    // The log of a start, beside the copy the loader loads first: the install has run.
    const std::string log = RealLog(nullptr);
    // `verdict` is the beginning of the expected line, not the whole of it, so a row can stop
    // where the advice it is about ends.
    struct Case {
        const char* what;
        std::vector<TreeFile> files;
        const char* verdict;
    };
    // The number at the start is part of what is tested. No loader and a settings file out of
    // place make 2, with the loader named first. A copy that is to be deleted adds no problem for
    // its own missing settings file: the row with settings for hud.asi alone counts 1. Having a
    // settings file outweighs load order, so scripts\hud.asi is kept over hud.asi when it alone
    // has one; between equals the order is game folder, scripts, plugins.
    const Case cases[] = {
        {"no loader before the settings file in the wrong folder",
         {{"game.exe", game}, {"hud.ini", ini}, {"scripts\\hud.asi", plugin}},
         "2 problems: no ASI loader, so nothing loads the plug-in: install one as dinput8.dll beside game.exe"},
        {"an install that has not run, before where its files lie",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud.ini", ini}, {"scripts\\hud.asi", plugin}},
         "2 problems: the plug-in has not run yet: start the game once, then check again"},
        {"the settings file beside the game, the plug-in in scripts",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud.ini", ini}, {"scripts\\hud.asi", plugin},
          {"scripts\\hud.log", log}},
         "1 problem: hud.ini: move hud.ini into scripts\\: scripts\\hud.asi reads scripts\\hud.ini, and no copy "
         "reads the file where it lies"},
        {"the settings file under another copy's name",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud.ini", ini}, {"plugins\\MyHud.asi", plugin},
          {"plugins\\MyHud.log", log}},
         "1 problem: hud.ini: move hud.ini into plugins\\ and name it MyHud.ini: plugins\\MyHud.asi reads "
         "plugins\\MyHud.ini"},
        {"the settings file beside the copy under another name",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\HUD old.ini", ini},
          {"scripts\\hud.log", log}},
         "1 problem: scripts\\HUD old.ini: rename HUD old.ini to hud.ini: scripts\\hud.asi reads scripts\\hud.ini"},
        {"two copies, each with its settings file: the one loaded first stays",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud.asi", plugin}, {"hud.ini", ini}, {"hud.log", log},
          {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini}},
         "1 problem: 2 copies of the plug-in: delete scripts\\hud.asi (with scripts\\hud.ini beside it) and keep "
         "hud.asi, which the ASI loader loads first and whose settings file hud.ini is there; "},
        {"two copies, the second without its settings file: no advice to make one",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud.asi", plugin}, {"hud.ini", ini}, {"hud.log", log},
          {"scripts\\hud.asi", plugin}},
         "1 problem: 2 copies of the plug-in: delete scripts\\hud.asi and keep hud.asi, which the ASI loader "
         "loads first and whose settings file hud.ini is there; "},
        {"two copies, only the one loaded later with its settings file",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud.asi", plugin}, {"hud.log", log},
          {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini}},
         "1 problem: 2 copies of the plug-in: delete hud.asi (with hud.log beside it) and keep scripts\\hud.asi, "
         "whose settings file scripts\\hud.ini is there; "},
        {"scripts is loaded before plugins",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"plugins\\hud.asi", plugin}, {"plugins\\hud.ini", ini},
          {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini}, {"scripts\\hud.log", log}},
         "1 problem: 2 copies of the plug-in: delete plugins\\hud.asi (with plugins\\hud.ini beside it) and keep "
         "scripts\\hud.asi, which the ASI loader loads first"},
        {"two copies without settings: the first stays, and runs with the defaults",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud.asi", plugin}, {"hud.log", log},
          {"scripts\\hud.asi", plugin}},
         "2 problems: 2 copies of the plug-in: delete scripts\\hud.asi and keep hud.asi, which the ASI loader "
         "loads first; "},
    };
    for (const Case& c : cases) {
        // The third argument says that this is not Wine. The tests themselves may run under it,
        // and the advice on DLL overrides would then find its way into these lines.
        const GameCheck check = CheckGameFolder(MakeTree(c.files), "", false);
        const std::string line = GameVerdict(check).Line();
        // Cutting the line to the length of the expected text makes this a prefix comparison, and
        // a failure prints the two pieces side by side.
        EXPECT_EQ(line.substr(0, std::strlen(c.verdict)), c.verdict) << c.what << "\n" << FormatGameReport(check);
    }
}

// Under Wine a loader loads only with its DLL override, which the check names unless the
// prefix's registry holds it; elsewhere it says nothing of Wine. The missing texture and
// the folder too deep name what to do.
TEST(GameFolderCheckTest, TheMessagesNameTheOverrideTheRenameAndTheMove) {
    const std::string plugin = ReadWhole(sim::ProgramFolder() + "\\hud.dll");
    // One tree for several messages: a plug-in whose hidden extension makes it look right, a copy
    // one level too deep below plugins, and an unzipped download. The folder names contain spaces
    // on purpose, so the messages must carry them whole.
    const std::string folder = MakeTree({{"game.exe", pe_fixture::GameExecutable().text()},
                                         {"dinput8.dll", pe_fixture::OtherDll().text()},
                                         {"hud.asi.dll", plugin},
                                         {"hud.ini", ""},
                                         {"plugins\\HUD v1\\hud-1.0.0\\hud.asi", plugin},
                                         {"HUD 1.0\\hud.asi", plugin},
                                         {"HUD 1.0\\hud.ini", ""},
                                         {"HUD 1.0\\tools\\modding.txt", "text"}});
    // Outside Wine; under Wine without an override in the prefix; with one for every
    // program, and for the game's executable alone.
    WineOverrides everyProgram, forTheGame, forAnother;
    everyProgram.everyProgram = {"d3d9", "dinput8"};
    forTheGame.perProgram = {{"game.exe", "dinput8"}};
    forAnother.perProgram = {{"other.exe", "dinput8"}};
    // `advice` says whether the report must tell the player to set the override: under Wine, when
    // neither an entry for every program nor one for game.exe covers dinput8.
    const struct {
        bool wine;
        WineOverrides overrides;
        bool advice;
    } settings[] = {{false, {}, false}, {true, {}, true}, {true, everyProgram, false}, {true, forTheGame, false},
                    {true, forAnother, true}};
    for (const auto& [wine, overrides, advice] : settings) {
        const std::string report = FormatGameReport(CheckGameFolder(folder, "", wine, overrides));
        // In Wine's notation "n,b" means native first, then builtin: the loader in the game's
        // folder is tried before Wine's own DLL of that name.
        const std::string override = "WINEDLLOVERRIDES=\"dinput8=n,b\" %command%";
        EXPECT_EQ(report.find(override) != std::string::npos, advice) << report;
        // The opposite message: under Wine with a fitting override the report says that the prefix
        // already has it. The two texts exclude each other, and outside Wine neither may appear.
        EXPECT_EQ(report.find("the Wine prefix's DLL overrides load it before Wine's own") != std::string::npos,
                  wine && !advice)
            << report;
        EXPECT_NE(report.find("hud.asi.dll: the file is named \"hud.asi.dll\": Windows hides its last extension "
                              "(.dll), so it looks like hud.asi, but nothing looks for it under this name; rename "
                              "it to hud.asi"),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find("plugins\\HUD v1\\hud-1.0.0\\hud.asi: a copy one folder too deep, where no ASI loader "
                              "looks: move hud.asi and its settings file out of plugins\\HUD v1\\hud-1.0.0 into "
                              "plugins\\HUD v1 itself"),
                  std::string::npos)
            << report;
        // The advice lists what this folder holds, the plug-in, its settings file and the tools
        // folder, and ends by deleting the folder, so that no second copy stays behind.
        EXPECT_NE(report.find("HUD 1.0: the unzipped download, where no ASI loader looks: copy hud.asi, hud.ini and "
                              "tools from it into the game's folder itself, then delete the folder HUD 1.0\n"),
                  std::string::npos)
            << report;
        // hud.ini is the renamed copy's settings file: no settings file without a copy.
        EXPECT_EQ(report.find("no copy of the plug-in reads it"), std::string::npos) << report;
    }
    // An install the loader loads that has not run: the one problem, with the override under Wine.
    const std::string unstarted = MakeTree({{"game.exe", pe_fixture::GameExecutable().text()},
                                            {"dinput8.dll", pe_fixture::OtherDll().text()},
                                            {"scripts\\hud.asi", plugin},
                                            {"scripts\\hud.ini", ""}});
    const std::string notRun = "1 problem: the plug-in has not run yet: start the game once, then check again";
    // The full line is compared here, not a beginning, so advice about Wine added outside Wine
    // would fail.
    EXPECT_EQ(GameVerdict(CheckGameFolder(unstarted, "", false)).Line(), notRun);
    EXPECT_EQ(GameVerdict(CheckGameFolder(unstarted, "", true, {})).Line(),
              notRun + "; under Wine dinput8.dll is loaded only with its DLL override, which the Wine prefix does not "
                       "hold, so the game needs WINEDLLOVERRIDES=\"dinput8=n,b\" %command% as the game's launch option "
                       "in Steam (Properties, General), or dinput8 set to \"Native then Builtin\" in winecfg's "
                       "Libraries tab");
    // The prefix already loads the loader first: the launch option is not needed.
    EXPECT_EQ(GameVerdict(CheckGameFolder(unstarted, "", true, everyProgram)).Line(), notRun);
    // With the log turned off, whether it ran cannot be told: a note.
    sim::WriteFile(unstarted + "\\scripts\\hud.ini", "[Plugin]\r\nLog=0\r\n");
    const GameCheck logOff = CheckGameFolder(unstarted, "", false);
    EXPECT_EQ(logOff.ExitStatus(), 0) << FormatGameReport(logOff);
    EXPECT_NE(FormatGameReport(logOff).find("whether the plug-in has run cannot be told"), std::string::npos);
}

// The prefix's overrides as Wine keeps them: a value per DLL, for every program and under
// each program's own key; only those that put native first count.
TEST(GameFolderCheckTest, TheWineOverridesAreReadFromTheRegistry) {
    // A key of the test's own stands in for Wine's, so the real overrides of the user running the
    // tests are neither read nor changed. The process id keeps test programs that run at the same
    // time apart.
    const std::wstring root = L"Software\\HudCheckTest-" + std::to_wstring(GetCurrentProcessId());
    // RegCreateKeyExW also creates the missing keys above the one asked for, so the deep
    // AppDefaults path needs no preparation. The ASSERT in here leaves only the lambda; the test
    // goes on and fails at the expectations.
    auto set = [&](const std::wstring& key, const wchar_t* name, const wchar_t* value) {
        HKEY k;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (root + key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and includes the terminating null, as REG_SZ data requires: "n,b"
        // is 4 units, 8 bytes with the 2-byte wchar_t of Windows.
        RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
        RegCloseKey(k);
    };
    set(L"\\DllOverrides", L"dinput8", L"native,builtin");
    set(L"\\DllOverrides", L"*winmm", L"n,b");
    set(L"\\DllOverrides", L"d3d9", L"builtin,native");
    set(L"\\DllOverrides", L"dsound", L"");
    set(L"\\AppDefaults\\Game.exe\\DllOverrides", L"version", L"native");
    const WineOverrides overrides = ReadWineOverrides(root.c_str());
    // Deleted straight after reading and before the first expectation, so a failing one leaves
    // nothing in the registry. The last line of this test also needs the key to be gone.
    RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
    std::vector<std::string> names = overrides.everyProgram;
    // Sorted because the order in which the registry hands out values is no part of what is
    // tested.
    std::sort(names.begin(), names.end());
    // Of the four general values two remain. "*winmm" counts without its star, and "n,b" counts
    // like "native,builtin". "builtin,native" puts the wrong one first, and the empty value names
    // neither. `version` is absent here since it belongs to one program.
    EXPECT_EQ(sim::Joined(names), sim::Joined({"dinput8", "winmm"}));
    EXPECT_TRUE(overrides.NativeFirst("dinput8.dll", ""));
    // A general override holds for a named program too, and neither the upper case nor the
    // extension of the DLL's name may matter.
    EXPECT_TRUE(overrides.NativeFirst("WINMM.DLL", "game.exe"));
    EXPECT_FALSE(overrides.NativeFirst("d3d9.dll", "game.exe"));
    // The key was written as Game.exe and is asked for as game.exe: the program's name is matched
    // without regard to case, while other.exe below must not profit from it.
    EXPECT_TRUE(overrides.NativeFirst("version.dll", "game.exe"));
    EXPECT_FALSE(overrides.NativeFirst("version.dll", "other.exe"));
    // With the key deleted, reading gives no overrides at all, which is how a prefix without any
    // looks.
    EXPECT_FALSE(ReadWineOverrides(root.c_str()).NativeFirst("dinput8.dll", ""));
}

// A load log dropped on its own: summed up with the copy beside it, or alone.
TEST(GameFolderCheckTest, ALoadLogAloneIsSummedUp) {
    const std::string plugin = ReadWhole(sim::ProgramFolder() + "\\hud.dll");
    const std::string log = RealLog("");
    // MakeTree puts the path of MyHud.asi into the log's title, so the log passes as one this copy
    // wrote and no "log of another copy" appears.
    const std::string beside = MakeTree({{"MyHud.asi", plugin}, {"MyHud.log", log}});
    const GameCheck withCopy = CheckLoadLog(beside + "\\MyHud.log");
    EXPECT_TRUE(IsLoadLog(beside + "\\MyHud.log"));
    // The log is the single finding. The folder has no game and no loader, but CheckLoadLog
    // reports neither, since it was asked about the log and not about an install.
    EXPECT_EQ(sim::Joined(Findings(withCopy)), sim::Joined({"log MyHud.log"})) << FormatGameReport(withCopy);
    EXPECT_EQ(GameVerdict(withCopy).ExitStatus(), 0);
    // Here no copy lies beside the log, and two lines are too few to reach the build check, so the
    // result is a problem even without a plug-in to compare with.
    const std::string alone = MakeTree({{"hud.log", FirstLines(log, 2)}, {"notes.txt", "text"}});
    const GameCheck withoutCopy = CheckLoadLog(alone + "\\hud.log");
    EXPECT_EQ(sim::Joined(Findings(withoutCopy)), sim::Joined({"log hud.log", "log: no build check hud.log"}))
        << FormatGameReport(withoutCopy);
    EXPECT_EQ(GameVerdict(withoutCopy).ExitStatus(), 1);
    EXPECT_FALSE(IsLoadLog(alone + "\\notes.txt"));
}

// A game folder so deep that the copy's settings file has a path of 300 units: where the
// profile service does not take it (Wine 8's does not), the folder check names the file
// and why the plug-in runs with the defaults; where it does, nothing is said of it.
TEST(GameFolderCheckTest, ASettingsPathTooLongForWindowsIsNamed) {
    const std::string root = sim::NewTempFolder();
    // The length is counted in UTF-16 units, the measure Windows uses for paths, and not in the
    // bytes of the narrow string. With a temporary folder of 40 units, fixed is 40 + 1 + 16 = 57,
    // the folder name gets 243 letters, and the settings file ends at exactly 300, beyond MAX_PATH
    // (260).
    const size_t fixed = sim::Wide(root).size() + std::strlen("\\") + std::strlen("\\scripts\\hud.ini");
    const std::string folder = root + "\\" + std::string(300 - fixed, 'g');
    const std::string ini = folder + "\\scripts\\hud.ini";
    // MakeTree is not used here because it calls CreateDirectoryA with a plain path, which falls
    // under the MAX_PATH limit. Without the folders nothing below would mean anything, so a
    // failure stops the test.
    ASSERT_TRUE(sim::MakeFolders(folder + "\\scripts")) << folder;
    sim::WriteFile(folder + "\\game.exe", pe_fixture::GameExecutable().text());
    sim::WriteFile(folder + "\\dinput8.dll", pe_fixture::OtherDll().text());
    sim::WriteFile(folder + "\\scripts\\hud.asi", ReadWhole(sim::ProgramFolder() + "\\hud.dll"));
    sim::WriteFile(ini, "[Weapon]\r\nBoxWidth=0.3\r\n");
    // Confirms the arithmetic above before anything is concluded from it: the message expected at
    // the end quotes this very number.
    ASSERT_EQ(sim::Wide(ini).size(), 300u);
    const GameCheck check = CheckGameFolder(folder, "");
    const std::vector<std::string> kinds = Findings(check);
    const bool named = std::find(kinds.begin(), kinds.end(), "settings path too long scripts\\hud.ini") != kinds.end();
    // The expectation is not fixed but asked of the system the test runs on: the finding must be
    // there exactly when the profile service refuses the path. It fails both for a missing warning
    // and for a needless one.
    EXPECT_EQ(named, !ProfileServiceTakesPath(WidePathForFiles(ini).c_str(), true)) << sim::Joined(kinds);
    // Where the service takes the path there is no message to look at, and the test has already
    // passed its one expectation.
    if (!named) return;
    const std::string report = FormatGameReport(check);
    EXPECT_NE(report.find("scripts\\hud.ini: its path is 300 characters long, too long for Windows to read a "
                          "settings file there: defaults used"),
              std::string::npos)
        << report;
}

TEST(GameFolderCheckTest, AFolderThatIsNotThereCannotBeRead) {
    const std::string folder = sim::NewTempFolder();
    sim::WriteFile(folder + "\\file.txt", "text");
    // Two ways of being no folder: a path where nothing exists, and one where a file lies. Both
    // must give status 2 and the same error, and neither may pass as an empty folder, which would
    // give status 1 and a list of missing parts.
    for (const std::string& path : {folder + "\\absent", folder + "\\file.txt"}) {
        const GameCheck check = CheckGameFolder(path, "");
        EXPECT_FALSE(check.readable) << path;
        EXPECT_EQ(check.ExitStatus(), 2) << path;
        EXPECT_NE(FormatGameReport(check).find("error: no such folder"), std::string::npos) << FormatGameReport(check);
    }
}

// The answer from wherever the player starts: for each install layout, hud_check started
// by a double-click (its copy in the layout's tools folder, run without arguments) and with
// each of the layout's files dropped on it (the game's executable and the plug-in's files;
// a loader is a DLL, which the checker declines) gives the same root cause in its first
// line, with the key words of what to do, and the same verdict as its last line.
TEST(InstallAnswersTest, EveryStartOfALayoutGivesTheSameAnswerFirstAndLast) {
    const std::string bin = sim::ProgramFolder();
    const std::string plugin = ReadWhole(bin + "\\hud.dll");
    const std::string checker = ReadWhole(bin + "\\hud_check.exe");
    const std::string ini = ReadWhole(HUD_DIST_INI);
    const std::string game = pe_fixture::GameExecutable().text();
    pe_fixture::PeImage otherBuild = pe_fixture::GameExecutable();
    otherBuild.Put32(0x6648F0, 0x556C00);
    const std::string loader = pe_fixture::OtherDll().text();
    const std::string log = RealLog(ini.c_str());
    const std::string noSettingsLog = RealLog(nullptr);
    // The host gets the same wrong value at the same address as `otherBuild`, so the log's refusal
    // and the executable on disk agree on the cause.
    const std::string refusedLog = RealLog(ini.c_str(), [] { sim::HostWrite32(0x6648F0, 0x556C00); });
    const auto [firstLog, secondLog] = TwoCopiesLogs();
    // A layout is a tree plus the ways to start the checker on it. `words` are fragments rather
    // than a full line, since the same line has to come out of each start. `status` is a DWORD
    // like the exit code of a process.
    struct Layout {
        const char* what;
        std::vector<TreeFile> files;
        const char* checker;               // where the double-clicked copy lies
        std::vector<const char*> dropped;  // the files dropped on it, one at a time
        std::vector<const char*> words;    // what the first line says, in this order
        DWORD status;
    };
    // The checker lies in a tools folder beside the plug-in's files in the first layout and in the
    // game folder's own in the others, so a double-click has to find the install from both places.
    // The dropped files of a layout include those that are not at fault: scripts\hud.asi must lead
    // to the misplaced hud.ini just as hud.ini does.
    const Layout layouts[] = {
        {"the unzipped download inside the game folder",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud-1.0.0\\hud.asi", plugin}, {"hud-1.0.0\\hud.ini", ini},
          {"hud-1.0.0\\readme.txt", "text"}},
         "hud-1.0.0\\tools\\hud_check.exe",
         {"game.exe", "hud-1.0.0\\hud.asi", "hud-1.0.0\\hud.ini"},
         {"hud-1.0.0: the unzipped download", "copy hud.asi, hud.ini and tools", "into the game's folder"},
         1},
        {"the settings file beside the game, the plug-in in scripts",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud.ini", ini}, {"scripts\\hud.asi", plugin},
          {"scripts\\hud.log", noSettingsLog}},
         "tools\\hud_check.exe",
         {"game.exe", "hud.ini", "scripts\\hud.asi", "scripts\\hud.log"},
         {"move hud.ini into scripts\\"},
         1},
        {"two copies, beside the game and in scripts",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"hud.asi", plugin}, {"hud.ini", ini}, {"hud.log", firstLog},
          {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini}, {"scripts\\hud.log", secondLog}},
         "tools\\hud_check.exe",
         {"game.exe", "hud.asi", "hud.ini", "hud.log", "scripts\\hud.asi", "scripts\\hud.ini", "scripts\\hud.log"},
         {"delete scripts\\hud.asi", "and keep hud.asi"},
         1},
        {"no loader",
         {{"game.exe", game}, {"hud.asi", plugin}, {"hud.ini", ini}},
         "tools\\hud_check.exe",
         {"game.exe", "hud.asi", "hud.ini"},
         {"no ASI loader", "install one as dinput8.dll beside game.exe"},
         1},
        {"a refused build",
         {{"game.exe", otherBuild.text()}, {"dinput8.dll", loader}, {"hud.asi", plugin}, {"hud.ini", ini},
          {"hud.log", refusedLog}},
         "tools\\hud_check.exe",
         {"game.exe", "hud.asi", "hud.ini", "hud.log"},
         {"the game build the plug-in supports", "drop the game's executable on tools\\hud_check.exe"},
         1},
        {"a good install with the log of its last start",
         {{"game.exe", game}, {"dinput8.dll", loader}, {"scripts\\hud.asi", plugin}, {"scripts\\hud.ini", ini},
          {"scripts\\hud.log", log}},
         "tools\\hud_check.exe",
         {"game.exe", "scripts\\hud.asi", "scripts\\hud.ini", "scripts\\hud.log"},
         {"All well: "},
         0},
    };
    for (const Layout& layout : layouts) {
        std::vector<TreeFile> files = layout.files;
        // The checker is added to the tree itself, because the program that runs is this copy and
        // its own location is its one clue after a double-click. Being last it is also the newest
        // file, which leaves the ages of settings and logs as the layout has them.
        files.push_back({layout.checker, checker});
        const std::string folder = MakeTree(files);
        // The double-click passes no path, so the checker must work out the folder from where it
        // lies. The other starts pass one full path each, as dropping a file on a program does.
        std::vector<std::pair<std::string, std::vector<std::string>>> starts = {
            {"double-click", {"--no-pause"}}};
        for (const char* file : layout.dropped)
            starts.push_back({std::string("drop ") + file, {"--no-pause", folder + "\\" + file}});
        for (const auto& [start, arguments] : starts) {
            const ToolRun run = RunProgram(folder + "\\" + layout.checker, arguments);
            const std::string where = std::string(layout.what) + ", " + start + ":\n" + run.output;
            // Without a started program there is no output to compare, so the test ends here;
            // `where` names the layout and the start that failed.
            ASSERT_TRUE(run.started) << where;
            EXPECT_EQ(run.status, layout.status) << where;
            const std::string first = run.output.substr(0, run.output.find('\n'));
            size_t at = 0;
            // Searching on from the last match makes the order count. After a miss the loop ends,
            // since `at` is then npos and each later word would be reported as missing too.
            for (const char* word : layout.words) {
                at = first.find(word, at);
                EXPECT_NE(at, std::string::npos) << "\"" << word << "\" not in order in the first line; " << where;
                if (at == std::string::npos) break;
            }
            // Drops the final line break and keeps what follows the one before it. "A\nB\nA\n"
            // becomes "A\nB\nA" and then "A". For output of one line rfind gives npos, and npos +
            // 1 is 0, so the whole line is kept.
            std::string last = run.output.substr(0, run.output.size() - 1);
            last = last.substr(last.rfind('\n') + 1);
            // The same verdict has to open and close the output, so it can be read whether the
            // player sees the top of the window or its end.
            EXPECT_EQ(last, first) << where;
            // The key tables come with --keys only.
            EXPECT_EQ(run.output.find("in the file"), std::string::npos) << where;
            // The limit of 30 lines is for a good install started by a double-click: with nothing
            // wrong, the answer should stay short. Runs that report problems may be longer.
            if (layout.status == 0 && start == "double-click") {
                EXPECT_LE(std::count(run.output.begin(), run.output.end(), '\n'), 30) << where;
            }
        }
    }
}

}  // namespace
