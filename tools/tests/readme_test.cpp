// The README's table of keys and defaults is the settings table's: regenerate it with
// "hud_check --keys" when a key changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/settings_check.h"

namespace {

std::string WithoutCarriageReturns(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

TEST(ReadmeTest, TheKeyTableIsTheSettingsTable) {
    FILE* f = std::fopen(HUD_README, "rb");
    ASSERT_NE(f, nullptr) << HUD_README;
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) text.append(chunk, n);
    std::fclose(f);
    text = WithoutCarriageReturns(text);
    const std::string begin = "<!-- keys begin -->\n", end = "<!-- keys end -->";
    const size_t from = text.find(begin), to = text.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    ASSERT_LT(from, to);
    EXPECT_EQ(text.substr(from + begin.size(), to - from - begin.size()), SettingsKeyTable());
}

}  // namespace
