#pragma once

#include <cstdint>

#include "settings/hud_settings.h"

// The settings file's path, in wide units: the plug-in's own path by SettingsPathInPlace
// (core/module_paths.h). A module path of fewer than 260 units (one that fits the loader's
// answer with its zero), and room for "ini" behind a '.' in the last place. Empty when the
// plug-in's path was not known or did not fit: every lookup then finds no file.
constexpr uint32_t kSettingsPathLimit = 260;
struct SettingsFileRecord {
    wchar_t path[kSettingsPathLimit + 4];
};
extern SettingsFileRecord SettingsFile;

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
