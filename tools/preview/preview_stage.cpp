#include "tools/preview/preview_stage.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/hud_notice.h"
#include "settings/live_settings.h"

#include "core/hud_log.h"
#include "settings/profile_text.h"
#include "settings/setting_ratio.h"
#include "settings/setting_rules.h"
#include "tools/common/plugin_files.h"
#include "tools/common/whole_file.h"
#include "tools/common/wide_text.h"

namespace {

std::string TextureName(uint32_t texture) {
    if (texture < 0x10000) return "";
    const char* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(texture) + sim::map::texture::kName);
    std::string out;
    while (out.size() < 40 && !IsBadReadPtr(name + out.size(), 1) && name[out.size()] != '\0') out += name[out.size()];
    return out;
}

// The plug-in's copies lie in %TEMP%\hud_preview\PID-N\K: one run folder for each
// process, one folder for each copy. A copy whose plug-in has patched the host pins
// itself: it stays loaded until the process ends, and neither Windows nor Wine deletes the
// file of a loaded module. Such copies outlive their process, so each run first removes
// the run folders of processes that have ended. A process holds its run's marker file
// PID-N.run open, without sharing its deletion, for as long as it runs; the file goes
// with the last handle, so a folder whose marker can be deleted (or is gone) is no one's.
void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(Wide(folder + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = Utf8(entry.cFileName);
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) RemoveTree(path);
            else DeleteFileW(Wide(path).c_str());
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(Wide(folder).c_str());
}

void RemoveEndedRuns(const std::string& root) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(Wide(root + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = Utf8(entry.cFileName);
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || name == "." || name == "..") continue;
        const std::string marker = root + "\\" + name + ".run";
        if (DeleteFileW(Wide(marker).c_str()) == 0 && GetLastError() != ERROR_FILE_NOT_FOUND) continue;  // still running
        RemoveTree(root + "\\" + name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

std::string gRunFolder;
HANDLE gRunMarker = INVALID_HANDLE_VALUE;

// At exit: the marker goes first, then whatever of the run can be deleted.
void RemoveThisRun() {
    if (gRunMarker != INVALID_HANDLE_VALUE) CloseHandle(gRunMarker);
    gRunMarker = INVALID_HANDLE_VALUE;
    RemoveTree(gRunFolder);
}

// %TEMP%\hud_preview (UTF-8, in any script); empty when there is no temporary folder.
std::string PreviewRoot() {
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) return "";
    return Utf8(std::wstring(temp, n)) + "hud_preview";
}

// This process's run folder, made at the first call; empty when none can be made.
const std::string& RunFolder() {
    if (!gRunFolder.empty()) return gRunFolder;
    const std::string root = PreviewRoot();
    if (root.empty()) return gRunFolder;
    CreateDirectoryW(Wide(root).c_str(), nullptr);
    RemoveEndedRuns(root);
    // Process ids are reused: a name taken by an earlier run that is still there is passed over.
    for (int counter = 1;; ++counter) {
        const std::string folder = root + "\\" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter);
        HANDLE marker = CreateFileW(Wide(folder + ".run").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (marker == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return gRunFolder;
        }
        if (CreateDirectoryW(Wide(folder).c_str(), nullptr) == 0) {
            CloseHandle(marker);
            if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return gRunFolder;
        }
        gRunMarker = marker;
        gRunFolder = folder;
        std::atexit(RemoveThisRun);
        return gRunFolder;
    }
}

// A new folder for one copy of the plug-in, so that every copy is a new module with its
// own process attach; empty when none can be made.
std::string NewCopyFolder() {
    static int counter = 0;
    const std::string& run = RunFolder();
    if (run.empty()) return "";
    for (;;) {
        const std::string folder = run + "\\" + std::to_string(++counter);
        if (CreateDirectoryW(Wide(folder).c_str(), nullptr)) return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return "";
    }
}

// Another plug-in's routine in a HUD table slot, as the game sees it: a jump on to the
// game's own routine (E9 rel32), so that what the slot drew before is still drawn.
uint32_t RoutineJumpingTo(uint32_t target) {
    static uint8_t* code = nullptr;
    static size_t used = 0;
    if (code == nullptr)
        code = static_cast<uint8_t*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (code == nullptr || used + 5 > 4096) return 0;
    uint8_t* jump = code + used;
    used += 8;
    const uint32_t from = sim::Address(jump);
    const uint32_t displacement = target - (from + 5);
    jump[0] = 0xE9;
    std::memcpy(jump + 1, &displacement, 4);
    FlushInstructionCache(GetCurrentProcess(), jump, 5);
    return from;
}

// What another plug-in changed in the game before the plug-in's start (PreviewScenario::startProblem).
void StageStartProblem(const std::string& problem) {
    if (problem == "hand" || problem == "swapper") {
        const uint32_t slot = problem == "hand" ? sim::map::kSlotHand : sim::map::kSlotSwapper;
        const uint32_t routine = RoutineJumpingTo(sim::Slot(slot));
        if (routine != 0) sim::HostWrite32(slot, routine);
    } else if (problem == "weaponroutine") {
        // The first colour push of the weapon routine reads a copy of the game's table.
        void* table = sim::Allocate(sizeof(sim::kHostSlotColourWords));
        std::memcpy(table, sim::kHostSlotColourWords, sizeof(sim::kHostSlotColourWords));
        sim::HostWrite32(sim::map::kColourPushSite1 + 1, sim::Address(table));
    }
}

bool FrameShowsNotice() {
    for (const sim::Print& p : sim::Prints())
        if (p.x == kNoticeX && p.y == kNoticeY) return true;
    return false;
}

// A save of the settings file with the scenario's edits, once the plug-in looks at the
// file again (it looks every 250 ms of the wall clock), and frames until its notice shows
// (the reading and the check of its findings take a few frames); at most 2000 of them.
void PlaySave(const PreviewScenario& scenario, const std::string& ini, const std::string& iniText) {
    // Its last-write time moved on, so that the profile service does not keep the old text.
    sim::WriteFile(ini, SettingsWithEdits(iniText, scenario.saveEdits));
    Sleep(kSettingsCheckInterval + 20);
    for (int frame = 0; frame < 2000 && !FrameShowsNotice(); ++frame) {
        sim::ClearCalls();
        sim::RunFrame();
    }
}

}  // namespace

void RemoveEndedPreviewRuns() {
    const std::string root = PreviewRoot();
    if (root.empty()) return;
    RemoveEndedRuns(root);
    RemoveDirectoryW(Wide(root).c_str());  // only when no run is left in it
}

void StageScenario(const PreviewScenario& s, int width, int height) {
    sim::ScreenWidth() = width;
    sim::ScreenHeight() = height;
    sim::RadarRect() = {s.radarRect[0], s.radarRect[1], s.radarRect[2], s.radarRect[3]};
    sim::WeaponRect() = {s.weaponRect[0], s.weaponRect[1], s.weaponRect[2], s.weaponRect[3]};
    sim::HealthRect() = {s.healthRect[0], s.healthRect[1]};
    sim::MeterRect() = {s.meterRect[0], s.meterRect[1]};
    sim::FrameTime() = s.frameTime;
    sim::CurrentSlot() = s.currentSlot;
    sim::Scene().hudActive = static_cast<uint8_t>(s.hudActive);
    sim::Scene().weaponHudReachesSpriteCall = s.weaponHudReachesSpriteCall;
    sim::Scene().texturesLeftMissing = s.missingTextures;
    if (s.insaneCount != 0) sim::NewInsaneState(s.insaneCount);
    for (const auto& icon : s.slotIcons) sim::SlotIcon(icon.first) = sim::NewTexture(icon.second);
    for (const auto& name : s.typeNames) {
        std::wstring wide(name.second.begin(), name.second.end());
        sim::SetTypeName(name.first, wide);
    }
    for (const auto& text : s.texts) sim::SetLookupText(text.first, std::wstring(text.second.begin(), text.second.end()));
    if (!s.player) return;
    sim::Player p = sim::NewPlayer();
    p.health() = s.health;
    p.maxHealth() = s.maxHealth;
    p.secondMeter() = s.secondMeter;
    p.moveMode() = s.moveMode;
    sim::SetWalking(p.movement(), s.walking ? 1 : 0);
    p.contextState() = s.contextState;
    p.statusFlags() = static_cast<uint8_t>(s.statusFlags);
    p.tintSelect() = s.tintSelect;
    if (!s.weapon) return;
    sim::Weapon w = sim::NewWeapon(s.internalName, s.weaponType, s.ammoBefore, s.ammoAfter);
    sim::SetAmmoKind(w.ammo(), s.ammoKind);
    p.slot(s.weaponSlot) = w.base;
}

void KeepCalls(StagedFrame& frame) {
    frame.calls = sim::Calls();
    for (const sim::Call& c : frame.calls)
        if (c.fn == sim::Fn::DrawSprite && c.args[8] != 0) frame.textureNames[c.args[8]] = TextureName(c.args[8]);
    frame.radar = sim::RadarRect();
    frame.weaponRect = sim::WeaponRect();
}

const SettingKey& WeaponAreaKey() {
    return kSettingKeys[SettingKeyIndexAt(static_cast<uint32_t>(offsetof(HudSettingsRecord, Weapon.Area)))];
}

namespace {

// The area key as the plug-in's loader reads it from the settings file at `path`: the
// value text in the loader's 32-byte buffer, through the plug-in's own ratio parser, which
// gives 0 for an empty, bad or absent value as the loader keeps it.
float WeaponAreaOf(const std::string& path) {
    char value[32];
    const SettingKey& key = WeaponAreaKey();
    ReadProfileText(key.section, key.key, "", value, sizeof(value), Wide(path).c_str());
    float ratio = 0;
    ParseSettingRatio(value, &ratio);
    return ratio;
}

// The value the profile service gives for a key of the settings file at `path` (`missing`
// when the key is absent), or `missing` when there is no file.
std::string ProfileValue(const std::string& path, const char* section, const std::string& key,
                         const char* missing) {
    if (path.empty()) return missing;
    char value[256];
    ReadProfileText(section, key.c_str(), missing, value, sizeof(value), Wide(path).c_str());
    return value;
}

// Which keys chose the stance icon's texture, the weapon icon's and the weapon's name: the
// state's Context key when it names a texture, else the pose key of the movement; the
// per-weapon entries of the scenario's weapon when they are written.
void NameChoosingKeys(const PreviewScenario& s, const std::string& ini, StagedFrame& frame) {
    if (s.contextState >= 0 && s.contextState < kContextStateCount) {
        const std::string key = "State" + std::to_string(s.contextState);
        const SettingKey* setting = FindSettingKey("Context", key.c_str());
        if (setting != nullptr && !ProfileValue(ini, "Context", key, setting->textDefault).empty())
            frame.stanceKey = "[Context] " + key;
    }
    if (frame.stanceKey.empty())
        frame.stanceKey = s.moveMode == 3 ? "[Icon] RunPose" : s.walking ? "[Icon] WalkPose" : "[Icon] IdlePose";
    if (!s.weapon) return;
    const char* const icons = PerWeaponSectionName(PerWeaponSection::Icons);
    const char* const names = PerWeaponSectionName(PerWeaponSection::Names);
    if (!ProfileValue(ini, icons, s.internalName, "").empty())
        frame.weaponIconKey = std::string("[") + icons + "] " + s.internalName;
    if (!ProfileValue(ini, names, s.internalName, "").empty())
        frame.weaponNameKey = std::string("[") + names + "] " + s.internalName;
}

}  // namespace

StagedFrame PlayScenario(const PreviewScenario& scenario, int width, int height, const std::string& pluginPath,
                         bool hasIni, const std::string& iniText, const TextMeasure& measure) {
    StagedFrame frame;
    frame.width = width;
    frame.height = height;
    sim::ResetHost();
    sim::Scene().findEveryTexture = true;
    if (measure) {
        sim::Scene().measureText = [measure](const std::string& text, float scale, int32_t font) {
            return measure(text, scale, font, sim::ScreenWidth(), sim::ScreenHeight());
        };
    }
    StageScenario(scenario, width, height);

    HMODULE module = nullptr;
    std::string folder, copy, ini;
    if (!pluginPath.empty()) {
        folder = NewCopyFolder();
        if (folder.empty()) {
            frame.error = "cannot make a folder for the plug-in's copy in the temporary folder";
            return frame;
        }
        copy = folder + "\\hud.asi";
        ini = folder + "\\hud.ini";
        if (!CopyFileW(Wide(pluginPath).c_str(), Wide(copy).c_str(), FALSE)) {
            frame.error = "cannot copy the plug-in " + pluginPath;
            RemoveDirectoryW(Wide(folder).c_str());
            return frame;
        }
        if (hasIni) {
            FILE* f = _wfopen(Wide(ini).c_str(), L"wb");
            if (f != nullptr) {
                std::fwrite(iniText.data(), 1, iniText.size(), f);
                std::fclose(f);
            }
            frame.weaponArea = WeaponAreaOf(ini);
        }
        StageStartProblem(scenario.startProblem);
        module = LoadLibraryW(Wide(copy).c_str());
        if (module == nullptr) {
            frame.error = "cannot load the plug-in " + pluginPath + " (error " + std::to_string(GetLastError()) + ")";
        }
    }
    if (pluginPath.empty() || module != nullptr) {
        sim::RunFrames(scenario.frames - 1);
        sim::ClearCalls();
        sim::RunFrame();
        if (module != nullptr && !scenario.saveEdits.empty()) PlaySave(scenario, ini, hasIni ? iniText : "");
        KeepCalls(frame);
        NameChoosingKeys(scenario, hasIni ? ini : std::string(), frame);
        frame.ok = true;
    }
    if (module != nullptr) FreeLibrary(module);
    if (!folder.empty()) {
        const std::string log = Utf8(LogPathOf(Wide(copy)));
        ReadWholeFile(log.c_str(), frame.log, 2 * kHudLogLimit);
        DeleteFileW(Wide(log).c_str());
        DeleteFileW(Wide(copy).c_str());
        DeleteFileW(Wide(ini).c_str());
        RemoveDirectoryW(Wide(folder).c_str());
    }
    return frame;
}
