// The one entry of the weapon box that the status HUD calls: its frame hook hands the
// frame to the fallback, which draws the box when nothing else has drawn it.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

// Who hands the frame to the fallback; the mode decides which boxes it may draw.
enum WeaponBoxFallbackMode : int32_t {
    kFallbackFromSwapper = 0,    // SwapperHook: with a weapon or without
    kFallbackFromWeaponHud = 1,  // WeaponHudHook: only with a weapon
    kFallbackFromFrame = 2,      // FrameHook: only without a weapon
};

// Draws the weapon box from the player's inventory in a frame in which the host's own
// weapon sprite call has not drawn it, at most once per frame.
void WeaponBoxFallback(HostPlayer* player, WeaponBoxFallbackMode mode);

// After an edit of the settings file: the per-weapon values kept from it (names, icons,
// text keys) are read again at the next drawing.
void ForgetWeaponSectionValues();
// After the settings have been read anew: the weapon font's number and its "wpn_"
// variants are looked up again (Weapon.Font may name another font).
void ForgetWeaponFonts();
