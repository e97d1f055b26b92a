// The checker's view of the meter bars' keys: what the plug-in draws with, where that is
// not the field as loaded (a colour from the palette, thresholds put back in order, an
// unknown palette).
#pragma once

#include <string>
#include <vector>

#include "settings/hud_settings.h"

// What the plug-in draws with for `key`, when that differs from the field as loaded:
// a colour from the palette, a threshold pair put back, an unknown palette. False for
// every other key, whose field is what it uses.
bool BarsUsedText(const HudSettingsRecord& used, const SettingKey& key, std::string& out);
