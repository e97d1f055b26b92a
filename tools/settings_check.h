// The settings checker: what the plug-in makes of a settings file, key by key, and every
// place where a value does not mean what it looks like. The values come from the
// plug-in's own loader and number parser; the file is read through the same
// private-profile service the plug-in uses.
#pragma once

#include <string>
#include <vector>

#include "settings/hud_settings.h"

enum class SettingWarning {
    NumberText,      // a number text that the parser reads differently from how it looks
    NumberCut,       // a number text longer than the 31 characters the loader reads
    IntegerCut,      // a flag or count written with a fraction, or out of range
    UnknownSection,  // a section the plug-in never reads
    UnknownKey,      // a key the plug-in never reads
    ContextKey,      // a Context key with leading zeros or a state above 13
    TextCut,         // a text value longer than its buffer holds
    WeaponKeyLong,   // a per-weapon key too long for the lookup's memory
    RepeatedKey,     // a key written twice: the first one counts
    RepeatedSection, // a section written twice: the keys under the later ones are never read
    BadColour,       // a colour that is not three numbers 0..255: the default is used
    OutOfRange,      // a threshold, opacity or palette number outside what the key takes
    ThresholdOrder,  // HealthLow above HealthMid: both keep their defaults
};
const char* SettingWarningName(SettingWarning kind);

struct SettingFinding {
    SettingWarning kind;
    std::string section;
    std::string key;
    std::string message;
};

// One key that the plug-in reads at start-up.
struct SettingRow {
    std::string section;
    std::string key;
    bool present = false;
    std::string raw;           // the value text as the profile service returns it
    std::string used;          // what the plug-in will use, as text
    std::string defaultValue;  // what it uses when the key is absent
};

struct SettingsCheck {
    bool readable = false;  // false: the file does not exist or its path is too long
    std::string error;
    std::vector<SettingRow> rows;
    std::vector<SettingFinding> findings;
    HudSettingsRecord used = kHudSettingsInitial;  // what the plug-in loads from the file
};

// Checks the settings file at `path` (any path; it is made absolute, since the profile
// service looks for bare names in the Windows folder).
SettingsCheck CheckSettingsFile(const std::string& path);

// The report for players: a table of every key, then each warning, then a summary line.
std::string FormatSettingsReport(const std::string& path, const SettingsCheck& check);

// The table of every key the plug-in reads at start-up with its default and what it
// does, in Markdown, from the settings table itself (the README carries it).
std::string SettingsKeyTable();

// The case-insensitive edit distance, for "did you mean" suggestions.
int EditDistance(const std::string& a, const std::string& b);
