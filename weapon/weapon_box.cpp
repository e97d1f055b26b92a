#include "weapon/weapon_box.h"

void HOST_CDECL DrawWeaponBox(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b,
                              int32_t a, HostTexture* texture, int32_t extra1, int32_t extra2,
                              int32_t extra3) {
    HostDrawSprite(x, y, w, h, r, g, b, a, texture, extra1, extra2, extra3);
}
