// The settings record: every value of the settings file, named section.key, each with
// its compiled-in initial value. Filled at attach; replaced whole, at a frame's start,
// when the file has been edited (settings/live_settings).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kContextStateCount = 14;
constexpr uint32_t kTextureNameCapacity = 24;  // texture names: 23 characters at most
constexpr uint32_t kFontNameCapacity = 16;

// A colour of the settings file: red, green, blue 0..255, and whether the file wrote it
// (a colour the file leaves out, or writes badly, follows the palette).
struct SettingColour {
    uint8_t red, green, blue;
    uint8_t written;  // 1: the file's own colour; 0: the default
};

struct HudSettingsRecord {
    struct IconSection {
        int32_t Enabled;
        float Gap;
        float Y;
        float Height;
        int32_t HideGameHand;
        int32_t InsaneAtRadar;
        char IdlePose[kTextureNameCapacity];
        char WalkPose[kTextureNameCapacity];
        char RunPose[kTextureNameCapacity];
        float Opacity;
    } Icon;
    struct BarsSection {
        float X;
        float Y;
        float Width;
        float Height;
        float Gap;
        float BelowRadar;
        SettingColour HealthHighColour;
        SettingColour HealthMidColour;
        SettingColour HealthLowColour;
        SettingColour SecondColour;
        int32_t Palette;
        float HealthMid;
        float HealthLow;
        float Opacity;
    } Bars;
    struct WeaponSection {
        int32_t TextStyle;
        char Font[kFontNameCapacity];
        int32_t Enabled;
        float BoxWidth;
        float BoxHeight;
        float IconHeight;
        float WideIconHeight;
        float RightMargin;
        float NameWidth;
        float NameHeight;
        float NameGap;
        float AmmoWidth;
        float AmmoHeight;
        float AmmoGap;
        float NameTextScale;
        float AmmoTextScale;
        float TextCentre;
        float ZarnIconScale;
        int32_t UpperCaseNames;
        int32_t HideSwapper;
        int32_t IconStyle;
        int32_t WideClass;
        float Opacity;
        // Width-to-height ratio of the centred area the box is placed in on wider screens;
        // 0: the whole screen.
        float Area;
    } Weapon;
    // Context.State0 to Context.State13: the stance icon texture per host context state.
    char ContextIcons[kContextStateCount][kTextureNameCapacity];
    struct PluginSection {
        int32_t Log;  // non-zero: the load log is written
        int32_t Notices;  // non-zero: a notice on screen after a save, and at start when something is wrong
        int32_t LiveReload;
    } Plugin;
};

// The values every field holds before the settings file is read.
extern const HudSettingsRecord kHudSettingsInitial;

extern HudSettingsRecord HudSettings;

// Ratio: a float field holding a width-to-height ratio, written W:H or as a decimal
// (settings/setting_ratio); 0 when the key asks for none or is written badly.
enum class SettingKind : uint8_t { Float, Integer, Text, Colour, Ratio };

// What a float key accepts. A number outside 0..1 keeps the initial value (a fraction
// such as a health threshold) or is clamped to 0..1 (a factor such as an opacity).
enum class SettingRange : uint8_t { Any, UnitOrInitial, UnitClamped };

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
    SettingRange range;       // Float: the values it accepts
};

// The float a Float key's parsed number gives once its range is applied.
float SettingFloatInRange(const SettingKey& key, float parsed);

extern const SettingKey kSettingKeys[];
extern const uint32_t kSettingKeyCount;
// The row of Plugin.Log, the one key read before the host build is checked.
extern const uint32_t kPluginLogKeyIndex;

// The per-weapon sections, keyed by the weapon's internal name and read while drawing.
constexpr uint32_t kVrelKeyCapacity = 16;
constexpr uint32_t kDisplayNameCapacity = 40;
