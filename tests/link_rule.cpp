// A DLL linked exactly as the plug-in is (hud_plugin_dll in CMakeLists.txt), holding what
// the compilers hand to libgcc on a 32-bit target: 64-bit division and remainder, signed
// and unsigned, and the stack probe of a frame larger than 4 KiB. That it links at all
// shows that the plug-in's link has libgcc; package.link_rule_imports then shows that
// libgcc's helpers add no import.
#include <windows.h>

#include <cstdint>

namespace {

// A frame of 8 KiB (also where it is inlined): the compilers probe its pages
// (__chkstk_ms) before using it.
uint32_t LargeFrame(uint32_t at) {
    volatile char bytes[8192];
    bytes[at % sizeof(bytes)] = 1;
    return bytes[at % sizeof(bytes)];
}

}  // namespace

extern "C" BOOL WINAPI OnAttach(HINSTANCE, DWORD, LPVOID) {
    // Operands the compilers cannot know, so that every operation stays a call.
    const uint32_t divisor = GetTickCount() | 1u;
    const uint64_t ticks = static_cast<uint64_t>(GetTickCount()) << 32 | divisor;
    const int64_t difference = static_cast<int64_t>(divisor) - static_cast<int64_t>(ticks);
    const uint64_t unsignedPart = ticks / divisor + ticks % divisor;
    const int64_t signedPart = difference / static_cast<int32_t>(divisor) + difference % static_cast<int32_t>(divisor);
    return unsignedPart != static_cast<uint64_t>(signedPart) && LargeFrame(divisor) == 1;
}
