// The per-value and per-name rules of the settings file, through their plain interface:
// the section, the key and the raw text in, the rules and the nearest name out, the
// message in a caller's fixed buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/setting_rules.h"

namespace {

uint32_t Bits(std::initializer_list<SettingRule> rules) {
    uint32_t bits = 0;
    for (SettingRule r : rules) bits |= SettingRuleBit(r);
    return bits;
}

TEST(SettingRulesTest, EachValueGivesExactlyItsRules) {
    struct Case {
        const char* section;
        const char* key;
        const char* raw;
        uint32_t rules;
    };
    const std::string long32 = "0.30000000000000000000000000001x";
    const Case cases[] = {
        {"Icon", "Enabled", "true", Bits({SettingRule::NumberText})},
        {"icon", "enabled", "1", 0},
        {"Weapon", "Enabled", "", 0},
        {"Weapon", "Enabled", "0.9", Bits({SettingRule::IntegerCut})},
        {"Weapon", "BoxWidth", "5.", 0},
        {"Weapon", "BoxWidth", " 0.3", Bits({SettingRule::NumberText})},
        {"Weapon", "BoxWidth", long32.c_str(), Bits({SettingRule::NumberCut})},
        {"Weapon", "BoxWidth", "0.3 ; wider", Bits({SettingRule::InlineComment})},
        {"Weapon", "BoxWidth", "0 ; off", Bits({SettingRule::InlineComment, SettingRule::NotPositive})},
        {"Weapon", "BoxWidth", "abc", Bits({SettingRule::NumberText})},
        {"Weapon", "AmmoTextScale", "-2", Bits({SettingRule::NotPositive})},
        {"Weapon", "NameGap", "-2", 0},
        {"Weapon", "TextCentre", "9", 0},
        {"Icon", "Y", "2.0001", Bits({SettingRule::OffScreen})},
        {"Icon", "Y", "-1", 0},
        {"Bars", "Y", "-7", 0},
        {"Bars", "Y", "7", Bits({SettingRule::OffScreen})},
        {"Weapon", "Font", "abcdefghijklmno", 0},
        {"Weapon", "Font", "abcdefghijklmnop", Bits({SettingRule::TextCut})},
        {"Weapon", "Font", "font3 // big", Bits({SettingRule::InlineComment})},
        {"Context", "State3", "a;b", Bits({SettingRule::InlineComment})},
    };
    for (const Case& c : cases) {
        const SettingKey* key = FindSettingKey(c.section, c.key);
        ASSERT_NE(key, nullptr) << c.section << "." << c.key;
        EXPECT_EQ(CheckSettingValue(*key, c.raw), c.rules) << c.section << "." << c.key << "=" << c.raw;
    }
}

TEST(SettingRulesTest, NamesGiveTheirRuleAndTheNearestKnownName) {
    struct Case {
        const char* section;
        const char* key;  // null: the section alone
        SettingRule rule;
        const char* nearest;  // null: none
    };
    const Case cases[] = {
        {"Weapon", "BoxWidth", SettingRule::None, nullptr},
        {"WEAPON", nullptr, SettingRule::None, nullptr},
        {"Names", "anything_at_all", SettingRule::None, nullptr},
        {"Weapn", nullptr, SettingRule::UnknownSection, "Weapon"},
        {"Icns", "x", SettingRule::UnknownSection, "Icons"},
        {"Graphics", nullptr, SettingRule::UnknownSection, nullptr},
        {"Weapon", "BoxWitdh", SettingRule::UnknownKey, "BoxWidth"},
        {"Weapon", "Zzzzzzzz", SettingRule::UnknownKey, nullptr},
        {"Bars", "HideSwapper", SettingRule::OtherSectionKey, "Weapon"},
        {"Context", "State01", SettingRule::ContextKey, "State1"},
        {"Context", "state0010", SettingRule::ContextKey, "State10"},
        {"Context", "State14", SettingRule::ContextKey, nullptr},
        {"Context", "State99999999999", SettingRule::ContextKey, nullptr},
        {"Context", "State13", SettingRule::None, nullptr},
    };
    for (const Case& c : cases) {
        const char* nearest = "untouched";
        EXPECT_EQ(CheckSettingName(c.section, c.key, &nearest), c.rule) << c.section << " " << (c.key ? c.key : "");
        EXPECT_EQ(std::string(nearest ? nearest : "(none)"), std::string(c.nearest ? c.nearest : "(none)"))
            << c.section << " " << (c.key ? c.key : "");
    }
}

TEST(SettingRulesTest, MessagesFitTheCallersBufferAndEndInZero) {
    const SettingKey& enabled = *FindSettingKey("Icon", "Enabled");
    char full[256];
    const uint32_t length = DescribeSettingValue(SettingRule::NumberText, enabled, "true", full, sizeof(full));
    EXPECT_EQ(std::string(full), "\"true\" is read as 0: numbers are plain decimals (digits, an optional leading "
                                 "'-' and one '.'); reading stops at \"true\"");
    EXPECT_EQ(length, std::string(full).size());
    char small[12];
    std::memset(small, 'x', sizeof(small));
    EXPECT_EQ(DescribeSettingValue(SettingRule::NumberText, enabled, "true", small, sizeof(small)), 11u);
    EXPECT_EQ(std::string(small), std::string(full, 11));
    char none[1] = {'x'};
    EXPECT_EQ(DescribeSettingName(SettingRule::UnknownKey, "Weapon", "BoxWitdh", "BoxWidth", none, 1), 0u);
    EXPECT_EQ(none[0], '\0');

    const SettingKey& font = *FindSettingKey("Weapon", "Font");
    DescribeSettingValue(SettingRule::TextCut, font, "abcdefghijklmnopq", full, sizeof(full));
    EXPECT_EQ(std::string(full), "\"abcdefghijklmnopq\" has 17 characters; the plug-in uses the first 15: "
                                 "\"abcdefghijklmno\"");
    DescribeSettingValue(SettingRule::IntegerCut, *FindSettingKey("Weapon", "WideClass"), "-3000000000", full,
                         sizeof(full));
    EXPECT_EQ(std::string(full), "\"-3000000000\" is used as -2147483648: this key takes whole numbers (the value "
                                 "is out of range)");
    DescribeSettingName(SettingRule::UnknownKey, "Weapon", "BoxWitdh", "BoxWidth", full, sizeof(full));
    EXPECT_EQ(std::string(full), "the plug-in never reads this key; did you mean BoxWidth?");
}

TEST(SettingRulesTest, PerWeaponEntriesAreCutAtTheirSectionsBuffers) {
    struct Case {
        const char* section;
        uint32_t valueLength;
        uint32_t keyLength;
        uint32_t rules;
    };
    const Case cases[] = {
        {"Names", 39, 47, 0},
        {"names", 40, 47, Bits({SettingRule::TextCut})},
        {"Icons", 23, 48, Bits({SettingRule::WeaponKeyLong})},
        {"Icons", 24, 1, Bits({SettingRule::TextCut})},
        {"VrelKeys", 15, 1, 0},
        {"VrelKeys", 16, 60, Bits({SettingRule::TextCut, SettingRule::WeaponKeyLong})},
        {"Weapon", 99, 99, 0},  // not a per-weapon section
    };
    for (const Case& c : cases) {
        const std::string value(c.valueLength, 'v'), key(c.keyLength, 'k');
        EXPECT_EQ(CheckWeaponEntry(c.section, key.c_str(), value.c_str()), c.rules)
            << c.section << " " << c.valueLength << " " << c.keyLength;
    }
}

}  // namespace
