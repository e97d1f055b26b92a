// The simulated game as a program of its own, for the install layouts: started in a game
// folder, it loads its plug-ins the way players' games do, through an ASI loader beside
// it, and then runs frames as the tests do. Two builds of this file:
//  - sim_game.exe imports the loader (dinput8.dll's DirectInput8Create), so that the
//    loader's process attach comes before the program's own start-up;
//  - sim_game_late.exe (SIM_GAME_LOADS_LATER) loads the DLL its command line names with
//    LoadLibrary once its main runs, then goes on.
// Either way its start-up calls GetSystemTimeAsFileTime before main, and every frame once,
// as a game's runtime and timer do; a loader hooks that call.
//
// Its image holds the game's values before its imports load, in the pages its file holds
// (sim_game_pages.cpp: what the plug-in's build check compares and its patch sites hold);
// the rest (the routines' code, the globals) is written from a TLS callback, which runs at
// the process attach, before the entry point and so before the start-up call a loader
// hooks. At the end it writes
// what happened into game.result beside itself, one "key=value" a line:
//   before_main=1      the HUD draw slot was patched when main began
//   folder_at_main=... the current folder when main began (the loader puts it back)
//   plugin=...         each copy of the plug-in loaded, in the order of the loads
//   patcher=...        the copy whose routine stands in the HUD draw slot
//   patched=N          how many of the eight places hold another value than the game's
//   drew=N             in how many of the frames the weapon box was drawn
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>

#include "hostsim/host_functions.h"
#include "hostsim/hostsim.h"

#ifndef SIM_GAME_LOADS_LATER
extern "C" HRESULT WINAPI DirectInput8Create(HINSTANCE, DWORD, const void*, void**, void*);
#endif

namespace {

constexpr int kFrames = 5;

// The whole image, before the entry point: what the file's pages hold is written over with
// the same values.
void NTAPI FillImageAtLoad(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_PROCESS_ATTACH) sim::ResetHostImage();
}

std::string ModulePath(HMODULE module) {
    wchar_t path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH * 4);
    return sim::Utf8(std::wstring(path, n));
}

// The eight places the plug-in patches that hold another value than the game's own.
int PatchedPlaces() {
    struct Place {
        uint32_t address, original;
    };
    namespace map = sim::map;
    const Place places[] = {
        {map::kSlotHudDraw, map::kHudDraw},
        {map::kSlotHand, map::kHandDraw},
        {map::kSlotWeaponHud, map::kWeaponHudDraw},
        {map::kSlotSwapper, map::kSwapperDraw},
        {map::kSpriteCallSite + 1, map::kDrawSprite - (map::kSpriteCallSite + 5)},
        {map::kEndSpritesCallSite + 1, map::kEndSprites - (map::kEndSpritesCallSite + 5)},
        {map::kColourPushSite1 + 1, map::kHostSlotColours},
        {map::kColourPushSite2 + 1, map::kHostSlotColours},
    };
    int patched = 0;
    for (const Place& p : places) patched += sim::At<uint32_t>(p.address) != p.original ? 1 : 0;
    return patched;
}

// Whether the frame's sprites hold the weapon box's texture.
bool BoxDrawn() {
    for (const sim::Sprite& s : sim::Sprites())
        if (s.texture != 0 && std::string(reinterpret_cast<const char*>(s.texture + sim::map::texture::kName)) == "wpnbox")
            return true;
    return false;
}

}  // namespace

extern "C" {
__attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK kSimGameFillImage = FillImageAtLoad;

// The program's entry point: the runtime's start-up, which calls the hooked routine first.
int mainCRTStartup();
int SimGameStart() {
    FILETIME time;
    GetSystemTimeAsFileTime(&time);
    return mainCRTStartup();
}
}

#ifdef SIM_GAME_LOADS_LATER
// wmain (linked with -municode, as the tools are): the DLL's path arrives as wide
// characters, whatever script its folders are named in.
int wmain(int argc, wchar_t** argv) {
#else
int main() {
#endif
    const bool beforeMain = sim::Slot(sim::map::kSlotHudDraw) != sim::map::kHudDraw;
    wchar_t folder[MAX_PATH * 4];
    const DWORD folderUnits = GetCurrentDirectoryW(MAX_PATH * 4, folder);
    sim::ResetHostKeepingImage();
    sim::Scene().findEveryTexture = true;
    sim::Player player = sim::NewPlayer();
    player.slot(1) = sim::NewWeapon("colt", 2, 6, 30).base;
#ifdef SIM_GAME_LOADS_LATER
    if (argc > 1) LoadLibraryW(argv[1]);
#else
    // Referenced, so that the import stays; a game asks for its input devices later.
    if (GetTickCount() == 0) DirectInput8Create(nullptr, 0, nullptr, nullptr, nullptr);
#endif
    int drew = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        FILETIME time;
        GetSystemTimeAsFileTime(&time);
        sim::ClearCalls();
        sim::RunFrame();
        drew += BoxDrawn() ? 1 : 0;
    }

    std::string result = "before_main=" + std::string(beforeMain ? "1" : "0") + "\n";
    result += "folder_at_main=" + sim::Utf8(std::wstring(folder, folderUnits)) + "\n";
    const HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    MODULEENTRY32W module;
    module.dwSize = sizeof(module);
    for (BOOL more = Module32FirstW(modules, &module); more; more = Module32NextW(modules, &module))
        if (sim::IsPluginModule(module.hModule)) result += "plugin=" + ModulePath(module.hModule) + "\n";
    CloseHandle(modules);
    HMODULE patcher = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(sim::Slot(sim::map::kSlotHudDraw))),
                           &patcher) &&
        patcher != GetModuleHandleW(nullptr))
        result += "patcher=" + ModulePath(patcher) + "\n";
    result += "patched=" + std::to_string(PatchedPlaces()) + "\n";
    result += "drew=" + std::to_string(drew) + "\n";
    const std::string self = ModulePath(nullptr);
    sim::WriteFile(self.substr(0, self.find_last_of('\\')) + "\\game.result", result);
    return 0;
}
