// The preview: scenario files, where sprites land in pixels for each aspect ratio, the
// placeholder and PNG textures, text measurement against the drawn text, and a run with
// the real plug-in. Sprites and texts are recorded by the simulated host's own functions,
// called at their game addresses or from the host's weapon HUD routine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "hostsim/hostsim.h"
#include "tools/preview_render.h"
#include "tools/preview_scenario.h"
#include "tools/preview_stage.h"

namespace {

const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using DrawSpriteFn = void(__attribute__((cdecl)) *)(float, float, float, float, int32_t, int32_t, int32_t, int32_t,
                                                    void*, int32_t, int32_t, int32_t);
using MeasureFn = float(__attribute__((cdecl)) *)(const char*, float, int32_t, int32_t);
using ColourFn = void(__attribute__((cdecl)) *)(int32_t, int32_t, int32_t, int32_t);
using PrintFn = void(__attribute__((cdecl)) *)(const char*, float, float, float, float, int32_t, int32_t);

template <typename F>
F HostFunction(uint32_t address) {
    return reinterpret_cast<F>(static_cast<uintptr_t>(address));
}

// A frame recorded in the host at the given screen size by `draw`.
template <typename Draw>
StagedFrame Record(int width, int height, Draw draw) {
    sim::ResetHost();
    sim::ScreenWidth() = width;
    sim::ScreenHeight() = height;
    draw();
    StagedFrame frame;
    frame.ok = true;
    frame.width = width;
    frame.height = height;
    KeepCalls(frame);
    return frame;
}

uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }
uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(r | (g << 8) | (b << 16)); }

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(font.Load(kFont)) << kFont; }
    PreviewFont font;
    TextureFolder noTextures;
};

TEST(ScenarioTest, ReadsEveryKindOfKeyAndRejectsTypos) {
    const ScenarioParse parse = ParseScenario(
        "; comment\n[Scenario]\nName=mine\nFrames=7\nScreen=1600x1200\n[Host]\nRadarRect=0.1 0.2 0.3 0.4\n"
        "WeaponHudReachesSpriteCall=0\nInsaneCount=2\nframetime=250\n[SlotIcons]\n2=shotgunicon\n[TypeNames]\n16=Fists\n"
        "[Texts]\nWPN_PISTOL=Pistol\n[Player]\nHealth=12.5\nMoveMode=3\nContextState=10\nStatusFlags=4\n"
        "[Weapon]\nPresent=0\nInternalName=SHOTGUN\nAmmoBefore=-4\n");
    ASSERT_TRUE(parse.ok) << parse.error;
    const PreviewScenario& s = parse.scenario;
    EXPECT_EQ(s.name, "mine");
    EXPECT_EQ(s.frames, 7);
    EXPECT_EQ(s.screenWidth, 1600);
    EXPECT_EQ(s.screenHeight, 1200);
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
    };
    for (const auto& b : bad) {
        const ScenarioParse p = ParseScenario(b.text);
        EXPECT_FALSE(p.ok) << b.text;
        EXPECT_EQ(p.error, b.error);
    }
}

TEST(ScenarioTest, EveryBuiltInScenarioParsesUnderItsOwnName) {
    ASSERT_EQ(BuiltInScenarioNames().size(), 5u);
    for (const std::string& name : BuiltInScenarioNames()) {
        const ScenarioParse parse = ParseScenario(BuiltInScenarioText(name));
        ASSERT_TRUE(parse.ok) << name << ": " << parse.error;
        EXPECT_EQ(parse.scenario.name, name);
    }
    EXPECT_EQ(BuiltInScenarioText("nosuch"), "");
}

TEST(PreviewGeometryTest, OneSpriteWidthUnitIsAspectFactorTimesNineSixteenthsOfTheWidth) {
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
            HostFunction<DrawSpriteFn>(sim::map::kDrawSprite)(0.25f, 0.5f, 0.2f, 0.1f, 250, 10, 20, 255, nullptr, 0, 0, 0);
        });
        RenderOptions noGuides;
        noGuides.guides = false;
        noGuides.labels = false;
        const Image image = RenderFrame(frame, font, noTextures, noGuides);
        ASSERT_EQ(image.width, width);
        const int left = static_cast<int>(std::lround(0.25 * width)), right = left + 144;  // 0.2 x 720
        const int top = 360, bottom = 432;
        const uint32_t red = Rgb(250, 10, 20);
        for (const auto& inside : {std::make_pair(left, top), std::make_pair(right - 1, bottom - 1)})
            EXPECT_EQ(Rgb(image.Pixel(inside.first, inside.second)), red) << width << " at " << inside.first;
        for (const auto& outside : {std::make_pair(left - 1, top), std::make_pair(right + 1, top),
                                    std::make_pair(left, top - 1), std::make_pair(left, bottom + 1)})
            EXPECT_NE(Rgb(image.Pixel(outside.first, outside.second)), red) << width << " at " << outside.first;
    }
}

TEST_F(PreviewTest, TheHostsWeaponSpriteShowsAsAPlaceholderOrAsTheTexturesPng) {
    // The host alone: its weapon HUD routine draws the slot icon at the weapon rectangle.
    PreviewScenario scenario = ParseScenario(BuiltInScenarioText("armed")).scenario;
    const StagedFrame frame = PlayScenario(scenario, 1280, 720, "", false, "", nullptr);
    ASSERT_TRUE(frame.ok) << frame.error;
    ASSERT_EQ(frame.textureNames.size(), 1u);
    EXPECT_EQ(frame.textureNames.begin()->second, "pistolicon");
    const std::vector<sim::Sprite> sprites = [&] {
        std::vector<sim::Sprite> out;
        for (const sim::Call& c : frame.calls)
            if (c.fn == sim::Fn::DrawSprite)
                out.push_back({c.F(0), c.F(1), c.F(2), c.F(3), c.I(4), c.I(5), c.I(6), c.I(7), c.args[8], 0, 0, 0});
        return out;
    }();
    ASSERT_EQ(sprites.size(), 1u);
    const sim::Sprite& s = sprites[0];
    const int left = static_cast<int>(std::lround(s.x * 1280)), top = static_cast<int>(std::lround(s.y * 720));
    const int right = static_cast<int>(std::lround(s.x * 1280 + s.w * 0.5625 * 1280));
    const int bottom = static_cast<int>(std::lround((s.y + s.h) * 720));

    // Placeholder: a solid outline, a lighter translucent fill inside, the backdrop outside.
    RenderOptions noGuides;
    noGuides.guides = false;
    noGuides.labels = false;
    const Image placeholder = RenderFrame(frame, font, noTextures, noGuides);
    const uint32_t outline = Rgb(placeholder.Pixel(left, top + 10));
    EXPECT_EQ(Rgb(placeholder.Pixel(right - 1, top + 10)), outline);
    EXPECT_EQ(Rgb(placeholder.Pixel(left + 10, bottom - 1)), outline);
    const uint32_t fill = Rgb(placeholder.Pixel(left + 4, bottom - 4));
    EXPECT_NE(fill, outline);
    const Image backdrop = RenderFrame(StagedFrame{true, "", 1280, 720, {}, {}, frame.radar, frame.weaponRect},
                                       font, noTextures, noGuides);
    EXPECT_NE(fill, Rgb(backdrop.Pixel(left + 4, bottom - 4)));
    EXPECT_EQ(Rgb(placeholder.Pixel(left - 2, top)), Rgb(backdrop.Pixel(left - 2, top)));
    // Inside the outline nothing but the fill: the name is in the piece's callout, where
    // no piece covers it, and the middle stays free for the plug-in's texts and icons.
    int other = 0;
    for (int y = top + 3; y < bottom - 3; ++y)
        for (int x = left + 3; x < right - 3; ++x) other += Rgb(placeholder.Pixel(x, y)) != fill;
    EXPECT_EQ(other, 0);

    // The texture's PNG: a 2x2 picture, each quarter multiplied by the sprite's tint.
    const std::string folder = sim::NewTempFolder();
    Image picture(2, 2);
    const uint32_t colours[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    for (int i = 0; i < 4; ++i) std::memcpy(&picture.rgba[i * 4], &colours[i], 4);
    ASSERT_TRUE(WritePng(folder + "\\pistolicon.png", picture));
    TextureFolder textures(folder);
    const Image textured = RenderFrame(frame, font, textures, noGuides);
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
        sim::Scene().measureText = [&](const std::string& t, float scale, int32_t) {
            return HostTextWidth(font, t, scale, sim::ScreenWidth(), sim::ScreenHeight());
        };
        measured = HostFunction<MeasureFn>(sim::map::kMeasureText)(text.c_str(), 1.5f, 1, 0);
        HostFunction<ColourFn>(sim::map::kSetTextColour)(255, 0, 0, 255);
        HostFunction<PrintFn>(sim::map::kPrintText)(text.c_str(), 0.3f, 0.4f, 1.5f, 1.5f * 0.875f, 0, 1);
    });
    EXPECT_GT(measured, 0.1f);  // a 54-pixel high text of 12 characters
    RenderOptions noGuides;
    noGuides.guides = false;
    noGuides.labels = false;
    const Image image = RenderFrame(frame, font, noTextures, noGuides);
    int inkLeft = image.width, inkRight = -1, inkTop = image.height, inkBottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.Pixel(x, y);
            if ((p & 0xFF) > 120 && ((p >> 8) & 0xFF) < 80) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
        }
    const float x = 0.3f * 1280, width = measured * 1280;
    EXPECT_GE(inkLeft, x - 1);
    EXPECT_LE(inkRight, x + width + 1);
    EXPECT_GT(inkRight - inkLeft, width * 0.9f);
    EXPECT_GE(inkTop, 0.4f * 720 - 1);
    EXPECT_LE(inkBottom, 0.4f * 720 + 1.5f * kTextHeightPerScale * 720 + 1);
    // Without the measuring function the host keeps its fixed width per character.
    sim::ResetHost();
    EXPECT_FLOAT_EQ(HostFunction<MeasureFn>(sim::map::kMeasureText)(text.c_str(), 1.5f, 1, 0), 12 * 1.5f * 0.01f);
}

TEST_F(PreviewTest, ThePluginIsLoadedIntoTheStageAndItsFrameRecorded) {
    const PreviewScenario scenario = ParseScenario(BuiltInScenarioText("armed")).scenario;
    const StagedFrame frame = PlayScenario(scenario, 960, 720, sim::ProgramFolder() + "\\hud.dll", true,
                                           "[Weapon]\r\nEnabled=1\r\n", nullptr);
    ASSERT_TRUE(frame.ok) << frame.error;
    EXPECT_EQ(sim::ScreenWidth(), 960);
    // The frame slot now holds the plug-in's routine, not the host's.
    EXPECT_NE(sim::Slot(sim::map::kSlotHudDraw), sim::map::kHudDraw);
    EXPECT_GE(std::count_if(frame.calls.begin(), frame.calls.end(),
                            [](const sim::Call& c) { return c.fn == sim::Fn::DrawSprite; }),
              1);
    const StagedFrame missing = PlayScenario(scenario, 960, 720, sim::ProgramFolder() + "\\absent.dll", false, "", nullptr);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("absent.dll"), std::string::npos);
}

TEST_F(PreviewTest, SpritesAndTextsOutsideAnyScreenAreLeftOut) {
    const float inf = INFINITY, nan = NAN;
    const struct {
        float x, y, w, h, scale;
    } cases[] = {
        {nan, 0.5f, 0.1f, 0.1f, 1.0f},  {0.5f, inf, 0.1f, 0.1f, 1.0f},   {0.5f, 0.5f, -inf, 0.1f, nan},
        {1e30f, -1e30f, 1e30f, 1e30f, 1e30f}, {2.0f, 2.0f, 0.1f, 0.1f, -1.0f}, {0.5f, 0.5f, 0.0f, 0.0f, 0.0f},
    };
    RenderOptions noGuides;
    noGuides.guides = false;
    noGuides.labels = false;
    const Image backdrop = RenderFrame(Record(320, 180, [] {}), font, noTextures, noGuides);
    for (const auto& c : cases) {
        const StagedFrame frame = Record(320, 180, [&] {
            HostFunction<DrawSpriteFn>(sim::map::kDrawSprite)(c.x, c.y, c.w, c.h, 255, 0, 0, 255, nullptr, 0, 0, 0);
            HostFunction<PrintFn>(sim::map::kPrintText)("X", c.x, c.y, c.scale, c.scale, 0, 1);
        });
        EXPECT_EQ(RenderFrame(frame, font, noTextures, noGuides).rgba, backdrop.rgba) << c.x << " " << c.w;
    }
    // A sprite reaching past the screen is cut at its edge.
    const StagedFrame large = Record(320, 180, [] {
        HostFunction<DrawSpriteFn>(sim::map::kDrawSprite)(-5.0f, 0.5f, 1e9f, 0.1f, 255, 0, 0, 255, nullptr, 0, 0, 0);
    });
    const Image cut = RenderFrame(large, font, noTextures, noGuides);
    EXPECT_EQ(Rgb(cut.Pixel(0, 100)), Rgb(255, 0, 0));
    EXPECT_EQ(Rgb(cut.Pixel(319, 100)), Rgb(255, 0, 0));
}

TEST(PreviewStageTest, EveryTextureIsFoundButThoseTheScenarioLeavesMissing) {
    using FindFn = void*(__attribute__((fastcall)) *)(void*, void*, const char*);
    const FindFn find = HostFunction<FindFn>(sim::map::kFindTexture);
    auto name = [](void* texture) { return std::string(static_cast<const char*>(texture) + sim::map::texture::kName); };
    sim::ResetHost();
    EXPECT_EQ(find(sim::DictionaryObject(0), nullptr, "wpnbox"), nullptr);  // the host's own default

    PreviewScenario scenario = ParseScenario("[Host]\nMissingTextures=wpnammo  fists\n").scenario;
    ASSERT_EQ(scenario.missingTextures, (std::vector<std::string>{"wpnammo", "fists"}));
    sim::ResetHost();
    sim::Scene().findEveryTexture = true;
    StageScenario(scenario, 1280, 720);
    void* box = find(sim::DictionaryObject(0), nullptr, "wpnbox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(name(box), "wpnbox");
    EXPECT_EQ(find(sim::DictionaryObject(0), nullptr, "wpnbox"), box);  // the same texture again
    EXPECT_EQ(find(sim::DictionaryObject(0), nullptr, "wpnammo"), nullptr);
    EXPECT_EQ(find(sim::DictionaryObject(1), nullptr, "fists"), nullptr);
    EXPECT_EQ(find(sim::DictionaryObject(0), nullptr, ""), nullptr);
}

TEST_F(PreviewTest, TheContactSheetPutsTheImagesSideBySide) {
    const Image a(40, 30, 0xFF0000FFu), b(20, 50, 0xFF00FF00u);
    const Image sheet = ContactSheet({a, b}, {"a", "b"}, font);
    EXPECT_EQ(sheet.width, 16 + 40 + 16 + 20 + 16);
    EXPECT_EQ(sheet.height, 30 + 50 + 16);
    EXPECT_EQ(sheet.Pixel(16, 30), 0xFF0000FFu);
    EXPECT_EQ(sheet.Pixel(16 + 40 + 16, 30 + 49), 0xFF00FF00u);
}

}  // namespace
