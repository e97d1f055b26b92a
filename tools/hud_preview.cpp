// hud_preview: renders what the plug-in draws, without the game. It loads the real
// plug-in into the simulated host, plays a scenario of game state for a few frames and
// paints the last frame's sprites and texts into PNG files: one per aspect ratio (16:9,
// 4:3 and 21:9 at the scenario's screen height, and any size asked for) and a contact
// sheet with them side by side. On request the images show what a player with a
// colour-vision deficiency sees.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/colour_vision.h"
#include "tools/preview_render.h"
#include "tools/preview_scenario.h"
#include "tools/preview_stage.h"

namespace {

// The folder is the program's full path cut before its last slash of either kind, so it has no
// separator at its end and callers add their own "\\".
std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string full(path, n);
    return full.substr(0, full.find_last_of("\\/"));
}

// Reads in binary mode, so that line ends reach the parser and the plug-in unchanged. False means
// that the file could not be opened; an empty file gives true with an empty `out`, and whatever
// `out` held before is dropped.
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

// Returns 2, the status main uses for its other failures, so that main can return the call itself.
int Usage() {
    std::fprintf(stderr,
                 "usage: hud_preview [options]\n"
                 "  --out DIR         folder for the PNG files (default: preview)\n"
                 "  --ini FILE        settings file (default: hud.ini beside the plug-in)\n"
                 "  --plugin FILE     the plug-in (default: hud.asi beside this program)\n"
                 "  --scenario FILE   a scenario file; may be given more than once\n"
                 "  --builtin NAME    a built-in scenario: armed, unarmed, lowhealth, context, radar\n"
                 "                    (without --scenario or --builtin: all built-in scenarios)\n"
                 "  --size WxH        one more screen size to render; may be given more than once\n"
                 "  --textures DIR    PNG files named after the textures (wpnbox.png, ...)\n"
                 "  --font FILE       TrueType font for the texts\n"
                 "  --no-guides       leave out the outlines of the game's radar and weapon sprite\n"
                 "  --vision KIND     the images as seen with protanopia, deuteranopia or tritanopia\n"
                 "                    (KIND: protan, deutan, tritan); file names end in -KIND\n"
                 "  --list            print the built-in scenarios' texts\n");
    return 2;
}

// The final image as seen with `vision`: a filter on the painted pixels, so that it
// shows the texts, the placeholders and the backdrop as that player sees them too.
void ApplyVision(Image& image, Vision vision) {
    // The count is in pixels, not bytes; the cast makes the product a size_t instead of an int.
    FilterPixels(image.rgba.data(), static_cast<size_t>(image.width) * image.height, vision);
}

// One screen size to render. The label goes into captions and the tag into file names, where
// Windows allows no colon.
struct View {
    std::string label;  // "16:9"
    std::string tag;    // in file names: "16x9"
    int width, height;
};

}  // namespace

// Settles the options, scenarios, settings, plug-in and font first, so that a mistake in one of
// them ends the run with status 2 before a picture is written. Only then does it play each
// scenario once per view.
int main(int argc, char** argv) {
    std::string out = "preview", ini, plugin = ProgramFolder() + "\\hud.asi", textures, fontPath;
    std::vector<std::string> scenarioFiles, builtIns;
    std::vector<View> extraViews;
    RenderOptions options;
    Vision vision = Vision::Normal;
    std::string visionSuffix;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but stands last matches no branch below and ends in
        // Usage().
        const bool hasValue = i + 1 < argc;
        if (a == "--out" && hasValue) out = argv[++i];
        else if (a == "--ini" && hasValue) ini = argv[++i];
        else if (a == "--plugin" && hasValue) plugin = argv[++i];
        else if (a == "--scenario" && hasValue) scenarioFiles.push_back(argv[++i]);
        else if (a == "--builtin" && hasValue) builtIns.push_back(argv[++i]);
        else if (a == "--textures" && hasValue) textures = argv[++i];
        else if (a == "--font" && hasValue) fontPath = argv[++i];
        else if (a == "--no-guides") options.guides = false;
        else if (a == "--vision" && hasValue) {
            // From here on argv[i] is the value, which is why the message below prints argv[i].
            visionSuffix = argv[++i];
            // A word that leaves Vision::Normal is refused too, so a file name suffix always goes
            // with a real filter.
            if (!VisionFromWord(visionSuffix, vision) || vision == Vision::Normal) {
                std::fprintf(stderr, "bad vision %s (protan, deutan or tritan)\n", argv[i]);
                return 2;
            }
            // The dash is added only after the check, which needs the bare word: "protan" becomes
            // "-protan".
            visionSuffix = "-" + visionSuffix;
        }
        else if (a == "--size" && hasValue) {
            int w = 0, h = 0;
            // Both numbers must be there: "800" gives one and is refused, as is "8x600", whose
            // width is below 16.
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > kLargestScreenWidth ||
                h > kLargestScreenHeight) {
                std::fprintf(stderr, "bad size %s (WIDTHxHEIGHT)\n", argv[i]);
                return 2;
            }
            // An extra size has no ratio name, so "1024x768" serves as label and tag alike.
            extraViews.push_back({std::to_string(w) + "x" + std::to_string(h), std::to_string(w) + "x" + std::to_string(h), w, h});
        } else if (a == "--list") {
            for (const std::string& name : BuiltInScenarioNames())
                std::printf("; ---- %s\n%s\n", name.c_str(), BuiltInScenarioText(name).c_str());
            return 0;
        } else return Usage();
    }

    // The scenarios, each parsed before anything is rendered.
    std::vector<PreviewScenario> scenarios;
    // One scenario of either kind turns this default off. Built-in ones are rendered before files,
    // whatever their order on the command line.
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
    // Swaps the extension: "C:\\game\\hud.asi" gives "C:\\game\\hud.ini".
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
    // A font named with --font is the only one tried, so a bad path is reported and not hidden by
    // a fallback. Either way `fonts` has a first entry for the message below.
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
    TextureFolder folder(textures);
    // Holds `font` by reference, so the font must outlive it. RenderFrame paints with this same
    // font, so measured widths and painted texts agree.
    const TextMeasure measure = [&font](const std::string& text, float scale, int32_t, int width, int height) {
        return HostTextWidth(font, text, scale, width, height);
    };

    // The result is not looked at, since the call also fails when the folder exists. It makes the
    // last folder of the path only.
    CreateDirectoryA(out.c_str(), nullptr);
    // Follows the style of --out: a path with a forward slash gets another one, "preview" gets a
    // backslash.
    const std::string separator = out.find('/') != std::string::npos ? "/" : "\\";
    // A picture that cannot be written sets this to 2 and the run goes on; a frame that cannot be
    // played returns at once.
    int status = 0;
    for (const PreviewScenario& scenario : scenarios) {
        const int h = scenario.screenHeight;
        // Integer widths rounded to the nearest pixel by adding half the divisor. At height 1080:
        // 17284 / 9 = 1920, 4321 / 3 = 1440 and 69133 / 27 = 2560. The wide one uses 64:27, as
        // 21:9 taken literally would give 2520.
        std::vector<View> views = {{"16:9", "16x9", (h * 16 + 4) / 9, h},
                                   {"4:3", "4x3", (h * 4 + 1) / 3, h},
                                   {"21:9", "21x9", (h * 64 + 13) / 27, h}};
        views.insert(views.end(), extraViews.begin(), extraViews.end());
        // Images and captions are matched by index in the contact sheet, so each view must add one
        // of both.
        std::vector<Image> images;
        std::vector<std::string> captions;
        for (const View& view : views) {
            // Played anew for each view with that view's size, rather than scaling one picture.
            const StagedFrame frame = PlayScenario(scenario, view.width, view.height, plugin, hasIni, iniText, measure);
            if (!frame.ok) {
                std::fprintf(stderr, "%s: %s\n", scenario.name.c_str(), frame.error.c_str());
                return 2;
            }
            size_t sprites = 0, texts = 0;
            for (const sim::Call& c : frame.calls) {
                // Each comparison adds 0 or 1.
                sprites += c.fn == sim::Fn::DrawSprite;
                texts += c.fn == sim::Fn::PrintText;
            }
            images.push_back(RenderFrame(frame, font, folder, options));
            // Filtered before the file is written, so that the PNG and the contact sheet show the
            // same colours.
            ApplyVision(images.back(), vision);
            const std::string file = out + separator + scenario.name + "-" + view.tag + visionSuffix + ".png";
            if (!WritePng(file, images.back())) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                status = 2;
            }
            // Added even when the write above failed, which keeps captions in step with images.
            captions.push_back(scenario.name + "  " + view.label + "  " + std::to_string(view.width) + "x" +
                               std::to_string(view.height) +
                               (vision == Vision::Normal ? std::string() : std::string("  ") + VisionName(vision)));
            std::printf("%s: %zu sprites, %zu texts\n", file.c_str(), sprites, texts);
        }
        const std::string sheet = out + separator + scenario.name + "-sheet" + visionSuffix + ".png";
        if (!WritePng(sheet, ContactSheet(images, captions, font))) {
            std::fprintf(stderr, "cannot write %s\n", sheet.c_str());
            status = 2;
        }
        std::printf("%s: contact sheet\n", sheet.c_str());
    }
    return status;
}
