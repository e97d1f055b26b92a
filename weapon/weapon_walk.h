// The walk from the player to the weapon in the selected slot, the one walk of the weapon
// box: the fallback takes the weapon's type from it, the box's drawing its name and
// ammunition.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

// What the walk found.
enum class WeaponWalkOutcome {
    NoInventory,    // the inventory or its slot array is not usable
    NoWeapon,       // the slot number lies outside the slots, or its entry is null
    UnusableEntry,  // the entry is not null but not usable
    Weapon,
};

struct WeaponWalk {
    WeaponWalkOutcome outcome;
    HostWeapon* weapon;  // usable for sizeof(HostWeapon) bytes; null unless Weapon
};

// The player's inventory, its slot array and entry `slot`, each tested as usable for its
// readable size before it is read. The player is non-null.
WeaponWalk WalkToWeapon(HostPlayer* player, int32_t slot);
