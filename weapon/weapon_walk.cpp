/*
 * Follows the inventory, its slot array and the chosen entry in turn and stops at the first link
 * that fails, so the outcome tells how far the walk got.
 */
#include "weapon/weapon_walk.h"

#include "core/hud_core.h"

namespace {

// Readable sizes of the host objects on the walk.
constexpr uint32_t kInventoryReadable = sizeof(HostInventory);
// Covers the whole array, so one test serves whichever slot is asked for.
constexpr uint32_t kSlotArrayReadable = kHostInventorySlots * sizeof(HostWeapon*);
constexpr uint32_t kWeaponReadable = sizeof(HostWeapon);

}  // namespace

WeaponWalk WalkToWeapon(HostPlayer* player, int32_t slot) {
    HostInventory* inventory = player->inventory;
    if (!IsUsableHostPointer(inventory, kInventoryReadable)) return {WeaponWalkOutcome::NoInventory, nullptr};
    HostWeapon** slots = inventory->slots;
    if (!IsUsableHostPointer(slots, kSlotArrayReadable)) return {WeaponWalkOutcome::NoInventory, nullptr};
    // The range is tested before the entry is read.
    if (slot < 0 || slot >= kHostInventorySlots || slots[slot] == nullptr) return {WeaponWalkOutcome::NoWeapon, nullptr};
    HostWeapon* weapon = slots[slot];
    if (!IsUsableHostPointer(weapon, kWeaponReadable)) return {WeaponWalkOutcome::UnusableEntry, nullptr};
    return {WeaponWalkOutcome::Weapon, weapon};
}
