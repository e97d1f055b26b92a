// hud_edit: the settings editor in the browser. It serves a page on 127.0.0.1 that shows
// the frame the real plug-in draws in the simulated host, as the preview draws it, beside
// every key of the settings file with a control of its kind, and saves the changes into
// the one settings file it was started with. A double-click edits the settings file of the
// plug-in it finds as the preview finds it.
#include <windows.h>
#include <bcrypt.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/command_line.h"
#include "tools/common/console_pause.h"
#include "tools/common/plugin_files.h"
#include "tools/common/program_places.h"
#include "tools/common/wide_text.h"
#include "tools/edit/edit_render.h"
#include "tools/edit/edit_server.h"
#include "tools/edit/edit_session.h"

namespace {

const char kUsage[] =
    "usage: hud_edit [options] [SETTINGS.ini]\n"
    "  SETTINGS.ini     the settings file to change (default: hud.ini beside the plug-in)\n"
    "  --plugin FILE    the plug-in that draws the picture (default: hud.asi beside this\n"
    "                   program, in scripts\\ or plugins\\ beside it, or the same one folder up)\n"
    "  --font FILE      TrueType font for the picture's texts\n"
    "  --no-browser     print the editor's address without opening it in the browser\n"
    "  --no-pause       never wait for Enter after an error\n"
    "  --help           this text\n"
    "  --version        the plug-in release this editor belongs to\n"
    "It prints the editor's address first and runs until the page's Quit or Ctrl+C.\n"
    "exit status: 0 ended by Quit or Ctrl+C, 2 usage errors or a file that cannot be read\n";

// The command line as Run has read it. Empty paths stand for the default places. wmain owns the
// object and Run fills it, so noPause and renderChild can still be read after Run has failed.
struct EditRequestLine {
    std::string ini, plugin, font;
    bool browser = true, renderChild = false, noPause = false;
};

int UsageError(const std::string& problem) {
    PrintFormatted(stderr, "hud_edit: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// A token of 128 bits from the system's generator, as 32 hexadecimal digits; empty when
// the generator fails.
std::string NewToken() {
    unsigned char bytes[16];
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, sizeof(bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG))) return "";
    std::string token;
    for (unsigned char b : bytes) {
        // The high four bits come first, and each byte gives two digits: 0x3f gives "3f" and 0x05
        // gives "05", so the length is fixed.
        token += "0123456789abcdef"[b >> 4];
        token += "0123456789abcdef"[b & 15];
    }
    return token;
}

// Set only around server.Run, since the console handler, which Windows calls in a thread of its
// own, must not reach a server that has been destroyed.
EditServer* gServer = nullptr;

// TRUE keeps the default handler from ending the process on Ctrl+C, so that Run can return and
// Serve can stop the render child. Other events are left to the default handling.
BOOL WINAPI StopOnCtrlC(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    if (gServer != nullptr) gServer->Stop();
    return TRUE;
}

bool LoadFont(const std::string& named, PreviewFont& font) {
    // A font named with --font is the only one tried; without it the first default place that
    // loads wins.
    const std::vector<std::string> fonts = named.empty() ? DefaultFontPlaces(ProgramFolder()) : std::vector<std::string>{named};
    for (const std::string& f : fonts)
        if (font.Load(f)) return true;
    PrintFormatted(stderr, "hud_edit: no usable font (tried %s%s); use --font\n", fonts[0].c_str(),
                   fonts.size() > 1 ? " and others" : "");
    return false;
}

// The order of the steps matters: the session needs the port that Listen obtained, and its Open
// renders the first picture through the child. Each failure up to there returns 2 before an
// address is printed.
int Serve(const EditRequestLine& line) {
    if (GetFileAttributesW(Wide(line.plugin).c_str()) == INVALID_FILE_ATTRIBUTES) {
        PrintFormatted(stderr, "hud_edit: no plug-in at %s (looked for hud.asi beside hud_edit, in scripts\\ and "
                               "plugins\\ beside it, and the same one folder up; use --plugin)\n",
                       line.plugin.c_str());
        return 2;
    }
    PreviewFont font;
    if (!LoadFont(line.font, font)) return 2;  // the render child needs one too
    const std::string token = NewToken();
    if (token.empty()) {
        PrintFormatted(stderr, "hud_edit: the system's random generator failed\n");
        return 2;
    }
    EditServer server;
    std::string error;
    if (!server.Listen(error)) {
        PrintFormatted(stderr, "hud_edit: %s\n", error.c_str());
        return 2;
    }
    // The child finds its files by the same options. The paths are quoted because they may contain
    // spaces, and without --font the child searches the default places itself.
    std::string childLine = Quoted(ProgramPath()) + " --render-child --plugin " + Quoted(line.plugin);
    if (!line.font.empty()) childLine += " --font " + Quoted(line.font);
    // Declared before the session, whose renderer refers to it, so it is also destroyed after the
    // session.
    RenderChild child(childLine);
    EditSession session(line.ini.empty() ? SettingsPathOf(line.plugin) : line.ini, token, server.port(),
                        [&child](const std::string& text, const FrameView& view) { return child.Render(text, view); });
    if (!session.Open(error)) {
        PrintFormatted(stderr, "hud_edit: %s\n", error.c_str());
        return 2;
    }
    const std::string address = "http://127.0.0.1:" + std::to_string(server.port()) + "/?token=" + token;
    PrintFormatted(stdout, "Editor: %s\n", address.c_str());
    PrintFormatted(stdout, "Changing %s; the page's Quit or Ctrl+C ends the editor.\n", session.path().c_str());
    // Output to a pipe or a file is buffered; without the flush, a program waiting for the address
    // would not see it while the editor runs.
    std::fflush(stdout);
    // The server already listens, so a browser that connects before Run starts waits in the queue
    // of pending connections.
    if (line.browser) ShellExecuteW(nullptr, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    gServer = &server;
    SetConsoleCtrlHandler(StopOnCtrlC, TRUE);
    server.Run([&session](const EditRequest& request) { return session.Answer(request); });
    gServer = nullptr;
    child.Stop();
    PrintFormatted(stdout, "The editor has ended.\n");
    return 0;
}

int Run(const std::vector<std::string>& argv, EditRequestLine& line) {
    for (size_t i = 1; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        const bool takesValue = a == "--plugin" || a == "--font";
        // Tested before the options are told apart, so that ++i below stays within argv.
        if (takesValue && i + 1 >= argv.size()) return UsageError(a + " needs a file");
        if (a == "--help" || a == "-h" || a == "/?") {
            PrintText(stdout, kUsage);
            return 0;
        } else if (a == "--version") {
            PrintFormatted(stdout, "hud_edit %s\n", HUD_VERSION);
            return 0;
        } else if (a == "--plugin") line.plugin = argv[++i];
        else if (a == "--font") line.font = argv[++i];
        else if (a == "--no-browser") line.browser = false;
        else if (a == "--no-pause") line.noPause = true;
        else if (a == "--render-child") line.renderChild = true;
        else if (a.size() > 1 && a[0] == '-') return UsageError("unknown option " + a);
        else if (!line.ini.empty()) return UsageError("one settings file at a time (" + line.ini + " and " + a + ")");
        else line.ini = a;
    }
    if (line.plugin.empty()) line.plugin = DefaultPlugin();
    // The child needs neither server nor token. LoadFont reports to the standard error, so its
    // message does not mix with the answers on the standard output.
    if (line.renderChild) {
        PreviewFont font;
        if (!LoadFont(line.font, font)) return 2;
        return ServeRenders(line.plugin, font);
    }
    return Serve(line);
}

}  // namespace

// wmain (linked with -municode): the arguments as wide characters, so that a path in any
// script arrives whole.
int wmain(int argc, wchar_t** wideArguments) {
    EditRequestLine line;
    const int status = Run(Utf8Arguments(argc, wideArguments), line);
    // Flushed before the possible wait for Enter, so that the messages are visible during it.
    std::fflush(stdout);
    std::fflush(stderr);
    // The render child never waits here, as its input carries requests and not a user's keys.
    if (status != 0 && !line.renderChild) WaitIfStartedFromExplorer(line.noPause);
    return status;
}
