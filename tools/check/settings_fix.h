// hud_check --fix: a settings file mended where what it says has one clear meaning, every
// other byte kept. Mended are a decimal comma in a number key ("0,3"), a switch written as
// a word ("true", "off"), a ';' comment after a value (moved to a line of its own above
// it), a key misspelt with one clear suggestion, a known key in a section that does not
// read it (moved to the end of the one section that does, or to a new one), and lone-CR
// or mixed line ends (all CR LF). Nothing else changes what the plug-in reads: repeated
// sections and keys, and all that has no one clear meaning, stay as they are, and the
// checker's report of the mended file lists them. A file in UTF-8 stays UTF-8: its
// characters outside the ANSI code page are listed, not converted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "settings/hud_settings.h"

#include "tools/check/verdict.h"

// One change, as printed: "line 3: BoxWidth=0,3 -> BoxWidth=0.3" (UTF-8; the line of the
// file as it was).
struct SettingsMend {
    int line;
    std::string text;
};

struct MendedSettings {
    bool mendable = false;  // false: bytes that are no ANSI or UTF-8 text (`why` says so)
    std::string why;
    std::string bytes;      // the mended file
    std::vector<SettingsMend> mends;
};

// What --fix makes of the first line of a key name in a section the plug-in reads at start,
// or of a key before any section (`section` null): the key it is meant for and the value
// meant, wherever that has one clear meaning. `name` and `written` (its value) are as the
// line reader gives them; `quoted`: the value stood in quotes, whose text is meant as it
// is; `holds(section, key)`: whether the section of that name that the plug-in reads
// holds the key already, whose line is then the one read and the line is left as it is.
struct KeyLineMend {
    const SettingKey* key = nullptr;  // the key meant; null: none of the plug-in's
    std::string name;                 // the key's name to write (a misspelt one mended)
    const char* moveTo = nullptr;     // the section it belongs in, when not where it stands
    std::string value;                // the value to write
    std::string comment;              // a ';' comment taken out of the value; empty: none
    bool changed = false;             // anything differs from the line as written
};
KeyLineMend MendKeyLine(const char* section, const std::string& name, const std::string& written, bool quoted,
                        const std::function<bool(const std::string&, const std::string&)>& holds);

// The mends of a settings file's bytes, without touching any file.
MendedSettings MendSettingsText(const std::string& bytes);

// "line 4: characters outside the Windows (ANSI) code page, not converted: ..." for each
// line of a UTF-8 file (its bytes) that holds such characters; none for an ANSI file.
std::vector<std::string> CharactersOutsideCodePage(const std::string& bytes);

struct SettingsFixReport {
    Verdict verdict;   // All well: written (or nothing to mend), nothing left; problems: what
                       // was written, then what is left as it is; Cannot check: nothing written
    std::string text;  // the changes, then what is left as it is
    std::string written;  // the file written, absolute; empty when none was
};

// Mends the settings file at `path` (UTF-8): writes NAME.fixed.ini beside it, or with
// `inPlace` keeps the file as NAME.ini.bak and then writes it over. Each file is written
// whole or not at all; the original is never lost. With nothing to mend no file is written.
SettingsFixReport FixSettingsFile(const std::string& path, bool inPlace);
