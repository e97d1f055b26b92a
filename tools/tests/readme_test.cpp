// The README's table of keys and defaults is the settings table's: regenerate it with
// "hud_check --keys" when a key changes. Its description of scenario files names every
// key the scenario reader takes, under its own section.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "hostsim/hostsim.h"
#include "tools/preview/preview_scenario.h"
#include "tools/check/settings_check.h"

namespace {

std::string WithoutCarriageReturns(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

std::string Readme() { return WithoutCarriageReturns(sim::ReadWholeFile(HUD_README)); }

TEST(ReadmeTest, TheKeyTableIsTheSettingsTable) {
    const std::string text = Readme();
    ASSERT_FALSE(text.empty()) << HUD_README;
    const std::string begin = "<!-- keys begin -->\n", end = "<!-- keys end -->";
    const size_t from = text.find(begin), to = text.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    ASSERT_LT(from, to);
    EXPECT_EQ(text.substr(from + begin.size(), to - from - begin.size()), SettingsKeyTable());
}

TEST(ReadmeTest, EveryScenarioKeyIsDescribedInItsSection) {
    std::string text = Readme();
    const std::string begin = "<!-- scenario keys begin -->", end = "<!-- scenario keys end -->";
    const size_t from = text.find(begin), to = text.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    std::string block = text.substr(from, to - from);
    for (char& c : block) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& key : ScenarioKeys()) {
        // The section's heading "`[player]`", then "`health=" before the next heading.
        const size_t section = block.find("`[" + key.first + "]`");
        ASSERT_NE(section, std::string::npos) << key.first;
        const size_t next = block.find("\n`[", section + 1);
        const std::string part = block.substr(section, next == std::string::npos ? std::string::npos : next - section);
        if (!key.second.empty()) {
            EXPECT_NE(part.find("`" + key.second + "="), std::string::npos) << key.first << " " << key.second;
        }
    }
}

}  // namespace
