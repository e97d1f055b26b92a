// The weapon's display name and icon override, drawn through DrawWeaponBox in this
// program with a real settings file read by GetPrivateProfileStringA.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "weapon/box_textures.h"
#include "settings/live_settings.h"
#include "settings/load_settings.h"
#include "tests/settings_path.h"
#include "status/frame_hook.h"
#include "tests/weapon_fixture.h"
#include "weapon/weapon_box.h"

namespace {

// Each test writes a settings file, puts a simulated weapon into the player's slot, calls
// DrawWeaponBox and compares the queued name and the recorded sprites with what it expects. SetUp
// registers the plates and the path of the file, Hold fills slot 2, and Draw makes the host's
// call. Draw alone does not look at the file's identity; FrameDraw does so first, which is what
// the edit tests need. Queued text and sprites are shared state, so a test that draws more than
// once clears the recorded calls where it counts them.
class WeaponNamesTest : public WeaponStateTest {
protected:
    void SetUp() override {
        WeaponStateTest::SetUp();
        // Not 0, so that a fallback frame stamped with this counter differs from the 0 the host
        // cases store in BoxFrame.fallbackFrame.
        HudFrame.counter = 7;
        sim::AddTexture(0, kBoxTexture);
        // Kept so that the tests can recognise the plate among the sprites by its address.
        nameplate_ = sim::AddTexture(0, kNamePlateTexture);
        sim::AddTexture(0, kAmmoPlateTexture);
        // Only the path is made here. The file does not exist until WriteIni, and the FileCreated
        // case starts from that state.
        ini_ = sim::NewTempFolder() + "\\hud.ini";
        UseSettingsFile(ini_);
        player_ = sim::NewPlayer();
        sim::CurrentSlot() = 2;
    }
    void WriteIni(const std::string& text) { sim::WriteFile(ini_, text); }
    // Fills slot 2 whatever the current slot is, so a test of another slot has to place its weapon
    // itself. The default type 3 is the one the tests give a type name to.
    sim::Weapon Hold(const std::string& internalName, int32_t type = 3) {
        sim::Weapon weapon = sim::NewWeapon(internalName, type, 1, 2);
        player_.slot(2) = weapon.base;
        return weapon;
    }
    // The host's own call; the name queued, or null when none was.
    const char* Draw(void* texture = nullptr) {
        // The text is emptied but the flags are not, so a null result after an earlier named
        // drawing depends on bit 0 being cleared during the call. The pointer returned is into
        // PendingTexts, so it must be compared before the next drawing overwrites it.
        PendingTexts.name.text[0] = '\0';
        DrawWeaponBox(0.82f, 0.84f, 0.12f, 0.1f, 10, 20, 30, 255, static_cast<HostTexture*>(texture), 1, 0, 0);
        return (PendingTexts.flags & 1u) != 0 ? PendingTexts.name.text : nullptr;
    }
    // A frame's start, where the settings file is looked at, then the host's own call.
    const char* FrameDraw(void* texture = nullptr) {
        // The look comes before the drawing, so an edit noticed in this frame already shows in
        // this frame's name and icon.
        FollowSettingsFileAtFrameStart();
        return Draw(texture);
    }
    // Gives a copy of the first sprite drawn with this texture since the calls were last cleared,
    // or nothing when there is none.
    std::optional<sim::Sprite> SpriteOf(void* texture) {
        for (const sim::Sprite& s : sim::Sprites())
            if (s.texture == sim::Address(texture)) return s;
        return std::nullopt;
    }
    std::string ini_;
    sim::Player player_;
    void* nameplate_ = nullptr;
};

// ---------------------------------------------------------------------------------------
// Every source of the name, in its order of precedence, and how each is cased.

struct NameCase {
    // Also becomes part of the gtest name, so it must be unique in its suite and made of letters
    // and digits.
    const char* name;
    const char* internalName;
    // An empty string still writes a file, one without sections.
    const char* ini;
    std::function<void()> host;  // the host's texts
    // Copied to UpperCaseNames. It changes the case of host texts and of the built-in names such
    // as "Silenced Handgun". A value from [Names] keeps its own case even with 1, and a cleaned
    // internal name is in capitals even with 0.
    int32_t upperCase;
    const char* shown;  // null: no name
};
// gtest finds this by the argument's type, so it has to stay in the same namespace as the type.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

// The parameter interface is added on its own because the fixture already has gtest's Test as a
// base; TestWithParam would bring in a second one.
class NameSourceTest : public WeaponNamesTest, public ::testing::WithParamInterface<NameCase> {};

// The order the cases pin down is the [Names] value, the host's text for the weapon's key, the
// built-in name, the host's type name and last the cleaned internal name. A key answered with
// itself, with nothing or with a bad pointer counts as unanswered: glock_silenced then shows
// "SILENCED HANDGUN" although type 3 is named "Pistol". A key from [VrelKeys] has no built-in name
// behind it, so an unknown one goes on to the type name.
TEST_P(NameSourceTest, ShowsTheFirstSourceThereIs) {
    const NameCase& c = GetParam();
    WriteIni(c.ini);
    HudSettings.Weapon.UpperCaseNames = c.upperCase;
    Hold(c.internalName);
    // Cases without host texts hold an empty function, and calling that would throw.
    if (c.host) c.host();
    const char* shown = Draw();
    if (c.shown == nullptr) {
        EXPECT_EQ(shown, nullptr) << shown;
        // Name and plate go together: with no name the plate must not be drawn either.
        EXPECT_FALSE(SpriteOf(nameplate_).has_value());
    } else {
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown, c.shown);
        EXPECT_TRUE(SpriteOf(nameplate_).has_value());
    }
}

// Longer than the 39 characters a shown name keeps, so the cut falls inside the word "name" and
// leaves "na".
const std::wstring k45 = L"Forty-five characters of a host type name ab";

// Cleaning drops a leading "c_" and a trailing "_CT" or "_(CT)", turns inner underscores into
// spaces and trims the end: "c_Baseball_Bat_CT" gives "BASEBALL BAT". "shotgun(ct)" keeps its
// ending because no underscore precedes it, and "_CT" leaves nothing, so no name is shown. In host
// texts a character above U+00FF becomes "?", while U+00E9 stays the byte E9 even when the rest is
// put in capitals.
INSTANTIATE_TEST_SUITE_P(
    Sources, NameSourceTest,
    ::testing::Values(
        NameCase{"NamesValueAsWritten", "glock_silenced", "[Names]\nglock_silenced=my little gun\n",
                 [] { sim::SetLookupText("GLCKSI", L"Silenced Pistol"); sim::SetTypeName(3, L"Pistol"); }, 1,
                 "my little gun"},
        NameCase{"SpecialKeyText", "glock_silenced", "", [] { sim::SetLookupText("GLCKSI", L"Silenced Pistol"); }, 1,
                 "SILENCED PISTOL"},
        NameCase{"SpecialKeyTextAsWritten", "glock_silenced", "", [] { sim::SetLookupText("GLCKSI", L"Silenced Pistol"); }, 0,
                 "Silenced Pistol"},
        NameCase{"KeyAnsweredWithItself", "glock_silenced", "", [] { sim::SetLookupText("GLCKSI", L"GLCKSI"); sim::SetTypeName(3, L"Pistol"); }, 1,
                 "SILENCED HANDGUN"},
        NameCase{"KeyAnsweredEmpty", "glock_silenced", "", [] { sim::SetLookupText("GLCKSI", L""); }, 0,
                 "Silenced Handgun"},
        NameCase{"KeyAnsweredUnreadable", "C_molotov", "",
                 [] { sim::SetLookupTextPointer("MLTOV", static_cast<const wchar_t*>(sim::Unreadable())); }, 1, "MOLOTOV"},
        NameCase{"KeyAnsweredSmallPointer", "grenade_CT", "",
                 [] { sim::SetLookupTextPointer("GRNADE", static_cast<const wchar_t*>(sim::SmallPointer())); }, 0, "Grenade"},
        NameCase{"TorchRowAnyCase", "Glock_Torch_CT", "", [] { sim::SetLookupText("GLKTRCH", L"Torch"); }, 1, "TORCH"},
        NameCase{"VrelKeyText", "grenade", "[VrelKeys]\ngrenade=BOMBKEY\n",
                 [] { sim::SetLookupText("BOMBKEY", L"Pipe bomb"); sim::SetLookupText("GRNADE", L"Grenade text"); }, 1,
                 "PIPE BOMB"},
        NameCase{"VrelKeyUnknownFallsToTypeName", "grenade", "[VrelKeys]\ngrenade=BOMBKEY\n",
                 [] { sim::SetLookupText("GRNADE", L"Grenade text"); sim::SetTypeName(3, L"Explosive"); }, 1, "EXPLOSIVE"},
        NameCase{"VrelKeyUnknownFallsToCleanedName", "grenade", "[VrelKeys]\ngrenade=BOMBKEY\n", nullptr, 0, "GRENADE"},
        NameCase{"TypeName", "pistol", "", [] { sim::SetTypeName(3, L"Pistol"); }, 1, "PISTOL"},
        NameCase{"TypeNameAsWritten", "pistol", "", [] { sim::SetTypeName(3, L"Pistol \u00e9"); }, 0, "Pistol \xe9"},
        NameCase{"TypeNameLatin1KeptWhenUpperCased", "pistol", "", [] { sim::SetTypeName(3, L"p\u00e9"); }, 1, "P\xe9"},
        NameCase{"TypeNameAboveLatin1", "pistol", "", [] { sim::SetTypeName(3, L"Fu\u0100sil\u20ac"); }, 1, "FU?SIL?"},
        NameCase{"TypeNameCutTo39", "pistol", "", [] { sim::SetTypeName(3, k45); }, 0,
                 "Forty-five characters of a host type na"},
        NameCase{"TypeNameUnreadable", "c_pistol_CT", "",
                 [] { sim::SetTypeNamePointer(3, static_cast<const wchar_t*>(sim::Unreadable())); }, 0, "PISTOL"},
        NameCase{"TypeNameEmpty", "c_pistol_CT", "", [] { sim::SetTypeName(3, L""); }, 0, "PISTOL"},
        NameCase{"CleanedNightstick", "C_nightstick_(CT)", "", nullptr, 0, "NIGHTSTICK"},
        NameCase{"CleanedBaseballBat", "c_Baseball_Bat_CT", "", nullptr, 0, "BASEBALL BAT"},
        NameCase{"CleanedShotgun", "shotgun(ct)", "", nullptr, 0, "SHOTGUN(CT)"},
        NameCase{"CleanedSickle", "sickle__", "", nullptr, 0, "SICKLE"},
        NameCase{"CleanedC", "C_", "", nullptr, 0, "C"},
        NameCase{"CleanedToNothing", "_CT", "", nullptr, 1, nullptr},
        NameCase{"EmptyNamesValueIsNoEntry", "sickle__", "[Names]\nsickle__=\n", nullptr, 0, "SICKLE"},
        NameCase{"NoInternalNameTypeName", "", "[Names]\n=x\n", [] { sim::SetTypeName(3, L"Pistol"); }, 1, "PISTOL"},
        NameCase{"NoInternalNameNoTypeName", "", "", nullptr, 1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Both sections have an entry for "sickle", so a name read in spite of the damage would show as
// "NAMED" or as an extra sprite instead of passing unnoticed.
TEST_F(WeaponNamesTest, InternalNameThatCannotBeReadLeavesTheTypeName) {
    WriteIni("[Names]\nsickle=NAMED\n[Icons]\nsickle=wpnbox\n");
    sim::SetTypeName(3, L"Blade");
    const std::vector<std::function<void(sim::Weapon&)>> breaks = {
        [](sim::Weapon& w) { w.info() = sim::Unreadable(); },
        [](sim::Weapon& w) {
            // The block holds the true first 19 bytes, so what can be read is right and only a
            // read beyond them fails. The copy must come before info() is pointed at the block,
            // since info() is its source.
            void* info = sim::ReadableOnly(19);
            std::memcpy(info, w.info(), 19);
            w.info() = info;
        },
        [](sim::Weapon& w) { w.hasName() = 0; },
        [](sim::Weapon& w) { w.internalName() = static_cast<const char*>(sim::Unreadable()); },
        [](sim::Weapon& w) { w.internalName() = static_cast<const char*>(sim::ReadableOnly(1)); },
    };
    for (size_t i = 0; i < breaks.size(); ++i) {
        SCOPED_TRACE(i);
        // A new weapon for each round, because the damage done by the round before stays in the
        // old one.
        sim::Weapon weapon = Hold("sickle");
        breaks[i](weapon);
        sim::ClearCalls();
        const char* shown = Draw();
        ASSERT_NE(shown, nullptr);
        EXPECT_STREQ(shown, "BLADE");
        EXPECT_EQ(sim::CountOf(sim::Fn::LookupText), 0u);
        // Draw passes no host icon here, so a fourth sprite would be the override's.
        EXPECT_EQ(sim::Sprites().size(), 3u) << "box, name and ammo plates; the icon override not looked up";
    }
}

TEST_F(WeaponNamesTest, WithoutAWeaponOnlyTheFallbackShowsTheTypeNameOfNoWeapon) {
    sim::SetTypeName(16, L"Unarmed");
    sim::SetTypeName(3, L"Pistol");
    struct Case {
        const char* name;
        std::function<void()> slot;
        bool fallback;
        const char* shown;
    };
    // An empty slot, or a current slot without a weapon, gives the type name only in the fallback
    // drawing. An entry that is not null but readable for just 527 bytes gives no name in either
    // drawing.
    const Case cases[] = {
        {"HostEmptySlot", [this] { player_.slot(2) = nullptr; }, false, nullptr},
        {"FallbackEmptySlot", [this] { player_.slot(2) = nullptr; }, true, "UNARMED"},
        {"FallbackSlotFive", [] { sim::CurrentSlot() = 5; }, true, "UNARMED"},
        {"HostSlotMinusOne", [] { sim::CurrentSlot() = -1; }, false, nullptr},
        {"FallbackUnusableEntry", [this] { player_.slot(2) = sim::ReadableOnly(527); }, true, nullptr},
        {"HostUnusableEntry", [this] { player_.slot(2) = sim::ReadableOnly(527); }, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This and the slot number are set again before every case, because the cases change one
        // or the other; c.slot() has to run after both.
        Hold("pistol");
        sim::CurrentSlot() = 2;
        c.slot();
        BoxFrame.inFallbackDraw = c.fallback ? 1 : 0;
        // Set in the host cases too, so their missing name shows that type 16 is not used outside
        // the fallback.
        BoxFrame.weaponType = 16;
        // The fallback cases carry the current frame's number together with the flag. The host
        // cases reset both, which also undoes the case before.
        BoxFrame.fallbackFrame = c.fallback ? HudFrame.counter : 0;
        const char* shown = Draw();
        if (c.shown == nullptr) {
            EXPECT_EQ(shown, nullptr);
        } else {
            EXPECT_STREQ(shown, c.shown);
        }
    }
}

TEST_F(WeaponNamesTest, NamePlateSitsNameGapAboveTheBoxWithItsTextCentred) {
    // Within 1e-6: the edges are sums of the plug-in's rounded floats.
    sim::SetTypeName(3, L"Pistol");
    for (bool ammo : {true, false}) {
        SCOPED_TRACE(ammo);
        sim::ClearCalls();
        sim::Weapon weapon = Hold("pistol");
        // Takes the ammo text away, which leaves only bit 0 in the flags and lets the box reach
        // down to 0.94.
        if (!ammo) sim::SetAmmoKind(weapon.ammo(), 0);
        ASSERT_NE(Draw(), nullptr);
        const std::vector<sim::Sprite> sprites = sim::Sprites();
        ASSERT_GE(sprites.size(), 2u);
        const sim::Sprite box = sprites[0];
        const sim::Sprite name = sprites[1];
        ASSERT_EQ(name.texture, sim::Address(nameplate_));
        const float s = 0.5625f;
        // Width and height are compared exactly because they are the settings' own values; the
        // positions below are sums and need the tolerance.
        EXPECT_EQ(name.w, HudSettings.Weapon.NameWidth);
        EXPECT_EQ(name.h, HudSettings.Weapon.NameHeight);
        // The right edges line up. A sprite's width counts 0.5625 times along x, so a width of 0.2
        // covers 0.1125.
        EXPECT_NEAR(name.x + s * name.w, box.x + s * box.w, 1e-6f);
        EXPECT_NEAR(name.y + name.h, box.y - HudSettings.Weapon.NameGap, 1e-6f);
        // The host's rectangle ends at 0.84 + 0.1 = 0.94. With ammo the box ends 0.048 + 0.005
        // higher, at 0.887.
        EXPECT_NEAR(box.y + box.h, ammo ? 0.94f - 0.048f - 0.005f : 0.94f, 1e-6f);
        EXPECT_NEAR(PendingTexts.name.x, name.x + s * name.w * 0.5f, 1e-6f);
        EXPECT_NEAR(PendingTexts.name.y, name.y + name.h * 0.5f, 1e-6f);
        EXPECT_NEAR(PendingTexts.name.maxWidth, s * name.w * 0.92f, 1e-6f);
        EXPECT_EQ(PendingTexts.flags, ammo ? 3u : 1u);
    }
}

TEST_F(WeaponNamesTest, NameIsQueuedAlsoWithoutAPlateTexture) {
    // The plate's entry is there but its texture is null. The name must still be queued, and the
    // two sprites left are the box and the ammo plate.
    sim::AddTexturePointer(0, kNamePlateTexture, nullptr);
    sim::SetTypeName(3, L"Pistol");
    Hold("pistol");
    EXPECT_STREQ(Draw(), "PISTOL");
    EXPECT_EQ(sim::Sprites().size(), 2u);
}

// ---------------------------------------------------------------------------------------
// The icon override of section "Icons".

struct IconOverrideCase {
    const char* name;
    int32_t iconStyle;
    int32_t slot;
};
void PrintTo(const IconOverrideCase& c, std::ostream* os) { *os << c.name; }

class IconOverrideTest : public WeaponNamesTest, public ::testing::WithParamInterface<IconOverrideCase> {};

TEST_P(IconOverrideTest, NamedTextureIsTheIconTwiceAsWideAsHighInEverySlot) {
    const IconOverrideCase& c = GetParam();
    HudSettings.Weapon.IconStyle = c.iconStyle;
    // Registered under 1 while the plates are under 0, so the override has to be found there as
    // well.
    void* special = sim::AddTexture(1, "specialicon");
    WriteIni("[Icons]\nC_axe=specialicon\n");
    sim::CurrentSlot() = c.slot;
    sim::Weapon weapon = sim::NewWeapon("C_axe", 3, 1, 1);
    // Placed by hand, since Hold would use slot 2 whatever the case's slot is.
    player_.slot(c.slot) = weapon.base;
    Draw(sim::NewTexture("hosticon"));
    const std::vector<sim::Sprite> sprites = sim::Sprites();
    ASSERT_FALSE(sprites.empty());
    // The icon is drawn last, after the box and the plates.
    const sim::Sprite icon = sprites.back();
    EXPECT_EQ(icon.texture, sim::Address(special));
    // 0.09 x 1.25 = 0.1125, so the width is 0.225. Writing the same float product is what lets the
    // comparison be exact.
    const float height = 0.09f * 1.25f;  // BoxHeight x IconHeight, the plug-in's own product
    EXPECT_EQ(icon.h, height);
    EXPECT_EQ(icon.w, 2.0f * height);
}

INSTANTIATE_TEST_SUITE_P(Slots, IconOverrideTest,
                         ::testing::Values(IconOverrideCase{"SquareStyle", 1, 2}, IconOverrideCase{"WideSlot", 1, 1},
                                           IconOverrideCase{"HostShapeStyle", 0, 2},
                                           IconOverrideCase{"SlotZero", 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// An override that finds no texture must not leave its double width behind: the host's icon stays
// 0.1125 by 0.1125.
TEST_F(WeaponNamesTest, IconNamingNoTextureLeavesTheIconAndItsSize) {
    WriteIni("[Icons]\nC_axe=nosuchicon\n");
    void* hostIcon = sim::NewTexture("hosticon");
    Hold("C_axe");
    Draw(hostIcon);
    const sim::Sprite icon = sim::Sprites().back();
    EXPECT_EQ(icon.texture, sim::Address(hostIcon));
    EXPECT_EQ(icon.w, 0.09f * 1.25f);
    EXPECT_EQ(icon.h, 0.09f * 1.25f);
}

// ---------------------------------------------------------------------------------------
// When the per-weapon sections are read: for each new internal name, and again once the
// settings file's identity has changed, looked at no more often than the check interval.

TEST_F(WeaponNamesTest, WithinTheCheckIntervalNamesAndIconsAreReadAgainOnlyWhenTheWeaponChanges) {
    void* first = sim::AddTexture(0, "firsticon");
    void* second = sim::AddTexture(0, "secondicon");
    WriteIni("[Names]\npistol=First\n[Icons]\npistol=firsticon\n");
    sim::Weapon pistol = Hold("pistol");
    // Has neither a [Names] entry nor a type name, so its cleaned internal name "KNIFE" shows that
    // the pistol's values were dropped.
    sim::Weapon knife = sim::NewWeapon("knife", 3);
    EXPECT_STREQ(Draw(), "First");
    // The clock stands still and Draw does not look at the file, so the next drawing must still
    // use the values already read.
    WriteIni("[Names]\npistol=Second\n[Icons]\npistol=secondicon\n");
    sim::ClearCalls();
    EXPECT_STREQ(Draw(), "First");
    EXPECT_EQ(sim::Sprites().back().texture, sim::Address(first));
    EXPECT_EQ(sim::CountOf(sim::Fn::FindTexture), 0u) << "steady state searches no dictionary";
    player_.slot(2) = knife.base;
    EXPECT_STREQ(Draw(), "KNIFE");
    // Coming back counts as a change of weapon: the pistol's earlier values were not kept beside
    // the knife's, and the sections are read again.
    player_.slot(2) = pistol.base;
    EXPECT_STREQ(Draw(), "Second");
    EXPECT_EQ(sim::Sprites().back().texture, sim::Address(second));
}

// An edit of any of the three sections, with the weapon held all along: the old outcome
// until the interval has passed since the last look, the new one from then on.
struct EditCase {
    const char* name;
    // Must not give the pistol an icon, as the test expects the host's icon until the edit is
    // noticed.
    const char* before;  // the settings file at the first drawing; null: no file
    const char* after;   // the file after the edit; null: deleted
    const char* shownBefore;
    const char* shownAfter;
    bool iconAfter;  // whether the edited file's icon override shows
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class SectionEditTest : public WeaponNamesTest, public ::testing::WithParamInterface<EditCase> {};

// Drawn through FrameDraw with the same weapon throughout, so only the look at the file can bring
// the new values in.
TEST_P(SectionEditTest, ShowsOnceTheCheckIntervalHasPassed) {
    const EditCase& c = GetParam();
    sim::SetLookupText("KEYA", L"Alpha");
    sim::SetLookupText("KEYB", L"Beta");
    void* icon = sim::AddTexture(0, "editedicon");
    void* hostIcon = sim::NewTexture("hosticon");
    if (c.before != nullptr) WriteIni(c.before);
    // Has to follow the writing of the first file; otherwise that file would itself count as the
    // edit.
    LoadHudSettingsAtStart();  // as at attach: the file's identity, then its main sections
    Hold("pistol");
    EXPECT_STREQ(FrameDraw(hostIcon), c.shownBefore);
    if (c.after != nullptr) WriteIni(c.after);
    else ASSERT_NE(DeleteFileA(ini_.c_str()), 0);
    // One tick short of the interval. The single tick added later makes it exactly the interval,
    // which already counts as passed.
    Clock() += kSettingsCheckInterval - 1;
    EXPECT_STREQ(FrameDraw(hostIcon), c.shownBefore) << "within the interval the file is not looked at";
    EXPECT_EQ(sim::Sprites().back().texture, sim::Address(hostIcon));
    Clock() += 1;
    EXPECT_STREQ(FrameDraw(hostIcon), c.shownAfter);
    EXPECT_EQ(sim::Sprites().back().texture, sim::Address(c.iconAfter ? icon : hostIcon));
    sim::ClearCalls();
    EXPECT_STREQ(FrameDraw(hostIcon), c.shownAfter) << "the values read after the edit are kept";
}

// KEYA and KEYB stand for the host texts "Alpha" and "Beta", shown in capitals. No type name is
// set, so a pistol left without an entry falls to its cleaned name "PISTOL".
INSTANTIATE_TEST_SUITE_P(
    Sections, SectionEditTest,
    ::testing::Values(
        EditCase{"Names", "[Names]\npistol=Old\n", "[Names]\npistol=New\n", "Old", "New", false},
        EditCase{"NamesRemoved", "[Names]\npistol=Old\n[VrelKeys]\npistol=KEYA\n", "[VrelKeys]\npistol=KEYA\n",
                 "Old", "ALPHA", false},
        EditCase{"Icons", "[Names]\npistol=Named\n", "[Names]\npistol=Named\n[Icons]\npistol=editedicon\n",
                 "Named", "Named", true},
        EditCase{"VrelKeys", "[VrelKeys]\npistol=KEYA\n", "[VrelKeys]\npistol=KEYB\n", "ALPHA", "BETA", false},
        EditCase{"VrelKeysRemoved", "[VrelKeys]\npistol=KEYA\n", "", "ALPHA", "PISTOL", false},
        EditCase{"FileDeleted", "[VrelKeys]\npistol=KEYA\n", nullptr, "ALPHA", "PISTOL", false},
        EditCase{"FileCreated", nullptr, "[Names]\npistol=New\n[Icons]\npistol=editedicon\n", "PISTOL", "New",
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither the clock nor the weapon changes between the drawings, yet each edit shows at once. A
// short name would keep its old values here, as the pistol does within the interval.
TEST_F(WeaponNamesTest, InternalNameOver47CharactersIsLookedUpByItsFirst47AtEveryDrawing) {
    const std::string longName = "c_" + std::string(50, 'x') + "_tail_CT";  // 60 characters
    ASSERT_EQ(longName.size(), 60u);
    // "c_" and 45 of the x's, so the "_tail_CT" ending lies outside the key and cannot take part
    // in the cleaning.
    const std::string key = longName.substr(0, 47);
    WriteIni("[Names]\n" + key + "=Long one\n");
    Hold(longName);
    EXPECT_STREQ(Draw(), "Long one");
    WriteIni("[Names]\n" + key + "=Long two\n");
    EXPECT_STREQ(Draw(), "Long two");
    WriteIni("");
    // Cleaned from its first 47 characters: "c_" dropped, 39 of the rest shown.
    EXPECT_STREQ(Draw(), std::string(39, 'X').c_str());
}

TEST_F(WeaponNamesTest, ValuesLongerThanTheirBuffersAreCut) {
    // The host knows only the key of 15 K's, so "CUT KEY" appears only if the 20 in the file are
    // cut to 15. The name of 45 n's is cut to 39 in the same way.
    sim::SetLookupText(std::string(15, 'K'), L"Cut key");
    WriteIni("[VrelKeys]\npistol=" + std::string(20, 'K') + "\n[Names]\nknife=" + std::string(45, 'n') + "\n");
    Hold("pistol");
    EXPECT_STREQ(Draw(), "CUT KEY");
    Hold("knife");
    EXPECT_STREQ(Draw(), std::string(39, 'n').c_str());
}

}  // namespace
