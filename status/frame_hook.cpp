#include "status/frame_hook.h"

#include "settings/hud_settings.h"
#include "settings/live_settings.h"
#include "core/hud_core.h"
#include "core/texture_cache.h"
#include "status/meter_bars.h"
#include "status/stance_icon.h"
#include "weapon/box_handover.h"

void FollowSettingsFileAtFrameStart() {
    switch (FollowSettingsFile()) {
        case SettingsFileChange::None:
            return;
        case SettingsFileChange::WeaponSections:
            ForgetWeaponSectionValues();
            return;
        case SettingsFileChange::Reloaded:
            // What was looked up by the old settings' names is looked up again by the new.
            ForgetWeaponSectionValues();
            ForgetWeaponFonts();
            ClearTextureCache();
            return;
    }
}

// Stands in for HostHudDraw: the host's routine, or the plug-in's health bar in its place,
// then the second bar, the stance icon and the weapon box's per-frame chance.
void HOST_FASTCALL FrameHook(HostHud* hud, void*) {
    // Read once: every step this hook runs (the bars, the icon, the fallback's walk) takes
    // this player, also after HostHudDraw has run. DrawWeaponBox, which has the form of the
    // host's sprite call and is reached without a player, reads the host's player itself.
    HostPlayer* const player = HostPlayerGlobal();
    ++HudFrame.counter;
    // Before anything is drawn, so that the whole frame draws from one version of the file.
    FollowSettingsFileAtFrameStart();
    // Built before HostHudDraw can change the radar's rectangle.
    const MeterBarRects rects = ComputeBarRects();

    const HostSize healthSize = HostHealthSize();
    // A NaN on either side is not wider: the host's routine draws.
    if (healthSize.width > healthSize.height) {
        if (player == nullptr) return;
        if (HostHudActive(hud) != 0 && player->healthInfo != nullptr) DrawHealthBar(player, rects.first);
    } else {
        HostHudDraw(hud);
        if (player == nullptr) return;
    }

    if (player->healthInfo == nullptr) return;
    if (HostHudActive(hud) == 0) return;
    DrawSecondBar(player, rects.second);
    if (HudSettings.Icon.Enabled != 0) DrawStanceIcon(player);
    if (HudSettings.Weapon.Enabled != 0 && HostHudHidden() == 0) WeaponBoxFallback(player, kFallbackFromFrame);
}
