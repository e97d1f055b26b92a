// The editor's text changes: one value set where the profile service reads it, every other
// byte of the file kept; and the flat JSON objects the page sends.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/edit/edit_json.h"
#include "tools/edit/settings_edit.h"

// Each case compares the whole text after the change, so a stray byte anywhere in it fails. An
// existing value is replaced from its first character to its last one: "BoxWidth = 0.24 \r\n"
// keeps the space on both sides of the new 0.3. An absent key becomes a new line with the file's
// own line ends, and an empty text gets CR LF.
TEST(SettingsEditTest, SetsTheValueTheServiceReadsAndKeepsEveryOtherByte) {
    const struct {
        const char* what;
        std::string before, section, key, value, after;
    } cases[] = {
        {"the value alone changes; spaces around it, comments and the line end stay",
         "; size\r\n[Weapon]\r\nBoxWidth = 0.24 \r\nBoxHeight=0.09\r\n", "Weapon", "BoxWidth", "0.3",
         "; size\r\n[Weapon]\r\nBoxWidth = 0.3 \r\nBoxHeight=0.09\r\n"},
        {"section and key compare without regard to case", "[weapon]\nboxwidth=1\n", "Weapon", "BoxWidth", "2",
         "[weapon]\nboxwidth=2\n"},
        {"a ';' after the value is part of it, as the service reads it", "[Bars]\nX=0.1 ; left\n", "Bars", "X", "0.2",
         "[Bars]\nX=0.2\n"},
        {"only the first of a repeated key", "[Bars]\nX=1\nX=2\n", "Bars", "X", "3", "[Bars]\nX=3\nX=2\n"},
        {"only the first of repeated sections", "[Bars]\nY=1\n[Icon]\nY=5\n[Bars]\nX=2\n", "Bars", "X", "3",
         "[Bars]\nY=1\nX=3\n[Icon]\nY=5\n[Bars]\nX=2\n"},
        {"a key of another section of the same name is not it", "[Icon]\nX=1\n[Bars]\nY=2\n", "Bars", "X", "3",
         "[Icon]\nX=1\n[Bars]\nY=2\nX=3\n"},
        {"an absent key goes after the section's last key, before the comments that follow",
         "[Weapon]\r\nBoxWidth=0.24\r\n\r\n; names\r\n[Names]\r\nPISTOL=Colt\r\n", "Weapon", "Y", "0.8",
         "[Weapon]\r\nBoxWidth=0.24\r\nY=0.8\r\n\r\n; names\r\n[Names]\r\nPISTOL=Colt\r\n"},
        {"into an empty section, right under its name", "[Icon]\n[Bars]\nX=1\n", "Icon", "Y", "0.5",
         "[Icon]\nY=0.5\n[Bars]\nX=1\n"},
        {"a last line without its line end gets one", "[Icon]\nY=1", "Icon", "Gap", "0", "[Icon]\nY=1\nGap=0\n"},
        {"an absent section at the end, with the file's line ends", "[Icon]\r\nY=1\r\n", "Bars", "X", "0.1",
         "[Icon]\r\nY=1\r\n\r\n[Bars]\r\nX=0.1\r\n"},
        {"an empty file", "", "Bars", "X", "0.1", "[Bars]\r\nX=0.1\r\n"},
        {"an empty value", "[Bars]\nSecondColour=1,2,3\n", "Bars", "SecondColour", "", "[Bars]\nSecondColour=\n"},
        {"a UTF-8 mark stays in front", "\xEF\xBB\xBF[Bars]\nX=1\n", "Bars", "X", "2", "\xEF\xBB\xBF[Bars]\nX=2\n"},
        {"keys before any section belong to none", "X=1\n[Bars]\n", "Bars", "X", "2", "X=1\n[Bars]\nX=2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WithSettingValue(c.before, c.section, c.key, c.value), c.after);
    }
}

// The value goes into the file as it is given, so a line end inside it would start a second line
// there, a key or even a section of its own. An empty text is allowed, because a key may be set to
// nothing.
TEST(SettingsEditTest, AValueThatWouldEndItsLineIsNoValue) {
    EXPECT_TRUE(IsSettingValueText("0.3"));
    EXPECT_TRUE(IsSettingValueText(""));
    // The length 3 is needed for the last text: without it the string would stop at the NUL and
    // hold only "1".
    for (const std::string& bad : {std::string("0.3\r\n[Plugin]"), std::string("1\nLog=0"), std::string("1\0x", 3)})
        EXPECT_FALSE(IsSettingValueText(bad)) << bad;
}

TEST(EditJsonTest, ReadsFlatObjectsOfTextsAndRefusesTheRest) {
    std::map<std::string, std::string> members;
    // A number comes back as the text it was written with, 12 as "12", so the map holds strings
    // alone.
    ASSERT_TRUE(ReadJsonObject(" {\"key\": \"Weapon.BoxWidth\", \"value\":\"0.3\", \"n\": 12} ", members));
    EXPECT_EQ(members, (std::map<std::string, std::string>{{"key", "Weapon.BoxWidth"}, {"value", "0.3"}, {"n", "12"}}));
    ASSERT_TRUE(ReadJsonObject("{\"v\":\"a\\\"b\\\\c\\n\\u00e9\\ud83d\\ude00\"}", members));
    EXPECT_EQ(members["v"], "a\"b\\c\n\xC3\xA9\xF0\x9F\x98\x80");
    // The map still holds "v" from the call before, so an empty result shows that a read clears
    // what was there.
    ASSERT_TRUE(ReadJsonObject("{}", members));
    EXPECT_TRUE(members.empty());
    for (const char* bad : {"", "[]", "{\"a\":{}}", "{\"a\":[1]}", "{\"a\":\"b\"} x", "{\"a\":\"\\x\"}", "{\"a\" \"b\"}",
                            "{\"a\":\"b\",}", "{\"a\":\"\\udc00\"}", "{\"a\":\"unended}"})
        EXPECT_FALSE(ReadJsonObject(bad, members)) << bad;
    EXPECT_EQ(JsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\u000a\\u0001\"");
}
