// The per-value and per-name rules of the settings file, through their plain interface:
// the section, the key and the raw text in, the rules and the nearest name out, the
// message in a caller's fixed buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/setting_number.h"
#include "settings/setting_rules.h"

namespace {

// Folds the rules a row expects into one mask, one SettingRuleBit each, so that a single value can
// be expected to break several rules at once. The tables write a plain 0 where nothing is to be
// reported.
uint32_t Bits(std::initializer_list<SettingRule> rules) {
    uint32_t bits = 0;
    for (SettingRule r : rules) bits |= SettingRuleBit(r);
    return bits;
}

// The mask is compared whole, so a rule too many fails a row just as a missing one does. Whoever
// adds a rule or moves a limit has to go through the rows whose values it now touches.
TEST(SettingRulesTest, EachValueGivesExactlyItsRules) {
    struct Case {
        const char* section;
        const char* key;
        const char* raw;
        uint32_t rules;
    };
    // The x is the 32nd character, one past the 31 that count. That is why the rows using this
    // text expect NumberCut alone and no NumberText or BadRatio: the stray letter is cut off
    // before the number is judged.
    const std::string long32 = "0.30000000000000000000000000001x";
    // Many rows stand on either side of a limit: BoxWidth "2." passes and 2.0001 is TooLarge, a
    // Font of 15 characters passes and one of 16 is TextCut, HealthMid 1 passes and 1.0001 is
    // OutOfRange. Rows with two bits show that one finding does not hide another: Opacity "50%"
    // has text after its digits, and the 50 read from them is above 1 as well.
    const Case cases[] = {
        {"Icon", "Enabled", "true", Bits({SettingRule::NumberText})},
        {"icon", "enabled", "1", 0},
        {"Weapon", "Enabled", "", 0},
        {"Weapon", "Enabled", "0.9", Bits({SettingRule::IntegerCut})},
        {"Weapon", "BoxWidth", "2.", 0},
        {"Weapon", "BoxWidth", "2.0001", Bits({SettingRule::TooLarge})},
        {"Weapon", "NameHeight", "123456", Bits({SettingRule::TooLarge})},
        {"Weapon", "IconHeight", "5", 0},  // a multiple of the box's height, not of the screen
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
        {"Bars", "HealthHighColour", " 1 , 2 , 3 ", 0},
        {"Bars", "HealthHighColour", "1,2,256", Bits({SettingRule::BadColour})},
        {"Bars", "SecondColour", "1,2,3 ; blue", Bits({SettingRule::InlineComment, SettingRule::BadColour})},
        {"Bars", "HealthMid", "1", 0},
        {"Bars", "HealthMid", "1.0001", Bits({SettingRule::OutOfRange})},
        {"Bars", "HealthLow", "-0.1", Bits({SettingRule::OutOfRange})},
        {"Bars", "Opacity", "0", 0},
        {"Weapon", "Opacity", "2", Bits({SettingRule::OutOfRange})},
        {"Icon", "Opacity", "50%", Bits({SettingRule::NumberText, SettingRule::OutOfRange})},
        {"Bars", "Palette", "1", 0},
        {"Bars", "Palette", "2", Bits({SettingRule::OutOfRange})},
        {"Bars", "Palette", "-1", Bits({SettingRule::OutOfRange})},
        {"Weapon", "Area", "0", 0},
        {"Weapon", "Area", "16:9", 0},
        {"weapon", "area", " 21 : 9 ", 0},
        {"Weapon", "Area", "1.7778", 0},
        {"Weapon", "Area", "16/9", Bits({SettingRule::BadRatio})},
        {"Weapon", "Area", "wide", Bits({SettingRule::BadRatio})},
        {"Weapon", "Area", "0:9", Bits({SettingRule::BadRatio})},
        {"Weapon", "Area", "16:0", Bits({SettingRule::BadRatio})},
        {"Weapon", "Area", "-1.5", Bits({SettingRule::BadRatio})},
        {"Weapon", "Area", "16:9 ; wide", Bits({SettingRule::InlineComment, SettingRule::BadRatio})},
        {"Weapon", "Area", long32.c_str(), Bits({SettingRule::NumberCut})},  // its first 31: 0.3
        // A scale not above 0 counts as 1: told as not positive, never as out of range.
        {"Weapon", "Scale", "1.5", 0},
        {"Weapon", "Scale", "0", Bits({SettingRule::NotPositive})},
        {"Bars", "Scale", "-2", Bits({SettingRule::NotPositive})},
        {"Weapon", "Scale", "big", Bits({SettingRule::NumberText, SettingRule::NotPositive})},
        {"Bars", "Scale", "9", 0},
        {"Weapon", "Y", "-1", 0},
        {"Weapon", "Y", "3", Bits({SettingRule::OffScreen})},
        {"Icon", "X", "0.5", 0},
        {"Icon", "X", "2.5", Bits({SettingRule::OffScreen})},
    };
    for (const Case& c : cases) {
        // The lookup ignores letter case for both names, which the rows with "icon" and "enabled"
        // and with "weapon" and "area" depend on.
        const SettingKey* key = FindSettingKey(c.section, c.key);
        // A row naming a key the table lacks ends the test here, since the next line dereferences
        // the pointer.
        ASSERT_NE(key, nullptr) << c.section << "." << c.key;
        EXPECT_EQ(CheckSettingValue(*key, c.raw), c.rules) << c.section << "." << c.key << "=" << c.raw;
    }
}

// Four results are told apart: a section nobody knows, a key nobody knows, a key that another
// section reads, and a [Context] key that is not written as one of its states. The section is
// judged first, so "Icns" with key "x" reports the section and says nothing of the key.
TEST(SettingRulesTest, NamesGiveTheirRuleAndTheNearestKnownName) {
    struct Case {
        const char* section;
        const char* key;  // null: the section alone
        SettingRule rule;
        const char* nearest;  // null: none
        uint32_t candidates;  // the names as near, or the sections of the key: 1 is one clear suggestion
    };
    // The candidate count tells a clear suggestion from a tie: "Z" in [Bars] is one letter from
    // both X and Y, so X is named but the count is 2. For [Context], leading zeros are dropped to
    // find the state meant (State01 gives State1), State13 is the last one accepted, and State14
    // has nothing to suggest. State99999999999 does not fit in 32 bits and must still be refused
    // like State14.
    const Case cases[] = {
        {"Weapon", "BoxWidth", SettingRule::None, nullptr, 0},
        {"WEAPON", nullptr, SettingRule::None, nullptr, 0},
        {"Names", "anything_at_all", SettingRule::None, nullptr, 0},
        {"Weapn", nullptr, SettingRule::UnknownSection, "Weapon", 1},
        {"Icns", "x", SettingRule::UnknownSection, "Icons", 1},
        {"Graphics", nullptr, SettingRule::UnknownSection, nullptr, 0},
        {"Weapon", "BoxWitdh", SettingRule::UnknownKey, "BoxWidth", 1},
        {"Weapon", "Zzzzzzzz", SettingRule::UnknownKey, nullptr, 0},
        {"Bars", "Z", SettingRule::UnknownKey, "X", 2},  // X and Y
        {"Bars", "HealthHiColour", SettingRule::UnknownKey, "HealthHighColour", 2},  // and HealthMidColour
        {"Bars", "HideSwapper", SettingRule::OtherSectionKey, "Weapon", 1},
        {"Bars", "Enabled", SettingRule::OtherSectionKey, "Icon", 2},  // and Weapon
        {"Context", "Opacity", SettingRule::OtherSectionKey, "Bars", 3},
        {"Plugin", "Y", SettingRule::OtherSectionKey, "Icon", 3},  // Bars and Weapon too
        {"Context", "Scale", SettingRule::OtherSectionKey, "Bars", 2},
        {"Context", "State01", SettingRule::ContextKey, "State1", 1},
        {"Context", "state0010", SettingRule::ContextKey, "State10", 1},
        {"Context", "State14", SettingRule::ContextKey, nullptr, 0},
        {"Context", "State99999999999", SettingRule::ContextKey, nullptr, 0},
        {"Context", "State13", SettingRule::None, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Both outputs start with values no row expects, so a row with a null name and a count of
        // 0 passes only if the call writes them even when it finds nothing wrong.
        const char* nearest = "untouched";
        uint32_t candidates = 99;
        EXPECT_EQ(CheckSettingName(c.section, c.key, &nearest, &candidates), c.rule)
            << c.section << " " << (c.key ? c.key : "");
        // Null is turned into "(none)" on both sides because a std::string cannot be built from a
        // null pointer. The texts are compared, not the addresses.
        EXPECT_EQ(std::string(nearest ? nearest : "(none)"), std::string(c.nearest ? c.nearest : "(none)"))
            << c.section << " " << (c.key ? c.key : "");
        EXPECT_EQ(candidates, c.candidates) << c.section << " " << (c.key ? c.key : "");
    }
}

// Covers the buffer contract shared by the describing functions: the text is cut to the capacity
// less one, a zero follows it, and the return value is the number of characters written, not the
// number the whole message would have needed.
TEST(SettingRulesTest, MessagesFitTheCallersBufferAndEndInZero) {
    const SettingKey& enabled = *FindSettingKey("Icon", "Enabled");
    char full[256];
    const uint32_t length = DescribeSettingValue(SettingRule::NumberText, enabled, "true", full, sizeof(full));
    EXPECT_EQ(std::string(full), "\"true\" is read as 0: numbers are plain decimals (digits, an optional leading "
                                 "'-' and one '.'); reading stops at \"true\"; write 1 for on, 0 for off");
    EXPECT_EQ(length, std::string(full).size());
    // Room for 11 characters and the zero, far less than the message takes, so the call has to cut
    // it.
    char small[12];
    // Filled with a letter so that the zero at the end must come from the call and cannot be left
    // over from cleared memory.
    std::memset(small, 'x', sizeof(small));
    EXPECT_EQ(DescribeSettingValue(SettingRule::NumberText, enabled, "true", small, sizeof(small)), 11u);
    EXPECT_EQ(std::string(small), std::string(full, 11));
    // The smallest buffer: a capacity of 1 holds the zero and no text, so the length is 0 and the
    // 'x' must be overwritten.
    char none[1] = {'x'};
    EXPECT_EQ(DescribeSettingName(SettingRule::UnknownKey, "Weapon", "BoxWitdh", "BoxWidth", none, 1), 0u);
    EXPECT_EQ(none[0], '\0');

    // The message gives the length of the whole text, 17, and then quotes the part that stays, the
    // 15 characters from a to o. The full buffer is reused from here on, and each call starts it
    // afresh.
    const SettingKey& font = *FindSettingKey("Weapon", "Font");
    DescribeSettingValue(SettingRule::TextCut, font, "abcdefghijklmnopq", full, sizeof(full));
    EXPECT_EQ(std::string(full), "\"abcdefghijklmnopq\" has 17 characters; the plug-in uses the first 15: "
                                 "\"abcdefghijklmno\"");
    // -3000000000 lies below the smallest 32-bit integer, so the value used is held at -2147483648
    // instead of wrapping round to a positive number, and the message has to say so.
    DescribeSettingValue(SettingRule::IntegerCut, *FindSettingKey("Weapon", "WideClass"), "-3000000000", full,
                         sizeof(full));
    EXPECT_EQ(std::string(full), "\"-3000000000\" is used as -2147483648: this key takes whole numbers (the value "
                                 "is out of range); write a whole number such as 1");
    DescribeSettingName(SettingRule::UnknownKey, "Weapon", "BoxWitdh", "BoxWidth", full, sizeof(full));
    EXPECT_EQ(std::string(full), "the plug-in never reads this key; did you mean BoxWidth?");
}

// The limits are one less than the buffers, as the zero needs a place. A value may have 39
// characters in [Names], 23 in [Icons] and 15 in [VrelKeys], while a key may have 47 in each of
// them.
TEST(SettingRulesTest, PerWeaponEntriesAreCutAtTheirSectionsBuffers) {
    struct Case {
        const char* section;
        uint32_t valueLength;
        uint32_t keyLength;
        uint32_t rules;
    };
    // Value and key are judged apart, so the [VrelKeys] row with 16 and 60 gets both rules, while
    // an [Icons] value of 23 with a key of 48 gets only the key's. Lowercase "names" shows that
    // the section is matched without regard to case.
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
        // Only the lengths matter here, so the texts are one letter repeated.
        const std::string value(c.valueLength, 'v'), key(c.keyLength, 'k');
        EXPECT_EQ(CheckWeaponEntry(c.section, key.c_str(), value.c_str()), c.rules)
            << c.section << " " << c.valueLength << " " << c.keyLength;
    }
}

// The value meant, and how sure it is: the advice names it, and only a clear one is mended.
TEST(SettingRulesTest, TheValueMeantIsTheAdvicesAndOnlyOneClearMeaningIsClear) {
    struct Case {
        const char* section;
        const char* key;
        const char* raw;
        SettingMeaning meaning;
        const char* value;
    };
    // Clear is kept for text with a single reading, such as a decimal comma or a word for on or
    // off. Once something must be dropped or reinterpreted the result is Likely: "0,5abc" loses
    // its tail, and "10,5" on BoxWidth stops at the comma, leaving 10, which as a percentage is
    // 0.1. "12,50" becomes "12.50" with its last zero, so the player's own digits are kept and not
    // written anew.
    const Case cases[] = {
        {"Weapon", "BoxWidth", "0,3", SettingMeaning::Clear, "0.3"},
        {"Bars", "Gap", "12,50", SettingMeaning::Clear, "12.50"},
        {"Icon", "Y", "0,5abc", SettingMeaning::Likely, "0.5"},
        {"Weapon", "BoxWidth", "0,30000000000000000000000000000001", SettingMeaning::Likely,
         "0.30000000000000000000000000000"},
        {"Weapon", "BoxWidth", "10,5", SettingMeaning::Likely, "0.1"},  // read as a percentage
        {"Icon", "Opacity", "50%", SettingMeaning::Likely, "0.5"},
        {"Icon", "Enabled", "TRUE", SettingMeaning::Clear, "1"},
        {"Weapon", "HideSwapper", "Off", SettingMeaning::Clear, "0"},
        {"Plugin", "Log", "yes", SettingMeaning::Clear, "1"},
        {"Icon", "Enabled", "2", SettingMeaning::Choices, ""},
        {"Icon", "Enabled", "yes please", SettingMeaning::Choices, ""},
        {"Bars", "Palette", "classic", SettingMeaning::Choices, ""},
        {"Plugin", "Notices", "yes", SettingMeaning::Default, "1"},  // a count, not a switch
        {"Weapon", "WideClass", "1.5", SettingMeaning::Likely, "1"},
        {"Bars", "HealthHighColour", "64 200 64", SettingMeaning::Likely, "64,200,64"},
        {"Bars", "SecondColour", "blue", SettingMeaning::Default, "48,128,255"},
        {"Weapon", "BoxHeight", "tall", SettingMeaning::Default, "0.09"},
        {"Weapon", "Font", "font3 ; big", SettingMeaning::None, ""},
        {"Weapon", "Area", "16/9", SettingMeaning::None, ""},
        {"Weapon", "Scale", "1,5", SettingMeaning::Clear, "1.5"},
        {"Bars", "Scale", "0", SettingMeaning::Default, "1"},
    };
    for (const Case& c : cases) {
        const SettingKey& key = *FindSettingKey(c.section, c.key);
        // The value is checked for every row, also where the meaning is Choices or None, so the
        // call must leave an empty, terminated text there.
        char value[kSettingNumberWriteCapacity];
        EXPECT_EQ(MeantSettingValue(key, c.raw, value, sizeof(value)), c.meaning) << c.section << "." << c.key << "=" << c.raw;
        EXPECT_EQ(std::string(value), c.value) << c.section << "." << c.key << "=" << c.raw;
        char advice[96];
        DescribeSettingAdvice(key, c.raw, advice, sizeof(advice));
        // Switch keys with a Clear meaning are left out because their advice names both settings,
        // "write 1 for on, 0 for off", and not just the value meant. The other meanings have
        // wordings of their own, covered by the next test.
        if ((c.meaning == SettingMeaning::Clear && !IsSwitchKey(key)) || c.meaning == SettingMeaning::Likely)
            EXPECT_EQ(std::string(advice), std::string("write ") + c.value) << c.section << "." << c.key << "=" << c.raw;
    }
}

// The advice every number and colour message ends with: what the player most likely meant,
// else the key's default as the default settings file writes it.
TEST(SettingRulesTest, AdviceSaysWhatToWrite) {
    struct Case {
        const char* section;
        const char* key;
        const char* raw;
        const char* advice;
    };
    // A value over the limit is first tried as a percentage, so 50 becomes 0.5, while 123456 gives
    // nothing usable and falls back to the default. A default number is offered as an example, "a
    // number such as 0.09", but a default colour is given bare, as "write 48,128,255". A text key
    // such as Font gets no advice at all, and the length is then 0.
    const Case cases[] = {
        {"Weapon", "BoxWidth", "50", "write 0.5"},
        {"Icon", "Opacity", "50%", "write 0.5"},
        {"Icon", "Y", "0,5", "write 0.5"},
        {"Weapon", "BoxWidth", " 0.3", "write 0.3"},
        {"Weapon", "BoxWidth", "0.3 ; wider", "write 0.3"},
        {"Weapon", "NameHeight", "123456", "write a number such as 0.048 (the default)"},
        {"Weapon", "BoxHeight", "tall", "write a number such as 0.09 (the default)"},
        {"Icon", "Enabled", "true", "write 1 for on, 0 for off"},
        {"Plugin", "Log", "0.5", "write 1 for on, 0 for off"},
        {"Weapon", "WideClass", "1.5", "write 1"},
        {"Bars", "Palette", "2", "write 0 for the classic colours, 1 for the colour-blind safe ones"},
        {"Bars", "HealthHighColour", "64 200 64", "write 64,200,64"},
        {"Bars", "SecondColour", "blue", "write 48,128,255"},
        {"Bars", "SecondColour", "1,2,300", "write 48,128,255"},
        {"Weapon", "Font", "font3 // big", ""},
    };
    for (const Case& c : cases) {
        char advice[96];
        const uint32_t length = DescribeSettingAdvice(*FindSettingKey(c.section, c.key), c.raw, advice, sizeof(advice));
        EXPECT_EQ(std::string(advice), c.advice) << c.section << "." << c.key << "=" << c.raw;
        EXPECT_EQ(length, std::strlen(c.advice));
    }
    // The same advice ends each message about the value.
    const SettingKey& width = *FindSettingKey("Weapon", "BoxWidth");
    char message[256];
    // The ending must match the first row of the table above, where the same raw text on the same
    // key gives "write 0.5".
    DescribeSettingValue(SettingRule::TooLarge, width, "50", message, sizeof(message));
    EXPECT_EQ(std::string(message), "\"50\" is more than two screens: this key counts in screen heights (1 is the "
                                    "whole screen), so nothing sensible is drawn; write 0.5");
}

// A scale not above 0 says what is drawn instead; a key name several sections read names
// each of them.
TEST(SettingRulesTest, ScalesAndSharedKeyNamesSayWhatHappensAndWhereTheKeyBelongs) {
    char message[256];
    DescribeSettingValue(SettingRule::NotPositive, *FindSettingKey("Weapon", "Scale"), "0", message, sizeof(message));
    EXPECT_EQ(std::string(message), "\"0\" is not above 0: the pieces are drawn at the size their own keys give, as "
                                    "with 1; write a number such as 1 (the default)");
    // These rows cover one, two and three owning sections, since the joining words change with the
    // number: commas come between the first ones and "or" before the last.
    const struct {
        const char* section;
        const char* key;
        const char* message;
    } names[] = {
        {"Plugin", "Y", "the plug-in never reads this key in this section; it belongs in [Icon], [Bars] or [Weapon]"},
        {"Context", "Scale", "the plug-in never reads this key in this section; it belongs in [Bars] or [Weapon]"},
        {"Bars", "HideSwapper", "the plug-in never reads this key in this section; it belongs in [Weapon]"},
    };
    for (const auto& n : names) {
        const char* nearest = nullptr;
        // The rule and the nearest name go straight into the message, so the two functions are
        // tested as a pair. The nearest name holds just one section, [Icon] for Y, yet the message
        // lists three; the others have to be found from the key.
        const SettingRule rule = CheckSettingName(n.section, n.key, &nearest);
        DescribeSettingName(rule, n.section, n.key, nearest, message, sizeof(message));
        EXPECT_EQ(std::string(message), n.message) << n.section << " " << n.key;
    }
}

// The replacement differs by key, and the message must name the right one: a threshold outside 0
// to 1 goes back to its default, so HealthMid 1.5 becomes 0.5 and not 1, whereas Opacity 1.25 is
// clamped to 1. An unknown palette becomes 0.
TEST(SettingRulesTest, ReplacedValuesNameWhatTheBarsUseInstead) {
    struct Case {
        const char* key;
        const char* raw;
        SettingRule rule;
        const char* message;
    };
    const Case cases[] = {
        {"HealthMid", "1.5", SettingRule::OutOfRange, "\"1.5\" is outside 0 to 1: the default, 0.5, is used instead; write a number from 0 to 1, such as "
         "0.5 (the default)"},
        {"HealthLow", "-3", SettingRule::OutOfRange, "\"-3\" is outside 0 to 1: the default, 0.25, is used instead; write a number from 0 to 1, such as "
         "0.25 (the default)"},
        {"Opacity", "1.25", SettingRule::OutOfRange, "\"1.25\" is outside 0 to 1: it is clamped to 1; write a number from 0 to 1, such as 1 (the default)"},
        {"Opacity", "-0.5", SettingRule::OutOfRange, "\"-0.5\" is outside 0 to 1: it is clamped to 0; write a number from 0 to 1, such as 1 (the default)"},
        {"Palette", "3", SettingRule::OutOfRange,
         "\"3\" names no palette (0 classic, 1 colour-blind safe): the classic palette, 0, is used instead; write 0 "
         "for the classic colours, 1 for the colour-blind safe ones"},
        {"HealthLowColour", "red", SettingRule::BadColour,
         "\"red\" is not a colour (three whole numbers 0 to 255, separated by commas): the palette's colour is used "
         "instead (224,48,48 with Palette=0, 213,94,0 with Palette=1); write 224,48,48"},
    };
    // Big enough for the longest message of the table. A text cut at the end of the buffer would
    // fail the comparison.
    char message[256];
    for (const Case& c : cases) {
        DescribeSettingValue(c.rule, *FindSettingKey("Bars", c.key), c.raw, message, sizeof(message));
        EXPECT_EQ(std::string(message), c.message);
    }
    // The weapon box's area: a bad ratio places the box on the whole screen.
    const SettingKey& area = *FindSettingKey("Weapon", "Area");
    // BadRatio has two wordings for one rule: "16/9" cannot be read as a ratio, while "16:0" in
    // the next call can be but has a height of 0. Both end with the same fallback, the whole
    // screen.
    DescribeSettingValue(SettingRule::BadRatio, area, "16/9", message, sizeof(message));
    EXPECT_EQ(std::string(message), "\"16/9\" is not a ratio (W:H such as 16:9, or a decimal such as 1.7778); the box "
                                    "is placed on the whole screen, as with 0");
    DescribeSettingValue(SettingRule::BadRatio, area, "16:0", message, sizeof(message));
    EXPECT_EQ(std::string(message), "\"16:0\" is not above 0: a ratio's width and height must be above 0; the box is "
                                    "placed on the whole screen, as with 0");
    // This value breaks two rules, InlineComment and BadRatio, but a call describes only the rule
    // it is given, so the ratio is not mentioned here.
    DescribeSettingValue(SettingRule::InlineComment, area, "16:9 ; wide", message, sizeof(message));
    EXPECT_EQ(std::string(message), "\"16:9 ; wide\" is all value: a ';' or '//' after a value is part of it, not a "
                                    "comment; put comments on a line of their own, starting with ';'");
    // A copy, so that the thresholds can be changed below without touching the initial record,
    // whose own pair, 0.5 and 0.25, is in order and gives no message.
    HudSettingsRecord::BarsSection bars = kHudSettingsInitial.Bars;
    EXPECT_FALSE(DescribeBarThresholds(bars, message, sizeof(message)));
    bars.HealthMid = 0.375f;
    // 0.6 has no exact float, so the message shows that the number is written in the few digits
    // that read back as the same float, not as 0.60000002.
    bars.HealthLow = 0.6f;
    ASSERT_TRUE(DescribeBarThresholds(bars, message, sizeof(message)));
    EXPECT_EQ(std::string(message),
              "HealthLow 0.6 is above HealthMid 0.375: both keep their defaults, HealthMid 0.5 and HealthLow 0.25");
    // The comparison is strict: HealthLow may equal HealthMid, and only a higher one makes both
    // fall back to their defaults.
    bars.HealthLow = bars.HealthMid;
    EXPECT_FALSE(DescribeBarThresholds(bars, message, sizeof(message))) << "equal thresholds are in order";
}

}  // namespace
