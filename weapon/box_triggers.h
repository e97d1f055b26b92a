#pragma once

#include <cstdint>

#include "shell/host_interface.h"

// Stands in for HostWeaponHudDraw in the HUD draw table.
void HOST_FASTCALL WeaponHudHook(HostHud* hud, void* unusedEdx);
// Stands in for HostSwapperDraw in the HUD draw table, so the host's swapper is not drawn.
void HOST_FASTCALL SwapperHook(HostHud* hud, void* unusedEdx);

// Draws the weapon box from the player's inventory in a frame in which the host's own
// weapon sprite call has not drawn it. Mode: 0 from SwapperHook, 1 from WeaponHudHook,
// 2 from FrameHook.
void WeaponBoxFallback(HostPlayer* player, int32_t mode);

// Read by the host's weapon HUD routine in place of its own slot colour table: a leading
// 0, then red, green, blue for inventory slots 1 to 4.
constexpr int kSlotColourWords = 13;
extern const int32_t SlotColourTable[kSlotColourWords];
