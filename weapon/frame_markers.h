// What the weapon box's triggers and its drawing tell each other within one frame: which
// of them drew the box in which frame, and for what weapon.
#pragma once

#include <cstdint>

// FrameCounter values of the last box drawn by the fallback and of the last host call of
// DrawWeaponBox that went past its start.
extern uint32_t BoxFallbackFrame;
extern uint32_t BoxHostFrame;
// Weapon type of the box being drawn: the fallback's (kHostNoWeaponType without a
// weapon), 0 for the host's own call.
extern int32_t BoxWeaponType;
// Set while the fallback is inside DrawWeaponBox.
extern uint8_t InFallbackDraw;
// Set by every DrawWeaponBox; WeaponHudHook clears it before the host's routine runs.
extern uint8_t BoxDrawnDuringHostHud;
