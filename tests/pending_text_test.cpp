// The deferred printing of the weapon box's texts: the flush after the host closes its
// sprites, the fit to the plate, the font number and the "wpn_" font variants, run in
// this program against the simulated host.
#include <functional>
#include <string>
#include <vector>

#include "tests/weapon_fixture.h"

namespace {

using PendingTextTest = WeaponStateTest;

// Fills both entries whatever the flags say, so a flush that ignored the flags would print a text
// the case does not list. The two scales differ, which lets the test see whether each text kept
// its own.
void Queue(uint32_t flags) {
    std::strcpy(PendingTexts.name.text, "KNIFE");
    PendingTexts.name.x = 0.8f;
    PendingTexts.name.y = 0.7f;
    PendingTexts.name.scale = 0.75f;
    // A limit of 0 means no limit, so the flush has no reason to shrink the text and the printed
    // scale can be compared with the queued one.
    PendingTexts.name.maxWidth = 0.0f;
    std::strcpy(PendingTexts.ammo.text, "30/120");
    PendingTexts.ammo.x = 0.9f;
    PendingTexts.ammo.y = 0.9f;
    PendingTexts.ammo.scale = 1.25f;
    PendingTexts.ammo.maxWidth = 0.0f;
    PendingTexts.alpha = 77;
    PendingTexts.flags = flags;
}

// One value of the flags and the texts expected from it, in printing order. Bit 1 stands for the
// name and bit 2 for the ammo, so 3 queues both.
struct FlushCase {
    const char* name;
    uint32_t flags;
    std::vector<std::string> printed;
};
// GoogleTest finds this overload by argument-dependent lookup and shows the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }

class FlushTest : public PendingTextTest, public ::testing::WithParamInterface<FlushCase> {};

TEST_P(FlushTest, ClosesTheSpritesThenPrintsWhatIsQueuedNameFirst) {
    const FlushCase& c = GetParam();
    Queue(c.flags);
    FlushPendingTexts();
    // Stops the test here when nothing was called, because the next line reads element 0.
    ASSERT_FALSE(sim::Calls().empty());
    // Holds for flags 0 as well: the sprites are closed even when there is no text to print.
    EXPECT_EQ(sim::Calls()[0].fn, sim::Fn::EndSprites);
    EXPECT_EQ(sim::CountOf(sim::Fn::EndSprites), 1u);
    const std::vector<sim::Print> prints = sim::Prints();
    // This size check and the one on the colours must be fatal, since the loop uses one index for
    // all three vectors.
    ASSERT_EQ(prints.size(), c.printed.size());
    const std::vector<sim::Call> colours = sim::CallsOf(sim::Fn::SetTextColour);
    ASSERT_EQ(colours.size(), c.printed.size());
    for (size_t i = 0; i < prints.size(); ++i) {
        EXPECT_EQ(prints[i].text, c.printed[i]);
        const bool isName = prints[i].text == "KNIFE";
        // Each text with the scale queued with it, not the text scale settings.
        EXPECT_EQ(prints[i].scale, isName ? 0.75f : 1.25f);
        EXPECT_EQ(colours[i].I(0), 255);
        EXPECT_EQ(colours[i].I(1), 255);
        EXPECT_EQ(colours[i].I(2), 255);
        // The alpha comes from the queue, while red, green and blue are fixed at 255.
        EXPECT_EQ(colours[i].I(3), 77);
    }
    // The flush consumes the queue; flags left set would make the next flush print the same texts
    // again.
    EXPECT_EQ(PendingTexts.flags, 0u);
}

INSTANTIATE_TEST_SUITE_P(Flags, FlushTest,
                         ::testing::Values(FlushCase{"Nothing", 0, {}}, FlushCase{"NameOnly", 1, {"KNIFE"}},
                                           FlushCase{"AmmoOnly", 2, {"30/120"}},
                                           FlushCase{"Both", 3, {"KNIFE", "30/120"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// HostMeasureText of the simulated host: characters x scale x 0.01, in 32-bit floats like
// the plug-in's own arithmetic, so every value below is compared exactly.
struct FitCase {
    const char* name;
    // Zero and negative values both mean that the text may be as wide as it likes.
    float maxWidth;
    // One measurement when the text fits, two when it was shrunk, because the new width is needed
    // for centring.
    size_t measurements;
    float printedScale;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitTest : public PendingTextTest, public ::testing::WithParamInterface<FitCase> {};

// "ABCD" at scale 1 measures 4 x 1 x 0.01 = 0.04. With a limit of 0.02 the scale becomes 0.5 and
// the width 0.02, so x is 0.5 - 0.01 = 0.49 and y is 0.6 - 0.5 x 0.03 = 0.585.
TEST_P(FitTest, ShrinksOnceToTheWidthAndCentresOnX) {
    const FitCase& c = GetParam();
    // The upward shift is this setting times the printed scale, so a shrunk text is moved up by
    // less.
    HudSettings.Weapon.TextCentre = 0.03f;
    DrawPendingText("ABCD", 200, 0.5f, 0.6f, 1.0f, c.maxWidth);
    EXPECT_EQ(sim::CountOf(sim::Fn::MeasureText), c.measurements);
    const std::vector<sim::Print> prints = sim::Prints();
    ASSERT_EQ(prints.size(), 1u);
    const float width = 4.0f * c.printedScale * 0.01f;
    EXPECT_EQ(prints[0].scale, c.printedScale);
    EXPECT_EQ(prints[0].secondScale, c.printedScale * 0.875f);
    EXPECT_EQ(prints[0].x, 0.5f - width * 0.5f);
    EXPECT_EQ(prints[0].y, 0.6f - c.printedScale * 0.03f);
    EXPECT_EQ(prints[0].zero, 0);
}

// EqualWidth spells its limit as the same product the simulated host computes, so both floats
// agree exactly and the case pins the boundary: a width equal to the limit is not shrunk.
INSTANTIATE_TEST_SUITE_P(
    Widths, FitTest,
    ::testing::Values(FitCase{"NoLimit", 0.0f, 1, 1.0f}, FitCase{"NegativeLimit", -0.5f, 1, 1.0f},
                      FitCase{"WiderLimit", 0.1f, 1, 1.0f}, FitCase{"EqualWidth", 4.0f * 1.0f * 0.01f, 1, 1.0f},
                      FitCase{"TwiceTooWide", 0.02f, 2, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The font number of Weapon.Font. ResetHost names the font table's textures "font0" to
// "font3" and maps font number k to entry k.

struct FontCase {
    const char* name;
    const char* font;
    // Changes the host's fonts before the draw; null keeps what ResetHost set up.
    std::function<void()> host;
    int32_t printedFont;
    // Differs from printedFont when nothing matched: the text is printed with font 1, but the
    // number stays unresolved so that a later draw tries again.
    int32_t settled;  // WeaponFont.number afterwards
};
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class FontNumberTest : public PendingTextTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(FontNumberTest, IsTheFirstFontNumberWhoseTextureIsNamedByTheSetting) {
    const FontCase& c = GetParam();
    std::strcpy(HudSettings.Weapon.Font, c.font);
    if (c.host) c.host();
    DrawPendingText("AB", 255, 0.5f, 0.5f, 1.0f, 0.0f);
    ASSERT_EQ(sim::Prints().size(), 1u);
    EXPECT_EQ(sim::Prints()[0].font, c.printedFont);
    // The width has to be measured with the font that is printed, or the fit and the centring
    // would belong to another font.
    for (const sim::Call& m : sim::CallsOf(sim::Fn::MeasureText)) EXPECT_EQ(m.I(2), c.printedFont);
    EXPECT_EQ(WeaponFont.number, c.settled);
}

// A font number leads through its slot to a table entry, whose texture name must equal the setting
// exactly, case included. In SlotAboveThreeSkipped number 2 points to slot 4 and is passed over,
// then number 3 points to entry 2, named "font2", so the result is 3 and not 2. In
// MatchedInTwoSlots numbers 2 and 3 both match and the lower one wins.
INSTANTIATE_TEST_SUITE_P(
    Fonts, FontNumberTest,
    ::testing::Values(
        FontCase{"Default", "font2", nullptr, 2, 2},
        // Empty: font 1, settled at once; the host's fonts (here all out of range) are not looked at.
        FontCase{"Empty", "", [] { for (int i = 0; i < 4; ++i) sim::FontSlot(i) = 0x40000000; }, 1, 1},
        FontCase{"MatchedInTwoSlots", "font2", [] { sim::FontTable(3) = sim::NewTexture("font2"); sim::FontSlot(3) = 3; sim::FontSlot(2) = 3; }, 2, 2},
        FontCase{"CaseDiffers", "Font2", nullptr, 1, kFontNumberUnresolved},
        FontCase{"PrefixOnly", "font", nullptr, 1, kFontNumberUnresolved},
        FontCase{"SlotAboveThreeSkipped", "font2", [] { sim::FontSlot(2) = 4; sim::FontSlot(3) = 2; }, 3, 3},
        FontCase{"NegativeSlotSkipped", "font2", [] { sim::FontSlot(2) = -1; sim::FontSlot(0) = 2; }, 0, 0},
        FontCase{"UnreadableTextureSkipped", "font2", [] { sim::FontTable(2) = sim::Unreadable(); }, 1, kFontNumberUnresolved},
        FontCase{"SmallPointerSkipped", "font2", [] { sim::FontTable(2) = sim::SmallPointer(); }, 1, kFontNumberUnresolved},
        FontCase{"ShortTextureSkipped", "font2", [] {
            // The name at offset 8 lies within the 47 readable bytes and would match, so the entry
            // is passed over for the texture's readable size and not for its name.
            void* t = sim::ReadableOnly(47);
            std::strcpy(static_cast<char*>(t) + 8, "font2");
            sim::FontTable(2) = t;
        }, 1, kFontNumberUnresolved}),
    [](const auto& info) { return std::string(info.param.name); });

// Three draws follow one setting, "font2": no match prints font 1 and settles nothing, the match
// then gives 2, and 2 is kept even after the table has lost that name.
TEST_F(PendingTextTest, UnmatchedFontIsResolvedAgainAndAMatchStaysForGood) {
    sim::FontTable(2) = sim::NewTexture("other");
    DrawPendingText("AB", 255, 0.5f, 0.5f, 1.0f, 0.0f);
    sim::FontTable(2) = sim::NewTexture("font2");
    DrawPendingText("AB", 255, 0.5f, 0.5f, 1.0f, 0.0f);
    sim::FontTable(2) = sim::NewTexture("other");
    DrawPendingText("AB", 255, 0.5f, 0.5f, 1.0f, 0.0f);
    const std::vector<sim::Print> prints = sim::Prints();
    ASSERT_EQ(prints.size(), 3u);
    EXPECT_EQ(prints[0].font, 1);
    EXPECT_EQ(prints[1].font, 2);
    EXPECT_EQ(prints[2].font, 2);
}

// ---------------------------------------------------------------------------------------
// The "wpn_" variants: in the font table only while printing, and every entry put back.

std::vector<std::string> SearchedNames() {
    std::vector<std::string> names;
    // Repeats are kept on purpose: a name appears once for each dictionary tried, so the list also
    // shows where a search ended.
    for (const sim::Call& c : sim::CallsOf(sim::Fn::FindTexture)) names.push_back(c.text);
    return names;
}

// The limit of 0.01 is below the 0.02 that "AB" measures, which forces the second measurement, so
// both are checked to run before the variants go in.
TEST_F(PendingTextTest, VariantsAreInPlaceOnlyForThePrintAndStyleIsReset) {
    void* variant0 = sim::AddTexture(1, "wpn_font0");
    void* variant2 = sim::AddTexture(2, "wpn_font2");
    sim::FontTable(3) = nullptr;
    HudSettings.Weapon.TextStyle = 7;
    // Values unlike both the weapon style and the reset values, so the checks at the end tell a
    // reset to 0 and 0.001 from a restore of what the host had.
    sim::TextStyle() = 3;
    sim::TextStyleParam(0) = 0.25f;
    sim::TextStyleParam(1) = 0.5f;
    uint32_t before[4];
    // Addresses are saved before the draw, as the table is changed and put back within it.
    for (int i = 0; i < 4; ++i) before[i] = sim::Address(sim::FontTable(i));

    DrawPendingText("AB", 255, 0.5f, 0.5f, 1.0f, 0.01f);

    // Measured with the host's own fonts, in the weapon text style.
    const std::vector<sim::Call> measures = sim::CallsOf(sim::Fn::MeasureText);
    ASSERT_EQ(measures.size(), 2u);
    for (const sim::Call& m : measures) {
        EXPECT_EQ(std::memcmp(m.fontTable, before, sizeof(before)), 0);
        EXPECT_EQ(m.textStyle, 7);
        EXPECT_EQ(m.textStyleParams[0], 0.001f);
        EXPECT_EQ(m.textStyleParams[1], 0.001f);
    }
    for (const sim::Call& p : sim::CallsOf(sim::Fn::PrintText))
        EXPECT_EQ((std::vector<float>{p.textStyleParams[0], p.textStyleParams[1]}), (std::vector<float>{0.001f, 0.001f}));
    const std::vector<sim::Print> prints = sim::Prints();
    ASSERT_EQ(prints.size(), 1u);
    // Entry 1 has no variant and keeps the host's texture; entry 3 was null and stays null.
    const uint32_t during[4] = {sim::Address(variant0), before[1], sim::Address(variant2), 0};
    EXPECT_EQ(std::memcmp(prints[0].fontTable, during, sizeof(during)), 0);
    EXPECT_EQ(prints[0].textStyle, 7);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sim::Address(sim::FontTable(i)), before[i]) << i;
    EXPECT_EQ(sim::TextStyle(), 0);
    EXPECT_EQ(sim::TextStyleParam(0), 0.001f);
    EXPECT_EQ(sim::TextStyleParam(1), 0.001f);
    // Each usable font searched once under its variant name, in table order.
    EXPECT_EQ(SearchedNames(), (std::vector<std::string>{"wpn_font0", "wpn_font0", "wpn_font1", "wpn_font1",
                                                         "wpn_font1", "wpn_font2", "wpn_font2", "wpn_font2"}));
}

TEST_F(PendingTextTest, VariantsAreSearchedAgainOnlyWhenTheHostChangesAFont) {
    sim::AddTexture(0, "wpn_font1");
    DrawPendingText("AB", 255, 0.5f, 0.5f, 1.0f, 0.0f);
    // Drops the first draw's calls, so the counts below belong to the second draw alone.
    sim::ClearCalls();
    DrawPendingText("AB", 255, 0.5f, 0.5f, 1.0f, 0.0f);
    EXPECT_EQ(sim::CountOf(sim::Fn::FindTexture), 0u) << "found and missing variants are both kept";
    ASSERT_EQ(sim::Prints().size(), 1u);
    // The variant was in the table during the print, while the table read now holds the host's
    // texture again.
    EXPECT_NE(sim::Prints()[0].fontTable[1], sim::Address(sim::FontTable(1)));

    void* variant = sim::AddTexture(0, "wpn_fontX");
    // Only entry 3 gets a new texture, so only its variant is looked up; the hit in dictionary 0
    // makes that a single search.
    sim::FontTable(3) = sim::NewTexture("fontX");
    sim::ClearCalls();
    DrawPendingText("AB", 255, 0.5f, 0.5f, 1.0f, 0.0f);
    EXPECT_EQ(SearchedNames(), std::vector<std::string>{"wpn_fontX"});
    EXPECT_EQ(sim::Prints()[0].fontTable[3], sim::Address(variant));
}

struct VariantNameCase {
    const char* name;
    std::string fontName;
    std::vector<std::string> searched;  // in dictionary order, empty: nothing searched
};
void PrintTo(const VariantNameCase& c, std::ostream* os) { *os << c.name; }

class VariantNameTest : public PendingTextTest, public ::testing::WithParamInterface<VariantNameCase> {};

TEST_P(VariantNameTest, IsWpnAndTheFontNamesLeadingPrintableCharacters) {
    const VariantNameCase& c = GetParam();
    // Leaves entry 0 as the only font, so every recorded search comes from the name under test.
    for (int i = 0; i < 4; ++i) sim::FontTable(i) = nullptr;
    void* font = sim::NewTexture(c.fontName);
    sim::FontTable(0) = font;
    DrawPendingText("AB", 255, 0.5f, 0.5f, 1.0f, 0.0f);
    EXPECT_EQ(SearchedNames(), c.searched);
    ASSERT_EQ(sim::Prints().size(), 1u);
    EXPECT_EQ(sim::Prints()[0].fontTable[0], sim::Address(font)) << "no variant exists";
}

// The 40 characters exceed the 30 that a variant name takes from the font name; k30 is cut from
// k40 and must stay defined after it.
const std::string k40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
const std::string k30 = k40.substr(0, 30);

// A space, a control character or a byte above ASCII ends the name, and a name with nothing before
// that point is not searched at all. The expected names appear three times because no dictionary
// holds them.
INSTANTIATE_TEST_SUITE_P(
    Names, VariantNameTest,
    ::testing::Values(
        VariantNameCase{"Plain", "font2", {"wpn_font2", "wpn_font2", "wpn_font2"}},
        VariantNameCase{"LeadingSpace", " font2", {}},
        VariantNameCase{"StopsAtSpace", "big font", {"wpn_big", "wpn_big", "wpn_big"}},
        VariantNameCase{"StopsAtControl", "ab\tc", {"wpn_ab", "wpn_ab", "wpn_ab"}},
        VariantNameCase{"StopsAtHighByte", "ab\xE9", {"wpn_ab", "wpn_ab", "wpn_ab"}},
        VariantNameCase{"EmptyName", "", {}},
        VariantNameCase{"FortyCharacters", k40, {"wpn_" + k30, "wpn_" + k30, "wpn_" + k30}}),
    [](const auto& info) { return std::string(info.param.name); });

// Entries 0 and 1 cannot be read and cause no search. The variant of font2 is found in dictionary
// 0, which ends its search after one try, but it is not put in the table; font3 is tried in all
// three dictionaries.
TEST_F(PendingTextTest, UnusableFontsAndVariantsLeaveTheHostsTextures) {
    sim::FontTable(0) = sim::Unreadable();
    sim::FontTable(1) = sim::SmallPointer();
    sim::AddTexturePointer(0, "wpn_font2", sim::ReadableOnly(47));  // found, but not readable in full
    uint32_t before[4];
    for (int i = 0; i < 4; ++i) before[i] = sim::Address(sim::FontTable(i));
    DrawPendingText("AB", 255, 0.5f, 0.5f, 1.0f, 0.0f);
    EXPECT_EQ(SearchedNames(), (std::vector<std::string>{"wpn_font2", "wpn_font3", "wpn_font3", "wpn_font3"}));
    ASSERT_EQ(sim::Prints().size(), 1u);
    EXPECT_EQ(std::memcmp(sim::Prints()[0].fontTable, before, sizeof(before)), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sim::Address(sim::FontTable(i)), before[i]) << i;
}

}  // namespace
