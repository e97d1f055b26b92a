// hud_check: the players' and modders' settings checker. Prints what the plug-in makes
// of a settings file, key by key, with a warning wherever the file does not mean what it
// looks like; checks a game executable for the build the plug-in supports; checks a
// whole game folder when nothing shows in the game; and on request reports how the meter
// bars' colours look with colour-vision deficiencies; writes one file for a bug report;
// upgrades an old settings file to this version's beside it; and mends a settings file
// where what it says has one clear meaning (--fix). Started without arguments (a
// double-click) it checks the game folder it stands in; a file or folder dropped onto it
// is checked for what it is, with the game folder it lies in.
// Every report's first line is its verdict, which agrees with the exit status (and, when
// anything follows it, its last line too, so that it stays in view): 0 all
// well, 1 problems (warnings, another game build, a broken install), 2 usage errors or
// what cannot be read or checked; for the bug report, 0 written, 2 written nowhere; for the
// upgrade, 0 written, 1 written with lines the plug-in does not read, 2 nothing written;
// for --fix, 0 written with nothing left, 1 written with something left as it is, 2
// nothing written.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/check/bug_report.h"
#include "tools/check/exe_check.h"
#include "tools/check/game_check.h"
#include "tools/check/settings_check.h"
#include "tools/check/settings_fix.h"
#include "tools/check/settings_upgrade.h"
#include "tools/check/verdict.h"
#include "tools/check/vision_report.h"
#include "tools/common/beside_file.h"
#include "tools/common/console_pause.h"
#include "tools/common/file_kind.h"
#include "tools/common/lower_text.h"
#include "tools/common/plugin_files.h"
#include "tools/common/program_places.h"
#include "tools/common/wide_text.h"

namespace {

const char kShortUsage[] =
    "usage: hud_check [GAME FOLDER | GAME.exe | hud.ini | hud.log]   (hud_check --help tells more)\n"
    "  or put hud_check.exe in the game's folder (or its tools folder) and double-click it\n";

const char kUsage[] =
    "usage: hud_check [--no-pause]                 the game folder hud_check stands in (or the one\n"
    "                                              above its tools folder, or above the unzipped\n"
    "                                              download it came in)\n"
    "       hud_check [--no-pause] FOLDER | GAME.exe | hud.asi | hud.log\n"
    "                                              what it is: a folder or the plug-in's folder is\n"
    "                                              checked whole, an executable for its build\n"
    "       hud_check [--no-pause] [SETTINGS.ini] [--exe GAME.exe] [--vision] [--keys]\n"
    "       hud_check [--no-pause] --game FOLDER [--exe GAME.exe]\n"
    "       hud_check [--no-pause] --report [FOLDER]\n"
    "       hud_check [--no-pause] --upgrade SETTINGS.ini\n"
    "       hud_check [--no-pause] --fix SETTINGS.ini [--in-place]\n"
    "       hud_check --keys | --help | --version\n"
    "  SETTINGS.ini  the plug-in's settings file (hud.ini): a summary, the warnings with\n"
    "                their line numbers and the notes (a file dropped onto the program is\n"
    "                checked the same way, with the game folder it lies in)\n"
    "  --exe GAME    whether this game executable is the build the plug-in supports, and\n"
    "                whether the places the plug-in patches were changed on disk\n"
    "  --game FOLDER when nothing shows in the game: the game's executable in the folder\n"
    "                (or the one --exe names), the ASI loaders, every copy of the plug-in\n"
    "                where an ASI loader loads it (the folder, scripts\\ and plugins\\ with\n"
    "                their subfolders, update\\) with its settings file, and\n"
    "                what the load log beside each copy says of its last start\n"
    "  --report      for a bug report: hud-report.txt, one file with the versions (the\n"
    "                checker's, the plug-in's, Windows' and Wine's), the executable and folder\n"
    "                checks, the settings that differ from the defaults, their warnings and\n"
    "                the load log's last 200 lines, your profile folder shown as %USERPROFILE%,\n"
    "                a Linux home folder as ~ and your user name as %USERNAME%;\n"
    "                of FOLDER, else of the folder a double-click checks. Written beside the\n"
    "                plug-in (the copy found first; the game folder when there is none), else\n"
    "                in the current folder; \"Report written: PATH\" is printed first and\n"
    "                last, the install's verdict second\n"
    "  --vision      how the meter bars' colours look with protanopia, deuteranopia and\n"
    "                tritanopia (the file's colours, else the defaults); 1 when it warns\n"
    "  --upgrade FILE\n"
    "                writes NAME.upgraded.ini beside an old settings file (which stays as\n"
    "                it is): this version's hud.ini with the old file's values kept as\n"
    "                written, but for what --fix mends where the meaning is clear (each\n"
    "                listed as \"line N: old -> new\"), new keys at their defaults with\n"
    "                their comments, the keys the plug-in does not read as comments with\n"
    "                a note, and [Names], [Icons], [VrelKeys] and unknown sections carried\n"
    "                over whole; exit status 0 written, 1 written with lines or sections\n"
    "                the plug-in does not read (listed), 2 nothing written\n"
    "  --fix FILE    writes FILE mended as NAME.fixed.ini beside it, each change printed as\n"
    "                \"line N: old -> new\": decimal commas in numbers, true/false, yes/no\n"
    "                and on/off in switches, a ';' comment behind a value (put on its own\n"
    "                line), a misspelt key with one clear suggestion, a key in the wrong\n"
    "                section, lone-CR or mixed line ends; the rest is listed, not changed;\n"
    "                with nothing to mend it writes no file. 0 when nothing is left, 1 when\n"
    "                something is left as it is, 2 when nothing could be written\n"
    "  --in-place    with --fix: writes over FILE, after keeping it as NAME.ini.bak\n"
    "  --keys        alone: the tables of every key with its default (Markdown); with a\n"
    "                settings file, a folder or a double-click: each settings file's keys\n"
    "                with the value the plug-in uses and its default\n"
    "  --no-pause    never wait for Enter at the end (started from Explorer it waits, so\n"
    "                that the report can be read)\n"
    "  --help        this text\n"
    "  --version     the plug-in release this checker belongs to\n"
    "The first line of every report is its verdict, and the last when anything follows it:\n"
    "\"All well: ...\", \"N problems: ...\" with the root cause and what to do, or\n"
    "\"Cannot check: ...\".\n"
    "exit status: 0 all well, 1 warnings, an unsupported or changed game build, or problems\n"
    "             in the game folder, 2 usage errors or a file or folder that cannot be read;\n"
    "             with --report 0 when the report was written, 2 when it could be written nowhere\n";

// What the command line asks for.
struct CheckRequest {
    std::string ini, exe, game, upgrade, fix;
    bool keys = false, vision = false, report = false, inPlace = false;
};

// The options followed by a path: the request's field each fills, and what it needs.
struct ValueOption {
    const char* name;
    const char* what;
    std::string CheckRequest::*field;
};
constexpr ValueOption kValueOptions[] = {
    {"--exe", "a game executable", &CheckRequest::exe},
    {"--game", "the game's folder", &CheckRequest::game},
    {"--fix", "a settings file", &CheckRequest::fix},
    {"--upgrade", "a settings file", &CheckRequest::upgrade},
};

const ValueOption* FindValueOption(const std::string& argument) {
    for (const ValueOption& option : kValueOptions)
        if (argument == option.name) return &option;
    return nullptr;
}

// Returned by ParseArguments when the program goes on.
constexpr int kGoOn = -1;

// Reads the command line into `request`; kGoOn, or the exit status when the program ends
// here (help, version, a usage error).
int ParseArguments(const std::vector<std::string>& arguments, CheckRequest& request) {
    const size_t count = arguments.size();
    for (size_t i = 1; i < count; ++i) {
        const std::string& a = arguments[i];
        if (a == "--no-pause") {
            continue;
        } else if (a == "--help" || a == "-h" || a == "/?") {
            PrintText(stdout, kUsage);
            return 0;
        } else if (a == "--version") {
            PrintFormatted(stdout, "hud_check %s\n", HUD_VERSION);
            return 0;
        } else if (a == "--keys") {
            request.keys = true;
        } else if (a == "--vision") {
            request.vision = true;
        } else if (a == "--report") {
            request.report = true;
        } else if (a == "--in-place") {
            request.inPlace = true;
        } else if (const ValueOption* option = FindValueOption(a)) {
            if (i + 1 >= count) {
                PrintFormatted(stderr, "hud_check: %s needs %s\n%s", option->name, option->what, kUsage);
                return 2;
            }
            request.*(option->field) = arguments[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            PrintFormatted(stderr, "hud_check: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        } else if (!request.ini.empty()) {
            PrintFormatted(stderr, "hud_check: one %s at a time (%s and %s)\n%s",
                           request.report ? "game folder" : "settings file", request.ini.c_str(), a.c_str(), kUsage);
            return 2;
        } else {
            request.ini = a;
        }
    }
    return kGoOn;
}

// --keys alone: the README's key tables.
int PrintKeyTables() {
    PrintText(stdout, SettingsKeyTable());
    return 0;
}

// A report under construction: the verdict of each check added up, and each check's details.
struct Report {
    Verdict verdict;
    std::string details;
    std::string closing;  // after the details: what to do next whatever the verdict

    void Add(const Verdict& part, const std::string& text) {
        verdict.Add(part);
        details += (details.empty() ? "" : "\n") + text;
    }
    // Prints the verdict line, the details and, when anything came after the verdict, the
    // verdict once more as the last line, so that it stands in view at the end of a long
    // report in a console window; returns the exit status.
    int Print() const {
        const std::string line = verdict.Line() + "\n";
        const std::string rest = details + (closing.empty() ? "" : "\n" + closing);
        PrintText(stdout, rest.empty() ? line : line + "\n" + rest + "\n" + line);
        return verdict.ExitStatus();
    }
};

// What the checks of one run add to the report beyond the verdicts.
struct CheckOptions {
    KeyTable keyTable = KeyTable::Left;  // hud_check FILE --keys: each settings file's key table
    bool vision = false;
};

void AddSettings(Report& report, const std::string& path, const CheckOptions& options) {
    const SettingsCheck check = CheckSettingsFile(path);
    report.Add(SettingsVerdict(path, check), FormatSettingsReport(path, check, options.keyTable));
    if (options.vision && check.readable) {
        const VisionReport colours = CheckBarVision(check.used);
        report.Add(VisionVerdict(colours), colours.text);
    }
}

// "Cannot check: ..." and the short usage, for what is not a game, a plug-in or a file of it.
int CannotCheck(const std::string& why) {
    Report report;
    report.verdict.cannot = why;
    report.details = kShortUsage;
    return report.Print();
}

// The folder check and each settings file of the plug-in's copies it found (the settings
// files after the folder: a file in the wrong place is the cause of what its keys show).
void AddGame(Report& report, const GameCheck& check, const CheckOptions& options) {
    report.Add(GameVerdict(check), FormatGameReport(check));
    for (const std::string& ini : check.settingsFiles) AddSettings(report, ini, options);
}

// The unzipped download checked where no game lies above it: which files go where.
void AddDownloadAlone(Report& report, const std::string& folder) {
    Verdict verdict;
    verdict.problems = 1;
    verdict.first = folder +
                    " is the unzipped download, not the game's folder: copy " + UnzippedDownloadFiles(folder) +
                    " from it into the game's folder (the one that holds the game's executable), then "
                    "double-click tools\\hud_check.exe there";
    report.Add(verdict, "Unzipped download " + folder + "\n  problem: " + verdict.first + "\n");
}

// The folder, its copies' settings files: the unzipped download by the game's folder above
// it. False where neither a game nor the plug-in lies. `added`: the folder check made, if any.
bool AddFolder(Report& report, const std::string& folder, const std::string& exe, const CheckOptions& options,
               GameCheck* added = nullptr) {
    GameCheck check = CheckGameFolder(folder, exe);
    if (check.readable && exe.empty() && IsUnzippedDownload(check.folder)) {
        const std::string parent = FolderOf(check.folder);
        if (!IsGameFolder(parent)) {
            AddDownloadAlone(report, check.folder);
            return true;
        }
        check = CheckGameFolder(parent, "");
    } else if (check.readable && exe.empty() && check.Has(GameFindingKind::NoExecutable) &&
               check.Has(GameFindingKind::NoCopy)) {
        return false;
    }
    AddGame(report, check, options);
    if (added != nullptr) *added = check;
    return true;
}

int CheckFolder(const std::string& folder, const CheckOptions& options, const std::string& closing = "") {
    Report report;
    if (!AddFolder(report, folder, "", options))
        return CannotCheck("no game and no copy of the plug-in in " + CheckGameFolder(folder, "").folder);
    report.closing = closing;
    return report.Print();
}

// --game: the whole game folder, with the executable named by --exe if any.
int CheckGame(const CheckRequest& request) {
    if (!request.ini.empty() || request.vision || request.keys) {
        PrintFormatted(stderr, "hud_check: --game takes --exe only: it finds the settings files itself\n%s", kUsage);
        return 2;
    }
    Report report;
    const GameCheck check = CheckGameFolder(request.game, request.exe);
    report.Add(GameVerdict(check), FormatGameReport(check));
    return report.Print();
}

// The game folder a program at `path` stands in, or the one above when it stands in the
// download's tools folder.
std::string GameFolderOfProgram(const std::string& path) {
    std::string folder = FolderOf(path);
    if (Lower(NameOf(folder)) == "tools") folder = FolderOf(folder);
    return folder;
}

// The game folder this program stands in, by its own path, not the current folder, which
// a double-click does not set. False when the program cannot tell its own path.
bool OwnGameFolder(std::string& folder) {
    const std::string own = ProgramPath();
    if (own.empty()) return false;
    folder = GameFolderOfProgram(own);
    return true;
}

const char kBugReportHint[] =
    "For a bug report, run hud_check.exe --report from a command prompt and attach the hud-report.txt it writes "
    "beside the plug-in.\n";

// No argument: the own game folder, and before the verdict's last line how to make a
// report for a bug report.
int CheckOwnFolder(const CheckOptions& options) {
    std::string folder;
    if (!OwnGameFolder(folder)) return CannotCheck("hud_check cannot tell its own folder");
    return CheckFolder(folder, options, kBugReportHint);
}

// --report [FOLDER]: hud-report.txt for a bug report.
int MakeReport(const CheckRequest& request) {
    if (!request.exe.empty() || !request.game.empty() || request.vision || request.keys) {
        PrintFormatted(stderr, "hud_check: --report takes one game folder at most\n%s", kUsage);
        return 2;
    }
    std::string folder = request.ini;
    if (folder.empty() && !OwnGameFolder(folder)) return CannotCheck("hud_check cannot tell its own folder");
    return ReportOnFolder(folder);
}

// A settings file, an executable or a log dropped on the checker, with the install it lies
// in: that folder's check comes first, since a file in the wrong place or a game the
// plug-in does not run in is the cause of what the file itself shows.
int CheckFileOfInstall(const std::string& path, const ExecutableCheck* executable, bool log,
                       const CheckOptions& options) {
    Report report;
    if (executable != nullptr) report.Add(ExecutableVerdict(path, *executable), FormatExecutableReport(path, *executable));
    const std::string file = AbsolutePath(path);
    const std::string install = InstallFolderOf(FolderOf(file));
    GameCheck folder;
    // The executable dropped is the game's when it lies in the folder itself.
    const std::string exe = executable != nullptr && Lower(FolderOf(file)) == Lower(install) ? file : "";
    const bool inInstall = !install.empty() && AddFolder(report, install, exe, options, &folder);
    // The folder's check already holds the settings file or the log of each copy it found.
    bool covered = false;
    for (const PluginCopy& copy : folder.copies)
        covered = covered || Lower(log ? Utf8(LogPathOf(Wide(copy.path))) : copy.settingsPath) == Lower(file);
    if (executable != nullptr || (inInstall && covered)) return report.Print();
    if (log) {
        const GameCheck alone = CheckLoadLog(path);
        report.Add(GameVerdict(alone), FormatGameReport(alone));
    } else {
        AddSettings(report, path, options);
    }
    return report.Print();
}

// One file or folder named alone (dropped onto the program), checked for what it is.
int CheckDropped(const std::string& path, const CheckOptions& options) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return CannotCheck("there is no file or folder " + path);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return CheckFolder(path, options);
    const ExecutableCheck file = CheckExecutableFile(path);
    const std::string lower = Lower(path);
    if (file.valid || file.dll || (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".exe") == 0)) {
        if (IsPluginCopy(file)) {
            // A copy of the plug-in: the game's folder it lies in (above scripts\ or plugins\),
            // else its own folder.
            const std::string install = InstallFolderOf(FolderOf(AbsolutePath(path)));
            return CheckFolder(install.empty() ? FolderOf(path) : install, options);
        }
        // One of the plug-in's own tools: the folder it checks when double-clicked.
        if (IsPluginTool(file)) return CheckFolder(GameFolderOfProgram(path), options);
        if (file.dll)
            return CannotCheck(path + " is a DLL, not the game: drop the game's executable (.exe) or its folder");
        return CheckFileOfInstall(path, &file, false, options);
    }
    return CheckFileOfInstall(path, nullptr, IsLoadLog(path), options);
}

// The settings file, its colour-vision report and the game executable, as asked.
int CheckFiles(const CheckRequest& request, const CheckOptions& options) {
    Report report;
    if (!request.ini.empty()) {
        AddSettings(report, request.ini, options);
    } else if (request.vision) {
        const VisionReport colours = CheckBarVision(kHudSettingsInitial);
        report.Add(VisionVerdict(colours), colours.text);
    }
    if (!request.exe.empty()) {
        const ExecutableCheck check = CheckExecutableFile(request.exe);
        report.Add(ExecutableVerdict(request.exe, check), FormatExecutableReport(request.exe, check));
    }
    return report.Print();
}

int FixSettings(const CheckRequest& request) {
    if (!request.ini.empty() || !request.exe.empty() || !request.game.empty() || request.vision || request.keys ||
        request.report || !request.upgrade.empty()) {
        PrintFormatted(stderr, "hud_check: --fix takes one settings file and --in-place only\n%s", kUsage);
        return 2;
    }
    Report report;
    const SettingsFixReport fix = FixSettingsFile(request.fix, request.inPlace);
    report.Add(fix.verdict, fix.text);
    return report.Print();
}

// --upgrade: the old file's upgrade beside it, and what was carried over.
int UpgradeSettings(const CheckRequest& request) {
    if (!request.ini.empty() || !request.exe.empty() || !request.game.empty() || request.vision || request.keys ||
        request.report) {
        PrintFormatted(stderr, "hud_check: --upgrade takes one settings file and nothing else\n%s", kUsage);
        return 2;
    }
    Report report;
    const SettingsUpgradeRun run = UpgradeSettingsFile(request.upgrade);
    report.Add(UpgradeVerdict(run), FormatUpgradeReport(run));
    return report.Print();
}

int Run(const std::vector<std::string>& arguments) {
    CheckRequest request;
    const int parsed = ParseArguments(arguments, request);
    if (parsed != kGoOn) return parsed;
    if (request.inPlace && request.fix.empty()) {
        PrintFormatted(stderr, "hud_check: --in-place goes with --fix\n%s", kUsage);
        return 2;
    }
    if (!request.fix.empty()) return FixSettings(request);
    if (!request.upgrade.empty()) return UpgradeSettings(request);
    if (request.report) return MakeReport(request);
    if (!request.game.empty()) return CheckGame(request);
    if (request.keys && request.ini.empty() && request.exe.empty() && !request.vision) return PrintKeyTables();
    CheckOptions options;
    options.keyTable = request.keys ? KeyTable::Shown : KeyTable::Left;
    options.vision = request.vision;
    if (request.ini.empty() && request.exe.empty() && !request.vision) return CheckOwnFolder(options);
    if (!request.ini.empty() && request.exe.empty() && !request.vision) return CheckDropped(request.ini, options);
    return CheckFiles(request, options);
}

}  // namespace

// wmain (linked with -municode): the arguments as wide characters, so that a path in any
// script arrives whole; CommandLineToArgvW would import shell32.dll.
int wmain(int argc, wchar_t** argv) {
    const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
    bool noPause = false;
    for (const std::string& a : arguments) noPause = noPause || a == "--no-pause";
    const int status = Run(arguments);
    std::fflush(stdout);
    std::fflush(stderr);
    WaitIfStartedFromExplorer(noPause);
    return status;
}
