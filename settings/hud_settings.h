// The settings record: every value of the settings file, named section.key, each with
// its compiled-in initial value, and the table of its keys. Both are derived from the rows
// of settings/setting_rows.h, the one place a key is written. Filled at attach; replaced
// whole, at a frame's start, when the file has been edited (settings/live_settings).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/patch_gate.h"
#include "settings/setting_rows.h"

constexpr int kContextStateCount = 14;
constexpr uint32_t kTextureNameCapacity = 24;  // texture names: 23 characters at most
constexpr uint32_t kFontNameCapacity = 16;

// A colour of the settings file: red, green, blue 0..255, and whether the file wrote it
// (a colour the file leaves out, or writes badly, follows the palette).
struct SettingColour {
    uint8_t red, green, blue;
    uint8_t written;  // 1: the file's own colour; 0: the default
};

// Ratio: a float field holding a width-to-height ratio, written W:H or as a decimal
// (settings/setting_ratio); 0 when the key asks for none or is written badly.
enum class SettingKind : uint8_t { Float, Integer, Text, Colour, Ratio };

// What a key's value must be, beyond its kind. A float outside what its rule takes is
// used as the rule says (Threshold, UnitClamped) or only reported by the checks.
enum class KeyRule : uint8_t {
    Any,
    Positive,            // a size or scale: above 0, or nothing sensible is drawn
    Position,            // a position: far off the screen below -1 or above 2
    PositionOrNegative,  // a position, or negative for the automatic place; above 2 is off the screen
    Threshold,           // a health fraction 0..1: outside it, and out of order with the other one, the initial
    UnitClamped,         // a factor such as an opacity: clamped to 0..1
    Scale,               // a size factor: a value not above 0 counts as 1
    Palette,             // a whole number naming one of the bar palettes
    Switch,              // a whole number, 1 for on and 0 for off
};

// What a key's number counts, for the checks' messages: screen heights, screen widths, or
// something else (a multiple of another size, a text scale), for which no screen limit applies.
enum class KeyUnit : uint8_t { Other, ScreenHeight, ScreenWidth };

// The pieces a key places or colours, as the preview's callouts name them: a set of these.
namespace SettingPiece {
constexpr uint32_t StanceIcon = 1u << 0;
constexpr uint32_t WeaponBox = 1u << 1;
constexpr uint32_t NamePlate = 1u << 2;
constexpr uint32_t AmmoPlate = 1u << 3;
constexpr uint32_t WeaponIcon = 1u << 4;
constexpr uint32_t HealthBar = 1u << 5;
constexpr uint32_t SecondMeter = 1u << 6;
constexpr uint32_t HealthColours = 1u << 7;  // the health bar's colours
constexpr uint32_t SecondColours = 1u << 8;  // the second meter's colour
// The game's own pieces, which a key hides or replaces (it is 1 by default).
constexpr uint32_t GameHand = 1u << 9;
constexpr uint32_t GameSwapper = 1u << 10;
constexpr uint32_t GameWeaponSprite = 1u << 11;
// The notice's line at the top left.
constexpr uint32_t Notice = 1u << 12;
}  // namespace SettingPiece

// ---- Taking the rows of one section: HUD_SAME_SECTION_(a, b) is 1 when a and b are the
// same section, else 0; HUD_WHEN_(c)(...) is its arguments when c is 1, else nothing.
#define HUD_SECTION_PAIR_Icon_Icon ~, 1
#define HUD_SECTION_PAIR_Bars_Bars ~, 1
#define HUD_SECTION_PAIR_Weapon_Weapon ~, 1
#define HUD_SECTION_PAIR_Context_Context ~, 1
#define HUD_SECTION_PAIR_Plugin_Plugin ~, 1
#define HUD_SECOND_OF_(a, b, ...) b
#define HUD_SECOND_(...) HUD_SECOND_OF_(__VA_ARGS__)
#define HUD_SAME_SECTION_(a, b) HUD_SECOND_(HUD_SECTION_PAIR_##a##_##b, 0, ~)
#define HUD_WHEN_PASTE_(c) HUD_WHEN_##c
#define HUD_WHEN_(c) HUD_WHEN_PASTE_(c)
#define HUD_WHEN_1(...) __VA_ARGS__
#define HUD_WHEN_0(...)

// ---- The record.
#define HUD_FIELD_TYPE_Float(name) float name
#define HUD_FIELD_TYPE_Integer(name) int32_t name
#define HUD_FIELD_TYPE_Colour(name) SettingColour name
#define HUD_FIELD_TYPE_Ratio(name) float name
#define HUD_FIELD_TYPE_Texture(name) char name[kTextureNameCapacity]
#define HUD_FIELD_TYPE_FontName(name) char name[kFontNameCapacity]
#define HUD_FIELD_IN_(want, section, key, kind, ...) \
    HUD_WHEN_(HUD_SAME_SECTION_(section, want))(HUD_FIELD_TYPE_##kind(key);)

struct HudSettingsRecord {
    struct IconSection {
        HUD_SETTING_ROWS(HUD_FIELD_IN_, Icon)
    } Icon;
    struct BarsSection {
        HUD_SETTING_ROWS(HUD_FIELD_IN_, Bars)
    } Bars;
    struct WeaponSection {
        HUD_SETTING_ROWS(HUD_FIELD_IN_, Weapon)
    } Weapon;
    // The stance icon texture per host context state, a key for each.
    struct ContextSection {
        HUD_SETTING_ROWS(HUD_FIELD_IN_, Context)
    } Context;
    struct PluginSection {
        HUD_SETTING_ROWS(HUD_FIELD_IN_, Plugin)
    } Plugin;
};

// ---- The initial record: every field at its row's default.
template <uint32_t N>
constexpr void CopySettingText(char (&field)[N], const char* text) {
    uint32_t i = 0;
    for (; i + 1 < N && text[i] != '\0'; ++i) field[i] = text[i];
    for (; i < N; ++i) field[i] = '\0';
}
#define HUD_COLOUR_(red, green, blue) SettingColour{red, green, blue, 0}
#define HUD_INITIAL_Float(field, value) field = value
#define HUD_INITIAL_Integer(field, value) field = value
#define HUD_INITIAL_Colour(field, value) field = HUD_COLOUR_ value
#define HUD_INITIAL_Ratio(field, value) field = value
#define HUD_INITIAL_Texture(field, value) CopySettingText(field, value)
#define HUD_INITIAL_FontName(field, value) CopySettingText(field, value)
#define HUD_INITIAL_(record, section, key, kind, value, ...) HUD_INITIAL_##kind(record.section.key, value);

constexpr HudSettingsRecord InitialHudSettings() {
    HudSettingsRecord record{};
    HUD_SETTING_ROWS(HUD_INITIAL_, record)
    return record;
}

// The values every field holds before the settings file is read: those a missing file gives.
inline constexpr HudSettingsRecord kHudSettingsInitial = InitialHudSettings();

extern HudSettingsRecord HudSettings;

// ---- The table of keys.

// One key of the settings file, in the order the loader reads them.
struct SettingKey {
    const char* section;
    const char* key;
    SettingKind kind;
    uint32_t offset;          // of the field in HudSettingsRecord
    uint32_t textCapacity;    // Text: bytes of the field, terminating zero included
    int32_t integerDefault;   // Integer: the value for a missing or empty key
    const char* textDefault;  // Text: the value for a missing key
    const char* description;  // what it does, and its unit, for the shipped settings file
    KeyRule rule;
    KeyUnit unit;
    uint32_t pieces;  // SettingPiece: what it places or colours
    PatchGate gate;   // Integer: the patches it turns off when 0 (their start value counts)
};

#define HUD_KIND_Float SettingKind::Float
#define HUD_KIND_Integer SettingKind::Integer
#define HUD_KIND_Colour SettingKind::Colour
#define HUD_KIND_Ratio SettingKind::Ratio
#define HUD_KIND_Texture SettingKind::Text
#define HUD_KIND_FontName SettingKind::Text
#define HUD_CAPACITY_Float 0
#define HUD_CAPACITY_Integer 0
#define HUD_CAPACITY_Colour 0
#define HUD_CAPACITY_Ratio 0
#define HUD_CAPACITY_Texture kTextureNameCapacity
#define HUD_CAPACITY_FontName kFontNameCapacity
#define HUD_INTEGER_DEFAULT_Float(value) 0
#define HUD_INTEGER_DEFAULT_Integer(value) value
#define HUD_INTEGER_DEFAULT_Colour(value) 0
#define HUD_INTEGER_DEFAULT_Ratio(value) 0
#define HUD_INTEGER_DEFAULT_Texture(value) 0
#define HUD_INTEGER_DEFAULT_FontName(value) 0
#define HUD_TEXT_DEFAULT_Float(value) nullptr
#define HUD_TEXT_DEFAULT_Integer(value) nullptr
#define HUD_TEXT_DEFAULT_Colour(value) nullptr
#define HUD_TEXT_DEFAULT_Ratio(value) nullptr
#define HUD_TEXT_DEFAULT_Texture(value) value
#define HUD_TEXT_DEFAULT_FontName(value) value
#define HUD_KEY_(unused, section, key, kind, value, rule, unit, pieces, gate, comment)                            \
    {#section,                                                                                             \
     #key,                                                                                                 \
     HUD_KIND_##kind,                                                                                      \
     static_cast<uint32_t>(offsetof(HudSettingsRecord, section.key)),                                      \
     HUD_CAPACITY_##kind,                                                                                  \
     HUD_INTEGER_DEFAULT_##kind(value),                                                                    \
     HUD_TEXT_DEFAULT_##kind(value),                                                                       \
     comment,                                                                                              \
     KeyRule::rule,                                                                                        \
     KeyUnit::unit,                                                                                        \
     pieces,                                                                                               \
     PatchGate::gate},

inline constexpr SettingKey kSettingKeys[] = {HUD_SETTING_ROWS(HUD_KEY_, ~)};
inline constexpr uint32_t kSettingKeyCount = sizeof(kSettingKeys) / sizeof(kSettingKeys[0]);

// The row of a field, by its offset in the record; the key count when no row has it.
constexpr uint32_t SettingKeyIndexAt(uint32_t offset) {
    for (uint32_t i = 0; i < kSettingKeyCount; ++i)
        if (kSettingKeys[i].offset == offset) return i;
    return kSettingKeyCount;
}

// The stance icon texture of each host context state: the Context section's fields, in
// their order.
#define HUD_CONTEXT_FIELD_(unused, section, key, ...) \
    HUD_WHEN_(HUD_SAME_SECTION_(section, Context))(&HudSettingsRecord::ContextSection::key, )
inline constexpr char (HudSettingsRecord::ContextSection::*const kContextStateFields[])[kTextureNameCapacity] = {
    HUD_SETTING_ROWS(HUD_CONTEXT_FIELD_, ~)};
static_assert(sizeof(kContextStateFields) / sizeof(kContextStateFields[0]) == kContextStateCount,
              "a Context key for each host context state");
inline const char* ContextIcon(const HudSettingsRecord& record, uint32_t state) {
    return record.Context.*kContextStateFields[state];
}

// The float a Float key's parsed number gives once its rule is applied.
float SettingFloatInRange(const SettingKey& key, float parsed);

// The value of an Integer key in a record.
int32_t SettingInteger(const SettingKey& key, const HudSettingsRecord& record);
// The key that is the gate (never PatchGate::None).
const SettingKey& PatchGateKey(PatchGate gate);

// ---- The sections of the rows, each once, in the order of its first row: those whose
// keys the plug-in reads at start-up (the per-weapon sections are settings/weapon_sections.h).
constexpr bool SameSectionName(const char* a, const char* b) {
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}
constexpr uint32_t kStartupSectionLimit = 8;
struct StartupSectionList {
    const char* names[kStartupSectionLimit];
    uint32_t count;
};
constexpr StartupSectionList StartupSections() {
    StartupSectionList list{};
    for (uint32_t i = 0; i < kSettingKeyCount; ++i) {
        bool seen = false;
        for (uint32_t s = 0; s < list.count; ++s) seen = seen || SameSectionName(list.names[s], kSettingKeys[i].section);
        if (seen) continue;
        if (list.count == kStartupSectionLimit) return StartupSectionList{};  // fails the assertion below
        list.names[list.count++] = kSettingKeys[i].section;
    }
    return list;
}
inline constexpr StartupSectionList kStartupSections = StartupSections();
static_assert(kStartupSections.count > 0, "more sections than kStartupSectionLimit");
