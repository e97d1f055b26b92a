// The keys as the editor's page shows them: each row of the settings table with the
// control of its kind and its range, the value the file writes and the value the plug-in
// uses, its default and the checker's findings; and which keys dragging a piece sets.
#pragma once

#include <set>
#include <string>

#include "settings/hud_settings.h"
#include "tools/check/settings_check.h"

// The control a key gets on the page, and the range of its slider: "number" (a slider and
// a number, floats), "switch", "palette", "integer", "colour" or "text" (ratios and names).
struct KeyControl {
    const char* control;
    float min = 0, max = 0, step = 0;
};
KeyControl ControlOf(const SettingKey& key);

// "Weapon.BoxWidth": how the page and the API name a key.
std::string KeyName(const SettingKey& key);
// The row named so (without regard to case), or null.
const SettingKey* KeyNamed(const std::string& name);

// Every key as a JSON array, in the table's order: its name, section and key, kind,
// control and range, the piece it belongs to on the page, its comment, the value
// `edited` writes ("value", with "present"), the value the file on disk writes ("file"),
// the value used and the default, whether it was changed since the last save, and the
// checker's findings on it in `edited` ("finding", empty for none).
std::string KeysJson(const SettingsCheck& edited, const SettingsCheck& onDisk, const std::set<std::string>& changed);

// The checker's findings on `edited` that belong to no key of the table (an unknown
// section, a repeated section, a line without '='), as a JSON array of their texts.
std::string FileFindingsJson(const SettingsCheck& edited);

// The pieces that dragging moves, as a JSON array: each piece's name as the frame's
// pieces have it, and the keys that place it across and down ("x", "y"), looked up in the
// table by section and name (null when the table has no such key); "fromRight": the
// across key counts from the screen's right edge; "yOf": the piece whose top the down key
// sets, where the drag starts when the key asks for the automatic place.
std::string DragJson();
