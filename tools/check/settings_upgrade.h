// The upgrade of an old settings file to this version's: the default file of this version
// (tools/common/default_ini.h) with the old file's values in their keys' places, matched as
// the plug-in's profile reads match them (the first section of a name, the first key of a
// name in it, letter case aside), each value's text as it was written, since the plug-in
// reads the text, but for what hud_check --fix mends where the meaning is clear (a decimal
// comma, a switch word, a ';' comment after a value, a misspelt key, a key of another
// section), which the upgrade mends the same way and lists. Every key the old file lacks comes at its default under its comment. The
// per-weapon sections and the sections the plug-in does not read come over whole, each
// line as it stood; the lines of the known sections that the plug-in does not read (a key
// it does not know, a key or section written a second time, a line without a key) become
// comments under a note saying why. The player's own comment lines are kept beside the key
// below them; the comment lines the new file holds anyway (the old default file's) are
// not written twice. The lines are split as the plug-in's line reader splits them
// (settings/settings_lines.h); the new file's lines end in CR LF, and its bytes are the old
// file's, never converted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/check/settings_fix.h"
#include "tools/check/verdict.h"

// A value of the old file in the new one.
struct UpgradeKept {
    int line;  // in the old file
    std::string section, key;  // the key as the new file writes it
    std::string value;         // as written after the '=', the file's bytes
};

// A line of the old file that the plug-in does not read, now a comment.
struct UpgradeCommented {
    int line;
    std::string section;  // empty: before any section
    std::string key;      // empty for a line without a key name
    std::string why;      // the note above it in the new file
};

// A section carried over whole.
struct UpgradeCarried {
    int line;  // of its header in the old file
    std::string section;
    int lines;          // the lines carried, its header included
    bool read;          // a per-weapon section, which the plug-in reads
    bool repeated;      // the name stood before: the plug-in reads only its first
    std::string why;    // a section the plug-in does not read: why, with the nearest name
};

struct SettingsUpgrade {
    std::string refused;  // not empty: the bytes are no file the upgrade can keep as they are
    std::string text;     // the new file's bytes
    bool utf8 = false;    // the old file had a UTF-8 byte-order mark, which the new one keeps
    std::vector<UpgradeKept> kept;
    // The mends --fix would make, made: "line 5: Height=0,01 -> Height=0.01" (the old
    // file's bytes), in the old file's order; each one's value is among `kept`.
    std::vector<SettingsMend> mended;
    std::vector<uint32_t> added;  // the rows of kSettingKeys at their defaults
    std::vector<UpgradeCommented> commented;
    std::vector<UpgradeCarried> carried;
    int ownComments = 0;  // the player's comment lines kept
};

// The upgrade of the bytes of an old settings file.
SettingsUpgrade UpgradeSettingsText(const std::string& bytes);

struct SettingsUpgradeRun {
    std::string error;  // not empty: nothing was written
    std::string from;   // the old file's absolute path (UTF-8)
    std::string to;     // the new file's: NAME.upgraded.ini beside it
    SettingsUpgrade upgrade;
};

// Reads the file at `path` (UTF-8, any path), writes its upgrade beside it as
// NAME.upgraded.ini (over an earlier one), and never touches the file itself.
SettingsUpgradeRun UpgradeSettingsFile(const std::string& path);

// The verdict: each commented line and each section the plug-in does not read is a
// problem (the old file had them too: the player should look at them); 2 when nothing
// could be written.
Verdict UpgradeVerdict(const SettingsUpgradeRun& run);
// What was carried over: the values kept, the keys added, the lines turned into comments,
// the sections carried whole.
std::string FormatUpgradeReport(const SettingsUpgradeRun& run);
