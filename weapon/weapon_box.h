// The weapon box at the right-hand side of the screen: the box with the weapon's icon, the
// name plate above it and the ammunition plate below, drawn in the place of the host's
// weapon sprite.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

// The geometry of one drawing. Widths are in HostDrawSprite's width unit; `scale` turns
// them into screen-width fractions for placing the pieces.
struct WeaponBoxLayout {
    float scale;
    float right;  // right edge of box and plates, screen-width fraction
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

// Stands in for the host's call of HostDrawSprite that draws its weapon sprite, with the
// same twelve arguments.
void HOST_CDECL DrawWeaponBox(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b,
                              int32_t a, HostTexture* texture, int32_t extra1, int32_t extra2,
                              int32_t extra3);
