// What the weapon box's triggers and its drawing tell each other within one frame: which
// of them drew the box in which frame, and for what weapon.
#pragma once

#include <cstdint>

struct BoxFrameRecord {
    // HudFrame.counter values of the last box drawn by the fallback and of the last host
    // call of DrawWeaponBox that went past its start.
    uint32_t fallbackFrame = 0;
    uint32_t hostFrame = 0;
    // Weapon type of the box being drawn: the fallback's (kHostNoWeaponType without a
    // weapon), 0 for the host's own call.
    int32_t weaponType = 0;
    // Set while the fallback is inside DrawWeaponBox.
    uint8_t inFallbackDraw = 0;
    // Set by every DrawWeaponBox; WeaponHudHook clears it before the host's routine runs.
    uint8_t drawnDuringHostHud = 0;
};
extern BoxFrameRecord BoxFrame;
