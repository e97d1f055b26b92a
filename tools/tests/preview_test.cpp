// The preview: scenario files, where sprites land in pixels for each aspect ratio, the
// placeholder and PNG textures, text measurement against the drawn text, and a run with
// the real plug-in. Sprites and texts are recorded by the simulated host's own functions,
// called at their game addresses or from the host's weapon HUD routine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <windows.h>

#include "weapon/box_textures.h"
#include "hostsim/hostsim.h"
#include "tools/preview/preview_output.h"
#include "tools/preview/preview_render.h"
#include "tools/preview/preview_scenario.h"
#include "tools/preview/preview_stage.h"

namespace {

// Each PreviewTest test needs this font file: when it cannot be loaded, the assertion in SetUp
// fails and the test body does not run.
const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using DrawSpriteFn = void(__attribute__((cdecl)) *)(float, float, float, float, int32_t, int32_t, int32_t, int32_t,
                                                    void*, int32_t, int32_t, int32_t);
using MeasureFn = float(__attribute__((cdecl)) *)(const char*, float, int32_t, int32_t);
using ColourFn = void(__attribute__((cdecl)) *)(int32_t, int32_t, int32_t, int32_t);
using PrintFn = void(__attribute__((cdecl)) *)(const char*, float, float, float, float, int32_t, int32_t);

// F must be a function pointer type whose arguments and calling convention match what lives at the
// address. The cast checks nothing, so a mismatch shows up only as wrong arguments or a damaged
// stack.
template <typename F>
F HostFunction(uint32_t address) {
    // Going through uintptr_t gives the integer the size of a pointer before it becomes one.
    return reinterpret_cast<F>(static_cast<uintptr_t>(address));
}

// A frame recorded in the host at the given screen size by `draw`.
template <typename Draw>
StagedFrame Record(int width, int height, Draw draw) {
    // The reset comes first so that the frame holds only what `draw` does. Whatever `draw` needs
    // in the host, such as a texture or a measuring function, must therefore be set up inside it.
    sim::ResetHost();
    // The size is set before `draw` runs because code called from there may read it, as the text
    // measuring function further down does.
    sim::ScreenWidth() = width;
    sim::ScreenHeight() = height;
    draw();
    StagedFrame frame;
    frame.ok = true;
    frame.width = width;
    frame.height = height;
    // This comes after `draw`, since it takes over the calls the host has recorded up to now.
    KeepCalls(frame);
    return frame;
}

// Pixels hold red in the lowest byte, then green, blue and alpha. Dropping the top byte lets a
// test compare colours whatever the alpha.
uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }
// Packs in the same byte order as a pixel: 250, 10, 20 gives 0x140AFA. The parts are not masked,
// so each must be 0 to 255 or it spills into its neighbour.
uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(r | (g << 8) | (b << 16)); }

// Each test gets its own freshly loaded font, and a texture folder without a path, with which
// textured sprites are drawn as placeholders.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(font.Load(kFont)) << kFont; }
    PreviewFont font;
    TextureFolder noTextures;
};

TEST(ScenarioTest, ReadsEveryKindOfKeyAndRejectsTypos) {
    // The text also varies what the parser must tolerate: a comment line, a key in lower case
    // (frametime), a negative number, and a value whose case is folded (Hand is read as "hand").
    const ScenarioParse parse = ParseScenario(
        "; comment\n[Scenario]\nName=mine\nFrames=7\nScreen=1600x1200\n[Host]\nRadarRect=0.1 0.2 0.3 0.4\n"
        "WeaponHudReachesSpriteCall=0\nInsaneCount=2\nframetime=250\n[SlotIcons]\n2=shotgunicon\n[TypeNames]\n16=Fists\n"
        "[Texts]\nWPN_PISTOL=Pistol\n[Player]\nHealth=12.5\nMoveMode=3\nContextState=10\nStatusFlags=4\n"
        "[Weapon]\nPresent=0\nInternalName=SHOTGUN\nAmmoBefore=-4\n[Notice]\nSave=Weapon.BoxWidth=0.3 Bars.Width=0.07\n"
        "StartProblem=Hand\n");
    // Fatal, because the checks below read the parsed scenario and would only add noise after a
    // refusal.
    ASSERT_TRUE(parse.ok) << parse.error;
    const PreviewScenario& s = parse.scenario;
    EXPECT_EQ(s.name, "mine");
    EXPECT_EQ(s.frames, 7);
    EXPECT_EQ(s.screenWidth, 1600);
    EXPECT_EQ(s.screenHeight, 1200);
    // An exact float comparison: the parser must arrive at the very value the compiler gives the
    // literal 0.4f. Index 3 is the last of the four numbers, so it also shows that none was
    // skipped.
    EXPECT_EQ(s.radarRect[3], 0.4f);
    EXPECT_FALSE(s.weaponHudReachesSpriteCall);
    EXPECT_EQ(s.insaneCount, 2);
    EXPECT_EQ(s.frameTime, 250u);
    EXPECT_EQ(s.slotIcons.at(2), "shotgunicon");
    EXPECT_EQ(s.typeNames.at(16), "Fists");
    EXPECT_EQ(s.texts.at("WPN_PISTOL"), "Pistol");
    EXPECT_EQ(s.health, 12.5f);
    EXPECT_EQ(s.moveMode, 3);
    EXPECT_EQ(s.contextState, 10);
    EXPECT_EQ(s.statusFlags, 4u);
    EXPECT_FALSE(s.weapon);
    EXPECT_EQ(s.internalName, "SHOTGUN");
    EXPECT_EQ(s.ammoBefore, -4);
    // One Save line carries several edits separated by spaces. They stay whole strings in the
    // order written, which is the form SettingsWithEdits takes.
    EXPECT_EQ(s.saveEdits, (std::vector<std::string>{"Weapon.BoxWidth=0.3", "Bars.Width=0.07"}));
    EXPECT_EQ(s.startProblem, "hand");

    // Each text has a single mistake, and the full message is compared, including the line number,
    // which counts from 1. Trailing letters after a number, too few numbers, a zero size or frame
    // count, and an edit without both section and key are all refused rather than read in part.
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"[Player]\nHeath=10\n", "line 2: unknown key Heath in [player]"},
        {"[Playr]\n", "line 1: unknown section [Playr]"},
        {"[Player]\nHealth=10abc\n", "line 2: bad value for Health: 10abc"},
        {"[Host]\nRadarRect=0.1 0.2 0.3\n", "line 2: bad value for RadarRect: 0.1 0.2 0.3"},
        {"[Scenario]\nScreen=0x720\n", "line 2: bad value for Screen: 0x720"},
        {"[Scenario]\nFrames=0\n", "line 2: bad value for Frames: 0"},
        {"[Scenario]\nScreen=1280x3457\n", "line 2: bad value for Screen: 1280x3457"},
        {"[SlotIcons]\n5=x\n", "line 2: slot icons are for slots 1 to 4"},
        {"Health=1\n", "line 1: key Health outside any section"},
        {"[Player\n", "line 1: a section name needs its closing ']'"},
        {"[Notice]\nSave=BoxWidth=0.3\n", "line 2: bad value for Save: BoxWidth=0.3"},
        {"[Notice]\nSave=Weapon.=0.3\n", "line 2: bad value for Save: Weapon.=0.3"},
        {"[Notice]\nStartProblem=frame\n", "line 2: bad value for StartProblem: frame"},
    };
    for (const auto& b : bad) {
        const ScenarioParse p = ParseScenario(b.text);
        EXPECT_FALSE(p.ok) << b.text;
        EXPECT_EQ(p.error, b.error);
    }
}

// A save's edits go first into their section, where the profile service reads them, or
// into a new section at the end.
TEST(ScenarioTest, SaveEditsGoFirstIntoTheirSection) {
    // An edit goes right below its section's header and the old line stays behind it. In the first
    // case BoxWidth=0.3 lands above BoxWidth=0.24, and since a profile read returns the first
    // match, 0.3 wins. Section names match whatever their case, inserted lines end in a bare
    // newline even among CRLF lines, and a last line without a newline gets one before anything is
    // added.
    const struct {
        const char* settings;
        std::vector<std::string> edits;
        const char* saved;
    } cases[] = {
        {"[Weapon]\r\nBoxWidth=0.24\r\n", {"Weapon.BoxWidth=0.3"}, "[Weapon]\r\nBoxWidth=0.3\nBoxWidth=0.24\r\n"},
        {"[Icon]\nGap=1\n[weapon]\nX=1\n", {"Weapon.BoxWidth=0.3"}, "[Icon]\nGap=1\n[weapon]\nBoxWidth=0.3\nX=1\n"},
        {"[Icon]\nGap=1", {"Bars.Width=0.07", "Icon.Y=0.5"}, "[Icon]\nY=0.5\nGap=1\n[Bars]\nWidth=0.07\n"},
        {"[Icon]", {"Icon.Y=0.5"}, "[Icon]\nY=0.5\n"},
        {"", {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsWithEdits(c.settings, c.edits), c.saved) << c.settings;
}

// A scenario's name starts the names of the files it writes: it must name a file in the
// output folder and nothing else. The reason is given with the line.
TEST(ScenarioTest, ANameThatIsNoPlainFileNameIsRefusedAtItsLine) {
    // The table pairs refusals with near misses. A device name counts only when it is the whole
    // part before the first dot, without regard to case or trailing spaces: "nul.txt" and "Aux .x"
    // are refused, "nul-ish", "console" and "com10" are taken. The order of the checks shows too:
    // "..\..\x" is reported for its separator, not its dots, and "C:x" as a drive, not for its
    // colon.
    const struct {
        const char* name;
        const char* problem;  // empty: taken
    } cases[] = {
        {"mine", ""},
        {"my scenario (2)", ""},
        {"v1.2", ""},
        {"console", ""},
        {"com10", ""},
        {"nul-ish", ""},
        {"", ""},
        {"..\\..\\x", "it holds a path separator (/ or \\)"},
        {"a/b", "it holds a path separator (/ or \\)"},
        {"..", "it holds \"..\""},
        {"x..y", "it holds \"..\""},
        {"C:x", "it starts with a drive"},
        {"notes:stream", "it holds ':', which Windows does not allow in file names"},
        {"a*b", "it holds '*', which Windows does not allow in file names"},
        {"what?", "it holds '?', which Windows does not allow in file names"},
        {"a|b", "it holds '|', which Windows does not allow in file names"},
        {"<x>", "it holds '<', which Windows does not allow in file names"},
        {"say \"hi\"", "it holds '\"', which Windows does not allow in file names"},
        {"tab\there", "it holds a control character"},
        {"CON", "it is a reserved device name (con)"},
        {"nul.txt", "it is a reserved device name (nul)"},
        {"Aux .x", "it is a reserved device name (aux)"},
        {"com1", "it is a reserved device name (com1)"},
        {"LPT9", "it is a reserved device name (lpt9)"},
        {"conout$", "it is a reserved device name (conout$)"},
    };
    for (const auto& c : cases) {
        // The rule is checked on its own first, then through the parser, which must refuse exactly
        // the same names.
        EXPECT_EQ(ScenarioNameProblem(c.name), c.problem) << c.name;
        const ScenarioParse parse = ParseScenario(std::string("; a downloaded scenario\n[Scenario]\nName=") + c.name + "\n");
        // An empty problem means the name is expected to be taken, so the parse must succeed
        // exactly then.
        EXPECT_EQ(parse.ok, c.problem[0] == '\0') << c.name;
        if (parse.ok) {
            EXPECT_EQ(parse.scenario.name, c.name);
        } else {
            EXPECT_EQ(parse.error, std::string("line 3: bad name ") + c.name + ": " + c.problem +
                                       "; the name starts the names of the PNG files in the output folder");
        }
    }
}

TEST(ScenarioTest, EveryBuiltInScenarioParsesUnderItsOwnNameAndComment) {
    // Adding or removing a built-in scenario means changing this count.
    ASSERT_EQ(BuiltInScenarioNames().size(), 6u);
    std::vector<std::string> comments;
    for (const std::string& name : BuiltInScenarioNames()) {
        const std::string text = BuiltInScenarioText(name);
        const ScenarioParse parse = ParseScenario(text);
        ASSERT_TRUE(parse.ok) << name << ": " << parse.error;
        // The name inside the text must equal the name it is looked up by, or the files written
        // would carry a different name from the one asked for.
        EXPECT_EQ(parse.scenario.name, name);
        // Its first line is its own comment: the one comment line of the text.
        const std::string first = text.substr(0, text.find('\n'));
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // test for "starts with".
        EXPECT_EQ(first.rfind("; ", 0), 0u) << name << ": " << first;
        // A semicolon straight after a newline would be a second comment line.
        EXPECT_EQ(text.find("\n;"), std::string::npos) << name;
        // The first lines seen so far are kept and searched, so a comment copied from another
        // scenario without being changed is caught, with the name of the later one.
        EXPECT_EQ(std::find(comments.begin(), comments.end(), first), comments.end()) << name << " repeats " << first;
        comments.push_back(first);
    }
    // An unknown name gives an empty text, which a caller can tell from a built-in one because
    // those all begin with a comment.
    EXPECT_EQ(BuiltInScenarioText("nosuch"), "");
}

TEST(ScenarioTest, ScreenSizesAreTwoWholeNumbersWithinTheLimits) {
    // The limits themselves are allowed and one step beyond is not: 7680 passes, 7681 fails.
    // Signs, spaces, other separators and trailing characters make the text a bad size, not one
    // out of range, and so does a number too long for 32 bits. "0x500x720" is there so that a
    // leading 0x is not taken for a hexadecimal width.
    const struct {
        const char* text;
        int width, height;  // 0: refused
        const char* error;  // the start of the error
    } cases[] = {
        {"1280x720", 1280, 720, ""},
        {"2560X1440", 2560, 1440, ""},
        {"16x16", 16, 16, ""},
        {"7680x4320", 7680, 4320, ""},
        {"7681x4320", 0, 0, "size 7681x4320 is out of range"},
        {"7680x4321", 0, 0, "size 7680x4321 is out of range"},
        {"15x720", 0, 0, "size 15x720 is out of range"},
        {"1280x720x", 0, 0, "bad size 1280x720x"},
        {"1280x720 ", 0, 0, "bad size"},
        {" 1280x720", 0, 0, "bad size"},
        {"+1280x720", 0, 0, "bad size"},
        {"1280x-720", 0, 0, "bad size"},
        {"0x500x720", 0, 0, "bad size"},
        {"1280*720", 0, 0, "bad size"},
        {"1280x", 0, 0, "bad size"},
        {"", 0, 0, "bad size"},
        {"99999999999x720", 0, 0, "bad size"},
    };
    for (const auto& c : cases) {
        // The -1 values are markers: a refusal must leave the caller's width as it was, which the
        // check in the failing branch relies on.
        int w = -1, h = -1;
        std::string error;
        // The upper limits are arguments, so the same function can serve callers with other
        // limits.
        const bool ok = ParseScreenSize(c.text, kLargestExtraWidth, kLargestExtraHeight, w, h, error);
        EXPECT_EQ(ok, c.width != 0) << c.text;
        if (ok) {
            EXPECT_EQ(w, c.width) << c.text;
            EXPECT_EQ(h, c.height) << c.text;
            EXPECT_EQ(error, "");
        } else {
            EXPECT_EQ(w, -1) << c.text;
            // Only the start is compared, because the message goes on to name the limits.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << ": " << error;
            // Every refusal names the limits.
            EXPECT_NE(error.find("sizes run from 16x16 to 7680x4320"), std::string::npos) << error;
        }
    }
    // A scenario's screen keeps its own limits, and takes the upper-case X too.
    EXPECT_EQ(ParseScenario("[Scenario]\nScreen=1600X1200\n").scenario.screenWidth, 1600);
    EXPECT_FALSE(ParseScenario("[Scenario]\nScreen=1280x720p\n").ok);
}

TEST(PreviewOutputTest, EveryMissingFolderLevelIsMadeAndAFileInTheWayIsNamed) {
    const std::string root = sim::NewTempFolder();
    // A plain file where a folder would be needed, for the two refused paths below.
    sim::WriteFile(root + "\\file", "x");
    // The rows run in order and share one root: the fourth finds the folders the first has made.
    // Both separators, a mix of them and a trailing one must work. For file\x\y the message names
    // the level that is blocked, root\file, and not the full path.
    const struct {
        std::string path;
        bool ok;
        std::string error;
    } cases[] = {
        {root + "\\a\\b\\c", true, ""},
        {root + "/d/e\\f", true, ""},
        {root + "\\g\\h\\", true, ""},
        {root + "\\a\\b", true, ""},  // there already
        {root + "\\file\\x\\y", false, "cannot make the folder " + root + "\\file (a file of that name is there)"},
        {root + "\\file", false, "cannot make the folder " + root + "\\file (a file of that name is there)"},
        {"", false, "no folder named"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(MakeFolders(c.path, error), c.ok) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        if (c.ok) {
            // The result is checked with Windows itself. INVALID_FILE_ATTRIBUTES has all bits set,
            // so it must be ruled out before the directory bit means anything.
            const DWORD attributes = GetFileAttributesA(c.path.c_str());
            EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << c.path;
        }
    }
}

TEST(PreviewGeometryTest, OneSpriteWidthUnitIsAspectFactorTimesNineSixteenthsOfTheWidth) {
    // The factor is 16:9 divided by the screen's own ratio, held between 0.3 and 2. At 1600x1200
    // that is 1.7778 / 1.3333 = 1.3333, times 0.5625 gives 0.75. At 1000x2000 the raw 3.56 is cut
    // to 2, and at 10000x100 the raw 0.018 is raised to 0.3. A zero or negative side falls back to
    // a factor of 1.
    const struct {
        int width, height;
        float unit;
    } cases[] = {
        {1920, 1080, 0.5625f},          {1600, 1200, 0.75f},        {2560, 1080, 0.75f * 0.5625f},
        {1000, 2000, 2.0f * 0.5625f},   {10000, 100, 0.3f * 0.5625f}, {0, 1080, 0.5625f},
        {1920, -1, 0.5625f},
    };
    for (const auto& c : cases) EXPECT_NEAR(SpriteWidthUnit(c.width, c.height), c.unit, 1e-6f) << c.width << "x" << c.height;
}

TEST_F(PreviewTest, AnUntexturedSpriteCoversItsRectangleInScreenUnitsAtEveryAspectRatio) {
    // x 0.25, y 0.5, width 0.2 sprite units, height 0.1: 0.2 x height pixels wide while
    // AspectFactor is not clamped.
    for (const int width : {1280, 960, 1707}) {
        const StagedFrame frame = Record(width, 720, [] {
            // With no texture the sprite is a plain rectangle in the given colour. Full alpha lets
            // the test expect that exact colour whatever lies behind.
            HostFunction<DrawSpriteFn>(sim::map::kDrawSprite)(0.25f, 0.5f, 0.2f, 0.1f, 250, 10, 20, 255, nullptr, 0, 0, 0);
        });
        RenderOptions noGuides;
        // Guides and labels are drawn over the picture and could land on the pixels tested, so
        // both are off.
        noGuides.guides = false;
        noGuides.labels = false;
        const Image image = RenderFrame(frame, font, noTextures, noGuides);
        ASSERT_EQ(image.width, width);
        // The width cancels out: at 1280 it is 0.2 x 0.5625 x 1280 = 144, at 960 it is 0.2 x 0.75
        // x 960 = 144. At 1707 the left edge is 426.75, rounded to 427.
        const int left = static_cast<int>(std::lround(0.25 * width)), right = left + 144;  // 0.2 x 720
        const int top = 360, bottom = 432;
        const uint32_t red = Rgb(250, 10, 20);
        // The rectangle includes its left and top edges and ends before its right and bottom ones,
        // so the last covered pixel is right - 1, bottom - 1.
        for (const auto& inside : {std::make_pair(left, top), std::make_pair(right - 1, bottom - 1)})
            EXPECT_EQ(Rgb(image.Pixel(inside.first, inside.second)), red) << width << " at " << inside.first;
        // On the right and at the bottom the test looks one pixel beyond the edge, which leaves
        // room for rounding there.
        for (const auto& outside : {std::make_pair(left - 1, top), std::make_pair(right + 1, top),
                                    std::make_pair(left, top - 1), std::make_pair(left, bottom + 1)})
            EXPECT_NE(Rgb(image.Pixel(outside.first, outside.second)), red) << width << " at " << outside.first;
    }
}

TEST_F(PreviewTest, TheHostsWeaponSpriteShowsAsAPlaceholderOrAsTheTexturesPng) {
    // The host alone: its weapon HUD routine draws the slot icon at the weapon rectangle.
    PreviewScenario scenario = ParseScenario(BuiltInScenarioText("armed")).scenario;
    // An empty plug-in path plays the scenario with the host alone.
    const StagedFrame frame = PlayScenario(scenario, 1280, 720, "", false, "", nullptr);
    ASSERT_TRUE(frame.ok) << frame.error;
    // The drawn sprite holds only a texture pointer; this map gives the name for it, which the
    // renderer needs to find a PNG.
    ASSERT_EQ(frame.textureNames.size(), 1u);
    EXPECT_EQ(frame.textureNames.begin()->second, "pistolicon");
    // Rebuilds sprites from the raw recorded arguments: 0 to 3 are position and size as floats, 4
    // to 7 the colour and alpha, 8 the texture. The last three arguments do not matter here and
    // are set to 0.
    const std::vector<sim::Sprite> sprites = [&] {
        std::vector<sim::Sprite> out;
        for (const sim::Call& c : frame.calls)
            if (c.fn == sim::Fn::DrawSprite)
                out.push_back({c.F(0), c.F(1), c.F(2), c.F(3), c.I(4), c.I(5), c.I(6), c.I(7), c.args[8], 0, 0, 0});
        return out;
    }();
    ASSERT_EQ(sprites.size(), 1u);
    const sim::Sprite& s = sprites[0];
    // The edges are rounded one by one, not the width, so that they fall where the renderer puts
    // them. 1280x720 is 16:9, so one width unit is plainly 0.5625 of the screen's width.
    const int left = static_cast<int>(std::lround(s.x * 1280)), top = static_cast<int>(std::lround(s.y * 720));
    const int right = static_cast<int>(std::lround(s.x * 1280 + s.w * 0.5625 * 1280));
    const int bottom = static_cast<int>(std::lround((s.y + s.h) * 720));

    // Placeholder: a solid outline, a lighter translucent fill inside, the backdrop outside.
    RenderOptions noGuides;
    noGuides.guides = false;
    noGuides.labels = false;
    const Image placeholder = RenderFrame(frame, font, noTextures, noGuides);
    // Ten pixels below the corner, so the sample lies on the left side of the outline alone.
    const uint32_t outline = Rgb(placeholder.Pixel(left, top + 10));
    EXPECT_EQ(Rgb(placeholder.Pixel(right - 1, top + 10)), outline);
    EXPECT_EQ(Rgb(placeholder.Pixel(left + 10, bottom - 1)), outline);
    // Four pixels in from the corner is past the outline and still close to the edge.
    const uint32_t fill = Rgb(placeholder.Pixel(left + 4, bottom - 4));
    EXPECT_NE(fill, outline);
    // The same frame without its calls and texture names. The radar and weapon rectangles are kept
    // so that anything drawn from them is equal in both pictures.
    const Image backdrop = RenderFrame(StagedFrame{true, "", 1280, 720, {}, {}, frame.radar, frame.weaponRect},
                                       font, noTextures, noGuides);
    EXPECT_NE(fill, Rgb(backdrop.Pixel(left + 4, bottom - 4)));
    EXPECT_EQ(Rgb(placeholder.Pixel(left - 2, top)), Rgb(backdrop.Pixel(left - 2, top)));
    // Inside the outline nothing but the fill: the name is in the piece's callout, where
    // no piece covers it, and the middle stays free for the plug-in's texts and icons.
    // (The backdrop under the translucent fill changes from row to row.)
    int other = 0;
    // Each pixel is compared with the first inner pixel of its own row, so a backdrop that changes
    // downwards does not count as a difference. The three-pixel inset keeps the outline out.
    for (int y = top + 3; y < bottom - 3; ++y)
        for (int x = left + 3; x < right - 3; ++x) other += placeholder.Pixel(x, y) != placeholder.Pixel(left + 3, y);
    EXPECT_EQ(other, 0);

    // The texture's PNG: a 2x2 picture, each quarter multiplied by the sprite's tint.
    const std::string folder = sim::NewTempFolder();
    Image picture(2, 2);
    // Red, green, blue and white, row by row from the top left. Copied as little-endian words they
    // give the bytes R, G, B, A that the image stores.
    const uint32_t colours[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    for (int i = 0; i < 4; ++i) std::memcpy(&picture.rgba[i * 4], &colours[i], 4);
    ASSERT_TRUE(WritePng(folder + "\\pistolicon.png", picture));
    TextureFolder textures(folder);
    const Image textured = RenderFrame(frame, font, textures, noGuides);
    // The samples lie two pixels past the middle or in from an edge, clear of the lines where the
    // four quarters meet. Multiplied by the tint, the red quarter keeps only s.r, while the white
    // one shows the whole tint.
    const int midX = (left + right) / 2, midY = (top + bottom) / 2;
    EXPECT_EQ(Rgb(textured.Pixel(left + 2, top + 2)), Rgb(s.r, 0, 0));
    EXPECT_EQ(Rgb(textured.Pixel(midX + 2, top + 2)), Rgb(0, s.g, 0));
    EXPECT_EQ(Rgb(textured.Pixel(left + 2, midY + 2)), Rgb(0, 0, s.b));
    EXPECT_EQ(Rgb(textured.Pixel(right - 2, bottom - 2)), Rgb(s.r, s.g, s.b));
    // Names that are not plain file names never reach the file system.
    EXPECT_EQ(textures.Find("..\\pistolicon"), nullptr);
    EXPECT_EQ(textures.Find("sub/pistolicon"), nullptr);
    EXPECT_NE(textures.Find("pistolicon"), nullptr);
}

TEST_F(PreviewTest, TheHostsTextMeasureMatchesTheDrawnText) {
    const std::string text = "PISTOL 12/48";
    float measured = 0.0f;
    const StagedFrame frame = Record(1280, 720, [&] {
        // The host then measures with the same font as the renderer, which is what makes the two
        // comparable. The function refers to this test's own font, so it must not outlive the
        // test; the reset near the end drops it.
        sim::Scene().measureText = [&](const std::string& t, float scale, int32_t) {
            return HostTextWidth(font, t, scale, sim::ScreenWidth(), sim::ScreenHeight());
        };
        // The result is a share of the screen's width, hence the multiplication by 1280 below.
        measured = HostFunction<MeasureFn>(sim::map::kMeasureText)(text.c_str(), 1.5f, 1, 0);
        // Pure red, so that the text can be told from the backdrop by colour alone.
        HostFunction<ColourFn>(sim::map::kSetTextColour)(255, 0, 0, 255);
        HostFunction<PrintFn>(sim::map::kPrintText)(text.c_str(), 0.3f, 0.4f, 1.5f, 1.5f * 0.875f, 0, 1);
    });
    EXPECT_GT(measured, 0.1f);  // a 54-pixel high text of 12 characters
    RenderOptions noGuides;
    noGuides.guides = false;
    noGuides.labels = false;
    const Image image = RenderFrame(frame, font, noTextures, noGuides);
    // The bounds start inside out, so the first ink pixel sets all four. If nothing was drawn, the
    // right edge stays at -1 and the width check fails.
    int inkLeft = image.width, inkRight = -1, inkTop = image.height, inkBottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.Pixel(x, y);
            // Strong red with little green is text. Faint pixels at the rims of the letters fall
            // below the threshold and are not counted, which can only make the ink box smaller.
            if ((p & 0xFF) > 120 && ((p >> 8) & 0xFF) < 80) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
        }
    const float x = 0.3f * 1280, width = measured * 1280;
    // One pixel of slack on each side allows for rounding. The ink must stay within the measured
    // width but fill more than nine tenths of it, so a measure that is far too wide fails as well
    // as one too narrow.
    EXPECT_GE(inkLeft, x - 1);
    EXPECT_LE(inkRight, x + width + 1);
    EXPECT_GT(inkRight - inkLeft, width * 0.9f);
    EXPECT_GE(inkTop, 0.4f * 720 - 1);
    EXPECT_LE(inkBottom, 0.4f * 720 + 1.5f * kTextHeightPerScale * 720 + 1);
    // Without the measuring function the host keeps its fixed width per character.
    sim::ResetHost();
    // The fallback is 0.01 per character and unit of scale: 12 x 1.5 x 0.01 = 0.18.
    EXPECT_FLOAT_EQ(HostFunction<MeasureFn>(sim::map::kMeasureText)(text.c_str(), 1.5f, 1, 0), 12 * 1.5f * 0.01f);
}

TEST_F(PreviewTest, ThePluginIsLoadedIntoTheStageAndItsFrameRecorded) {
    const PreviewScenario scenario = ParseScenario(BuiltInScenarioText("armed")).scenario;
    // The plug-in is taken from the folder of the test program, so it has to be there when the
    // test runs.
    const StagedFrame frame = PlayScenario(scenario, 960, 720, sim::ProgramFolder() + "\\hud.dll", true,
                                           "[Weapon]\r\nEnabled=1\r\n", nullptr);
    ASSERT_TRUE(frame.ok) << frame.error;
    // This and the slot check read the live host, not the frame, so they must come before the
    // second PlayScenario below.
    EXPECT_EQ(sim::ScreenWidth(), 960);
    // The frame slot now holds the plug-in's routine, not the host's.
    EXPECT_NE(sim::Slot(sim::map::kSlotHudDraw), sim::map::kHudDraw);
    // A lower bound only, since how many sprites the plug-in draws depends on its layout.
    EXPECT_GE(std::count_if(frame.calls.begin(), frame.calls.end(),
                            [](const sim::Call& c) { return c.fn == sim::Fn::DrawSprite; }),
              1);
    // A plug-in that cannot be loaded gives a frame that is not ok, with the file named in the
    // error, so a caller must look at `ok` before using the calls.
    const StagedFrame missing = PlayScenario(scenario, 960, 720, sim::ProgramFolder() + "\\absent.dll", false, "", nullptr);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("absent.dll"), std::string::npos);
}

TEST_F(PreviewTest, SpritesAndTextsOutsideAnyScreenAreLeftOut) {
    const float inf = INFINITY, nan = NAN;
    // Each row feeds both a sprite and a text with values that are not finite, far too large, off
    // the screen, or zero. Converting a NaN or a value beyond the range of int to a pixel position
    // is undefined in C++, so such pieces must be dropped before the conversion.
    const struct {
        float x, y, w, h, scale;
    } cases[] = {
        {nan, 0.5f, 0.1f, 0.1f, 1.0f},  {0.5f, inf, 0.1f, 0.1f, 1.0f},   {0.5f, 0.5f, -inf, 0.1f, nan},
        {1e30f, -1e30f, 1e30f, 1e30f, 1e30f}, {2.0f, 2.0f, 0.1f, 0.1f, -1.0f}, {0.5f, 0.5f, 0.0f, 0.0f, 0.0f},
    };
    RenderOptions noGuides;
    noGuides.guides = false;
    noGuides.labels = false;
    // A frame with no calls at all gives the picture that each case must match.
    const Image backdrop = RenderFrame(Record(320, 180, [] {}), font, noTextures, noGuides);
    for (const auto& c : cases) {
        const StagedFrame frame = Record(320, 180, [&] {
            HostFunction<DrawSpriteFn>(sim::map::kDrawSprite)(c.x, c.y, c.w, c.h, 255, 0, 0, 255, nullptr, 0, 0, 0);
            HostFunction<PrintFn>(sim::map::kPrintText)("X", c.x, c.y, c.scale, c.scale, 0, 1);
        });
        // The whole picture is compared, so a single stray pixel fails the case.
        EXPECT_EQ(RenderFrame(frame, font, noTextures, noGuides).rgba, backdrop.rgba) << c.x << " " << c.w;
    }
    // A sprite reaching past the screen is cut at its edge.
    const StagedFrame large = Record(320, 180, [] {
        // It starts five screen widths to the left and ends far beyond the right edge, so it must
        // fill the full row. Downwards it runs from 90 to 108, which is why row 100 is sampled.
        HostFunction<DrawSpriteFn>(sim::map::kDrawSprite)(-5.0f, 0.5f, 1e9f, 0.1f, 255, 0, 0, 255, nullptr, 0, 0, 0);
    });
    const Image cut = RenderFrame(large, font, noTextures, noGuides);
    EXPECT_EQ(Rgb(cut.Pixel(0, 100)), Rgb(255, 0, 0));
    EXPECT_EQ(Rgb(cut.Pixel(319, 100)), Rgb(255, 0, 0));
}

TEST(PreviewStageTest, EveryTextureIsFoundButThoseTheScenarioLeavesMissing) {
    using FindFn = void*(__attribute__((fastcall)) *)(void*, void*, const char*);
    // With fastcall the first two arguments travel in ecx and edx and the rest on the stack. The
    // nullptr passed second only fills edx, so that the name goes on the stack.
    const FindFn find = HostFunction<FindFn>(sim::map::kFindTexture);
    // A texture is opaque here; its name is a C string at a fixed offset inside it. The pointer
    // must not be null.
    auto name = [](void* texture) { return std::string(static_cast<const char*>(texture) + sim::map::texture::kName); };
    sim::ResetHost();
    EXPECT_EQ(find(sim::DictionaryObject(0), nullptr, kBoxTexture), nullptr);  // the host's own default

    // The names are separated by any number of spaces; the two here must not produce an empty
    // third entry.
    PreviewScenario scenario = ParseScenario("[Host]\nMissingTextures=wpnammo  fists\n").scenario;
    ASSERT_EQ(scenario.missingTextures, (std::vector<std::string>{kAmmoPlateTexture, kFistsTexture}));
    sim::ResetHost();
    // Set after the reset and before staging: from here on the host finds textures by any name,
    // except those the staged scenario lists as missing.
    sim::Scene().findEveryTexture = true;
    StageScenario(scenario, 1280, 720);
    void* box = find(sim::DictionaryObject(0), nullptr, kBoxTexture);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(name(box), kBoxTexture);
    // The same pointer must come back, so code that keeps or compares texture pointers sees one
    // texture per name.
    EXPECT_EQ(find(sim::DictionaryObject(0), nullptr, kBoxTexture), box);  // the same texture again
    EXPECT_EQ(find(sim::DictionaryObject(0), nullptr, kAmmoPlateTexture), nullptr);
    // The other dictionary is asked here, so a missing texture is missing there too.
    EXPECT_EQ(find(sim::DictionaryObject(1), nullptr, kFistsTexture), nullptr);
    // An empty name is never found, even while every texture is.
    EXPECT_EQ(find(sim::DictionaryObject(0), nullptr, ""), nullptr);
}

TEST_F(PreviewTest, TheContactSheetPutsTheImagesSideBySide) {
    const Image a(40, 30, 0xFF0000FFu), b(20, 50, 0xFF00FF00u);
    const Image sheet = ContactSheet({a, b}, {"a", "b"}, font);
    // A margin of 16 stands before, between and after the pictures: 108 in all. The height is a
    // 30-pixel caption strip, the tallest picture and a margin below: 96.
    EXPECT_EQ(sheet.width, 16 + 40 + 16 + 20 + 16);
    EXPECT_EQ(sheet.height, 30 + 50 + 16);
    EXPECT_EQ(sheet.Pixel(16, 30), 0xFF0000FFu);
    // The bottom left pixel of the second picture, at 72, 79: it is aligned to the top like the
    // first and kept at its full height.
    EXPECT_EQ(sheet.Pixel(16 + 40 + 16, 30 + 49), 0xFF00FF00u);
}

// A picture larger than the sheet shows at full size is put on it scaled down by a whole
// factor, each pixel the mean of those it stands for; the caption says so.
TEST_F(PreviewTest, ALargePictureIsShownScaledDownOnTheContactSheet) {
    // The factor is the smallest whole number that brings the picture within 1920x1080. At
    // 8192x3456 the width needs 4.27, so 5, and the height 3.2, so 4; the larger one counts.
    EXPECT_EQ(SheetScale(1920, 1080), 1);
    EXPECT_EQ(SheetScale(1921, 1080), 2);
    EXPECT_EQ(SheetScale(7680, 4320), 4);
    EXPECT_EQ(SheetScale(8192, 3456), 5);
    Image big(3840, 4, 0xFF000000u);  // red and black columns in turn
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3840; x += 2) big.Blend(x, y, 255, 0, 0, 255);
    const Image small(40, 30, 0xFF00FF00u);
    // The layout is made from the sizes alone, so the sheet's size and memory are known before any
    // picture exists. The pictures are then put in one at a time by index.
    ContactSheetLayout layout({{3840, 4}, {40, 30}});
    // The big picture counts with its reduced width, 3840 / 2 = 1920. Its reduced height is only
    // 2, so the small one's 30 sets the height.
    EXPECT_EQ(layout.width(), 16 + 1920 + 16 + 40 + 16);
    EXPECT_EQ(layout.height(), 30 + 30 + 16);
    // Four bytes a pixel, here 4 x 2008 x 76 = 610432. The 64-bit constant keeps the product of a
    // large sheet from overflowing 32 bits.
    EXPECT_EQ(layout.bytes(), 4ull * layout.width() * layout.height());
    layout.Put(0, big, "big", font);
    layout.Put(1, small, "small", font);
    const Image& sheet = layout.sheet();
    // Each sheet pixel stands for a 2x2 block with two red and two black pixels: 510 / 4 = 127.5,
    // rounded up to 128, or 0x80.
    EXPECT_EQ(sheet.Pixel(16, 30), 0xFF000080u);
    EXPECT_EQ(sheet.Pixel(16 + 1919, 31), 0xFF000080u);
    EXPECT_EQ(sheet.Pixel(16, 32), 0xFF181818u);  // below the two rows it stands for
    EXPECT_EQ(sheet.Pixel(16 + 1920 + 16, 30), 0xFF00FF00u);
}

// Each reason a PNG cannot be read or written is its own, never one left over from an
// earlier file.
TEST_F(PreviewTest, APngThatCannotBeReadOrWrittenIsExplainedByItsOwnCause) {
    const std::string folder = sim::NewTempFolder();
    ASSERT_TRUE(WritePng(folder + "\\good.png", Image(4, 4)));
    // Writing has no such limit on the side, so the test can make a file that only the reader
    // refuses.
    ASSERT_TRUE(WritePng(folder + "\\wide.png", Image(kLargestPngSide + 1, 1)));
    // The first compressed block of the reserved kind 3 (its header bits 1, 11).
    std::string bad = sim::ReadWholeFile(folder + "\\good.png");
    const size_t data = bad.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    // After the four letters of IDAT come two bytes of zlib header, then the first deflate block.
    // 0x07 has its lowest three bits set: last block, kind 3. The chunk's checksum is left as it
    // was, and the cause expected is still the block.
    bad[data + 4 + 2] = 0x07;
    sim::WriteFile(folder + "\\badblock.png", bad);
    sim::WriteFile(folder + "\\text.png", "not a picture");
    // The absent and the damaged file each come twice, the second time after other outcomes, so a
    // reason kept from an earlier call would show up in a later row.
    const struct {
        const char* file;
        const char* error;  // empty: read
    } cases[] = {
        {"absent.png", "cannot open the file"},
        {"badblock.png", "damaged image data: a compressed block of no known kind"},
        {"good.png", ""},
        {"wide.png", "8193x1 is larger than the preview reads (8192 pixels a side)"},
        {"absent.png", "cannot open the file"},
        {"text.png", "not a PNG the preview can read: "},
        {"badblock.png", "damaged image data: a compressed block of no known kind"},
    };
    for (const auto& c : cases) {
        Image image;
        // The old text must be replaced on failure and cleared on success.
        std::string error = "left over";
        EXPECT_EQ(ReadPng(folder + "\\" + c.file, image, error), c.error[0] == '\0') << c.file;
        // Compared as a prefix, because the reason for text.png goes on after the colon. For a
        // file that is read the prefix is empty and matches anything, so the check below asks for
        // an empty error.
        EXPECT_EQ(error.compare(0, std::strlen(c.error), c.error), 0) << c.file << ": " << error;
        if (c.error[0] == '\0') {
            EXPECT_EQ(error, "");
        }
    }
    std::string error;
    // Writing does not make missing folders; a caller has to do that first, for example with
    // MakeFolders.
    EXPECT_FALSE(WritePng(folder + "\\absent\\x.png", Image(4, 4), error));
    EXPECT_EQ(error, "cannot make the file");
    // The quick encoding is the same picture.
    ASSERT_TRUE(WritePng(folder + "\\quick.png", Image(64, 64, 0xFF204060u), error, PngEncoding::Quick)) << error;
    Image quick;
    ASSERT_TRUE(ReadPng(folder + "\\quick.png", quick, error)) << error;
    EXPECT_EQ(quick.rgba, Image(64, 64, 0xFF204060u).rgba);
}

// A frame of the host alone with one sprite drawn outside any run of sprites, textured
// with `texture` (none when empty).
StagedFrame OneSprite(int width, int height, float x, float y, float w, float h, const char* texture) {
    // The texture is made inside the callback because Record resets the host before calling it.
    return Record(width, height, [&] {
        void* t = texture[0] != '\0' ? sim::NewTexture(texture) : nullptr;
        // White at full alpha is a neutral tint: the colours of a PNG come through unchanged.
        HostFunction<DrawSpriteFn>(sim::map::kDrawSprite)(x, y, w, h, 255, 255, 255, 255, t, 0, 0, 0);
    });
}

// Options for tests that compare pixels: without guides and labels, only the backdrop and the
// pieces themselves are drawn.
RenderOptions Bare() {
    RenderOptions options;
    options.guides = false;
    options.labels = false;
    return options;
}

TEST_F(PreviewTest, ATexturePngThatCannotBeReadIsNamedOnceAndDrawnAsItsPlaceholder) {
    const std::string folder = sim::NewTempFolder();
    sim::WriteFile(folder + "\\mansneak.png", "not a picture");
    const Image good(4, 4, 0xFF00FF00u);
    ASSERT_TRUE(WritePng(folder + "\\manrun.png", good));
    // One unreadable file, one good one, one that does not exist, and the unreadable one again. A
    // texture without a usable picture must look exactly as if no folder had been given.
    const struct {
        const char* texture;
        bool placeholder;  // drawn as without any texture folder
    } cases[] = {{"mansneak", true}, {"manrun", false}, {"mandrop", true}, {"mansneak", true}};
    // One folder object serves all the rows, since its list of unreadable files builds up over the
    // frames drawn with it.
    TextureFolder textures(folder);
    for (const auto& c : cases) {
        const StagedFrame frame = OneSprite(320, 180, 0.25f, 0.25f, 0.5f, 0.5f, c.texture);
        const Image withFolder = RenderFrame(frame, font, textures, Bare());
        const Image without = RenderFrame(frame, font, noTextures, Bare());
        EXPECT_EQ(withFolder.rgba == without.rgba, c.placeholder) << c.texture;
    }
    // The unreadable file once, however often drawn; the absent one not at all.
    ASSERT_EQ(textures.unreadable().size(), 1u);
    // The entry starts with the file's name, followed by the reason in brackets.
    EXPECT_EQ(textures.unreadable()[0].rfind("mansneak.png (", 0), 0u) << textures.unreadable()[0];
}

TEST_F(PreviewTest, TheBackgroundIsScaledToEachSizeUnderThePieces) {
    Image background(2, 2);
    const uint32_t colours[4] = {0xFF0000C0u, 0xFF00C000u, 0xFFC00000u, 0xFFC0C0C0u};
    for (int i = 0; i < 4; ++i) std::memcpy(&background.rgba[i * 4], &colours[i], 4);
    RenderOptions options = Bare();
    // The options hold only a pointer, so the picture must live as long as they are used.
    options.background = &background;
    // 1707 is odd, so the two halves cannot be equal and the rounding of the middle shows.
    for (const int width : {1280, 960, 1707}) {
        const Image image = RenderFrame(OneSprite(width, 720, 0.1f, 0.1f, 0.05f, 0.05f, ""), font, noTextures, options);
        // At 1707 this is 854. Column 853 maps to 853 x 2 / 1707, just under 1, and so to the left
        // half; column 854 is the first to reach 1.
        const int half = (width + 1) / 2;  // the first column of the picture's right half
        const struct {
            int x, y;
            uint32_t colour;
        } points[] = {
            {0, 0, colours[0]},           {half - 1, 359, colours[0]}, {half, 0, colours[1]},
            {width - 1, 359, colours[1]}, {0, 360, colours[2]},        {half - 1, 719, colours[2]},
            {half, 360, colours[3]},      {width - 1, 719, colours[3]},
            {static_cast<int>(0.1f * width) + 2, 80, 0xFFFFFFFFu},  // the white sprite on top
        };
        for (const auto& p : points) EXPECT_EQ(image.Pixel(p.x, p.y), p.colour) << width << " at " << p.x << "," << p.y;
    }
}

TEST_F(PreviewTest, PiecesOffTheScreenOrWithoutSizeAreReported) {
    const float nan = NAN;
    // The reports depend on the edges in pixels: 0.95 + 0.2 x 0.5625 = 1.0625 passes the right
    // edge and is cut, while -0.3 + 0.2 ends above the top and lies fully outside. A piece that
    // fills the screen exactly must not be reported, so the comparison has to bear the rounding of
    // 1 / 0.5625.
    const struct {
        float x, y, w, h;
        const char* report;
    } cases[] = {
        {0.4f, 0.4f, 0.1f, 0.1f, ""},
        {0.0f, 0.0f, 1.0f / 0.5625f, 1.0f, ""},  // the whole screen, exactly
        {1.5f, 0.4f, 0.1f, 0.1f, "1 piece off-screen: stance icon (mansneak, outside the screen)"},
        {0.4f, -0.3f, 0.1f, 0.2f, "1 piece off-screen: stance icon (mansneak, outside the screen)"},
        // Without a size a piece is not drawn, wherever it stands: never "off-screen".
        {0.4f, 0.4f, 0.0f, 0.1f, "1 piece not drawn: stance icon (mansneak, size 0)"},
        {0.4f, 0.4f, 0.1f, 0.0f, "1 piece not drawn: stance icon (mansneak, size 0)"},
        {1.5f, 0.4f, 0.0f, 0.1f, "1 piece not drawn: stance icon (mansneak, size 0)"},
        {0.4f, 0.4f, 0.1f, -0.1f, "1 piece not drawn: stance icon (mansneak, size below 0)"},
        {nan, 0.4f, 0.1f, 0.1f, "1 piece not drawn: stance icon (mansneak, not a number)"},
        {0.95f, 0.4f, 0.2f, 0.1f, "1 piece off-screen: stance icon (mansneak, cut at the screen's edge)"},
    };
    for (const auto& c : cases) {
        const StagedFrame frame = OneSprite(1280, 720, c.x, c.y, c.w, c.h, "mansneak");
        // The wording "stance icon" comes from the texture's name, here mansneak; a sprite without
        // a texture is called untextured, as the next check shows.
        EXPECT_EQ(OffScreenReport(FramePieces(frame, font, true), 1280, 720), c.report) << c.x << " " << c.y;
    }
    // Several at once, texts among them, the pieces without a size listed first; the guides
    // are not pieces of the plug-in.
    const StagedFrame frame = Record(1280, 720, [] {
        // The radar's rectangle lies far off the screen on purpose: if guides were counted as
        // pieces, it would appear in the report.
        sim::RadarRect() = {5.0f, 5.0f, 0.1f, 0.1f};
        HostFunction<DrawSpriteFn>(sim::map::kDrawSprite)(2.0f, 0.5f, 0.1f, 0.1f, 255, 0, 0, 255, nullptr, 0, 0, 0);
        HostFunction<PrintFn>(sim::map::kPrintText)("12/48", 0.5f, 1.5f, 1.0f, 1.0f, 0, 1);
        HostFunction<DrawSpriteFn>(sim::map::kDrawSprite)(0.5f, 0.5f, 0.0f, 0.1f, 255, 0, 0, 255, nullptr, 0, 0, 0);
    });
    // The sprite without a size was drawn last but is listed first. Within the second group the
    // pieces keep their drawing order, and the noun follows the count: "1 piece", "2 pieces".
    EXPECT_EQ(OffScreenReport(FramePieces(frame, font, true), 1280, 720),
              "1 piece not drawn: untextured sprite (size 0); 2 pieces off-screen: untextured sprite (outside the "
              "screen), text (12/48, outside the screen)");
}

}  // namespace
