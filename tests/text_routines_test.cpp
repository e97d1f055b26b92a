// The plug-in's own text routines, which stand in for the C runtime's, on plain buffers:
// each row beside what the C runtime's routine gives for it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/text_routines.h"

namespace {

struct CompareCase {
    const char* a;
    const char* b;
    uint32_t limit;
};

TEST(TextRoutinesTest, LengthAndComparisonsAgreeWithTheCRuntime) {
    const CompareCase cases[] = {
        {"", "", 4},          {"a", "", 4},          {"", "a", 4},       {"font2", "font2", 40},
        {"font2", "font", 4}, {"font2", "font", 5},  {"font", "font2", 5}, {"abc", "abd", 2},
        {"abc", "abd", 3},    {"abc", "abc", 0},     {"Abc", "abc", 3},  {"\xE9t\xE9", "\xE9t\xE9", 8},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(TextLength(c.a), std::strlen(c.a)) << c.a;
        EXPECT_EQ(TextsEqual(c.a, c.b), std::strcmp(c.a, c.b) == 0) << c.a << " " << c.b;
        EXPECT_EQ(TextsEqualWithin(c.a, c.b, c.limit), std::strncmp(c.a, c.b, c.limit) == 0)
            << c.a << " " << c.b << " " << c.limit;
    }
}

TEST(TextRoutinesTest, ComparisonWithinALimitReadsNoFurther) {
    // Two unterminated buffers that agree in their first six bytes: the seventh is never read.
    const char a[6] = {'w', 'p', 'n', 'b', 'o', 'x'};
    const char b[6] = {'w', 'p', 'n', 'b', 'o', 'x'};
    EXPECT_TRUE(TextsEqualWithin(a, b, sizeof(a)));
}

struct CopyCase {
    const char* source;
    uint32_t capacity;
    const char* copied;
};

TEST(TextRoutinesTest, CopyCutsAtItsCapacityTerminatesAndZeroesTheRest) {
    const CopyCase cases[] = {
        {"mansneak", 24, "mansneak"}, {"mansneak", 9, "mansneak"}, {"mansneak", 8, "mansnea"},
        {"mansneak", 1, ""},          {"", 5, ""},
    };
    for (const CopyCase& c : cases) {
        char buffer[32];
        std::memset(buffer, 'x', sizeof(buffer));
        CopyTextCut(buffer, c.source, c.capacity);
        EXPECT_STREQ(buffer, c.copied) << c.source << " " << c.capacity;
        for (uint32_t i = static_cast<uint32_t>(std::strlen(c.copied)); i < c.capacity; ++i)
            EXPECT_EQ(buffer[i], '\0') << c.source << " " << c.capacity << " at " << i;
        EXPECT_EQ(buffer[c.capacity], 'x') << "written past the capacity: " << c.source << " " << c.capacity;
    }
    char untouched = 'x';
    CopyTextCut(&untouched, "a", 0);
    EXPECT_EQ(untouched, 'x');
}

}  // namespace
