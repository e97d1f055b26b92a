#pragma once

#include <cstdint>

#include "core/module_paths.h"
#include "settings/hud_settings.h"

// The settings file's path, in wide units: the plug-in's own path by SettingsPathInPlace
// (core/module_paths.h), in its long form (CopyInLongForm) from kShortPathLimit units on,
// with room for the longest module path, "ini" behind a '.' in its last place and the long
// form's prefix. Empty when the plug-in's path was not known or did not fit, or when the
// profile service does not take it (`refused`): every lookup then finds no file.
constexpr uint32_t kSettingsPathCapacity = kModulePathCapacity + 4 + kLongFormGrowth;
struct SettingsFileRecord {
    wchar_t path[kSettingsPathCapacity];
    // A settings path too long for the profile service: as the loader's path gives it (not
    // in the long form), with its length and whether a file is there, unread; empty: none.
    wchar_t refusedPath[kSettingsPathCapacity];
    uint32_t refusedLength;
    int32_t refusedFileFound;
};
extern SettingsFileRecord SettingsFile;

// What follows "its path is N" where a settings file's path is too long for the profile
// service: the load log's line and the checker say it in these words.
#define HUD_SETTINGS_PATH_TOO_LONG                                                                         \
    " characters long, too long for Windows to read a settings file there: defaults used; move the game " \
    "or the plug-in to a folder with a shorter path"

// One value as the profile service gives it, long enough for any message about it: each
// key's read, and the findings' reads of the per-weapon entries, go through it.
constexpr uint32_t kSettingValueTextBytes = 4096;
extern char SettingValueText[kSettingValueTextBytes];

// Reads the raw value text of `key` into SettingValueText; false when the file does not
// hold the key (SettingValueText then holds no value).
bool ReadSettingValueText(const SettingKey& key);
// Whether SettingValueText holds a value (the last read found its key), as the answer of
// ReadSettingValueText said.
bool SettingValueTextPresent();

// Reads the key of row `index` of the settings table from SettingsFile.path into its field of
// `record`, with one profile read: a missing or empty number keeps the field's value
// (floats) or takes the key's default (integers); a missing text takes the key's default;
// a text or number longer than its field is cut to it. The same read notes the value's
// findings for the load log (below). A reading of the whole table starts at row 0.
void ReadSettingKey(uint32_t index, HudSettingsRecord& record);

// Whether the profile service's last answer is a refusal: another program holds the file
// without sharing it (a sharing violation, 32, or access denied, 5). The service then
// answers every key with its default, as for a missing file (error 2) or a missing key
// (no error). The caller clears the last error before the read.
bool SettingsFileRefused();

// What a missing settings file gives: every key's default.
void LoadSettingDefaults(HudSettingsRecord& record);

// Reads every key of the settings table from SettingsFile.path into HudSettings. When the file
// is refused at any key, HudSettings holds every key's default instead, never a mix, and
// the answer is false. `afterEachRead` (when not null) is called after each key's read
// (the attach times them).
bool LoadHudSettings(void (*afterEachRead)() = nullptr);

// The findings about each key's value, as its last read noted them: each message ready
// for the log ("... is read as ..."), in the rules' order. Kept in a pool of this many
// bytes; a key whose messages did not fit is marked, and its value must be read again to
// tell them.
constexpr uint32_t kKeyFindingTextBytes = 8192;
struct KeyFindingNote {
    uint16_t start;  // of its first message in the pool
    uint8_t count;   // messages
    uint8_t unnoted;  // 1: they did not fit in the pool
};
const KeyFindingNote& KeyFindingsOf(uint32_t index);
// Every key's note emptied: a reading that the file refused leaves no findings to tell.
void ForgetKeyFindings();
// Message `n` of the note (zero-terminated).
const char* KeyFindingMessage(const KeyFindingNote& note, uint32_t n);
