/*
 * Swaps one 32-bit word in the host's memory after a comparison, and computes the word a call
 * needs.
 */
#include "shell/host_patch.h"

#include <windows.h>

PatchResult PatchHostWord(const HostPatchSite& site, uint32_t expected, uint32_t value) {
    volatile uint32_t* word = reinterpret_cast<volatile uint32_t*>(site.wordAddress);
    const uint32_t found = *word;
    if (found != expected) return {PatchOutcome::HeldOther, found, 0};
    void* start = reinterpret_cast<void*>(site.protectStart);
    DWORD oldProtection = 0;
    if (!VirtualProtect(start, site.protectBytes, PAGE_EXECUTE_READWRITE, &oldProtection))
        return {PatchOutcome::ProtectFailed, found, static_cast<uint32_t>(GetLastError())};
    *word = value;
    // The old value is passed again as the output because VirtualProtect fails without one.
    VirtualProtect(start, site.protectBytes, oldProtection, &oldProtection);
    FlushInstructionCache(GetCurrentProcess(), start, site.protectBytes);
    return {PatchOutcome::Made, found, 0};
}

// A call at 0x55B9E8 with target 0x60AE30 gives 0x60AE30 - 0x55B9ED = 0xAF443.
uint32_t CallDisplacement(uintptr_t callSite, uintptr_t target) {
    // E8 xxxxxxxx: call (callSite + 5) + xxxxxxxx, wrapping.
    return static_cast<uint32_t>(target - (callSite + 5));
}
