// The settings record: every value of the settings file, named section.key, each with
// its compiled-in initial value. Filled at attach; replaced whole, at a frame's start,
// when the file has been edited (settings/live_settings).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kContextStateCount = 14;
constexpr uint32_t kTextureNameCapacity = 24;  // texture names: 23 characters at most
constexpr uint32_t kFontNameCapacity = 16;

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
    } Icon;
    struct BarsSection {
        float X;
        float Y;
        float Width;
        float Height;
        float Gap;
        float BelowRadar;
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
    } Weapon;
    // Context.State0 to Context.State13: the stance icon texture per host context state.
    char ContextIcons[kContextStateCount][kTextureNameCapacity];
    struct PluginSection {
        int32_t Log;  // non-zero: the load log is written
        int32_t LiveReload;
    } Plugin;
};

// The values every field holds before the settings file is read.
extern const HudSettingsRecord kHudSettingsInitial;

extern HudSettingsRecord HudSettings;

enum class SettingKind : uint8_t { Float, Integer, Text };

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
};

extern const SettingKey kSettingKeys[];
extern const uint32_t kSettingKeyCount;
// The row of Plugin.Log, the one key read before the host build is checked.
extern const uint32_t kPluginLogKeyIndex;

// The per-weapon sections, keyed by the weapon's internal name and read while drawing.
constexpr uint32_t kVrelKeyCapacity = 16;
constexpr uint32_t kDisplayNameCapacity = 40;
