// The one place that writes into the host's memory.
#pragma once

#include <cstdint>

// A range whose page protection is lifted for one write, and the 32-bit word inside it
// that is written: a table slot, a call displacement or a push operand.
struct HostPatchSite {
    uintptr_t protectStart;
    uint32_t protectBytes;
    uintptr_t wordAddress;
};

enum class PatchOutcome : uint8_t {
    Made,
    HeldOther,      // the word holds another value than expected: nothing written
    ProtectFailed,  // the protection could not be lifted: nothing written
};

struct PatchResult {
    PatchOutcome outcome;
    uint32_t found;  // the word's value before the patch
    uint32_t error;  // ProtectFailed: the system's error code
};

// Writes `value` over the word when it holds `expected`: protection to read-write-execute,
// one 32-bit store, protection put back, instruction cache flushed. Writes nothing when the
// word holds something else or the protection cannot be lifted, and says which it was.
PatchResult PatchHostWord(const HostPatchSite& site, uint32_t expected, uint32_t value);

// The 32-bit call displacement that makes the call at `callSite` reach `target`.
uint32_t CallDisplacement(uintptr_t callSite, uintptr_t target);
