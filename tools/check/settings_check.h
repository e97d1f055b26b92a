// The settings checker: what the plug-in makes of a settings file, key by key, and every
// place where the file does not mean what it looks like, by line. The checker reads the
// file's lines itself, for the line numbers, the encoding and the structure, through the
// plug-in's line reader (settings/settings_lines.h), which splits and parses them as the
// profile service does, and holds the keys it finds against the service's own list; the values
// it reports as used come from the plug-in's own loader run on the file, and the value
// texts from the same private-profile service the plug-in uses.
#pragma once

#include <string>
#include <vector>

#include "settings/hud_settings.h"
#include "tools/check/verdict.h"

enum class SettingWarning {
    NumberText,      // a number text that the parser reads differently from how it looks
    NumberCut,       // a number text longer than the 31 characters the loader reads
    IntegerCut,      // a flag or count written with a fraction, or out of range
    InlineComment,   // a ';' or '//' after a value, which is part of the value
    NotPositive,     // a size or scale of zero or below
    OffScreen,       // a position far outside the screen
    TooLarge,        // a size of more than two screens
    NothingDrawn,    // a piece drawn fully transparent or at size 0: nothing of it shows
    PastTheEdge,     // a piece placed by a set Y, X or Scale that reaches past the screen's edge
    PieceOff,        // a piece switched off by its Enabled key (a note, not a warning)
    UnknownSection,  // a section the plug-in never reads
    UnknownKey,      // a key the plug-in never reads
    ContextKey,      // a Context key with leading zeros or a state above 13
    TextCut,         // a text value longer than its buffer holds
    WeaponKeyLong,   // a per-weapon key too long for the lookup's memory
    RepeatedKey,     // a key written twice: the first one counts
    RepeatedSection, // a section written twice: the keys under the later ones are never read
    Utf8Text,        // non-ASCII text saved as UTF-8 without a byte-order mark
    Utf8MarkSection, // a UTF-8 byte-order mark directly before the first section
    Utf16NoMark,     // a file that looks like UTF-16 without its byte-order mark
    NoKnownSection,  // no section of the file is one the plug-in reads
    KeyOutsideSection, // a key line before any section
    NoEquals,        // a line that is neither a section, a comment nor key=value
    Folder,          // the settings file's path names a folder
    BadColour,       // a colour that is not three numbers 0..255: the default is used
    OutOfRange,      // a threshold, opacity or palette number outside what the key takes
    ThresholdOrder,  // the low health threshold above the mid one: both keep their defaults
    BadRatio,        // an area ratio written badly or not above 0: the whole screen is used
    UnclosedSection, // a '[' line without ']': no section starts there
    NoKeyName,       // "=value": a key without a name, where Windows' list of the section's keys ends
    ReadDifferently, // a key the line reader and Windows' list of the section's keys disagree on
};
const char* SettingWarningName(SettingWarning kind);

// The findings' and rows' texts are the ANSI code page's bytes, as the plug-in reads them
// (FormatSettingsReport writes them as UTF-8); paths and errors are UTF-8.
struct SettingFinding {
    SettingWarning kind;
    int line;  // 1 for the first line; 0 for the file as a whole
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
    bool isDefault = false;    // the used value is the default, or one float step from it
    int line = 0;              // where the value the plug-in reads stands; 0 when absent
};

struct SettingsCheck {
    bool readable = false;  // false: nothing is there, or the path is too long
    std::string error;
    std::vector<SettingRow> rows;
    std::vector<SettingFinding> findings;
    std::vector<SettingFinding> notes;  // no warnings: pieces switched off on purpose
    HudSettingsRecord used = kHudSettingsInitial;  // what the plug-in loads from the file
};

// Checks the settings file at `path` (UTF-8, any path; it is made absolute, since the
// profile service looks for bare names in the Windows folder).
SettingsCheck CheckSettingsFile(const std::string& path);

// Whether a settings report ends with the table of every key (hud_check FILE --keys) or
// stops after the warnings and notes (what a player reads first).
enum class KeyTable { Left, Shown };

// The report for players: a summary line, the warnings with their line numbers and the
// notes, then, when asked, a table of every key.
std::string FormatSettingsReport(const std::string& path, const SettingsCheck& check, KeyTable table);
// Its verdict: each warning is a problem; the first one's line, key and message.
Verdict SettingsVerdict(const std::string& path, const SettingsCheck& check);
// "line 3: [Weapon] BoxWidth: ..." as the report lists a finding.
std::string SettingFindingText(const SettingFinding& finding);

// Two bytes per character with every other byte zero: ASCII text saved as UTF-16 without
// its byte-order mark, which the plug-in reads byte by byte and finds no settings in.
bool LooksLikeUtf16(const std::string& bytes);

// The tables of every key the plug-in reads at start-up, one per section, with its
// default and what it does, in Markdown, from the settings table itself (the README
// carries them).
std::string SettingsKeyTable();

// Why a settings file whose path is `length` UTF-16 units long cannot be read by the
// plug-in: the path is too long for Windows' profile service. In the load log's words.
std::string SettingsPathTooLongText(size_t length);
