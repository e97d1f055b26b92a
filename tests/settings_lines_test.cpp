// The line reader of settings/settings_lines against the private-profile service itself:
// each fixture is written to a file, split by the reader, and what the reader's lines
// say the service must answer (the list of sections, each section's list of keys, each
// key's value) is asked of the real GetPrivateProfileStringA. The reader's view of each
// fixture is pinned as well, line numbers included, since the settings checker reports
// by them.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "settings/settings_lines.h"

namespace {

std::string Text(const SettingsText& t) { return std::string(t.text, t.length); }

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::vector<SettingsLine> Lines(const std::string& bytes) {
    SettingsLineReader reader;
    BeginSettingsLines(reader, bytes.data(), static_cast<uint32_t>(bytes.size()));
    std::vector<SettingsLine> lines;
    SettingsLine line;
    while (NextSettingsLine(reader, line)) lines.push_back(line);
    return lines;
}

// The reader's view, one item per line that is neither blank nor a comment:
// "N [name]", "N key=value", "N =value" (no name), "N skip" or "N skip[" (unclosed).
std::string Describe(const std::vector<SettingsLine>& lines) {
    std::string out;
    for (const SettingsLine& l : lines) {
        std::string item = std::to_string(l.number) + " ";
        std::string value = Text(l.value);
        if (value.size() > 40) value = "<" + std::to_string(value.size()) + " bytes>";
        switch (l.kind) {
            case SettingsLineKind::Blank:
            case SettingsLineKind::Comment: continue;
            case SettingsLineKind::Section: item += "[" + Text(l.name) + "]"; break;
            case SettingsLineKind::Entry: item += Text(l.name) + "=" + value; break;
            case SettingsLineKind::Nameless: item += "=" + value; break;
            case SettingsLineKind::Skipped: item += l.unclosed ? "skip[" : "skip"; break;
        }
        out += (out.empty() ? "" : " | ") + item;
    }
    return out;
}

// What the service must answer, by the reader's lines: the named sections in file order
// (repeats included); for the first section of each name, and for the nameless one before
// the first header, its keys in order up to the first key without a name, and the first
// value of each key.
struct ServiceView {
    struct Section {
        std::string name;
        std::vector<std::string> listed;
        std::vector<std::pair<std::string, std::string>> values;
        bool listEnded = false;
    };
    std::vector<std::string> sectionNames;
    std::vector<Section> sections;
};

ServiceView ExpectedService(const std::vector<SettingsLine>& lines) {
    ServiceView view;
    view.sections.push_back({});
    ServiceView::Section* current = &view.sections[0];
    for (const SettingsLine& l : lines) {
        if (l.kind == SettingsLineKind::Section) {
            const std::string name = Text(l.name);
            if (!name.empty()) view.sectionNames.push_back(name);
            current = nullptr;  // a repeated section is never read
            bool repeat = false;
            for (const ServiceView::Section& s : view.sections) repeat = repeat || Lower(s.name) == Lower(name);
            if (!repeat) {
                view.sections.push_back({name, {}, {}, false});
                current = &view.sections.back();
            }
            continue;
        }
        if (current == nullptr) continue;
        if (l.kind == SettingsLineKind::Nameless) current->listEnded = true;
        if (l.kind != SettingsLineKind::Entry) continue;
        const std::string key = Text(l.name);
        if (!current->listEnded) current->listed.push_back(key);
        bool known = false;
        for (const auto& kv : current->values) known = known || Lower(kv.first) == Lower(key);
        if (!known) current->values.push_back({key, Text(l.value)});
    }
    return view;
}

// A list of zero-terminated names ending with an empty one.
std::vector<std::string> NameList(const std::vector<char>& buffer) {
    std::vector<std::string> names;
    for (const char* p = buffer.data(); *p != '\0'; p += std::strlen(p) + 1) names.push_back(p);
    return names;
}

struct LinesCase {
    const char* name;
    std::string bytes;
    const char* view;  // Describe() of the reader's lines
};
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class SettingsLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SettingsLinesTest, ReaderSeesWhatTheProfileServiceReads) {
    const LinesCase& c = GetParam();
    const std::vector<SettingsLine> lines = Lines(c.bytes);
    EXPECT_EQ(Describe(lines), c.view);

    const std::string path = sim::NewTempFolder() + "\\hud.ini";
    sim::WriteFile(path, c.bytes);
    const ServiceView expected = ExpectedService(lines);
    std::vector<char> buffer(1 << 20);
    GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
    EXPECT_EQ(NameList(buffer), expected.sectionNames) << "the list of sections";
    for (const ServiceView::Section& s : expected.sections) {
        std::fill(buffer.begin(), buffer.end(), '\0');
        GetPrivateProfileStringA(s.name.c_str(), nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                 path.c_str());
        EXPECT_EQ(NameList(buffer), s.listed) << "the keys of [" << s.name << "]";
        for (const auto& kv : s.values) {
            const DWORD length = GetPrivateProfileStringA(s.name.c_str(), kv.first.c_str(), "\x01", buffer.data(),
                                                          static_cast<DWORD>(buffer.size()), path.c_str());
            EXPECT_EQ(std::string(buffer.data(), length), kv.second) << "[" << s.name << "] " << kv.first;
        }
    }
}

using S = std::string;
// A literal's bytes, zero bytes included.
template <size_t N>
S Bytes(const char (&text)[N]) {
    return S(text, N - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SettingsLinesTest,
    ::testing::Values(
        LinesCase{"Lf", "[Weapon]\nBoxWidth=0.3\n\n[Bars]\nWidth=0.09\n", "1 [Weapon] | 2 BoxWidth=0.3 | 4 [Bars] | 5 Width=0.09"},
        LinesCase{"CrLf", "[Weapon]\r\nBoxWidth=0.3\r\n\r\n[Bars]\r\nWidth=0.09",
                  "1 [Weapon] | 2 BoxWidth=0.3 | 4 [Bars] | 5 Width=0.09"},
        LinesCase{"LoneCr", "[Weapon]\rBoxWidth=0.3\rBoxWitdh=0.3\r\r[Bars]\rWidth=0.09\r",
                  "1 [Weapon] | 2 BoxWidth=0.3 | 3 BoxWitdh=0.3 | 5 [Bars] | 6 Width=0.09"},
        LinesCase{"CrInLfFile", "[Weapon]\nBoxWidth=0.3\rBoxWitdh=0.3\n[Bars]\r\nWidth=0.09\n",
                  "1 [Weapon] | 2 BoxWidth=0.3 | 3 BoxWitdh=0.3 | 4 [Bars] | 5 Width=0.09"},
        // Without ']' the line is no section: skipped, or with '=' a key of the section before.
        LinesCase{"UnclosedSection", "[Weapon]\nBoxWidth=0.3\n[Bars\nWidth=0.09\n[x=1\n[Icon]x]\nGap=1\n",
                  "1 [Weapon] | 2 BoxWidth=0.3 | 3 skip[ | 4 Width=0.09 | 5 [x=1 | 6 [Icon]x] | 7 Gap=1"},
        LinesCase{"KeysBeforeAnySection", "Before=1\nAlso=2\n[Weapon]\nBoxWidth=0.3\n[]\nEmpty=3\n",
                  "1 Before=1 | 2 Also=2 | 3 [Weapon] | 4 BoxWidth=0.3 | 5 [] | 6 Empty=3"},
        LinesCase{"ZeroEarly", Bytes("[Wea\0pon]\nBox\0Width=0.3\nGap=0\0.5\n\0[Bars]\nWidth=\0x\n"),
                  "1 [Wea] | 2 Box=0.3 | 3 Gap=0 | 4 skip | 5 Width="},
        LinesCase{"ZeroLate", S("[Weapon]\nBoxWidth=0.3\nName=") + S(200, 'x') + Bytes("\0tail\n[Bars]\nWidth=0.09\n"),
                  "1 [Weapon] | 2 BoxWidth=0.3 | 3 Name=<200 bytes> | 4 [Bars] | 5 Width=0.09"},
        LinesCase{"ZeroStartsLine", Bytes("[Weapon]\nA=1\n\0B=2\nC=3\n"), "1 [Weapon] | 2 A=1 | 3 =2 | 4 C=3"},
        LinesCase{"NamelessKeyEndsTheList", "[Weapon]\nA=1\n  = 5\nB=2\n", "1 [Weapon] | 2 A=1 | 3 =5 | 4 B=2"},
        LinesCase{"LineOver64KiB", "[Weapon]\nBoxWidth=0.3\nLong=" + S(70000, 'y') + "\n[Bars]\nWidth=0.09\n",
                  "1 [Weapon] | 2 BoxWidth=0.3 | 3 Long=<70000 bytes> | 4 [Bars] | 5 Width=0.09"},
        LinesCase{"SpacesCommentsQuotes",
                  "\xEF\xBB\xBF  [ Weapon ] tail\n  Box Width  =  0.3 \x1a\n\tA\t=\t\"q\"\nB='y'\nC=\"z\nD=\"\"\n"
                  " ;Gap=1\n//Gap=2\nNo equals\n[Weapon]\nE=1\n",
                  "1 [Weapon] | 2 Box Width=0.3 | 3 A=q | 4 B=y | 5 C=\"z | 6 D= | 8 //Gap=2 | 9 skip | "
                  "10 [Weapon] | 11 E=1"},
        // The ASCII controls and Ctrl-Z are white space; a no-break space is not.
        LinesCase{"WhiteSpace", "[Weapon]\n\v\x1a" "A=1\x1a\f\n\xA0" "B=1\xA0\n\x1c" "C=1\n",
                  "1 [Weapon] | 2 A=1 | 3 \xA0" "B=1\xA0 | 4 \x1c" "C=1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
