/*
 * Plays one described scenario in the simulated host and hands back the calls recorded in its last
 * frame. PlayScenario resets the host, has StageScenario fill in the screen, player and weapon,
 * loads a private copy of the plug-in, runs the frames and has KeepCalls copy the result before
 * the plug-in is unloaded. The simulated host is global state that these steps share, so the reset
 * must come before the staging and only one scenario can be played at a time. With an empty
 * plug-in path the host runs alone.
 */
#include "tools/preview_stage.h"

#include <windows.h>

#include <cstdio>

namespace {

std::string TextureName(uint32_t texture) {
    if (texture < 0x10000) return "";
    const char* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(texture) + sim::map::texture::kName);
    // Reading stops at the terminating zero, at the first unreadable byte or after 40 characters,
    // so a bad pointer gives a short or empty name.
    std::string out;
    while (out.size() < 40 && !IsBadReadPtr(name + out.size(), 1) && name[out.size()] != '\0') out += name[out.size()];
    return out;
}

// A new folder for one copy of the plug-in; every copy is a new module with its own
// process attach.
std::string NewCopyFolder() {
    char temp[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, temp);
    const std::string root = std::string(temp, n) + "hud_preview";
    CreateDirectoryA(root.c_str(), nullptr);
    static int counter = 0;
    for (;;) {
        // The process id keeps two running previews apart and the counter separates the copies
        // within one. Creating a folder that already exists fails, so a leftover one is passed
        // over for the next number.
        const std::string folder =
            root + "\\" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
        if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
    }
}

}  // namespace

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
        // Each byte is widened by itself without any decoding, so only ASCII text comes through as
        // written.
        std::wstring wide(name.second.begin(), name.second.end());
        sim::SetTypeName(name.first, wide);
    }
    for (const auto& text : s.texts) sim::SetLookupText(text.first, std::wstring(text.second.begin(), text.second.end()));
    // Without a player the weapon settings are ignored too, since a weapon is put into a player's
    // slot.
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

// The calls hold only texture addresses, so the names are looked up now, while this scene still
// stands. Argument 8 is the texture; 0 means none and gets no entry.
void KeepCalls(StagedFrame& frame) {
    frame.calls = sim::Calls();
    for (const sim::Call& c : frame.calls)
        if (c.fn == sim::Fn::DrawSprite && c.args[8] != 0) frame.textureNames[c.args[8]] = TextureName(c.args[8]);
    frame.radar = sim::RadarRect();
    frame.weaponRect = sim::WeaponRect();
}

StagedFrame PlayScenario(const PreviewScenario& scenario, int width, int height, const std::string& pluginPath,
                         bool hasIni, const std::string& iniText, const TextMeasure& measure) {
    StagedFrame frame;
    frame.width = width;
    frame.height = height;
    sim::ResetHost();
    sim::Scene().findEveryTexture = true;
    if (measure) {
        // The callback outlives this call inside the host, so it keeps its own copy of the measure
        // function.
        sim::Scene().measureText = [measure](const std::string& text, float scale, int32_t font) {
            return measure(text, scale, font, sim::ScreenWidth(), sim::ScreenHeight());
        };
    }
    StageScenario(scenario, width, height);

    HMODULE module = nullptr;
    std::string folder, copy, ini;
    if (!pluginPath.empty()) {
        folder = NewCopyFolder();
        copy = folder + "\\hud.asi";
        ini = folder + "\\hud.ini";
        if (!CopyFileA(pluginPath.c_str(), copy.c_str(), FALSE)) {
            frame.error = "cannot copy the plug-in " + pluginPath;
            RemoveDirectoryA(folder.c_str());
            return frame;
        }
        // The file is written before the load, so it is in place during the plug-in's process
        // attach.
        if (hasIni) {
            FILE* f = std::fopen(ini.c_str(), "wb");
            if (f != nullptr) {
                std::fwrite(iniText.data(), 1, iniText.size(), f);
                std::fclose(f);
            }
        }
        module = LoadLibraryA(copy.c_str());
        if (module == nullptr) {
            frame.error = "cannot load the plug-in " + pluginPath + " (error " + std::to_string(GetLastError()) + ")";
        }
    }
    if (pluginPath.empty() || module != nullptr) {
        // Earlier frames only let the state build up: with 3 frames, two run first, their calls
        // are cleared, and the third is kept.
        sim::RunFrames(scenario.frames - 1);
        sim::ClearCalls();
        sim::RunFrame();
        KeepCalls(frame);
        frame.ok = true;
    }
    // Windows does not delete the file of a loaded module, and a folder must be empty to be
    // removed, hence this order.
    if (module != nullptr) FreeLibrary(module);
    if (!folder.empty()) {
        DeleteFileA(copy.c_str());
        DeleteFileA(ini.c_str());
        RemoveDirectoryA(folder.c_str());
    }
    return frame;
}
