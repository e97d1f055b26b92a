#include "weapon/weapon_names.h"

#include <windows.h>

#include <cstring>

#include "settings/load_settings.h"
#include "core/hud_core.h"
#include "weapon/box_triggers.h"
#include "core/texture_cache.h"

char WeaponTypeText[kWeaponTextCapacity] = {};
char WeaponKeyText[kWeaponTextCapacity] = {};
char VrelKeyValue[kVrelKeyCapacity] = {};
char NamesCacheKey[kWeaponKeyCapacity] = {};
char NamesCacheValue[kDisplayNameCapacity] = {};
int32_t NamesCacheHit = 0;
char IconsCacheKey[kWeaponKeyCapacity] = {};
char IconsCacheValue[kIconNameCapacity] = {};
char VrelKeyCacheKey[kWeaponKeyCapacity] = {};

namespace {

constexpr uint32_t kHostTextReadable = 4;
constexpr uint32_t kWeaponInfoReadable = sizeof(HostWeaponInfo);
constexpr uint32_t kInternalNameReadable = 2;
// A narrowed text never holds more units than this.
constexpr size_t kNarrowedUnits = kWeaponTextCapacity - 1;

bool UpperCaseNames() { return HudSettings.Weapon.UpperCaseNames != 0; }

const uint16_t* Units(const wchar_t* text) { return reinterpret_cast<const uint16_t*>(text); }

// Narrows a host text into `destination` when it is usable and not empty.
bool NarrowUsableHostText(const wchar_t* text, char* destination) {
    return IsUsableHostPointer(text, kHostTextReadable) &&
           NarrowHostText(Units(text), kNarrowedUnits, UpperCaseNames(), destination);
}

void ReadWeaponSection(const char* section, const char* key, char* value, uint32_t capacity) {
    GetPrivateProfileStringA(section, key, "", value, capacity, SettingsPath);
}

// The first 47 characters of the internal name, as the caches keep it.
void CopyCacheKey(const char* name, char* key) {
    std::strncpy(key, name, kWeaponKeyCapacity - 1);
    key[kWeaponKeyCapacity - 1] = '\0';
}

bool IsCachedName(const char* name, const char* key) { return name[0] != '\0' && std::strcmp(name, key) == 0; }

// Section VrelKeys for the internal name, kept with the name it was read for. A name that
// does not fit the key (or is empty) is read at every drawing, as it cannot be told apart.
void ReadVrelKey(const char* name) {
    if (IsCachedName(name, VrelKeyCacheKey)) return;
    ReadWeaponSection("VrelKeys", name, VrelKeyValue, kVrelKeyCapacity);
    if (std::strlen(name) < kWeaponKeyCapacity) CopyCacheKey(name, VrelKeyCacheKey);
    else VrelKeyCacheKey[0] = '\0';
}

// The host's text for a text key, or the row's fallback name; false when there is neither.
bool ResolveKeyText(const char* name) {
    ReadVrelKey(name);
    const SpecialWeapon* row = name[0] != '\0' ? MatchSpecialWeapon(name, std::strlen(name)) : nullptr;
    const char* key = nullptr;
    const char* fallback = nullptr;
    if (VrelKeyValue[0] != '\0') {
        key = VrelKeyValue;  // a key of the settings file has no fallback name
    } else if (row != nullptr) {
        key = row->textKey;
        fallback = row->fallback;
    } else {
        return false;
    }
    const wchar_t* text = HostLookupText(key);
    const size_t keyLength = std::strlen(key);
    // The host answers a key it does not hold with nothing, an empty text or the key itself.
    const bool missing = !IsUsableHostPointer(text, kHostTextReadable) || Units(text)[0] == 0 ||
                         HostTextEqualsKey(Units(text), keyLength + 1, key, keyLength);
    if (!missing) return NarrowHostText(Units(text), kNarrowedUnits, UpperCaseNames(), WeaponKeyText);
    if (fallback == nullptr) return false;
    CopyWeaponText(fallback, UpperCaseNames(), WeaponKeyText);
    return true;
}

}  // namespace

void ForgetWeaponSections() { VrelKeyCacheKey[0] = NamesCacheKey[0] = IconsCacheKey[0] = '\0'; }

HostTexture* LookupWeaponIcon(const char* internalName, WeaponBoxLayout& layout) {
    if (!IsCachedName(internalName, IconsCacheKey)) {
        CopyCacheKey(internalName, IconsCacheKey);
        IconsCacheValue[0] = '\0';
        ReadWeaponSection("Icons", IconsCacheKey, IconsCacheValue, kIconNameCapacity);
    }
    if (IconsCacheValue[0] == '\0') return nullptr;
    HostTexture* texture = FindHudTexture(IconsCacheValue);
    if (texture == nullptr) return nullptr;
    layout.iconHeight = HudSettings.Weapon.BoxHeight * HudSettings.Weapon.IconHeight;
    layout.iconWidth = 2.0f * layout.iconHeight;
    return texture;
}

const char* ResolveWeaponName(WeaponWalkOutcome outcome, HostWeapon* weapon, WeaponBoxLayout& layout,
                              HostTexture** iconOverride) {
    *iconOverride = nullptr;
    if (outcome == WeaponWalkOutcome::NoWeapon) {
        // Only the fallback names an empty hand, with the host's name for "no weapon".
        if (InFallbackDraw != 0 && NarrowUsableHostText(HostWeaponTypeName(kHostNoWeaponType), WeaponTypeText))
            return WeaponTypeText;
        return nullptr;
    }
    if (outcome == WeaponWalkOutcome::UnusableEntry) return nullptr;

    const bool hasTypeName = NarrowUsableHostText(HostWeaponTypeName(HostWeaponType(weapon)), WeaponTypeText);

    const HostWeaponInfo* info = weapon->info;
    if (!IsUsableHostPointer(info, kWeaponInfoReadable) || info->hasName == 0 ||
        !IsUsableHostPointer(info->internalName, kInternalNameReadable))
        return hasTypeName ? WeaponTypeText : nullptr;
    const char* name = info->internalName;

    const bool hasKeyText = ResolveKeyText(name);

    if (!IsCachedName(name, NamesCacheKey)) {
        CopyCacheKey(name, NamesCacheKey);
        ReadWeaponSection("Names", NamesCacheKey, NamesCacheValue, kDisplayNameCapacity);
        NamesCacheHit = NamesCacheValue[0] != '\0' ? 1 : 0;
        if (NamesCacheHit == 0) CleanWeaponName(name, std::strlen(NamesCacheKey), NamesCacheValue);
    }

    const char* displayName = NamesCacheValue;  // the Names value, or the cleaned internal name
    if (NamesCacheHit == 0) {
        if (hasKeyText) displayName = WeaponKeyText;
        else if (hasTypeName) displayName = WeaponTypeText;
    }
    *iconOverride = LookupWeaponIcon(name, layout);
    return displayName;
}
