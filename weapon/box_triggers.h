// What draws the weapon box once per frame: the host's own weapon HUD routine, and the
// fallback that draws the box from the player's inventory when that routine does not reach
// its weapon sprite call. Also the slot colours the host's routine reads.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

// Stands in for HostWeaponHudDraw in the HUD draw table.
void HOST_FASTCALL WeaponHudHook(HostHud* hud, void* unusedEdx);
// Stands in for HostSwapperDraw in the HUD draw table, so the host's swapper is not drawn.
void HOST_FASTCALL SwapperHook(HostHud* hud, void* unusedEdx);

// Both hand the frame to WeaponBoxFallback (weapon/box_handover.h), as FrameHook does.

// Read by the host's weapon HUD routine in place of its own slot colour table: a leading
// 0, then red, green, blue for inventory slots 1 to 4.
constexpr int kSlotColourWords = 13;
extern const int32_t SlotColourTable[kSlotColourWords];
