// How often the plug-in asks the profile service: once per key of the settings table at
// attach, and once per key for each reading after an edit, with the load log and the
// notices on or off, and nothing more; the findings work on the text of that one read and
// on a walk of the file's lines, so a long [Names] and [Icons] cost no call. Counted in a
// copy of the DLL whose profile reads are counted, with the shipped settings file.
#include <map>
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

// Every key of the table read exactly once, and nothing else: no list of keys, no entry
// of a per-weapon section.
void ExpectEachKeyReadOnce(const sim::SettingsAccess& access, const char* when) {
    EXPECT_EQ(access.readKeys.size(), kSettingKeyCount) << when;
    for (const SettingKey& key : kSettingKeys) EXPECT_EQ(access.ReadsOf(key.section, key.key), 1u) << when << ": " << key.section << "." << key.key;
}

struct ReadCase {
    const char* name;
    const char* log;
    const char* notices;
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
    // 400 entries in each per-weapon section, the last of [Names] with a finding.
    ini += "\n[Names]\n";
    for (int i = 0; i < 400; ++i) ini += "weapon_" + std::to_string(i) + "=Weapon number " + std::to_string(i) + "\n";
    ini += "last_weapon=A name longer than the plate's forty characters\n[Icons]\n";
    for (int i = 0; i < 400; ++i) ini += "weapon_" + std::to_string(i) + "=icon_" + std::to_string(i) + "\n";    const sim::LoadedPlugin plugin = sim::LoadPluginCountingSettingsAccess(ini.c_str());
    ASSERT_NE(plugin.module, nullptr);
    if (c.log[0] == '0') sim::ExpectNoLog(plugin);
    ExpectEachKeyReadOnce(sim::PluginSettingsAccess(), "at attach");
    const std::string log = plugin.Log();
    if (c.log[0] == '1') {
        EXPECT_NE(log.find(": [Weapon] BoxWidth: \"0.24 ; wide\""), std::string::npos) << log;
        EXPECT_NE(log.find(": [Names] last_weapon: the display name has 47"), std::string::npos) << log;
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
    if (c.log[0] == '1')
        EXPECT_NE(plugin.Log().find(": [Weapon] BoxWidth: \"0.3 ; wide\" is all value"), std::string::npos)
            << plugin.Log();
}

INSTANTIATE_TEST_SUITE_P(LogAndNotices, ProfileReadsTest,
                         ::testing::Values(ReadCase{"On", "1", "1"}, ReadCase{"OffWithNotices", "0", "1"},
                                           ReadCase{"OffWithoutNotices", "0", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nor is the list of sections asked for: at attach, the whole file read in few pieces.
TEST(ProfileCallsTest, AttachAsksForNoListOfSections) {
    std::string ini = sim::ReadWholeFile(HUD_DIST_INI) + "\n[Names]\n";
    for (int i = 0; i < 1000; ++i) ini += "weapon_" + std::to_string(i) + "=Weapon number " + std::to_string(i) + "\n";
    sim::ResetHost();
    const sim::LoadedPlugin plugin = sim::LoadPluginCountingImports(ini.c_str(), false);
    ASSERT_NE(plugin.module, nullptr);
    std::map<std::string, uint32_t> calls = sim::ImportCalls();
    EXPECT_EQ(calls["GetPrivateProfileStringW"], kSettingKeyCount);
    EXPECT_EQ(calls["GetPrivateProfileSectionNamesW"], 0u);
    // About 37 KB, walked once in pieces of at most 16 KiB (the first 8 KiB).
    EXPECT_EQ(calls["ReadFile"], 3u);
}

}  // namespace
