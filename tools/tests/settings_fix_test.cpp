// hud_check --fix: each mend on a small file (the bytes before and after, the line it
// prints), files that must come out as they went in, the mended files read back through
// the plug-in's own loader, and the files written beside the original or over it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "settings/hud_settings.h"
#include "tools/check/settings_check.h"
#include "tools/check/settings_fix.h"
#include "tools/common/beside_file.h"
#include "tools/common/whole_file.h"

namespace {

// The texts stay in the order of the mends, so a comparison with the expected list checks the
// order as well.
std::vector<std::string> Printed(const MendedSettings& mended) {
    std::vector<std::string> out;
    for (const SettingsMend& m : mended.mends) out.push_back(m.text);
    return out;
}

// A failed read is recorded but does not stop the test: the ASSERT macros return without a value
// and so cannot be used in a function that returns a string.
std::string FileBytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path.c_str(), bytes)) << path;
    return bytes;
}

// Gives the value as the plug-in uses it, in the checker's notation: numbers bare, texts in
// quotes, as in "font3". Section and key must match in case here. A name without a row is a test
// failure and not just an empty value.
std::string Row(const SettingsCheck& check, const std::string& section, const std::string& key) {
    for (const SettingRow& r : check.rows)
        if (r.section == section && r.key == key) return r.used;
    ADD_FAILURE() << "no row for " << section << "." << key;
    return "";
}

// One text for each finding, in the checker's order; an empty list means the checker has nothing
// to say about the file.
std::vector<std::string> FindingTexts(const SettingsCheck& check) {
    std::vector<std::string> out;
    for (const SettingFinding& f : check.findings) out.push_back(SettingFindingText(f));
    return out;
}

// The names of a folder's entries, sorted.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    // The pattern needs the trailing \* to list what is in the folder; the bare path would find
    // the folder itself. If the search cannot start, the list is empty, and a comparison with
    // expected names then fails.
    HANDLE find = FindFirstFileW(sim::Wide(folder + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = sim::Utf8(entry.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    // The system promises no order for a folder's entries. Sorted by bytes, hud.fixed.ini comes
    // before hud.ini, and that before hud.ini.bak, which is the order the expected lists are
    // written in.
    std::sort(names.begin(), names.end());
    return names;
}

// One file before and after mending. The printed lines are compared in order, and the changed
// values override what the file before gave. A value that reads the same both times may be left
// out: HideSwapper=OFF becomes HideSwapper=0 and is not listed, as it is used as 0 either way.
struct MendCase {
    const char* what;
    std::string before, after;
    std::vector<std::string> printed;
    // "Section.Key=used" for each value the plug-in reads otherwise once mended; every other
    // key must read as before.
    std::vector<std::string> changed;
};

const MendCase kMends[] = {
    {"a decimal comma in a number key", "[Weapon]\r\nBoxWidth=0,3\r\n", "[Weapon]\r\nBoxWidth=0.3\r\n",
     {"line 2: BoxWidth=0,3 -> BoxWidth=0.3"}, {"Weapon.BoxWidth=0.3"}},
    {"a decimal comma in a scale", "[Weapon]\r\nScale=1,5\r\n[Bars]\r\nScale=0,8\r\n",
     "[Weapon]\r\nScale=1.5\r\n[Bars]\r\nScale=0.8\r\n",
     {"line 2: Scale=1,5 -> Scale=1.5", "line 4: Scale=0,8 -> Scale=0.8"}, {"Bars.Scale=0.8", "Weapon.Scale=1.5"}},
    {"the spaces and quotes around a value stay", "[Bars]\r\n  Gap = \"1,25\"  \r\n", "[Bars]\r\n  Gap = \"1.25\"  \r\n",
     {"line 2: Gap = \"1,25\" -> Gap = \"1.25\""}, {"Bars.Gap=1.25"}},
    {"switch words in any case", "[Weapon]\r\nUpperCaseNames=true\r\nHideSwapper=OFF\r\n[Icon]\r\nEnabled=No\r\nInsaneAtRadar=yes\r\n",
     "[Weapon]\r\nUpperCaseNames=1\r\nHideSwapper=0\r\n[Icon]\r\nEnabled=0\r\nInsaneAtRadar=1\r\n",
     {"line 2: UpperCaseNames=true -> UpperCaseNames=1", "line 3: HideSwapper=OFF -> HideSwapper=0",
      "line 5: Enabled=No -> Enabled=0", "line 6: InsaneAtRadar=yes -> InsaneAtRadar=1"},
     {"Weapon.UpperCaseNames=1", "Icon.InsaneAtRadar=1"}},
    {"a ';' comment after a value goes on a line of its own above it, indented alike",
     "[Weapon]\r\n  Font=font3 ; bigger\r\n", "[Weapon]\r\n  ; bigger\r\n  Font=font3\r\n",
     {"line 2: Font=font3 ; bigger -> Font=font3, with \"; bigger\" on a line of its own above it"},
     {"Weapon.Font=\"font3\""}},
    {"a comment and a decimal comma on one line", "[Weapon]\r\nBoxWidth=0,3;wider\r\n",
     "[Weapon]\r\n;wider\r\nBoxWidth=0.3\r\n",
     {"line 2: BoxWidth=0,3;wider -> BoxWidth=0.3, with \";wider\" on a line of its own above it"},
     {"Weapon.BoxWidth=0.3"}},
    {"a key misspelt with one clear suggestion", "[Weapon]\r\nBoxHeigth=0.1\r\n[Context]\r\nState01=manrun\r\n",
     "[Weapon]\r\nBoxHeight=0.1\r\n[Context]\r\nState1=manrun\r\n",
     {"line 2: BoxHeigth=0.1 -> BoxHeight=0.1", "line 4: State01=manrun -> State1=manrun"},
     {"Weapon.BoxHeight=0.1", "Context.State1=\"manrun\""}},
    {"a key of another section goes to the end of that one's keys, before the comment of the next",
     "[Bars]\r\nHideSwapper=0\r\nWidth=0.1\r\n\r\n[Weapon]\r\nBoxWidth=0.3\r\n\r\n; the icon\r\n[Icon]\r\nGap=0.02\r\n",
     "[Bars]\r\nWidth=0.1\r\n\r\n[Weapon]\r\nBoxWidth=0.3\r\nHideSwapper=0\r\n\r\n; the icon\r\n[Icon]\r\nGap=0.02\r\n",
     {"line 2: HideSwapper=0 -> HideSwapper=0, moved to the end of [Weapon]"},
     {"Weapon.HideSwapper=0", "Weapon.BoxWidth=0.3", "Bars.Width=0.1", "Icon.Gap=0.02"}},
    {"a key of a section the file lacks goes to a new one at the end", "[Bars]\r\nHideSwapper=0\r\nWidth=0.1",
     "[Bars]\r\nWidth=0.1\r\n\r\n[Weapon]\r\nHideSwapper=0\r\n",
     {"line 2: HideSwapper=0 -> HideSwapper=0, moved to a new section [Weapon] at the end of the file"},
     {"Weapon.HideSwapper=0", "Bars.Width=0.1"}},
    {"a key before any section goes to its section", "BoxWidth=0.3\r\n[Weapon]\r\nEnabled=1\r\n",
     "[Weapon]\r\nEnabled=1\r\nBoxWidth=0.3\r\n", {"line 1: BoxWidth=0.3 -> BoxWidth=0.3, moved to the end of [Weapon]"},
     {"Weapon.BoxWidth=0.3"}},
    {"lone CRs", "[Weapon]\rBoxWidth=0.3\r\rEnabled=1", "[Weapon]\r\nBoxWidth=0.3\r\n\r\nEnabled=1",
     {"lines 1-3: line ends CR -> CR LF"}, {"Weapon.BoxWidth=0.3"}},
    {"mixed line ends", "[Weapon]\r\nBoxWidth=0.3\nEnabled=1\r\nWideClass=2\n\n",
     "[Weapon]\r\nBoxWidth=0.3\r\nEnabled=1\r\nWideClass=2\r\n\r\n",
     {"line 2: line end LF -> CR LF", "lines 4-5: line ends LF -> CR LF"}, {"Weapon.BoxWidth=0.3", "Weapon.WideClass=2"}},
    {"a file of LF keeps it for what it adds", "[Bars]\nHideSwapper=1\n", "[Bars]\n\n[Weapon]\nHideSwapper=1\n",
     {"line 2: HideSwapper=1 -> HideSwapper=1, moved to a new section [Weapon] at the end of the file"}, {}},
    {"the done-when file", "[Weapon]\r\nBoxWidth=0,3\r\nUpperCaseNames=true\r\nBoxHeigth=0.1\r\nFont=font3 ; bigger\r\n",
     "[Weapon]\r\nBoxWidth=0.3\r\nUpperCaseNames=1\r\nBoxHeight=0.1\r\n; bigger\r\nFont=font3\r\n",
     {"line 2: BoxWidth=0,3 -> BoxWidth=0.3", "line 3: UpperCaseNames=true -> UpperCaseNames=1",
      "line 4: BoxHeigth=0.1 -> BoxHeight=0.1",
      "line 5: Font=font3 ; bigger -> Font=font3, with \"; bigger\" on a line of its own above it"},
     {"Weapon.BoxWidth=0.3", "Weapon.UpperCaseNames=1", "Weapon.BoxHeight=0.1", "Weapon.Font=\"font3\""}},
};

// Each mend, and what the plug-in's own loader then reads: the values meant, no warning
// left, and every other key as before.
TEST(SettingsFixTest, EachMendGivesItsBytesItsLineAndTheValueMeant) {
    // Each case is checked twice: first the bytes and the printed lines straight from
    // MendSettingsText, then the values read from both versions on disk, so a mend that looks
    // right but is read otherwise still fails.
    for (const MendCase& c : kMends) {
        const MendedSettings mended = MendSettingsText(c.before);
        ASSERT_TRUE(mended.mendable) << c.what;
        EXPECT_EQ(sim::Joined(Printed(mended)), sim::Joined(c.printed)) << c.what;
        EXPECT_EQ(mended.bytes, c.after) << c.what;

        const std::string folder = sim::NewTempFolder();
        sim::WriteFile(folder + "\\before.ini", c.before);
        sim::WriteFile(folder + "\\after.ini", mended.bytes);
        const SettingsCheck before = CheckSettingsFile(folder + "\\before.ini");
        const SettingsCheck after = CheckSettingsFile(folder + "\\after.ini");
        ASSERT_TRUE(before.readable && after.readable) << c.what;
        // The mended text must leave the checker without a finding, so a case here has to be
        // mended completely; a file that keeps a problem belongs in the tests further down.
        EXPECT_EQ(sim::Joined(FindingTexts(after)), "") << c.what;
        // The loop pairs the rows of both files by index, so a different count has to end the test
        // before it reads past the shorter list.
        ASSERT_EQ(before.rows.size(), after.rows.size());
        for (size_t i = 0; i < after.rows.size(); ++i) {
            const std::string name = after.rows[i].section + "." + after.rows[i].key;
            // A row is expected to read as before unless the case lists it.
            std::string expected = before.rows[i].used;
            // The '=' is part of the comparison, so a name cannot match a longer one that begins
            // with it. For "Bars.Scale=0.8" the name has 10 characters: the first 11 are compared,
            // and the rest, "0.8", is the expected value.
            for (const std::string& change : c.changed)
                if (change.compare(0, name.size() + 1, name + "=") == 0) expected = change.substr(name.size() + 1);
            EXPECT_EQ(after.rows[i].used, expected) << c.what << ": " << name;
        }
    }
}

// What has no one clear meaning, and what the plug-in does not read, stays byte for byte.
TEST(SettingsFixTest, FilesWithNothingClearToMendComeOutAsTheyWentIn) {
    // In these texts a mend would have to guess or would change what is read. Enabled under [Bars]
    // could belong to [Weapon] or to [Icon]. Renaming BoxWidht=1 to BoxWidth would put it ahead of
    // BoxWidth=0.3, and since only the first of a repeated key is read, the value in use would
    // turn from 0.3 to 1.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"the shipped file", FileBytes(HUD_DIST_INI)},
        {"repeated keys and sections, each with what would be mended where it is read",
         "[Weapon]\r\nEnabled=1\r\nEnabled=yes\r\n[Bars]\r\nWidth=0.1\r\n[weapon]\r\nBoxWidth=0,3\r\nBoxWitdh=1\r\n"},
        {"a key of two sections, and one that two keys are as near as", "[Bars]\r\nEnabled=0\r\nZ=0.5\r\nHealthHiColour=1,2,3\r\n"},
        {"a misspelt key whose right spelling is there, and a key already in its section",
         "[Weapon]\r\nBoxWidht=1\r\nBoxWidth=0.3\r\nHideSwapper=1\r\n[Bars]\r\nHideSwapper=0\r\n"},
        {"likely, not clear: a percentage, a comma with more, a comma read as a percentage, a colour",
         "[Bars]\r\nOpacity=50%\r\nHealthHighColour=64 200 64\r\n[Icon]\r\nY=0,5abc\r\n[Weapon]\r\nBoxWidth=10,5\r\n"},
        {"comments that are not clear: in quotes, after '//', with no value before",
         "[Weapon]\r\nFont=\"font3 ; bigger\"\r\n[Icon]\r\nIdlePose=manrun // calmer\r\nRunPose=; none\r\n"},
        {"a word in a number key that is no switch", "[Weapon]\r\nWideClass=yes\r\n"},
        {"what the plug-in does not read: per-weapon values, unknown sections",
         "[Names]\r\nglock=Glock ; mine\r\n[Weapn]\r\nBoxWidth=0,3\r\nEnabled=true\r\n"},
        {"a file of LF alone", "[Weapon]\nBoxWidth=0.3\n\n; end\n"},
        {"UTF-8 text", "\xEF\xBB\xBF; \xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\r\n[Names]\r\nglock=\xD0\x93\xD0\xBB\xD0\xBE\xD0\xBA\r\n"},
    };
    for (const auto& c : cases) {
        // A text with nothing to mend still counts as mendable: it comes back with an empty list
        // and its own bytes. Only a text that cannot be worked on at all is refused.
        const MendedSettings mended = MendSettingsText(c.text);
        ASSERT_TRUE(mended.mendable) << c.what;
        EXPECT_EQ(sim::Joined(Printed(mended)), "") << c.what;
        // Comparing inside EXPECT_TRUE keeps both texts out of the failure message, where the
        // shipped file would be printed in full; the case's name is enough to find it.
        EXPECT_TRUE(mended.bytes == c.text) << c.what;
    }
}

TEST(SettingsFixTest, Utf16TextIsRefusedAndCharactersOutsideTheCodePageAreListed) {
    // The text has a NUL after each ASCII character, so its length is given: 2 bytes of mark and 5
    // characters of 2 bytes make 12.
    const std::string utf16 = std::string("\xFF\xFE[\0W\0]\0\r\0\n\0", 12);
    const MendedSettings refused = MendSettingsText(utf16);
    EXPECT_FALSE(refused.mendable);
    EXPECT_NE(refused.why.find("UTF-16"), std::string::npos) << refused.why;

    // Cyrillic is outside code page 1252, "ö" is not; an ANSI file (its bytes not UTF-8) holds none.
    const std::string utf8 = "[Names]\r\nglock=\xD0\x93\xD0\xBB\xD0\xBE\xD0\xBA\r\nluger=Gr\xC3\xB6\xC3\x9F" "e\r\n";
    EXPECT_EQ(sim::Joined(CharactersOutsideCodePage(utf8)),
              "line 2: characters outside the Windows (ANSI) code page, left as they are (the plug-in reads other "
              "characters in their place): \xD0\x93 \xD0\xBB \xD0\xBE \xD0\xBA\n");
    // The byte F6 cannot begin a UTF-8 character, so this text is taken as ANSI. The literal is
    // split before the "e" because that is a hex digit too and would be read as part of the escape
    // \xDF.
    EXPECT_EQ(sim::Joined(CharactersOutsideCodePage("[Names]\r\nluger=Gr\xF6\xDF" "e\r\n")), "");
}

// The files on disk: the mended copy beside the original, which stays as it was; the
// backup before a mend in place; a file that cannot be written reported as such.
TEST(SettingsFixTest, WritesTheCopyBesideTheOriginalAndKeepsItsBackupInPlace) {
    // One line can be mended and one cannot: the decimal comma goes, while the second Enabled
    // stays. That is why the runs below end with status 1 and not 0 even though their change was
    // written.
    const std::string before = "[Weapon]\r\nBoxWidth=0,3\r\nEnabled=1\r\nEnabled=0\r\n";
    const std::string after = "[Weapon]\r\nBoxWidth=0.3\r\nEnabled=1\r\nEnabled=0\r\n";
    const std::string folder = sim::NewTempFolder();
    const std::string ini = folder + "\\hud.ini";
    sim::WriteFile(ini, before);

    // The second argument chooses the mode: false writes a copy named hud.fixed.ini and leaves the
    // original, true writes over the original after keeping a backup.
    const SettingsFixReport copy = FixSettingsFile(ini, false);
    EXPECT_EQ(copy.verdict.ExitStatus(), 1) << copy.text;
    // What was written first, then what is left.
    EXPECT_EQ(copy.verdict.Line(), "1 problem: 1 change written to " + folder + "\\hud.fixed.ini; left as it is in "
                                   "hud.fixed.ini, line 4: [Weapon] Enabled: written more than once; only the first "
                                   "one is read");
    // The report's text lists each change on an indented line of its own, while the verdict's line
    // only counts them.
    EXPECT_NE(copy.text.find("  line 2: BoxWidth=0,3 -> BoxWidth=0.3\n"), std::string::npos) << copy.text;
    EXPECT_EQ(copy.written, folder + "\\hud.fixed.ini");
    EXPECT_EQ(FileBytes(folder + "\\hud.fixed.ini"), after);
    EXPECT_EQ(FileBytes(ini), before);

    const SettingsFixReport inPlace = FixSettingsFile(ini, true);
    EXPECT_EQ(inPlace.verdict.Line(), "1 problem: 1 change written over " + ini + " (the file as it was is kept as "
                                      "hud.ini.bak); left as it is in hud.ini, line 4: [Weapon] Enabled: written more "
                                      "than once; only the first one is read");
    EXPECT_EQ(FileBytes(folder + "\\hud.ini.bak"), before);
    EXPECT_EQ(FileBytes(ini), after);
    // The copy is still there from the first run. Besides it and the backup nothing may remain,
    // such as a file used on the way to the replacement.
    EXPECT_EQ(sim::Joined(FolderNames(folder)), "hud.fixed.ini\nhud.ini\nhud.ini.bak\n");

    // Mended already: nothing to write, no backup needed; something new to mend with the
    // backup there: refused, the file as it was.
    EXPECT_EQ(FixSettingsFile(ini, true).verdict.ExitStatus(), 1);
    EXPECT_EQ(FileBytes(ini), after);
    // Putting the unmended text back gives the next run something to write while hud.ini.bak
    // exists. An existing backup is not overwritten, as it may be the one record of an earlier
    // state, so the run has to stop before it touches the ini.
    sim::WriteFile(ini, before);
    const SettingsFixReport again = FixSettingsFile(ini, true);
    EXPECT_EQ(again.verdict.ExitStatus(), 2);
    EXPECT_EQ(again.verdict.cannot, folder + "\\hud.ini.bak is already there, from an earlier run: move it away (or "
                                             "delete it) first; " + ini + " is as it was");
    EXPECT_EQ(FileBytes(ini), before);
    EXPECT_EQ(FileBytes(folder + "\\hud.ini.bak"), before);
}

// With nothing to mend no file is written, a copy or a backup, in either mode; the verdict
// says so, and names what is left in the file itself.
TEST(SettingsFixTest, NothingToMendWritesNoFile) {
    // PATH stands for the file's full path, which is known only once the case has its own new
    // folder.
    const struct {
        const char* what;
        std::string text;
        std::string verdict;  // after "PATH"
    } cases[] = {
        {"the shipped file", FileBytes(HUD_DIST_INI), "All well: nothing to mend in PATH"},
        {"a percentage, which has no one clear meaning", "[Bars]\r\nOpacity=50%\r\n",
         "2 problems: nothing to mend in PATH; left as it is in hud.ini, line 2: [Bars] Opacity: "},
    };
    for (const auto& c : cases) {
        // Both modes must behave alike here: without a change there is nothing to copy and nothing
        // to back up.
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inPlace ? ", in place" : ""));
            const std::string folder = sim::NewTempFolder();
            const std::string ini = folder + "\\hud.ini";
            sim::WriteFile(ini, c.text);
            const SettingsFixReport report = FixSettingsFile(ini, inPlace);
            std::string expected = c.verdict;
            expected.replace(expected.find("PATH"), 4, ini);
            // Only the beginning is compared, as far as the expected text goes. The second case
            // stops after "Opacity: " and so leaves the wording of the finding open.
            EXPECT_EQ(report.verdict.Line().substr(0, expected.size()), expected);
            // The expected text itself tells the status: one that begins with the 'A' of "All
            // well" means 0, and one that counts problems means 1.
            EXPECT_EQ(report.verdict.ExitStatus(), expected[0] == 'A' ? 0 : 1);
            EXPECT_EQ(report.written, "");
            EXPECT_EQ(sim::Joined(FolderNames(folder)), "hud.ini\n");
            EXPECT_EQ(FileBytes(ini), c.text);
        }
    }
}

// Three kinds of failure, each with status 2: the copy cannot be written, the original cannot be
// replaced, and the input cannot be used. In each of them the files already there must keep their
// bytes.
TEST(SettingsFixTest, AFileThatCannotBeWrittenIsAFailureAndLeavesTheOriginalWhole) {
    const std::string before = "[Weapon]\r\nBoxWidth=0,3\r\n";
    // The copy's name is a folder.
    {
        const std::string folder = sim::NewTempFolder();
        sim::WriteFile(folder + "\\hud.ini", before);
        // A folder under the name of the copy makes writing it fail, whatever rights the test runs
        // with.
        ASSERT_TRUE(sim::MakeFolders(folder + "\\hud.fixed.ini"));
        const SettingsFixReport report = FixSettingsFile(folder + "\\hud.ini", false);
        EXPECT_EQ(report.verdict.ExitStatus(), 2) << report.text;
        // The prefix "Cannot check: " has 14 characters; what follows it depends on the path and
        // the error.
        EXPECT_EQ(report.verdict.Line().compare(0, 14, "Cannot check: "), 0) << report.verdict.Line();
        EXPECT_EQ(report.written, "");
        EXPECT_EQ(FileBytes(folder + "\\hud.ini"), before);
        EXPECT_EQ(sim::Joined(FolderNames(folder)), "hud.fixed.ini\nhud.ini\n") << "no half-written file is left";
    }
    // In place, with the original held by another program that lets it be read, not replaced.
    {
        const std::string folder = sim::NewTempFolder();
        const std::string ini = folder + "\\hud.ini";
        sim::WriteFile(ini, before);
        // Sharing for reading alone lets the file be read and copied to the backup, but neither
        // written nor replaced while this handle is open. The run therefore gets past its first
        // steps and fails at the last one.
        const HANDLE held = CreateFileW(sim::Wide(ini).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const SettingsFixReport report = FixSettingsFile(ini, true);
        CloseHandle(held);
        EXPECT_EQ(report.verdict.ExitStatus(), 2) << report.text;
        // The backup is made before the replacement is tried, so it stays when that fails, and the
        // message has to name it.
        EXPECT_NE(report.verdict.cannot.find(ini + " is as it was, and a copy of it is in " + ini + ".bak"),
                  std::string::npos)
            << report.verdict.cannot;
        EXPECT_EQ(FileBytes(ini), before);
        EXPECT_EQ(FileBytes(ini + ".bak"), before);
        EXPECT_EQ(sim::Joined(FolderNames(folder)), "hud.ini\nhud.ini.bak\n") << "no half-written file is left";
    }
    // Nothing there, a folder, UTF-16: nothing is written.
    const std::string folder = sim::NewTempFolder();
    // The mark and three characters of two bytes each make 8 bytes; the length is given because of
    // the NULs among them.
    sim::WriteFile(folder + "\\utf16.ini", std::string("\xFF\xFE[\0W\0]\0", 8));
    for (const std::string& path : {folder + "\\absent.ini", folder, folder + "\\utf16.ini"}) {
        const SettingsFixReport report = FixSettingsFile(path, true);
        EXPECT_EQ(report.verdict.ExitStatus(), 2) << path << "\n" << report.text;
    }
    // The absent file must not have been created, and the UTF-16 one must have neither a backup
    // nor a copy beside it.
    EXPECT_EQ(sim::Joined(FolderNames(folder)), "utf16.ini\n");
}

// In place, the file is replaced only while it is still what was read: a save made by
// another program between the read and the replace (here the seam right before the last
// look), or a read-only mark, leaves the file as that program left it, and no backup.
struct ChangedMeanwhileCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they get the
    // path of the file being mended as their argument.
    void (*meanwhile)(const std::string& path);
    const char* kept;  // the file afterwards
    const char* why;   // in the refusal
};

// Here the file changes during the run, unlike the test with a held file, where it stays the same
// but cannot be replaced. The refusal must leave the other program's result in place and take away
// whatever the run itself had written.
TEST(SettingsFixTest, InPlaceKeepsASaveMadeWhileItWorkedAndRefusesAReadOnlyFile) {
    // Static, so that the lambdas below can use it without a capture; a capture would keep them
    // from turning into function pointers.
    static const char kBefore[] = "[Weapon]\r\nBoxWidth=0,3\r\n";
    const ChangedMeanwhileCase cases[] = {
        {"Saved", [](const std::string& path) { sim::WriteFile(path, "[Weapon]\r\nBoxWidth=0,4\r\n"); },
         "[Weapon]\r\nBoxWidth=0,4\r\n", " was saved by another program while hud_check worked on it: "},
        // The same bytes written again: only the time tells.
        {"SavedUnchanged", [](const std::string& path) { sim::WriteFile(path, kBefore); }, kBefore,
         " was saved by another program while hud_check worked on it: "},
        {"MarkedReadOnly",
         [](const std::string& path) { SetFileAttributesW(sim::Wide(path).c_str(), FILE_ATTRIBUTE_READONLY); },
         kBefore, " is marked read-only: "},
    };
    for (const ChangedMeanwhileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = sim::NewTempFolder();
        const std::string ini = folder + "\\hud.ini";
        sim::WriteFile(ini, kBefore);
        // The seam is shared by all calls in the process, so it is set just before this one and
        // cleared right after it. Left set, it would also run in the next case and in the calls
        // after the loop.
        FileReplaceSeam.beforeLastLook = c.meanwhile;
        const SettingsFixReport report = FixSettingsFile(ini, true);
        FileReplaceSeam.beforeLastLook = nullptr;
        EXPECT_EQ(report.verdict.ExitStatus(), 2) << report.text;
        // The whole message is compared. Each case's middle part brings its own leading space and
        // closing colon, so the pieces join without anything added.
        EXPECT_EQ(report.verdict.cannot, ini + c.why + "nothing was replaced; " + ini +
                                             " is as the other program left it: run hud_check --fix hud.ini "
                                             "--in-place again to mend it as it is now");
        EXPECT_EQ(report.written, "");
        // For the first case this is the newly saved 0,4, neither the 0,3 that was read nor a
        // mended 0.3.
        EXPECT_EQ(FileBytes(ini), c.kept);
        EXPECT_EQ(sim::Joined(FolderNames(folder)), "hud.ini\n") << "no backup and no new file left";
        // The mark set by the last case would also keep the file from being deleted, so it is
        // taken off again; for the other cases this changes nothing that matters.
        SetFileAttributesW(sim::Wide(ini).c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    // Read-only from the start: refused before anything is written; the mended copy beside
    // it is still made without --in-place.
    const std::string folder = sim::NewTempFolder();
    const std::string ini = folder + "\\hud.ini";
    sim::WriteFile(ini, kBefore);
    // Set before the run starts, so the refusal comes from the first look at the file and has
    // another wording than the one in the table.
    ASSERT_TRUE(SetFileAttributesW(sim::Wide(ini).c_str(), FILE_ATTRIBUTE_READONLY));
    const SettingsFixReport refused = FixSettingsFile(ini, true);
    EXPECT_EQ(refused.verdict.ExitStatus(), 2) << refused.text;
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the message begins with the text.
    EXPECT_EQ(refused.verdict.cannot.rfind(ini + " is marked read-only, so hud_check does not write over it", 0), 0u)
        << refused.verdict.cannot;
    EXPECT_EQ(FileBytes(ini), kBefore);
    // The mark itself must survive the refusal. The macro is a signed constant, and the DWORD
    // around it gives both sides of the comparison the same type.
    EXPECT_EQ(GetFileAttributesW(sim::Wide(ini).c_str()) & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
    EXPECT_EQ(sim::Joined(FolderNames(folder)), "hud.ini\n");
    // Writing the copy only reads the original, so the mark does not matter. The status is 0
    // because the decimal comma was the one thing wrong.
    EXPECT_EQ(FixSettingsFile(ini, false).verdict.ExitStatus(), 0);
    EXPECT_EQ(FileBytes(folder + "\\hud.fixed.ini"), "[Weapon]\r\nBoxWidth=0.3\r\n");
    SetFileAttributesW(sim::Wide(ini).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The done-when file: the copy the checker passes, with the values meant.
TEST(SettingsFixTest, TheMendedCopyPassesTheCheckerWithTheValuesMeant) {
    // The same text is the last case of kMends, where MendSettingsText is called directly; here it
    // goes through FixSettingsFile and the copy on disk.
    const std::string folder = sim::NewTempFolder();
    sim::WriteFile(folder + "\\hud.ini",
                   "[Weapon]\r\nBoxWidth=0,3\r\nUpperCaseNames=true\r\nBoxHeigth=0.1\r\nFont=font3 ; bigger\r\n");
    const SettingsFixReport report = FixSettingsFile(folder + "\\hud.ini", false);
    // Moving the comment and trimming the Font line count as one change, so four mended lines give
    // four changes.
    EXPECT_EQ(report.verdict.Line(), "All well: 4 changes written to " + folder +
                                         "\\hud.fixed.ini, and every key of it is read as written");
    const SettingsCheck check = CheckSettingsFile(folder + "\\hud.fixed.ini");
    ASSERT_TRUE(check.readable);
    EXPECT_EQ(sim::Joined(FindingTexts(check)), "");
    // The comparison is exact: the loader must turn "0.3" into the very float that the literal
    // 0.3f gives.
    EXPECT_EQ(check.used.Weapon.BoxWidth, 0.3f);
    EXPECT_EQ(check.used.Weapon.UpperCaseNames, 1);
    EXPECT_EQ(check.used.Weapon.BoxHeight, 0.1f);
    EXPECT_STREQ(check.used.Weapon.Font, "font3");
    // The row shows the text with quotes around it, while the settings hold the bare font3.
    EXPECT_EQ(Row(check, "Weapon", "Font"), "\"font3\"");
}

}  // namespace
