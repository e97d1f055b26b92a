// The module entry point: checks the host build, reads the settings and installs the
// plug-in's routines into the host. Nothing is undone later.
#include <windows.h>

#include "settings/hud_settings.h"
#include "settings/live_settings.h"
#include "settings/load_settings.h"
#include "core/host_interface.h"
#include "shell/host_patch.h"
#include "status/frame_hook.h"
#include "weapon/box_triggers.h"
#include "weapon/pending_text.h"
#include "weapon/weapon_box.h"

// Stands in for HostHandDraw in the HUD draw table: the host's hand icon is not drawn.
void HOST_FASTCALL HandHook(HostHud*, void*) {}

namespace {

uint32_t HostWord(uintptr_t address) { return *reinterpret_cast<const uint32_t*>(address); }
uint8_t HostByte(uintptr_t address) { return *reinterpret_cast<const uint8_t*>(address); }

template <typename T>
uint32_t AddressOf(T* routineOrTable) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routineOrTable));
}

bool HostBuildCheck() {
    // Each location is confirmed readable first, so that a process without the host's
    // image (another game, a tool) fails the check instead of faulting.
    for (const HostBuildSignatureValue& expected : kHostBuildSignature) {
        if (IsBadReadPtr(reinterpret_cast<void*>(expected.address), expected.width)) return false;
        const uint32_t found = expected.width == 1 ? HostByte(expected.address) : HostWord(expected.address);
        if (found != expected.value) return false;
    }
    return true;
}

void BuildSettingsPath(HMODULE module) {
    const DWORD length = GetModuleFileNameA(module, SettingsPath, kSettingsPathLimit);
    for (DWORD i = length; i > 0; --i) {
        if (SettingsPath[i - 1] == '.') {
            // The buffer has room for "ini" and its zero behind a '.' in the last place.
            SettingsPath[i] = 'i';
            SettingsPath[i + 1] = 'n';
            SettingsPath[i + 2] = 'i';
            SettingsPath[i + 3] = '\0';
            return;
        }
    }
}

HostPatchSite SlotSite(uintptr_t slot) { return {slot, 4, slot}; }
// The 5-byte instruction's protection is lifted; its 4-byte operand after the opcode is written.
HostPatchSite OperandSite(uintptr_t instruction) { return {instruction, 5, instruction + 1}; }

bool WeaponGroupTest() {
    return HostByte(kWeaponSpriteCallSite) == kOpcodeCallRel32 &&
           HostWord(kWeaponSpriteCallSite + 1) == kExpectedSpriteCallDisplacement &&
           HostByte(kSlotColourPushSite1) == kOpcodePushImm32 &&
           HostWord(kSlotColourPushSite1 + 1) == kHostSlotColourTable &&
           HostByte(kSlotColourPushSite2) == kOpcodePushImm32 &&
           HostWord(kSlotColourPushSite2 + 1) == kHostSlotColourTable;
}

// Returns whether any patch was made.
bool InstallHooks() {
    const HudSettingsRecord& settings = HudSettings;
    bool patched = false;

    // 1. The per-frame driver, in HostHudDraw's slot (its value was checked with the build).
    patched |= PatchHostWord(SlotSite(kHudSlotHudDraw), kHostHudDrawAddress, AddressOf(FrameHook));
    // 2. The hand icon is hidden.
    if (settings.Icon.HideGameHand != 0)
        patched |= PatchHostWord(SlotSite(kHudSlotHandDraw), kHostHandDrawAddress, AddressOf(HandHook));
    // 3. The weapon HUD routine is run by WeaponHudHook, which adds the fallback after it.
    if (settings.Weapon.Enabled != 0)
        patched |= PatchHostWord(SlotSite(kHudSlotWeaponHudDraw), kHostWeaponHudDrawAddress,
                                 AddressOf(WeaponHudHook));
    // 4. The swapper is hidden.
    if (settings.Weapon.HideSwapper != 0)
        patched |= PatchHostWord(SlotSite(kHudSlotSwapperDraw), kHostSwapperDrawAddress,
                                 AddressOf(SwapperHook));

    if (settings.Weapon.Enabled == 0 || !WeaponGroupTest()) return patched;

    // 5. The weapon sprite call draws the weapon box instead. When this site cannot be
    //    written, nothing else in the routine is touched.
    const uint32_t boxDisplacement = CallDisplacement(kWeaponSpriteCallSite, AddressOf(DrawWeaponBox));
    if (!PatchHostWord(OperandSite(kWeaponSpriteCallSite), kExpectedSpriteCallDisplacement,
                       boxDisplacement))
        return patched;
    patched = true;
    // 6. The call that closes the sprites also prints the box's texts.
    if (HostByte(kWeaponEndSpritesCallSite) == kOpcodeCallRel32)
        PatchHostWord(OperandSite(kWeaponEndSpritesCallSite), kExpectedEndSpritesCallDisplacement,
                      CallDisplacement(kWeaponEndSpritesCallSite, AddressOf(FlushPendingTexts)));
    // 7, 8. Both pushes of the slot colour table point at the plug-in's own.
    PatchHostWord(OperandSite(kSlotColourPushSite1), kHostSlotColourTable, AddressOf(SlotColourTable));
    PatchHostWord(OperandSite(kSlotColourPushSite2), kHostSlotColourTable, AddressOf(SlotColourTable));
    return patched;
}

// The host keeps calling into the plug-in for the rest of the process, so once anything
// is patched the module must never be unloaded under it.
void PinModule() {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCSTR>(&HandHook), &self);
}

}  // namespace

extern "C" BOOL WINAPI OnAttach(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    if (!HostBuildCheck()) return TRUE;
    BuildSettingsPath(module);
    LoadHudSettingsAtStart();
    if (InstallHooks()) PinModule();
    return TRUE;
}
