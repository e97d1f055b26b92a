// How often the plug-in asks the profile service for a key of the settings table: once
// per key at attach, and once per key for each reading after an edit, with the load log
// and the notices on or off; their findings work on the text of that one read. Counted in a copy of
// the DLL whose profile reads are counted, with the shipped settings file.
#include <string>

#include "settings/hud_settings.h"
#include "tests/host_test.h"

namespace {

// The shipped file with one whole-number key of it set.
void SetKey(std::string& text, const std::string& key, const char* value) {
    const std::string line = "\n" + key + "=1";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << key;
    text.replace(at, line.size(), "\n" + key + "=" + value);
}

// Every key of the table read exactly once, and no other key of its sections but the
// reads of their lists of keys.
void ExpectEachKeyReadOnce(const sim::SettingsAccess& access, const char* when) {
    size_t keyReads = 0;
    for (const std::string& key : access.readKeys) keyReads += key.empty() ? 0 : 1;
    EXPECT_EQ(keyReads, kSettingKeyCount) << when;
    for (const SettingKey& key : kSettingKeys) EXPECT_EQ(access.ReadsOf(key.section, key.key), 1u) << when << ": " << key.section << "." << key.key;
}

struct ReadCase {
    const char* name;
    const char* log;
    const char* notices;
    size_t keyLists;  // reads of a section's list of keys, for the findings
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProfileReadsTest : public HostTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileReadsTest, EachKeyIsReadOnceAtAttachAndOnceForEachEdit) {
    const ReadCase& c = GetParam();
    // The shipped file, with a finding: a value the log quotes from the key's one read.
    std::string ini = sim::ReadWholeFile(HUD_DIST_INI);
    SetKey(ini, "Log", c.log);
    SetKey(ini, "Notices", c.notices);
    ini.replace(ini.find("\nBoxWidth="), 10, "\nBoxWidth=0.24 ; wide\n;");
    const sim::LoadedPlugin plugin = sim::LoadPluginCountingSettingsAccess(ini.c_str());
    ASSERT_NE(plugin.module, nullptr);
    if (c.log[0] == '0') sim::ExpectNoLog(plugin);
    ExpectEachKeyReadOnce(sim::PluginSettingsAccess(), "at attach");
    EXPECT_EQ(sim::PluginSettingsAccess().ReadsOf("Plugin", ""), c.keyLists == 0 ? 0u : 1u);
    const std::string log = plugin.Log();
    if (c.log[0] == '1') {
        EXPECT_NE(log.find(": [Weapon] BoxWidth: \"0.24 ; wide\""), std::string::npos) << log;
    }

    sim::NewPlayer();
    sim::RunFrame();
    sim::PluginSettingsAccess() = sim::SettingsAccess();
    // An edit with a finding: its message comes from the one read of the key.
    std::string edited = ini;
    edited.replace(edited.find("\nBoxWidth=0.24"), 14, "\nBoxWidth=0.3");
    sim::WriteFile(plugin.folder + "\\hud.ini", edited);
    Sleep(300);
    for (int frame = 0; frame < 300; ++frame) sim::RunFrame();
    ExpectEachKeyReadOnce(sim::PluginSettingsAccess(), "after an edit");
    size_t lists = 0;
    for (const std::string& key : sim::PluginSettingsAccess().readKeys) lists += key.empty() ? 1 : 0;
    EXPECT_EQ(lists, c.keyLists);
    if (c.log[0] == '1') {
        EXPECT_NE(plugin.Log().find(": [Weapon] BoxWidth: \"0.3 ; wide\" is all value"), std::string::npos)
            << plugin.Log();
    }
}

INSTANTIATE_TEST_SUITE_P(LogAndNotices, ProfileReadsTest,
                         ::testing::Values(ReadCase{"On", "1", "1", 5}, ReadCase{"OffWithNotices", "0", "1", 5},
                                           ReadCase{"OffWithoutNotices", "0", "0", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
