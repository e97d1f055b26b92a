#include "weapon/box_triggers.h"

#include "settings/hud_settings.h"
#include "core/hud_core.h"
#include "weapon/box_handover.h"
#include "weapon/frame_markers.h"
#include "weapon/pending_text.h"
#include "weapon/weapon_box.h"
#include "weapon/weapon_walk.h"

const int32_t SlotColourTable[kSlotColourWords] = {
    0,
    125, 28,  0,    // slot 1
    117, 136, 167,  // slot 2
    38,  122, 31,   // slot 3
    240, 200, 115,  // slot 4
};

namespace {

// The colour of a box without a weapon: the triple of slot 3, fixed.
constexpr int32_t kNoWeaponColour[3] = {38, 122, 31};
constexpr uint32_t kSlotIconReadable = 32;

bool IsSlotWithColour(int32_t slot) { return slot >= 1 && slot <= 4; }

}  // namespace

void HOST_FASTCALL WeaponHudHook(HostHud* hud, void*) {
    // Taken before the host's routine runs, and used after it.
    HostPlayer* player = HostPlayerGlobal();
    BoxFrame.drawnDuringHostHud = 0;
    HostWeaponHudDraw(hud);
    if (BoxFrame.drawnDuringHostHud != 0) return;
    if (HudSettings.Weapon.Enabled == 0 || player == nullptr || HostHudHidden() != 0) return;
    WeaponBoxFallback(player, kFallbackFromWeaponHud);
}

// The host's swapper routine is never called: it stays hidden while this stands in its slot.
void HOST_FASTCALL SwapperHook(HostHud*, void*) {
    if (HudSettings.Weapon.Enabled == 0) return;
    HostPlayer* player = HostPlayerGlobal();
    if (player == nullptr || HostHudHidden() != 0) return;
    WeaponBoxFallback(player, kFallbackFromSwapper);
}

void WeaponBoxFallback(HostPlayer* player, WeaponBoxFallbackMode mode) {
    // At most one box per frame, and none once the host's own call has drawn it.
    if (BoxFrame.fallbackFrame == HudFrame.counter || BoxFrame.hostFrame == HudFrame.counter) return;
    const int32_t slot = HostCurrentSlot();
    const WeaponWalk walk = WalkToWeapon(player, slot);
    if (walk.outcome == WeaponWalkOutcome::NoInventory || walk.outcome == WeaponWalkOutcome::UnusableEntry) return;
    const int32_t type = walk.outcome == WeaponWalkOutcome::Weapon ? HostWeaponType(walk.weapon) : kHostNoWeaponType;
    const bool hasWeapon = type != kHostNoWeaponType;
    if (mode == kFallbackFromWeaponHud && !hasWeapon) return;
    if (mode == kFallbackFromFrame && hasWeapon) return;

    const int32_t* colour = kNoWeaponColour;
    if (hasWeapon) colour = &SlotColourTable[1 + 3 * ((IsSlotWithColour(slot) ? slot : 1) - 1)];
    BoxFrame.weaponType = type;

    HostBeginSprites();
    HostSetBlendMode(kHostBlendSourceAlpha, kHostBlendInverseSourceAlpha);
    HostTexture* icon = nullptr;
    if (IsSlotWithColour(slot)) {
        HostTexture* slotIcon = HostSlotIcons()[slot];
        if (IsUsableHostPointer(slotIcon, kSlotIconReadable)) icon = slotIcon;
    }

    BoxFrame.fallbackFrame = HudFrame.counter;
    BoxFrame.inFallbackDraw = 1;
    const HostRect rect = HostWeaponRect();
    DrawWeaponBox(rect.x, rect.y, rect.width, rect.height, colour[0], colour[1], colour[2], 255, icon, 1, 0, 0);
    BoxFrame.inFallbackDraw = 0;
    FlushPendingTexts();
}
