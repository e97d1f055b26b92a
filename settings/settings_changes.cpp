/*
 * Compares two settings records and puts the differences into one log line. The rows of
 * kSettingKeys drive it: a row's offset finds the field in either record, and its kind decides how
 * the bytes are compared and printed. DescribeSettingsChanges goes through the table twice,
 * because the total stands in the line ahead of the names.
 */
#include "settings/settings_changes.h"

#include <cstring>

#include "core/text_routines.h"
#include "settings/setting_number.h"

namespace {

// The offset counts bytes from the record's start, hence the char pointer. It carries no type:
// callers copy the value out by the key's kind.
const char* FieldOf(const SettingKey& key, const HudSettingsRecord& record) {
    return reinterpret_cast<const char*>(&record) + key.offset;
}

// "[Weapon] BoxWidth 0.24 -> 0.3"
void LogChange(HudLogLine& line, const SettingKey& key, const HudSettingsRecord& before,
               const HudSettingsRecord& after) {
    LogSettingKeyName(line, key);
    LogText(line, " ");
    LogSettingValue(line, key, before);
    LogText(line, " -> ");
    LogSettingValue(line, key, after);
}

// Room kept at the line's end for the count of the changes not named (", and 64 more").
constexpr uint32_t kCountRoom = 20;

}  // namespace

void LogSettingKeyName(HudLogLine& line, const SettingKey& key) {
    LogText(line, "[");
    LogText(line, key.section);
    LogText(line, "] ");
    LogText(line, key.key);
}

bool SameSettingValue(const SettingKey& key, const HudSettingsRecord& a, const HudSettingsRecord& b) {
    const char* x = FieldOf(key, a);
    const char* y = FieldOf(key, b);
    if (key.kind == SettingKind::Text) return BoundedEqual(x, y, key.textCapacity);
    // Every kind but Text is compared as four raw bytes. For floats this means 0 and -0 differ,
    // while a NaN equals one with the same bits.
    uint32_t a32, b32;
    std::memcpy(&a32, x, 4);
    std::memcpy(&b32, y, 4);
    return a32 == b32;
}

void LogSettingValue(HudLogLine& line, const SettingKey& key, const HudSettingsRecord& record) {
    const char* field = FieldOf(key, record);
    switch (key.kind) {
        case SettingKind::Integer: {
            int32_t value;
            std::memcpy(&value, field, sizeof(value));
            LogDecimal(line, value);
            return;
        }
        case SettingKind::Float:
        case SettingKind::Ratio: {
            float value;
            std::memcpy(&value, field, sizeof(value));
            char text[kSettingNumberWriteCapacity];
            WriteKeyNumber(key, value, text);
            LogText(line, text);
            return;
        }
        case SettingKind::Text:
            if (field[0] == '\0') LogText(line, "(empty)");
            else LogTextCut(line, field, key.textCapacity);
            return;
        case SettingKind::Colour: {
            SettingColour colour;
            std::memcpy(&colour, field, sizeof(colour));
            if (colour.written == 0) {
                LogText(line, "(palette)");
                return;
            }
            LogUnsigned(line, colour.red);
            LogText(line, ",");
            LogUnsigned(line, colour.green);
            LogText(line, ",");
            LogUnsigned(line, colour.blue);
            return;
        }
    }
}

uint32_t DescribeSettingsChanges(HudLogLine& line, const HudSettingsRecord& before, const HudSettingsRecord& after) {
    uint32_t changed = 0;
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) changed += SameSettingValue(kSettingKeys[i], before, after) ? 0 : 1;
    LogBegin(line, "settings: read again after an edit, ");
    if (changed == 0) {
        LogText(line, "no value changed");
        return 0;
    }
    LogUnsigned(line, changed);
    LogText(line, changed == 1 ? " value changed: " : " values changed: ");
    uint32_t named = 0;
    // Names follow the table's order. With 10 changes that all fit, 8 are named and the line ends
    // with ", and 2 more".
    for (uint32_t i = 0; i < kSettingKeyCount && named < kNamedSettingChanges; ++i) {
        if (SameSettingValue(kSettingKeys[i], before, after)) continue;
        // Put together apart first: a change that would leave no room for the count is
        // counted instead of cut.
        HudLogLine change;
        // The separator is part of the piece, so the length check below measures it too.
        LogBegin(change, named == 0 ? "" : ", ");
        LogChange(change, kSettingKeys[i], before, after);
        // The room is kept even for the last change, which may therefore be counted rather than
        // named. Stopping here, instead of trying shorter changes further on, keeps the named ones
        // the first in table order.
        if (line.length + change.length + kCountRoom > kHudLogLineCapacity) break;
        LogTextCut(line, change.text, change.length);
        ++named;
    }
    if (named < changed) {
        // With nothing named, the first change alone was too long, and there is no name to
        // separate from.
        LogText(line, named == 0 ? "" : ", and ");
        LogUnsigned(line, changed - named);
        LogText(line, " more");
    }
    return changed;
}
