// The benchmark's floor: routines with the plug-in's names and forms that only call the
// host routines they stand in for. Linked with the real attach step, they make a DLL
// that patches the host exactly like the plug-in and adds nothing of its own.
#include "core/host_interface.h"
#include "status/frame_hook.h"
#include "weapon/box_triggers.h"
#include "weapon/pending_text.h"
#include "weapon/weapon_box.h"

void HOST_FASTCALL FrameHook(HostHud* hud, void*) { HostHudDraw(hud); }

void HOST_FASTCALL WeaponHudHook(HostHud* hud, void*) { HostWeaponHudDraw(hud); }

void HOST_FASTCALL SwapperHook(HostHud*, void*) {}

void HOST_CDECL DrawWeaponBox(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b,
                              int32_t a, HostTexture* texture, int32_t extra1, int32_t extra2,
                              int32_t extra3) {
    HostDrawSprite(x, y, w, h, r, g, b, a, texture, extra1, extra2, extra3);
}

void HOST_CDECL FlushPendingTexts() { HostEndSprites(); }

const int32_t SlotColourTable[kSlotColourWords] = {0, 125, 28, 0, 117, 136, 167, 38, 122, 31, 240, 200, 115};
