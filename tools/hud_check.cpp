// hud_check: the players' and modders' settings checker. Prints what the plug-in makes
// of a settings file, key by key, with a warning wherever a value does not mean what it
// looks like, and checks a game executable for the build the plug-in supports. On request
// it also reports how the meter bars' colours look with colour-vision deficiencies.
// Exit status: 0 no warnings, 1 warnings or an unsupported executable, 2 usage or file errors.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/exe_check.h"
#include "tools/settings_check.h"
#include "tools/vision_report.h"

namespace {

// The colour-vision report; 1 when it warns.
int PrintVisionReport(const HudSettingsRecord& settings) {
    const VisionReport report = CheckBarVision(settings);
    std::fputs(report.text.c_str(), stdout);
    return report.findings.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string ini, exe;
    bool vision = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--vision") == 0) {
            vision = true;
            continue;
        }
        if (std::strcmp(argv[i], "--keys") == 0 && argc == 2) {
            std::fputs(SettingsKeyTable().c_str(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--exe") == 0 && i + 1 < argc) {
            exe = argv[++i];
        } else if (argv[i][0] != '-' && ini.empty()) {
            ini = argv[i];
        } else {
            ini.clear();
            exe.clear();
            break;
        }
    }
    if (ini.empty() && exe.empty() && !vision) {
        std::fprintf(stderr,
                     "usage: hud_check [SETTINGS.ini] [--exe GAME.exe] [--vision]\n"
                     "       hud_check --keys\n"
                     "  SETTINGS.ini  the plug-in's settings file (hud.ini): every key, the value the\n"
                     "                plug-in uses, its default, and warnings\n"
                     "  --exe GAME    whether this game executable is the build the plug-in supports\n"
                     "  --vision      how the meter bars' colours look with protanopia, deuteranopia\n"
                     "                and tritanopia (the file's colours, else the defaults)\n"
                     "  --keys        the table of every key with its default (Markdown)\n"
                     "exit status: 0 all well, 1 warnings or an unsupported game build, 2 errors\n");
        return 2;
    }
    int status = 0;
    if (!ini.empty()) {
        const SettingsCheck check = CheckSettingsFile(ini);
        std::fputs(FormatSettingsReport(ini, check).c_str(), stdout);
        if (!check.readable) status = 2;
        else if (!check.findings.empty()) status = 1;
        if (vision && check.readable) {
            std::fputs("\n", stdout);
            if (PrintVisionReport(check.used) != 0 && status == 0) status = 1;
        }
    } else if (vision) {
        if (PrintVisionReport(kHudSettingsInitial) != 0) status = 1;
    }
    if (!exe.empty()) {
        if (!ini.empty()) std::fputs("\n", stdout);
        const ExecutableCheck check = CheckExecutableFile(exe);
        std::fputs(FormatExecutableReport(exe, check).c_str(), stdout);
        if (!check.valid) status = 2;
        else if (!check.supported() && status == 0) status = 1;
    }
    return status;
}
