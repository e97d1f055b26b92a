// hud_check --upgrade on real files: the new file's bytes, what the plug-in's reader makes
// of them against the old file, and the account of what was carried over.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "settings/hud_settings.h"
#include "settings/setting_rules.h"
#include "tools/check/settings_check.h"
#include "tools/check/settings_upgrade.h"
#include "tools/common/beside_file.h"

namespace {

std::string Shipped() { return sim::ReadWholeFile(HUD_DIST_INI); }

std::string NewFolder() {
    const std::string folder = sim::NewTempFolder();
    EXPECT_FALSE(folder.empty());
    return folder;
}

// `text` as hud.ini in a new folder, upgraded.
SettingsUpgradeRun UpgradeOf(const std::string& text) {
    const std::string path = NewFolder() + "\\hud.ini";
    sim::WriteFile(path, text);
    return UpgradeSettingsFile(path);
}

// The new file's bytes, as written.
std::string Written(const SettingsUpgradeRun& run) {
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.to, NameBeside(run.from, ".upgraded.ini"));
    return sim::ReadWholeFile(run.to);
}

// `text` with its one `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "more than one " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The number of the line that holds `part` in a text of CR LF lines (1 for the first).
int LineOf(const std::string& text, const std::string& part) {
    const size_t at = text.find(part);
    EXPECT_NE(at, std::string::npos) << part;
    int line = 1;
    for (size_t i = text.find("\r\n"); i < at; i = text.find("\r\n", i + 2)) ++line;
    return line;
}

// What the plug-in's loader makes of the upgrade, key by key: the old file's value of each
// key it holds, and the shipped file's of each key it lacks (the shipped file's shortest
// decimals may read one float step from the compiled-in default: 0.24 as 0.23999999).
void ExpectSameValues(const std::string& before, const std::string& after) {
    const SettingsCheck b = CheckSettingsFile(before), a = CheckSettingsFile(after), shipped = CheckSettingsFile(HUD_DIST_INI);
    ASSERT_TRUE(b.readable && a.readable && shipped.readable);
    ASSERT_EQ(b.rows.size(), a.rows.size());
    for (size_t i = 0; i < b.rows.size(); ++i)
        EXPECT_EQ(b.rows[i].present ? b.rows[i].used : shipped.rows[i].used, a.rows[i].used)
            << b.rows[i].section << "." << b.rows[i].key;
}

// The section of the settings text that the byte at `at` lies in ("" before any).
std::string SectionAt(const std::string& text, size_t at) {
    const size_t header = text.rfind("\r\n[", at);
    if (header == std::string::npos) return "";
    const size_t close = text.find(']', header);
    return text.substr(header + 3, close - header - 3);
}

// The key rows the old file below leaves out: those that came with the colours and with
// following the file while the game runs.
bool IsNewKey(const SettingKey& key) {
    const std::string name = key.key;
    return key.kind == SettingKind::Colour || name == "Palette" || name == "LiveReload";
}

// Values a player changed, each in the shipped file's words: the one line it replaces.
const std::pair<std::string, std::string> kChangedValues[] = {
    {"\r\nBoxWidth=0.24\r\n", "\r\nBoxWidth=0.3\r\n"},
    {"\r\nFont=font2\r\n", "\r\nFont=\"font3 ; bigger\"\r\n"},
    {"\r\nHideGameHand=1\r\n", "\r\nHideGameHand=0\r\n"},
    {"\r\nHealthLow=0.25\r\n", "\r\nHealthLow=0.3\r\n"},
    {"\r\nArea=0\r\n", "\r\nArea=16:9\r\n"},
    {"\r\nState0=\r\n", "\r\nState0=\"mancrouch\"\r\n"},
    {"\r\nIdlePose=mansneak\r\n", "\r\nIdlePose=m\xE9nage\r\n"},
    {"\r\nNotices=1\r\n", "\r\nNotices=0\r\n"},
    {";[Names]\r\n;glock_silenced=Silenced Pistol\r\n",
     "[Names]\r\nglock_silenced=Pistolet \xE0 moi\r\n; my own pistol\r\nm4=\"  Carabine  \"\r\n"},
};

std::string WithChangedValues(std::string text) {
    for (const auto& [from, to] : kChangedValues) text = Replaced(text, from, to);
    return text;
}

TEST(SettingsUpgradeTest, AFileFromBeforeTheColourAndLiveKeysKeepsEveryValueAndGainsTheNewKeys) {
    // The old file: the shipped one without the new keys and their comments, values changed.
    std::string old = Shipped();
    std::vector<std::string> removed;
    for (const SettingKey& key : kSettingKeys) {
        if (!IsNewKey(key)) continue;
        const std::string lines = std::string("; ") + key.description + "\r\n" + key.key + "=";
        const size_t at = old.find(lines);
        ASSERT_NE(at, std::string::npos) << key.key;
        old.erase(at, old.find("\r\n", at + lines.size()) + 2 - at);
        removed.push_back(std::string(key.section) + "." + key.key);
    }
    ASSERT_EQ(removed.size(), 6u);
    old = WithChangedValues(old);
    const std::string oldPath = NewFolder() + "\\hud.ini";
    sim::WriteFile(oldPath, old);

    const SettingsUpgradeRun run = UpgradeSettingsFile(oldPath);
    // The shipped file with the same values changed, byte for byte: every new key at its
    // place with its comment, [Names] in place of its example.
    EXPECT_EQ(Written(run), WithChangedValues(Shipped()));
    EXPECT_EQ(sim::ReadWholeFile(oldPath), old) << "the old file stays as it was";

    // Read back through the plug-in's own loader: every key as the old file gave it.
    ExpectSameValues(oldPath, run.to);
    const SettingsCheck before = CheckSettingsFile(oldPath), after = CheckSettingsFile(run.to);
    ASSERT_TRUE(before.readable && after.readable);
    ASSERT_EQ(before.rows.size(), after.rows.size());
    for (size_t i = 0; i < before.rows.size(); ++i) {
        const SettingRow &b = before.rows[i], &a = after.rows[i];
        if (b.present) {
            EXPECT_EQ(b.raw, a.raw) << b.section << "." << b.key;
        }
        EXPECT_EQ(b.present || a.isDefault, true) << b.section << "." << b.key << " added at its default";
    }
    EXPECT_EQ(after.rows[static_cast<size_t>(FindSettingKey("Weapon", "BoxWidth") - kSettingKeys)].used, "0.3");
    // The same warning (the ';' in the font's value, in quotes: no one clear meaning, so not
    // mended) and nothing else.
    ASSERT_EQ(after.findings.size(), 1u) << SettingFindingText(after.findings[0]);
    EXPECT_EQ(after.findings[0].kind, SettingWarning::InlineComment);
    EXPECT_TRUE(run.upgrade.mended.empty());
    for (const char* weapon : {"glock_silenced", "m4"}) {
        char was[64] = {}, is[64] = {};
        GetPrivateProfileStringA("Names", weapon, "", was, sizeof(was), oldPath.c_str());
        GetPrivateProfileStringA("Names", weapon, "", is, sizeof(is), run.to.c_str());
        EXPECT_STREQ(was, is) << weapon;
    }

    // The account: the values kept, the new keys added, [Names] carried; all well.
    const SettingsUpgrade& u = run.upgrade;
    EXPECT_EQ(u.kept.size(), kSettingKeyCount - removed.size());
    std::vector<std::string> added;
    for (uint32_t row : u.added) added.push_back(std::string(kSettingKeys[row].section) + "." + kSettingKeys[row].key);
    EXPECT_EQ(added, removed);
    ASSERT_EQ(u.carried.size(), 1u);
    EXPECT_EQ(u.carried[0].section, "Names");
    EXPECT_EQ(u.carried[0].lines, 4);
    EXPECT_TRUE(u.commented.empty());
    const Verdict verdict = UpgradeVerdict(run);
    EXPECT_EQ(verdict.ExitStatus(), 0);
    EXPECT_EQ(verdict.Line(), "All well: wrote " + run.to + ": 63 values kept, 6 keys added with their comments");
    const std::string report = FormatUpgradeReport(run);
    for (const std::string& line :
         {"  line " + std::to_string(LineOf(old, "\r\nBoxWidth=0.3\r\n") + 1) + ": [Weapon] BoxWidth=0.3\n",
          "  line " + std::to_string(LineOf(old, "\r\nState0=") + 1) + ": [Context] State0=\"mancrouch\"\n",
          "  line " + std::to_string(LineOf(old, "\r\nIdlePose=") + 1) + ": [Icon] IdlePose=m\u00E9nage\n",
          std::string("  [Bars] HealthHighColour HealthMidColour HealthLowColour SecondColour Palette\n"),
          std::string("  [Plugin] LiveReload\n"), "  line " + std::to_string(LineOf(old, "\r\n[Names]") + 1) + ": [Names], 4 lines\n"})
        EXPECT_TRUE(Holds(report, line)) << line << " in\n" << report;
}

struct SameBytesCase {
    const char* what;
    std::string old;
    std::string expected;
};

TEST(SettingsUpgradeTest, FilesThatComeOutAsTheShippedFile) {
    const SameBytesCase cases[] = {
        {"an empty file", "", Shipped()},
        {"the shipped file", Shipped(), Shipped()},
        {"a file of blank lines and the shipped file's own comments", "\r\n; Every key is optional: a missing key keeps "
         "the default shown here. Positions and\r\n\n\r;[Icons]\r\n", Shipped()},
        // The old file's UTF-8 mark stays, so that its texts keep their meaning.
        {"a UTF-8 mark alone", "\xEF\xBB\xBF", "\xEF\xBB\xBF" + Shipped()},
    };
    for (const SameBytesCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsUpgradeRun run = UpgradeOf(c.old);
        EXPECT_EQ(Written(run), c.expected);
        EXPECT_EQ(UpgradeVerdict(run).ExitStatus(), 0);
    }
}

TEST(SettingsUpgradeTest, UpgradingAnUpgradedFileChangesNothing) {
    const std::string old =
        "; my settings\r\nstray=1\r\n[weapon]\r\n; wide\r\nboxwidth=0.3\r\nBoxWitdh=0.5\r\nboxwidth=0.6\r\n"
        "[Names]\r\nglock=Mine\r\n[MyTool]\r\nx=1\r\n[Weapon]\r\nBoxHeight=0.2\r\n; the end\r\n";
    const std::string once = Written(UpgradeOf(old));
    const SettingsUpgradeRun again = UpgradeOf(once);
    EXPECT_EQ(Written(again), once);
    ExpectSameValues(again.from, again.to);
}

struct NotReadCase {
    const char* what;
    std::string old;
    std::string section;   // where the commented line stands in the new file ("" before any)
    std::string lines;     // the note and the commented line, and what stands around them
    std::string reported;  // the report's line about it
};

const NotReadCase kNotRead[] = {
    // A misspelt key and a key of another section are mended (below) but where the key
    // meant is there already: that one is read.
    {"unknown key, its right spelling there", "[Weapon]\r\nBoxWitdh=0.3\r\nBoxWidth=0.2\r\n", "Weapon",
     "\r\n; Kept as a comment, not read: the plug-in never reads this key; did you mean BoxWidth?\r\n;BoxWitdh=0.3\r\n"
     "\r\n[Context]\r\n",
     "line 2: [Weapon] BoxWitdh: the plug-in never reads this key; did you mean BoxWidth?"},
    {"key of another section, which holds it", "[Bars]\r\nHideSwapper=0\r\n[Weapon]\r\nHideSwapper=1\r\n", "Bars",
     "\r\n; Kept as a comment, not read: the plug-in never reads this key in this section; it belongs in [Weapon]\r\n"
     ";HideSwapper=0\r\n",
     "line 2: [Bars] HideSwapper: the plug-in never reads this key in this section; it belongs in [Weapon]"},
    {"key written twice: the first counts", "[Weapon]\r\nBoxWidth=0.3\r\nboxwidth=0.5\r\n", "Weapon",
     "\r\n; Kept as a comment, not read: the key was written twice; only the first one is read\r\n;boxwidth=0.5\r\n",
     "line 3: [Weapon] boxwidth: the key was written twice; only the first one is read"},
    {"section written twice: the first counts",
     "[Weapon]\r\nBoxWidth=0.3\r\n[Bars]\r\nX=0.1\r\n[WEAPON]\r\nBoxHeight=0.2\r\n", "Weapon",
     "\r\n; Kept as a comment, not read: [WEAPON] was written twice; only the first one is read\r\n;BoxHeight=0.2\r\n",
     "line 6: [WEAPON] BoxHeight: [WEAPON] was written twice; only the first one is read"},
    {"key before any section", "Enabled=0\r\n[Icon]\r\n", "",
     "\r\n; Kept as a comment, not read: it stood before any section\r\n;Enabled=0\r\n\r\n[Icon]\r\n",
     "line 1: Enabled: it stood before any section"},
    {"value without a key name", "[Icon]\r\n = 5\r\n", "Icon",
     "\r\n; Kept as a comment, not read: a value without a key name\r\n;= 5\r\n", "line 2: [Icon]: a value without a key name"},
    {"line without '='", "[Icon]\r\njust words\r\n", "Icon",
     "\r\n; Kept as a comment, not read: no '=' on this line, so it is neither a key nor a section\r\n;just words\r\n",
     "line 2: [Icon]: no '=' on this line, so it is neither a key nor a section"},
    // The keys below an unclosed header stay in the section before it.
    {"header without ']'", "[Weapon]\r\n[Bars\r\nBoxWidth=0.3\r\n", "Weapon",
     "\r\n; Kept as a comment, not read: no ']' on this line, so it starts no section\r\n;[Bars\r\n",
     "line 2: [Weapon]: no ']' on this line, so it starts no section"},
    {"context state with a leading zero, the state there", "[Context]\r\nState03=manrun\r\nState3=manuse\r\n", "Context",
     "\r\n; Kept as a comment, not read: never read: state numbers are written without leading zeros (State3)\r\n"
     ";State03=manrun\r\n",
     "line 2: [Context] State03: never read: state numbers are written without leading zeros (State3)"},
};

TEST(SettingsUpgradeTest, LinesThePluginDoesNotReadBecomeCommentsWithANote) {
    for (const NotReadCase& c : kNotRead) {
        SCOPED_TRACE(c.what);
        const SettingsUpgradeRun run = UpgradeOf(c.old);
        const std::string text = Written(run);
        const size_t at = text.find(c.lines);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(SectionAt(text, at + 2), c.section);
        const std::string report = FormatUpgradeReport(run);
        EXPECT_TRUE(Holds(report, "  " + c.reported + "\n")) << report;
        const Verdict verdict = UpgradeVerdict(run);
        EXPECT_EQ(verdict.ExitStatus(), 1);
        EXPECT_EQ(verdict.Line(), "1 problem: " + run.from + ", " + c.reported + " (now a comment in hud.upgraded.ini: "
                                  "look at it there)");
        // Every value stays as the old file gave it, and the line that warned is a comment now.
        ExpectSameValues(run.from, run.to);
        const SettingsCheck check = CheckSettingsFile(run.to);
        EXPECT_TRUE(check.findings.empty()) << SettingFindingText(check.findings[0]);
    }
}

struct MendCase {
    const char* what;
    std::string old;
    std::string section;  // where the mended key stands in the new file
    std::string lines;    // the mended lines in the new file, with the line end before them
    std::string listed;   // the report's line about it
    const char* key;      // Section.Key
    const char* used;     // its value as the plug-in then reads it
};

// What --fix mends where the meaning is clear, the upgrade mends too, and lists each.
const MendCase kMendCases[] = {
    {"a decimal comma", "[Bars]\r\nHeight=0,01\r\n", "Bars", "\r\nHeight=0.01\r\n",
     "line 2: Height=0,01 -> Height=0.01", "Bars.Height", "0.01"},
    {"a switch word", "[Weapon]\r\nUpperCaseNames=true\r\n", "Weapon", "\r\nUpperCaseNames=1\r\n",
     "line 2: UpperCaseNames=true -> UpperCaseNames=1", "Weapon.UpperCaseNames", "1"},
    {"a ';' comment after a value", "[Weapon]\r\nFont=font3 ; bigger\r\n", "Weapon",
     "font 1\r\n; bigger\r\nFont=font3\r\n",
     "line 2: Font=font3 ; bigger -> Font=font3, with \"; bigger\" on a line of its own above it", "Weapon.Font",
     "\"font3\""},
    {"a misspelt key", "[Weapon]\r\nBoxWitdh=0,3\r\n", "Weapon", "\r\nBoxWidth=0.3\r\n",
     "line 2: BoxWitdh=0,3 -> BoxWidth=0.3", "Weapon.BoxWidth", "0.3"},
    {"a context state with a leading zero", "[Context]\r\nState03=manrun\r\n", "Context", "\r\nState3=manrun\r\n",
     "line 2: State03=manrun -> State3=manrun", "Context.State3", "\"manrun\""},
    {"a key of another section", "[Bars]\r\nHideSwapper=0\r\n", "Weapon", "\r\nHideSwapper=0\r\n",
     "line 2: HideSwapper=0 -> HideSwapper=0, moved to [Weapon]", "Weapon.HideSwapper", "0"},
    {"a key before any section", "HideSwapper=no\r\n[Icon]\r\n", "Weapon", "\r\nHideSwapper=0\r\n",
     "line 1: HideSwapper=no -> HideSwapper=0, moved to [Weapon]", "Weapon.HideSwapper", "0"},
};

TEST(SettingsUpgradeTest, MendsWhatFixMendsAndListsEach) {
    for (const MendCase& c : kMendCases) {
        SCOPED_TRACE(c.what);
        const SettingsUpgradeRun run = UpgradeOf(c.old);
        const std::string text = Written(run);
        const size_t at = text.find(c.lines);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(SectionAt(text, at + c.lines.size() - 2), c.section);
        ASSERT_EQ(run.upgrade.mended.size(), 1u);
        EXPECT_EQ(run.upgrade.mended[0].text, c.listed);
        EXPECT_TRUE(Holds(FormatUpgradeReport(run), "\n  " + c.listed + "\n")) << FormatUpgradeReport(run);
        EXPECT_TRUE(run.upgrade.commented.empty());
        const Verdict verdict = UpgradeVerdict(run);
        EXPECT_EQ(verdict.Line(), "All well: wrote " + run.to + ": 1 value kept, 1 of them mended, " +
                                      std::to_string(kSettingKeyCount - 1) + " keys added with their comments");
        // The plug-in reads the value meant, and nothing warns.
        const SettingsCheck check = CheckSettingsFile(run.to);
        ASSERT_TRUE(check.readable);
        EXPECT_TRUE(check.findings.empty()) << SettingFindingText(check.findings[0]);
        const std::string key = c.key;
        const SettingKey* row = FindSettingKey(key.substr(0, key.find('.')).c_str(), key.substr(key.find('.') + 1).c_str());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(check.rows[static_cast<size_t>(row - kSettingKeys)].used, c.used);
    }
}

TEST(SettingsUpgradeTest, KeysMatchWithoutLetterCaseAndThePlayersCommentsStayWithTheirKeys) {
    const SettingsUpgradeRun run = UpgradeOf(
        "; my header note\r\n[weapon]\r\n; wide box for my screen\r\n  boxwidth = 0.3\r\n\r\n; end of my notes\r\n"
        "[ICON]\r\nGAP='0.02'\r\n");
    const std::string text = Written(run);
    for (const std::string& part :
         {std::string("three keys that say otherwise.\r\n\r\n; my header note\r\n\r\n[Icon]\r\n"),
          "; " + std::string(FindSettingKey("Weapon", "BoxWidth")->description) +
              "\r\n; wide box for my screen\r\nBoxWidth=0.3\r\n",
          std::string("\r\nScale=1\r\n; end of my notes\r\n\r\n[Context]\r\n"), std::string("\r\nGap='0.02'\r\n")})
        EXPECT_TRUE(Holds(text, part)) << part << " in\n" << text;
    EXPECT_EQ(run.upgrade.ownComments, 3);
    EXPECT_EQ(run.upgrade.kept.size(), 2u);
    EXPECT_EQ(UpgradeVerdict(run).ExitStatus(), 0);
    const SettingsCheck check = CheckSettingsFile(run.to);
    EXPECT_TRUE(check.findings.empty());
    EXPECT_EQ(check.rows[static_cast<size_t>(FindSettingKey("Icon", "Gap") - kSettingKeys)].used, "0.02");
}

TEST(SettingsUpgradeTest, PerWeaponAndUnknownSectionsComeOverWhole) {
    // A lone CR ends a line as the reader reads it; the new file ends every line in CR LF.
    const SettingsUpgradeRun run = UpgradeOf(
        "[Names]\r\nglock=A\r\n\r\n[MyTool]\r\n; the tool's own notes\r\n  Path = C:\\Spiele\\\xE9 \r\n"
        "no equals here\rLone=cr\r\n\r\n\r\n[names]\r\nglock=B\r\n");
    const std::string text = Written(run);
    EXPECT_TRUE(Holds(text, "(39 characters at most).\r\n[Names]\r\nglock=A\r\n\r\n[names]\r\nglock=B\r\n\r\n; A HUD"))
        << text;
    const std::string tool = "\r\n\r\n[MyTool]\r\n; the tool's own notes\r\n  Path = C:\\Spiele\\\xE9 \r\n"
                             "no equals here\r\nLone=cr\r\n";
    EXPECT_EQ(text.compare(text.size() - tool.size(), tool.size(), tool), 0) << text;
    EXPECT_FALSE(Holds(text, ";[Names]"));
    EXPECT_TRUE(Holds(text, ";[Icons]\r\n;glock_silenced=mypistolicon\r\n"));

    const SettingsUpgrade& u = run.upgrade;
    ASSERT_EQ(u.carried.size(), 3u);
    EXPECT_EQ(u.carried[1].section, "MyTool");
    EXPECT_FALSE(u.carried[1].read);
    EXPECT_EQ(u.carried[1].lines, 5);
    EXPECT_TRUE(u.carried[2].read && u.carried[2].repeated);
    const Verdict verdict = UpgradeVerdict(run);
    EXPECT_EQ(verdict.Line(), "1 problem: " + run.from + ", line 4: [MyTool]: the plug-in never reads this section "
                              "(carried over whole into hud.upgraded.ini: look at it there)");
    EXPECT_TRUE(Holds(FormatUpgradeReport(run), "  line 11: [names], 2 lines: written before; only the first is read\n"));
}

TEST(SettingsUpgradeTest, WhatCannotBeUpgradedWritesNothing) {
    struct Refused {
        const char* what;
        std::string old;
        const char* error;
    };
    const Refused cases[] = {
        {"UTF-16 with its mark", std::string("\xFF\xFE[\0I\0c\0o\0n\0]\0", 14), "the file is saved as UTF-16"},
        {"UTF-16 without its mark", std::string("[\0I\0c\0o\0n\0]\0\r\0\n\0", 16), "the file is saved as UTF-16"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsUpgradeRun run = UpgradeOf(c.old);
        EXPECT_TRUE(Holds(run.error, c.error)) << run.error;
        EXPECT_FALSE(Holds(run.error, "\n"));
        EXPECT_EQ(GetFileAttributesW(sim::Wide(NameBeside(run.from, ".upgraded.ini")).c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(UpgradeVerdict(run).ExitStatus(), 2);
    }
    const SettingsUpgradeRun missing = UpgradeSettingsFile(NewFolder() + "\\absent.ini");
    EXPECT_TRUE(Holds(missing.error, "there is no settings file ")) << missing.error;
    EXPECT_EQ(UpgradeVerdict(missing).Line(), "Cannot check: " + missing.error);
}

TEST(NameBesideTest, NamesTheFileAfterTheOriginal) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Games\\hud.ini", "C:\\Games\\hud.upgraded.ini"},
        {"C:\\Games v1.2\\hud", "C:\\Games v1.2\\hud.upgraded.ini"},
        {"my.hud.ini", "my.hud.upgraded.ini"},
        {"C:/Games/.ini", "C:/Games/.ini.upgraded.ini"},
    };
    for (const auto& [path, beside] : cases) EXPECT_EQ(NameBeside(path, ".upgraded.ini"), beside) << path;
}

}  // namespace
