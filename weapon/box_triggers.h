// What draws the weapon box once per frame: the host's own weapon HUD routine, and the
// fallback that draws the box from the player's inventory when that routine does not reach
// its weapon sprite call. Also the slot colours the host's routine reads.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

// Frame markers: FrameCounter values of the last box drawn by the fallback and of the
// last host call of DrawWeaponBox that went past its start.
extern uint32_t BoxFallbackFrame;
extern uint32_t BoxHostFrame;
// Weapon type of the box being drawn: the fallback's (kHostNoWeaponType without a
// weapon), 0 for the host's own call.
extern int32_t BoxWeaponType;
// Set while the fallback is inside DrawWeaponBox.
extern uint8_t InFallbackDraw;
// Set by every DrawWeaponBox; WeaponHudHook clears it before the host's routine runs.
extern uint8_t BoxDrawnDuringHostHud;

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
