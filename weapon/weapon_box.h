// The weapon box at the right-hand side of the screen: the box with the weapon's icon, the
// name plate above it and the ammunition plate below, drawn in the place of the host's
// weapon sprite.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

// Stands in for the host's call of HostDrawSprite that draws its weapon sprite, with the
// same twelve arguments.
void HOST_CDECL DrawWeaponBox(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b,
                              int32_t a, HostTexture* texture, int32_t extra1, int32_t extra2,
                              int32_t extra3);
