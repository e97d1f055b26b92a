// The checker's part for the values the plug-in replaces rather than uses as written: the
// bar colours (three numbers 0..255), the health thresholds (0..1, in order), the
// palette number, and the opacities (clamped to 0..1). Each such value is named with what
// is used instead.
#pragma once

#include <string>
#include <vector>

#include "settings/hud_settings.h"
#include "tools/settings_check.h"

// "64,200,64".
std::string ColourText(const SettingColour& colour);

// What the plug-in draws with for `key`, when that differs from the field as loaded:
// a colour from the palette, a threshold pair put back, an unknown palette. False for
// every other key, whose field is what it uses.
bool BarsUsedText(const HudSettingsRecord& used, const SettingKey& key, std::string& out);

// The findings for one key present in the file with the value text `raw` (not empty),
// given what the plug-in loaded from the file.
void CheckReplacedValue(const SettingKey& key, const std::string& raw, const HudSettingsRecord& used,
                        std::vector<SettingFinding>& out);

// The findings that concern more than one key: HealthLow above HealthMid.
void CheckBarsTogether(const HudSettingsRecord& used, std::vector<SettingFinding>& out);
