// The weapon box's byte-level text routines, on plain buffers: no host, no platform.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "weapon/weapon_text.h"

namespace {

// Gives the text as the 16-bit units the routines take, with a terminating zero. The vector's size
// counts that zero, so a caller passing size() as the limit lets the routine reach it.
std::vector<uint16_t> Units(const std::u16string& text) {
    std::vector<uint16_t> units(text.begin(), text.end());
    units.push_back(0);
    return units;
}

struct AmmoCase {
    int32_t before, after;
    const char* text;
};

// Anything below 1 is written as 0, so no minus sign can appear. The longest result is two counts
// of 2147483647: 10 digits, the slash and 10 digits, 21 characters and the terminating zero.
TEST(FormatAmmoTextTest, WritesBothCountsAroundASlashWithNonPositiveAsZero) {
    const AmmoCase cases[] = {
        {30, 120, "30/120"}, {0, 5, "0/5"}, {-4, 7, "0/7"}, {7, -1, "7/0"}, {1, 0, "1/0"},
        {INT32_MAX, INT32_MAX, "2147483647/2147483647"}, {INT32_MIN, INT32_MIN, "0/0"}, {1000000000, 10, "1000000000/10"},
    };
    for (const AmmoCase& c : cases) {
        char text[kAmmoTextCapacity];
        // Filled with x so that the terminating zero must come from the routine and not from an
        // already empty buffer.
        std::memset(text, 'x', sizeof(text));
        const uint32_t n = FormatAmmoText(c.before, c.after, text);
        EXPECT_STREQ(text, c.text) << c.before << " " << c.after;
        // The returned length leaves out the terminating zero.
        EXPECT_EQ(n, std::strlen(c.text));
    }
}

struct NarrowCase {
    const char* name;
    std::u16string text;
    bool upperCase;
    // The expected return value. An empty text returns false, and the buffer is then not checked.
    bool present;
    std::string narrowed;
};

TEST(NarrowHostTextTest, NarrowsToLatin1WithQuestionMarksAndOptionalCapitals) {
    // Capitals are made of ASCII letters only, so the two bytes \xe9 stay as they are. The final E
    // is written \x45 because a plain E after \xe9 would be read as one more hex digit of that
    // escape.
    const NarrowCase cases[] = {
        {"Empty", u"", true, false, ""},
        {"UpperCased", u"Shotgun 12", true, true, "SHOTGUN 12"},
        {"KeptAsWritten", u"Shotgun 12", false, true, "Shotgun 12"},
        {"Latin1Unchanged", u"\u00e9p\u00e9e", true, true, "\xe9P\xe9\x45"},
        {"AboveLatin1", u"A\u0100B\u20acc", true, true, "A?B?C"},
        {"CutAt39", u"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHI", false, true,
         "abcdefghijklmnopqrstuvwxyz0123456789ABC"},
    };
    for (const NarrowCase& c : cases) {
        const std::vector<uint16_t> units = Units(c.text);
        // Starts with other text, so that a result left unwritten would be noticed.
        char out[kWeaponTextCapacity] = "old";
        EXPECT_EQ(NarrowHostText(units.data(), units.size(), c.upperCase, out), c.present) << c.name;
        if (c.present) {
            EXPECT_EQ(std::string(out), c.narrowed) << c.name;
        }
    }
}

// The count is the only bound here: 3 units give "abc" without a read beyond the array, and 0
// units count as no text.
TEST(NarrowHostTextTest, ReadsNoMoreUnitsThanAllowed) {
    const uint16_t units[3] = {'a', 'b', 'c'};  // no terminating zero
    char out[kWeaponTextCapacity];
    EXPECT_TRUE(NarrowHostText(units, 3, false, out));
    EXPECT_STREQ(out, "abc");
    EXPECT_FALSE(NarrowHostText(units, 0, false, out));
}

// The key byte 0xE9 taken as signed is -23, while a text unit is never negative: U+00E9 is 233 and
// U+FFE9 is 65513. Neither matches, so a key with a byte above 0x7F equals no text. A text that
// only begins with the key, or is only its beginning, is not equal either.
TEST(HostTextEqualsKeyTest, IsTheKeyInFullWithBytesTakenAsSigned) {
    struct Case {
        std::u16string text;
        const char* key;
        bool equal;
    };
    const Case cases[] = {
        {u"GLCKSI", "GLCKSI", true},  {u"GLCKS", "GLCKSI", false},   {u"GLCKSI!", "GLCKSI", false},
        {u"glcksi", "GLCKSI", false}, {u"\u00e9", "\xe9", false},     {u"\uffe9", "\xe9", false},
        {u"", "", true},
    };
    for (const Case& c : cases) {
        const std::vector<uint16_t> units = Units(c.text);
        EXPECT_EQ(HostTextEqualsKey(units.data(), units.size(), c.key, std::strlen(c.key)), c.equal) << c.key;
    }
}

// The order of the table decides, not the place in the name: "molotov_grenade" gives row 2 for its
// grenade although molotov, row 3, stands first in the text.
TEST(MatchSpecialWeaponTest, FindsTheFirstRowWhoseTextOccursAnywhereIgnoringAsciiCase) {
    struct Case {
        const char* name;
        int row;  // -1: none
    };
    const Case cases[] = {
        {"glock_silenced", 0}, {"Glock_Torch_CT", 1},   {"C_GRENADE_(CT)", 2},    {"xmolotov", 3},
        {"molotov_grenade", 2}, {"glock_torc", -1},     {"glock-torch", -1},       {"", -1},
        {"grenad", -1},         {"GLOCK_SILENCED_torch", 0}, {"gr\xc9nade", -1},
    };
    for (const Case& c : cases) {
        const SpecialWeapon* row = MatchSpecialWeapon(c.name, std::strlen(c.name));
        // The distance from the table's start is the row's index; -1 stands for the null returned
        // when nothing matches.
        EXPECT_EQ(row == nullptr ? -1 : static_cast<int>(row - SpecialWeaponTable), c.row) << c.name;
    }
    // Only the given length takes part.
    EXPECT_EQ(MatchSpecialWeapon("grenade", 6), nullptr);
}

// The mark in brackets is taken off before the plain one, and each once at most: "axe_CT_(CT)"
// loses both, "axe_(CT)_CT" only its last, "axe_CT_CT" one of two. The marks must be in capitals,
// so "shotgun(ct)" keeps its ending. Inner underscores become one space each, and trailing ones
// are dropped.
TEST(CleanWeaponNameTest, StripsTheHostsAffixesAndUpperCases) {
    struct Case {
        const char* name;
        const char* cleaned;
    };
    const Case cases[] = {
        {"C_nightstick_(CT)", "NIGHTSTICK"},
        {"c_Baseball_Bat_CT", "BASEBALL BAT"},
        {"shotgun(ct)", "SHOTGUN(CT)"},
        {"sickle__", "SICKLE"},
        {"C_", "C"},
        {"_CT", ""},
        {"Glock_Torch_CT", "GLOCK TORCH"},
        {"c_x", "X"},
        {"C_a__b", "A  B"},
        {"axe_CT_(CT)", "AXE"},
        {"axe_(CT)_CT", "AXE (CT)"},
        {"axe_CT_CT", "AXE CT"},
        {"(CT)", ""},
        {"___", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[kWeaponTextCapacity];
        std::memset(out, 'x', sizeof(out));
        CleanWeaponName(c.name, std::strlen(c.name), out);
        EXPECT_STREQ(out, c.cleaned) << c.name;
    }
    char out[kWeaponTextCapacity];
    // 47 characters go in and 39 come out: the cut is made without an error.
    const std::string longName(47, 'a');
    CleanWeaponName(longName.c_str(), longName.size(), out);
    EXPECT_EQ(std::string(out), std::string(39, 'A'));
}

// Copying stops at the first character outside '!' to '~', after 30 characters, or where the
// readable bytes end, whichever comes first. A leading space therefore leaves the bare prefix
// "wpn_" and a count of 0.
TEST(BuildFontVariantNameTest, TakesLeadingPrintableCharactersUpToThirtyAndTheReadableBytes) {
    struct Case {
        const char* font;
        size_t readable;
        const char* variant;
        uint32_t taken;
    };
    const Case cases[] = {
        {"font2", 40, "wpn_font2", 5},
        {" font2", 40, "wpn_", 0},
        {"a~!b", 40, "wpn_a~!b", 4},
        {"ab\x7f", 40, "wpn_ab", 2},
        {"abcdefghijklmnopqrstuvwxyz0123456789ABCD", 40, "wpn_abcdefghijklmnopqrstuvwxyz0123", 30},
        {"abcdef", 3, "wpn_abc", 3},
    };
    for (const Case& c : cases) {
        char out[kFontVariantNameCapacity];
        // The count covers the characters taken from the font's name, without the four of the
        // prefix.
        EXPECT_EQ(BuildFontVariantName(c.font, c.readable, out), c.taken) << c.font;
        EXPECT_STREQ(out, c.variant);
    }
}

// The byte \xe9 passes through unchanged, and a longer text is cut silently at 39 characters.
TEST(CopyWeaponTextTest, CopiesAtMost39CharactersCasedAsAsked) {
    char out[kWeaponTextCapacity];
    CopyWeaponText("Handgun + Light", true, out);
    EXPECT_STREQ(out, "HANDGUN + LIGHT");
    CopyWeaponText("Handgun + Light\xe9", false, out);
    EXPECT_STREQ(out, "Handgun + Light\xe9");
    const std::string longText(50, 'b');
    CopyWeaponText(longText.c_str(), true, out);
    EXPECT_EQ(std::string(out), std::string(39, 'B'));
}

}  // namespace
