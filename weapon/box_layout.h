// The weapon box's geometry and the readable sizes of the host objects on the walk from
// the player to the selected weapon: shared by the box's drawing and its name lookup.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

// The geometry of one drawing. Widths are in HostDrawSprite's width unit; `scale` turns
// them into screen-width fractions for placing the pieces.
struct WeaponBoxLayout {
    float scale;
    float right;  // right edge of box and plates, screen-width fraction (weapon/box_area)
    float bottom;
    float ammoTop;
    float boxTop;
    float nameTop;
    float iconWidth;
    float iconHeight;
};

// What the walk from the player to the selected slot found.
enum class WeaponWalkOutcome { NoWeapon, UnusableEntry, Weapon };

// Readable sizes of the host objects on the walk.
constexpr uint32_t kInventoryReadable = sizeof(HostInventory);
constexpr uint32_t kSlotArrayReadable = kHostInventorySlots * sizeof(HostWeapon*);
constexpr uint32_t kWeaponReadable = sizeof(HostWeapon);
constexpr uint32_t kAmmoReadable = sizeof(HostAmmo);
constexpr uint32_t kSpriteTextureReadable = sizeof(HostTexture);
