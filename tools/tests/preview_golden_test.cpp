// What the preview shows for the built-in scenarios, with the real plug-in and the shipped
// settings: golden images at 16:9 (the notice's also at 4:3 and 21:9), and where the
// weapon box's right edge and the meter bars' left edge fall at each aspect ratio, from
// the recorded sprites and in the image.
//
// Goldens live in tools/tests/golden/ as SCENARIO-16x9.png. To write them afresh (after a
// deliberate change of what is drawn; look at every image before committing it):
//   HUD_UPDATE_GOLDENS=1 ctest --preset mingw -R PreviewGoldenTest
// A failing comparison leaves the rendered image and a difference image in the build
// tree's golden-failures/ folder and names both in its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <windows.h>

#include "weapon/box_textures.h"
#include "hostsim/hostsim.h"
#include "tools/preview/preview_render.h"
#include "tools/preview/preview_scenario.h"
#include "tools/preview/preview_stage.h"
#include "tools/check/settings_check.h"

namespace {

const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A channel may differ by this much from the golden. The GCC and the clang build are
// compared with the same goldens: the glyph coverage of the font rasteriser and the
// rounding of the blending arithmetic may come out one unit apart between compilers,
// while any misplaced or missing piece changes whole runs of pixels by far more.
constexpr int kChannelTolerance = 2;


class PreviewRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(font.Load(kFont)) << kFont;
        ini = sim::ReadWholeFile(HUD_DIST_INI);
        ASSERT_FALSE(ini.empty()) << HUD_DIST_INI;
    }

    // The built-in scenario played with the built plug-in and the shipped settings, the
    // host measuring texts with the font they are drawn with, as hud_preview runs it.
    StagedFrame Play(const std::string& name, int width, int height) { return Play(name, width, height, ini); }
    StagedFrame Play(const std::string& name, int width, int height, const std::string& settings) {
        return PlayText(BuiltInScenarioText(name), width, height, settings);
    }
    // A scenario's text: a built-in one with lines of its own after it, say.
    StagedFrame PlayText(const std::string& text, int width, int height, const std::string& settings) {
        const ScenarioParse parse = ParseScenario(text);
        EXPECT_TRUE(parse.ok) << text << ": " << parse.error;
        const PreviewFont& f = font;
        const TextMeasure measure = [&f](const std::string& text, float scale, int32_t, int w, int h) {
            return HostTextWidth(f, text, scale, w, h);
        };
        StagedFrame frame =
            PlayScenario(parse.scenario, width, height, sim::ProgramFolder() + "\\hud.dll", true, settings, measure);
        EXPECT_TRUE(frame.ok) << frame.error;
        return frame;
    }

    PreviewFont font;
    TextureFolder noTextures;
    std::string ini;
};

using PreviewGoldenTest = PreviewRunTest;

int ChannelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

// The golden dimmed to grey, with every pixel beyond the tolerance in red, the stronger
// the larger its difference.
Image DifferenceImage(const Image& golden, const Image& rendered) {
    Image diff(golden.width, golden.height);
    for (int y = 0; y < golden.height; ++y)
        for (int x = 0; x < golden.width; ++x) {
            const uint32_t g = golden.Pixel(x, y);
            const int d = ChannelDifference(g, rendered.Pixel(x, y));
            const int grey = ((g & 0xFF) + ((g >> 8) & 0xFF) + ((g >> 16) & 0xFF)) / 12;
            if (d > kChannelTolerance) diff.Blend(x, y, std::min(255, 96 + d), 0, 0, 255);
            else diff.Blend(x, y, grey, grey, grey, 255);
        }
    return diff;
}

// Compares a rendered image with its golden `file` (in HUD_GOLDEN_DIR), or writes the
// golden when asked to. A difference leaves the rendered and the difference image behind.
void ExpectLooksAsGolden(const std::string& file, const Image& rendered, bool update) {
    const std::string failures = HUD_GOLDEN_FAILURES;
    const std::string goldenPath = std::string(HUD_GOLDEN_DIR) + "/" + file + ".png";
    if (update) {
        ASSERT_TRUE(WritePng(goldenPath, rendered)) << goldenPath;
        std::printf("wrote %s\n", goldenPath.c_str());
        return;
    }
    Image golden;
    ASSERT_TRUE(ReadPng(goldenPath, golden)) << "no golden " << goldenPath << " (HUD_UPDATE_GOLDENS=1 writes it)";
    ASSERT_EQ(golden.width, rendered.width);
    ASSERT_EQ(golden.height, rendered.height);
    int beyond = 0, largest = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < golden.height; ++y)
        for (int x = 0; x < golden.width; ++x) {
            const int d = ChannelDifference(golden.Pixel(x, y), rendered.Pixel(x, y));
            largest = std::max(largest, d);
            if (d > kChannelTolerance && beyond++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    const std::string renderedPath = failures + "/" + file + ".rendered.png";
    const std::string diffPath = failures + "/" + file + ".diff.png";
    if (beyond == 0) {
        // Images of an earlier failure would only mislead now.
        DeleteFileA(renderedPath.c_str());
        DeleteFileA(diffPath.c_str());
        return;
    }
    CreateDirectoryA(failures.c_str(), nullptr);
    const bool written = WritePng(renderedPath, rendered) && WritePng(diffPath, DifferenceImage(golden, rendered));
    ADD_FAILURE() << beyond << " pixels differ from " << goldenPath << " by more than " << kChannelTolerance
                  << " (largest " << largest << ", first at " << firstX << "," << firstY << ");\n  rendered: "
                  << renderedPath << "\n  difference: " << diffPath << (written ? "" : "\n  (could not write them)");
}

// The shipped settings with one value changed (the shipped file has every key once).
std::string WithValue(std::string ini, const std::string& line, const std::string& replacement) {
    const size_t at = ini.find("\r\n" + line + "\r\n");
    EXPECT_NE(at, std::string::npos) << line;
    if (at != std::string::npos) ini.replace(at + 2, line.size(), replacement);
    return ini;
}

TEST_F(PreviewGoldenTest, EveryBuiltInScenarioAt16x9LooksAsReviewed) {
    const bool update = std::getenv("HUD_UPDATE_GOLDENS") != nullptr;
    for (const std::string& name : BuiltInScenarioNames()) {
        SCOPED_TRACE(name);
        const StagedFrame frame = Play(name, 1280, 720);
        ASSERT_TRUE(frame.ok);
        ExpectLooksAsGolden(name + "-16x9", RenderFrame(frame, font, noTextures), update);
    }
    if (update) GTEST_SKIP() << "goldens written, not compared";
}

// The weapon box kept to a centred 16:9 area, at the preview's 21:9 and on a 32:9 screen of
// 3840x1080, with the area's edges drawn.
TEST_F(PreviewGoldenTest, TheArmedBoxInA16x9AreaLooksAsReviewed) {
    const bool update = std::getenv("HUD_UPDATE_GOLDENS") != nullptr;
    const std::string settings = WithValue(ini, "Area=0", "Area=16:9");
    for (const auto& [file, width, height] :
         {std::tuple{"armed-21x9-area16x9", 1707, 720}, std::tuple{"armed-3840x1080-area16x9", 3840, 1080}}) {
        SCOPED_TRACE(file);
        const StagedFrame frame = Play("armed", width, height, settings);
        ASSERT_TRUE(frame.ok);
        EXPECT_EQ(frame.weaponArea, 16.0f / 9.0f);
        ExpectLooksAsGolden(file, RenderFrame(frame, font, noTextures), update);
    }
    if (update) GTEST_SKIP() << "goldens written, not compared";
}

// The notice's corner at the other two aspect ratios (its 16:9 image is among the
// built-in scenarios').
TEST_F(PreviewGoldenTest, TheNoticeAt4x3And21x9LooksAsReviewed) {
    const bool update = std::getenv("HUD_UPDATE_GOLDENS") != nullptr;
    for (const auto& [file, width] : {std::pair{"notice-4x3", 960}, std::pair{"notice-21x9", 1707}}) {
        SCOPED_TRACE(file);
        const StagedFrame frame = Play("notice", width, 720);
        ASSERT_TRUE(frame.ok);
        ExpectLooksAsGolden(file, RenderFrame(frame, font, noTextures), update);
    }
    if (update) GTEST_SKIP() << "goldens written, not compared";
}

// The sprites of a recorded frame whose texture has the given name, or (for an empty
// name) those without a texture in the given colour.
std::vector<sim::Call> SpritesOf(const StagedFrame& frame, const std::string& texture, uint32_t rgb = 0) {
    std::vector<sim::Call> out;
    for (const sim::Call& c : frame.calls) {
        if (c.fn != sim::Fn::DrawSprite) continue;
        const auto named = frame.textureNames.find(c.args[8]);
        if (texture.empty() ? c.args[8] == 0 && static_cast<uint32_t>(c.I(4) | c.I(5) << 8 | c.I(6) << 16) == rgb
                            : named != frame.textureNames.end() && named->second == texture)
            out.push_back(c);
    }
    return out;
}

using PreviewLayoutTest = PreviewRunTest;

// The armed scenario: radar at x 0.03, so the box's right edge belongs at 0.97 of the
// width and the bars begin at 0.03. A sprite width times the screen's height over its
// width is a fraction of the screen width (while AspectFactor is not clamped); the pixel
// columns are those whose centres the pieces cover.
TEST_F(PreviewLayoutTest, TheBoxEndsAsFarFromTheRightAsTheRadarBeginsFromTheLeftAndTheBarsStartAtTheRadar) {
    const struct {
        const char* aspect;
        int width, height;
        int boxLastColumn;  // the rightmost pixel column of box, name plate and ammo plate
        int barFirstColumn;  // the leftmost column of the health bar's fill
    } cases[] = {
        {"16:9", 1280, 720, 1241, 38},
        {"4:3", 960, 720, 930, 29},
        {"21:9", 1707, 720, 1655, 51},
    };
    RenderOptions noGuides;
    noGuides.guides = false;
    noGuides.labels = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect);
        const StagedFrame frame = Play("armed", c.width, c.height);
        ASSERT_TRUE(frame.ok);
        ASSERT_FLOAT_EQ(frame.radar.x, 0.03f);
        const float unit = static_cast<float>(c.height) / static_cast<float>(c.width);

        // Recorded: all three pieces end at 1 - radar x, the two bars' tracks and the
        // health fill begin at the radar's x (the second bar to the right of the first).
        for (const char* piece : {kBoxTexture, kNamePlateTexture, kAmmoPlateTexture}) {
            const std::vector<sim::Call> sprites = SpritesOf(frame, piece);
            ASSERT_EQ(sprites.size(), 1u) << piece;
            EXPECT_NEAR(sprites[0].F(0) + sprites[0].F(2) * unit, 1.0f - frame.radar.x, 2e-4f) << piece;
        }
        const std::vector<sim::Call> tracks = SpritesOf(frame, "", 0x202020u);
        const std::vector<sim::Call> fills = SpritesOf(frame, "", 0x40C840u);
        ASSERT_EQ(tracks.size(), 2u);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_FLOAT_EQ(tracks[0].F(0), frame.radar.x);
        EXPECT_FLOAT_EQ(fills[0].F(0), frame.radar.x);
        EXPECT_GT(tracks[1].F(0), tracks[0].F(0) + tracks[0].F(2) * unit);

        // Drawn: the rightmost column that differs from the bare backdrop, along the
        // box's middle row, and the first green column along the health bar's middle row.
        const Image image = RenderFrame(frame, font, noTextures, noGuides);
        const Image backdrop = RenderFrame(StagedFrame{true, "", c.width, c.height, {}, {}, frame.radar, frame.weaponRect},
                                           font, noTextures, noGuides);
        const sim::Call box = SpritesOf(frame, kBoxTexture)[0];
        const int boxRow = static_cast<int>((box.F(1) + box.F(3) * 0.5f) * c.height);
        int last = -1;
        for (int x = 0; x < c.width; ++x)
            if (image.Pixel(x, boxRow) != backdrop.Pixel(x, boxRow)) last = x;
        EXPECT_EQ(last, c.boxLastColumn);
        const int barRow = static_cast<int>((fills[0].F(1) + fills[0].F(3) * 0.5f) * c.height);
        int first = -1;
        for (int x = 0; x < c.width && first < 0; ++x)
            if ((image.Pixel(x, barRow) & 0xFFFFFFu) == 0x40C840u) first = x;
        EXPECT_EQ(first, c.barFirstColumn);
        EXPECT_EQ(c.width - 1 - last, first) << "the box keeps the radar's distance from its own edge";
    }
}

// With Area=16:9 on a 32:9 screen the area spans x 0.25 to 0.75: the box ends at 0.75 less
// the radar's x counted in the area's width, the area's edges are drawn (and only while
// the area applies), and the box's label names the key. With Area=0 nothing of it shows.
TEST_F(PreviewLayoutTest, TheBoxKeepsToItsAreaWhoseEdgesAreDrawn) {
    const struct {
        const char* what;
        std::string settings;
        int width, height;
        bool applies;
    } cases[] = {
        {"16:9 area at 32:9", WithValue(ini, "Area=0", "Area=16:9"), 3840, 1080, true},
        {"16:9 area at 16:9", WithValue(ini, "Area=0", "Area=16:9"), 1920, 1080, false},
        {"no area at 32:9", ini, 3840, 1080, false},
    };
    RenderOptions guidesOnly;
    guidesOnly.labels = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StagedFrame frame = Play("armed", c.width, c.height, c.settings);
        ASSERT_TRUE(frame.ok);
        const float unit = static_cast<float>(c.height) / static_cast<float>(c.width);
        const float right = c.applies ? 0.75f - frame.radar.x * 0.5f : 1.0f - frame.radar.x;
        for (const char* piece : {kBoxTexture, kNamePlateTexture, kAmmoPlateTexture}) {
            const std::vector<sim::Call> sprites = SpritesOf(frame, piece);
            ASSERT_EQ(sprites.size(), 1u) << piece;
            EXPECT_NEAR(sprites[0].F(0) + sprites[0].F(2) * unit, right, 2e-4f) << piece;
        }
        std::map<std::string, std::string> keys;
        for (const Piece& p : FramePieces(frame, font, false)) keys[p.name] = p.keys;
        EXPECT_EQ(keys["weapon box"],
                  std::string("[Weapon] BoxWidth BoxHeight RightMargin Y Scale") + (c.applies ? " Area" : ""));
        // The edges: the columns at a quarter and three quarters of the width, on a row
        // clear of every piece, differ from the same frame without the area.
        StagedFrame without = frame;
        without.weaponArea = 0;
        const Image image = RenderFrame(frame, font, noTextures, guidesOnly);
        const Image plain = RenderFrame(without, font, noTextures, guidesOnly);
        const int row = c.height / 3;
        int differing = 0;
        std::vector<int> columns;
        for (int x = 0; x < c.width; ++x)
            if (image.Pixel(x, row) != plain.Pixel(x, row)) columns.push_back(x), ++differing;
        if (c.applies) {
            EXPECT_EQ(columns, (std::vector<int>{c.width / 4, c.width * 3 / 4 - 1}));
        } else {
            EXPECT_EQ(differing, 0);
        }
    }
}

// The callouts at 1280x720 and the other two aspect ratios, for every built-in scenario,
// with the game's hand icon and swapper shown too: each piece on the screen that is
// labelled has one, inside the image, naming it and its keys, and no label lies on a
// piece or on another label.
TEST_F(PreviewLayoutTest, EveryPieceHasALabelThatCoversNoPieceAndNoOtherLabel) {
    // (Wine reads the first of two sections of one name only: these settings stand alone,
    // the rest at the plug-in's defaults.)
    const std::string shown = "[Icon]\r\nHideGameHand=0\r\n[Weapon]\r\nHideSwapper=0\r\n";
    const struct {
        const char* aspect;
        int width, height;
    } screens[] = {{"16:9", 1280, 720}, {"4:3", 960, 720}, {"21:9", 1707, 720}};
    for (const auto& screen : screens)
        for (const std::string& name : BuiltInScenarioNames())
            for (const std::string* settings : {static_cast<const std::string*>(&ini), &shown}) {
                SCOPED_TRACE(std::string(screen.aspect) + " " + name + (settings == &shown ? " with the game's pieces" : ""));
                const StagedFrame frame = Play(name, screen.width, screen.height, *settings);
                ASSERT_TRUE(frame.ok);
                const std::vector<Piece> pieces = FramePieces(frame, font, true);
                const std::vector<Callout> callouts = PlaceCallouts(pieces, screen.width, screen.height, font);
                std::vector<std::string> labelled;
                for (const Callout& c : callouts) labelled.push_back(pieces[c.piece].name);
                std::vector<std::string> expected = {"game radar", "game weapon sprite", "health bar", "second meter",
                                                     "stance icon", "weapon box", "name plate", "weapon icon"};
                if (name != "unarmed") expected.push_back("ammo plate");
                if (name == "notice") expected.push_back("notice");
                if (settings == &shown) {
                    expected.push_back("game hand icon");
                    expected.push_back("game weapon swapper");
                }
                std::sort(expected.begin(), expected.end());
                std::sort(labelled.begin(), labelled.end());
                EXPECT_EQ(labelled, expected);
                const Box image{0, 0, screen.width, screen.height};
                for (size_t i = 0; i < callouts.size(); ++i) {
                    const Callout& c = callouts[i];
                    const Piece& own = pieces[c.piece];
                    EXPECT_TRUE(c.box.x0 >= 0 && c.box.y0 >= 0 && c.box.x1 <= image.x1 && c.box.y1 <= image.y1)
                        << own.name << " label outside the image";
                    EXPECT_EQ(c.lines[0].rfind(own.name, 0), 0u) << c.lines[0];
                    EXPECT_EQ(c.lines[1], own.keys);
                    EXPECT_EQ(c.lines[2], own.colours);
                    // Readable: as wide as its longest line in the label's font.
                    for (const std::string& line : c.lines)
                        EXPECT_GE(c.box.x1 - c.box.x0, font.Measure(line, c.textHeight)) << own.name << ": " << line;
                    EXPECT_GE(c.textHeight, 11.0f);
                    for (const Piece& p : pieces)
                        EXPECT_FALSE(c.box.Overlaps(PieceBox(p, screen.width, screen.height)))
                            << own.name << " label covers " << p.name;
                    for (size_t j = i + 1; j < callouts.size(); ++j)
                        EXPECT_FALSE(c.box.Overlaps(callouts[j].box)) << own.name << " and " << pieces[callouts[j].piece].name;
                }
            }
    // The keys that place each piece.
    const StagedFrame frame = Play("armed", 1280, 720);
    std::map<std::string, std::string> keys;
    for (const Piece& p : FramePieces(frame, font, false)) keys[p.name] = p.keys;
    EXPECT_EQ(keys["weapon box"], "[Weapon] BoxWidth BoxHeight RightMargin Y Scale");
    EXPECT_EQ(keys["health bar"], "[Bars] X Y Width Height BelowRadar Scale");
    EXPECT_EQ(keys["second meter"], "[Bars] X Y Width Height Gap Scale");
    // The key that chose the texture comes first.
    EXPECT_EQ(keys["stance icon"], "[Icon] IdlePose, [Icon] Gap Y Height X");
    EXPECT_EQ(keys["weapon icon"], "[Icons], [Weapon] IconHeight WideIconHeight IconStyle");
    std::map<std::string, std::string> contextKeys;
    for (const Piece& p : FramePieces(Play("context", 1280, 720), font, false)) contextKeys[p.name] = p.keys;
    EXPECT_EQ(contextKeys["stance icon"].rfind("[Context] State", 0), 0u) << contextKeys["stance icon"];
    for (const Piece& p : FramePieces(frame, font, false))
        if (p.name == "health bar" || p.name == "second meter") EXPECT_FALSE(p.colours.empty()) << p.name;
        else EXPECT_EQ(p.colours, "") << p.name;
}

// The two bars are told apart by the order and shape of their sprites, whatever their
// colours and opacity: each is recognised, covers its own fill and is labelled with the
// keys that place and colour it. The health bar begins at the radar's left edge (the
// shipped X=-1), the second meter to its right. A bar's expected fill colour of -1: the
// bar is empty and has no fill.
TEST_F(PreviewLayoutTest, EachBarIsRecognisedAndLabelledWhateverItsColours) {
    const char kHostDrawsHealth[] = "[Host]\nHealthRect=0.01 0.02\n";  // not wider than high
    const char kNoMeter[] = "[Host]\nMeterRect=0 0\n";
    const struct {
        const char* what;
        const char* scenario;
        const char* extra;     // scenario lines after the built-in ones
        const char* settings;  // the [Bars] section; the rest at the plug-in's defaults
        int health[3];         // the health bar's fill colour, {-2} when there is no health bar
        int second[3];         // the second meter's, {-2} when there is none
    } cases[] = {
        {"default colours", "armed", "", "", {64, 200, 64}, {48, 128, 255}},
        {"second meter in the health green", "armed", "", "SecondColour=64,200,64", {64, 200, 64}, {64, 200, 64}},
        {"health in the classic blue, second in red", "armed", "",
         "HealthHighColour=48,128,255\r\nSecondColour=224,48,48", {48, 128, 255}, {224, 48, 48}},
        {"palette 1", "armed", "", "Palette=1", {86, 180, 233}, {204, 121, 167}},
        {"palette 1 at low health", "lowhealth", "", "Palette=1", {213, 94, 0}, {204, 121, 167}},
        {"black low health fill", "lowhealth", "", "HealthLowColour=0,0,0\r\nSecondColour=32,32,32", {0, 0, 0},
         {32, 32, 32}},
        {"half opacity", "armed", "", "Opacity=0.5", {64, 200, 64}, {48, 128, 255}},
        {"empty health bar", "armed", "[Player]\nHealth=0\n", "Palette=1", {-1}, {204, 121, 167}},
        {"the host draws the health bar, second in green", "armed", kHostDrawsHealth, "SecondColour=64,200,64", {-2},
         {64, 200, 64}},
        {"the host draws the health bar, palette 1", "lowhealth", kHostDrawsHealth, "Palette=1", {-2}, {204, 121, 167}},
        {"no second meter, health in blue", "armed", kNoMeter, "HealthHighColour=48,128,255", {48, 128, 255}, {-2}},
    };
    const float unit = SpriteWidthUnit(1280, 720);
    // A case that fails an assertion ends there, the next cases still run.
    for (const auto& c : cases) [&] {
        SCOPED_TRACE(c.what);
        const StagedFrame frame =
            PlayText(BuiltInScenarioText(c.scenario) + c.extra, 1280, 720, std::string("[Bars]\r\n") + c.settings + "\r\n");
        ASSERT_TRUE(frame.ok);
        const std::vector<Piece> pieces = FramePieces(frame, font, false);
        const std::vector<Callout> callouts = PlaceCallouts(pieces, 1280, 720, font);
        for (const Piece& p : pieces) EXPECT_TRUE(p.name != "bar" && p.name != "untextured sprite") << p.name;
        const struct {
            const char* name;
            const int* fill;
            const char* keys;
            const char* colours;
        } bars[] = {
            {"health bar", c.health, "[Bars] X Y Width Height BelowRadar Scale",
             "[Bars] HealthHighColour HealthMidColour HealthLowColour Palette"},
            {"second meter", c.second, "[Bars] X Y Width Height Gap Scale", "[Bars] SecondColour Palette"},
        };
        for (const auto& bar : bars) {
            SCOPED_TRACE(bar.name);
            std::vector<size_t> found;
            for (size_t i = 0; i < pieces.size(); ++i)
                if (pieces[i].name == bar.name) found.push_back(i);
            if (bar.fill[0] == -2) {
                EXPECT_TRUE(found.empty());
                continue;
            }
            ASSERT_EQ(found.size(), 1u);
            const Piece& piece = pieces[found[0]];
            EXPECT_EQ(piece.keys, bar.keys);
            EXPECT_EQ(piece.colours, bar.colours);
            // Where it is drawn: the health bar's track starts at the radar's left edge.
            const bool atRadar = piece.x < frame.radar.x && frame.radar.x < piece.x + piece.w;
            EXPECT_EQ(atRadar, std::string(bar.name) == "health bar") << piece.x << " " << piece.w;
            // Its fill: an untextured sprite of the expected colour inside the piece, and
            // none at all in an empty bar beyond the shadow and the track.
            int fills = 0, inside = 0;
            for (const sim::Call& call : frame.calls) {
                if (call.fn != sim::Fn::DrawSprite || call.args[8] != 0) continue;
                const float x = call.F(0), y = call.F(1), x1 = x + call.F(2) * unit, y1 = y + call.F(3);
                if (!(x >= piece.x - 1e-4f && y >= piece.y - 1e-4f && x1 <= piece.x + piece.w + 1e-4f &&
                      y1 <= piece.y + piece.h + 1e-4f))
                    continue;
                ++inside;
                if (bar.fill[0] >= 0 && call.I(4) == bar.fill[0] && call.I(5) == bar.fill[1] && call.I(6) == bar.fill[2])
                    ++fills;
            }
            EXPECT_EQ(inside, bar.fill[0] == -1 ? 2 : 3);
            if (bar.fill[0] >= 0) {
                EXPECT_GE(fills, 1);
            }
            // Labelled with the keys that place it and those that colour it.
            const auto label = std::find_if(callouts.begin(), callouts.end(),
                                            [&](const Callout& l) { return l.piece == found[0]; });
            ASSERT_NE(label, callouts.end());
            EXPECT_EQ(label->lines[0], bar.name);
            EXPECT_EQ(label->lines[1], bar.keys);
            EXPECT_EQ(label->lines[2], bar.colours);
        }
    }();
}

// The game's own hand icon and swapper are drawn when the game drew them, that is when
// the settings leave them to the game; the stand-ins sit at their rectangles.
TEST_F(PreviewLayoutTest, TheGamesHandIconAndSwapperAreDrawnWhenTheSettingsDoNotHideThem) {
    // Settings standing alone, the rest at the plug-in's defaults.
    const struct {
        const char* settings;
        bool hand, swapper;
    } cases[] = {
        {"", false, false},
        {"[Icon]\r\nHideGameHand=0\r\n", true, false},
        {"[Weapon]\r\nHideSwapper=0\r\n", false, true},
        {"[Icon]\r\nHideGameHand=0\r\n[Weapon]\r\nHideSwapper=0\r\n", true, true},
    };
    RenderOptions bare;
    bare.guides = false;
    bare.labels = false;
    const StagedFrame hidden = Play("armed", 1280, 720, cases[0].settings);
    const Image hiddenImage = RenderFrame(hidden, font, noTextures, bare);
    // The middle of each stand-in, away from its hatching lines.
    auto middle = [](const sim::Rect& r, float unit, int& x, int& y) {
        x = static_cast<int>((r.x + r.w * unit * 0.5f) * 1280);
        y = static_cast<int>((r.y + r.h * 0.5f) * 720);
        if ((x + y) % 8 == 0) ++x;
    };
    const float unit = SpriteWidthUnit(1280, 720);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        const StagedFrame frame = Play("armed", 1280, 720, c.settings);
        ASSERT_TRUE(frame.ok);
        auto calls = [&](sim::Fn fn) {
            return std::count_if(frame.calls.begin(), frame.calls.end(), [fn](const sim::Call& call) { return call.fn == fn; });
        };
        EXPECT_EQ(calls(sim::Fn::HandDraw), c.hand ? 1 : 0);
        EXPECT_EQ(calls(sim::Fn::SwapperDraw), c.swapper ? 1 : 0);
        const Image image = RenderFrame(frame, font, noTextures, bare);
        int x, y;
        middle(GameHandRect(frame), unit, x, y);
        EXPECT_EQ(image.Pixel(x, y) != hiddenImage.Pixel(x, y), c.hand) << "hand at " << x << "," << y;
        middle(GameSwapperRect(frame), unit, x, y);
        EXPECT_EQ(image.Pixel(x, y) != hiddenImage.Pixel(x, y), c.swapper) << "swapper at " << x << "," << y;
    }
}

// ---------------------------------------------------------------------------------------
// The recipes of the modders' guide, read from the release's modding.txt: each block of
// keys under a "Recipe: " heading is a settings file the checker has nothing to say about,
// and the preview, with the real plug-in, draws its pieces where the recipe's text says.

struct Recipe {
    std::string title;
    std::string settings;
};

// modding.txt is UTF-8 with CR LF line ends; a code block is indented by four spaces.
std::vector<Recipe> RecipesOf(const std::string& guide) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : guide) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    lines.push_back(line);
    std::vector<Recipe> recipes;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("Recipe: ", 0) != 0) continue;
        Recipe recipe{lines[i].substr(8), ""};
        size_t k = i + 1;
        while (k < lines.size() && lines[k].rfind("    ", 0) != 0) ++k;
        for (; k < lines.size() && lines[k].rfind("    ", 0) == 0; ++k) recipe.settings += lines[k].substr(4) + "\r\n";
        recipes.push_back(recipe);
    }
    return recipes;
}

float RightEdge(const sim::Call& sprite, float unit) { return sprite.F(0) + sprite.F(2) * unit; }

TEST_F(PreviewRunTest, EachRecipeOfTheGuideChecksWithoutWarningsAndDrawsWhereItsTextSays) {
    const std::string guide = sim::ReadWholeFile(std::string(HUD_DIST_DIR) + "/modding.txt");
    ASSERT_FALSE(guide.empty()) << HUD_DIST_DIR << "/modding.txt";
    const float unit = 720.0f / 1280.0f;
    // The shipped settings' frame, for what a recipe keeps where it was.
    const StagedFrame shipped = Play("armed", 1280, 720);
    const sim::Call shippedBox = SpritesOf(shipped, kBoxTexture).at(0), shippedIcon = SpritesOf(shipped, "mansneak").at(0),
                    shippedTrack = SpritesOf(shipped, "", 0x202020u).at(0);
    // What each recipe's text says, by its title.
    const std::map<std::string, std::function<void(const StagedFrame&)>> says = {
        {"the weapon box in the top-right corner",
         [&](const StagedFrame& frame) {
             // "The name plate's top at 0.02 of the screen's height, the box's right edge at 0.98."
             EXPECT_NEAR(SpritesOf(frame, kNamePlateTexture).at(0).F(1), 0.02f, 1e-6f);
             for (const char* piece : {kBoxTexture, kNamePlateTexture, kAmmoPlateTexture})
                 EXPECT_NEAR(RightEdge(SpritesOf(frame, piece).at(0), unit), 0.98f, 2e-4f) << piece;
         }},
        {"everything 20 % bigger",
         [&](const StagedFrame& frame) {
             // "Each 1.2 times their size, where they are."
             const sim::Call box = SpritesOf(frame, kBoxTexture).at(0), icon = SpritesOf(frame, "mansneak").at(0),
                             track = SpritesOf(frame, "", 0x202020u).at(0);
             EXPECT_NEAR(box.F(2), shippedBox.F(2) * 1.2f, 1e-6f);
             EXPECT_NEAR(box.F(3), shippedBox.F(3) * 1.2f, 1e-6f);
             EXPECT_NEAR(icon.F(3), shippedIcon.F(3) * 1.2f, 1e-6f);
             EXPECT_NEAR(track.F(2), shippedTrack.F(2) * 1.2f, 1e-6f);
             EXPECT_NEAR(track.F(3), shippedTrack.F(3) * 1.2f, 1e-6f);
             EXPECT_NEAR(RightEdge(box, unit), RightEdge(shippedBox, unit), 1e-6f);
             EXPECT_EQ(icon.F(0), shippedIcon.F(0));
             EXPECT_EQ(icon.F(1), shippedIcon.F(1));
             EXPECT_EQ(track.F(0), shippedTrack.F(0));
             EXPECT_EQ(track.F(1), shippedTrack.F(1));
         }},
        {"the bars and the icon at the top left",
         [&](const StagedFrame& frame) {
             // "The bars' left edge at 0.03, their top at 0.08, below the line at y 0.04; the
             // icon under them, its left edge at 0.03, its top at 0.11."
             const std::vector<sim::Call> tracks = SpritesOf(frame, "", 0x202020u);
             ASSERT_EQ(tracks.size(), 2u);
             EXPECT_NEAR(tracks[0].F(0), 0.03f, 1e-6f);
             EXPECT_NEAR(tracks[0].F(1), 0.08f, 1e-6f);
             const sim::Call icon = SpritesOf(frame, "mansneak").at(0);
             EXPECT_NEAR(icon.F(0), 0.03f, 1e-6f);
             EXPECT_NEAR(icon.F(1), 0.11f, 1e-6f);
             const sim::Call shadow = SpritesOf(frame, "", 0x000000u).at(0);
             EXPECT_GE(shadow.F(1), 0.07f) << "the bars' shadow keeps clear of the line at y 0.04";
             EXPECT_GE(icon.F(1), tracks[0].F(1) + tracks[0].F(3)) << "the icon stands under the bars";
         }},
    };
    const std::vector<Recipe> recipes = RecipesOf(guide);
    ASSERT_EQ(recipes.size(), says.size());
    const std::string folder = sim::NewTempFolder();
    for (const Recipe& recipe : recipes) {
        SCOPED_TRACE(recipe.title);
        ASSERT_EQ(says.count(recipe.title), 1u);
        ASSERT_FALSE(recipe.settings.empty());
        const std::string path = folder + "\\recipe.ini";
        sim::WriteFile(path, recipe.settings);
        const SettingsCheck check = CheckSettingsFile(path);
        ASSERT_TRUE(check.readable) << check.error;
        EXPECT_TRUE(check.findings.empty()) << SettingFindingText(check.findings.at(0));
        const StagedFrame frame = Play("armed", 1280, 720, recipe.settings);
        ASSERT_TRUE(frame.ok);
        says.at(recipe.title)(frame);
    }
}

}  // namespace
