// The load log's findings of a settings file saved with a byte-order mark (UTF-8, or UTF-16
// in either byte order) are those of the same file saved in the code page, which is what
// the profile service reads either as: line for line, past the walk's first pieces too
// (the findings walk the file's lines in pieces and turn a marked file into the code page
// on the way). Run in this program, on the plug-in's own findings and log.
#include <windows.h>

#include <string>
#include <vector>

#include "core/hud_log.h"
#include "settings/load_settings.h"
#include "settings/settings_findings.h"
#include "tests/settings_path.h"
#include "tests/weapon_fixture.h"

namespace {

enum class Mark { None, Utf8, Utf16Little, Utf16Big };

struct MarkCase {
    const char* name;
    Mark mark;
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

// The code page's text saved with `mark`.
std::string Saved(const std::string& ansi, Mark mark) {
    if (mark == Mark::None) return ansi;
    std::wstring wide(ansi.size(), L'\0');
    wide.resize(static_cast<size_t>(
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), static_cast<int>(wide.size()))));
    if (mark == Mark::Utf8) return "\xEF\xBB\xBF" + sim::Utf8(wide);
    std::string out = mark == Mark::Utf16Little ? "\xFF\xFE" : "\xFE\xFF";
    for (wchar_t unit : wide) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        out += mark == Mark::Utf16Little ? std::string{low, high} : std::string{high, low};
    }
    return out;
}

// 700 entries with a character outside ASCII each (about 16 KB in the code page, 33 KB in
// UTF-16), then a name too long and a key never read.
std::string AnsiFile() {
    std::string text = "; Einstellungen f\xFCr das HUD\r\n[Names]\r\n";
    for (int i = 0; i < 700; ++i) text += "w" + std::to_string(1000 + i) + "=Gew\xE4hr " + std::to_string(i) + "\r\n";
    return text + "lang=" + std::string(45, '\xE4') + "\r\n[Icon]\r\nZom=1\r\n";
}

class MarkedFileFindingsTest : public WeaponStateTest, public ::testing::WithParamInterface<MarkCase> {
protected:
    // The log's settings lines for the file saved so.
    static std::vector<std::string> FindingLines(const std::string& bytes) {
        const std::string folder = sim::NewTempFolder();
        sim::WriteFile(folder + "\\hud.ini", bytes);
        UseSettingsFile(folder + "\\hud.ini");
        EXPECT_TRUE(OpenHudLog(sim::Wide(folder + "\\hud.asi").c_str()));
        FindingsMemory = {};
        HudSettings = kHudSettingsInitial;
        LoadHudSettings();
        LogSettingsFindings();
        std::vector<std::string> lines;
        for (const std::string& line : sim::SplitLines(sim::ReadWholeFile(folder + "\\hud.log")))
            if (line.compare(0, 10, "settings: ") == 0) lines.push_back(line);
        return lines;
    }
};

TEST_P(MarkedFileFindingsTest, AreTheCodePageFilesLineForLine) {
    const std::vector<std::string> ansi = FindingLines(AnsiFile());
    // The code page's file itself: the name cut at line 703 and the key at 705.
    ASSERT_EQ(ansi.size(), 2u) << sim::Joined(ansi);
    EXPECT_EQ(ansi[0].compare(0, 41, "settings: line 703: [Names] lang: the dis"), 0) << ansi[0];
    EXPECT_EQ(ansi[1].compare(0, 35, "settings: line 705: [Icon] Zom: the"), 0) << ansi[1];
    EXPECT_EQ(sim::Joined(FindingLines(Saved(AnsiFile(), GetParam().mark))), sim::Joined(ansi));
}

INSTANTIATE_TEST_SUITE_P(Marks, MarkedFileFindingsTest,
                         ::testing::Values(MarkCase{"Utf8", Mark::Utf8}, MarkCase{"Utf16Little", Mark::Utf16Little},
                                           MarkCase{"Utf16Big", Mark::Utf16Big}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
