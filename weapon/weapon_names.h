// The weapon's display name on the name plate and the per-weapon icon override, from the
// settings file's per-weapon sections (Names, VrelKeys, Icons), the host's texts and the
// weapon's internal name.
#pragma once

#include <cstdint>

#include "settings/hud_settings.h"
#include "settings/weapon_sections.h"
#include "core/host_interface.h"
#include "weapon/weapon_text.h"
#include "weapon/weapon_walk.h"

// The internal names already written to the load log (their first 47 characters), so that
// each is written once; the log takes no more than this many.
constexpr int kLoggedWeaponNamesLimit = 64;

// What the names and icons keep between drawings: the texts of the last drawing, and
// one-entry caches of the per-weapon sections keyed by the internal name.
struct WeaponNamesRecord {
    char typeText[kWeaponTextCapacity];      // the weapon type's host text, narrowed
    char keyText[kWeaponTextCapacity];       // the text key's host text (or fallback name)
    char vrelKeyValue[kVrelKeyCapacity];     // section VrelKeys for vrelKeyCacheKey
    char vrelKeyCacheKey[kWeaponKeyCapacity];  // empty: none kept
    char namesCacheKey[kWeaponKeyCapacity];
    char namesCacheValue[kDisplayNameCapacity];  // the Names value, or the cleaned internal name
    int32_t namesCacheHit;                       // the Names section held a value
    char iconsCacheKey[kWeaponKeyCapacity];
    char iconsCacheValue[kIconNameCapacity];
    char loggedNames[kLoggedWeaponNamesLimit][kWeaponKeyCapacity];
    int loggedNameCount;  // one past the limit once the last line about weapons is written
};
extern WeaponNamesRecord WeaponNames;

// What the box shows for what the weapon walk found: the display name on the name plate
// (null: none), at most 39 characters, and for a weapon whose internal name can be read the
// icon of section Icons in place of the host's (null: none).
struct WeaponNameAndIcon {
    const char* name;
    HostTexture* iconOverride;
};
WeaponNameAndIcon ResolveWeaponNameAndIcon(const WeaponWalk& walk);

// The texture named for `internalName` in section Icons, or null.
HostTexture* LookupWeaponIcon(const char* internalName);
