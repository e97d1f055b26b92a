// The report for a bug report (hud_check --report) on game folders made here: its parts in
// order with what each must hold, the user's profile folder nowhere in it, CR LF line ends
// only, the load log's last 200 lines, where it is written (beside the copy found first, or
// in the current folder), and the masking of the profile folder on its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "tests/every_load_logs.h"
#include "tools/check/bug_report.h"
#include "tools/common/public_text.h"
#include "tools/tests/pe_fixture.h"

namespace {

// The text's part from the line `title` up to the next title line ("== ... ==").
std::string PartOf(const std::string& text, const std::string& title) {
    const size_t start = text.find("\r\n" + title + "\r\n");
    if (start == std::string::npos) return "";
    const size_t end = text.find("\r\n== ", start + title.size() + 2);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Whether `text` (UTF-8) holds `folder` anywhere, letters without regard to case and either
// slash for either: the report must not, in any spelling Windows would take for it.
bool HoldsFolder(const std::string& text, const std::string& folder) {
    auto fold = [](std::wstring s) {
        for (wchar_t& c : s) c = c == L'/' ? L'\\' : static_cast<wchar_t>(towlower(c));
        return s;
    };
    return fold(sim::Wide(text)).find(fold(sim::Wide(folder))) != std::wstring::npos;
}

// The first place where a line does not end in CR LF (a lone LF or CR); npos when none.
size_t FirstLoneLineEnd(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return i;
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return i;
    }
    return std::string::npos;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string WithForwardSlashes(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

const std::string kPlugin = sim::ReadWholeFile(sim::ProgramFolder() + "\\hud.dll");

// A game folder in Cyrillic inside the profile folder "Users\Player One" of a new folder:
// the game, a loader and the plug-in in scripts\ with its settings file, run once in the
// simulated host so that its log is the real one.
class BugReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string root = sim::NewTempFolder();
        ASSERT_FALSE(root.empty());
        profile_ = root + "\\Users\\Player One";
        game_ = profile_ + "\\Games\\\u0418\u0433\u0440\u0430";
        ASSERT_TRUE(sim::MakeFolders(game_ + "\\scripts")) << game_;
        sim::WriteFile(game_ + "\\game.exe", pe_fixture::GameExecutable().text());
        sim::WriteFile(game_ + "\\dinput8.dll", pe_fixture::OtherDll().text());
    }

    // Loads the copy with `ini` beside it. %USERPROFILE% names another folder meanwhile, so
    // that the log holds the game's path as it is: the report masks it itself.
    void RunCopy(const std::string& ini) {
        const sim::UserProfileFor elsewhere(sim::NewTempFolder());
        sim::ResetHost();
        plugin_ = sim::LoadPluginIn(game_, "hud.dll", ini.c_str(), "scripts\\hud.asi");
        ASSERT_NE(plugin_.module, nullptr) << plugin_.path;
        ASSERT_TRUE(HoldsFolder(plugin_.Log(), profile_)) << plugin_.Log();
    }

    std::string profile_, game_;
    sim::LoadedPlugin plugin_;
};

TEST_F(BugReportTest, HoldsEveryPartInOrderAndNoProfileFolder) {
    // A value in the profile folder, in lower case and with forward slashes, as a player may
    // write one: the keys that differ quote it.
    const std::string font = WithForwardSlashes(Lower(profile_)) + "/fonts/big";
    RunCopy("[Weapon]\r\nBoxWidth=0.3\r\nBoxWitdh=0.1\r\nFont=" + font + "\r\n");
    const std::vector<std::string> log = sim::SplitLines(plugin_.Log());
    ASSERT_GE(log.size(), 2u);
    ASSERT_EQ(log[1].rfind("system: ", 0), 0u) << log[1];

    const sim::UserProfileFor player(profile_);
    const BugReport report = MakeBugReport(game_);
    const std::string text = report.text;
    EXPECT_FALSE(HoldsFolder(text, profile_)) << text;
    EXPECT_EQ(FirstLoneLineEnd(text), std::string::npos) << text;

    const std::string game = "%USERPROFILE%\\Games\\\u0418\u0433\u0440\u0430";
    struct Part {
        const char* title;
        std::vector<std::string> holds;
        std::vector<std::string> lacks;
    };
    const Part parts[] = {
        {"== Versions ==", {"\r\nhud_check " HUD_VERSION "\r\n", "\r\nthe plug-in, scripts\\hud.asi: version " HUD_VERSION "\r\n"}, {}},
        {"== Windows ==", {"\r\n" + log[1].substr(8) + "\r\n"}, {}},
        {"== Game executable ==",
         {"\r\nGame executable: " + game + "\\game.exe\r\n", "This is the game build the plug-in supports."}, {}},
        {"== Game folder ==",
         {"\r\nGame folder " + game + "\r\n", "  scripts\\hud.asi: version " HUD_VERSION ", settings file scripts\\hud.ini"},
         {}},
        {"== Settings that differ from the defaults ==",
         {"\r\nscripts\\hud.ini:\r\n", "  line 2: [Weapon] BoxWidth=0.3: used 0.3, default 0.24\r\n",
          "  line 4: [Weapon] Font=%USERPROFILE%/fonts/big: used "},
         {"Height", "BoxWitdh"}},
        {"== Settings warnings ==", {"\r\nscripts\\hud.ini: ", "  line 3: [Weapon] BoxWitdh: "}, {"BoxWidth=0.3"}},
        {"== Load log, its last 200 lines ==",
         {"\r\nscripts\\hud.log:\r\n", "\r\nHUD plug-in " HUD_VERSION ": " + game + "\\scripts\\hud.asi, game ",
          "\r\n" + log[1] + "\r\n", "\r\n" + log.back() + "\r\n"},
         {}},
    };
    size_t at = 0;
    for (const Part& part : parts) {
        const size_t found = text.find(std::string(part.title) + "\r\n", at);
        ASSERT_NE(found, std::string::npos) << part.title << " after byte " << at << " in\n" << text;
        at = found + 1;
        const std::string body = PartOf(text, part.title);
        for (const std::string& line : part.holds) EXPECT_NE(body.find(line), std::string::npos) << line << " in\n" << body;
        for (const std::string& word : part.lacks) EXPECT_EQ(body.find(word), std::string::npos) << word << " in\n" << body;
    }
    EXPECT_EQ(report.folder, game_ + "\\scripts");
}

// --report on a game folder in each place a player's name may show in: the report (its
// paths, the values it quotes, the load log's lines it carries) spells it nowhere, in no
// letter case; a sibling folder whose name goes on is another folder, shown as it is.
struct PlaceCase {
    const char* name;
    std::string profile;  // %USERPROFILE% while the report is made; under `root` when it starts with '\'
    std::string game;     // the game folder, likewise
    std::string given;    // the folder as given to --report: the game folder in this letter case
    std::string ini;      // the settings file beside the copy (ANSI); none: no copy at all
    std::vector<std::string> holds;
};

// The text in one letter case, letters of every script included.
std::string InCase(const std::string& utf8, DWORD upperOrLower) {
    std::wstring wide = sim::Wide(utf8);
    std::wstring out(wide.size(), L'\0');
    LCMapStringW(LOCALE_INVARIANT, upperOrLower, wide.data(), static_cast<int>(wide.size()), &out[0],
                 static_cast<int>(out.size()));
    return sim::Utf8(out);
}
std::string Upper(const std::string& utf8) { return InCase(utf8, LCMAP_UPPERCASE); }
std::string LowerAll(const std::string& utf8) { return InCase(utf8, LCMAP_LOWERCASE); }

TEST(BugReportPlacesTest, NoSpellingOfThePlayersNameInAnyFolderTheGameLiesIn) {
    const std::string name = "J\u00FCrgen M\u00FCller-L\u00FCdenscheidt";
    const std::string home = "\\Users\\" + name;
    const std::string inHome = home + "\\Games\\Spiel";
    const std::string ini = "[Weapon]\r\nBoxWidth=0.3\r\n";
    // The font cut to its 15 characters, "C:/Users/J\xFCrgen", a start of the profile folder.
    const std::string cutFont = "[Weapon]\r\nFont=C:/Users/J\xFCrgen M\xFCller-L\xFC" "denscheidt/fonts\r\n";
    const PlaceCase cases[] = {
        {"AsItIs", home, inHome, inHome, ini, {"%USERPROFILE%\\Games\\Spiel"}},
        {"UpperCase", home, inHome, Upper(inHome), ini, {"%USERPROFILE%\\GAMES\\SPIEL"}},
        {"LowerCase", home, inHome, LowerAll(Upper(inHome)), ini, {"%USERPROFILE%\\games\\spiel"}},
        {"CutValue", "C:\\Users\\" + name, "\\Games\\Spiel", "\\Games\\Spiel", cutFont,
         {"Font=%USERPROFILE%/fonts: used \"%USERPROFILE%\", default "}},
        {"HomeUnderWine", "C:\\users\\someone", "Z:\\home\\someone\\Games\\Spiel", "Z:\\home\\someone\\Games\\Spiel", "",
         {"~\\Games\\Spiel"}},
        {"RootsHomeUnderWine", "C:\\users\\root", "Z:\\root\\Games\\Spiel", "Z:\\root\\Games\\Spiel", "",
         {"~\\Games\\Spiel"}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = sim::NewTempFolder();
        auto placed = [&](const std::string& path) { return path[0] == '\\' ? root + path : path; };
        const std::string game = placed(c.game);
        if (!c.ini.empty()) {
            ASSERT_TRUE(sim::MakeFolders(game + "\\scripts")) << game;
            sim::WriteFile(game + "\\game.exe", pe_fixture::GameExecutable().text());
            sim::WriteFile(game + "\\dinput8.dll", pe_fixture::OtherDll().text());
            const sim::UserProfileFor elsewhere(sim::NewTempFolder());
            sim::ResetHost();
            const sim::LoadedPlugin plugin = sim::LoadPluginIn(game, "hud.dll", c.ini.c_str(), "scripts\\hud.asi");
            ASSERT_NE(plugin.module, nullptr) << plugin.path;
        }
        const sim::UserProfileFor player(placed(c.profile));
        const std::string text = MakeBugReport(placed(c.given)).text;
        const std::string folded = LowerAll(text);
        for (const char* spelling : {"j\u00FCrgen", "l\u00FCdenscheidt", "someone", "z:\\root", "z:/root"})
            EXPECT_EQ(folded.find(spelling), std::string::npos) << spelling << " in\n" << text;
        for (const std::string& shown : c.holds) EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
    }

    // The sibling "...L\u00FCdenscheidtxyz\other": shown as it is, not as the profile folder.
    const std::string root = sim::NewTempFolder();
    const std::string sibling = root + home + "xyz\\other";
    ASSERT_TRUE(sim::MakeFolders(sibling));
    const sim::UserProfileFor player(root + home);
    const std::string text = MakeBugReport(sibling).text;
    EXPECT_NE(text.find(sibling), std::string::npos) << text;
    EXPECT_EQ(text.find("%USERPROFILE%xyz"), std::string::npos) << text;
}

// A log of more lines than the report carries, ended in every way: the last 200, each
// ending in CR LF.
TEST_F(BugReportTest, CarriesTheLogsLast200LinesEachEndingInCrLf) {
    sim::WriteFile(game_ + "\\scripts\\hud.asi", kPlugin);
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::string log = "HUD plug-in " HUD_VERSION ": " + game_ + "\\scripts\\hud.asi, game " + game_ + "\\game.exe\r\n";
    for (int i = 1; i <= 300; ++i) log += "line " + std::to_string(i) + ends[i % 3];
    sim::WriteFile(game_ + "\\scripts\\hud.log", log);

    const sim::UserProfileFor player(profile_);
    const std::string text = MakeBugReport(game_).text;
    EXPECT_EQ(FirstLoneLineEnd(text), std::string::npos) << text;
    std::string expected = "\r\n== Load log, its last 200 lines ==\r\nscripts\\hud.log, its last 200 lines:\r\n";
    for (int i = 101; i <= 300; ++i) expected += "line " + std::to_string(i) + "\r\n";
    const size_t at = text.find("\r\n== Load log");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at), expected);
}

// Beside the copy the folder check finds first (in the game folder, then in scripts\ and
// plugins\, in the order an ASI loader loads them), whatever its name; in the game folder
// when there is none.
TEST(BugReportPlaceTest, BesideTheCopyFoundFirstElseInTheGameFolder) {
    struct Case {
        std::vector<std::string> copies;
        const char* folder;  // relative to the game folder
    };
    const Case cases[] = {
        {{"scripts\\hud.asi"}, "\\scripts"},
        {{"plugins\\MyHud.dll", "hud.asi"}, ""},
        {{"plugins\\hud.asi", "scripts\\hud.asi"}, "\\scripts"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        const std::string game = sim::NewTempFolder();
        ASSERT_TRUE(sim::MakeFolders(game + "\\scripts") && sim::MakeFolders(game + "\\plugins"));
        sim::WriteFile(game + "\\game.exe", pe_fixture::GameExecutable().text());
        for (const std::string& copy : c.copies) sim::WriteFile(game + "\\" + copy, kPlugin);
        EXPECT_EQ(MakeBugReport(game).folder, game + c.folder) << (c.copies.empty() ? "no copy" : c.copies.front());
    }
}

// The current folder for the life of one object.
class CurrentFolderFor {
public:
    explicit CurrentFolderFor(const std::string& folder) {
        wchar_t saved[32768];
        saved_.assign(saved, GetCurrentDirectoryW(32768, saved));
        EXPECT_TRUE(SetCurrentDirectoryW(sim::Wide(folder).c_str())) << folder;
    }
    ~CurrentFolderFor() { SetCurrentDirectoryW(saved_.c_str()); }

private:
    std::wstring saved_;
};

// Where the report cannot go beside the plug-in (a folder of its name lies there), it goes
// into the current folder, and where neither can take it, nowhere, with both reasons.
TEST(BugReportPlaceTest, FallsBackToTheCurrentFolder) {
    struct Case {
        const char* what;
        bool besideBlocked, currentBlocked;
        const char* writtenIn;  // "beside", "current" or "" (nowhere)
    };
    const Case cases[] = {
        {"beside the plug-in", false, false, "beside"},
        {"a folder hud-report.txt beside the plug-in", true, false, "current"},
        {"a folder hud-report.txt in both places", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string beside = sim::NewTempFolder() + "\\\u0441\u043A\u0440\u0438\u043F\u0442\u044B";
        const std::string current = sim::NewTempFolder();
        ASSERT_TRUE(sim::MakeFolders(beside));
        if (c.besideBlocked) {
            ASSERT_TRUE(sim::MakeFolders(beside + "\\hud-report.txt"));
        }
        if (c.currentBlocked) {
            ASSERT_TRUE(sim::MakeFolders(current + "\\hud-report.txt"));
        }
        BugReport report;
        report.text = "a report\r\n";
        report.folder = beside;
        const CurrentFolderFor here(current);
        const SavedReport saved = SaveBugReport(report);
        const std::string expected = std::string(c.writtenIn) == "beside"    ? beside + "\\hud-report.txt"
                                     : std::string(c.writtenIn) == "current" ? current + "\\hud-report.txt"
                                                                             : "";
        EXPECT_EQ(saved.path, expected);
        if (!expected.empty()) {
            EXPECT_EQ(sim::ReadWholeFile(expected), report.text);
        }
        EXPECT_EQ(saved.error.find(beside + "\\hud-report.txt: a folder named hud-report.txt is there") !=
                      std::string::npos,
                  c.besideBlocked)
            << saved.error;
        EXPECT_EQ(saved.error.find(current + "\\hud-report.txt: a folder named hud-report.txt is there") !=
                      std::string::npos,
                  c.currentBlocked)
            << saved.error;
    }
}

// What --report prints: its own verdict first, the folder's second, whatever the folder's
// verdict says, so that "All well" of the report never stands for the install's.
TEST(BugReportAnswerTest, SaysTheReportIsWrittenFirstAndTheFoldersVerdictSecond) {
    struct Case {
        const char* what;
        const char* folderVerdict;
        SavedReport saved;
        std::vector<std::string> lines;  // the first lines printed
        const char* also;                // a line further down; empty: none asked
    };
    const char* problems = "9 problems: no ASI loader beside game.exe: install one";
    const Case cases[] = {
        {"beside the plug-in, a folder with problems", problems, {"C:\\Game\\hud-report.txt", ""},
         {"Report written: C:\\Game\\hud-report.txt", problems, ""}, "Attach hud-report.txt to your bug report."},
        {"a folder that is all well", "All well: the plug-in is installed", {"C:\\Game\\hud-report.txt", ""},
         {"Report written: C:\\Game\\hud-report.txt", "All well: the plug-in is installed"}, ""},
        {"in the current folder", problems, {"C:\\Here\\hud-report.txt", "C:\\Game\\hud-report.txt: cannot be written"},
         {"Report written: C:\\Here\\hud-report.txt", problems, ""},
         "Not beside the plug-in: C:\\Game\\hud-report.txt: cannot be written; written in the current folder instead."},
        {"nowhere", problems, {"", "C:\\Game\\hud-report.txt: cannot be written"},
         {"Cannot check: the report cannot be written: C:\\Game\\hud-report.txt: cannot be written; run hud_check "
          "--report from a folder you can write to", ""},
         "Your install: 9 problems: no ASI loader beside game.exe: install one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BugReport report;
        report.folderVerdict = c.folderVerdict;
        const std::vector<std::string> lines = TextLines(ReportAnswer(report, c.saved));
        ASSERT_GE(lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(lines[i], c.lines[i]) << "line " << i + 1;
        EXPECT_EQ(lines.back(), lines.front()) << "the verdict, first and last";
        if (*c.also != 0) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.also), lines.end()) << c.also;
        }
    }
}

// The masking of the report and the load log on its own: one mask per row (the profile
// folder, Wine's home folder, whether under Wine, the user name), the text, what is shown.
struct MaskCase {
    const wchar_t* profile;
    const wchar_t* wineHome;
    bool underWine;
    const wchar_t* userName;
    const char* text;
    const char* shown;
};

ProfileMaskRecord MaskOf(const MaskCase& c) {
    ProfileMaskRecord mask = {};
    SetMaskedFolder(mask.profile, c.profile, static_cast<uint32_t>(wcslen(c.profile)));
    SetMaskedFolder(mask.wineHome, c.wineHome, static_cast<uint32_t>(wcslen(c.wineHome)));
    mask.underWine = c.underWine ? 1 : 0;
    wcscpy(mask.userName, c.userName);
    mask.userNameLength = static_cast<uint32_t>(wcslen(c.userName));
    return mask;
}

#define JM L"C:\\Users\\J\u00FCrgen M\u00FCller-L\u00FCdenscheidt"
TEST(ProfileMaskTest, HidesEverySpellingOfThePlayersFoldersAndName) {
    const MaskCase cases[] = {
        {L"C:\\Users\\Bob", L"", false, L"", "C:\\Users\\Bob\\Games\\hud.asi", "%USERPROFILE%\\Games\\hud.asi"},
        {L"C:\\Users\\Bob", L"", false, L"", "c:\\USERS\\bob\\x", "%USERPROFILE%\\x"},
        {L"C:\\Users\\Bob", L"", false, L"", "Font=C:/Users/Bob/fonts", "Font=%USERPROFILE%/fonts"},
        {L"C:/Users/Bob/", L"", false, L"", "C:\\Users\\Bob", "%USERPROFILE%"},
        {L"C:\\Users\\Bob", L"", false, L"", "a C:\\Users\\Bob, \"C:\\users\\BOB\\y\"", "a %USERPROFILE%, \"%USERPROFILE%\\y\""},
        // Letters outside ASCII in another case, by the system's case folding.
        {JM, L"", false, L"", "C:\\USERS\\J\u00DCRGEN M\u00DCLLER-L\u00DCDENSCHEIDT\\Games", "%USERPROFILE%\\Games"},
        {JM, L"", false, L"", "c:\\users\\j\u00FCrgen m\u00FCller-l\u00FCdenscheidt", "%USERPROFILE%"},
        // A value cut short: a start that reaches into the last component, where the text's
        // name ends (its end, a quote, a comma, a space before other words).
        {JM, L"", false, L"", "Font=\"C:/Users/j\u00FCrgen\"", "Font=\"%USERPROFILE%\""},
        {JM, L"", false, L"", "used C:/Users/j\u00FCrgen, default", "used %USERPROFILE%, default"},
        {JM, L"", false, L"", "uses C:/Users/j\u00FCrgen and more", "uses %USERPROFILE% and more"},
        {JM, L"", false, L"", "C:\\Users\\J\u00FCrgen M\u00FCller\\x", "%USERPROFILE%\\x"},
        {L"C:\\Users\\Bob", L"", false, L"", "C:\\Users\\Bo", "%USERPROFILE%"},
        // Not the folder: a sibling whose name goes on, a start that ends before the last
        // component, another user's folder.
        {JM, L"", false, L"", "C:\\Users\\J\u00FCrgen M\u00FCller-L\u00FCdenscheidtxyz\\other",
         "C:\\Users\\J\u00FCrgen M\u00FCller-L\u00FCdenscheidtxyz\\other"},
        {L"C:\\Users\\Bob", L"", false, L"", "C:\\Users\\Bobby", "C:\\Users\\Bobby"},
        {L"C:\\Users\\Bob", L"", false, L"", "C:\\Users\\Bob2\\x", "C:\\Users\\Bob2\\x"},
        {L"C:\\Users\\Bob", L"", false, L"", "C:\\Users\\x", "C:\\Users\\x"},
        {L"C:\\Users\\Bob", L"", false, L"", "C:\\Users\\Carl", "C:\\Users\\Carl"},
        {L"C:\\Users\\\u0418\u0432\u0430\u043D", L"", false, L"", "\u0418\u0433\u0440\u0430 C:\\users\\\u0418\u0432\u0430\u043D\\x",
         "\u0418\u0433\u0440\u0430 %USERPROFILE%\\x"},
        {L"", L"", false, L"", "C:\\Users\\Bob", "C:\\Users\\Bob"},
        // A drive alone is no folder to mask.
        {L"C:\\", L"", false, L"", "C:\\Games", "C:\\Games"},
        // Wine: its home folder, and every Linux home folder.
        {L"C:\\users\\bob", L"Z:\\home\\bob", true, L"", "Z:\\home\\bob\\Games\\hud.asi", "~\\Games\\hud.asi"},
        {L"C:\\users\\bob", L"", true, L"", "Z:\\home\\someone\\.steam\\game", "~\\.steam\\game"},
        {L"C:\\users\\bob", L"", true, L"", "z:/home/some.one/x", "~/x"},
        {L"C:\\users\\bob", L"", true, L"", "Z:\\root\\game, Z:\\root", "~\\game, ~"},
        {L"C:\\users\\bob", L"", true, L"", "Z:\\rooted\\x Z:\\home\\", "Z:\\rooted\\x Z:\\home\\"},
        {L"C:\\users\\bob", L"", false, L"", "Z:\\home\\someone\\x", "Z:\\home\\someone\\x"},
        // The user name as a whole component of a path, nowhere else.
        {L"", L"", false, L"J\u00FCrgen", "D:\\Games\\J\u00DCRGEN\\hud.asi", "D:\\Games\\%USERNAME%\\hud.asi"},
        {L"", L"", false, L"J\u00FCrgen", "D:/j\u00FCrgen", "D:/%USERNAME%"},
        {L"", L"", false, L"J\u00FCrgen", "J\u00FCrgen's D:\\J\u00FCrgen2\\x", "J\u00FCrgen's D:\\J\u00FCrgen2\\x"},
    };
    for (const MaskCase& c : cases) EXPECT_EQ(MaskedForPublic(c.text, MaskOf(c)), c.shown) << c.text;
}

// Cut at the output's capacity: never inside a spelling, which then shows not at all.
TEST(ProfileMaskTest, OutputCutAtItsCapacityShowsNoPartOfASpelling) {
    const MaskCase c = {L"C:\\Users\\Bob", L"", false, L"", "", ""};
    const ProfileMaskRecord mask = MaskOf(c);
    const std::wstring text = L"ab C:\\Users\\Bob\\x";
    for (uint32_t capacity = 0; capacity <= 20; ++capacity) {
        std::wstring out(capacity, L'\0');
        const uint32_t n = MaskProfileSpellings(mask, text.data(), static_cast<uint32_t>(text.size()), &out[0], capacity);
        const std::wstring shown = out.substr(0, n);
        EXPECT_EQ(std::wstring(L"ab %USERPROFILE%\\x").compare(0, n, shown), 0) << capacity;
        EXPECT_EQ(shown.find(L"Bob"), std::wstring::npos) << capacity;
    }
}
#undef JM

}  // namespace
