// Loads fresh copies of the built plug-in, each under a new file name in a new folder, so
// that every copy is a new module: new statics, a real process attach and its own path.
#include <windows.h>

#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hostsim/hostsim.h"

namespace sim {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], n, nullptr, nullptr);
    return utf8;
}

UserProfileFor::UserProfileFor(const std::string& folder) {
    wchar_t saved[32768];
    const DWORD n = GetEnvironmentVariableW(L"USERPROFILE", saved, 32768);
    had_ = n > 0 && n < 32768;
    if (had_) saved_.assign(saved, n);
    if (!folder.empty()) SetEnvironmentVariableW(L"USERPROFILE", Wide(folder).c_str());
}

UserProfileFor::~UserProfileFor() { SetEnvironmentVariableW(L"USERPROFILE", had_ ? saved_.c_str() : nullptr); }

std::string ProgramFolder() {
    // Asked for again with a larger buffer for as long as the answer fills it: the build
    // tree may lie deeper than MAX_PATH.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::string program = Utf8(path);
    return program.substr(0, program.find_last_of('\\'));
}

bool MakeFolders(const std::string& path) {
    // Each level from the first separator after the drive ("C:\\") on.
    for (size_t at = path.find('\\', 3); ; at = path.find('\\', at + 1)) {
        const std::wstring level = Wide(path.substr(0, at));
        if (!CreateDirectoryW(level.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
        if (at == std::string::npos) return true;
    }
}

std::string CyrillicFolderOfUnits(size_t units) {
    std::string path;
    while (units > 0) {
        size_t n = std::min<size_t>(units, 100);
        if (units > n && units - n < 2) n = units - 2;  // room for a separator and a letter
        for (size_t i = 0; i < n; ++i) path += "\u0436";  // ж
        units -= n;
        if (units > 0) {
            path += "\\";
            --units;
        }
    }
    return path;
}

std::string NewTempFolder() {
    // GetTempPathW points inside the Wine prefix; the build tree keeps test files together.
    // Process ids are reused from one test program to the next: a folder that exists
    // already belongs to an earlier run and is passed over. Any other failure ends the
    // search, so that a name that cannot be made is not tried for ever.
    static int counter = 0;
    const std::string root = ProgramFolder() + "\\tmp";
    if (!MakeFolders(root)) return std::string();
    for (;;) {
        const std::string folder =
            root + "\\" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
        if (CreateDirectoryW(Wide(folder).c_str(), nullptr)) return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return std::string();
    }
}

void WriteFile(const std::string& path, const std::string& contents) {
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(h, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
    // Wine keeps a parsed settings file until its last-write time changes, and a rewrite
    // within the same clock tick would keep it: move the time forward on every write.
    static LONGLONG step = 0;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart += static_cast<ULONGLONG>(++step) * 10000000ull;  // one second per write
    now.dwLowDateTime = t.LowPart;
    now.dwHighDateTime = t.HighPart;
    SetFileTime(h, nullptr, nullptr, &now);
    CloseHandle(h);
}

std::string LogPathFor(const std::string& pluginPath) {
    const size_t dot = pluginPath.find_last_of('.');
    return dot == std::string::npos ? pluginPath + ".log" : pluginPath.substr(0, dot + 1) + "log";
}

std::string ReadWholeFile(const std::string& path) {
    std::string text;
    FILE* f = _wfopen(Wide(path).c_str(), L"rb");
    if (f == nullptr) return text;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

std::string LoadedPlugin::Log() const { return ReadWholeFile(logPath); }

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();  // an unfinished line: the test shows it
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

bool IsPluginModule(void* base) {
    const HMODULE module = static_cast<HMODULE>(base);
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16));  // RT_VERSION
    if (resource == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, resource);
    const DWORD size = SizeofResource(module, resource);
    const wchar_t product[] = L"" HUD_PRODUCT_NAME;
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    if (bytes == nullptr) return false;
    const std::string data(bytes, size);
    return data.find(std::string(reinterpret_cast<const char*>(product), sizeof(product) - sizeof(wchar_t))) !=
           std::string::npos;
}

namespace {

// The loader's notification of a module mapped into the process (ntdll's
// LdrRegisterDllNotification, which the SDK headers do not declare).
constexpr ULONG kModuleLoaded = 1;
struct LoadedModuleNotice {
    ULONG flags;
    const UNICODE_STRING* fullName;
    const UNICODE_STRING* baseName;
    void* base;
    ULONG imageSize;
};
using ModuleNoticeFunction = VOID(CALLBACK*)(ULONG reason, const LoadedModuleNotice* notice, void* context);
using RegisterModuleNotices = LONG(NTAPI*)(ULONG flags, ModuleNoticeFunction function, void* context, void** cookie);

// Every copy of the plug-in mapped into this program since WatchPluginLoads, by path, and
// the loads a test meant to leave no log.
std::vector<std::string> gPluginLoads;
std::vector<std::string> gLoadsWithoutLog;

VOID CALLBACK NoteLoadedModule(ULONG reason, const LoadedModuleNotice* notice, void*) {
    if (reason != kModuleLoaded || !IsPluginModule(notice->base)) return;
    const UNICODE_STRING& name = *notice->fullName;
    gPluginLoads.push_back(Utf8(std::wstring(name.Buffer, name.Length / sizeof(wchar_t))));
}

}  // namespace

void WatchPluginLoads() {
    static void* cookie = nullptr;
    if (cookie != nullptr) return;
    const auto registerNotices = reinterpret_cast<RegisterModuleNotices>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "LdrRegisterDllNotification")));
    if (registerNotices == nullptr || registerNotices(0, NoteLoadedModule, nullptr, &cookie) != 0) {
        std::fprintf(stderr, "sim::WatchPluginLoads: the loader's notifications are not available\n");
        std::abort();
    }
}

std::vector<std::string> PluginLoads() { return gPluginLoads; }

std::vector<std::string> LoadsWithoutVersionedLog() {
    const std::string title = "HUD plug-in " HUD_VERSION ": ";
    std::vector<std::string> failed;
    for (const std::string& path : gPluginLoads) {
        bool meant = false;
        for (const std::string& without : gLoadsWithoutLog) meant = meant || _stricmp(without.c_str(), path.c_str()) == 0;
        if (!meant && ReadWholeFile(LogPathFor(path)).compare(0, title.size(), title) != 0) failed.push_back(path);
    }
    return failed;
}

void ExpectNoLog(const LoadedPlugin& plugin) { gLoadsWithoutLog.push_back(plugin.path); }

LoadedPlugin LoadPlugin(const char* iniText, const std::string& fileName, const std::string& iniName) {
    return LoadPluginCopy("hud.dll", iniText, fileName, iniName);
}

LoadedPlugin LoadPluginCopy(const std::string& sourceDll, const char* iniText, const std::string& fileName,
                            const std::string& iniName) {
    return LoadPluginIn(NewTempFolder(), sourceDll, iniText, fileName, iniName);
}

LoadedPlugin LoadPluginIn(const std::string& folder, const std::string& sourceDll, const char* iniText,
                          const std::string& fileName, const std::string& iniName) {
    LoadedPlugin plugin;
    plugin.folder = folder;
    // The file name may carry folders of its own ("my.game\\hud").
    const size_t lastSeparator = fileName.find_last_of('\\');
    if (lastSeparator != std::string::npos) MakeFolders(plugin.folder + "\\" + fileName.substr(0, lastSeparator));
    plugin.path = plugin.folder + "\\" + fileName;
    CopyFileW(Wide(ProgramFolder() + "\\" + sourceDll).c_str(), Wide(plugin.path).c_str(), FALSE);
    if (iniText != nullptr) {
        std::string ini = iniName;
        if (ini.empty()) {
            const std::string base = fileName.substr(0, fileName.find_last_of('.'));
            ini = base + ".ini";
        }
        WriteFile(plugin.folder + "\\" + ini, iniText);
    }
    // LoadLibraryW appends ".dll" to a name without extension; a trailing '.' keeps it as is.
    const std::string leaf = lastSeparator == std::string::npos ? fileName : fileName.substr(lastSeparator + 1);
    const std::string loadPath = leaf.find('.') == std::string::npos ? plugin.path + "." : plugin.path;
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);
    plugin.module = LoadLibraryW(Wide(loadPath).c_str());
    QueryPerformanceCounter(&after);
    plugin.attachMicroseconds =
        static_cast<double>(after.QuadPart - before.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
    plugin.logPath = LogPathFor(plugin.path);
    return plugin;
}

namespace {

std::vector<uint32_t> gFailingProtectStarts;

BOOL WINAPI FailingVirtualProtect(LPVOID address, SIZE_T size, DWORD protection, PDWORD old) {
    for (uint32_t start : gFailingProtectStarts) {
        if (Address(address) == start) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    return VirtualProtect(address, size, protection, old);
}

}  // namespace

namespace {

// The counting thunks: for import i, "inc dword [count i]; jmp dword [target i]" (FF 05,
// FF 25 with absolute addresses), which leaves every register and the stack as they were,
// so it fits any calling convention.
constexpr size_t kMaxCountedImports = 256;
struct CountedImport {
    uint32_t count;
    const void* target;
};
CountedImport gCountedImports[kMaxCountedImports];
std::string gCountedNames[kMaxCountedImports];
size_t gCountedImportCount = 0;
uint8_t* gThunks = nullptr;

const void* CountingThunk(const char* name, const void* target) {
    if (gThunks == nullptr)
        gThunks = static_cast<uint8_t*>(
            VirtualAlloc(nullptr, kMaxCountedImports * 16, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    const size_t i = gCountedImportCount++;
    gCountedImports[i] = {0, target};
    gCountedNames[i] = name;
    uint8_t* code = gThunks + i * 16;
    const uint32_t countAddress = Address(&gCountedImports[i].count);
    const uint32_t targetAddress = Address(&gCountedImports[i].target);
    code[0] = 0xFF;
    code[1] = 0x05;
    std::memcpy(code + 2, &countAddress, 4);
    code[6] = 0xFF;
    code[7] = 0x25;
    std::memcpy(code + 8, &targetAddress, 4);
    return code;
}

DWORD WINAPI FrozenTickCount() { return 123456; }

// Loads a fresh copy of the plug-in the way the loader would, but by hand: mapped without
// its imports, its import table filled with the system's functions except the ones
// replaced, then its entry point called for the process attach.
LoadedPlugin LoadPluginWithImports(const char* iniText, std::initializer_list<ImportReplacement> replacements,
                                   bool countCalls = false, const std::string& folderBeside = "") {
    LoadedPlugin plugin;
    plugin.folder = NewTempFolder();
    if (!folderBeside.empty()) MakeFolders(plugin.folder + "\\" + folderBeside);
    plugin.path = plugin.folder + "\\hud.asi";
    CopyFileW(Wide(ProgramFolder() + "\\hud.dll").c_str(), Wide(plugin.path).c_str(), FALSE);
    if (iniText != nullptr) WriteFile(plugin.folder + "\\hud.ini", iniText);
    HMODULE module = LoadLibraryExW(Wide(plugin.path).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (module == nullptr) return plugin;
    uint8_t* base = reinterpret_cast<uint8_t*>(module);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name != 0; ++d) {
        HMODULE library = LoadLibraryW(Wide(reinterpret_cast<const char*>(base + d->Name)).c_str());
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            const void* function = nullptr;
            if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) {
                function = reinterpret_cast<const void*>(
                    GetProcAddress(library, reinterpret_cast<LPCSTR>(IMAGE_ORDINAL32(names->u1.Ordinal))));
            } else {
                const char* name = reinterpret_cast<const char*>(
                    reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
                for (const ImportReplacement& r : replacements)
                    if (std::strcmp(name, r.name) == 0) function = r.function;
                if (function == nullptr) function = reinterpret_cast<const void*>(GetProcAddress(library, name));
                if (countCalls && _stricmp(reinterpret_cast<const char*>(base + d->Name), "KERNEL32.dll") == 0)
                    function = CountingThunk(name, function);
            }
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, 4, PAGE_READWRITE, &old);
            slots->u1.Function = Address(function);
            VirtualProtect(&slots->u1.Function, 4, old, &old);
        }
    }
    using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);
    reinterpret_cast<Entry>(base + nt->OptionalHeader.AddressOfEntryPoint)(module, DLL_PROCESS_ATTACH, nullptr);
    QueryPerformanceCounter(&after);
    plugin.attachMicroseconds =
        static_cast<double>(after.QuadPart - before.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
    plugin.module = module;
    plugin.logPath = LogPathFor(plugin.path);
    return plugin;
}

DWORD WINAPI CountingGetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR value,
                                              DWORD size, LPCWSTR file) {
    PluginSettingsAccess().readSections.push_back(section != nullptr ? Utf8(section) : "");
    PluginSettingsAccess().readKeys.push_back(key != nullptr ? Utf8(key) : "");
    return GetPrivateProfileStringW(section, key, fallback, value, size, file);
}

BOOL WINAPI CountingGetFileAttributesExW(LPCWSTR file, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
    ++PluginSettingsAccess().attributeQueries;
    return GetFileAttributesExW(file, level, info);
}

}  // namespace

LoadedPlugin LoadPluginReplacingImports(const char* iniText, std::initializer_list<ImportReplacement> replacements) {
    return LoadPluginWithImports(iniText, replacements);
}

LoadedPlugin LoadPluginWithFailingProtect(const char* iniText, const std::vector<uint32_t>& failingStarts) {
    gFailingProtectStarts = failingStarts;
    return LoadPluginWithImports(iniText, {{"VirtualProtect", reinterpret_cast<const void*>(&FailingVirtualProtect)}});
}

LoadedPlugin LoadPluginCountingImports(const char* iniText, bool frozenClock, const std::string& folderBeside) {
    gCountedImportCount = 0;
    if (frozenClock)
        return LoadPluginWithImports(iniText, {{"GetTickCount", reinterpret_cast<const void*>(&FrozenTickCount)}}, true,
                                     folderBeside);
    return LoadPluginWithImports(iniText, {}, true, folderBeside);
}

std::map<std::string, uint32_t> ImportCalls() {
    std::map<std::string, uint32_t> calls;
    for (size_t i = 0; i < gCountedImportCount; ++i)
        if (gCountedImports[i].count != 0) calls[gCountedNames[i]] += gCountedImports[i].count;
    return calls;
}

void ResetImportCalls() {
    for (size_t i = 0; i < gCountedImportCount; ++i) gCountedImports[i].count = 0;
}

size_t SettingsAccess::ReadsOf(const std::string& section) const {
    size_t n = 0;
    for (const std::string& s : readSections) n += s == section;
    return n;
}

size_t SettingsAccess::ReadsOf(const std::string& section, const std::string& key) const {
    size_t n = 0;
    for (size_t i = 0; i < readSections.size(); ++i) n += readSections[i] == section && readKeys[i] == key;
    return n;
}

SettingsAccess& PluginSettingsAccess() {
    static SettingsAccess access;
    return access;
}

LoadedPlugin LoadPluginCountingSettingsAccess(const char* iniText) {
    PluginSettingsAccess() = SettingsAccess();
    return LoadPluginWithImports(
        iniText, {{"GetPrivateProfileStringW", reinterpret_cast<const void*>(&CountingGetPrivateProfileStringW)},
                  {"GetFileAttributesExW", reinterpret_cast<const void*>(&CountingGetFileAttributesExW)}});
}

}  // namespace sim
