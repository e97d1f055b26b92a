// The settings checker on real files through the platform's private-profile service:
// which warnings each settings text gives, and which it must not give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "hostsim/hostsim.h"
#include "settings/hud_settings.h"
#include "tools/check/settings_check.h"
#include "tools/common/console_pause.h"

namespace {

// Puts the text through the real path: the bytes go to a hud.ini on disk and CheckSettingsFile
// reads them back from there. The path carries its folder because the private-profile functions
// look for a bare file name in the Windows directory. A test of a missing file or of a folder has
// to build its own path, as this helper always writes one.
SettingsCheck CheckText(const std::string& text) {
    const std::string path = sim::NewTempFolder() + "\\hud.ini";
    sim::WriteFile(path, text);
    return CheckSettingsFile(path);
}

// "kind section.key" of every finding, in the order given.
std::vector<std::string> Findings(const SettingsCheck& check) {
    // A finding about a whole section has an empty key and one about the whole file has neither
    // name, so the text keeps its dot: "nothing drawn Weapon." or "no known section .". Expected
    // lists must be written with that dot.
    std::vector<std::string> out;
    for (const SettingFinding& f : check.findings)
        out.push_back(std::string(SettingWarningName(f.kind)) + " " + f.section + "." + f.key);
    return out;
}

// Finds the row by exact section and key. The reference points into check.rows, so it is good only
// as long as the check passed in; with a temporary check, read the field in the same expression.
const SettingRow& Row(const SettingsCheck& check, const std::string& section, const std::string& key) {
    // Static, so that the reference returned after a failed search outlives the call.
    static const SettingRow none;
    for (const SettingRow& r : check.rows)
        if (r.section == section && r.key == key) return r;
    // ADD_FAILURE records the failure and goes on. FAIL and the ASSERT macros return without a
    // value, so they don't compile in a function that returns something.
    ADD_FAILURE() << "no row for " << section << "." << key;
    return none;
}

// One settings text and what it must give. The same struct serves two tables with different
// finding formats: kCases holds "kind section.key" as made by Findings, kLineCases holds "kind
// @line" as made by FindingLines. A case put in the wrong table fails.
struct IniCase {
    const char* what;
    std::string text;
    std::vector<std::string> findings;  // exactly these, in this order
};

// Names ending in their length: 15, then 15 + 8 = 23, then 23 + 15 + 1 = 39, then 39 + 8 = 47.
// These are the longest values or keys accepted without a warning, so one more character appended
// in a case must give "text cut" or "long weapon key". Each is built from the one before, and
// kCases from them all, so this order of definition has to stay.
const std::string k15 = "abcdefghijklmno";
const std::string k23 = k15 + "pqrstuvw";
const std::string k39 = k23 + k15 + "x";
const std::string k47 = k39 + "12345678";

// The extra findings show what value was read. "+5" also gives "nothing drawn", so it doesn't
// count as 5, while "1e3" gives only the number warning, as a positive width remains. An Icon
// opacity of -1 is clamped to 0 and so hides the icon as well; 2 and 1.01 are clamped to 1 and
// hide nothing. HealthMid=0.2 alone is out of order because the default HealthLow, 0.25, lies
// above it, and the warning goes to HealthLow although the file doesn't set it. 2147483648 is one
// above the largest 32-bit int.
const IniCase kCases[] = {
    // Number texts that read differently from how they look.
    {"yes", "[Weapon]\r\nEnabled=yes\r\n", {"number Weapon.Enabled"}},
    {"true", "[Icon]\r\nEnabled=true\r\n", {"number Icon.Enabled"}},
    {"plus sign", "[Weapon]\r\nBoxWidth=+5\r\n", {"number Weapon.BoxWidth", "nothing drawn Weapon."}},
    {"exponent", "[Weapon]\r\nBoxWidth=1e3\r\n", {"number Weapon.BoxWidth"}},
    {"decimal comma", "[Bars]\r\nGap=1,5\r\n", {"number Bars.Gap"}},
    {"hexadecimal", "[Weapon]\r\nWideClass=0x10\r\n", {"number Weapon.WideClass"}},
    {"trailing letters", "[Weapon]\r\nWideClass=2abc\r\n", {"number Weapon.WideClass"}},
    {"two points", "[Icon]\r\nY=1.2.3\r\n", {"number Icon.Y", "past the edge Icon.Y"}},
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
    {"section typo", "[Weapn]\r\nEnabled=1\r\n", {"no known section .", "unknown section Weapn."}},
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
     "[Bars]\r\nHealthMid=1\r\nHealthLow=0\r\nOpacity=0\r\n[Weapon]\r\nOpacity=1\r\n", {"nothing drawn Bars."}},
    {"thresholds out of range", "[Bars]\r\nHealthMid=1.5\r\nHealthLow=-0.1\r\n",
     {"range Bars.HealthMid", "range Bars.HealthLow"}},
    {"opacities out of range", "[Weapon]\r\nOpacity=2\r\n[Icon]\r\nOpacity=-1\r\n[Bars]\r\nOpacity=1.01\r\n",
     {"range Weapon.Opacity", "range Icon.Opacity", "nothing drawn Icon.", "range Bars.Opacity"}},
    {"opacity as a percentage", "[Bars]\r\nOpacity=50%\r\n", {"number Bars.Opacity", "range Bars.Opacity"}},
    {"thresholds out of order", "[Bars]\r\nHealthMid=0.3\r\nHealthLow=0.4\r\n", {"threshold order Bars.HealthLow"}},
    {"mid below the default low", "[Bars]\r\nHealthMid=0.2\r\n", {"threshold order Bars.HealthLow"}},
    {"unknown palette", "[Bars]\r\nPalette=2\r\n", {"range Bars.Palette"}},
    // Per-weapon keys longer than the lookups remember.
    {"weapon key of 47", "[Names]\r\n" + k47 + "=Gun\r\n", {}},
    {"weapon key of 48", "[Icons]\r\n" + k47 + "z=gun\r\n", {"long weapon key Icons." + k47 + "z"}},
};

// Covers kinds and names only; the line numbers are checked from kLineCases further down.
TEST(SettingsCheckTest, EachSettingsTextGivesExactlyItsWarnings) {
    for (const IniCase& c : kCases) {
        const SettingsCheck check = CheckText(c.text);
        // Fatal on purpose: an unreadable file has no findings worth comparing. It ends the whole
        // test, so the cases after it are not run.
        ASSERT_TRUE(check.readable) << c.what << ": " << check.error;
        // Compares whole vectors, so an extra finding, a lacking one or a change of order fails. A
        // non-fatal check lets the other cases still report.
        EXPECT_EQ(Findings(check), c.findings) << c.what;
    }
}

// "kind @line" of every finding, in the order given (line 0: the file as a whole).
std::vector<std::string> FindingLines(const SettingsCheck& check) {
    // Section and key are left out here, so two findings of one kind on one line look alike. Cases
    // that must tell keys apart belong in kCases.
    std::vector<std::string> out;
    for (const SettingFinding& f : check.findings)
        out.push_back(std::string(SettingWarningName(f.kind)) + " @" + std::to_string(f.line));
    return out;
}

// Widens ASCII to little-endian UTF-16: the character's byte, then a zero byte, so "[W" becomes 5B
// 00 57 00. This holds only for characters below 0x80. No byte order mark is added; a case that
// wants one puts "\xFF\xFE" in front itself.
std::string Utf16Le(const std::string& ascii) {
    std::string out;
    // The zero is added as a char. As the string literal "\0" it would count as an empty C string
    // and add nothing.
    for (char c : ascii) out += std::string(1, c) + '\0';
    return out;
}

// One file per warning: the warning, and the line it is given for.
const IniCase kLineCases[] = {
    // Encodings.
    {"UTF-8 text without a mark", "[Weapon]\r\nEnabled=1\r\n[Names]\r\nPISTOL=Gr\xC3\xB6\xC3\x9F" "e\r\n",
     {"utf-8 text @4"}},
    {"ANSI text is what the plug-in reads", "[Names]\r\nPISTOL=Gr\xF6\xDF" "e\r\n", {}},
    {"UTF-8 mark before the first section", "\xEF\xBB\xBF[Weapon]\r\nEnabled=1\r\n", {"utf-8 mark @1"}},
    {"UTF-8 mark before a comment line", "\xEF\xBB\xBF; HUD\r\n[Names]\r\nPISTOL=Gr\xC3\xB6\xC3\x9F" "e\r\n", {}},
    {"UTF-16 without its mark", Utf16Le("[Weapon]\r\nEnabled=0\r\n"), {"utf-16 @1"}},
    {"UTF-16 with its mark", "\xFF\xFE" + Utf16Le("[Weapon]\r\nBoxWitdh=0\r\n"), {"unknown key @2"}},
    // File structure.
    {"no section the plug-in reads", "; nothing but a comment\r\n[Weapn]\r\n", {"no known section @0", "unknown section @2"}},
    {"an empty file", "", {"no known section @0"}},
    {"a key before any section", "Enabled=0\r\n[Weapon]\r\nEnabled=1\r\n", {"key outside section @1"}},
    {"a line without '='", "[Weapon]\r\nBoxWidth 0.3\r\n", {"no equals @2"}},
    {"lines end in LF alone", "[Weapon]\n\n; x\nBoxWitdh=1\n", {"unknown key @4"}},
    // Lines as the profile service splits and parses them (settings/settings_lines.h).
    {"a lone CR ends a line", "[Weapon]\rBoxWidth=0.3\rBoxWitdh=0.3\r", {"unknown key @3"}},
    {"a lone CR in a file of LF", "[Weapon]\nBoxWidth=0.3\rBoxWitdh=0.3\n", {"unknown key @3"}},
    {"a section without ']': its keys stay in the section before",
     "[Weapon]\r\nBoxWidth=0.3\r\n[Bars\r\nWidth=0.09\r\n", {"unclosed section @3", "unknown key @4"}},
    {"a '[' line without ']' but with '=' is a key", "[Weapon]\r\n[Bars=1\r\n", {"unknown key @2"}},
    {"a key without a name ends Windows' list of keys", "[Weapon]\r\nEnabled=1\r\n=5\r\nBoxWitdh=0.3\r\n",
     {"no key name @3", "unknown key @4", "read differently @4"}},
    {"a zero byte ends a name", std::string("[Weapon]\r\nBoxWitdh\0x=0.3\r\n", 26), {"unknown key @2"}},
    {"repeats are given where they repeat", "[Weapon]\r\nEnabled=1\r\nEnabled=0\r\n[Bars]\r\n[weapon]\r\n",
     {"repeated key @3", "repeated section @5"}},
    // Values.
    {"';' after a text", "[Weapon]\r\nFont=font3 ; bigger\r\n", {"comment in value @2"}},
    {"'//' after a number", "[Weapon]\r\nEnabled=1\r\nBoxWidth=0.3 // wider\r\n", {"comment in value @3"}},
    {"a size of zero", "[Weapon]\r\nBoxWidth=0\r\n", {"size not positive @2", "nothing drawn @2"}},
    {"a height below zero", "[Icon]\r\nHeight=-0.1\r\n", {"size not positive @2", "nothing drawn @2"}},
    {"a scale of minus zero", "[Weapon]\r\nZarnIconScale=-0\r\n", {"size not positive @2"}},
    {"a bar width of zero", "[Bars]\r\nWidth=0.0\r\n", {"size not positive @2", "nothing drawn @2"}},
    {"a position below -1", "[Icon]\r\nY=-1.5\r\n", {"off screen @2"}},
    {"a position above 2", "[Bars]\r\nX=2.5\r\n", {"off screen @2"}},
    {"a margin above 2", "[Weapon]\r\nRightMargin=3\r\n", {"off screen @2"}},
    {"an area ratio written with a slash", "[Weapon]\r\nEnabled=1\r\nArea=16/9\r\n", {"ratio @3"}},
    {"an area ratio of zero height", "[Weapon]\r\nArea=16:0\r\n", {"ratio @2"}},
    {"area ratios the plug-in takes", "[Weapon]\r\nArea=21:9\r\n[Bars]\r\n[Icon]\r\n[Plugin]\r\n", {}},
    // A set Y, X or Scale that takes a piece past the screen's edge.
    {"the weapon box hung below the screen", "[Weapon]\r\nY=0.9\r\n", {"past the edge @2"}},
    {"the weapon box in the top corner, smaller", "[Weapon]\r\nY=0.02\r\nRightMargin=0.02\r\nScale=0.8\r\n", {}},
    {"the weapon box wider than its room", "[Weapon]\r\nRightMargin=0.5\r\nScale=3\r\n", {"past the edge @3"}},
    {"the weapon box switched off goes nowhere", "[Weapon]\r\nEnabled=0\r\nY=0.9\r\n", {}},
    {"the bars scaled past the right edge", "[Bars]\r\nX=0.9\r\nScale=2\r\n", {"past the edge @2"}},
    {"the bars under the radar follow the game", "[Bars]\r\nScale=3\r\n", {}},
    {"the stance icon past the right edge", "[Icon]\r\nX=0.95\r\n", {"past the edge @2"}},
    {"the stance icon below the screen", "[Icon]\r\nY=0.8\r\n", {"past the edge @2"}},
    {"the screen's edges and the meaningful negatives",
     "[Icon]\r\nY=-1\r\nGap=-5\r\n[Bars]\r\nX=-5\r\nY=-100\r\nY=2\r\nGap=-1\r\n[Weapon]\r\nRightMargin=-3\r\nNameGap=-9\r\n"
     "TextCentre=-4\r\nAmmoGap=7\r\n[Icon]\r\n",
     {"repeated key @7", "repeated section @14"}},
};

// The piece, how far it reaches and what to write instead.
TEST(SettingsCheckTest, APiecePastTheEdgeIsNamedWithWhereItEndsAndWhatToWrite) {
    // The numbers follow from the box's height of 0.196 at Scale 1. From Y 0.9 it ends at 0.9 +
    // 0.196 = 1.096, and the highest Y that fits is 1 - 0.196 = 0.804. At Scale 3 it is 0.588
    // high, which leaves 1 - 0.588 = 0.412. At Scale 5.2 it is 1.019 high, more than the screen,
    // so no Y helps and only a smaller Scale is advised. The icon reaches from 1.2 to 1.29, so it
    // is 0.09 wide and fits up to an X of 0.91.
    const struct {
        std::string text;
        std::string finding;
    } cases[] = {
        {"[Weapon]\r\nY=0.9\r\n",
         "line 2: [Weapon] Y: the weapon box reaches past the screen's bottom edge: from Y 0.9 it is 0.196 of the "
         "screen high, down to 1.096; write a Y of 0.804 or less, or a smaller Scale"},
        {"[Weapon]\r\nY=0.5\r\nScale=3\r\n",
         "line 2: [Weapon] Y: the weapon box reaches past the screen's bottom edge: from Y 0.5 it is 0.588 of the "
         "screen high at Scale 3, down to 1.088; write a Y of 0.412 or less, or a smaller Scale"},
        {"[Weapon]\r\nY=0\r\nScale=5.2\r\n",
         "line 2: [Weapon] Y: the weapon box reaches past the screen's bottom edge: from Y 0 it is 1.019 of the "
         "screen high at Scale 5.2, down to 1.019; it is higher than the screen: write a smaller Scale"},
        {"[Weapon]\r\nScale=6\r\n",
         "line 2: [Weapon] Scale: the weapon box reaches past the screen's left edge on a 4:3 screen: it is 1.08 of "
         "the screen wide at Scale 6; write a smaller Scale"},
        {"[Icon]\r\nX=1.2\r\n",
         "line 2: [Icon] X: the stance icon lies past the screen's right edge on a 4:3 screen, to 1.29 of its "
         "width; write an X of 0.91 or less"},
    };
    for (const auto& c : cases) {
        const SettingsCheck check = CheckText(c.text);
        // Guards the index below, and makes sure that one misplaced piece doesn't bring a second
        // warning.
        ASSERT_EQ(check.findings.size(), 1u) << c.text;
        // SettingFindingText puts line, section and key before the message, and all of it is
        // compared, so any change of wording or rounding in the checker has to be made here too.
        EXPECT_EQ(SettingFindingText(check.findings[0]), c.finding);
    }
}

// When adding to kLineCases, mind the literals. "\x9F" and "e" are separate because a hex escape
// takes in every hex digit that follows it. The text with a zero byte is given its length, 10 + 8
// + 1 + 5 + 2 = 26, since std::string would otherwise stop at the zero. Line numbers count from 1,
// and a lone CR, a lone LF and a CR LF pair each end one line, so the third CR-ended line is
// reported as 3.
TEST(SettingsCheckTest, EachFaultyFileGetsItsWarningOnItsLine) {
    for (const IniCase& c : kLineCases) {
        const SettingsCheck check = CheckText(c.text);
        ASSERT_TRUE(check.readable) << c.what << ": " << check.error;
        EXPECT_EQ(FindingLines(check), c.findings) << c.what;
    }
}

// Settings with which a piece shows nothing: a warning per piece, at the line that does it;
// a piece switched off on purpose is a note, which keeps the verdict well.
TEST(SettingsCheckTest, EachPieceThatShowsNothingIsNamed) {
    // Findings and notes are held apart because only findings count as problems in the verdict.
    struct Case {
        const char* text;
        std::vector<std::string> findings;
        std::vector<std::string> notes;
        const char* verdict;  // the start of the verdict line
    };
    // Two boundaries matter here. Opacity 0.0001 and Width 0.001 are almost invisible but above
    // zero, so they give nothing. A weapon box with both Enabled=0 and Opacity=0 gives only the
    // "piece off" note, because the switch goes before the opacity. The case of two bad heights
    // gives two findings each, and the verdict counts 4 but quotes just the first.
    const Case cases[] = {
        {"[Weapon]\r\nOpacity=0\r\n", {"nothing drawn @2"}, {},
         "1 problem: hud.ini, line 2: [Weapon]: nothing of the weapon box is drawn: Opacity is 0"},
        {"[Icon]\r\nHeight=0\r\n[Bars]\r\nHeight=-1\r\n", {"size not positive @2", "nothing drawn @2",
         "size not positive @4", "nothing drawn @4"}, {}, "4 problems: hud.ini, line 2: [Icon] Height: \"0\" is zero"},
        {"[Bars]\r\nOpacity=0.0001\r\nWidth=0.001\r\n", {}, {}, "All well: every key of hud.ini"},
        {"[Icon]\r\nEnabled=0\r\n[Weapon]\r\nEnabled=0\r\nOpacity=0\r\n", {}, {"piece off @2", "piece off @4"},
         "All well: every key of hud.ini is read as written; note: the stance icon is switched off, so it is not "
         "drawn; write 1 to show it; note: the weapon box is switched off"},
    };
    for (const Case& c : cases) {
        const SettingsCheck check = CheckText(c.text);
        EXPECT_EQ(FindingLines(check), c.findings) << c.text;
        // Notes are written in the form FindingLines gives, but come from check.notes, which that
        // helper doesn't read.
        std::vector<std::string> notes;
        for (const SettingFinding& f : check.notes) notes.push_back(std::string(SettingWarningName(f.kind)) + " @" +
                                                                    std::to_string(f.line));
        EXPECT_EQ(notes, c.notes) << c.text;
        // The name passed in is only for display: it appears in the verdict line, while the
        // results come from the check made before.
        const Verdict verdict = SettingsVerdict("hud.ini", check);
        // Only the start is compared, so the verdict may go on after the expected text. A verdict
        // shorter than that text still fails, because substr then returns less.
        EXPECT_EQ(verdict.Line().substr(0, std::strlen(c.verdict)), c.verdict) << verdict.Line();
        // The status is 0 or 1, not a count: four problems still give 1, and notes alone give 0.
        EXPECT_EQ(verdict.ExitStatus(), c.findings.empty() ? 0 : 1) << c.text;
    }
}

// Looks for the piece of advice a user needs, not the full wording, so messages may be rephrased
// around these parts.
TEST(SettingsCheckTest, TheMessagesSayWhatToDo) {
    struct Case {
        std::string text;
        const char* part;  // in the first warning's message
    };
    // Several parts quote the value really in effect: "1e3" stops at the e and is read as 1, and
    // "-.5x" gives -0.5. The Font case differs from the BoxWidth one after it: a text value keeps
    // the ';' and everything behind it, while a number ends before it.
    const Case cases[] = {
        {"[Weapon]\r\nBoxWidth 0.3\r\n", "no '=' on this line"},
        {"[Weapon]\r\nFont=font3 ; bigger\r\n", "\"font3 ; bigger\" is all value"},
        {"[Weapon]\r\nBoxWidth=0.3 ; wider\r\n", "the number is read as 0.3"},
        {"[Weapon]\r\nEnabled=1e3\r\n", "\"1e3\" is read as 1"},
        {"[Bars]\r\nX=-.5x\r\n", "is read as -0.5"},
        {"[Names]\r\nPISTOL=Gr\xC3\xB6\xC3\x9F" "e\r\n", "save the file as ANSI"},
        {"\xEF\xBB\xBF[Weapon]\r\n", "put a comment line first"},
        {"[Weapon]\r\nArea=wide\r\n", "\"wide\" is not a ratio (W:H such as 16:9"},
        {"[Weapon]\r\nArea=-1.5\r\n", "\"-1.5\" is not above 0"},
    };
    for (const Case& c : cases) {
        const SettingsCheck check = CheckText(c.text);
        // Without this, indexing an empty list would be undefined behaviour. Findings after the
        // first are not looked at.
        ASSERT_FALSE(check.findings.empty()) << c.part;
        EXPECT_NE(check.findings[0].message.find(c.part), std::string::npos) << check.findings[0].message;
    }
}

TEST(SettingsCheckTest, AFolderInPlaceOfTheFileIsSaidToBeOne) {
    // A directory is made under the name the settings file would have, so the path exists but
    // holds no text.
    const std::string folder = sim::NewTempFolder() + "\\hud.ini";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const SettingsCheck check = CheckSettingsFile(folder);
    // A folder counts as readable with one finding for the file as a whole, whereas a missing file
    // sets readable to false and fills error.
    ASSERT_TRUE(check.readable) << check.error;
    EXPECT_EQ(FindingLines(check), std::vector<std::string>{"folder @0"});
    EXPECT_NE(FormatSettingsReport(folder, check, KeyTable::Shown).find("is a folder"), std::string::npos);
    // With nothing to read, every row must fall back to its default.
    for (const SettingRow& r : check.rows) EXPECT_TRUE(r.isDefault) << r.key;
}

TEST(SettingsCheckTest, TheReportPutsTheSummaryFirstThenTheWarningsThenTheTable) {
    // Each line has one purpose: a typo and a bad flag for the two warnings, a BoxWidth equal to
    // its default, and a BoxHeight that differs from its default of 0.09.
    const SettingsCheck check = CheckText("[Weapon]\r\nBoxWitdh=0.3\r\nEnabled=yes\r\nBoxWidth=0.24\r\nBoxHeight=0.1\r\n");
    const std::string report = FormatSettingsReport("hud.ini", check, KeyTable::Shown);
    EXPECT_EQ(report.substr(0, report.find('\n')), "Settings file hud.ini: 2 warnings.");
    const size_t typo = report.find("  line 2: [Weapon] BoxWitdh: ");
    const size_t flag = report.find("  line 3: [Weapon] Enabled: ");
    // The section name directly followed by a line end marks the first table heading; in a warning
    // line the key follows the section name.
    const size_t table = report.find("[Icon]\n");
    EXPECT_LT(typo, flag) << report;
    EXPECT_LT(flag, table) << report;
    // Needed beside the comparison above: for a heading not found, find returns npos, the largest
    // size_t, and flag < npos would pass.
    EXPECT_NE(table, std::string::npos) << report;
    // Without the table the report is the same up to it, and ends there.
    const std::string warnings = FormatSettingsReport("hud.ini", check, KeyTable::Left);
    // The added "\n" is the blank line that separates the warnings from the table in the full
    // report.
    EXPECT_EQ(warnings + "\n", report.substr(0, table)) << warnings;
    // Equal to the default, or one float step from it: "= default"; anything else shows it.
    EXPECT_TRUE(Row(check, "Weapon", "BoxWidth").isDefault);
    // NameWidth isn't in the text at all, so this covers a default by absence, as BoxWidth covers
    // one written out.
    EXPECT_TRUE(Row(check, "Weapon", "NameWidth").isDefault);
    EXPECT_FALSE(Row(check, "Weapon", "BoxHeight").isDefault);
    // "yes" is read as 0 while the default is 1, so a misread value must not pass for the default.
    EXPECT_FALSE(Row(check, "Weapon", "Enabled").isDefault);
    EXPECT_EQ(Row(check, "Weapon", "Enabled").line, 3);
    // The spaces around the name keep the search to the table row. For BoxWidth below this
    // matters, as the warning for BoxWitdh suggests "BoxWidth?" earlier in the report.
    const size_t boxHeight = report.find("  BoxHeight ");
    // Takes the last four characters before the line end, which is where a row shows the default
    // it differs from.
    EXPECT_EQ(report.substr(report.find('\n', boxHeight) - 4, 4), "0.09") << report;
    const size_t boxWidth = report.find("  BoxWidth ");
    EXPECT_EQ(report.substr(report.find('\n', boxWidth) - 9, 9), "= default") << report;
}

// The decision is a function of three plain values, so it can be tested without a console or a
// real start from Explorer.
TEST(SettingsCheckTest, TheCheckerWaitsForEnterOnlyWhenStartedFromExplorer) {
    struct Case {
        bool noPause;
        unsigned long consoleProcesses;
        bool inputIsConsole;
        bool waits;
    };
    // Only the first case waits, and each of the others differs from it in one field, so each
    // condition is shown to be enough on its own to prevent the wait.
    const Case cases[] = {
        {false, 1, true, true},    // Explorer, or a drop onto the program: its own console
        {true, 1, true, false},    // --no-pause
        {false, 2, true, false},   // started from a command prompt, which shares the console
        {false, 1, false, false},  // input piped or redirected
        {false, 0, true, false},   // no console at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShouldWaitBeforeClosing(c.noPause, c.consoleProcesses, c.inputIsConsole), c.waits)
            << c.noPause << " " << c.consoleProcesses << " " << c.inputIsConsole;
}

TEST(SettingsCheckTest, SuggestionsNameTheNearestKnownKeyOrSection) {
    // Six findings are expected in file order. X=1 under [Weapn] gives none of its own, since the
    // unknown section is already reported.
    const SettingsCheck check = CheckText("[Weapn]\r\nX=1\r\n[Weapon]\r\nBoxWitdh=0.3\r\nZzzzzzzz=1\r\n"
                                          "[Bars]\r\nHideSwapper=0\r\n[Context]\r\nState01=a\r\nState14=b\r\n");
    std::vector<std::string> messages;
    for (const SettingFinding& f : check.findings) messages.push_back(f.key + ": " + f.message);
    // Fatal, because the fixed indexes below rely on exactly six messages.
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_NE(messages[0].find("did you mean [Weapon]?"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("did you mean BoxWidth?"), std::string::npos) << messages[1];
    // Nothing known is close to this key, so the message must not offer a guess.
    EXPECT_EQ(messages[2].find("did you mean"), std::string::npos) << messages[2];
    // HideSwapper is a real key in the wrong section, so the message names the right section
    // instead of a similar key.
    EXPECT_NE(messages[3].find("belongs in [Weapon]"), std::string::npos) << messages[3];
    // State01 has a leading zero and is pointed to State1. State14, in the next check, has no such
    // counterpart and gets the valid range.
    EXPECT_NE(messages[4].find("(State1)"), std::string::npos) << messages[4];
    EXPECT_NE(messages[5].find("0 to 13"), std::string::npos) << messages[5];
}

TEST(SettingsCheckTest, RowsShowTheRawTextTheValueUsedAndTheDefault) {
    // The Font value is 15 + 3 = 18 characters long, so its raw text and the value used must
    // differ.
    const SettingsCheck check = CheckText("[Weapon]\r\nEnabled=yes\r\nWideClass=2abc\r\nBoxWidth=0.5\r\n"
                                          "Font=" + k15 + "XYZ\r\n[Icon]\r\nIdlePose=\r\nGap=\r\n");
    // Keys absent from the file get a row too, so the count doesn't depend on the text.
    ASSERT_EQ(check.rows.size(), kSettingKeyCount);  // one row per key of the table
    struct Expected {
        const char* section;
        const char* key;
        bool present;
        const char* raw;
        const char* used;
        const char* defaultValue;
    };
    // An empty value means different things by type: "IdlePose=" is used as an empty text, not as
    // the default "mansneak", while "Gap=" falls back to 0.012. Text values are shown in quotes in
    // the used and default columns, but raw is given as written.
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
        {"Plugin", "Log", false, "", "1", "1"},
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
    // Ties the shipped file to the key table: a key added to the table but not to this file fails
    // here.
    for (const SettingRow& r : check.rows) EXPECT_TRUE(r.present) << r.section << "." << r.key;
    const std::string report = FormatSettingsReport(HUD_DIST_INI, check, KeyTable::Shown);
    EXPECT_NE(report.find("every key is read as written"), std::string::npos) << report;
    // The numbers as the file holds them, without float noise or exponent.
    for (const char* value : {" 0.24 ", " 0.005 ", " 0.01 ", " 0.0085 "})
        EXPECT_NE(report.find(value), std::string::npos) << value << "\n" << report;
    // A float printed with too many digits, such as 0.24000001, contains a run of zeros that this
    // search finds.
    EXPECT_EQ(report.find("0000"), std::string::npos) << report;
    EXPECT_EQ(report.find("e+"), std::string::npos) << report;
    const Verdict verdict = SettingsVerdict("hud.ini", check);
    // The whole line is compared, so no note may follow; a key lacking from the file would add
    // one.
    EXPECT_EQ(verdict.Line(), "All well: every key of hud.ini is read as written");
    EXPECT_EQ(verdict.ExitStatus(), 0);
}

// A file without every key of this version is read as written, with a note naming the
// upgrade, which writes the keys it lacks.
TEST(SettingsCheckTest, AFileWithoutTheNewerKeysIsToldOfTheUpgrade) {
    const std::string shipped = sim::ReadWholeFile(HUD_DIST_INI);
    const std::string live = "; read the whole file again";
    // Cutting at this comment drops it and everything behind it. The case expects exactly one key
    // to be lost, so LiveReload has to remain the last key in the shipped file.
    const size_t at = shipped.find(live);
    // If the comment were reworded, at would be npos and substr(0, at) would yield the full file,
    // making the "older" case meaningless.
    ASSERT_NE(at, std::string::npos);
    // One key and several keys have separate wording ("writes it in", "writes them in"), so both
    // are covered. The third text sets a single key, which leaves kSettingKeyCount - 1 and follows
    // the table as it grows.
    const struct {
        const char* what;
        std::string text;
        std::string line;
    } cases[] = {
        {"the shipped file", shipped, "All well: every key of hud.ini is read as written"},
        {"an older one, without LiveReload", shipped.substr(0, at),
         "All well: every key of hud.ini is read as written; note: 1 key of this version not in the file, at the "
         "default: hud_check --upgrade hud.ini writes it in under its comment"},
        {"one key", "[Weapon]\r\nBoxWidth=0.3\r\n",
         ("All well: every key of hud.ini is read as written; note: " + std::to_string(kSettingKeyCount - 1) +
          " keys of this version not in the file, at the default: hud_check --upgrade hud.ini writes them in, each "
          "under its comment")},
    };
    for (const auto& c : cases) {
        const std::string path = sim::NewTempFolder() + "\\hud.ini";
        sim::WriteFile(path, c.text);
        const SettingsCheck check = CheckSettingsFile(path);
        ASSERT_TRUE(check.readable) << c.what;
        EXPECT_EQ(SettingsVerdict("hud.ini", check).Line(), c.line) << c.what;
    }
}

// The shipped file ends with commented examples of the per-weapon sections: with their
// ';' removed they are entries the checker accepts and the profile service reads.
TEST(SettingsCheckTest, TheShippedPerWeaponExamplesWorkOnceUncommented) {
    const std::string text = sim::ReadWholeFile(HUD_DIST_INI);
    ASSERT_FALSE(text.empty()) << HUD_DIST_INI;
    std::string uncommented;
    int examples = 0;
    for (size_t start = 0; start < text.size();) {
        // A last line without a line feed gives npos, which min turns into the text's size. start
        // then becomes size + 1 and the loop ends.
        const size_t end = std::min(text.find('\n', start), text.size());
        // The + 1 keeps the line feed, so the lines can be joined again unchanged; substr stops at
        // the end of the text by itself.
        std::string line = text.substr(start, end - start + 1);
        start = end + 1;
        // Prose comments have a space after the ';' and examples have none, as in ";[Names]". The
        // file must keep to that, or prose would be uncommented and taken for settings. The size
        // test comes first so that line[1] exists.
        const bool example = line.size() > 2 && line[0] == ';' && line[1] != ' ';
        if (example) {
            line.erase(0, 1);
            ++examples;
        }
        uncommented += line;
    }
    // Three headings and three entries make 6; adding an example to the shipped file means
    // changing this number.
    EXPECT_EQ(examples, 6) << "[Names], [Icons], [VrelKeys] and one entry each";
    const std::string path = sim::NewTempFolder() + "\\hud.ini";
    sim::WriteFile(path, uncommented);
    const SettingsCheck check = CheckSettingsFile(path);
    EXPECT_EQ(Findings(check), std::vector<std::string>{});
    for (const char* section : {"Names", "Icons", "VrelKeys"}) {
        char value[64] = "";
        char keys[256] = "";
        // With a null key name the call returns all key names of the section, each ended by a
        // zero, so keys read as a C string is the first of them. The next call can therefore use
        // it directly as the key to look up.
        GetPrivateProfileStringA(section, nullptr, "", keys, sizeof(keys), path.c_str());
        // Fatal, because an empty key name would make the lookup below pointless.
        ASSERT_NE(keys[0], '\0') << section;
        GetPrivateProfileStringA(section, keys, "", value, sizeof(value), path.c_str());
        EXPECT_NE(value[0], '\0') << section << " " << keys;
    }
}

// The folder exists but the file doesn't. The caller is to look at readable and error first, as
// there is nothing to report on.
TEST(SettingsCheckTest, AMissingFileIsAnErrorNotAReport) {
    const SettingsCheck check = CheckSettingsFile(sim::NewTempFolder() + "\\absent.ini");
    EXPECT_FALSE(check.readable);
    EXPECT_NE(check.error.find("no settings file"), std::string::npos) << check.error;
}

TEST(SettingsCheckTest, CheckingLeavesThePluginsRecordAlone) {
    // The result is dropped, since only side effects matter here. 0 and 0.9 differ from the
    // defaults the checker lists, 1 and 0.24, so values written into the global HudSettings would
    // be noticed.
    CheckText("[Weapon]\r\nEnabled=0\r\nBoxWidth=0.9\r\n");
    EXPECT_EQ(HudSettings.Weapon.Enabled, kHudSettingsInitial.Weapon.Enabled);
    EXPECT_EQ(HudSettings.Weapon.BoxWidth, kHudSettingsInitial.Weapon.BoxWidth);
}

// Checks each replacement twice, in the row's used value and in the message, so that the two can't
// disagree.
TEST(SettingsCheckTest, ReplacedValuesAreNamedWithWhatIsUsedInstead) {
    // The texts set keys of [Bars] only, because the loop looks up its row in that section. The
    // same bad colour gives 64,200,64 or 86,180,233 depending on Palette.
    const struct {
        const char* text;
        const char* key;
        const char* used;     // the row's value used
        const char* message;  // part of the finding
    } cases[] = {
        {"[Bars]\r\nHealthHighColour=1,2,300\r\n", "HealthHighColour", "64,200,64",
         "\"1,2,300\" is not a colour (three whole numbers 0 to 255, separated by commas): the palette's colour "
         "is used instead (64,200,64 with Palette=0, 86,180,233 with Palette=1)"},
        {"[Bars]\r\nPalette=1\r\nHealthHighColour=blue\r\n", "HealthHighColour", "86,180,233",
         "86,180,233 with Palette=1"},
        {"[Bars]\r\nHealthMid=1.5\r\n", "HealthMid", "0.5", "the default, 0.5, is used instead"},
        {"[Bars]\r\nOpacity=2\r\n", "Opacity", "1", "clamped to 1"},
        {"[Bars]\r\nHealthMid=0.3\r\nHealthLow=0.4\r\n", "HealthLow", "0.25",
         "both keep their defaults, HealthMid 0.5 and HealthLow 0.25"},
        {"[Bars]\r\nPalette=7\r\n", "Palette", "0", "the classic palette, 0, is used instead"},
    };
    for (const auto& c : cases) {
        const SettingsCheck check = CheckText(c.text);
        EXPECT_EQ(Row(check, "Bars", c.key).used, c.used) << c.text;
        // One replaced value gives one finding, even when two thresholds are reset together.
        ASSERT_EQ(check.findings.size(), 1u) << c.text;
        EXPECT_NE(check.findings[0].message.find(c.message), std::string::npos) << check.findings[0].message;
    }
    // With the palette and no colour keys, the rows show the palette's colours.
    const SettingsCheck safe = CheckText("[Bars]\r\nPalette=1\r\nSecondColour=1,2,3\r\n");
    EXPECT_EQ(Row(safe, "Bars", "HealthLowColour").used, "213,94,0");
    EXPECT_EQ(Row(safe, "Bars", "SecondColour").used, "1,2,3");
    // The key isn't in the file, yet the row isn't a default: the colour used comes from palette
    // 1, and isDefault goes by the value used.
    EXPECT_FALSE(Row(safe, "Bars", "HealthLowColour").isDefault);
    // Thresholds out of order are drawn as the defaults, and shown as such.
    const SettingsCheck order = CheckText("[Bars]\r\nHealthMid=0.3\r\nHealthLow=0.4\r\n");
    // The reverse case: HealthMid=0.3 is written in the file, but 0.5 is used, so the row counts
    // as default.
    EXPECT_TRUE(Row(order, "Bars", "HealthMid").isDefault);
    EXPECT_TRUE(Row(order, "Bars", "HealthLow").isDefault);
    // 0.6 lies above the default HealthLow of 0.25, so it is kept. The temporary check lives until
    // the end of this statement, long enough for the reference from Row.
    EXPECT_FALSE(Row(CheckText("[Bars]\r\nHealthMid=0.6\r\n"), "Bars", "HealthMid").isDefault);
}

}  // namespace
