// The load log's reload line: what a reading of the edited file changed, each value as the
// settings file would hold it (the number writer itself is tested in settings_test.cpp).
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

// Parses the text with the settings' own number reader and narrows the result to float, so a case
// holds the very value that the same text in a file would give.
float ReadBack(const std::string& text) { return static_cast<float>(ParseSettingNumber(text.c_str())); }

struct ChangeCase {
    const char* name;
    std::function<void(HudSettingsRecord&)> edit;  // from the initial record
    uint32_t changed;
    const char* line;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ReloadLineTest : public ::testing::TestWithParam<ChangeCase> {};

// The edit works on a copy of the initial record, so whatever the line reports comes from the edit
// alone. Both the returned count and the whole text are checked, as the line names at most eight
// changes.
TEST_P(ReloadLineTest, NamesEachChangeWithItsOldAndNewValue) {
    const ChangeCase& c = GetParam();
    HudSettingsRecord after = kHudSettingsInitial;
    c.edit(after);
    HudLogLine line;
    EXPECT_EQ(DescribeSettingsChanges(line, kHudSettingsInitial, after), c.changed);
    EXPECT_EQ(std::string(line.text, line.length), c.line);
}

// Copies without a bound, so the text and its zero must fit the field; a texture name has room for
// 23 characters.
void SetText(char* field, const char* text) { std::strcpy(field, text); }

const ChangeCase kChangeCases[] = {
    {"Nothing", [](HudSettingsRecord&) {}, 0, "settings: read again after an edit, no value changed"},
    {"OneNumber", [](HudSettingsRecord& r) { r.Weapon.BoxWidth = ReadBack("0.3"); }, 1,
     "settings: read again after an edit, 1 value changed: [Weapon] BoxWidth 0.24 -> 0.3"},
    // One of each kind, in the table's order whatever order they were edited in.
    {"EachKind",
     [](HudSettingsRecord& r) {
         // The quotient is not a short decimal, so the line shows 1.7777778, enough digits to read
         // back as the same float.
         r.Weapon.Area = 16.0f / 9.0f;
         // Only the first three numbers appear in the line, as 255,0,64. The old side reads
         // "(palette)" because the initial record sets no colour of its own here.
         r.Bars.HealthLowColour = {255, 0, 64, 1};
         SetText(r.Context.State0, "manuse");
         SetText(r.Icon.IdlePose, "manrun");
         r.Icon.Enabled = 0;
         r.Bars.Opacity = ReadBack("0.5");
     },
     6,
     "settings: read again after an edit, 6 values changed: [Icon] Enabled 1 -> 0, [Bars] HealthLowColour "
     "(palette) -> 255,0,64, [Bars] Opacity 1 -> 0.5, [Weapon] Area 0 -> 1.7777778, [Icon] IdlePose mansneak -> manrun, "
     "[Context] State0 (empty) -> manuse"},
    {"TenNumbers",
     [](HudSettingsRecord& r) {
         // Three [Icon] values, six of [Bars] and one of [Weapon] make ten. The first eight in
         // table order end with [Bars] Gap, so BelowRadar and BoxWidth are the "2 more".
         r.Icon.Gap = r.Icon.Y = r.Icon.Height = 0.5f;
         r.Bars.X = r.Bars.Y = r.Bars.Width = r.Bars.Height = r.Bars.Gap = r.Bars.BelowRadar = 0.5f;
         r.Weapon.BoxWidth = 0.5f;
     },
     10,
     "settings: read again after an edit, 10 values changed: [Icon] Gap 0.012 -> 0.5, [Icon] Y 0.69 -> 0.5, "
     "[Icon] Height 0.24 -> 0.5, [Bars] X -1 -> 0.5, [Bars] Y -1 -> 0.5, [Bars] Width 0.056 -> 0.5, [Bars] Height 0.0085 -> 0.5, "
     "[Bars] Gap 0.01 -> 0.5, and 2 more"},
};
INSTANTIATE_TEST_SUITE_P(Edits, ReloadLineTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fourteen changes of the longest texts: eight named, whole, and the others counted.
TEST(ReloadLineTest, NamesEightChangesAndCountsTheRest) {
    HudSettingsRecord after = kHudSettingsInitial;
    const char kLong[] = "abcdefghijklmnopqrstuvw";  // 23 characters, the most a texture name holds
    // Reaches the state fields through the table of member pointers, so each of them changes, and
    // with the longest text allowed.
    for (int state = 0; state < kContextStateCount; ++state) SetText(after.Context.*kContextStateFields[state], kLong);
    HudLogLine line;
    EXPECT_EQ(DescribeSettingsChanges(line, kHudSettingsInitial, after), 14u);
    const std::string text(line.text, line.length);
    // A length below the capacity shows that eight of the longest changes fit uncut; if the line
    // were full, its end, with the count of the rest, could be lost.
    ASSERT_LT(line.length, kHudLogLineCapacity) << text;
    std::string expected = "settings: read again after an edit, 14 values changed: ";
    for (int state = 0; state < 8; ++state) {
        // The old text is taken from the initial record, and an empty one is shown as "(empty)",
        // so the expected line follows the record if its defaults change.
        const std::string before = kHudSettingsInitial.Context.*kContextStateFields[state];
        expected += (state == 0 ? "" : ", ") + std::string("[Context] State") + std::to_string(state) + " " +
                    (before.empty() ? "(empty)" : before) + " -> " + kLong;
    }
    EXPECT_EQ(text, expected + ", and 6 more");
}

}  // namespace
