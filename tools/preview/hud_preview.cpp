// hud_preview: renders what the plug-in draws, without the game. It loads the real
// plug-in into the simulated host, plays a scenario of game state for a few frames and
// paints the last frame's sprites and texts into PNG files: one per aspect ratio (16:9,
// 4:3 and 21:9 at the scenario's screen height, and any size asked for) and a contact
// sheet with them side by side. On request the images show what a player with a
// colour-vision deficiency sees.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/preview/preview_output.h"
#include "tools/common/colour_vision.h"
#include "tools/preview/preview_render.h"
#include "tools/preview/preview_scenario.h"
#include "tools/preview/preview_stage.h"

namespace {

std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string full(path, n);
    return full.substr(0, full.find_last_of("\\/"));
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    out.clear();
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0 && out.size() < (16u << 20)) out.append(chunk, n);
    std::fclose(f);
    return true;
}

const char kUsage[] =
    "usage: hud_preview [options]\n"
    "  --out DIR         folder for the PNG files (default: preview)\n"
    "  --ini FILE        settings file (default: hud.ini beside the plug-in)\n"
    "  --plugin FILE     the plug-in (default: hud.asi beside this program)\n"
    "  --scenario FILE   a scenario file; may be given more than once\n"
    "  --builtin NAME    a built-in scenario: armed, unarmed, lowhealth, context, radar\n"
    "                    (without --scenario or --builtin: all built-in scenarios)\n"
    "  --size WxH        one more screen size to render, 16x16 to 7680x4320; may be\n"
    "                    given more than once\n"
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
    "  --in-process      render in this process (the program otherwise renders in a child\n"
    "                    process, so that it can delete the plug-in copies it loaded)\n"
    "  --help            this text\n"
    "  --version         the plug-in release this preview belongs to\n"
    "exit status: 0 every picture written, 2 usage errors or a file that cannot be read or written\n";

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "hud_preview: %s\n%s", problem.c_str(), kUsage);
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

struct View {
    std::string label;  // "16:9"
    std::string tag;    // in file names: "16x9"
    int width, height;
};


// --watch: a file's last-write time and size, or absent.
struct FileIdentity {
    bool present = false;
    FILETIME written{};
    DWORD sizeLow = 0, sizeHigh = 0;
    bool operator==(const FileIdentity& o) const {
        return present == o.present && written.dwLowDateTime == o.written.dwLowDateTime &&
               written.dwHighDateTime == o.written.dwHighDateTime && sizeLow == o.sizeLow && sizeHigh == o.sizeHigh;
    }
};

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) == 0) return identity;
    identity.present = true;
    identity.written = data.ftLastWriteTime;
    identity.sizeLow = data.nFileSizeLow;
    identity.sizeHigh = data.nFileSizeHigh;
    return identity;
}

// One argument for a Windows command line, quoted the way the C runtime splits it.
std::string Quoted(const std::string& argument) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

// Runs this program once more with `commandLine`, its standard output going to `output`,
// and waits for it. Each render is a process of its own, so that one copy of the plug-in
// at most is loaded at a time, a render starts from a fresh host, and the copies it loaded
// can be deleted once it has ended (a loaded copy pins itself until its process ends).
bool RunSelf(const std::string& commandLine, HANDLE output, HANDLE& process) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child = {};
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) return false;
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
std::string RenderCommandLine(const std::vector<std::string>& arguments) {
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string commandLine = Quoted(program);
    for (const std::string& a : arguments) commandLine += " " + Quoted(a);
    return commandLine + " --in-process";
}

// A render in a child process whose output is read here: the number of pictures it
// reports written is returned with its exit status.
bool RenderInChild(const std::string& commandLine, int& pictures, DWORD& status) {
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
    return started;
}

// Renders now, then again whenever one of `files` changes, looked at every 250 ms; one
// line per render. Runs until stopped, or for `renders` renders when that is above 0.
int Watch(const std::vector<std::string>& arguments, const std::vector<std::string>& files, int renders) {
    const std::string commandLine = RenderCommandLine(arguments);
    std::vector<FileIdentity> seen(files.size());
    std::string changed = "first render";
    for (int render = 1;; ++render) {
        for (size_t i = 0; i < files.size(); ++i) seen[i] = IdentityOf(files[i]);
        const DWORD start = GetTickCount();
        int pictures = 0;
        DWORD status = 0;
        if (!RenderInChild(commandLine, pictures, status)) {
            std::fprintf(stderr, "hud_preview: cannot start a render (error %lu)\n", GetLastError());
            return 2;
        }
        SYSTEMTIME now;
        GetLocalTime(&now);
        std::printf("%02u:%02u:%02u render %d (%s): %d pictures written, exit status %lu, %lu ms\n", now.wHour,
                    now.wMinute, now.wSecond, render, changed.c_str(), pictures, status, GetTickCount() - start);
        std::fflush(stdout);
        if (renders > 0 && render >= renders) return 0;
        changed.clear();
        while (changed.empty()) {
            Sleep(250);
            for (size_t i = 0; i < files.size(); ++i)
                if (!(IdentityOf(files[i]) == seen[i])) changed += (changed.empty() ? "" : ", ") + files[i] + " changed";
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "preview", ini, plugin = ProgramFolder() + "\\hud.asi", textures, fontPath, background;
    std::vector<std::string> scenarioFiles, builtIns;
    std::vector<View> extraViews;
    RenderOptions options;
    Vision vision = Vision::Normal;
    std::string visionSuffix;
    bool watch = false, inProcess = false;
    int watchRenders = 0;
    std::vector<std::string> renderArguments;  // every argument but the two of --watch
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a != "--watch" && a != "--watch-renders") {
            renderArguments.push_back(a);
            if (ValueOf(a) != nullptr && i + 1 < argc) renderArguments.push_back(argv[i + 1]);
        }
        if (ValueOf(a) != nullptr && i + 1 >= argc) return UsageError(a + " needs " + ValueOf(a));
        if (a == "--help" || a == "-h" || a == "/?") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("hud_preview %s\n", HUD_VERSION);
            return 0;
        } else if (a == "--out") out = argv[++i];
        else if (a == "--ini") ini = argv[++i];
        else if (a == "--plugin") plugin = argv[++i];
        else if (a == "--scenario") scenarioFiles.push_back(argv[++i]);
        else if (a == "--builtin") builtIns.push_back(argv[++i]);
        else if (a == "--textures") textures = argv[++i];
        else if (a == "--font") fontPath = argv[++i];
        else if (a == "--background") background = argv[++i];
        else if (a == "--no-guides") options.guides = false;
        else if (a == "--vision") {
            visionSuffix = argv[++i];
            if (!VisionFromWord(visionSuffix, vision) || vision == Vision::Normal)
                return UsageError("--vision: bad vision " + visionSuffix + " (protan, deutan or tritan)");
            visionSuffix = "-" + visionSuffix;
        }
        else if (a == "--watch") watch = true;
        else if (a == "--in-process") inProcess = true;
        else if (a == "--watch-renders") {
            watchRenders = std::atoi(argv[++i]);
            if (watchRenders < 1) return UsageError("--watch-renders needs a number of renders above 0");
        }
        else if (a == "--size") {
            int w = 0, h = 0;
            std::string error;
            if (!ParseScreenSize(argv[++i], kLargestExtraWidth, kLargestExtraHeight, w, h, error)) {
                std::fprintf(stderr, "--size: %s\n", error.c_str());
                return 2;
            }
            extraViews.push_back({std::to_string(w) + "x" + std::to_string(h), std::to_string(w) + "x" + std::to_string(h), w, h});
        } else if (a == "--list") {
            for (const std::string& name : BuiltInScenarioNames())
                std::printf("; ---- %s\n%s\n", name.c_str(), BuiltInScenarioText(name).c_str());
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError("unknown option " + a);
        } else {
            return UsageError("unexpected argument " + a + " (options start with --)");
        }
    }

    if (watch) {
        std::string watchedIni = ini;
        if (watchedIni.empty()) watchedIni = plugin.substr(0, plugin.find_last_of('.')) + ".ini";
        std::vector<std::string> watched = {watchedIni};
        watched.insert(watched.end(), scenarioFiles.begin(), scenarioFiles.end());
        return Watch(renderArguments, watched, watchRenders);
    }
    // The render itself runs in a child process, so that the copies of the plug-in it
    // loads are deleted from the temporary folder before this program exits.
    if (!inProcess) {
        HANDLE process = nullptr;
        if (!RunSelf(RenderCommandLine(renderArguments), GetStdHandle(STD_OUTPUT_HANDLE), process)) {
            std::fprintf(stderr, "hud_preview: cannot start a render (error %lu)\n", GetLastError());
            return 2;
        }
        return static_cast<int>(EndOf(process));
    }

    // The scenarios, each parsed before anything is rendered.
    std::vector<PreviewScenario> scenarios;
    if (scenarioFiles.empty() && builtIns.empty()) builtIns = BuiltInScenarioNames();
    for (const std::string& name : builtIns) {
        const std::string text = BuiltInScenarioText(name);
        if (text.empty()) {
            std::fprintf(stderr, "no built-in scenario named %s\n", name.c_str());
            return 2;
        }
        scenarios.push_back(ParseScenario(text).scenario);
    }
    for (const std::string& file : scenarioFiles) {
        std::string text;
        if (!ReadWholeFile(file, text)) {
            std::fprintf(stderr, "cannot read the scenario %s\n", file.c_str());
            return 2;
        }
        const ScenarioParse parse = ParseScenario(text);
        if (!parse.ok) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), parse.error.c_str());
            return 2;
        }
        scenarios.push_back(parse.scenario);
    }

    // The settings the plug-in reads, as the player has them.
    const bool iniGiven = !ini.empty();
    if (!iniGiven) ini = plugin.substr(0, plugin.find_last_of('.')) + ".ini";
    std::string iniText;
    const bool hasIni = ReadWholeFile(ini, iniText);
    if (iniGiven && !hasIni) {
        std::fprintf(stderr, "cannot read the settings file %s\n", ini.c_str());
        return 2;
    }
    if (GetFileAttributesA(plugin.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "no plug-in at %s (use --plugin)\n", plugin.c_str());
        return 2;
    }
    std::printf("plug-in %s\nsettings %s\n", plugin.c_str(), hasIni ? ini.c_str() : "(none: the plug-in's defaults)");

    PreviewFont font;
    std::vector<std::string> fonts;
    if (!fontPath.empty()) fonts.push_back(fontPath);
    else
        fonts = {ProgramFolder() + "\\hud_preview.ttf", "C:\\Windows\\Fonts\\arial.ttf", "C:\\Windows\\Fonts\\tahoma.ttf",
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const std::string& f : fonts)
        if (font.Load(f)) {
            std::printf("font %s\n", f.c_str());
            break;
        }
    if (!font.loaded()) {
        std::fprintf(stderr, "no usable font (tried %s%s); use --font\n", fonts[0].c_str(), fonts.size() > 1 ? " and others" : "");
        return 2;
    }
    if (!textures.empty()) {
        const DWORD attributes = GetFileAttributesA(textures.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            std::fprintf(stderr, "no texture folder %s (--textures)\n", textures.c_str());
            return 2;
        }
    }
    TextureFolder folder(textures);
    Image backgroundImage;
    if (!background.empty()) {
        if (!ReadPng(background, backgroundImage)) {
            std::fprintf(stderr, "cannot read the background %s as a PNG\n", background.c_str());
            return 2;
        }
        options.background = &backgroundImage;
        std::printf("background %s (%dx%d)\n", background.c_str(), backgroundImage.width, backgroundImage.height);
    }
    const TextMeasure measure = [&font](const std::string& text, float scale, int32_t, int width, int height) {
        return HostTextWidth(font, text, scale, width, height);
    };

    std::string folderError;
    if (!MakeFolders(out, folderError)) {
        std::fprintf(stderr, "%s: no images written\n", folderError.c_str());
        return 2;
    }
    const std::string separator = out.find('/') != std::string::npos ? "/" : "\\";
    int status = 0;
    for (const PreviewScenario& scenario : scenarios) {
        const int h = scenario.screenHeight;
        std::vector<View> views = {{"16:9", "16x9", (h * 16 + 4) / 9, h},
                                   {"4:3", "4x3", (h * 4 + 1) / 3, h},
                                   {"21:9", "21x9", (h * 64 + 13) / 27, h}};
        views.insert(views.end(), extraViews.begin(), extraViews.end());
        std::vector<Image> images;
        std::vector<std::string> captions;
        for (const View& view : views) {
            const StagedFrame frame = PlayScenario(scenario, view.width, view.height, plugin, hasIni, iniText, measure);
            if (!frame.ok) {
                std::fprintf(stderr, "%s: %s\n", scenario.name.c_str(), frame.error.c_str());
                return 2;
            }
            size_t sprites = 0, texts = 0;
            for (const sim::Call& c : frame.calls) {
                sprites += c.fn == sim::Fn::DrawSprite;
                texts += c.fn == sim::Fn::PrintText;
            }
            images.push_back(RenderFrame(frame, font, folder, options));
            ApplyVision(images.back(), vision);
            captions.push_back(scenario.name + "  " + view.label + "  " + std::to_string(view.width) + "x" +
                               std::to_string(view.height) +
                               (vision == Vision::Normal ? std::string() : std::string("  ") + VisionName(vision)));
            const std::string file = out + separator + scenario.name + "-" + view.tag + visionSuffix + ".png";
            if (!WritePng(file, images.back())) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                status = 2;
                continue;
            }
            std::printf("%s: %zu sprites, %zu texts\n", file.c_str(), sprites, texts);
            const std::string offScreen = OffScreenReport(FramePieces(frame, font, false), view.width, view.height);
            if (!offScreen.empty()) std::printf("  %s\n", offScreen.c_str());
        }
        const std::string sheet = out + separator + scenario.name + "-sheet" + visionSuffix + ".png";
        if (!WritePng(sheet, ContactSheet(images, captions, font))) {
            std::fprintf(stderr, "cannot write %s\n", sheet.c_str());
            status = 2;
        } else {
            std::printf("%s: contact sheet\n", sheet.c_str());
        }
    }
    // Texture files that are there but could not be read: drawn as placeholders, named once.
    for (const std::string& name : folder.unreadable())
        std::fprintf(stderr, "cannot read the texture %s: drawn as its placeholder\n", name.c_str());
    return status;
}
