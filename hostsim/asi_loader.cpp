// A stand-in for an ASI loader, the proxy DLL beside a game (dinput8.dll, winmm.dll, ...)
// that loads the .asi plug-ins it finds, for the install layouts' tests. It is written
// from what such a loader was measured to do, not from any loader's code:
//  - at its process attach it hooks the game's import of GetSystemTimeAsFileTime, a call
//    the game's start-up makes before its main; on the first call of it (at start-up for a
//    game that imports the loader, the next one for a game that loads it later) it loads
//    the plug-ins, then answers the call;
//  - it looks in its own folder, then scripts\ and plugins\ (each with one level of
//    subfolders), then update\; in each folder its .asi files in the order of their names,
//    then its subfolders' in the order of theirs;
//  - while a plug-in's entry point runs, the current folder is the plug-in's own folder;
//  - its settings file, its own name with the extension ini (else global.ini beside it),
//    narrows that to scripts\ with loadfromscriptsonly=1 in any section.
// Its folder table is its own, written apart from the folder check's
// (tools/check/game_check.cpp), so that the install table tests one against the other.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace {

constexpr size_t kPathUnits = 1024;
constexpr size_t kNamesInAFolder = 256;

struct SearchRow {
    const wchar_t* folder;  // below the loader's own folder; empty: that folder itself
    bool subfolders;        // one level below it as well
};
constexpr SearchRow kSearchRows[] = {{L"", false}, {L"scripts", true}, {L"plugins", true}, {L"update", false}};
constexpr SearchRow kScriptsOnly = {L"scripts", true};

HMODULE OwnModule = nullptr;
using TimeRoutine = void(WINAPI*)(LPFILETIME);
TimeRoutine GameTimeRoutine = nullptr;
void** HookedSlot = nullptr;
bool PluginsLoaded = false;

// `folder`\`name` into `out` (kPathUnits), or `folder` alone when `name` is empty.
void Join(wchar_t* out, const wchar_t* folder, const wchar_t* name) {
    out[0] = L'\0';
    if (std::wcslen(folder) + 1 + std::wcslen(name) >= kPathUnits) return;
    std::wcscpy(out, folder);
    if (name[0] == L'\0') return;
    std::wcscat(out, L"\\");
    std::wcscat(out, name);
}

bool EndsWithAsi(const wchar_t* name) {
    const size_t n = std::wcslen(name);
    return n > 4 && CompareStringOrdinal(name + n - 4, 4, L".asi", 4, TRUE) == CSTR_EQUAL;
}

struct Names {
    wchar_t text[kNamesInAFolder][MAX_PATH];
    size_t count = 0;
};

// The files (or the subfolders) of a folder, in the order of their names without regard to case.
void ListNames(const wchar_t* folder, bool folders, Names& names) {
    names.count = 0;
    wchar_t pattern[kPathUnits];
    Join(pattern, folder, L"*");
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder != folders || std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0)
            continue;
        if (!folders && !EndsWithAsi(found.cFileName)) continue;
        if (names.count < kNamesInAFolder) std::wcscpy(names.text[names.count++], found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (size_t i = 1; i < names.count; ++i)
        for (size_t j = i; j > 0 && CompareStringOrdinal(names.text[j - 1], -1, names.text[j], -1, TRUE) == CSTR_GREATER_THAN; --j) {
            wchar_t swap[MAX_PATH];
            std::wcscpy(swap, names.text[j]);
            std::wcscpy(names.text[j], names.text[j - 1]);
            std::wcscpy(names.text[j - 1], swap);
        }
}

// Each .asi file of the folder, with the current folder set to it while its entry point runs.
void LoadFolder(const wchar_t* folder) {
    static Names files;
    ListNames(folder, false, files);
    for (size_t i = 0; i < files.count; ++i) {
        wchar_t path[kPathUnits];
        Join(path, folder, files.text[i]);
        wchar_t current[kPathUnits];
        const DWORD kept = GetCurrentDirectoryW(kPathUnits, current);
        SetCurrentDirectoryW(folder);
        LoadLibraryW(path);
        if (kept > 0 && kept < kPathUnits) SetCurrentDirectoryW(current);
    }
}

void LoadRow(const wchar_t* ownFolder, const SearchRow& row) {
    wchar_t folder[kPathUnits];
    Join(folder, ownFolder, row.folder);
    LoadFolder(folder);
    if (!row.subfolders) return;
    static Names subfolders;
    ListNames(folder, true, subfolders);
    for (size_t i = 0; i < subfolders.count; ++i) {
        wchar_t below[kPathUnits];
        Join(below, folder, subfolders.text[i]);
        LoadFolder(below);
    }
}

// loadfromscriptsonly in any section of the loader's settings file.
bool ScriptsOnly(const wchar_t* ownPath, const wchar_t* ownFolder) {
    wchar_t settings[kPathUnits];
    std::wcscpy(settings, ownPath);
    wchar_t* dot = std::wcsrchr(settings, L'.');
    if (dot != nullptr) std::wcscpy(dot, L".ini");
    if (GetFileAttributesW(settings) == INVALID_FILE_ATTRIBUTES)
        Join(settings, ownFolder, L"global.ini");
    static wchar_t sections[32768];
    const DWORD length = GetPrivateProfileSectionNamesW(sections, 32768, settings);
    for (const wchar_t* section = sections; section < sections + length && *section != L'\0';
         section += std::wcslen(section) + 1)
        if (GetPrivateProfileIntW(section, L"loadfromscriptsonly", 0, settings) != 0) return true;
    return false;
}

void LoadPlugins() {
    wchar_t ownPath[kPathUnits];
    const DWORD n = GetModuleFileNameW(OwnModule, ownPath, kPathUnits);
    if (n == 0 || n >= kPathUnits) return;
    wchar_t ownFolder[kPathUnits];
    std::wcscpy(ownFolder, ownPath);
    wchar_t* slash = std::wcsrchr(ownFolder, L'\\');
    if (slash == nullptr) return;
    *slash = L'\0';
    if (ScriptsOnly(ownPath, ownFolder)) {
        LoadRow(ownFolder, kScriptsOnly);
        return;
    }
    for (const SearchRow& row : kSearchRows) LoadRow(ownFolder, row);
}

void WINAPI StartUpHook(LPFILETIME time) {
    if (!PluginsLoaded) {
        PluginsLoaded = true;
        LoadPlugins();
    }
    GameTimeRoutine(time);
}

// The game's import slot of KERNEL32's GetSystemTimeAsFileTime, found through its import table.
void** GameImportSlot() {
    auto* base = reinterpret_cast<uint8_t*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return nullptr;
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name != 0; ++d) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), "kernel32.dll") != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (names->u1.Ordinal & IMAGE_ORDINAL_FLAG32) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "GetSystemTimeAsFileTime") == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

void HookStartUp() {
    HookedSlot = GameImportSlot();
    if (HookedSlot == nullptr) return;
    DWORD old = 0;
    if (!VirtualProtect(HookedSlot, sizeof(void*), PAGE_READWRITE, &old)) return;
    GameTimeRoutine = reinterpret_cast<TimeRoutine>(*HookedSlot);
    *HookedSlot = reinterpret_cast<void*>(&StartUpHook);
    VirtualProtect(HookedSlot, sizeof(void*), old, &old);
}

}  // namespace

// What a game that imports DirectInput takes from dinput8.dll: the game of the tests calls
// it never; it only makes the game import the loader.
extern "C" __declspec(dllexport) HRESULT WINAPI DirectInput8Create(HINSTANCE, DWORD, const void*, void** out, void*) {
    if (out != nullptr) *out = nullptr;
    return E_FAIL;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        OwnModule = module;
        HookStartUp();
    }
    return TRUE;
}
