#include "weapon/weapon_box.h"

#include <cmath>

#include "settings/hud_settings.h"
#include "core/hud_core.h"
#include "weapon/box_area.h"
#include "weapon/box_textures.h"
#include "weapon/frame_markers.h"
#include "weapon/pending_text.h"
#include "core/text_routines.h"
#include "core/texture_cache.h"
#include "weapon/weapon_names.h"
#include "weapon/weapon_text.h"
#include "weapon/weapon_walk.h"

namespace {

constexpr int32_t kAmmoKindWithPlate = 3;
// Texts may use this much of their plate's width on screen.
constexpr float kPlateTextWidth = 0.92f;
// Readable sizes of the host objects the box reads beyond the weapon walk.
constexpr uint32_t kAmmoReadable = sizeof(HostAmmo);
constexpr uint32_t kSpriteTextureReadable = sizeof(HostTexture);

// The sizes of the box group in one drawing: each setting times Weapon.Scale, computed
// once and used wherever the setting is. Positions (RightMargin, Y, Area) are not scaled.
struct WeaponBoxSizes {
    float boxWidth, boxHeight;
    float nameWidth, nameHeight, nameGap;
    float ammoWidth, ammoHeight, ammoGap;
    float nameTextScale, ammoTextScale;
};

// The geometry of one drawing. Widths are in HostDrawSprite's width unit; `scale` turns
// them into screen-width fractions for placing the pieces.
struct WeaponBoxLayout {
    float scale;
    float right;  // right edge of box and plates, screen-width fraction (weapon/box_area)
    float ammoTop;
    float boxTop;
    float nameTop;
    bool hangsFromY;  // Weapon.Y places the group: nothing moves without an ammo plate
};

struct IconSize {
    float width;
    float height;
};

HostTexture* UsableOrNull(HostTexture* texture) {
    return IsUsableHostPointer(texture, kSpriteTextureReadable) ? texture : nullptr;
}

WeaponBoxSizes ScaledSizes() {
    const HudSettingsRecord::WeaponSection& weapon = HudSettings.Weapon;
    const float k = weapon.Scale;
    return {weapon.BoxWidth * k,   weapon.BoxHeight * k,  weapon.NameWidth * k,
            weapon.NameHeight * k, weapon.NameGap * k,    weapon.AmmoWidth * k,
            weapon.AmmoHeight * k, weapon.AmmoGap * k,    weapon.NameTextScale * k,
            weapon.AmmoTextScale * k};
}

// y and h are the host's weapon sprite's top and height: its bottom edge is the group's
// bottom unless Weapon.Y places the group from the top.
WeaponBoxLayout ComputeLayout(float y, float h, const WeaponBoxSizes& size) {
    const HudSettingsRecord::WeaponSection& weapon = HudSettings.Weapon;
    WeaponBoxLayout layout;
    layout.scale = AspectFactor() * kHostSpriteWidthUnit;
    const float margin = weapon.RightMargin >= 0.0f ? weapon.RightMargin : HostRadarRect().x;
    // Within the area the margin, the radar's x included, counts in the area's width.
    WeaponBoxArea area;
    if (FindWeaponBoxArea(weapon.Area, HostScreenWidth(), HostScreenHeight(), &area))
        layout.right = area.right - margin * area.width;
    else
        layout.right = 1.0f - margin;
    layout.hangsFromY = weapon.Y >= 0.0f;
    if (layout.hangsFromY) {
        layout.nameTop = weapon.Y;
        layout.boxTop = layout.nameTop + size.nameHeight + size.nameGap;
        layout.ammoTop = layout.boxTop + size.boxHeight + size.ammoGap;
    } else {
        layout.ammoTop = y + h - size.ammoHeight;
        layout.boxTop = layout.ammoTop - size.ammoGap - size.boxHeight;
        layout.nameTop = layout.boxTop - size.nameGap - size.nameHeight;
    }
    return layout;
}

// The icon's size, decided here alone, before Weapon.Scale. An icon of section Icons is
// BoxHeight x IconHeight high and twice as wide; with IconStyle not 0, the icon in the wide
// class's slot is BoxHeight x WideIconHeight high and twice as wide, any other square,
// BoxHeight x IconHeight; with IconStyle 0 it is ZarnIconScale times that high and keeps
// the shape of the host's rectangle (w by h).
IconSize DecideIconSize(float w, float h, bool inWideSlot, bool fromIconsSection) {
    const HudSettingsRecord::WeaponSection& weapon = HudSettings.Weapon;
    const float plain = weapon.BoxHeight * weapon.IconHeight;
    if (fromIconsSection) return {2.0f * plain, plain};
    if (weapon.IconStyle != 0) {
        if (inWideSlot) {
            const float wide = weapon.BoxHeight * weapon.WideIconHeight;
            return {2.0f * wide, wide};
        }
        return {plain, plain};
    }
    const float height = plain * weapon.ZarnIconScale;
    // A rectangle without height has no shape (0/0 or w/0): the icon is then square rather
    // than handing the host an infinite or undefined width.
    const float shape = w / h;
    return {std::isfinite(shape) ? shape * height : height, height};
}

HostAmmo* AmmoWithPlate(HostWeapon* weapon) {
    HostAmmo* ammo = weapon->ammo;
    if (!IsUsableHostPointer(ammo, kAmmoReadable) || HostAmmoKind(ammo) != kAmmoKindWithPlate) return nullptr;
    return ammo;
}

template <uint32_t Capacity>
void QueueText(PendingText<Capacity>& pending, const char* text, float x, float y, float scale, float maxWidth) {
    BoundedCopy(pending.text, Capacity, text, Capacity);
    pending.x = x;
    pending.y = y;
    pending.scale = scale;
    pending.maxWidth = maxWidth;
}

}  // namespace

void HOST_CDECL DrawWeaponBox(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b,
                              int32_t a, HostTexture* texture, int32_t extra1, int32_t extra2,
                              int32_t extra3) {
    PendingTexts.flags = 0;
    BoxFrame.drawnDuringHostHud = 1;
    if (BoxFrame.inFallbackDraw == 0) {
        // The host's own call: once the fallback has drawn this frame, the box is done.
        if (BoxFrame.fallbackFrame == HudFrame.counter) return;
        BoxFrame.hostFrame = HudFrame.counter;
        BoxFrame.weaponType = 0;
    }
    texture = UsableOrNull(texture);

    const HudSettingsRecord::WeaponSection& settings = HudSettings.Weapon;
    if (settings.Enabled == 0) {
        HostDrawSprite(x, y, w, h, r, g, b, a, texture, extra1, extra2, extra3);
        return;
    }

    // Every piece the plug-in draws, and its texts, take the host's alpha times the opacity.
    a = ScaleAlpha(a, settings.Opacity);

    const WeaponBoxSizes size = ScaledSizes();
    WeaponBoxLayout layout = ComputeLayout(y, h, size);
    const float s = layout.scale;
    HostTexture* boxTexture = FindHudTexture(kBoxTexture);
    HostTexture* nameTexture = FindHudTexture(kNamePlateTexture);
    HostTexture* ammoTexture = FindHudTexture(kAmmoPlateTexture);

    // The box reads the host's player itself: it has the form of the host's sprite call,
    // and the host's routine calls it with no player.
    WeaponNameAndIcon shown = {nullptr, nullptr};
    HostAmmo* ammo = nullptr;
    bool inWideSlot = false;
    if (HostPlayer* player = HostPlayerGlobal()) {
        const int32_t slot = HostCurrentSlot();
        inWideSlot = settings.WideClass != 0 && slot == settings.WideClass;
        const WeaponWalk walk = WalkToWeapon(player, slot);
        shown = ResolveWeaponNameAndIcon(walk);
        if (walk.outcome == WeaponWalkOutcome::Weapon) ammo = AmmoWithPlate(walk.weapon);
    }
    const char* name = shown.name;
    HostTexture* iconOverride = shown.iconOverride;
    IconSize iconSize = DecideIconSize(w, h, inWideSlot, iconOverride != nullptr);
    iconSize.width *= settings.Scale;
    iconSize.height *= settings.Scale;

    HostTexture* icon = iconOverride != nullptr ? iconOverride : texture;
    if (icon == nullptr && (BoxFrame.weaponType == kHostNoWeaponType || BoxFrame.inFallbackDraw == 0))
        icon = FindHudTexture(kFistsTexture);

    if (ammo == nullptr && !layout.hangsFromY) {
        // Without an ammo plate the box and the name plate move down into its room.
        const float room = size.ammoHeight + size.ammoGap;
        layout.boxTop += room;
        layout.nameTop += room;
    }

    if (boxTexture != nullptr)
        HostDrawSprite(layout.right - s * size.boxWidth, layout.boxTop, size.boxWidth, size.boxHeight, r, g, b, a,
                       boxTexture, 1, 0, 0);

    if (name != nullptr && name[0] != '\0') {
        const float plateWidth = s * size.nameWidth;
        if (nameTexture != nullptr)
            HostDrawSprite(layout.right - plateWidth, layout.nameTop, size.nameWidth, size.nameHeight, r, g, b, a,
                           nameTexture, 1, 0, 0);
        QueueText(PendingTexts.name, name, layout.right - plateWidth * 0.5f, layout.nameTop + size.nameHeight * 0.5f,
                  size.nameTextScale, plateWidth * kPlateTextWidth);
        PendingTexts.flags |= kPendingName;
    }

    if (ammo != nullptr) {
        char ammoText[kAmmoTextCapacity];
        FormatAmmoText(ammo->countBeforeSlash, ammo->countAfterSlash, ammoText);
        const float plateWidth = s * size.ammoWidth;
        if (ammoTexture != nullptr)
            HostDrawSprite(layout.right - plateWidth, layout.ammoTop, size.ammoWidth, size.ammoHeight, r, g, b, a,
                           ammoTexture, 1, 0, 0);
        QueueText(PendingTexts.ammo, ammoText, layout.right - plateWidth * 0.5f, layout.ammoTop + size.ammoHeight * 0.5f,
                  size.ammoTextScale, plateWidth * kPlateTextWidth);
        PendingTexts.flags |= kPendingAmmo;
    }

    PendingTexts.alpha = a;

    if (icon == nullptr) return;
    // Centred in the box both ways, untinted, with the host's trailing integers.
    HostDrawSprite(layout.right - s * size.boxWidth * 0.5f - s * iconSize.width * 0.5f,
                   layout.boxTop + (size.boxHeight - iconSize.height) * 0.5f, iconSize.width, iconSize.height,
                   255, 255, 255, a, icon, extra1, extra2, extra3);
}
