// The module entry point: checks the host build, reads the settings and installs the
// plug-in's routines into the host. Nothing is undone later.
#include <windows.h>

#include "core/hud_log.h"
#include "core/module_paths.h"
#include "settings/hud_settings.h"
#include "settings/live_settings.h"
#include "settings/load_settings.h"
#include "settings/settings_findings.h"
#include "settings/settings_notice.h"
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

// A value the weapon routine must hold before any of it is changed.
struct ExpectedHostValue {
    uintptr_t address;
    uint32_t bytes;  // 4: a 32-bit word, 1: a byte
    uint32_t expected;
};

// What was found at a compared place: the byte or the word.
uint32_t HostValue(uintptr_t address, uint32_t bytes) {
    return bytes == 1 ? HostByte(address) : HostWord(address);
}

// "the byte at 0x4E1150 is 0x90, expected 0xC3" or "0x6648F0 holds 0x556BF1, expected 0x556BF0"
void LogFoundValue(HudLogLine& line, uintptr_t address, uint32_t bytes, uint32_t found, uint32_t expected) {
    if (bytes == 1) {
        LogText(line, "the byte at ");
        LogHex(line, static_cast<uint32_t>(address));
        LogText(line, " is ");
    } else {
        LogHex(line, static_cast<uint32_t>(address));
        LogText(line, " holds ");
    }
    LogHex(line, found);
    LogText(line, ", expected ");
    LogHex(line, expected);
}

// The line after a refused build: what the player can do.
void LogRefusedNextStep() {
    HudLogLine line;
    LogBegin(line, "next step: " HUD_REFUSED_BUILD_NEXT_STEP);
    WriteLogLine(line);
}

bool HostBuildCheck() {
    HudLogLine line;
    for (const HostBuildSignatureValue& value : kHostBuildSignature) {
        // Each location is confirmed readable first, so that a process without the host's
        // image (another game, a tool) fails the check instead of faulting.
        if (IsBadReadPtr(reinterpret_cast<void*>(value.address), value.width)) {
            LogBegin(line, "game build: refused, the plug-in does nothing in this game: ");
            LogHex(line, static_cast<uint32_t>(value.address));
            LogText(line, " cannot be read");
            WriteLogLine(line);
            LogRefusedNextStep();
            return false;
        }
        const uint32_t found = HostValue(value.address, value.width);
        if (found != value.value) {
            LogBegin(line, "game build: refused, the plug-in does nothing in this game: ");
            LogFoundValue(line, value.address, value.width, found, value.value);
            WriteLogLine(line);
            LogRefusedNextStep();
            return false;
        }
    }
    LogBegin(line, "game build: accepted");
    WriteLogLine(line);
    return true;
}

// A module's path into `path` (kSettingsPathLimit units); its length, or 0 when it is not
// known or does not fit: an answer that fills the buffer was cut, and a cut path names
// another file, so it is never used.
DWORD ModulePath(HMODULE module, wchar_t* path) {
    const DWORD length = GetModuleFileNameW(module, path, kSettingsPathLimit);
    if (length == 0 || length >= kSettingsPathLimit) {
        path[0] = 0;
        return 0;
    }
    path[length] = 0;
    return length;
}

void BuildSettingsPath(HMODULE module) {
    SettingsPathInPlace(SettingsFile.path, ModulePath(module, SettingsFile.path));
}

// The first lines of the log: who is loaded into what, and which settings file counts.
void LogStart(HMODULE module) {
    wchar_t modulePath[kSettingsPathLimit];
    // Without its own path the plug-in knows no place for the log beside it.
    if (ModulePath(module, modulePath) == 0) return;
    if (!OpenHudLog(modulePath)) return;
    wchar_t gamePath[kSettingsPathLimit];
    const bool gameKnown = ModulePath(nullptr, gamePath) != 0;
    HudLogLine line;
    LogBegin(line, HUD_LOG_TITLE ": ");
    LogPath(line, modulePath);
    LogText(line, ", game ");
    if (gameKnown) LogPath(line, gamePath);
    else LogText(line, "(its path is not known, or longer than the plug-in's 259 characters)");
    WriteLogLine(line);
    LogBegin(line, "settings file: ");
    LogPath(line, SettingsFile.path);
    const DWORD attributes = GetFileAttributesW(SettingsFile.path);
    const bool found = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    LogText(line, found ? ", found" : ", not found: defaults used");
    WriteLogLine(line);
}

HostPatchSite SlotSite(uintptr_t slot) { return {slot, 4, slot}; }
// The 5-byte instruction's protection is lifted; its 4-byte operand after the opcode is written.
HostPatchSite OperandSite(uintptr_t instruction) { return {instruction, 5, instruction + 1}; }

// The six values the weapon routine must hold before any of it is changed, in the order
// they are compared.
constexpr ExpectedHostValue kWeaponGroupValues[] = {
    {kWeaponSpriteCallSite, 1, kOpcodeCallRel32},          // E8: call rel32
    {kWeaponSpriteCallSite + 1, 4, kExpectedSpriteCallDisplacement},
    {kSlotColourPushSite1, 1, kOpcodePushImm32},           // 68: push imm32
    {kSlotColourPushSite1 + 1, 4, kHostSlotColourTable},
    {kSlotColourPushSite2, 1, kOpcodePushImm32},
    {kSlotColourPushSite2 + 1, 4, kHostSlotColourTable},
};

// Whether all six hold; when not, `line` says which differ.
bool WeaponGroupTest(HudLogLine& line) {
    bool holds = true;
    for (const ExpectedHostValue& value : kWeaponGroupValues) {
        const uint32_t found = HostValue(value.address, value.bytes);
        if (found == value.expected) continue;
        LogText(line, holds ? ": " : "; ");
        LogFoundValue(line, value.address, value.bytes, found, value.expected);
        holds = false;
    }
    return holds;
}

// The patch list by step: its name for the log, and what the player sees in the game when
// it is left out (the first such sentence goes into the start notice).
struct PatchStepText {
    const char* name;
    const char* seenWhenLeftOut;
};
const PatchStepText kPatchSteps[9] = {
    {"", ""},
    {"frame slot", "no bars, stance icon or live reading of saves"},
    {"hand icon slot", "the game's hand icon still shows"},
    {"weapon HUD slot", "the weapon box may be missing in some frames"},
    {"swapper slot", "the game's weapon swapper still shows"},
    // The group's test failed or its first site was not written: the game draws its own
    // sprite, and the fallback still draws the box beside it.
    {"weapon sprite call", "the weapon box is drawn beside the game's own weapon sprite"},
    {"end-of-sprites call", "the weapon box shows no name or ammunition"},
    {"first slot colour push", "the weapon box takes the game's own slot colours"},
    {"second slot colour push", "the weapon box takes the game's own slot colours"},
};

// The patches that their settings asked for and that were left out, for the start notice.
struct PatchesLeftOutRecord {
    uint32_t count;
    int firstStep;  // 0: none
};
PatchesLeftOutRecord PatchesLeftOut = {};

void NoteLeftOut(int step) {
    if (PatchesLeftOut.count++ == 0) PatchesLeftOut.firstStep = step;
}

void BeginPatchLine(HudLogLine& line, int step) {
    LogBegin(line, "patch ");
    LogDecimal(line, step);
    LogText(line, " (");
    LogText(line, kPatchSteps[step].name);
    LogText(line, "): ");
}

void LogPatchOff(int step, const char* key, int32_t value) {
    HudLogLine line;
    BeginPatchLine(line, step);
    LogText(line, "off by its setting, ");
    LogText(line, key);
    LogText(line, "=");
    LogDecimal(line, value);
    WriteLogLine(line);
}

void LogPatchNotTried(int step, const char* why) {
    HudLogLine line;
    BeginPatchLine(line, step);
    LogText(line, "not tried: ");
    LogText(line, why);
    WriteLogLine(line);
}

// Makes one patch and logs its outcome; returns whether it was made.
bool Patch(int step, const HostPatchSite& site, uint32_t expected, uint32_t value) {
    const PatchResult result = PatchHostWord(site, expected, value);
    HudLogLine line;
    BeginPatchLine(line, step);
    if (result.outcome == PatchOutcome::Made) {
        LogText(line, "installed");
    } else if (result.outcome == PatchOutcome::HeldOther) {
        LogText(line, "skipped, ");
        LogFoundValue(line, site.wordAddress, 4, result.found, expected);
        LogText(line, "; another plug-in may have changed it");
    } else {
        LogText(line, "skipped, the memory protection could not be changed (error ");
        LogUnsigned(line, result.error);
        LogText(line, ")");
    }
    WriteLogLine(line);
    if (result.outcome != PatchOutcome::Made) NoteLeftOut(step);
    return result.outcome == PatchOutcome::Made;
}

// Returns whether any patch was made.
bool InstallHooks() {
    const HudSettingsRecord& settings = HudSettings;
    bool patched = false;

    // 1. The per-frame driver, in HostHudDraw's slot (its value was checked with the build).
    patched |= Patch(1, SlotSite(kHudSlotHudDraw), kHostHudDrawAddress, AddressOf(FrameHook));
    // 2. The hand icon is hidden.
    if (settings.Icon.HideGameHand != 0)
        patched |= Patch(2, SlotSite(kHudSlotHandDraw), kHostHandDrawAddress, AddressOf(HandHook));
    else
        LogPatchOff(2, "Icon.HideGameHand", settings.Icon.HideGameHand);
    // 3. The weapon HUD routine is run by WeaponHudHook, which adds the fallback after it.
    if (settings.Weapon.Enabled != 0)
        patched |= Patch(3, SlotSite(kHudSlotWeaponHudDraw), kHostWeaponHudDrawAddress, AddressOf(WeaponHudHook));
    else
        LogPatchOff(3, "Weapon.Enabled", settings.Weapon.Enabled);
    // 4. The swapper is hidden.
    if (settings.Weapon.HideSwapper != 0)
        patched |= Patch(4, SlotSite(kHudSlotSwapperDraw), kHostSwapperDrawAddress, AddressOf(SwapperHook));
    else
        LogPatchOff(4, "Weapon.HideSwapper", settings.Weapon.HideSwapper);

    if (settings.Weapon.Enabled == 0) {
        for (int step = 5; step <= 8; ++step) LogPatchOff(step, "Weapon.Enabled", settings.Weapon.Enabled);
        return patched;
    }
    HudLogLine groupLine;
    BeginPatchLine(groupLine, 5);
    LogText(groupLine, "not tried: the weapon routine's test failed");
    if (!WeaponGroupTest(groupLine)) {
        WriteLogLine(groupLine);
        NoteLeftOut(5);
        for (int step = 6; step <= 8; ++step) LogPatchNotTried(step, "the weapon routine's test failed (patch 5)");
        return patched;
    }

    // 5. The weapon sprite call draws the weapon box instead. When this site cannot be
    //    written, nothing else in the routine is touched.
    const uint32_t boxDisplacement = CallDisplacement(kWeaponSpriteCallSite, AddressOf(DrawWeaponBox));
    if (!Patch(5, OperandSite(kWeaponSpriteCallSite), kExpectedSpriteCallDisplacement, boxDisplacement)) {
        for (int step = 6; step <= 8; ++step) LogPatchNotTried(step, "patch 5 was not made, which ends the group");
        return patched;
    }
    patched = true;
    // 6. The call that closes the sprites also prints the box's texts (E8: call rel32).
    const uint8_t endSpritesOpcode = HostByte(kWeaponEndSpritesCallSite);
    if (endSpritesOpcode == kOpcodeCallRel32) {
        Patch(6, OperandSite(kWeaponEndSpritesCallSite), kExpectedEndSpritesCallDisplacement,
              CallDisplacement(kWeaponEndSpritesCallSite, AddressOf(FlushPendingTexts)));
    } else {
        HudLogLine line;
        BeginPatchLine(line, 6);
        LogText(line, "skipped, ");
        LogFoundValue(line, kWeaponEndSpritesCallSite, 1, endSpritesOpcode, kOpcodeCallRel32);
        LogText(line, "; another plug-in may have changed it");
        WriteLogLine(line);
        NoteLeftOut(6);
    }
    // 7, 8. Both pushes of the slot colour table point at the plug-in's own.
    Patch(7, OperandSite(kSlotColourPushSite1), kHostSlotColourTable, AddressOf(SlotColourTable));
    Patch(8, OperandSite(kSlotColourPushSite2), kHostSlotColourTable, AddressOf(SlotColourTable));
    return patched;
}

// The host keeps calling into the plug-in for the rest of the process, so once anything
// is patched the module must never be unloaded under it.
void PinModule() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&HandHook), &self);
}

}  // namespace

extern "C" BOOL WINAPI OnAttach(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    // The settings path and the one key Plugin.Log come first, so that the log can say
    // why a build was refused; neither changes anything in the game.
    BuildSettingsPath(module);
    LoadLogSetting();
    if (HudSettings.Plugin.Log != 0) LogStart(module);
    if (!HostBuildCheck()) return TRUE;
    LoadHudSettingsAtStart();
    if (InstallHooks()) PinModule();
    LogSettingsFindings();
    PostStartNotice(PatchesLeftOut.count != 0 ? kPatchSteps[PatchesLeftOut.firstStep].seenWhenLeftOut : nullptr,
                    PatchesLeftOut.count);
    return TRUE;
}
