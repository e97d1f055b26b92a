// hud_check: the players' and modders' settings checker. Prints what the plug-in makes
// of a settings file, key by key, with a warning wherever the file does not mean what it
// looks like; checks a game executable for the build the plug-in supports; checks a
// whole game folder when nothing shows in the game; and on request reports how the meter
// bars' colours look with colour-vision deficiencies.
// Exit status: 0 all well, 1 warnings or problems, 2 usage errors or what cannot be read.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/check/exe_check.h"
#include "tools/check/game_check.h"
#include "tools/check/settings_check.h"
#include "tools/check/vision_report.h"
#include "tools/common/wide_text.h"

namespace {

const char kUsage[] =
    "usage: hud_check [--no-pause] [SETTINGS.ini] [--exe GAME.exe] [--vision]\n"
    "       hud_check [--no-pause] --game FOLDER [--exe GAME.exe]\n"
    "       hud_check --keys | --help | --version\n"
    "  SETTINGS.ini  the plug-in's settings file (hud.ini): a summary, the warnings with\n"
    "                their line numbers, then every key with the value the plug-in uses\n"
    "                and its default (a file dropped onto the program is checked the same way)\n"
    "  --exe GAME    whether this game executable is the build the plug-in supports, and\n"
    "                whether the places the plug-in patches were changed on disk\n"
    "  --game FOLDER when nothing shows in the game: the game's executable in the folder\n"
    "                (or the one --exe names), the ASI loaders, every copy of the plug-in\n"
    "                in the folder, scripts\\ and plugins\\ with its settings file, and\n"
    "                what the load log beside each copy says of its last start\n"
    "  --vision      how the meter bars' colours look with protanopia, deuteranopia and\n"
    "                tritanopia (the file's colours, else the defaults); 1 when it warns\n"
    "  --keys        the tables of every key with its default (Markdown)\n"
    "  --no-pause    never wait for Enter at the end (started from Explorer it waits, so\n"
    "                that the report can be read)\n"
    "  --help        this text\n"
    "  --version     the plug-in release this checker belongs to\n"
    "exit status: 0 all well, 1 warnings, an unsupported or changed game build, or problems\n"
    "             in the game folder, 2 usage errors or a file or folder that cannot be read\n";

// Started from Explorer (or by dropping a file onto it), the program has a console of its
// own, which closes with it: wait for Enter first, so that the report can be read.
void WaitIfStartedFromExplorer(bool noPause) {
    DWORD processes[2];
    const DWORD count = GetConsoleProcessList(processes, 2);
    DWORD mode = 0;
    const bool inputIsConsole = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
    if (!ShouldWaitBeforeClosing(noPause, count, inputIsConsole)) return;
    PrintText(stdout, "\nPress Enter to close.");
    std::fflush(stdout);
    std::getchar();
}

// The colour-vision report; 1 when it warns.
int PrintVisionReport(const HudSettingsRecord& settings) {
    const VisionReport report = CheckBarVision(settings);
    PrintText(stdout, report.text);
    return report.findings.empty() ? 0 : 1;
}

// What the command line asks for.
struct CheckRequest {
    std::string ini, exe, game;
    bool keys = false, vision = false;
};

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
        } else if (a == "--exe") {
            if (i + 1 >= count) {
                PrintFormatted(stderr, "hud_check: --exe needs a game executable\n%s", kUsage);
                return 2;
            }
            request.exe = arguments[++i];
        } else if (a == "--game") {
            if (i + 1 >= count) {
                PrintFormatted(stderr, "hud_check: --game needs the game's folder\n%s", kUsage);
                return 2;
            }
            request.game = arguments[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            PrintFormatted(stderr, "hud_check: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        } else if (!request.ini.empty()) {
            PrintFormatted(stderr, "hud_check: one settings file at a time (%s and %s)\n%s", request.ini.c_str(),
                         a.c_str(), kUsage);
            return 2;
        } else {
            request.ini = a;
        }
    }
    return kGoOn;
}

// --keys: the README's key tables.
int PrintKeyTables(const CheckRequest& request) {
    if (!request.ini.empty() || !request.exe.empty() || !request.game.empty() || request.vision) {
        PrintFormatted(stderr, "hud_check: --keys takes nothing else\n%s", kUsage);
        return 2;
    }
    PrintText(stdout, SettingsKeyTable());
    return 0;
}

// --game: the whole game folder, with the executable named by --exe if any.
int CheckGame(const CheckRequest& request) {
    if (!request.ini.empty() || request.vision) {
        PrintFormatted(stderr, "hud_check: --game takes --exe only: it finds the settings files itself\n%s", kUsage);
        return 2;
    }
    const GameCheck check = CheckGameFolder(request.game, request.exe);
    PrintText(stdout, FormatGameReport(check));
    return check.ExitStatus();
}

// The settings file and its colour-vision report, or the defaults' report alone.
int CheckSettings(const CheckRequest& request) {
    int status = 0;
    if (!request.ini.empty()) {
        const SettingsCheck check = CheckSettingsFile(request.ini);
        PrintText(stdout, FormatSettingsReport(request.ini, check));
        if (!check.readable) status = 2;
        else if (!check.findings.empty()) status = 1;
        if (request.vision && check.readable) {
            PrintText(stdout, "\n");
            if (PrintVisionReport(check.used) != 0 && status == 0) status = 1;
        }
    } else if (request.vision) {
        if (PrintVisionReport(kHudSettingsInitial) != 0) status = 1;
    }
    return status;
}

// The game executable after the settings' report; `status` is the settings' status.
int CheckExecutable(const CheckRequest& request, int status) {
    if (!request.ini.empty()) PrintText(stdout, "\n");
    const ExecutableCheck check = CheckExecutableFile(request.exe);
    PrintText(stdout, FormatExecutableReport(request.exe, check));
    // A file that was read but is no executable of the game is an unsupported build; only
    // one that cannot be opened is an unreadable file.
    if (!check.readable) status = 2;
    else if ((!check.supported() || !check.sitesHold()) && status == 0) status = 1;
    return status;
}

int Run(const std::vector<std::string>& arguments) {
    CheckRequest request;
    const int parsed = ParseArguments(arguments, request);
    if (parsed != kGoOn) return parsed;
    if (request.keys) return PrintKeyTables(request);
    if (!request.game.empty()) return CheckGame(request);
    if (request.ini.empty() && request.exe.empty() && !request.vision) {
        PrintFormatted(stderr, "hud_check: nothing to check\n%s", kUsage);
        return 2;
    }
    const int status = CheckSettings(request);
    return request.exe.empty() ? status : CheckExecutable(request, status);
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
