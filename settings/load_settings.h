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

// Reads one key of the settings table from SettingsFile.path into its field of `record`: a
// missing or empty number keeps the field's value (floats) or takes the key's default
// (integers); a missing text takes the key's default.
void ReadSettingKey(const SettingKey& key, HudSettingsRecord& record);

// Whether the profile service's last answer is a refusal: another program holds the file
// without sharing it (a sharing violation, 32, or access denied, 5). The service then
// answers every key with its default, as for a missing file (error 2) or a missing key
// (no error). The caller clears the last error before the read.
bool SettingsFileRefused();

// What a missing settings file gives: every key's default.
void LoadSettingDefaults(HudSettingsRecord& record);

// Reads every key of the settings table from SettingsFile.path into HudSettings. When the file
// is refused at any key, HudSettings holds every key's default instead, never a mix, and
// the answer is false.
bool LoadHudSettings();

// Reads Plugin.Log alone, as LoadHudSettings reads it: whether the load log is written is
// known before the host build is checked.
void LoadLogSetting();
