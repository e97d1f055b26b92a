#include "core/system_version.h"

#include <windows.h>

#include <cstring>

namespace {

// The shared user data page (KUSER_SHARED_DATA), mapped read-only at this address into
// every process by every version of Windows NT, and by Wine. Its version fields are the
// system's own: unlike GetVersionEx, they are not lowered for a program whose manifest
// does not name the newer Windows, which a game's does not.
constexpr uintptr_t kSharedUserData = 0x7FFE0000;
constexpr uint32_t kNtBuildNumber = 0x260;    // ULONG, filled since Windows 10
constexpr uint32_t kNtMajorVersion = 0x26C;   // ULONG
constexpr uint32_t kNtMinorVersion = 0x270;   // ULONG
constexpr uint32_t kSharedVersionEnd = 0x274;

uint32_t SharedWord(uint32_t offset) {
    uint32_t value;
    std::memcpy(&value, reinterpret_cast<const void*>(kSharedUserData + offset), sizeof(value));
    return value;
}

bool SameName(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b)
        if (*a == '\0') return true;
    return false;
}

}  // namespace

const void* ExportedRoutine(const void* module, const char* name) {
    const char* base = static_cast<const char*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS32* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0 || directory.Size == 0) return nullptr;
    const IMAGE_EXPORT_DIRECTORY* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const DWORD* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const WORD* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    const DWORD* routines = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        if (!SameName(base + names[i], name)) continue;
        if (ordinals[i] >= exports->NumberOfFunctions) return nullptr;
        const DWORD at = routines[ordinals[i]];
        // An address inside the export table itself is a forwarder's text, not code.
        if (at >= directory.VirtualAddress && at < directory.VirtualAddress + directory.Size) return nullptr;
        return base + at;
    }
    return nullptr;
}

SystemVersion ReadSystemVersion() {
    SystemVersion version = {};
    if (!IsBadReadPtr(reinterpret_cast<const void*>(kSharedUserData), kSharedVersionEnd)) {
        version.major = SharedWord(kNtMajorVersion);
        version.minor = SharedWord(kNtMinorVersion);
        version.build = SharedWord(kNtBuildNumber);
    }
    // Wine's ntdll exports wine_get_version (const char* (void), cdecl); Windows' does not.
    HMODULE ntdll = nullptr;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, "ntdll.dll", &ntdll) && ntdll != nullptr) {
        using WineVersionRoutine = const char* (*)();
        const void* routine = ExportedRoutine(ntdll, "wine_get_version");
        if (routine != nullptr) version.wine = reinterpret_cast<WineVersionRoutine>(const_cast<void*>(routine))();
    }
    return version;
}

void LogSystemVersion(HudLogLine& line, const SystemVersion& version) {
    LogText(line, "Windows ");
    if (version.major == 0) {
        LogText(line, "(version unknown)");
    } else {
        LogUnsigned(line, version.major);
        LogText(line, ".");
        LogUnsigned(line, version.minor);
        if (version.build != 0) {
            LogText(line, " build ");
            LogUnsigned(line, version.build);
        }
    }
    if (version.wine != nullptr) {
        LogText(line, ", Wine ");
        LogTextCut(line, version.wine, 40);
    }
}
