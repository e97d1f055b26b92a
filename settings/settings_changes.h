// What a reading of the edited settings file changed, for the load log's reload line:
// "settings: read again after an edit, 2 values changed: [Weapon] BoxWidth 0.24 -> 0.3,
// [Bars] Opacity 1 -> 0.5". Written once per completed reading, never while nothing changed.
#pragma once

#include <cstdint>

#include "core/hud_log.h"
#include "settings/hud_settings.h"

// The changes the reload line names; the rest it counts ("and 3 more").
constexpr uint32_t kNamedSettingChanges = 8;

// Whether `key` holds the same value in both records (texts up to their zeros, numbers and
// colours bit for bit).
bool SameSettingValue(const SettingKey& key, const HudSettingsRecord& a, const HudSettingsRecord& b);

// The key's name as every line of the load log spells it, as the checker and the settings
// file's readers do: "[Weapon] Enabled".
void LogSettingKeyName(HudLogLine& line, const SettingKey& key);

// The value of `key` in `record` as the settings file would hold it: a number as the
// shortest text that reads back to it (its default as the default file writes it), a colour as "red,green,blue" (or "(palette)" when
// the file gives none), a text as it is (or "(empty)").
void LogSettingValue(HudLogLine& line, const SettingKey& key, const HudSettingsRecord& record);

// The reload line of a reading that replaces `before` with `after`: every key of the
// table whose value differs, the first kNamedSettingChanges by name with the old and the
// new value, as many as the line holds, and the count of the others. Returns the number
// of keys that differ.
uint32_t DescribeSettingsChanges(HudLogLine& line, const HudSettingsRecord& before, const HudSettingsRecord& after);
