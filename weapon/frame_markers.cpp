#include "weapon/frame_markers.h"

uint32_t BoxFallbackFrame = 0;
uint32_t BoxHostFrame = 0;
int32_t BoxWeaponType = 0;
uint8_t InFallbackDraw = 0;
uint8_t BoxDrawnDuringHostHud = 0;
