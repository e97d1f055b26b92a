/*
 * Puts the look the bars are drawn with in place of the loaded one, reads the key's field from it
 * and formats the value by the key's kind.
 */
#include "tools/check/bar_settings_check.h"

#include <cstring>

#include "settings/bar_palette.h"
#include "tools/common/number_text.h"

bool BarsUsedText(const HudSettingsRecord& used, const SettingKey& key, std::string& out) {
    // The keys the bars resolve before they draw: the colours, the thresholds, and a
    // palette that names none.
    const bool resolved = key.kind == SettingKind::Colour || key.rule == KeyRule::Threshold ||
                          (key.rule == KeyRule::Palette && !ResolveBarLook(used.Bars).paletteKnown);
    if (!resolved) return false;
    // The change goes into a copy of the whole record, because key.offset counts from the record's
    // start, not from Bars.
    HudSettingsRecord drawn = used;
    drawn.Bars = DrawnBars(used.Bars);
    const char* field = reinterpret_cast<const char*>(&drawn) + key.offset;
    if (key.kind == SettingKind::Colour) {
        SettingColour colour;
        // Copying the bytes avoids reading through a pointer cast to another type.
        std::memcpy(&colour, field, sizeof(colour));
        out = ColourText(colour);
    } else if (key.kind == SettingKind::Float) {
        float value;
        std::memcpy(&value, field, sizeof(value));
        out = KeyNumberText(key, value);
    } else {
        int32_t value;
        std::memcpy(&value, field, sizeof(value));
        out = std::to_string(value);
    }
    return true;
}
