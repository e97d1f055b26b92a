// The default settings file, line by line: every key at its default under a comment saying
// what it does, from the settings table, then commented examples of the per-weapon
// sections. The packaging's writer of dist/hud.ini writes these lines as they are; the
// checker's upgrade of an old file writes them with the old file's values and sections in
// their places. Plain C++ without Windows, since the packaging builds it natively.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class DefaultIniLineKind : uint8_t {
    Comment,        // a comment or blank line of the file's own
    Section,        // "[Icon]": a section the plug-in reads at start
    KeyComment,     // "; what it does" above a key
    Key,            // "Key=default"
    WeaponExample,  // ";[Names]" and its example entry: a per-weapon section, commented out
};

struct DefaultIniLine {
    DefaultIniLineKind kind;
    std::string section;  // every kind but Comment: the section the line belongs to
    uint32_t row;         // KeyComment, Key: the key's row in kSettingKeys
    std::string text;     // the line, without its line end
};

// The title line starts so in every version; the version follows.
constexpr const char kDefaultIniTitleStart[] = "; Settings of the HUD plug-in, version ";

// The lines of the default settings file of this version.
std::vector<DefaultIniLine> DefaultIniLines();

// The lines joined, each ending in CR LF, for the editors players open the file with:
// the bytes of dist/hud.ini.
std::string DefaultIniText();
