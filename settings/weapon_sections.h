// The per-weapon sections of the settings file, one row each: sections without fixed keys,
// whose keys are weapons' internal names, read while the game draws the weapon box. The
// rules and the load log's findings, the weapon name lookup, the default settings file's
// examples and the preview all take a section's name and sizes from here; a section is
// named in code by its PerWeaponSection value, never by its text.
#pragma once

#include <cstdint>

#include "settings/hud_settings.h"

enum class PerWeaponSection : uint8_t { Names, Icons, VrelKeys, Count };

// The lookups remember the last weapon name in 48 bytes, in every per-weapon section: a
// longer key is looked up again in every frame.
constexpr uint32_t kWeaponKeyCapacity = 48;

struct PerWeaponSectionRow {
    PerWeaponSection section;
    const char* name;
    uint32_t keyCapacity;    // bytes the lookup remembers of a key, terminating zero included
    uint32_t valueCapacity;  // bytes of the value's buffer, terminating zero included
    const char* what;        // what a value is, for messages: "display name"
    const char* use;         // what reads it and how, for the default file's comment
    const char* example;     // an entry, for the default file's commented example
};

inline constexpr PerWeaponSectionRow kPerWeaponSections[] = {
    {PerWeaponSection::Names, "Names", kWeaponKeyCapacity, 40, "display name",
     "The name shown on the name plate, exactly as written", "glock_silenced=Silenced Pistol"},
    {PerWeaponSection::Icons, "Icons", kWeaponKeyCapacity, kTextureNameCapacity, "icon texture name",
     "A HUD texture drawn as the weapon's icon", "glock_silenced=mypistolicon"},
    {PerWeaponSection::VrelKeys, "VrelKeys", kWeaponKeyCapacity, 16, "text key",
     "The key of a game text that names the weapon", "glock_torch_ct=GLCKSI"},
};
inline constexpr uint32_t kPerWeaponSectionCount = sizeof(kPerWeaponSections) / sizeof(kPerWeaponSections[0]);

constexpr bool PerWeaponSectionRowsInOrder() {
    for (uint32_t i = 0; i < kPerWeaponSectionCount; ++i)
        if (static_cast<uint32_t>(kPerWeaponSections[i].section) != i) return false;
    return true;
}
static_assert(kPerWeaponSectionCount == static_cast<uint32_t>(PerWeaponSection::Count),
              "a row for each per-weapon section");
static_assert(PerWeaponSectionRowsInOrder(), "the rows in the order of PerWeaponSection");

constexpr const PerWeaponSectionRow& PerWeaponSectionOf(PerWeaponSection section) {
    return kPerWeaponSections[static_cast<uint32_t>(section)];
}
constexpr const char* PerWeaponSectionName(PerWeaponSection section) { return PerWeaponSectionOf(section).name; }

// The value buffers of the lookups.
inline constexpr uint32_t kDisplayNameCapacity = PerWeaponSectionOf(PerWeaponSection::Names).valueCapacity;
inline constexpr uint32_t kIconNameCapacity = PerWeaponSectionOf(PerWeaponSection::Icons).valueCapacity;
inline constexpr uint32_t kVrelKeyCapacity = PerWeaponSectionOf(PerWeaponSection::VrelKeys).valueCapacity;
