// The settings file's and the load log's paths of a module path, by the routines the
// plug-in and its tools share, for narrow and wide paths alike (the plug-in's own loads
// of them are in attach_test.cpp and load_log_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "core/module_paths.h"

namespace {

struct ModulePathCase {
    const char* module;
    const char* settings;
    const char* log;
};

// Where the rules agree ("ini" or "log" behind the last '.', folders included) and where
// they part: a path without any '.' is its own settings file but gets ".log" appended.
constexpr ModulePathCase kCases[] = {
    {"plugins\\hud.dll", "plugins\\hud.ini", "plugins\\hud.log"},
    {"hud.v2.asi", "hud.v2.ini", "hud.v2.log"},
    {"my.game\\hud", "my.ini", "my.log"},
    {"hud.", "hud.ini", "hud.log"},
    {"C:\\games\\hud", "C:\\games\\hud", "C:\\games\\hud.log"},
};

template <typename Char>
std::basic_string<Char> Widened(const char* text) {
    return std::basic_string<Char>(text, text + std::char_traits<char>::length(text));
}

template <typename Char>
void CheckBothRules(const ModulePathCase& c) {
    const std::basic_string<Char> module = Widened<Char>(c.module);
    // The settings path is written in place; a '#' marks each character not to be touched.
    std::basic_string<Char> buffer = module + Widened<Char>("####");
    const uint32_t length = SettingsPathInPlace(&buffer[0], static_cast<uint32_t>(module.size()));
    EXPECT_EQ(buffer.substr(0, length), Widened<Char>(c.settings)) << c.module;
    if (module.find(Char('.')) == std::basic_string<Char>::npos)
        EXPECT_EQ(buffer.substr(length), Widened<Char>("####")) << c.module << ": a path without '.' is untouched";
    else
        EXPECT_EQ(buffer[length], Char('\0')) << c.module;
    Char log[64];
    LogPathOfModule(module.c_str(), log, 64);
    EXPECT_EQ(std::basic_string<Char>(log), Widened<Char>(c.log)) << c.module;
}

TEST(ModulePathsTest, SettingsAndLogPathsOfNarrowAndWidePaths) {
    for (const ModulePathCase& c : kCases) {
        CheckBothRules<char>(c);
        CheckBothRules<wchar_t>(c);
    }
}

TEST(ModulePathsTest, LogPathCutsALongModulePathToLeaveRoomForItsExtension) {
    // 70 characters without a '.' into 16: 11 of them, ".log" and the zero.
    const std::string module(70, 'a');
    char log[16];
    LogPathOfModule(module.c_str(), log, sizeof(log));
    EXPECT_EQ(std::string(log), std::string(11, 'a') + ".log");
    const std::wstring wide(70, L'a');
    wchar_t wideLog[16];
    LogPathOfModule(wide.c_str(), wideLog, 16);
    EXPECT_EQ(std::wstring(wideLog), std::wstring(11, L'a') + L".log");
}

}  // namespace
