// The weapon's display name on the name plate and the per-weapon icon override, from the
// settings file's sections "Names", "VrelKeys" and "Icons", the host's texts and the
// weapon's internal name.
#pragma once

#include <cstdint>

#include "settings/hud_settings.h"
#include "core/host_interface.h"
#include "weapon/box_layout.h"
#include "weapon/weapon_text.h"

// The internal name's first 47 characters key the two one-entry lookup caches.
constexpr uint32_t kWeaponKeyCapacity = 48;
constexpr uint32_t kIconNameCapacity = kTextureNameCapacity;

extern char WeaponTypeText[kWeaponTextCapacity];
extern char WeaponKeyText[kWeaponTextCapacity];
extern char VrelKeyValue[kVrelKeyCapacity];
extern char NamesCacheKey[kWeaponKeyCapacity];
extern char NamesCacheValue[kDisplayNameCapacity];
extern int32_t NamesCacheHit;
extern char IconsCacheKey[kWeaponKeyCapacity];
extern char IconsCacheValue[kIconNameCapacity];
// The internal name VrelKeyValue was read for (empty: none kept).
extern char VrelKeyCacheKey[kWeaponKeyCapacity];

// The display name for what the weapon walk found (null: none), at most 39 characters.
// For a weapon whose internal name can be read it also looks up the icon override, which
// it returns in `iconOverride` (null: none) with the layout's icon size set for it.
const char* ResolveWeaponName(WeaponWalkOutcome outcome, HostWeapon* weapon, WeaponBoxLayout& layout,
                              HostTexture** iconOverride);

// The texture named for `internalName` in section "Icons", or null. When there is one,
// the icon is BoxHeight x IconHeight high and twice that wide.
HostTexture* LookupWeaponIcon(const char* internalName, WeaponBoxLayout& layout);
