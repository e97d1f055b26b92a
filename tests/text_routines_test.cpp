// The plug-in's own text routines, which stand in for the C runtime's, on plain buffers:
// each row beside what the C runtime's routine gives for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/text_routines.h"

namespace {

// One row for two routines: a and the limit go to BoundedLength, and both texts with the same
// limit to BoundedEqual.
struct CompareCase {
    const char* a;
    const char* b;
    size_t limit;
};

TEST(TextRoutinesTest, LengthAndComparisonAgreeWithTheCRuntimeWithinTheirLimit) {
    // The limit decides several rows: "font2" and "font" are equal within 4 characters but not
    // within 5, where '2' meets the terminator. A limit of 0 makes any two texts equal.
    const CompareCase cases[] = {
        {"", "", 4},          {"a", "", 4},          {"", "a", 4},       {"font2", "font2", 40},
        {"font2", "font", 4}, {"font2", "font", 5},  {"font", "font2", 5}, {"abc", "abd", 2},
        {"abc", "abd", 3},    {"abc", "abc", 0},     {"Abc", "abc", 3},  {"\xE9t\xE9", "\xE9t\xE9", 8},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(BoundedLength(c.a, c.limit), std::min(std::strlen(c.a), c.limit)) << c.a << " " << c.limit;
        EXPECT_EQ(BoundedEqual(c.a, c.b, c.limit), std::strncmp(c.a, c.b, c.limit) == 0)
            << c.a << " " << c.b << " " << c.limit;
    }
}

TEST(TextRoutinesTest, ALimitIsNeverReadPast) {
    // Two unterminated buffers that agree in their first six bytes: the seventh is never read.
    const char a[6] = {'w', 'p', 'n', 'b', 'o', 'x'};
    // Without a terminator sizeof is 6, the number of characters, so the limit alone can end the
    // comparison.
    const char b[6] = {'w', 'p', 'n', 'b', 'o', 'x'};
    EXPECT_TRUE(BoundedEqual(a, b, sizeof(a)));
    EXPECT_EQ(BoundedLength(a, sizeof(a)), sizeof(a));
    // Room for 8 against a source limit of 6: here the source's limit ends the copy, not the
    // capacity, and the terminator is still added.
    char copy[8];
    EXPECT_EQ(BoundedCopy(copy, sizeof(copy), a, sizeof(a)), sizeof(a));
    EXPECT_STREQ(copy, "wpnbox");
}

// The capacity counts the terminator, so 9 holds all of "mansneak", 8 cuts it to seven characters
// and 1 leaves an empty text.
struct CopyCase {
    const char* source;
    size_t capacity;
    const char* copied;
};

TEST(TextRoutinesTest, CopyCutsAtItsCapacityAndTerminates) {
    const CopyCase cases[] = {
        {"mansneak", 24, "mansneak"}, {"mansneak", 9, "mansneak"}, {"mansneak", 8, "mansnea"},
        {"mansneak", 1, ""},          {"", 5, ""},
    };
    for (const CopyCase& c : cases) {
        char buffer[32];
        // The filling exposes both a missing terminator and a write beyond the capacity. The
        // buffer must stay longer than the largest capacity, 24, because the byte at that index is
        // read below.
        std::memset(buffer, 'x', sizeof(buffer));
        // The source limit of 64 exceeds every source, so only the capacity cuts. The result is
        // the length stored, not the source's: 7 for capacity 8.
        EXPECT_EQ(BoundedCopy(buffer, c.capacity, c.source, 64), std::strlen(c.copied)) << c.source;
        EXPECT_STREQ(buffer, c.copied) << c.source << " " << c.capacity;
        EXPECT_EQ(buffer[c.capacity], 'x') << "written past the capacity: " << c.source << " " << c.capacity;
    }
}

TEST(TextRoutinesTest, CaseFoldingTurnsTheAsciiLettersAloneAsTheCRuntimeDoesInItsCLocale) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        // std::tolower gets the int from 0 to 255, since a negative char would be undefined for
        // it. Bytes that are not ASCII letters must come back unchanged.
        EXPECT_EQ(LowerAscii(c), letter ? static_cast<char>(std::tolower(byte)) : c) << byte;
        EXPECT_EQ(UpperAscii(c), letter ? static_cast<char>(std::toupper(byte)) : c) << byte;
    }
    // Case is ignored for ASCII only: 0xC9 and 0xE9 are one letter's two cases in Latin-1, yet
    // count as different. A text that is merely the start of the other is different too.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } names[] = {
        {"Weapon", "wEAPON", true}, {"Weapon", "Weapons", false}, {"", "", true},        {"State01", "state01", true},
        {"\xC9", "\xE9", false},    {"[Bars]", "[bars]", true},   {"Bars", "Bar", false},
    };
    for (const auto& n : names) EXPECT_EQ(SameTextIgnoringAsciiCase(n.a, n.b), n.same) << n.a << " " << n.b;
}

TEST(TextRoutinesTest, DigitsAreThoseOfTheCRuntimesFormatting) {
    for (uint32_t value : {0u, 7u, 10u, 255u, 0x55BC80u, 1000000000u, 4294967295u}) {
        char expected[16];
        // The spare zero byte ends the text even when all digits are used, so the test does not
        // depend on WriteDigits to terminate it.
        char digits[kDigitsCapacity + 1] = {};
        std::snprintf(expected, sizeof(expected), "%u", value);
        EXPECT_EQ(WriteDigits(value, 10, digits), std::strlen(expected));
        EXPECT_STREQ(digits, expected);
        // The hexadecimal text can be shorter, as 4294967295 has ten digits and FFFFFFFF eight;
        // without clearing, old digits would trail behind it.
        std::memset(digits, 0, sizeof(digits));
        std::snprintf(expected, sizeof(expected), "%X", value);
        EXPECT_EQ(WriteDigits(value, 16, digits), std::strlen(expected));
        EXPECT_STREQ(digits, expected);
    }
    for (const char* text : {"", "a", "hud.asi", "State13"}) EXPECT_EQ(TextLength(text), std::strlen(text)) << text;
}

}  // namespace
