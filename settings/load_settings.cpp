#include "settings/load_settings.h"

#include <windows.h>

#include <cstring>

#include "core/text_routines.h"
#include "settings/profile_text.h"
#include "settings/setting_colour.h"
#include "settings/setting_number.h"
#include "settings/setting_ratio.h"

SettingsFileRecord SettingsFile = {};

void ReadSettingKey(const SettingKey& key, HudSettingsRecord& record) {
    char* field = reinterpret_cast<char*>(&record) + key.offset;
    if (key.kind == SettingKind::Text) {
        // A key present with an empty value gives the empty text, not the default.
        ReadProfileText(key.section, key.key, key.textDefault, field, key.textCapacity, SettingsFile.path);
        return;
    }
    char value[32];
    ReadProfileText(key.section, key.key, "", value, sizeof(value), SettingsFile.path);
    if (key.kind == SettingKind::Colour) {
        // Absent, empty or not three numbers 0..255: the initial colour, not written, so
        // that the palette gives it.
        SettingColour colour;
        if (!ParseSettingColour(value, &colour))
            std::memcpy(&colour, reinterpret_cast<const char*>(&kHudSettingsInitial) + key.offset, sizeof(colour));
        std::memcpy(field, &colour, sizeof(colour));
    } else if (key.kind == SettingKind::Ratio) {
        if (value[0] == '\0') return;  // keeps its initial value
        // Written badly or not above 0: no area, as with 0.
        float ratio;
        ParseSettingRatio(value, &ratio);
        std::memcpy(field, &ratio, sizeof(ratio));
    } else if (key.kind == SettingKind::Float) {
        if (value[0] == '\0') return;  // keeps its initial value
        const float number = SettingFloatInRange(key, static_cast<float>(ParseSettingNumber(value)));
        std::memcpy(field, &number, sizeof(number));
    } else {
        const int32_t number =
            value[0] == '\0' ? key.integerDefault : SettingNumberToInteger(ParseSettingNumber(value));
        std::memcpy(field, &number, sizeof(number));
    }
}

bool SettingsFileRefused() {
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

void LoadSettingDefaults(HudSettingsRecord& record) {
    record = kHudSettingsInitial;
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        const SettingKey& key = kSettingKeys[i];
        char* field = reinterpret_cast<char*>(&record) + key.offset;
        if (key.kind == SettingKind::Text) BoundedCopy(field, key.textCapacity, key.textDefault, key.textCapacity);
        else if (key.kind == SettingKind::Integer) std::memcpy(field, &key.integerDefault, sizeof(key.integerDefault));
    }
}

bool LoadHudSettings() {
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        SetLastError(0);
        ReadSettingKey(kSettingKeys[i], HudSettings);
        if (!SettingsFileRefused()) continue;
        LoadSettingDefaults(HudSettings);
        return false;
    }
    return true;
}

void LoadLogSetting() { ReadSettingKey(kSettingKeys[kPluginLogKeyIndex], HudSettings); }
