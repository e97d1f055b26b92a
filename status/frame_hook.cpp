#include "status/frame_hook.h"

#include "settings/hud_settings.h"
#include "shell/hud_core.h"
#include "weapon/box_triggers.h"

void HOST_FASTCALL FrameHook(HostHud* hud, void*) {
    HostPlayer* player = HostPlayerGlobal();
    ++FrameCounter;
    HostHudDraw(hud);
    // The weapon box's per-frame chance, under the frame's gates.
    if (player == nullptr || player->healthInfo == nullptr) return;
    if (HostHudActive(hud) == 0) return;
    if (HudSettings.Weapon.Enabled != 0 && HostHudHidden() == 0) WeaponBoxFallback(player, 2);
}
