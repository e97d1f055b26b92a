// The load log's reload line: what a reading of the edited file changed, each value as the
// settings file would hold it, and the number writer it takes its numbers from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "settings/hud_settings.h"
#include "settings/setting_number.h"
#include "settings/settings_changes.h"

namespace {

std::string Written(float value) {
    char text[kSettingNumberWriteCapacity];
    const uint32_t length = WriteSettingNumber(value, text);
    EXPECT_EQ(length, std::strlen(text));
    return text;
}

float ReadBack(const std::string& text) { return static_cast<float>(ParseSettingNumber(text.c_str())); }

// Values as a settings file gives them (the parser's own reading of the text), and what
// is written for each: the text it came from, the shortest that reads back to it.
TEST(WriteSettingNumberTest, WritesTheShortestPlainTextThatReadsBackToTheValue) {
    const char* const kTexts[] = {"0.24", "0.005", "0.01", "0.0258", "1.35", "0.3", "-1", "0", "1",
                                  "50", "123456", "0.0085", "-0.75", "16777216", "0.000001"};
    for (const char* text : kTexts) EXPECT_EQ(Written(ReadBack(text)), text) << text;
}

// Texts as a player may write them, with up to six fraction digits: the value each gives
// is written as a text that gives the same value, and no longer than the player's.
TEST(WriteSettingNumberTest, EveryValueATextGivesIsWrittenShortAndReadsBackEqual) {
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text = next(4) == 0 ? "-" : "";
        text += std::to_string(next(3) == 0 ? next(100000) : next(10));
        const uint32_t fraction = next(7);
        if (fraction > 0) text += ".";
        for (uint32_t d = 0; d < fraction; ++d) text += static_cast<char>('0' + next(10));
        const float value = ReadBack(text);
        const std::string written = Written(value);
        ASSERT_EQ(ReadBack(written), value) << text << " is written " << written;
        ASSERT_LE(written.size(), text.size()) << text << " is written " << written;
    }
}

// Any float, also one that no text gives (the parser's sums step past some of the
// smallest): a plain text (digits, at most one '.', a leading '-'), never an exponent.
TEST(WriteSettingNumberTest, AnyFloatIsWrittenPlain) {
    const float kValues[] = {0.24f, 1.0f / 3.0f, 1e-10f, 1e-30f, std::numeric_limits<float>::denorm_min(),
                             3.4028235e38f, 1e20f, 16777215.5f, 8388607.5f, -0.1f, 2.5e-5f, 1.7777778f};
    for (const float value : kValues) {
        for (const auto writer : {WriteSettingNumber, WriteNearestNumber}) {
            char text[kSettingNumberWriteCapacity];
            writer(value, text);
            const std::string written = text;
            EXPECT_EQ(written.find_first_not_of("-.0123456789"), std::string::npos) << value << ": " << written;
            EXPECT_LE(std::count(written.begin(), written.end(), '.'), 1) << written;
        }
    }
    EXPECT_EQ(Written(3.4028235e38f), "340282346638528859811704183484516925440");
    EXPECT_EQ(Written(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(Written(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(Written(std::numeric_limits<float>::quiet_NaN()), "nan");
}

// A default as the default file writes it: the shortest decimal whose nearest float it is.
TEST(WriteNearestNumberTest, WritesTheDecimalTheValueIsNearest) {
    const struct {
        float value;
        const char* text;
    } kCases[] = {{0.24f, "0.24"}, {0.005f, "0.005"}, {0.0085f, "0.0085"}, {-1.0f, "-1"}, {1.35f, "1.35"},
                  {0.0258f, "0.0258"}, {1.0f / 3.0f, "0.33333334"}, {1e-10f, "0.0000000001"}};
    for (const auto& c : kCases) {
        char text[kSettingNumberWriteCapacity];
        WriteNearestNumber(c.value, text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

struct ChangeCase {
    const char* name;
    std::function<void(HudSettingsRecord&)> edit;  // from the initial record
    uint32_t changed;
    const char* line;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ReloadLineTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ReloadLineTest, NamesEachChangeWithItsOldAndNewValue) {
    const ChangeCase& c = GetParam();
    HudSettingsRecord after = kHudSettingsInitial;
    c.edit(after);
    HudLogLine line;
    EXPECT_EQ(DescribeSettingsChanges(line, kHudSettingsInitial, after), c.changed);
    EXPECT_EQ(std::string(line.text, line.length), c.line);
}

void SetText(char* field, const char* text) { std::strcpy(field, text); }

const ChangeCase kChangeCases[] = {
    {"Nothing", [](HudSettingsRecord&) {}, 0, "settings: read again after an edit, no value changed"},
    {"OneNumber", [](HudSettingsRecord& r) { r.Weapon.BoxWidth = ReadBack("0.3"); }, 1,
     "settings: read again after an edit, 1 value changed: Weapon.BoxWidth 0.24 -> 0.3"},
    // One of each kind, in the table's order whatever order they were edited in.
    {"EachKind",
     [](HudSettingsRecord& r) {
         r.Weapon.Area = 16.0f / 9.0f;
         r.Bars.HealthLowColour = {255, 0, 64, 1};
         SetText(r.ContextIcons[0], "manuse");
         SetText(r.Icon.IdlePose, "manrun");
         r.Icon.Enabled = 0;
         r.Bars.Opacity = ReadBack("0.5");
     },
     6,
     "settings: read again after an edit, 6 values changed: Icon.Enabled 1 -> 0, Bars.HealthLowColour "
     "(palette) -> 255,0,64, Bars.Opacity 1 -> 0.5, Weapon.Area 0 -> 1.7777778, Icon.IdlePose mansneak -> manrun, "
     "Context.State0 (empty) -> manuse"},
    {"TenNumbers",
     [](HudSettingsRecord& r) {
         r.Icon.Gap = r.Icon.Y = r.Icon.Height = 0.5f;
         r.Bars.X = r.Bars.Y = r.Bars.Width = r.Bars.Height = r.Bars.Gap = r.Bars.BelowRadar = 0.5f;
         r.Weapon.BoxWidth = 0.5f;
     },
     10,
     "settings: read again after an edit, 10 values changed: Icon.Gap 0.012 -> 0.5, Icon.Y 0.69 -> 0.5, "
     "Icon.Height 0.24 -> 0.5, Bars.X -1 -> 0.5, Bars.Y -1 -> 0.5, Bars.Width 0.056 -> 0.5, Bars.Height 0.0085 -> 0.5, "
     "Bars.Gap 0.01 -> 0.5, and 2 more"},
};
INSTANTIATE_TEST_SUITE_P(Edits, ReloadLineTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Changes too long for one line: as many as fit are named, whole, and the count of the
// others still ends the line.
TEST(ReloadLineTest, ChangesBeyondTheLineAreCountedNotCut) {
    HudSettingsRecord after = kHudSettingsInitial;
    const char kLong[] = "abcdefghijklmnopqrstuvw";  // 23 characters, the most a texture name holds
    for (int state = 0; state < kContextStateCount; ++state) SetText(after.ContextIcons[state], kLong);
    HudLogLine line;
    EXPECT_EQ(DescribeSettingsChanges(line, kHudSettingsInitial, after), 14u);
    const std::string text(line.text, line.length);
    ASSERT_LT(line.length, kHudLogLineCapacity) << text;
    size_t named = 0;
    for (size_t at = text.find(std::string(" -> ") + kLong); at != std::string::npos;
         at = text.find(std::string(" -> ") + kLong, at + 1))
        ++named;
    EXPECT_GT(named, 2u) << text;
    EXPECT_LE(named, kNamedSettingChanges) << text;
    const std::string tail = ", and " + std::to_string(14 - named) + " more";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    // Every named change is whole: the one before the count ends with the new value.
    EXPECT_EQ(text.substr(text.size() - tail.size() - (sizeof(kLong) - 1)), kLong + tail) << text;
}

}  // namespace
