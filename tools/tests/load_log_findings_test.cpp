// The plug-in's own load log against the settings checker: for the same settings file,
// the log's settings lines are the checker's findings, message for message and with the
// same line numbers, all but the
// findings about the file as a whole (repeats, encodings, lines that are no key), which
// only the checker looks for, reading the file's lines itself. The checker orders its
// findings by line; the log has the start-up keys' in the loader's order, then the rest
// in the file's order, so both are compared sorted.
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "tests/every_load_logs.h"
#include "tools/check/settings_check.h"
#include "tools/common/wide_text.h"

namespace {

// The log's lines about the settings file.
std::vector<std::string> SettingsLines(const std::string& log) {
    std::vector<std::string> lines;
    for (const std::string& line : sim::SplitLines(log))
        if (line.compare(0, 10, "settings: ") == 0) lines.push_back(line);
    return lines;
}

bool AboutTheWholeFile(SettingWarning kind) {
    switch (kind) {
        case SettingWarning::RepeatedKey:
        case SettingWarning::RepeatedSection:
        case SettingWarning::Utf8Text:
        case SettingWarning::Utf8MarkSection:
        case SettingWarning::Utf16NoMark:
        case SettingWarning::NoKnownSection:
        case SettingWarning::KeyOutsideSection:
        case SettingWarning::NoEquals:
        case SettingWarning::Folder:
        // The checker's summary per piece drawn, which the log does not repeat.
        case SettingWarning::NothingDrawn:
        case SettingWarning::PastTheEdge: return true;
        default: return false;
    }
}

struct FindingsCase {
    const char* name;
    const char* ini;
    std::vector<std::string> kinds;  // what the checker finds, in any order
};

void PrintTo(const FindingsCase& c, std::ostream* os) { *os << c.name; }

class LoadLogFindingsTest : public ::testing::TestWithParam<FindingsCase> {};

TEST_P(LoadLogFindingsTest, AreTheCheckersFindingsLineForLine) {
    const FindingsCase& c = GetParam();
    sim::ResetHost();
    const sim::LoadedPlugin plugin = sim::LoadPlugin(c.ini);
    ASSERT_NE(plugin.module, nullptr);
    const SettingsCheck check = CheckSettingsFile(plugin.folder + "\\hud.ini");
    ASSERT_TRUE(check.readable) << check.error;
    std::vector<std::string> kinds;
    std::vector<std::string> expected;
    for (const SettingFinding& f : check.findings) {
        kinds.push_back(SettingWarningName(f.kind));
        if (AboutTheWholeFile(f.kind)) continue;
        // The log is UTF-8; the findings are the code page's, as the plug-in reads the file.
        // Each with the line the checker names: the line the profile service takes it from.
        expected.push_back(Utf8OfAnsi("settings: " + (f.line == 0 ? std::string() : "line " + std::to_string(f.line) + ": ") +
                                      "[" + f.section + "]" + (f.key.empty() ? "" : " " + f.key) + ": " + f.message));
    }
    // The file gives the findings it was written for, so that the comparison means something.
    std::vector<std::string> wanted = c.kinds;
    std::sort(kinds.begin(), kinds.end());
    std::sort(wanted.begin(), wanted.end());
    ASSERT_EQ(sim::Joined(kinds), sim::Joined(wanted));
    if (expected.empty()) expected.push_back("settings: nothing to warn about");
    std::vector<std::string> logged = SettingsLines(plugin.Log());
    std::sort(expected.begin(), expected.end());
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(sim::Joined(logged), sim::Joined(expected));
}

// Files longer than one piece of the plug-in's walk of the file (its first piece 8 KiB,
// then up to 16 KiB): the line numbers and names stay the checker's across the pieces.
// CR LF line ends with a CR at the first piece's last byte, and a line of 20,000 bytes, more
// than the walk's buffer holds.
const std::string& CrLfAcrossPieces() {
    static const std::string text = [] {
        // 169 bytes, then [Icon]'s 8, then lines of 16: the 500th line's CR is byte 8191.
        std::string t = "; " + std::string(165, 'x') + "\r\n[Icon]\r\n";
        for (int i = 0; i < 1500; ++i) {
            char line[20];
            std::snprintf(line, sizeof(line), "; filler  %04d\r\n", i);
            t += line;
        }
        return t + "Zoom=" + std::string(20000, 'z') + "\r\nBarsX=0.5\r\n[Names]\r\n" +
               "glock=A name longer than the plate's forty characters\r\n[Wepon]\r\nEnabled=1\r\n";
    }();
    return text;
}
// UTF-8 with its mark, each line with 2-byte characters: the first piece ends inside one
// of the name too long (byte 8191 is a lead byte), which the finding quotes, and the names
// are checked in the code page, as the profile service gives them.
const std::string& Utf8AcrossPieces() {
    static const std::string text = [] {
        std::string t = "\xEF\xBB\xBF; padding---\n[Names]\n";
        for (int i = 0; i < 426; ++i) {
            char line[40];
            std::snprintf(line, sizeof(line), "w%04d=\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\n", i);
            t += line;
        }
        t += "long=";
        for (int i = 0; i < 45; ++i) t += "\xC3\xA4";
        return t + "\n[Icon]\nZom=1\n";
    }();
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadLogFindingsTest,
    ::testing::Values(
        FindingsCase{"TrueMisspeltKeyLongFont",
                     "[Weapon]\nEnabled=true\nHideSwaper=0\nFont=abcdefghijklmnopqrstu\n",
                     {"text cut", "number", "unknown key"}},
        FindingsCase{"SectionsAndKeysNeverRead",
                     "[Wepon]\nEnabled=1\n[Icon]\nBarsX=0.5\nPalette=1\n[Context]\nState01=manuse\nState14=manuse\n"
                     "[Plugin]\nLogs=1\n",
                     {"unknown section", "unknown key", "unknown key", "context key", "context key",
                      "unknown key"}},
        FindingsCase{"NumbersAndWeaponEntries",
                     "[Bars]\nWidth=0.05;thin\n[Icon]\nY=5\nHeight=0\nGap=0x10\n[Weapon]\nWideClass=1.5\n"
                     "[Names]\nglock=A name longer than the plate's forty characters\n",
                     {"number", "off screen", "size not positive", "comment in value", "whole number", "text cut",
                      "nothing drawn"}},
        FindingsCase{"WholeFileFindingsAreTheCheckersAlone",
                     "[Icon]\nGap=0.01\nGap=0.02\n[Icon]\nY=0.5\nno equals sign here\n",
                     {"repeated key", "repeated section", "no equals"}},
        FindingsCase{"BarValuesReplacedOrClamped",
                     "[Bars]\nHealthHighColour=1,2,300\nHealthMid=0.3\nHealthLow=0.4\nOpacity=2\nPalette=5\n"
                     "[Weapon]\nOpacity=-1\n[Icon]\nOpacity=50%\n",
                     {"colour", "threshold order", "range", "range", "range", "range", "number", "nothing drawn"}},
        FindingsCase{"AreaRatiosWrittenBadly", "[Weapon]\nArea=16/9 ; wide\nBoxWidth=0.3\nArea=0:9\n",
                     {"ratio", "comment in value", "repeated key"}},
        FindingsCase{"NothingToWarnAbout", "[Icon]\nGap=0.02\n[Plugin]\nLog=1\n", {}},
        FindingsCase{"CrLfAcrossPieces", CrLfAcrossPieces().c_str(),
                     {"unknown key", "unknown key", "text cut", "unknown section"}},
        FindingsCase{"Utf8AcrossPieces", Utf8AcrossPieces().c_str(), {"text cut", "unknown key"}}),
    [](const auto& info) { return std::string(info.param.name); });

// However many sections and keys the file holds, each is checked: 400 keys of one section
// and 200 sections (12 KB, more than one piece of the walk; the old lists of 8,192 and
// 4,096 bytes held 372 and 195 of them) give 600 lines, within the log's 64 KiB.
TEST(LoadLogFindingsListsTest, EveryKeyAndSectionOfALongFileIsChecked) {
    sim::ResetHost();
    std::string ini = "[Icon]\n";
    for (int i = 0; i < 400; ++i) ini += "UnknownKeyNumber" + std::to_string(1000 + i) + "=1\n";
    for (int i = 0; i < 200; ++i) ini += "[UnknownSection" + std::to_string(1000 + i) + "]\n";
    const sim::LoadedPlugin plugin = sim::LoadPlugin(ini.c_str());
    ASSERT_NE(plugin.module, nullptr);
    size_t keys = 0, sections = 0, others = 0;
    for (const std::string& line : SettingsLines(plugin.Log())) {
        const size_t colon = line.find(": ", 15);
        if (line.compare(0, 15, "settings: line ") != 0 || colon == std::string::npos) {
            ++others;
            continue;
        }
        const int number = std::stoi(line.substr(15));
        const std::string finding = line.substr(colon + 2);
        if (finding == "[Icon] UnknownKeyNumber" + std::to_string(1000 + number - 2) + ": the plug-in never reads this key")
            ++keys;
        else if (finding == "[UnknownSection" + std::to_string(1000 + number - 402) + "]: the plug-in never reads this section")
            ++sections;
        else
            ++others;
    }
    EXPECT_EQ(keys, 400u);
    EXPECT_EQ(sections, 200u);
    EXPECT_EQ(others, 0u) << plugin.Log();
}

}  // namespace
