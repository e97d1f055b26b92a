// hud_preview: renders what the plug-in draws, without the game. It loads the real
// plug-in into the simulated host, plays a scenario of game state for a few frames and
// paints the last frame's sprites and texts into PNG files: one per aspect ratio (16:9,
// 4:3 and 21:9 at the scenario's screen height, and any size asked for) and a contact
// sheet with them side by side. On request the images show what a player with a
// colour-vision deficiency sees. It finds the plug-in beside itself, one folder up, or in
// scripts\ or plugins\ of either, so that it runs with a double-click from the game's
// folder or its tools folder; a settings file or scenario dropped onto it is used as such.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settings/live_settings.h"
#include "tools/common/beside_file.h"
#include "tools/common/colour_vision.h"
#include "tools/common/command_line.h"
#include "tools/common/console_pause.h"
#include "tools/common/file_kind.h"
#include "tools/common/left_files.h"
#include "tools/common/lower_text.h"
#include "tools/common/plugin_files.h"
#include "tools/common/program_places.h"
#include "tools/common/whole_file.h"
#include "tools/preview/preview_output.h"
#include "tools/preview/preview_render.h"
#include "tools/preview/preview_scenario.h"
#include "tools/preview/preview_stage.h"
#include "tools/common/wide_text.h"

namespace {

// Scenario and settings files are read up to this size.
constexpr size_t kLargestTextFile = 16u << 20;

const char kUsage[] =
    "usage: hud_preview [options] [SETTINGS.ini] [SCENARIO]\n"
    "  SETTINGS.ini      a settings file (a file ending in .ini, dropped onto the program)\n"
    "  SCENARIO          a scenario file (any other file dropped onto it)\n"
    "  --out DIR         folder for the PNG files (default: preview)\n"
    "  --ini FILE        settings file (default: hud.ini beside the plug-in)\n"
    "  --plugin FILE     the plug-in (default: hud.asi beside this program, in scripts\\ or\n"
    "                    plugins\\ beside it, or the same one folder up)\n"
    "  --scenario FILE   a scenario file; may be given more than once\n"
    "  --builtin NAME    a built-in scenario, one of:\n"
    "                    @BUILTINS@\n"
    "                    (without --scenario or --builtin: all built-in scenarios)\n"
    "  --size WxH        one more screen size to render, 16x16 to 7680x4320; may be\n"
    "                    given more than once (a size given twice is rendered once)\n"
    "  --textures DIR    PNG files named after the textures (wpnbox.png, ...)\n"
    "  --background PNG  a screenshot of the game, drawn under the pieces at each size\n"
    "  --font FILE       TrueType font for the texts\n"
    "  --no-guides       leave out the outlines of the game's radar and weapon sprite\n"
    "  --vision KIND     the images as seen with protanopia, deuteranopia or tritanopia\n"
    "                    (KIND: protan, deutan, tritan); the file names end in -KIND\n"
    "  --list            print the built-in scenarios' texts\n"
    "  --watch           render again whenever the settings file or a scenario file\n"
    "                    changes (looked at every 250 ms), one line per render, until stopped\n"
    "  --watch-renders N with --watch: stop after N renders\n"
    "  --draft           no contact sheet, and PNG files written about twice as fast\n"
    "                    (and somewhat larger): what each render of --watch does\n"
    "  --in-process      render in this process (the program otherwise renders in a child\n"
    "                    process, so that it can delete the plug-in copies it loaded)\n"
    "  --no-pause        never wait for Enter at the end (started from Explorer it waits, so\n"
    "                    that the report can be read)\n"
    "  --help            this text\n"
    "  --version         the plug-in release this preview belongs to\n"
    "exit status: 0 every picture written, 2 usage errors or a file that cannot be read or written\n";

// The usage text, naming the built-in scenarios from their table.
std::string Usage() {
    std::string names;
    for (const std::string& name : BuiltInScenarioNames()) names += (names.empty() ? "" : ", ") + name;
    std::string text = kUsage;
    const std::string mark = "@BUILTINS@";
    return text.replace(text.find(mark), mark.size(), names);
}

int UsageError(const std::string& problem) {
    PrintText(stderr, "hud_preview: " + problem + "\n" + Usage());
    return 2;
}

// What each option's value is, for the message when it is missing.
const char* ValueOf(const std::string& option) {
    if (option == "--out" || option == "--textures") return "a folder";
    if (option == "--ini") return "a settings file";
    if (option == "--plugin") return "the plug-in file";
    if (option == "--scenario") return "a scenario file";
    if (option == "--builtin") return "a scenario name";
    if (option == "--size") return "a size WIDTHxHEIGHT";
    if (option == "--font") return "a TrueType font file";
    if (option == "--background") return "a PNG file";
    if (option == "--vision") return "protan, deutan or tritan";
    if (option == "--watch-renders") return "a number of renders";
    return nullptr;
}

// The final image as seen with `vision`: a filter on the painted pixels, so that it
// shows the texts, the placeholders and the backdrop as that player sees them too.
void ApplyVision(Image& image, Vision vision) {
    FilterPixels(image.rgba.data(), static_cast<size_t>(image.width) * image.height, vision);
}

// The memory a render may count on at once: of the 2 GiB a 32-bit process has, what is
// left in large blocks beside the program, the simulated host's image and a plug-in copy.
constexpr uint64_t kPreviewMemoryBudget = 1200ull << 20;

struct View {
    std::string label;  // "16:9"
    std::string tag;    // in file names: "16x9"
    int width, height;
};


// Runs this program once more with `commandLine`, its standard output going to `output`,
// and waits for it. Each render is a process of its own, so that one copy of the plug-in
// at most is loaded at a time, a render starts from a fresh host, and the copies it loaded
// can be deleted once it has ended (a loaded copy pins itself until its process ends).
bool RunSelf(const std::string& commandLine, HANDLE output, HANDLE& process) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child = {};
    std::wstring line = Wide(commandLine);
    line.push_back(L'\0');
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) return false;
    CloseHandle(child.hThread);
    process = child.hProcess;
    return true;
}

DWORD EndOf(HANDLE process) {
    DWORD status = 2;
    WaitForSingleObject(process, INFINITE);
    GetExitCodeProcess(process, &status);
    CloseHandle(process);
    RemoveEndedPreviewRuns();
    return status;
}

// This program's command line for a render in a child process.
std::string RenderCommandLine(const std::vector<std::string>& arguments, bool draft) {
    std::string commandLine = Quoted(ProgramPath());
    for (const std::string& a : arguments) commandLine += " " + Quoted(a);
    return commandLine + (draft ? " --draft" : "") + " --in-process";
}

// A render in a child process whose output is read here: the number of pictures it
// reports written is returned with its exit status.
bool RenderInChild(const std::string& commandLine, int& pictures, DWORD& status, std::string& details) {
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    HANDLE process = nullptr;
    const bool started = RunSelf(commandLine, writeEnd, process);
    CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char chunk[4096];
        DWORD n = 0;
        while (ReadFile(readEnd, chunk, sizeof(chunk), &n, nullptr) && n > 0) output.append(chunk, n);
        status = EndOf(process);
    }
    CloseHandle(readEnd);
    pictures = 0;
    for (size_t at = output.find(".png: "); at != std::string::npos; at = output.find(".png: ", at + 1)) ++pictures;
    // The render's indented lines (what lies off the screen, the settings findings), each once.
    details.clear();
    for (size_t start = 0; start < output.size();) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end + 1 - start);
        start = end + 1;
        if (line.compare(0, 2, "  ") == 0 && details.find(line) == std::string::npos) details += line;
    }
    return started;
}

// Renders now, then again whenever one of `files` changes, looked at every 250 ms; one
// line per render, followed by what lies off the screen and the settings findings. Runs until stopped, or for `renders` renders when that is above 0. A
// file's identity is its last-write time and size, as the plug-in follows its settings file.
int Watch(const std::vector<std::string>& arguments, const std::vector<std::string>& files, int renders) {
    // Each render while the player edits is a draft: no contact sheet, quicker PNG files.
    const std::string commandLine = RenderCommandLine(arguments, true);
    std::vector<SettingsFileIdentity> seen(files.size());
    std::string changed = "first render";
    for (int render = 1;; ++render) {
        for (size_t i = 0; i < files.size(); ++i) seen[i] = FileIdentityAt(Wide(files[i]).c_str());
        const DWORD start = GetTickCount();
        int pictures = 0;
        DWORD status = 0;
        std::string details;
        if (!RenderInChild(commandLine, pictures, status, details)) {
            PrintFormatted(stderr, "hud_preview: cannot start a render (error %lu)\n", GetLastError());
            return 2;
        }
        SYSTEMTIME now;
        GetLocalTime(&now);
        PrintFormatted(stdout, "%02u:%02u:%02u render %d (%s): %d pictures written, exit status %lu, %lu ms\n", now.wHour,
                    now.wMinute, now.wSecond, render, changed.c_str(), pictures, status, GetTickCount() - start);
        PrintText(stdout, details);
        std::fflush(stdout);
        if (renders > 0 && render >= renders) return 0;
        changed.clear();
        while (changed.empty()) {
            Sleep(250);
            for (size_t i = 0; i < files.size(); ++i)
                if (!SameSettingsFileIdentity(FileIdentityAt(Wide(files[i]).c_str()), seen[i]))
                    changed += (changed.empty() ? "" : ", ") + files[i] + " changed";
        }
    }
}

// What the command line asks for.
struct PreviewRequest {
    std::string out = kPreviewFolderName, ini, plugin, textures, fontPath, background;
    std::vector<std::string> scenarioFiles, builtIns;
    std::vector<View> extraViews;
    RenderOptions options;
    Vision vision = Vision::Normal;
    std::string visionSuffix;
    bool watch = false, inProcess = false, draft = false;
    int watchRenders = 0;
    std::vector<std::string> renderArguments;  // every argument but the two of --watch
};

// Returned by ParseArguments when the program goes on.
constexpr int kGoOn = -1;

// Reads the command line into `request`; kGoOn, or the exit status when the program ends
// here (help, version, the scenario list, a usage error).
int ParseArguments(const std::vector<std::string>& argv, PreviewRequest& request) {
    const size_t argc = argv.size();
    for (size_t i = 1; i < argc; ++i) {
        const std::string& a = argv[i];
        if (a != "--watch" && a != "--watch-renders") {
            request.renderArguments.push_back(a);
            if (ValueOf(a) != nullptr && i + 1 < argc) request.renderArguments.push_back(argv[i + 1]);
        }
        if (ValueOf(a) != nullptr && i + 1 >= argc) return UsageError(a + " needs " + ValueOf(a));
        if (a == "--help" || a == "-h" || a == "/?") {
            PrintText(stdout, Usage());
            return 0;
        } else if (a == "--version") {
            PrintFormatted(stdout, "hud_preview %s\n", HUD_VERSION);
            return 0;
        } else if (a == "--out") request.out = argv[++i];
        else if (a == "--ini") request.ini = argv[++i];
        else if (a == "--plugin") request.plugin = argv[++i];
        else if (a == "--scenario") request.scenarioFiles.push_back(argv[++i]);
        else if (a == "--builtin") request.builtIns.push_back(argv[++i]);
        else if (a == "--textures") request.textures = argv[++i];
        else if (a == "--font") request.fontPath = argv[++i];
        else if (a == "--background") request.background = argv[++i];
        else if (a == "--no-guides") request.options.guides = false;
        else if (a == "--vision") {
            request.visionSuffix = argv[++i];
            if (!VisionFromWord(request.visionSuffix, request.vision) || request.vision == Vision::Normal)
                return UsageError("--vision: bad vision " + request.visionSuffix + " (protan, deutan or tritan)");
            request.visionSuffix = "-" + request.visionSuffix;
        }
        else if (a == "--watch") request.watch = true;
        else if (a == "--draft") request.draft = true;
        else if (a == "--in-process") request.inProcess = true;
        else if (a == "--watch-renders") {
            request.watchRenders = std::atoi(argv[++i].c_str());
            if (request.watchRenders < 1) return UsageError("--watch-renders needs a number of renders above 0");
        }
        else if (a == "--size") {
            int w = 0, h = 0;
            std::string error;
            if (!ParseScreenSize(argv[++i], kLargestExtraWidth, kLargestExtraHeight, w, h, error)) {
                PrintFormatted(stderr, "--size: %s\n", error.c_str());
                return 2;
            }
            bool repeated = false;
            for (const View& v : request.extraViews) repeated = repeated || (v.width == w && v.height == h);
            if (!repeated)
                request.extraViews.push_back(
                    {std::to_string(w) + "x" + std::to_string(h), std::to_string(w) + "x" + std::to_string(h), w, h});
        } else if (a == "--list") {
            for (const std::string& name : BuiltInScenarioNames())
                PrintFormatted(stdout, "; ---- %s\n%s\n", name.c_str(), BuiltInScenarioText(name).c_str());
            return 0;
        } else if (a == "--no-pause") {
            continue;
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError("unknown option " + a);
        } else if (!IsFile(a)) {
            return UsageError("unexpected argument " + a + " (options start with --; a file dropped must be there)");
        } else if (Lower(a).size() > 4 && Lower(a).compare(a.size() - 4, 4, ".ini") == 0) {
            // A file dropped onto the program: a settings file by its name, else a scenario.
            if (!request.ini.empty()) return UsageError("one settings file at a time (" + request.ini + " and " + a + ")");
            request.ini = a;
        } else {
            request.scenarioFiles.push_back(a);
        }
    }
    if (request.plugin.empty()) request.plugin = DefaultPlugin();
    return kGoOn;
}

// The settings file the plug-in reads: the one named, or the plug-in's own by its rule.
std::string SettingsFileOf(const PreviewRequest& request) {
    return request.ini.empty() ? SettingsPathOf(request.plugin) : request.ini;
}

// --watch: the settings file and the scenario files, each render in a child process.
int WatchFiles(const PreviewRequest& request) {
    std::vector<std::string> watched = {SettingsFileOf(request)};
    watched.insert(watched.end(), request.scenarioFiles.begin(), request.scenarioFiles.end());
    return Watch(request.renderArguments, watched, request.watchRenders);
}

// The render itself runs in a child process, so that the copies of the plug-in it loads
// are deleted from the temporary folder before this program exits.
int RenderInChildProcess(const PreviewRequest& request) {
    HANDLE process = nullptr;
    if (!RunSelf(RenderCommandLine(request.renderArguments, false), GetStdHandle(STD_OUTPUT_HANDLE), process)) {
        PrintFormatted(stderr, "hud_preview: cannot start a render (error %lu)\n", GetLastError());
        return 2;
    }
    return static_cast<int>(EndOf(process));
}

// The scenarios, each parsed before anything is rendered; false after naming the one that
// cannot be had.
bool ReadScenarios(PreviewRequest& request, std::vector<PreviewScenario>& scenarios) {
    if (request.scenarioFiles.empty() && request.builtIns.empty()) request.builtIns = BuiltInScenarioNames();
    for (const std::string& name : request.builtIns) {
        const std::string text = BuiltInScenarioText(name);
        if (text.empty()) {
            PrintFormatted(stderr, "no built-in scenario named %s\n", name.c_str());
            return false;
        }
        scenarios.push_back(ParseScenario(text).scenario);
    }
    for (const std::string& file : request.scenarioFiles) {
        std::string text;
        if (!ReadWholeFile(file.c_str(), text, kLargestTextFile)) {
            PrintFormatted(stderr, "cannot read the scenario %s\n", file.c_str());
            return false;
        }
        const ScenarioParse parse = ParseScenario(text);
        if (!parse.ok) {
            PrintFormatted(stderr, "%s: %s\n", file.c_str(), parse.error.c_str());
            return false;
        }
        scenarios.push_back(parse.scenario);
    }
    return true;
}

// The settings the plug-in reads, as the player has them, and the plug-in itself.
struct PluginAndSettings {
    bool hasIni = false;
    std::string iniText;
};

bool ReadPluginAndSettings(const PreviewRequest& request, PluginAndSettings& read) {
    const bool iniGiven = !request.ini.empty();
    const std::string ini = SettingsFileOf(request);
    read.hasIni = ReadWholeFile(ini.c_str(), read.iniText, kLargestTextFile);
    if (iniGiven && !read.hasIni) {
        PrintFormatted(stderr, "cannot read the settings file %s\n", ini.c_str());
        return false;
    }
    if (GetFileAttributesW(Wide(request.plugin).c_str()) == INVALID_FILE_ATTRIBUTES) {
        PrintFormatted(stderr, "no plug-in at %s (looked for hud.asi beside hud_preview, in scripts\\ and plugins\\ "
                               "beside it, and the same one folder up; use --plugin)\n",
                       request.plugin.c_str());
        return false;
    }
    PrintFormatted(stdout, "plug-in %s\nsettings %s\n", request.plugin.c_str(),
                read.hasIni ? ini.c_str() : "(none: the plug-in's defaults)");
    return true;
}

// The font named, or the first usable one of the usual places.
bool LoadFont(const PreviewRequest& request, PreviewFont& font) {
    std::vector<std::string> fonts;
    if (!request.fontPath.empty()) fonts.push_back(request.fontPath);
    else fonts = DefaultFontPlaces(ProgramFolder());
    for (const std::string& f : fonts)
        if (font.Load(f)) {
            PrintFormatted(stdout, "font %s\n", f.c_str());
            break;
        }
    if (!font.loaded()) {
        PrintFormatted(stderr, "no usable font (tried %s%s); use --font\n", fonts[0].c_str(), fonts.size() > 1 ? " and others" : "");
        return false;
    }
    return true;
}

bool CheckTextureFolder(const PreviewRequest& request) {
    if (request.textures.empty()) return true;
    const DWORD attributes = GetFileAttributesW(Wide(request.textures).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        PrintFormatted(stderr, "no texture folder %s (--textures)\n", request.textures.c_str());
        return false;
    }
    return true;
}

// The player's screenshot under the pieces, when one is given.
bool ReadBackground(PreviewRequest& request, Image& backgroundImage) {
    if (request.background.empty()) return true;
    std::string error;
    if (!ReadPng(request.background, backgroundImage, error)) {
        PrintFormatted(stderr, "cannot read the background %s: %s\n", request.background.c_str(), error.c_str());
        return false;
    }
    request.options.background = &backgroundImage;
    PrintFormatted(stdout, "background %s (%dx%d)\n", request.background.c_str(), backgroundImage.width, backgroundImage.height);
    return true;
}

// What a render of every scenario needs besides the request.
struct RenderTools {
    const PluginAndSettings& settings;
    const PreviewFont& font;
    TextureFolder& textures;
    TextMeasure measure;
};

// The settings lines of the plug-in's load log ("settings: line 3: [Weapon] BoxWitdh: ..."), each
// indented under the render, as the player would read them in the log.
void PrintSettingsFindings(const std::string& log) {
    for (size_t start = 0; start < log.size();) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, 10, "settings: ") == 0 && line != "settings: nothing to warn about")
            PrintText(stdout, "  " + line + "\n");
    }
}

// RenderScenario's and RenderScenarios' status when a frame could not be played: the run
// ends at once, with exit status 2.
constexpr int kRunStopped = -2;

// The sizes a scenario is rendered at: its three aspect ratios at its height, then the
// sizes asked for.
std::vector<View> ViewsOf(const PreviewRequest& request, const PreviewScenario& scenario) {
    const int h = scenario.screenHeight;
    std::vector<View> views = {{"16:9", "16x9", (h * 16 + 4) / 9, h},
                               {"4:3", "4x3", (h * 4 + 1) / 3, h},
                               {"21:9", "21x9", (h * 64 + 13) / 27, h}};
    views.insert(views.end(), request.extraViews.begin(), request.extraViews.end());
    return views;
}

std::vector<std::pair<int, int>> SizesOf(const std::vector<View>& views) {
    std::vector<std::pair<int, int>> sizes;
    for (const View& view : views) sizes.emplace_back(view.width, view.height);
    return sizes;
}

// Only one rendered picture is held at a time, beside the contact sheet and the
// background: a request whose largest picture, sheet and background cannot be held
// together is refused before anything is rendered, with a message.
bool FitsInMemory(const PreviewRequest& request, const std::vector<PreviewScenario>& scenarios,
                  const Image& background) {
    for (const PreviewScenario& scenario : scenarios) {
        const std::vector<View> views = ViewsOf(request, scenario);
        const View* largest = &views[0];
        for (const View& view : views)
            if (PictureWorkBytes(view.width, view.height) > PictureWorkBytes(largest->width, largest->height))
                largest = &view;
        const ContactSheetLayout sheet(SizesOf(views));
        const uint64_t need = PictureWorkBytes(largest->width, largest->height) + (request.draft ? 0 : sheet.bytes()) +
                              background.rgba.size();
        if (need <= kPreviewMemoryBudget) continue;
        const std::string sheetText = request.draft ? std::string()
                                                    : " and a contact sheet of " + std::to_string(sheet.width()) + "x" +
                                                          std::to_string(sheet.height());
        PrintFormatted(stderr,
                     "%s: %zu pictures up to %dx%d%s need about %llu MB at once, more than the %llu MB this 32-bit "
                     "program can count on: ask for fewer or smaller sizes, or use --draft\n",
                     scenario.name.c_str(), views.size(), largest->width, largest->height, sheetText.c_str(),
                     static_cast<unsigned long long>(need >> 20),
                     static_cast<unsigned long long>(kPreviewMemoryBudget >> 20));
        return false;
    }
    return true;
}

// One scenario at each size: a PNG file each and, but for a draft, the contact sheet, on
// which each picture is put once rendered; 0, 2 when a file could not be written, or
// kRunStopped.
int RenderScenario(const PreviewRequest& request, const PreviewScenario& scenario, const RenderTools& tools,
                   const std::string& separator) {
    int status = 0;
    const std::vector<View> views = ViewsOf(request, scenario);
    const PngEncoding encoding = request.draft ? PngEncoding::Quick : PngEncoding::Small;
    ContactSheetLayout sheetLayout(request.draft ? std::vector<std::pair<int, int>>() : SizesOf(views));
    for (size_t v = 0; v < views.size(); ++v) {
        const View& view = views[v];
        const StagedFrame frame = PlayScenario(scenario, view.width, view.height, request.plugin,
                                               tools.settings.hasIni, tools.settings.iniText, tools.measure);
        if (!frame.ok) {
            PrintFormatted(stderr, "%s: %s\n", scenario.name.c_str(), frame.error.c_str());
            return kRunStopped;
        }
        size_t sprites = 0, texts = 0;
        for (const sim::Call& c : frame.calls) {
            sprites += c.fn == sim::Fn::DrawSprite;
            texts += c.fn == sim::Fn::PrintText;
        }
        Image image = RenderFrame(frame, tools.font, tools.textures, request.options);
        ApplyVision(image, request.vision);
        if (!request.draft)
            sheetLayout.Put(v, image,
                            scenario.name + "  " + view.label + "  " + std::to_string(view.width) + "x" +
                                std::to_string(view.height) +
                                (request.vision == Vision::Normal ? std::string()
                                                                  : std::string("  ") + VisionName(request.vision)),
                            tools.font);
        const std::string file = request.out + separator + scenario.name + "-" + view.tag + request.visionSuffix + ".png";
        std::string error;
        if (!WritePng(file, image, error, encoding)) {
            PrintFormatted(stderr, "cannot write %s: %s\n", file.c_str(), error.c_str());
            status = 2;
            continue;
        }
        PrintFormatted(stdout, "%s: %zu sprites, %zu texts\n", file.c_str(), sprites, texts);
        const std::string offScreen = OffScreenReport(FramePieces(frame, tools.font, false), view.width, view.height);
        if (!offScreen.empty()) PrintFormatted(stdout, "  %s\n", offScreen.c_str());
        // The plug-in's own findings on the settings file, as its load log has them, once.
        if (v == 0) PrintSettingsFindings(frame.log);
    }
    if (request.draft) return status;
    const std::string sheet = request.out + separator + scenario.name + "-sheet" + request.visionSuffix + ".png";
    std::string error;
    if (!WritePng(sheet, sheetLayout.sheet(), error, encoding)) {
        PrintFormatted(stderr, "cannot write %s: %s\n", sheet.c_str(), error.c_str());
        status = 2;
    } else {
        PrintFormatted(stdout, "%s: contact sheet\n", sheet.c_str());
    }
    return status;
}

// Every scenario into the output folder: 0, 2 when a folder or file could not be written,
// or kRunStopped.
int RenderScenarios(const PreviewRequest& request, const std::vector<PreviewScenario>& scenarios,
                    const RenderTools& tools) {
    std::string folderError;
    if (!MakeFolders(request.out, folderError)) {
        PrintFormatted(stderr, "%s: no images written\n", folderError.c_str());
        return 2;
    }
    const std::string separator = request.out.find('/') != std::string::npos ? "/" : "\\";
    int status = 0;
    for (const PreviewScenario& scenario : scenarios) {
        const int rendered = RenderScenario(request, scenario, tools, separator);
        if (rendered == kRunStopped) return kRunStopped;
        if (rendered != 0) status = rendered;
    }
    return status;
}

// Texture files that are there but could not be read: drawn as placeholders, named once.
void ReportUnreadableTextures(const TextureFolder& folder) {
    for (const std::string& name : folder.unreadable())
        PrintFormatted(stderr, "cannot read the texture %s: drawn as its placeholder\n", name.c_str());
}

int Run(const std::vector<std::string>& arguments) {
    PreviewRequest request;
    const int parsed = ParseArguments(arguments, request);
    if (parsed != kGoOn) return parsed;
    if (request.watch) return WatchFiles(request);
    if (!request.inProcess) return RenderInChildProcess(request);

    std::vector<PreviewScenario> scenarios;
    if (!ReadScenarios(request, scenarios)) return 2;
    PluginAndSettings settings;
    if (!ReadPluginAndSettings(request, settings)) return 2;
    PreviewFont font;
    if (!LoadFont(request, font) || !CheckTextureFolder(request)) return 2;
    TextureFolder folder(request.textures);
    Image backgroundImage;
    if (!ReadBackground(request, backgroundImage) || !FitsInMemory(request, scenarios, backgroundImage)) return 2;
    const TextMeasure measure = [&font](const std::string& text, float scale, int32_t, int width, int height) {
        return HostTextWidth(font, text, scale, width, height);
    };
    const int status = RenderScenarios(request, scenarios, RenderTools{settings, font, folder, measure});
    if (status == kRunStopped) return 2;
    ReportUnreadableTextures(folder);
    // Where the pictures are and which to open first: a double-click gives no --out, and
    // the list of files above has scrolled away by now.
    const std::string first = scenarios.front().name + (request.draft ? "-16x9" : "-sheet") + request.visionSuffix + ".png";
    PrintText(stdout, "\nPictures in " + AbsolutePath(request.out) + ": open " + first + " first" +
                          (request.draft ? "" : " (each scenario at 16:9, 4:3 and 21:9 side by side)") + ".\n");
    return status;
}

}  // namespace

// wmain (linked with -municode): the arguments as wide characters, so that a path in any
// script arrives whole.
int wmain(int argc, wchar_t** wideArguments) {
    const std::vector<std::string> arguments = Utf8Arguments(argc, wideArguments);
    bool noPause = false, inProcess = false;
    for (const std::string& a : arguments) {
        noPause = noPause || a == "--no-pause";
        inProcess = inProcess || a == "--in-process";
    }
    const int status = Run(arguments);
    std::fflush(stdout);
    std::fflush(stderr);
    // The render child shares its parent's console: only the parent waits.
    if (!inProcess) WaitIfStartedFromExplorer(noPause);
    return status;
}
