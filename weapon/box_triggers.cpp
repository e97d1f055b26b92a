#include "weapon/box_triggers.h"

uint32_t BoxFallbackFrame = 0;
uint32_t BoxHostFrame = 0;
int32_t BoxWeaponType = 0;
uint8_t InFallbackDraw = 0;
uint8_t BoxDrawnDuringHostHud = 0;

const int32_t SlotColourTable[kSlotColourWords] = {
    0,
    125, 28,  0,    // slot 1
    117, 136, 167,  // slot 2
    38,  122, 31,   // slot 3
    240, 200, 115,  // slot 4
};

void HOST_FASTCALL WeaponHudHook(HostHud* hud, void*) { HostWeaponHudDraw(hud); }

void HOST_FASTCALL SwapperHook(HostHud*, void*) {}

void WeaponBoxFallback(HostPlayer*, int32_t) {}
