// The module entry point: checks the host build, reads the settings and installs the
// plug-in's routines into the host. Nothing is undone later.
#include <windows.h>

#include "core/hud_log.h"
#include "core/module_paths.h"
#include "core/system_version.h"
#include "settings/hud_settings.h"
#include "settings/live_settings.h"
#include "settings/load_settings.h"
#include "settings/profile_text.h"
#include "settings/settings_changes.h"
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

// The plug-in's own path as the loader gives it, read once at attach: the settings file's
// path comes from it, and the log names it.
wchar_t ModulePathText[kModulePathCapacity];
uint32_t ModulePathLength = 0;

// A module's path into `path` (`capacity` units); its length, or 0 when it is not known or
// does not fit: an answer that fills the buffer was cut, and a cut path names another
// file, so it is never used.
uint32_t ModulePath(HMODULE module, wchar_t* path, uint32_t capacity) {
    const DWORD length = GetModuleFileNameW(module, path, capacity);
    if (length == 0 || length >= capacity) {
        path[0] = 0;
        return 0;
    }
    path[length] = 0;
    return length;
}

bool IsFileAt(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The settings file beside the plug-in: from kShortPathLimit units on in its long form,
// and not at all when the profile service does not take that (it is then noted, for the
// log and the notice, and no lookup goes to the file).
void BuildSettingsPath(HMODULE module) {
    ModulePathLength = ModulePath(module, ModulePathText, kModulePathCapacity);
    wchar_t* path = SettingsFile.path;
    for (uint32_t i = 0; i <= ModulePathLength; ++i) path[i] = ModulePathText[i];
    const uint32_t length = SettingsPathInPlace(path, ModulePathLength);
    if (length < kShortPathLimit) return;
    for (uint32_t i = 0; i <= length; ++i) SettingsFile.refusedPath[i] = path[i];
    // The long form's prefix holds no '.': the settings path of the long module path is
    // the long settings path.
    SettingsPathInPlace(path, CopyInLongForm(ModulePathText, ModulePathLength, path));
    const bool found = IsFileAt(path);
    if (ProfileServiceTakesPath(path, found)) {
        SettingsFile.refusedPath[0] = 0;
        return;
    }
    SettingsFile.refusedLength = length;
    SettingsFile.refusedFileFound = found ? 1 : 0;
    path[0] = 0;
}

// "system: Windows 10.0 build 19045" or, under Wine, "system: Windows 6.1 build 7601, Wine 8.0".
void LogSystemLine() {
    HudLogLine line;
    LogBegin(line, "system: ");
    LogSystemVersion(line, ReadSystemVersion());
    WriteLogLine(line);
}

// The first lines of the log: who is loaded into what, on which system, and which
// settings file counts.
void LogStart() {
    // Without its own path the plug-in knows no place for the log beside it.
    if (ModulePathLength == 0) return;
    if (!OpenHudLog(ModulePathText)) return;
    static wchar_t gamePath[kModulePathCapacity];
    const bool gameKnown = ModulePath(nullptr, gamePath, kModulePathCapacity) != 0;
    HudLogLine line;
    LogBegin(line, HUD_LOG_TITLE ": ");
    LogPath(line, ModulePathText);
    LogText(line, ", game ");
    if (gameKnown) LogPath(line, gamePath);
    else LogText(line, "(its path is not known)");
    WriteLogLine(line);
    LogSystemLine();
    LogBegin(line, "settings file: ");
    if (SettingsFile.refusedLength != 0) {
        LogPath(line, SettingsFile.refusedPath);
        LogText(line, SettingsFile.refusedFileFound != 0 ? ", found, not read: its path is " : ", not found; its path is ");
        LogUnsigned(line, SettingsFile.refusedLength);
        LogText(line, HUD_SETTINGS_PATH_TOO_LONG);
        WriteLogLine(line);
        return;
    }
    LogPath(line, SettingsFile.path);
    LogText(line, IsFileAt(SettingsFile.path) ? ", found" : ", not found: defaults used");
    WriteLogLine(line);
}

// The protection of a slot's word is lifted; of an instruction, its 5 bytes, whose 4-byte
// operand after the opcode is written.
HostPatchSite SiteOf(const HostPatchRow& row) {
    if (row.kind == PatchKind::Slot) return {row.address, 4, row.address};
    return {row.address, 5, PatchWordAddress(row)};
}

// What each patch's place receives, one entry per row of kHostPatches in the rows' order:
// the plug-in's routine or table for a slot or a push, the routine a call reaches. Each
// entry is a constant function, so the table is constant data (the plug-in runs no
// start-up code).
constexpr uint32_t (*const kPatchTargets[])() = {
    [] { return AddressOf(FrameHook); },          // 1 frame slot
    [] { return AddressOf(HandHook); },           // 2 hand icon slot
    [] { return AddressOf(WeaponHudHook); },      // 3 weapon HUD slot
    [] { return AddressOf(SwapperHook); },        // 4 swapper slot
    [] { return AddressOf(DrawWeaponBox); },      // 5 weapon sprite call
    [] { return AddressOf(FlushPendingTexts); },  // 6 end-of-sprites call
    [] { return AddressOf(SlotColourTable); },    // 7 first slot colour push
    [] { return AddressOf(SlotColourTable); },    // 8 second slot colour push
};
static_assert(sizeof(kPatchTargets) / sizeof(kPatchTargets[0]) == static_cast<size_t>(kHostPatchCount),
              "what each patch row's place receives");

// The word a patch writes: the target itself, or for a call the displacement that reaches it.
uint32_t ReplacementWord(const HostPatchRow& row) {
    const uint32_t target = kPatchTargets[row.step - 1]();
    return row.kind == PatchKind::Call ? CallDisplacement(row.address, target) : target;
}

// Whether every GroupTest member of the group holds the game's own opcode and word, in
// the rows' order; when not, `line` says which differ.
bool GroupTest(PatchGroup group, HudLogLine& line) {
    bool holds = true;
    auto compare = [&](uintptr_t address, uint32_t bytes, uint32_t expected) {
        const uint32_t found = HostValue(address, bytes);
        if (found == expected) return;
        LogText(line, holds ? ": " : "; ");
        LogFoundValue(line, address, bytes, found, expected);
        holds = false;
    };
    for (const HostPatchRow& row : kHostPatches) {
        if (row.group != group || row.check != PatchCheck::GroupTest) continue;
        if (row.kind != PatchKind::Slot) compare(row.address, 1, PatchOpcode(row.kind));
        compare(PatchWordAddress(row), 4, row.expected);
    }
    return holds;
}

// The patches that their settings asked for and that were left out, for the start notice.
struct PatchesLeftOutRecord {
    uint32_t count;
    int firstStep;  // 0: none
};
PatchesLeftOutRecord PatchesLeftOut = {};

void NoteLeftOut(const HostPatchRow& row) {
    if (PatchesLeftOut.count++ == 0) PatchesLeftOut.firstStep = row.step;
}

void BeginPatchLine(HudLogLine& line, const HostPatchRow& row) {
    LogBegin(line, "patch ");
    LogDecimal(line, row.step);
    LogText(line, " (");
    LogText(line, row.name);
    LogText(line, "): ");
}

void LogPatchOff(const HostPatchRow& row, const SettingKey& key, int32_t value) {
    HudLogLine line;
    BeginPatchLine(line, row);
    LogText(line, "off by its setting, ");
    LogSettingKeyName(line, key);
    LogText(line, "=");
    LogDecimal(line, value);
    WriteLogLine(line);
}

// Why the rest of a group is not tried.
enum class GroupEnd : uint8_t { No, TestFailed, AnchorNotMade };

// "the weapon routine's test failed", as the log names the group.
void LogGroupTestFailed(HudLogLine& line, PatchGroup group) {
    (void)group;  // the one group there is
    LogText(line, "the weapon routine's test failed");
}

void LogPatchNotTried(const HostPatchRow& row, GroupEnd why, const HostPatchRow& anchor) {
    HudLogLine line;
    BeginPatchLine(line, row);
    LogText(line, "not tried: ");
    if (why == GroupEnd::TestFailed) {
        LogGroupTestFailed(line, row.group);
        LogText(line, " (patch ");
        LogDecimal(line, anchor.step);
        LogText(line, ")");
    } else {
        LogText(line, "patch ");
        LogDecimal(line, anchor.step);
        LogText(line, " was not made, which ends the group");
    }
    WriteLogLine(line);
}

// Makes one patch and logs its outcome; returns whether it was made. An instruction
// compared at the write is left alone when its opcode is not the game's.
bool Patch(const HostPatchRow& row) {
    HudLogLine line;
    BeginPatchLine(line, row);
    if (row.kind != PatchKind::Slot && row.check == PatchCheck::AtWrite) {
        const uint8_t opcode = HostByte(row.address);
        if (opcode != PatchOpcode(row.kind)) {
            LogText(line, "skipped, ");
            LogFoundValue(line, row.address, 1, opcode, PatchOpcode(row.kind));
            LogText(line, "; another plug-in may have changed it");
            WriteLogLine(line);
            NoteLeftOut(row);
            return false;
        }
    }
    const HostPatchSite site = SiteOf(row);
    const PatchResult result = PatchHostWord(site, row.expected, ReplacementWord(row));
    if (result.outcome == PatchOutcome::Made) {
        LogText(line, "installed");
    } else if (result.outcome == PatchOutcome::HeldOther) {
        LogText(line, "skipped, ");
        LogFoundValue(line, site.wordAddress, 4, result.found, row.expected);
        LogText(line, "; another plug-in may have changed it");
    } else {
        LogText(line, "skipped, the memory protection could not be changed (error ");
        LogUnsigned(line, result.error);
        LogText(line, ")");
    }
    WriteLogLine(line);
    if (result.outcome != PatchOutcome::Made) NoteLeftOut(row);
    return result.outcome == PatchOutcome::Made;
}

// Every patch in the rows' order, each behind its gate; a group behind its test and its
// anchor. Returns whether any patch was made.
bool InstallHooks() {
    bool patched = false;
    // The group under way: its anchor, and whether the rest of it is tried.
    const HostPatchRow* anchor = nullptr;
    GroupEnd groupEnd = GroupEnd::No;
    for (const HostPatchRow& row : kHostPatches) {
        if (row.gate != PatchGate::None) {
            const SettingKey& key = PatchGateKey(row.gate);
            const int32_t value = SettingInteger(key, HudSettings);
            if (value == 0) {
                LogPatchOff(row, key, value);
                continue;
            }
        }
        if (row.anchor) {
            anchor = &row;
            groupEnd = GroupEnd::No;
            HudLogLine line;
            BeginPatchLine(line, row);
            LogText(line, "not tried: ");
            LogGroupTestFailed(line, row.group);
            if (!GroupTest(row.group, line)) {
                WriteLogLine(line);
                NoteLeftOut(row);
                groupEnd = GroupEnd::TestFailed;
                continue;
            }
        } else if (row.group != PatchGroup::Alone && anchor != nullptr && groupEnd != GroupEnd::No) {
            LogPatchNotTried(row, groupEnd, *anchor);
            continue;
        }
        const bool made = Patch(row);
        patched |= made;
        if (row.anchor && !made) groupEnd = GroupEnd::AnchorNotMade;
    }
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
    // The settings come first, so that the log can say why a build was refused; reading
    // them changes nothing in the game. Each key is read once: its value, and what the
    // log's findings say of it.
    BuildSettingsPath(module);
    LoadHudSettingsAtStart();
    if (HudSettings.Plugin.Log != 0) LogStart();
    if (!HostBuildCheck()) return TRUE;
    LogSettingsFileAtStart();
    if (InstallHooks()) PinModule();
    LogSettingsFindings();
    PostStartNotice(PatchesLeftOut.count != 0 ? kHostPatches[PatchesLeftOut.firstStep - 1].seenWhenLeftOut : nullptr,
                    PatchesLeftOut.count);
    return TRUE;
}
