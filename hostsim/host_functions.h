// The simulated host's routines, reached through jumps at the game's function addresses.
// Methods take their object in ECX and remove their stack arguments (fastcall with an
// unused EDX has that form); plain functions are cdecl.
#pragma once

#include <cstdint>

#include "core/platform.h"

namespace sim {

void HOST_CDECL SimDrawSprite(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b,
                              int32_t a, void* texture, int32_t i1, int32_t i2, int32_t i3);
void HOST_FASTCALL SimHudDraw(void* hud, void*);
uint8_t HOST_FASTCALL SimHudActive(void* hud, void*);
void HOST_FASTCALL SimWeaponHudDraw(void* hud, void*);
int32_t HOST_FASTCALL SimMovementWalking(void* movement, void*);
int32_t HOST_FASTCALL SimWeaponType(void* weapon, void*);
const wchar_t* HOST_CDECL SimWeaponTypeName(int32_t code);
const wchar_t* HOST_FASTCALL SimLookupText(void* table, void*, const char* key, int32_t zero);
int32_t HOST_FASTCALL SimAmmoKind(void* ammo, void*);
void* HOST_FASTCALL SimFindTexture(void* dictionary, void*, const char* name);
void HOST_CDECL SimBeginSprites();
void HOST_CDECL SimEndSprites();
void HOST_CDECL SimSetBlendMode(int32_t source, int32_t destination);
float HOST_CDECL SimMeasureText(const char* text, float scale, int32_t font, int32_t zero);
void HOST_CDECL SimSetTextColour(int32_t r, int32_t g, int32_t b, int32_t a);
void HOST_CDECL SimPrintText(const char* text, float x, float y, float scale, float secondScale,
                             int32_t zero, int32_t font);
void HOST_FASTCALL SimHandDraw(void* hud, void*);
void HOST_FASTCALL SimSwapperDraw(void* hud, void*);

// Image internals shared with host_image.cpp and the simulated game's program: the code,
// tables and instruction bytes put back and the rest of the image zeroed.
void ResetHostImage();
// ResetHost with the image left as it is (`image`), or put back too.
void ResetHostKeeping(bool image);
void CallWeaponSpriteSite(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b,
                          int32_t a, void* texture, int32_t i1, int32_t i2, int32_t i3);
uint32_t ExecuteColourPush(uint32_t site);

}  // namespace sim
