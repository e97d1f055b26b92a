// The settings file: the number parser, the integer conversion, and the loader through
// the real GetPrivateProfileStringA on real files.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "weapon/box_textures.h"
#include "hostsim/hostsim.h"
#include "settings/hud_settings.h"
#include "settings/bar_palette.h"
#include "settings/load_settings.h"
#include "settings/profile_text.h"
#include "tests/settings_path.h"
#include "settings/setting_colour.h"
#include "settings/setting_number.h"
#include "settings/setting_ratio.h"
#include "tests/settings_defaults.h"

namespace {

struct NumberCase {
    const char* text;
    double value;        // exactly what the parser gives
    int32_t asInteger;   // the same value in an integer field
};

// The fraction digits are weighted by powers of the 32-bit float nearest 0.1, so the
// values below carry its error: 0.5 reads as 0.5000000074505806.
const NumberCase kNumbers[] = {
    {"0", 0.0, 0},
    {"0.9", 0.90000001341104507, 0},
    {"-1", -1.0, -1},
    {"2abc", 2.0, 2},
    {"yes", 0.0, 0},
    {"true", 0.0, 0},
    {"on", 0.0, 0},
    {"+5", 0.0, 0},
    {"+", 0.0, 0},
    {"abc", 0.0, 0},
    {"1e3", 1.0, 1},
    {"-0.5", -0.50000000745058060, 0},
    {"-.5", -0.50000000745058060, 0},
    {".5", 0.50000000745058060, 0},
    {"5.", 5.0, 5},
    {"1.2.3", 1.2000000029802322, 1},
    {"12abc", 12.0, 12},
    {"0x10", 0.0, 0},
    {"1,5", 1.0, 1},
    {"   -0.5", -0.50000000745058060, 0},
    {"    ", 0.0, 0},
    {"\t5", 0.0, 0},
    {"1.9", 1.9000000134110451, 1},
    {"-1.9", -1.9000000134110451, -1},
    {"2147483647", 2147483647.0, 2147483647},
    {"2147483648", 2147483648.0, INT32_MIN},
    {"-2147483648", -2147483648.0, INT32_MIN},
    {"-2147483649", -2147483649.0, INT32_MIN},
    {"100000000000000000000", 1e20, INT32_MIN},
};

TEST(SettingNumberTest, ParsesAndConvertsEachValueText) {
    for (const NumberCase& c : kNumbers) {
        const double v = ParseSettingNumber(c.text);
        EXPECT_EQ(v, c.value) << '"' << c.text << '"';
        EXPECT_EQ(SettingNumberToInteger(v), c.asInteger) << '"' << c.text << '"';
    }
}

TEST(SettingNumberTest, MinusAloneIsNegativeZero) {
    const double v = ParseSettingNumber("-");
    EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(std::signbit(v));
    EXPECT_EQ(SettingNumberToInteger(v), 0);
}

TEST(SettingNumberTest, IntegerConversionTruncatesTowardZeroAtTheRangeEdges) {
    EXPECT_EQ(SettingNumberToInteger(-2147483648.9), INT32_MIN);  // truncates to the minimum itself
    EXPECT_EQ(SettingNumberToInteger(2147483647.9), INT32_MAX);
    EXPECT_EQ(SettingNumberToInteger(-0.5), 0);
    EXPECT_EQ(SettingNumberToInteger(0.5), 0);
    EXPECT_EQ(SettingNumberToInteger(INFINITY), INT32_MIN);
    EXPECT_EQ(SettingNumberToInteger(-INFINITY), INT32_MIN);
    EXPECT_EQ(SettingNumberToInteger(NAN), INT32_MIN);
}

// The number writer: the shortest plain decimal the parser reads back to the float. The
// texts players write come back as written, the parser's one-step-off readings included
// (0.24 is read as 0.24000001), and no text ever holds an exponent.
TEST(SettingNumberTest, WritesTheShortestPlainDecimalThatReadsBack) {
    struct WriteCase {
        float value;
        const char* text;
    };
    const WriteCase cases[] = {
        {static_cast<float>(ParseSettingNumber("0.24")), "0.24"},
        {0.24f, "0.23999999"},  // the float nearest 0.24 is one step below what "0.24" reads as
        {static_cast<float>(ParseSettingNumber("0.005")), "0.005"},
        {static_cast<float>(ParseSettingNumber("0.01")), "0.01"},
        {static_cast<float>(ParseSettingNumber("0.0085")), "0.0085"},
        {static_cast<float>(ParseSettingNumber("-0.25")), "-0.25"},
        {static_cast<float>(ParseSettingNumber("0.0000123")), "0.0000123"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1.0f, "1"},
        {50.0f, "50"},
        {123456.0f, "123456"},
        {-2147483648.0f, "-2147483648"},
        {1e20f, "100000002004087734272"},
        {3.4028235e38f, "340282346638528859811704183484516925440"},
        {static_cast<float>(ParseSettingNumber(("0." + std::string(44, '0') + "1").c_str())), nullptr},
    };
    for (const WriteCase& c : cases) {
        char text[kSettingNumberWriteCapacity];
        const uint32_t length = WriteSettingNumber(c.value, text);
        EXPECT_EQ(length, std::strlen(text));
        if (c.text != nullptr) {
            EXPECT_STREQ(text, c.text) << c.value;
        }
        EXPECT_EQ(static_cast<float>(ParseSettingNumber(text)), c.value) << text;
    }
}

// "0.129" -> "0.130", "-0.99" -> "-1.00": one unit more in the last place, away from zero.
std::string NextTextUp(std::string text) {
    size_t i = text.size();
    while (i > 0) {
        char& c = text[--i];
        if (c == '.') continue;
        if (c == '-') break;
        if (c != '9') {
            ++c;
            return text;
        }
        c = '0';
    }
    return text.insert(text[0] == '-' ? 1 : 0, "1");
}

TEST(SettingNumberTest, EveryWrittenNumberReadsBackWithoutExponent) {
    // Floats across the whole range, both signs: every bit pattern a step of 65521 apart.
    uint32_t longest = 0;
    for (uint64_t bits = 0; bits < 0x7F800000u; bits += 65521) {
        for (const uint32_t sign : {0u, 0x80000000u}) {
            const uint32_t b = static_cast<uint32_t>(bits) | sign;
            float value;
            std::memcpy(&value, &b, sizeof(value));
            char text[kSettingNumberWriteCapacity];
            const uint32_t length = WriteSettingNumber(value, text);
            longest = std::max(longest, length);
            ASSERT_EQ(static_cast<float>(ParseSettingNumber(text)), value) << text;
            ASSERT_EQ(std::strpbrk(text, "eE"), nullptr) << text;
            // Shortest: with one fraction digit less, neither the text cut there nor the
            // next text up reads back (the texts read back in the order of their digits).
            const char* dot = std::strchr(text, '.');
            if (dot != nullptr && std::strlen(dot) > 2) {
                const std::string cut(text, length - 1);
                EXPECT_NE(static_cast<float>(ParseSettingNumber(cut.c_str())), value) << text;
                EXPECT_NE(static_cast<float>(ParseSettingNumber(NextTextUp(cut).c_str())), value) << text;
            }
        }
    }
    EXPECT_LT(longest, kSettingNumberWriteCapacity);
}

// The loader, run in this program on files written for each case.
class LoadSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        HudSettings = kHudSettingsInitial;
        folder_ = sim::NewTempFolder();
    }
    void Load(const char* ini) {
        const std::string path = folder_ + "\\hud.ini";
        if (ini != nullptr) sim::WriteFile(path, ini);
        UseSettingsFile(path);
        LoadHudSettings();
    }
    std::string folder_;
};

// The wide profile service, converted back to the ANSI code page (1252 here): every byte
// of a value and of a name comes back as the file holds it, the five bytes 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) included.
TEST_F(LoadSettingsTest, ProfileTextGivesBackTheFilesOwnBytes) {
    std::string high;
    for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
    const std::string path = folder_ + "\\bytes.ini";
    sim::WriteFile(path, "[Names]\r\nall=" + high + "\r\ncaf\xE9_\x81=named\r\n[Sect\xEFon]\r\nk=v\r\n");
    const std::wstring file = sim::Wide(path);
    char value[256];
    EXPECT_EQ(ReadProfileText("Names", "all", "", value, sizeof(value), file.c_str()), high.size());
    EXPECT_EQ(std::string(value), high);
    ReadProfileText("Names", "caf\xE9_\x81", "", value, sizeof(value), file.c_str());
    EXPECT_STREQ(value, "named") << "a key name in the code page";
    ReadProfileText("Sect\xEFon", "k", "", value, sizeof(value), file.c_str());
    EXPECT_STREQ(value, "v") << "a section name in the code page";
    // Cut as the narrow service cuts: a value to capacity - 1.
    EXPECT_EQ(ReadProfileText("Names", "all", "", value, 9, file.c_str()), 8u);
    EXPECT_EQ(std::string(value), high.substr(0, 8));
    ReadProfileText("Names", "none", "\x01\x02", value, sizeof(value), file.c_str());
    EXPECT_STREQ(value, "\x01\x02") << "the default of an absent key";
}

TEST_F(LoadSettingsTest, MissingFileGivesEveryDefault) {
    Load(nullptr);
    const HudSettingsRecord expected = DefaultSettings();
    EXPECT_EQ(std::memcmp(&HudSettings, &expected, sizeof(expected)), 0);
    EXPECT_STREQ(ContextIcon(HudSettings, 1), "mandrop");
    EXPECT_STREQ(ContextIcon(HudSettings, 10), "manpickup");
    EXPECT_EQ(HudSettings.Icon.Gap, 0.012f);
    EXPECT_STREQ(HudSettings.Weapon.Font, "font2");
}

TEST_F(LoadSettingsTest, ShippedSettingsFileGivesTheDefaults) {
    const std::string text = sim::ReadWholeFile(HUD_DIST_INI);
    ASSERT_FALSE(text.empty()) << HUD_DIST_INI;
    Load(text.c_str());
    // The file writes each float as a player would ("0.24"); the parser's 0.1 steps may
    // read that one float step away from the compiled-in value. Everything else is exact.
    HudSettingsRecord expected = DefaultSettings();
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        if (kSettingKeys[i].kind != SettingKind::Float) continue;
        float loaded, initial;
        std::memcpy(&loaded, reinterpret_cast<const char*>(&HudSettings) + kSettingKeys[i].offset, 4);
        std::memcpy(&initial, reinterpret_cast<const char*>(&expected) + kSettingKeys[i].offset, 4);
        EXPECT_LE(std::fabs(loaded - initial), std::fabs(initial) * 2e-7f) << kSettingKeys[i].key;
        std::memcpy(reinterpret_cast<char*>(&expected) + kSettingKeys[i].offset, &loaded, 4);
    }
    EXPECT_EQ(std::memcmp(&HudSettings, &expected, sizeof(expected)), 0);
    // Every key of the table is in the shipped file.
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        const std::string line = std::string("\n") + kSettingKeys[i].key + "=";
        const std::string section = std::string("[") + kSettingKeys[i].section + "]";
        const size_t at = text.find(section);
        ASSERT_NE(at, std::string::npos) << section;
        const size_t next = text.find("\n[", at + 1);
        EXPECT_NE(text.substr(at, next - at).find(line), std::string::npos) << kSettingKeys[i].key;
    }
}

TEST_F(LoadSettingsTest, EmptyValuesKeepFloatsAndGiveIntegersTheirDefault) {
    Load("[Icon]\nGap=\nEnabled=\nY=0.5\n[Weapon]\nEnabled=\nTextStyle=\nWideClass=\n");
    EXPECT_EQ(HudSettings.Icon.Gap, 0.012f);
    EXPECT_EQ(HudSettings.Icon.Enabled, 1);
    EXPECT_EQ(HudSettings.Icon.Y, static_cast<float>(0.50000000745058060));
    EXPECT_EQ(HudSettings.Weapon.Enabled, 1);
    EXPECT_EQ(HudSettings.Weapon.TextStyle, 0);
    EXPECT_EQ(HudSettings.Weapon.WideClass, 1);
}

TEST_F(LoadSettingsTest, NumbersAreParsedAndRoundedOrTruncatedPerField) {
    Load("[Icon]\nEnabled=0.9\nHideGameHand=-1\nInsaneAtRadar=2abc\n"
         "[Bars]\nX=0\nWidth=-0.25\nGap=   0.02\n"
         "[Weapon]\nEnabled=yes\nHideSwapper=1e3\nIconStyle=-0.5\nBoxWidth=abc\n");
    EXPECT_EQ(HudSettings.Icon.Enabled, 0);
    EXPECT_EQ(HudSettings.Icon.HideGameHand, -1);
    EXPECT_EQ(HudSettings.Icon.InsaneAtRadar, 2);
    EXPECT_EQ(HudSettings.Bars.X, 0.0f);
    EXPECT_EQ(HudSettings.Bars.Width, static_cast<float>(ParseSettingNumber("-0.25")));
    EXPECT_LT(HudSettings.Bars.Width, 0.0f) << "no range test: a negative size is kept";
    EXPECT_EQ(HudSettings.Bars.Gap, static_cast<float>(ParseSettingNumber("0.02")));
    EXPECT_EQ(HudSettings.Weapon.Enabled, 0);
    EXPECT_EQ(HudSettings.Weapon.HideSwapper, 1);
    EXPECT_EQ(HudSettings.Weapon.IconStyle, 0);
    EXPECT_EQ(HudSettings.Weapon.BoxWidth, 0.0f);
}

TEST_F(LoadSettingsTest, LongValuesAreCutToTheirBuffer) {
    // 40 digits: only the first 31 reach the parser.
    const std::string smallNumber = "0." + std::string(29, '0') + "9999";  // 35 characters
    Load(("[Weapon]\nWideClass=1234567890123456789012345678901234567890\n"
          "BoxHeight=" + smallNumber + "\n"
          "Font=abcdefghijklmnopqrst\n"
          "[Icon]\nIdlePose=abcdefghijklmnopqrstuvwxyz\n").c_str());
    EXPECT_EQ(HudSettings.Weapon.WideClass, INT32_MIN);
    // "0." and 29 zeros fill the 31 characters: the nines are never read.
    EXPECT_EQ(HudSettings.Weapon.BoxHeight, 0.0f);
    EXPECT_STREQ(HudSettings.Weapon.Font, "abcdefghijklmno");
    EXPECT_STREQ(HudSettings.Icon.IdlePose, "abcdefghijklmnopqrstuvw");
}

TEST_F(LoadSettingsTest, TextKeysPresentButEmptyAreEmptyAndAbsentOnesKeepTheirDefault) {
    Load("[Icon]\nIdlePose=\n[Weapon]\nFont=\n[Context]\nState10=\nState0=manidle\n");
    EXPECT_STREQ(HudSettings.Icon.IdlePose, "");
    EXPECT_STREQ(HudSettings.Icon.WalkPose, "mansneak");
    EXPECT_STREQ(HudSettings.Icon.RunPose, "manrun");
    EXPECT_STREQ(HudSettings.Weapon.Font, "");
    EXPECT_STREQ(ContextIcon(HudSettings, 10), "");
    EXPECT_STREQ(ContextIcon(HudSettings, 0), "manidle");
    EXPECT_STREQ(ContextIcon(HudSettings, 1), "mandrop");
}

TEST_F(LoadSettingsTest, ContextKeysWithLeadingZerosOrAboveThirteenAreNeverRead) {
    Load("[Context]\nState01=bad\nState010=bad\nState14=bad\nState-1=bad\nState13=last\n");
    EXPECT_STREQ(ContextIcon(HudSettings, 1), "mandrop");
    EXPECT_STREQ(ContextIcon(HudSettings, 10), "manpickup");
    EXPECT_STREQ(ContextIcon(HudSettings, 13), "last");
}

struct ColourCase {
    const char* text;
    bool ok;
    uint8_t red, green, blue;
};

const ColourCase kColours[] = {
    {"64,200,64", true, 64, 200, 64},
    {" 64 , 200 , 64 ", true, 64, 200, 64},
    {"0,0,0", true, 0, 0, 0},
    {"255,255,255", true, 255, 255, 255},
    {"064,007,000", true, 64, 7, 0},
    {"256,0,0", false, 0, 0, 0},
    {"0,0,1000", false, 0, 0, 0},
    {"0255,0,0", false, 0, 0, 0},
    {"-1,0,0", false, 0, 0, 0},
    {"+1,0,0", false, 0, 0, 0},
    {"1,2", false, 0, 0, 0},
    {"1,2,3,4", false, 0, 0, 0},
    {"1,,3", false, 0, 0, 0},
    {"1,2,", false, 0, 0, 0},
    {",1,2", false, 0, 0, 0},
    {"1.5,2,3", false, 0, 0, 0},
    {"1 2 3", false, 0, 0, 0},
    {"1;2;3", false, 0, 0, 0},
    {"\t1,2,3", false, 0, 0, 0},
    {"1,2,3x", false, 0, 0, 0},
    {"red", false, 0, 0, 0},
    {"", false, 0, 0, 0},
    {"  ", false, 0, 0, 0},
};

TEST(SettingColourTest, TakesThreeWholeNumbersUpTo255WithSpacesAroundThem) {
    for (const ColourCase& c : kColours) {
        SettingColour colour{9, 9, 9, 0};
        EXPECT_EQ(ParseSettingColour(c.text, &colour), c.ok) << '"' << c.text << '"';
        const SettingColour expected = c.ok ? SettingColour{c.red, c.green, c.blue, 1} : SettingColour{9, 9, 9, 0};
        EXPECT_EQ(std::memcmp(&colour, &expected, sizeof(colour)), 0) << '"' << c.text << '"';
    }
}

// The weapon box's area ratio: W:H or a decimal, each number as the number reader takes
// it; a plain 0 is no area; the ratio is W / H rounded once to a float.
float Quotient(const char* width, const char* height) {
    return static_cast<float>(ParseSettingNumber(width) / ParseSettingNumber(height));
}

TEST(SettingRatioTest, TakesWidthToHeightOrADecimalAndNamesEverythingElse) {
    const std::string tinyOverHuge = "0.0000000000000000000000001:1000000000000000000000";  // 1e-46: no float
    const std::string huge = "1" + std::string(40, '0') + ":1";                               // 1e40: no float
    const struct {
        const char* text;
        SettingRatioForm form;
        float ratio;
    } cases[] = {
        {"16:9", SettingRatioForm::Ratio, Quotient("16", "9")},
        {"21:9", SettingRatioForm::Ratio, Quotient("21", "9")},
        {" 32 : 9 ", SettingRatioForm::Ratio, Quotient("32", "9")},
        {"2.39:1", SettingRatioForm::Ratio, Quotient("2.39", "1")},
        {"2.:1", SettingRatioForm::Ratio, 2.0f},
        {"1.7778", SettingRatioForm::Ratio, static_cast<float>(ParseSettingNumber("1.7778"))},
        {".5", SettingRatioForm::Ratio, 0.5f},
        {"0", SettingRatioForm::Off, 0.0f},
        {"0.0", SettingRatioForm::Off, 0.0f},
        {"-0", SettingRatioForm::Off, 0.0f},
        {"0:9", SettingRatioForm::NotPositive, 0.0f},
        {"16:0", SettingRatioForm::NotPositive, 0.0f},
        {"-16:9", SettingRatioForm::NotPositive, 0.0f},
        {"16:-9", SettingRatioForm::NotPositive, 0.0f},
        {"-1.5", SettingRatioForm::NotPositive, 0.0f},
        {tinyOverHuge.c_str(), SettingRatioForm::NotPositive, 0.0f},
        {huge.c_str(), SettingRatioForm::Malformed, 0.0f},
        {"16/9", SettingRatioForm::Malformed, 0.0f},
        {"16:", SettingRatioForm::Malformed, 0.0f},
        {":9", SettingRatioForm::Malformed, 0.0f},
        {"16:9:1", SettingRatioForm::Malformed, 0.0f},
        {".37.", SettingRatioForm::Malformed, 0.0f},
        {"1.5.:1", SettingRatioForm::Malformed, 0.0f},
        {"16 9", SettingRatioForm::Malformed, 0.0f},
        {"16:9 ; wide", SettingRatioForm::Malformed, 0.0f},
        {"\t16:9", SettingRatioForm::Malformed, 0.0f},
        {"+1.5", SettingRatioForm::Malformed, 0.0f},
        {"1e3", SettingRatioForm::Malformed, 0.0f},
        {"wide", SettingRatioForm::Malformed, 0.0f},
        {"-", SettingRatioForm::Malformed, 0.0f},
        {"  ", SettingRatioForm::Malformed, 0.0f},
        {"", SettingRatioForm::Malformed, 0.0f},
    };
    for (const auto& c : cases) {
        float ratio = 7.0f;
        EXPECT_EQ(ParseSettingRatio(c.text, &ratio), c.form) << '"' << c.text << '"';
        EXPECT_EQ(ratio, c.ratio) << '"' << c.text << '"';
    }
    EXPECT_EQ(Quotient("16", "9"), 1.7777778f) << "the float nearest 16/9";
}

// A ratio is stored; a value written badly or not above 0 stores 0, the whole screen; an
// empty or absent key leaves the field as it was (the initial 0 at every reading).
TEST_F(LoadSettingsTest, AreaStoresARatioAndZeroForAnythingElse) {
    const struct {
        const char* ini;
        float area;
    } cases[] = {
        {"[Weapon]\nArea=16:9\n", Quotient("16", "9")},
        {"[Weapon]\nArea=1.7778\n", static_cast<float>(ParseSettingNumber("1.7778"))},
        {"[Weapon]\nArea=0\n", 0.0f},
        {"[Weapon]\nArea=16/9\n", 0.0f},
        {"[Weapon]\nArea=0:9\n", 0.0f},
        {"[Weapon]\nArea=\n", 5.0f},
        {"[Weapon]\nBoxWidth=0.3\n", 5.0f},
    };
    for (const auto& c : cases) {
        HudSettings = kHudSettingsInitial;
        HudSettings.Weapon.Area = 5.0f;
        Load(c.ini);
        EXPECT_EQ(HudSettings.Weapon.Area, c.area) << c.ini;
    }
}

TEST(BarPaletteTest, TheClassicPaletteIsTheInitialColours) {
    const HudSettingsRecord::BarsSection& bars = kHudSettingsInitial.Bars;
    const BarPalette& classic = kBarPalettes[0];
    for (auto [palette, initial] : {std::pair{classic.high, bars.HealthHighColour}, std::pair{classic.mid, bars.HealthMidColour},
                                    std::pair{classic.low, bars.HealthLowColour}, std::pair{classic.second, bars.SecondColour}})
        EXPECT_EQ(std::memcmp(&palette, &initial, sizeof(palette)), 0);
}

// What the loader stores for the keys it replaces or clamps: the fields themselves.
struct ReplacedCase {
    const char* ini;
    float barsOpacity, weaponOpacity, iconOpacity, healthMid, healthLow;
    SettingColour high;
};

constexpr SettingColour kInitialHigh{64, 200, 64, 0};

TEST_F(LoadSettingsTest, BadColoursAndThresholdsKeepTheirDefaultsAndOpacitiesAreClamped) {
    const ReplacedCase cases[] = {
        {"[Bars]\nOpacity=2\n[Weapon]\nOpacity=1.5\n[Icon]\nOpacity=-0.5\n", 1, 1, 0, 0.5f, 0.25f, kInitialHigh},
        {"[Bars]\nOpacity=-3\n[Weapon]\nOpacity=-1\n[Icon]\nOpacity=7\n", 0, 0, 1, 0.5f, 0.25f, kInitialHigh},
        {"[Bars]\nOpacity=0.5\n[Weapon]\nOpacity=0\n[Icon]\nOpacity=1\n", 0.5f, 0, 1, 0.5f, 0.25f, kInitialHigh},
        {"[Bars]\nHealthMid=1.01\nHealthLow=-0.01\n", 1, 1, 1, 0.5f, 0.25f, kInitialHigh},
        {"[Bars]\nHealthMid=1\nHealthLow=0\n", 1, 1, 1, 1, 0, kInitialHigh},
        {"[Bars]\nHealthHighColour=1,2,3\n", 1, 1, 1, 0.5f, 0.25f, {1, 2, 3, 1}},
        {"[Bars]\nHealthHighColour=1,2,300\n", 1, 1, 1, 0.5f, 0.25f, kInitialHigh},
        {"[Bars]\nHealthHighColour=\n", 1, 1, 1, 0.5f, 0.25f, kInitialHigh},
    };
    for (const ReplacedCase& c : cases) {
        HudSettings = kHudSettingsInitial;
        Load(c.ini);
        EXPECT_EQ(HudSettings.Bars.Opacity, c.barsOpacity) << c.ini;
        EXPECT_EQ(HudSettings.Weapon.Opacity, c.weaponOpacity) << c.ini;
        EXPECT_EQ(HudSettings.Icon.Opacity, c.iconOpacity) << c.ini;
        EXPECT_EQ(HudSettings.Bars.HealthMid, c.healthMid) << c.ini;
        EXPECT_EQ(HudSettings.Bars.HealthLow, c.healthLow) << c.ini;
        EXPECT_EQ(std::memcmp(&HudSettings.Bars.HealthHighColour, &c.high, sizeof(c.high)), 0) << c.ini;
    }
}

// A colour key taken out of the file, or made bad, between two reads of it: the colour is
// no longer the file's, so the palette gives it again.
TEST_F(LoadSettingsTest, ReadingAgainForgetsAColourTheFileNoLongerWrites) {
    Load("[Bars]\nPalette=1\nHealthHighColour=1,2,3\nSecondColour=4,5,6\n");
    EXPECT_EQ(ResolveBarLook(HudSettings.Bars).high.red, 1);
    Load("[Bars]\nPalette=1\nSecondColour=4,5,600\n");
    const BarLook look = ResolveBarLook(HudSettings.Bars);
    EXPECT_EQ(std::memcmp(&look.high, &kBarPalettes[1].high, 3), 0);
    EXPECT_EQ(std::memcmp(&look.second, &kBarPalettes[1].second, 3), 0);
    EXPECT_EQ(HudSettings.Bars.HealthHighColour.written, 0);
    EXPECT_EQ(HudSettings.Bars.SecondColour.written, 0);
}

}  // namespace

namespace {

// The DLL runs no start-up code of the C runtime: a value of it that needed one would
// stay 0 there, while the unit tests, which have that start-up, see it. A float key the
// file leaves out keeps the value the live record started with, so a DLL loaded without
// any settings file draws from its own record's initial floats; the shipped file writes
// every key at its row's default. Both must draw the same frame, each float within the
// one step by which the number reader may miss a decimal ("0.24" reads as 0.24000001).
struct DrawnFrame {
    std::vector<sim::Sprite> sprites;
    std::vector<sim::Print> prints;
};

bool WithinOneStep(float a, float b) {
    if (a == b) return true;
    int32_t x, y;
    std::memcpy(&x, &a, sizeof(x));
    std::memcpy(&y, &b, sizeof(y));
    return (x < 0) == (y < 0) && (x - y == 1 || y - x == 1);
}

bool SameSprite(const sim::Sprite& a, const sim::Sprite& b) {
    return WithinOneStep(a.x, b.x) && WithinOneStep(a.y, b.y) && WithinOneStep(a.w, b.w) && WithinOneStep(a.h, b.h) &&
           a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a && a.texture == b.texture && a.i1 == b.i1 &&
           a.i2 == b.i2 && a.i3 == b.i3;
}

DrawnFrame DrawnByTheDll(const char* ini) {
    sim::ResetHost();
    for (const char* name : {kBoxTexture, kNamePlateTexture, kAmmoPlateTexture, "mansneak", "manrun", "font2"}) sim::AddTexture(0, name);
    const sim::LoadedPlugin plugin = sim::LoadPlugin(ini);
    EXPECT_NE(plugin.module, nullptr);
    sim::Player player = sim::NewPlayer();
    player.slot(2) = sim::NewWeapon("pistol", 3, 12, 48).base;
    sim::CurrentSlot() = 2;
    sim::RunFrame();
    return {sim::Sprites(), sim::Prints()};
}

TEST(SettingsRowsTest, TheDllWithoutASettingsFileDrawsWhatTheShippedFileGives) {
    const std::string shipped = sim::ReadWholeFile(HUD_DIST_INI);
    ASSERT_FALSE(shipped.empty());
    const DrawnFrame fromRecord = DrawnByTheDll(nullptr);
    const DrawnFrame fromFile = DrawnByTheDll(shipped.c_str());
    ASSERT_GE(fromFile.sprites.size(), 8u) << "bars, stance icon, box, plates and icon";
    ASSERT_GE(fromFile.prints.size(), 2u) << "the name and the ammunition";
    ASSERT_EQ(fromRecord.sprites.size(), fromFile.sprites.size());
    for (size_t i = 0; i < fromFile.sprites.size(); ++i)
        EXPECT_TRUE(SameSprite(fromRecord.sprites[i], fromFile.sprites[i]))
            << "sprite " << i << ": " << fromRecord.sprites[i] << " without a file, " << fromFile.sprites[i];
    ASSERT_EQ(fromRecord.prints.size(), fromFile.prints.size());
    for (size_t i = 0; i < fromFile.prints.size(); ++i) {
        EXPECT_EQ(fromRecord.prints[i].text, fromFile.prints[i].text);
        EXPECT_TRUE(WithinOneStep(fromRecord.prints[i].x, fromFile.prints[i].x)) << i;
        EXPECT_TRUE(WithinOneStep(fromRecord.prints[i].y, fromFile.prints[i].y)) << i;
        EXPECT_TRUE(WithinOneStep(fromRecord.prints[i].scale, fromFile.prints[i].scale)) << i;
    }
}

}  // namespace
