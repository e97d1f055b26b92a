// The settings checker on real files through the platform's private-profile service:
// which warnings each settings text gives, and which it must not give.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "settings/hud_settings.h"
#include "tools/settings_check.h"

namespace {

SettingsCheck CheckText(const std::string& text) {
    const std::string path = sim::NewTempFolder() + "\\hud.ini";
    sim::WriteFile(path, text);
    return CheckSettingsFile(path);
}

// "kind section.key" of every finding, in the order given.
std::vector<std::string> Findings(const SettingsCheck& check) {
    std::vector<std::string> out;
    for (const SettingFinding& f : check.findings)
        out.push_back(std::string(SettingWarningName(f.kind)) + " " + f.section + "." + f.key);
    return out;
}

const SettingRow& Row(const SettingsCheck& check, const std::string& section, const std::string& key) {
    static const SettingRow none;
    for (const SettingRow& r : check.rows)
        if (r.section == section && r.key == key) return r;
    ADD_FAILURE() << "no row for " << section << "." << key;
    return none;
}

struct IniCase {
    const char* what;
    std::string text;
    std::vector<std::string> findings;  // exactly these, in this order
};

const std::string k15 = "abcdefghijklmno";
const std::string k23 = k15 + "pqrstuvw";
const std::string k39 = k23 + k15 + "x";
const std::string k47 = k39 + "12345678";

const IniCase kCases[] = {
    // Number texts that read differently from how they look.
    {"yes", "[Weapon]\r\nEnabled=yes\r\n", {"number Weapon.Enabled"}},
    {"true", "[Icon]\r\nEnabled=true\r\n", {"number Icon.Enabled"}},
    {"plus sign", "[Weapon]\r\nBoxWidth=+5\r\n", {"number Weapon.BoxWidth"}},
    {"exponent", "[Weapon]\r\nBoxWidth=1e3\r\n", {"number Weapon.BoxWidth"}},
    {"decimal comma", "[Bars]\r\nGap=1,5\r\n", {"number Bars.Gap"}},
    {"hexadecimal", "[Weapon]\r\nWideClass=0x10\r\n", {"number Weapon.WideClass"}},
    {"trailing letters", "[Weapon]\r\nWideClass=2abc\r\n", {"number Weapon.WideClass"}},
    {"two points", "[Icon]\r\nY=1.2.3\r\n", {"number Icon.Y"}},
    {"minus alone", "[Icon]\r\nY=-\r\n", {"number Icon.Y"}},
    {"fraction in a flag", "[Weapon]\r\nEnabled=0.9\r\n", {"whole number Weapon.Enabled"}},
    {"flag out of range", "[Weapon]\r\nEnabled=2147483648\r\n", {"whole number Weapon.Enabled"}},
    {"number over 31 characters", "[Weapon]\r\nBoxWidth=0.3000000000000000000000000000000000001\r\n",
     {"number cut Weapon.BoxWidth"}},
    // Plain numbers mean what they say.
    {"plain numbers",
     "[Weapon]\r\nBoxWidth=0.3\r\nEnabled=-1\r\nRightMargin=-.5\r\nWideClass=5.\r\nBoxHeight=.25\r\n"
     "[Bars]\r\nX=0\r\nY=-1\r\n[Icon]\r\nEnabled=\r\nGap=\r\n",
     {}},
    // Sections and keys the plug-in never reads.
    {"key typo", "[Weapon]\r\nBoxWitdh=0.3\r\n", {"unknown key Weapon.BoxWitdh"}},
    {"section typo", "[Weapn]\r\nEnabled=1\r\n", {"unknown section Weapn."}},
    {"key of another section", "[Bars]\r\nHideSwapper=0\r\n", {"unknown key Bars.HideSwapper"}},
    {"letter case and comments are the profile service's",
     "; BoxWitdh=1\r\n[weapon]\r\nboxwidth=0.3\r\n;Enabled=yes\r\n[ICON]\r\nGAP=0.01\r\n", {}},
    {"repeated key", "[Weapon]\r\nEnabled=1\r\nEnabled=0\r\n", {"repeated key Weapon.Enabled"}},
    {"repeated section", "[Weapon]\r\nEnabled=1\r\n[Bars]\r\nX=0\r\n[weapon]\r\nBoxWitdh=0.3\r\n",
     {"repeated section weapon."}},
    // Context keys that are never read.
    {"context keys",
     "[Context]\r\nState01=manuse\r\nState14=manuse\r\nState13=manuse\r\nState0=\r\nState10=x\r\n",
     {"context key Context.State01", "context key Context.State14"}},
    // Text values that will be cut.
    {"font of 15 and texture of 23", "[Weapon]\r\nFont=" + k15 + "\r\n[Icon]\r\nIdlePose=" + k23 + "\r\n", {}},
    {"font of 16", "[Weapon]\r\nFont=" + k15 + "p\r\n", {"text cut Weapon.Font"}},
    {"texture of 24", "[Context]\r\nState2=" + k23 + "x\r\n", {"text cut Context.State2"}},
    {"per-weapon values at their limits",
     "[Names]\r\nPISTOL=" + k39 + "\r\n[Icons]\r\nPISTOL=" + k23 + "\r\n[VrelKeys]\r\nPISTOL=" + k15 + "\r\n", {}},
    {"per-weapon values one over",
     "[Names]\r\nPISTOL=" + k39 + "y\r\n[Icons]\r\nPISTOL=" + k23 + "y\r\n[VrelKeys]\r\nPISTOL=" + k15 + "y\r\n",
     {"text cut Names.PISTOL", "text cut Icons.PISTOL", "text cut VrelKeys.PISTOL"}},
    // Values the plug-in replaces: bad colours, thresholds and palettes, clamped opacities.
    {"colours as written", "[Bars]\r\nHealthHighColour= 1 , 2 , 3 \r\nSecondColour=\r\nPalette=1\r\n", {}},
    {"bad colours",
     "[Bars]\r\nHealthHighColour=1,2,300\r\nHealthMidColour=yellow\r\nHealthLowColour=1,2\r\nSecondColour=1.5,2,3\r\n",
     {"colour Bars.HealthHighColour", "colour Bars.HealthMidColour", "colour Bars.HealthLowColour",
      "colour Bars.SecondColour"}},
    {"thresholds and opacities at their limits",
     "[Bars]\r\nHealthMid=1\r\nHealthLow=0\r\nOpacity=0\r\n[Weapon]\r\nOpacity=1\r\n", {}},
    {"thresholds out of range", "[Bars]\r\nHealthMid=1.5\r\nHealthLow=-0.1\r\n",
     {"range Bars.HealthMid", "range Bars.HealthLow"}},
    {"opacities out of range", "[Weapon]\r\nOpacity=2\r\n[Icon]\r\nOpacity=-1\r\n[Bars]\r\nOpacity=1.01\r\n",
     {"range Bars.Opacity", "range Weapon.Opacity", "range Icon.Opacity"}},
    {"opacity as a percentage", "[Bars]\r\nOpacity=50%\r\n", {"number Bars.Opacity", "range Bars.Opacity"}},
    {"thresholds out of order", "[Bars]\r\nHealthMid=0.3\r\nHealthLow=0.4\r\n", {"threshold order Bars.HealthLow"}},
    {"mid below the default low", "[Bars]\r\nHealthMid=0.2\r\n", {"threshold order Bars.HealthLow"}},
    {"unknown palette", "[Bars]\r\nPalette=2\r\n", {"range Bars.Palette"}},
    // Per-weapon keys longer than the lookups remember.
    {"weapon key of 47", "[Names]\r\n" + k47 + "=Gun\r\n", {}},
    {"weapon key of 48", "[Icons]\r\n" + k47 + "z=gun\r\n", {"long weapon key Icons." + k47 + "z"}},
};

TEST(SettingsCheckTest, EachSettingsTextGivesExactlyItsWarnings) {
    for (const IniCase& c : kCases) {
        const SettingsCheck check = CheckText(c.text);
        ASSERT_TRUE(check.readable) << c.what << ": " << check.error;
        EXPECT_EQ(Findings(check), c.findings) << c.what;
    }
}

TEST(SettingsCheckTest, SuggestionsNameTheNearestKnownKeyOrSection) {
    const SettingsCheck check = CheckText("[Weapn]\r\nX=1\r\n[Weapon]\r\nBoxWitdh=0.3\r\nZzzzzzzz=1\r\n"
                                          "[Bars]\r\nHideSwapper=0\r\n[Context]\r\nState01=a\r\nState14=b\r\n");
    std::vector<std::string> messages;
    for (const SettingFinding& f : check.findings) messages.push_back(f.key + ": " + f.message);
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_NE(messages[0].find("did you mean [Weapon]?"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("did you mean BoxWidth?"), std::string::npos) << messages[1];
    EXPECT_EQ(messages[2].find("did you mean"), std::string::npos) << messages[2];
    EXPECT_NE(messages[3].find("belongs in [Weapon]"), std::string::npos) << messages[3];
    EXPECT_NE(messages[4].find("(State1)"), std::string::npos) << messages[4];
    EXPECT_NE(messages[5].find("0 to 13"), std::string::npos) << messages[5];
}

TEST(SettingsCheckTest, RowsShowTheRawTextTheValueUsedAndTheDefault) {
    const SettingsCheck check = CheckText("[Weapon]\r\nEnabled=yes\r\nWideClass=2abc\r\nBoxWidth=0.5\r\n"
                                          "Font=" + k15 + "XYZ\r\n[Icon]\r\nIdlePose=\r\nGap=\r\n");
    ASSERT_EQ(check.rows.size(), kSettingKeyCount);
    struct Expected {
        const char* section;
        const char* key;
        bool present;
        const char* raw;
        const char* used;
        const char* defaultValue;
    };
    const Expected rows[] = {
        {"Weapon", "Enabled", true, "yes", "0", "1"},
        {"Weapon", "WideClass", true, "2abc", "2", "1"},
        {"Weapon", "BoxWidth", true, "0.5", "0.5", "0.24"},
        {"Weapon", "Font", true, "abcdefghijklmnoXYZ", "\"abcdefghijklmno\"", "\"font2\""},
        {"Icon", "IdlePose", true, "", "\"\"", "\"mansneak\""},
        {"Icon", "Gap", true, "", "0.012", "0.012"},
        {"Icon", "Enabled", false, "", "1", "1"},
        {"Context", "State10", false, "", "\"manpickup\"", "\"manpickup\""},
        {"Weapon", "RightMargin", false, "", "-1", "-1"},
    };
    for (const Expected& e : rows) {
        const SettingRow& r = Row(check, e.section, e.key);
        EXPECT_EQ(r.present, e.present) << e.key;
        EXPECT_EQ(r.raw, e.raw) << e.key;
        EXPECT_EQ(r.used, e.used) << e.key;
        EXPECT_EQ(r.defaultValue, e.defaultValue) << e.key;
    }
}

TEST(SettingsCheckTest, TheShippedSettingsFileGivesNoWarnings) {
    const SettingsCheck check = CheckSettingsFile(HUD_DIST_INI);
    ASSERT_TRUE(check.readable) << check.error;
    EXPECT_EQ(Findings(check), std::vector<std::string>{});
    for (const SettingRow& r : check.rows) EXPECT_TRUE(r.present) << r.section << "." << r.key;
    const std::string report = FormatSettingsReport(HUD_DIST_INI, check);
    EXPECT_NE(report.find("No warnings"), std::string::npos) << report;
}

TEST(SettingsCheckTest, AMissingFileIsAnErrorNotAReport) {
    const SettingsCheck check = CheckSettingsFile(sim::NewTempFolder() + "\\absent.ini");
    EXPECT_FALSE(check.readable);
    EXPECT_NE(check.error.find("no settings file"), std::string::npos) << check.error;
}

TEST(SettingsCheckTest, CheckingLeavesThePluginsRecordAlone) {
    CheckText("[Weapon]\r\nEnabled=0\r\nBoxWidth=0.9\r\n");
    EXPECT_EQ(HudSettings.Weapon.Enabled, kHudSettingsInitial.Weapon.Enabled);
    EXPECT_EQ(HudSettings.Weapon.BoxWidth, kHudSettingsInitial.Weapon.BoxWidth);
}

TEST(SettingsCheckTest, ReplacedValuesAreNamedWithWhatIsUsedInstead) {
    const struct {
        const char* text;
        const char* key;
        const char* used;     // the row's value used
        const char* message;  // part of the finding
    } cases[] = {
        {"[Bars]\r\nHealthHighColour=1,2,300\r\n", "HealthHighColour", "64,200,64", "64,200,64 is used instead"},
        {"[Bars]\r\nPalette=1\r\nHealthHighColour=blue\r\n", "HealthHighColour", "86,180,233",
         "86,180,233 is used instead"},
        {"[Bars]\r\nHealthMid=1.5\r\n", "HealthMid", "0.5", "the default, 0.5, is used instead"},
        {"[Bars]\r\nOpacity=2\r\n", "Opacity", "1", "clamped to 1"},
        {"[Bars]\r\nHealthMid=0.3\r\nHealthLow=0.4\r\n", "HealthLow", "0.25",
         "both keep their defaults, HealthMid 0.5 and HealthLow 0.25"},
        {"[Bars]\r\nPalette=7\r\n", "Palette", "0", "the classic palette, 0, is used instead"},
    };
    for (const auto& c : cases) {
        const SettingsCheck check = CheckText(c.text);
        EXPECT_EQ(Row(check, "Bars", c.key).used, c.used) << c.text;
        ASSERT_EQ(check.findings.size(), 1u) << c.text;
        EXPECT_NE(check.findings[0].message.find(c.message), std::string::npos) << check.findings[0].message;
    }
    // With the palette and no colour keys, the rows show the palette's colours.
    const SettingsCheck safe = CheckText("[Bars]\r\nPalette=1\r\nSecondColour=1,2,3\r\n");
    EXPECT_EQ(Row(safe, "Bars", "HealthLowColour").used, "213,94,0");
    EXPECT_EQ(Row(safe, "Bars", "SecondColour").used, "1,2,3");
}

}  // namespace
