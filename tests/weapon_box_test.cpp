// The weapon box renderer, called in this program the way the host's weapon sprite call
// and the fallback call it: the frame bookkeeping, the pass-through, the layout from the
// bottom edge up, the icon's size and texture, and the ammunition plate.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/settings_path.h"
#include "weapon/box_textures.h"
#include "tests/weapon_fixture.h"
#include "settings/setting_number.h"
#include "settings/setting_ratio.h"
#include "weapon/weapon_box.h"

namespace {

// The addresses a test compares with a recorded sprite's texture to tell which piece it is. SetUp
// registers each one under a name that the renderer looks up.
struct BoxTextures {
    void* box;
    void* name;
    void* ammo;
    void* fists;
};

class WeaponBoxTest : public WeaponStateTest {
protected:
    void SetUp() override {
        WeaponStateTest::SetUp();
        HudFrame.counter = 7;
        textures_ = {sim::AddTexture(0, kBoxTexture), sim::AddTexture(0, kNamePlateTexture), sim::AddTexture(1, kAmmoPlateTexture),
                     sim::AddTexture(2, kFistsTexture)};
        icon_ = sim::NewTexture("hosticon");
    }
    // A player holding, in slot 2 (the selected slot), a weapon with an ammo record of kind 3.
    sim::Weapon HoldWeapon(int32_t before = 30, int32_t after = 120) {
        player_ = sim::NewPlayer();
        sim::Weapon weapon = sim::NewWeapon("", 3, before, after);
        player_.slot(2) = weapon.base;
        sim::CurrentSlot() = 2;
        return weapon;
    }
    // The host's call with its weapon rectangle.
    void Draw(void* texture, float w = 0.12f, float h = 0.1f, int32_t a = 200) {
        DrawWeaponBox(0.82f, 0.84f, w, h, 10, 20, 30, a, static_cast<HostTexture*>(texture), 4, 5, 6);
    }
    // The first sprite drawn with `texture`.
    std::optional<sim::Sprite> SpriteOf(void* texture) {
        for (const sim::Sprite& s : sim::Sprites())
            if (s.texture == sim::Address(texture)) return s;
        return std::nullopt;
    }
    BoxTextures textures_{};
    void* icon_ = nullptr;
    sim::Player player_;
};

// ---------------------------------------------------------------------------------------
// Bookkeeping and pass-through.

struct TextureArgumentCase {
    // Becomes the last part of the test's name, so it must be unique in its list and hold only
    // letters, digits and underscores.
    const char* name;
    // A function and not a pointer, because the parameter list is built before the fixture's SetUp
    // runs. The texture is made inside the test body instead.
    std::function<void*()> texture;
    // True if the sprite must carry the texture's own address, false if it must carry 0.
    bool passedOn;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const TextureArgumentCase& c, std::ostream* os) { *os << c.name; }

class PassThroughTest : public WeaponBoxTest, public ::testing::WithParamInterface<TextureArgumentCase> {};

// With the box switched off, one sprite goes out with the host's own numbers. An unusable texture
// does not stop the sprite; it is drawn with texture 0.
TEST_P(PassThroughTest, DisabledBoxDrawsTheHostsSpriteUnchangedButForAnUnusableTexture) {
    const TextureArgumentCase& c = GetParam();
    HudSettings.Weapon.Enabled = 0;
    HoldWeapon();
    // Values that the call could not leave by chance: afterwards the flags must be 0, so texts
    // queued earlier are dropped, while the alpha must still be 9.
    PendingTexts.flags = 3;
    PendingTexts.alpha = 9;
    // Called once and kept, because the expected sprite needs the address of this very object.
    void* texture = c.texture();
    DrawWeaponBox(0.82f, 0.84f, 0.12f, 0.1f, 10, 20, 30, 200, static_cast<HostTexture*>(texture), 4, 5, 6);
    const sim::Sprite expected{0.82f, 0.84f, 0.12f, 0.1f, 10, 20, 30, 200,
                               c.passedOn ? sim::Address(texture) : 0u, 4, 5, 6};
    EXPECT_EQ(sim::Sprites(), std::vector<sim::Sprite>{expected});
    EXPECT_EQ(sim::Calls().size(), 1u) << "no texture lookup, no host text";
    EXPECT_EQ(PendingTexts.flags, 0u);
    EXPECT_EQ(PendingTexts.alpha, 9);
    // The frame is marked as the host's even though the box itself was not drawn.
    EXPECT_EQ(BoxFrame.hostFrame, 7u);
}

// The cases go from a usable texture to pointers that must be refused. ReadableOnly(47) is one
// byte short of the 48 that its case name asks for, which pins the length check at its edge.
INSTANTIATE_TEST_SUITE_P(
    Textures, PassThroughTest,
    ::testing::Values(TextureArgumentCase{"Usable", [] { return sim::NewTexture("x"); }, true},
                      TextureArgumentCase{"Null", [] { return nullptr; }, false},
                      TextureArgumentCase{"SmallPointer", [] { return sim::SmallPointer(); }, false},
                      TextureArgumentCase{"Unreadable", [] { return sim::Unreadable(); }, false},
                      TextureArgumentCase{"ShortOf48Bytes", [] { return sim::ReadableOnly(47); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// If the fallback has already drawn the box in this frame, a later host call must not draw it a
// second time. It still clears the queued text flags and notes that the host's call came.
TEST_F(WeaponBoxTest, HostCallAfterTheFallbackDrewThisFrameDrawsNothing) {
    for (uint32_t frame : {0u, 7u}) {  // frame 0: before FrameHook has counted a frame
        SCOPED_TRACE(frame);
        // Both frames run in one test, so the calls of the first must not count against the
        // second.
        sim::ClearCalls();
        HudFrame.counter = frame;
        // Equality with the counter is what marks the frame as already drawn. The rule has to hold
        // for 0 as well, so 0 cannot serve as a value for "no fallback yet".
        BoxFrame.fallbackFrame = frame;
        // The 3 differs from both frame numbers and the 5 from the 0 that a drawing host call
        // stores, so a write to either field would be noticed.
        BoxFrame.hostFrame = 3;
        BoxFrame.weaponType = 5;
        BoxFrame.drawnDuringHostHud = 0;
        PendingTexts.flags = 3;
        Draw(icon_);
        // Looks at the whole call log and not just at the sprites, so a texture lookup would fail
        // the test too.
        EXPECT_TRUE(sim::Calls().empty());
        EXPECT_EQ(PendingTexts.flags, 0u);
        EXPECT_EQ(BoxFrame.drawnDuringHostHud, 1);
        EXPECT_EQ(BoxFrame.hostFrame, 3u);
        EXPECT_EQ(BoxFrame.weaponType, 5);
    }
}

// Two draws in two frames show the difference between the callers. The host's call stores the
// frame number and resets the weapon type to 0; the fallback's call draws as well but leaves both
// as they are.
TEST_F(WeaponBoxTest, HostCallMarksItsFrameAndFallbackCallLeavesTheMarkers) {
    // One frame behind the counter, so the fallback's marker does not hold back this host call.
    BoxFrame.fallbackFrame = 6;
    BoxFrame.weaponType = 16;
    Draw(icon_);
    EXPECT_EQ(BoxFrame.hostFrame, 7u);
    EXPECT_EQ(BoxFrame.weaponType, 0);
    EXPECT_FALSE(sim::Sprites().empty());

    HudFrame.counter = 8;
    BoxFrame.fallbackFrame = 8;  // the fallback sets its marker before it draws
    BoxFrame.weaponType = 3;
    // This flag tells the fallback's own call from a late host call. Here too the marker equals
    // the counter, and without the flag the call would draw nothing, as in the test before.
    BoxFrame.inFallbackDraw = 1;
    BoxFrame.drawnDuringHostHud = 0;
    sim::ClearCalls();
    Draw(icon_);
    // Still the frame of the first draw although the counter is now 8: the fallback's call did not
    // claim the frame for the host.
    EXPECT_EQ(BoxFrame.hostFrame, 7u);
    EXPECT_EQ(BoxFrame.weaponType, 3);
    EXPECT_EQ(BoxFrame.drawnDuringHostHud, 1);
    EXPECT_FALSE(sim::Sprites().empty());
}

// ---------------------------------------------------------------------------------------
// Layout. The pieces are placed by sums of the plug-in's rounded floats, which do not
// reassociate exactly: relations between edges are compared within kEdge.

constexpr float kEdge = 1e-6f;

// A screen size with the factor that turns a sprite's width into its share of the screen width.
struct ScreenCase {
    const char* name;
    int32_t width, height;
    // Height x 16/9 / width, at most 2, times 0.5625. For 1024x768 that is 1.3333 x 0.5625 = 0.75.
    float scale;  // the expected width scale
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public WeaponBoxTest, public ::testing::WithParamInterface<ScreenCase> {};

// Checks the whole stack for an armed player. From the bottom up come the ammunition plate, a gap
// and the box, both flush with the right edge, and the icon is centred on the box.
TEST_P(LayoutTest, StacksAmmoPlateBoxFromTheBottomEdgeRightAligned) {
    const ScreenCase& c = GetParam();
    sim::ScreenWidth() = c.width;
    sim::ScreenHeight() = c.height;
    HoldWeapon();
    Draw(icon_);
    const HudSettingsRecord::WeaponSection& st = HudSettings.Weapon;
    const float right = 1.0f - 0.03f;  // the radar's x, with the default RightMargin -1
    const std::optional<sim::Sprite> box = SpriteOf(textures_.box);
    const std::optional<sim::Sprite> ammo = SpriteOf(textures_.ammo);
    const std::optional<sim::Sprite> icon = SpriteOf(icon_);
    // The checks below read all three values, and reading an empty optional is undefined, so the
    // test has to stop here if a piece is missing.
    ASSERT_TRUE(box && ammo && icon);
    // Box, ammo plate, icon, in this order, sizes as set.
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[0].texture, sim::Address(textures_.box));
    EXPECT_EQ(sprites[2].texture, sim::Address(icon_));
    // Sizes are passed on exactly as set, without the width scale. Only the positions take the
    // scale into account, which is why the edge checks below multiply w by s and leave h alone.
    EXPECT_EQ(box->w, st.BoxWidth);
    EXPECT_EQ(box->h, st.BoxHeight);
    EXPECT_EQ(ammo->w, st.AmmoWidth);
    EXPECT_EQ(ammo->h, st.AmmoHeight);
    const float s = c.scale;
    // At 16:9 a box width of 0.24 covers 0.5625 x 0.24 = 0.135 of the screen, so the left edge is
    // at 0.97 - 0.135 = 0.835.
    EXPECT_NEAR(box->x + s * box->w, right, kEdge);
    EXPECT_NEAR(ammo->x + s * ammo->w, right, kEdge);
    EXPECT_NEAR(ammo->y + ammo->h, 0.84f + 0.1f, kEdge);
    // The box rests on the plate's top edge less the gap, so a taller plate or a wider gap moves
    // the box up and leaves the bottom edge alone.
    EXPECT_NEAR(box->y + box->h, ammo->y - st.AmmoGap, kEdge);
    // Centres are compared and not edges, because the icon's size comes from other settings than
    // the box's.
    EXPECT_NEAR(icon->x + s * icon->w * 0.5f, box->x + s * box->w * 0.5f, kEdge);
    EXPECT_NEAR(icon->y + icon->h * 0.5f, box->y + box->h * 0.5f, kEdge);
    // Box and plate in the call's colour with 1, 0, 0; the icon untinted with the host's integers.
    EXPECT_EQ((std::vector<int32_t>{box->r, box->g, box->b, box->a, box->i1, box->i2, box->i3}),
              (std::vector<int32_t>{10, 20, 30, 200, 1, 0, 0}));
    EXPECT_EQ((std::vector<int32_t>{ammo->r, ammo->g, ammo->b, ammo->a, ammo->i1, ammo->i2, ammo->i3}),
              (std::vector<int32_t>{10, 20, 30, 200, 1, 0, 0}));
    EXPECT_EQ((std::vector<int32_t>{icon->r, icon->g, icon->b, icon->a, icon->i1, icon->i2, icon->i3}),
              (std::vector<int32_t>{255, 255, 255, 200, 4, 5, 6}));
    // The ammunition text, centred on its plate within 92 % of its width on screen.
    EXPECT_EQ(PendingTexts.flags, 2u);
    EXPECT_STREQ(PendingTexts.ammo.text, "30/120");
    EXPECT_NEAR(PendingTexts.ammo.x, ammo->x + s * ammo->w * 0.5f, kEdge);
    EXPECT_NEAR(PendingTexts.ammo.y, ammo->y + ammo->h * 0.5f, kEdge);
    // Unlike a sprite's w, this limit already includes the width scale. At 16:9 and a plate width
    // of 0.13 it is 0.5625 x 0.13 x 0.92 = 0.067.
    EXPECT_NEAR(PendingTexts.ammo.maxWidth, s * ammo->w * 0.92f, kEdge);
    EXPECT_EQ(PendingTexts.alpha, 200);
}

// A weapon whose ammo record is not of kind 3 gets no plate, and the box moves down into the freed
// room.
TEST_P(LayoutTest, WithoutAmmoPlateTheBoxEndsAtTheBottomEdge) {
    const ScreenCase& c = GetParam();
    sim::ScreenWidth() = c.width;
    sim::ScreenHeight() = c.height;
    sim::Weapon weapon = HoldWeapon();
    // HoldWeapon made the record with kind 3, so it has to be changed after that call and before
    // the draw.
    sim::SetAmmoKind(weapon.ammo(), 2);
    Draw(icon_);
    const std::optional<sim::Sprite> box = SpriteOf(textures_.box);
    const std::optional<sim::Sprite> icon = SpriteOf(icon_);
    ASSERT_TRUE(box && icon);
    EXPECT_FALSE(SpriteOf(textures_.ammo).has_value());
    EXPECT_EQ(sim::Sprites().size(), 2u);
    EXPECT_NEAR(box->y + box->h, 0.84f + 0.1f, kEdge);
    EXPECT_NEAR(box->x + c.scale * box->w, 1.0f - 0.03f, kEdge);
    EXPECT_NEAR(icon->y + icon->h * 0.5f, box->y + box->h * 0.5f, kEdge);
    // Tests the ammunition text's bit alone and says nothing about the other flags.
    EXPECT_EQ(PendingTexts.flags & 2u, 0u);
}

// 2560x1080 gives 0.421875 x 16/9 = 0.75 before the factor 0.5625. 1080x2160 would give 3.56 and
// is held at 2. A screen size of 0 by 0 must not lead to a division by zero; it counts as 16:9,
// with a scale of 0.5625.
INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutTest,
    ::testing::Values(ScreenCase{"Wide16x9", 1920, 1080, 0.5625f}, ScreenCase{"Classic4x3", 1024, 768, 0.75f},
                      ScreenCase{"Ultrawide64x27", 2560, 1080, 0.75f * 0.5625f},
                      ScreenCase{"TallClampedTo2", 1080, 2160, 2.0f * 0.5625f},
                      ScreenCase{"NoScreenSize", 0, 0, 0.5625f}),
    [](const auto& info) { return std::string(info.param.name); });

// The margin setting, the radar's x it may fall back on, and the right edge that must result.
struct MarginCase {
    const char* name;
    float margin;
    float radarX;
    float right;
};
void PrintTo(const MarginCase& c, std::ostream* os) { *os << c.name; }

class MarginTest : public WeaponBoxTest, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(MarginTest, RightEdgeIsOneLessTheMarginOrTheRadarsX) {
    const MarginCase& c = GetParam();
    HudSettings.Weapon.RightMargin = c.margin;
    sim::RadarRect().x = c.radarX;
    // No player is set up here: the box and its placement do not depend on a weapon.
    Draw(icon_);
    const std::optional<sim::Sprite> box = SpriteOf(textures_.box);
    ASSERT_TRUE(box.has_value());
    // At 16:9 the width scale is exactly 0.5625: the box's left edge is exact.
    EXPECT_EQ(box->x, c.right - 0.5625f * HudSettings.Weapon.BoxWidth);
}

// Zero is a real margin and puts the box at the screen's edge; only values below zero take the
// radar's x, even one as small as -0.001. The expected edges are written as 1.0f less the value so
// that they round like the computed ones. For "Set" the box starts at 0.9 - 0.135 = 0.765.
INSTANTIATE_TEST_SUITE_P(Margins, MarginTest,
                         ::testing::Values(MarginCase{"Set", 0.1f, 0.07f, 1.0f - 0.1f},
                                           MarginCase{"Zero", 0.0f, 0.07f, 1.0f},
                                           MarginCase{"NegativeTakesRadar", -1.0f, 0.07f, 1.0f - 0.07f},
                                           MarginCase{"SmallNegativeTakesRadar", -0.001f, 0.2f, 1.0f - 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The area of Weapon.Area: on a screen wider than its ratio, the box is placed as on a
// screen of that ratio centred in the real one. Only x moves; every float is compared
// exactly, with the plug-in's order of operations.

struct AreaCase {
    const char* name;
    int32_t width, height;
    const char* area;      // the value text of Weapon.Area
    // False if the box must be placed as if no area were set. left and span are then not used for
    // the expected positions and stay 0.
    bool applies;
    float left, span;      // the area's left edge and width, screen-width fractions
};
void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

// The area's width for Weapon.Area=1.7778 at this screen size, as the plug-in divides.
float DecimalAreaSpan(int32_t width, int32_t height) {
    float ratio;
    ParseSettingRatio("1.7778", &ratio);
    // The order of the operations matters, since the results are compared bit for bit. For
    // 3840x1080 it gives 1080 x 1.7778 / 3840 = 0.500006, slightly more than the 0.5 of 16:9.
    return static_cast<float>(height) * ratio / static_cast<float>(width);
}

// Draws the same armed box twice, without and with the area, and compares the two piece by piece.
class AreaTest : public WeaponBoxTest, public ::testing::WithParamInterface<AreaCase> {
protected:
    // Every piece of an armed box with a name, at the case's screen and Weapon.Area.
    struct Drawn {
        // The test indexes its expected positions in this order, so a change of the drawing order
        // must be made there as well.
        std::vector<sim::Sprite> sprites;  // box, name plate, ammo plate, icon
        PendingText<kPendingNameCapacity> name;
        PendingText<kPendingAmmoCapacity> ammo;
    };
    // Sets the screen, the margin and the area, then draws once. The log is cleared first so that
    // the result holds this drawing alone, and everything is returned by value so that the next
    // drawing cannot change it.
    Drawn DrawAt(const AreaCase& c, float margin, const char* area) {
        sim::ClearCalls();
        sim::ScreenWidth() = c.width;
        sim::ScreenHeight() = c.height;
        HudSettings.Weapon.RightMargin = margin;
        ParseSettingRatio(area, &HudSettings.Weapon.Area);
        Draw(icon_);
        return {sim::Sprites(), PendingTexts.name, PendingTexts.ammo};
    }
};

TEST_P(AreaTest, PlacesEveryPieceInTheAreaOrAsOnTheWholeScreen) {
    const AreaCase& c = GetParam();
    const HudSettingsRecord::WeaponSection& st = HudSettings.Weapon;
    // The width scale without the upper limit of 2, which none of the screens listed below
    // reaches.
    const float s = static_cast<float>(c.height) * 1.7777778f / static_cast<float>(c.width) * 0.5625f;
    const float areaRight = c.left + c.span;
    // Done by hand and not through HoldWeapon, because this test needs a weapon with a name: the
    // name plate is the fourth piece.
    player_ = sim::NewPlayer();
    player_.slot(2) = sim::NewWeapon("pistol", 3, 30, 120).base;
    sim::CurrentSlot() = 2;
    for (const float margin : {0.1f, -1.0f}) {
        SCOPED_TRACE(margin);
        // The drawing on the whole screen is the reference for everything that the area must leave
        // alone: sizes, heights, colours and text limits.
        const Drawn whole = DrawAt(c, margin, "0");
        const Drawn drawn = DrawAt(c, margin, c.area);
        ASSERT_EQ(drawn.sprites.size(), 4u);
        ASSERT_EQ(whole.sprites.size(), 4u);
        // A negative margin takes the radar's x; in the area it counts in the area's width.
        const float m = margin >= 0.0f ? margin : sim::RadarRect().x;
        // The margin shrinks with the area. At 2560x1080 and 16:9 a margin of 0.1 gives 0.875 -
        // 0.1 x 0.75 = 0.8, and the radar's 0.03 gives 0.875 - 0.0225 = 0.8525.
        const float right = c.applies ? areaRight - m * c.span : 1.0f - m;
        const float iconWidth = st.BoxHeight * st.IconHeight;
        // Left edges in drawing order. The icon has no edge in common with the box, so its x is
        // the box's centre less half the icon's width on screen. With s = 0.28125 and the right
        // edge at 0.7 that is 0.7 - 0.03375 - 0.01582 = 0.65043.
        const float x[4] = {right - s * st.BoxWidth, right - s * st.NameWidth, right - s * st.AmmoWidth,
                            right - s * st.BoxWidth * 0.5f - s * iconWidth * 0.5f};
        for (size_t i = 0; i < 4; ++i) {
            // Starting from the whole-screen sprite and replacing x alone makes the comparison
            // fail if another field moved too.
            sim::Sprite expected = whole.sprites[i];
            expected.x = x[i];
            EXPECT_EQ(drawn.sprites[i], expected) << "sprite " << i;
        }
        // The texts stay centred on their plates, with the same heights and widths.
        EXPECT_EQ(drawn.name.x, right - (s * st.NameWidth) * 0.5f);
        EXPECT_EQ(drawn.ammo.x, right - (s * st.AmmoWidth) * 0.5f);
        EXPECT_EQ(drawn.name.y, whole.name.y);
        EXPECT_EQ(drawn.ammo.y, whole.ammo.y);
        EXPECT_EQ(drawn.name.maxWidth, whole.name.maxWidth);
        EXPECT_EQ(drawn.ammo.maxWidth, whole.ammo.maxWidth);
        EXPECT_STREQ(drawn.name.text, "PISTOL");
        EXPECT_STREQ(drawn.ammo.text, "30/120");
        // Where the area does not apply, x must also be identical to the drawing without an area,
        // not merely equal to the formula.
        if (!c.applies) {
            EXPECT_EQ(drawn.sprites, whole.sprites);
        }
    }
}

// Each screen gets no area, 16:9, a decimal ratio and a malformed text, which acts like no area.
// 16:9 covers 1920 of 3840 pixels, so it spans 0.5 from 0.25; of 2560 pixels it spans 0.75 from
// 0.125. At 1920x1080 the ratio 1.7778 would need 1920.024 pixels, more than the screen has, so it
// does not apply.
INSTANTIATE_TEST_SUITE_P(
    ScreensAndAreas, AreaTest,
    ::testing::Values(
        AreaCase{"Super32x9NoArea", 3840, 1080, "0", false, 0, 0},
        AreaCase{"Super32x9Area16x9", 3840, 1080, "16:9", true, 0.25f, 0.5f},
        AreaCase{"Super32x9AreaDecimal", 3840, 1080, "1.7778", true, (1.0f - DecimalAreaSpan(3840, 1080)) * 0.5f,
                 DecimalAreaSpan(3840, 1080)},
        AreaCase{"Super32x9AreaMalformed", 3840, 1080, "16/9", false, 0, 0},
        AreaCase{"Ultrawide2560x1080NoArea", 2560, 1080, "0", false, 0, 0},
        AreaCase{"Ultrawide2560x1080Area16x9", 2560, 1080, "16:9", true, 0.125f, 0.75f},
        AreaCase{"Ultrawide2560x1080AreaDecimal", 2560, 1080, "1.7778", true,
                 (1.0f - DecimalAreaSpan(2560, 1080)) * 0.5f, DecimalAreaSpan(2560, 1080)},
        AreaCase{"Ultrawide2560x1080AreaMalformed", 2560, 1080, "16/9", false, 0, 0},
        AreaCase{"Wide16x9NoArea", 1920, 1080, "0", false, 0, 0},
        AreaCase{"Wide16x9AreaEqual", 1920, 1080, "16:9", false, 0, 0},
        AreaCase{"Wide16x9AreaDecimalWider", 1920, 1080, "1.7778", false, 0, 0},
        AreaCase{"Wide16x9AreaMalformed", 1920, 1080, "16/9", false, 0, 0},
        AreaCase{"Classic4x3NoArea", 1440, 1080, "0", false, 0, 0},
        AreaCase{"Classic4x3Area16x9", 1440, 1080, "16:9", false, 0, 0},
        AreaCase{"Classic4x3AreaDecimal", 1440, 1080, "1.7778", false, 0, 0},
        AreaCase{"Classic4x3AreaMalformed", 1440, 1080, "16/9", false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// At 3840x1080 with Area=16:9 and RightMargin=0.1 the box's right edge, and with it the
// plates', lies at 0.75 - 0.1 x 0.5 = 0.70 of the screen width.
TEST_F(WeaponBoxTest, SuperUltrawideAreaPutsTheRightEdgeAtSevenTenths) {
    sim::ScreenWidth() = 3840;
    sim::ScreenHeight() = 1080;
    HudSettings.Weapon.RightMargin = 0.1f;
    // Stops the test if the text is not taken as a ratio, since the positions below would then be
    // checked against the wrong area.
    ASSERT_EQ(ParseSettingRatio("16:9", &HudSettings.Weapon.Area), SettingRatioForm::Ratio);
    HoldWeapon();
    Draw(icon_);
    const std::optional<sim::Sprite> box = SpriteOf(textures_.box);
    ASSERT_TRUE(box.has_value());
    const float s = 0.28125f;  // 1080 x 16/9 / 3840 x 0.5625
    // The widths are plain numbers here and not read from the settings, so a changed default shows
    // up as well. The box starts at 0.7 - 0.0675 = 0.6325.
    EXPECT_EQ(box->x, 0.7f - s * 0.24f);
    EXPECT_EQ(PendingTexts.ammo.x, 0.7f - (s * 0.13f) * 0.5f);
}

// ---------------------------------------------------------------------------------------
// Weapon.Y and Weapon.Scale, read from a settings file by the loader: every size of the
// group (box, plates, gaps, icon, text scales) is its setting times Scale, exactly; Y hangs
// the group from the top, where nothing moves without an ammo plate. At 1280x720 the width
// scale is exactly 0.5625.

struct PlaceAndScaleCase {
    const char* name;
    const char* ini;  // the [Weapon] keys
    bool ammo;        // the weapon's ammunition has a plate
    float k;          // the scale the sizes must take
    float y;          // Weapon.Y as read; negative: the group stands on the host's sprite
    float right;      // the group's right edge
};
void PrintTo(const PlaceAndScaleCase& c, std::ostream* os) { *os << c.name; }

class PlaceAndScaleTest : public WeaponBoxTest, public ::testing::WithParamInterface<PlaceAndScaleCase> {
protected:
    void LoadWeaponKeys(const char* keys) {
        const std::string path = sim::NewTempFolder() + "\\hud.ini";
        sim::WriteFile(path, std::string("[Weapon]\n") + keys);
        UseSettingsFile(path);
        LoadHudSettings();
    }
};

TEST_P(PlaceAndScaleTest, EverySizeIsItsSettingTimesScaleAndYHangsTheGroup) {
    const PlaceAndScaleCase& c = GetParam();
    LoadWeaponKeys(c.ini);
    ASSERT_EQ(HudSettings.Weapon.Scale, c.k);
    sim::ScreenWidth() = 1280;
    sim::ScreenHeight() = 720;
    player_ = sim::NewPlayer();
    sim::Weapon weapon = sim::NewWeapon("pistol", 3, 30, 120);
    if (!c.ammo) sim::SetAmmoKind(weapon.ammo(), 2);
    player_.slot(2) = weapon.base;
    sim::CurrentSlot() = 2;
    Draw(icon_);
    const HudSettingsRecord::WeaponSection& d = kHudSettingsInitial.Weapon;
    const float k = c.k, s = 0.5625f;
    const std::optional<sim::Sprite> box = SpriteOf(textures_.box), name = SpriteOf(textures_.name),
                                     ammo = SpriteOf(textures_.ammo), icon = SpriteOf(icon_);
    ASSERT_TRUE(box && name && icon);
    ASSERT_EQ(ammo.has_value(), c.ammo);
    // The sizes, exactly.
    EXPECT_EQ(box->w, d.BoxWidth * k);
    EXPECT_EQ(box->h, d.BoxHeight * k);
    EXPECT_EQ(name->w, d.NameWidth * k);
    EXPECT_EQ(name->h, d.NameHeight * k);
    const float iconSide = d.BoxHeight * d.IconHeight * k;  // square: slot 2 is not the wide class
    EXPECT_EQ(icon->w, iconSide);
    EXPECT_EQ(icon->h, iconSide);
    if (c.ammo) {
        EXPECT_EQ(ammo->w, d.AmmoWidth * k);
        EXPECT_EQ(ammo->h, d.AmmoHeight * k);
    }
    // Right-aligned on one edge; the icon centred in the box.
    EXPECT_NEAR(box->x + s * box->w, c.right, kEdge);
    EXPECT_NEAR(name->x + s * name->w, c.right, kEdge);
    if (c.ammo) EXPECT_NEAR(ammo->x + s * ammo->w, c.right, kEdge);
    EXPECT_NEAR(icon->x + s * icon->w * 0.5f, box->x + s * box->w * 0.5f, kEdge);
    EXPECT_NEAR(icon->y + icon->h * 0.5f, box->y + box->h * 0.5f, kEdge);
    // From top to bottom: name plate, its scaled gap, box, its scaled gap, ammo plate.
    EXPECT_NEAR(box->y, name->y + name->h + d.NameGap * k, kEdge);
    if (c.y >= 0.0f) {
        EXPECT_EQ(name->y, HudSettings.Weapon.Y);
        EXPECT_NEAR(name->y, c.y, 1e-7f);
    } else {
        // Standing on the host's sprite (bottom 0.94): without a plate the box ends there.
        const float groupBottom = c.ammo ? ammo->y + ammo->h : box->y + box->h;
        EXPECT_NEAR(groupBottom, 0.84f + 0.1f, kEdge);
    }
    if (c.ammo) EXPECT_NEAR(ammo->y, box->y + box->h + d.AmmoGap * k, kEdge);

    // The texts: queued centred on their plates, fitted to 92 % of the plates' scaled
    // widths, and printed at their scaled text scales (both fit without shrinking here).
    EXPECT_NEAR(PendingTexts.name.maxWidth, s * name->w * 0.92f, kEdge);
    EXPECT_NEAR(PendingTexts.name.y, name->y + name->h * 0.5f, kEdge);
    if (c.ammo) {
        EXPECT_NEAR(PendingTexts.ammo.maxWidth, s * ammo->w * 0.92f, kEdge);
        EXPECT_NEAR(PendingTexts.ammo.y, ammo->y + ammo->h * 0.5f, kEdge);
    }
    FlushPendingTexts();
    const std::vector<sim::Print> prints = sim::Prints();
    ASSERT_EQ(prints.size(), c.ammo ? 2u : 1u);
    EXPECT_EQ(prints[0].text, "PISTOL");
    EXPECT_EQ(prints[0].scale, d.NameTextScale * k);
    if (c.ammo) {
        EXPECT_EQ(prints[1].text, "30/120");
        EXPECT_EQ(prints[1].scale, d.AmmoTextScale * k);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PlaceAndScaleTest,
    ::testing::Values(
        PlaceAndScaleCase{"TopRightSmaller", "Y=0.02\nRightMargin=0.02\nScale=0.8\n", true, 0.8f, 0.02f, 0.98f},
        PlaceAndScaleCase{"TopRightSmallerNoAmmoMovesNothing", "Y=0.02\nRightMargin=0.02\nScale=0.8\n", false, 0.8f,
                          0.02f, 0.98f},
        PlaceAndScaleCase{"YAtTheTop", "Y=0\n", true, 1.0f, 0.0f, 0.97f},
        PlaceAndScaleCase{"OneAndAHalf", "Scale=1.5\n", true, 1.5f, -1.0f, 0.97f},
        PlaceAndScaleCase{"OneAndAHalfNoAmmo", "Scale=1.5\n", false, 1.5f, -1.0f, 0.97f},
        PlaceAndScaleCase{"EightTenths", "Scale=0.8\n", true, 0.8f, -1.0f, 0.97f},
        PlaceAndScaleCase{"EightTenthsNoAmmo", "Scale=0.8\n", false, 0.8f, -1.0f, 0.97f},
        PlaceAndScaleCase{"ZeroCountsAsOne", "Scale=0\n", true, 1.0f, -1.0f, 0.97f},
        PlaceAndScaleCase{"NegativeCountsAsOne", "Scale=-2\n", true, 1.0f, -1.0f, 0.97f},
        PlaceAndScaleCase{"NoNumberCountsAsOne", "Scale=big\n", false, 1.0f, -1.0f, 0.97f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Icon size and texture.

struct IconSizeCase {
    const char* name;
    // 1 takes the size from the settings alone; 0 takes the shape from the host's rectangle.
    int32_t iconStyle;
    // The slot whose icon is drawn twice as wide as high. 0 switches the rule off, even when slot
    // 0 is selected.
    int32_t wideClass;
    int32_t slot;
    bool player;
    float w, h;  // the host's rectangle
    // The size expected in the sprite, before the width scale.
    float iconWidth, iconHeight;
};
void PrintTo(const IconSizeCase& c, std::ostream* os) { *os << c.name; }

class IconSizeTest : public WeaponBoxTest, public ::testing::WithParamInterface<IconSizeCase> {};

// With the settings' defaults: BoxHeight 0.09, IconHeight 1.25, WideIconHeight 0.85,
// ZarnIconScale 1.35; the expected sizes are the same float products the plug-in forms.
constexpr float kSquare = 0.09f * 1.25f;
constexpr float kWide = 0.09f * 0.85f;
constexpr float kShaped = 0.09f * 1.25f * 1.35f;

// The settings decide the icon's height. Its width is that height, twice that height, or the
// height times the shape of the host's rectangle.
TEST_P(IconSizeTest, FollowsTheIconStyleTheWideSlotAndTheHostsShape) {
    const IconSizeCase& c = GetParam();
    HudSettings.Weapon.IconStyle = c.iconStyle;
    HudSettings.Weapon.WideClass = c.wideClass;
    if (c.player) HoldWeapon();
    // Must come after HoldWeapon, which selects slot 2 and would undo the case's slot.
    sim::CurrentSlot() = c.slot;
    Draw(icon_, c.w, c.h);
    const std::optional<sim::Sprite> icon = SpriteOf(icon_);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->w, c.iconWidth);
    EXPECT_EQ(icon->h, c.iconHeight);
    // The position is worked out from the size, so a shape that is not finite would also spoil x
    // and y.
    EXPECT_TRUE(std::isfinite(icon->x) && std::isfinite(icon->y));
}

// Rectangles of 0.2 by 0.1 and 0.24 by 0.12 have the same shape, 2, and give the same icon: the
// host's size itself does not matter. 3.4e38 / 1e-3 is beyond the largest float and becomes
// infinity, so that icon falls back to a square.
INSTANTIATE_TEST_SUITE_P(
    Sizes, IconSizeTest,
    ::testing::Values(
        IconSizeCase{"Square", 1, 1, 2, true, 0.12f, 0.1f, kSquare, kSquare},
        IconSizeCase{"WideSlot", 1, 1, 1, true, 0.12f, 0.1f, 2.0f * kWide, kWide},
        IconSizeCase{"OtherWideSlot", 1, 3, 3, true, 0.12f, 0.1f, 2.0f * kWide, kWide},
        IconSizeCase{"NoWideSlot", 1, 0, 0, true, 0.12f, 0.1f, kSquare, kSquare},
        IconSizeCase{"WideRuleNeedsPlayer", 1, 1, 1, false, 0.12f, 0.1f, kSquare, kSquare},
        IconSizeCase{"HostShapeIgnoresWideSlot", 0, 1, 1, true, 0.2f, 0.1f, (0.2f / 0.1f) * kShaped, kShaped},
        IconSizeCase{"HostShapeTwiceAsWide", 0, 1, 2, true, 0.24f, 0.12f, 2.0f * kShaped, kShaped},
        // A rectangle of no height has no shape: the icon is square, never infinite or NaN.
        IconSizeCase{"HostShapeZeroHeight", 0, 1, 2, true, 0.12f, 0.0f, kShaped, kShaped},
        IconSizeCase{"HostShapeZeroByZero", 0, 1, 2, true, 0.0f, 0.0f, kShaped, kShaped},
        // Nor has a rectangle of the host's holding a NaN or an infinity, or one whose
        // shape overflows the floats.
        IconSizeCase{"HostShapeNaNWidth", 0, 1, 2, true, NAN, 0.1f, kShaped, kShaped},
        IconSizeCase{"HostShapeInfiniteWidth", 0, 1, 2, true, INFINITY, 0.1f, kShaped, kShaped},
        IconSizeCase{"HostShapeHugeOverTiny", 0, 1, 2, true, 3.4e38f, 1e-3f, kShaped, kShaped}),
    [](const auto& info) { return std::string(info.param.name); });

struct IconCase {
    const char* name;
    bool fallback;
    int32_t weaponType;   // BoxFrame.weaponType of a fallback drawing
    bool hostTexture;     // a usable texture argument
    bool fistsExists;
    const char* expected; // "host", the fists' texture or "" (no icon)
};
void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

class IconTextureTest : public WeaponBoxTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(IconTextureTest, IsTheTextureArgumentElseFistsWhereAllowed) {
    const IconCase& c = GetParam();
    if (!c.fistsExists) sim::AddTexturePointer(2, kFistsTexture, nullptr);
    HoldWeapon();
    if (c.fallback) {
        BoxFrame.fallbackFrame = HudFrame.counter;
        BoxFrame.weaponType = c.weaponType;
        BoxFrame.inFallbackDraw = 1;
    }
    Draw(c.hostTexture ? icon_ : nullptr);
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    ASSERT_GE(sprites.size(), 2u) << "box and ammo plate are always there";
    const std::string expected = c.expected;
    const uint32_t last = sprites.back().texture;
    if (expected.empty()) {
        EXPECT_EQ(sprites.size(), 2u);
    } else {
        ASSERT_EQ(sprites.size(), 3u);
        EXPECT_EQ(last, sim::Address(expected == "host" ? icon_ : textures_.fists));
    }
    bool searchedFists = false;
    for (const sim::Call& call : sim::CallsOf(sim::Fn::FindTexture)) searchedFists |= call.text == kFistsTexture;
    EXPECT_EQ(searchedFists, !c.hostTexture && (!c.fallback || c.weaponType == 16));
}

INSTANTIATE_TEST_SUITE_P(
    Precedence, IconTextureTest,
    ::testing::Values(IconCase{"HostTexture", false, 0, true, true, "host"},
                      IconCase{"HostWithoutTextureShowsFists", false, 0, false, true, kFistsTexture},
                      IconCase{"HostWithoutFistsTexture", false, 0, false, false, ""},
                      IconCase{"FallbackSlotIcon", true, 3, true, true, "host"},
                      IconCase{"FallbackWeaponWithoutIcon", true, 3, false, true, ""},
                      IconCase{"FallbackNoWeaponShowsFists", true, 16, false, true, kFistsTexture}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The weapon walk and the ammunition record.

struct WalkCase {
    // One way to break, or keep, the chain from the player over the inventory and the slots to the
    // weapon's ammo record.
    const char* name;
    // Runs after HoldWeapon and before the draw, and gets the fixture's own player and weapon, so
    // that a change reaches what the renderer reads.
    std::function<void(WeaponBoxTest&, sim::Player&, sim::Weapon&)> change;
    bool ammoPlate;
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class AmmoWalkTest : public WeaponBoxTest, public ::testing::WithParamInterface<WalkCase> {};

// A link that cannot be followed costs the ammunition plate and its text, never the box or the
// icon. The plate and the text must come and go together.
TEST_P(AmmoWalkTest, AmmoPlateNeedsAReadableWeaponWithAnAmmoRecordOfKindThree) {
    const WalkCase& c = GetParam();
    sim::Weapon weapon = HoldWeapon();
    c.change(*this, player_, weapon);
    Draw(icon_);
    EXPECT_EQ(SpriteOf(textures_.ammo).has_value(), c.ammoPlate);
    EXPECT_EQ((PendingTexts.flags & 2u) != 0, c.ammoPlate);
    ASSERT_TRUE(SpriteOf(textures_.box).has_value()) << "the box is always drawn";
    ASSERT_TRUE(SpriteOf(icon_).has_value());
}

// Makes a block of which just the given number of bytes can be read and fills it from the object,
// which must be at least that long. The contents stay right, so the length alone decides whether
// the renderer accepts it.
void* Copy(void* object, uint32_t readable) {
    void* copy = sim::ReadableOnly(readable);
    std::memcpy(copy, object, readable);
    return copy;
}

// The length cases sit one byte below each limit: 111 of 112, 527 of 528, 19 of 20 and 15 of 16.
// The record with 112 bytes shows that the limit itself is enough. Slots 5 and -1 must be refused
// before they are used as an index.
INSTANTIATE_TEST_SUITE_P(
    Walks, AmmoWalkTest,
    ::testing::Values(
        WalkCase{"Weapon", [](WeaponBoxTest&, sim::Player&, sim::Weapon&) {}, true},
        WalkCase{"AmmoKindNotThree", [](WeaponBoxTest&, sim::Player&, sim::Weapon& w) { sim::SetAmmoKind(w.ammo(), 4); }, false},
        WalkCase{"AmmoUnreadable", [](WeaponBoxTest&, sim::Player&, sim::Weapon& w) { w.ammo() = sim::Unreadable(); }, false},
        WalkCase{"AmmoShortOf112", [](WeaponBoxTest&, sim::Player&, sim::Weapon& w) {
            w.ammo() = Copy(w.ammo(), 111);
            // Set again on the copy, so that this case and the one with 112 bytes differ in
            // nothing but the readable length.
            sim::SetAmmoKind(w.ammo(), 3);
        }, false},
        WalkCase{"Ammo112Readable", [](WeaponBoxTest&, sim::Player&, sim::Weapon& w) {
            w.ammo() = Copy(w.ammo(), 112);
            sim::SetAmmoKind(w.ammo(), 3);
        }, true},
        WalkCase{"WeaponShortOf528", [](WeaponBoxTest&, sim::Player& p, sim::Weapon& w) { p.slot(2) = Copy(w.base, 527); }, false},
        WalkCase{"EmptySlot", [](WeaponBoxTest&, sim::Player& p, sim::Weapon&) { p.slot(2) = nullptr; }, false},
        WalkCase{"SlotFive", [](WeaponBoxTest&, sim::Player&, sim::Weapon&) { sim::CurrentSlot() = 5; }, false},
        WalkCase{"SlotMinusOne", [](WeaponBoxTest&, sim::Player&, sim::Weapon&) { sim::CurrentSlot() = -1; }, false},
        WalkCase{"SlotArrayShortOf20", [](WeaponBoxTest&, sim::Player& p, sim::Weapon&) { p.slots() = Copy(p.slots(), 19); }, false},
        WalkCase{"InventoryShortOf16", [](WeaponBoxTest&, sim::Player& p, sim::Weapon&) { p.inventory() = Copy(p.inventory(), 15); }, false},
        WalkCase{"InventorySmallPointer", [](WeaponBoxTest&, sim::Player& p, sim::Weapon&) { p.inventory() = sim::SmallPointer(); }, false},
        WalkCase{"NoPlayer", [](WeaponBoxTest&, sim::Player&, sim::Weapon&) { sim::PlayerGlobal() = nullptr; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponBoxTest, MissingBoxTextureLeavesOnlyTheBoxOut) {
    sim::AddTexturePointer(0, kBoxTexture, nullptr);
    HoldWeapon(0, 5);
    Draw(icon_, 0.12f, 0.1f, 99);
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].texture, sim::Address(textures_.ammo));
    EXPECT_EQ(sprites[1].texture, sim::Address(icon_));
    EXPECT_STREQ(PendingTexts.ammo.text, "0/5");
    EXPECT_EQ(PendingTexts.alpha, 99);
}

TEST_F(WeaponBoxTest, MissingAmmoPlateTextureStillQueuesTheText) {
    sim::AddTexturePointer(1, kAmmoPlateTexture, nullptr);
    HoldWeapon(-4, 7);
    Draw(icon_);
    EXPECT_FALSE(SpriteOf(textures_.ammo).has_value());
    EXPECT_EQ(PendingTexts.flags, 2u);
    EXPECT_STREQ(PendingTexts.ammo.text, "0/7");
    // The box still leaves the ammo plate's room.
    const std::optional<sim::Sprite> box = SpriteOf(textures_.box);
    ASSERT_TRUE(box.has_value());
    EXPECT_LT(box->y + box->h, 0.84f + 0.1f - HudSettings.Weapon.AmmoHeight);
}

// ---------------------------------------------------------------------------------------
// Weapon.Opacity: every piece and the texts take the host's alpha times the opacity,
// rounded down; the disabled box's pass-through stays the host's own sprite.

struct OpacityCase {
    const char* name;
    // Goes through ParseSettingNumber, so the test uses the same value as a setting written with
    // this text.
    const char* opacity;  // as written in the file
    int32_t hostAlpha, alpha;
};

void PrintTo(const OpacityCase& c, std::ostream* os) { *os << c.name; }

class WeaponOpacityTest : public WeaponBoxTest, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(WeaponOpacityTest, ScalesTheAlphaOfEveryPieceAndOfTheTexts) {
    const OpacityCase& c = GetParam();
    HudSettings.Weapon.Opacity = static_cast<float>(ParseSettingNumber(c.opacity));
    HoldWeapon();
    Draw(icon_, 0.12f, 0.1f, c.hostAlpha);
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    // Makes sure that the loop below has pieces to check; over an empty list it would pass without
    // testing anything.
    ASSERT_GE(sprites.size(), 3u) << "box, ammunition plate and icon at least";
    for (const sim::Sprite& sprite : sprites) EXPECT_EQ(sprite.a, c.alpha) << sprite;
    EXPECT_EQ(PendingTexts.alpha, c.alpha);

    sim::ClearCalls();
    HudSettings.Weapon.Enabled = 0;
    // A second host call in the same frame. It draws because only the fallback's marker holds a
    // host call back, not an earlier call of the host.
    Draw(icon_, 0.12f, 0.1f, c.hostAlpha);
    ASSERT_EQ(sim::Sprites().size(), 1u);
    EXPECT_EQ(sim::Sprites()[0].a, c.hostAlpha) << "the pass-through is the host's sprite";
}

// 201 x 0.5 = 100.5 becomes 100 and 255 x 0.3 = 76.5 becomes 76. For -7 x 0.5 = -3.5 the result is
// -4, where a plain cast to an integer would give -3. INT32_MAX has no exact float, so at full
// opacity a detour through float would change it.
INSTANTIATE_TEST_SUITE_P(
    Opacities, WeaponOpacityTest,
    ::testing::Values(OpacityCase{"Full", "1", 200, 200}, OpacityCase{"Half", "0.5", 200, 100},
                      OpacityCase{"HalfOfOddRoundsDown", "0.5", 201, 100},
                      OpacityCase{"FallbackAlphaRoundedDown", "0.3", 255, 76},
                      OpacityCase{"Zero", "0", 200, 0},
                      // The host's alpha is passed on whatever it is: exactly at full
                      // opacity, rounded down (toward minus infinity) below it.
                      OpacityCase{"HostsLargestAlphaAtFull", "1", INT32_MAX, INT32_MAX},
                      OpacityCase{"HostsNegativeAlphaAtFull", "1", -7, -7},
                      OpacityCase{"HostsNegativeAlphaHalved", "0.5", -7, -4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
