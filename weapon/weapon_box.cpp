#include "weapon/weapon_box.h"

#include <cmath>

#include "settings/hud_settings.h"
#include "core/hud_core.h"
#include "weapon/box_area.h"
#include "weapon/box_layout.h"
#include "weapon/frame_markers.h"
#include "weapon/pending_text.h"
#include "core/texture_cache.h"
#include "weapon/weapon_names.h"
#include "weapon/weapon_text.h"

namespace {

constexpr int32_t kAmmoKindWithPlate = 3;
// Texts may use this much of their plate's width on screen.
constexpr float kPlateTextWidth = 0.92f;

HostTexture* UsableOrNull(HostTexture* texture) {
    return IsUsableHostPointer(texture, kSpriteTextureReadable) ? texture : nullptr;
}

WeaponBoxLayout ComputeLayout(float y, float w, float h) {
    const HudSettingsRecord::WeaponSection& weapon = HudSettings.Weapon;
    WeaponBoxLayout layout;
    layout.scale = AspectFactor() * 0.5625f;
    const float margin = weapon.RightMargin >= 0.0f ? weapon.RightMargin : HostRadarRect().x;
    // Within the area the margin, the radar's x included, counts in the area's width.
    WeaponBoxArea area;
    if (FindWeaponBoxArea(weapon.Area, HostScreenWidth(), HostScreenHeight(), &area))
        layout.right = area.right - margin * area.width;
    else
        layout.right = 1.0f - margin;
    layout.bottom = y + h;
    layout.ammoTop = layout.bottom - weapon.AmmoHeight;
    layout.boxTop = layout.ammoTop - weapon.AmmoGap - weapon.BoxHeight;
    layout.nameTop = layout.boxTop - weapon.NameGap - weapon.NameHeight;
    if (weapon.IconStyle != 0) {
        layout.iconHeight = weapon.BoxHeight * weapon.IconHeight;
        layout.iconWidth = layout.iconHeight;
    } else {
        layout.iconHeight = weapon.BoxHeight * weapon.IconHeight * weapon.ZarnIconScale;
        // The icon keeps the shape of the host's rectangle. A rectangle without height has
        // no shape (0/0 or w/0): the icon is then square rather than handing the host an
        // infinite or undefined width.
        const float shape = w / h;
        layout.iconWidth = std::isfinite(shape) ? shape * layout.iconHeight : layout.iconHeight;
    }
    return layout;
}

struct WeaponWalk {
    WeaponWalkOutcome outcome;
    HostWeapon* weapon;
};

WeaponWalk WalkToWeapon(HostPlayer* player, int32_t slot) {
    HostInventory* inventory = player->inventory;
    if (!IsUsableHostPointer(inventory, kInventoryReadable)) return {WeaponWalkOutcome::NoWeapon, nullptr};
    HostWeapon** slots = inventory->slots;
    if (!IsUsableHostPointer(slots, kSlotArrayReadable)) return {WeaponWalkOutcome::NoWeapon, nullptr};
    if (slot < 0 || slot >= kHostInventorySlots || slots[slot] == nullptr)
        return {WeaponWalkOutcome::NoWeapon, nullptr};
    HostWeapon* weapon = slots[slot];
    if (!IsUsableHostPointer(weapon, kWeaponReadable)) return {WeaponWalkOutcome::UnusableEntry, nullptr};
    return {WeaponWalkOutcome::Weapon, weapon};
}

HostAmmo* AmmoWithPlate(HostWeapon* weapon) {
    HostAmmo* ammo = weapon->ammo;
    if (!IsUsableHostPointer(ammo, kAmmoReadable) || HostAmmoKind(ammo) != kAmmoKindWithPlate) return nullptr;
    return ammo;
}

template <uint32_t Capacity>
void QueueText(PendingText<Capacity>& pending, const char* text, float x, float y, float maxWidth) {
    uint32_t n = 0;
    for (; n < Capacity - 1 && text[n] != '\0'; ++n) pending.text[n] = text[n];
    pending.text[n] = '\0';
    pending.x = x;
    pending.y = y;
    pending.maxWidth = maxWidth;
}

}  // namespace

void HOST_CDECL DrawWeaponBox(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b,
                              int32_t a, HostTexture* texture, int32_t extra1, int32_t extra2,
                              int32_t extra3) {
    PendingTextFlags = 0;
    BoxDrawnDuringHostHud = 1;
    if (InFallbackDraw == 0) {
        // The host's own call: once the fallback has drawn this frame, the box is done.
        if (BoxFallbackFrame == FrameCounter) return;
        BoxHostFrame = FrameCounter;
        BoxWeaponType = 0;
    }
    texture = UsableOrNull(texture);

    const HudSettingsRecord::WeaponSection& settings = HudSettings.Weapon;
    if (settings.Enabled == 0) {
        HostDrawSprite(x, y, w, h, r, g, b, a, texture, extra1, extra2, extra3);
        return;
    }

    // Every piece the plug-in draws, and its texts, take the host's alpha times the opacity.
    a = ScaleAlpha(a, settings.Opacity);

    WeaponBoxLayout layout = ComputeLayout(y, w, h);
    const float s = layout.scale;
    HostTexture* boxTexture = FindHudTexture("wpnbox");
    HostTexture* nameTexture = FindHudTexture("wpnname");
    HostTexture* ammoTexture = FindHudTexture("wpnammo");

    const char* name = nullptr;
    HostTexture* iconOverride = nullptr;
    HostAmmo* ammo = nullptr;
    if (HostPlayer* player = HostPlayerGlobal()) {
        const int32_t slot = HostCurrentSlot();
        if (settings.WideClass != 0 && settings.IconStyle != 0 && slot == settings.WideClass) {
            layout.iconHeight = settings.BoxHeight * settings.WideIconHeight;
            layout.iconWidth = 2.0f * layout.iconHeight;
        }
        const WeaponWalk walk = WalkToWeapon(player, slot);
        name = ResolveWeaponName(walk.outcome, walk.weapon, layout, &iconOverride);
        if (walk.outcome == WeaponWalkOutcome::Weapon) ammo = AmmoWithPlate(walk.weapon);
    }

    HostTexture* icon = iconOverride != nullptr ? iconOverride : texture;
    if (icon == nullptr && (BoxWeaponType == kHostNoWeaponType || InFallbackDraw == 0))
        icon = FindHudTexture("fists");

    if (ammo == nullptr) {
        // Without an ammo plate the box and the name plate move down into its room.
        const float room = settings.AmmoHeight + settings.AmmoGap;
        layout.boxTop += room;
        layout.nameTop += room;
    }

    if (boxTexture != nullptr)
        HostDrawSprite(layout.right - s * settings.BoxWidth, layout.boxTop, settings.BoxWidth, settings.BoxHeight,
                       r, g, b, a, boxTexture, 1, 0, 0);

    if (name != nullptr && name[0] != '\0') {
        const float plateWidth = s * settings.NameWidth;
        if (nameTexture != nullptr)
            HostDrawSprite(layout.right - plateWidth, layout.nameTop, settings.NameWidth, settings.NameHeight, r, g,
                           b, a, nameTexture, 1, 0, 0);
        QueueText(PendingNameText, name, layout.right - plateWidth * 0.5f,
                  layout.nameTop + settings.NameHeight * 0.5f, plateWidth * kPlateTextWidth);
        PendingTextFlags |= kPendingName;
    }

    if (ammo != nullptr) {
        char ammoText[kAmmoTextCapacity];
        FormatAmmoText(ammo->countBeforeSlash, ammo->countAfterSlash, ammoText);
        const float plateWidth = s * settings.AmmoWidth;
        if (ammoTexture != nullptr)
            HostDrawSprite(layout.right - plateWidth, layout.ammoTop, settings.AmmoWidth, settings.AmmoHeight, r, g,
                           b, a, ammoTexture, 1, 0, 0);
        QueueText(PendingAmmoText, ammoText, layout.right - plateWidth * 0.5f,
                  layout.ammoTop + settings.AmmoHeight * 0.5f, plateWidth * kPlateTextWidth);
        PendingTextFlags |= kPendingAmmo;
    }

    PendingTextAlpha = a;

    if (icon == nullptr) return;
    // Centred in the box both ways, untinted, with the host's trailing integers.
    HostDrawSprite(layout.right - s * settings.BoxWidth * 0.5f - s * layout.iconWidth * 0.5f,
                   layout.boxTop + (settings.BoxHeight - layout.iconHeight) * 0.5f, layout.iconWidth,
                   layout.iconHeight, 255, 255, 255, a, icon, extra1, extra2, extra3);
}
