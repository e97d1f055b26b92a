#include "core/hud_core.h"

#include <windows.h>

#include "core/host_interface.h"

HudFrameRecord HudFrame = {};

float AspectFactor() {
    const int32_t width = HostScreenWidth();
    const int32_t height = HostScreenHeight();
    if (width <= 0 || height <= 0) return 1.0f;
    const float factor = static_cast<float>(height) * 1.7777778f / static_cast<float>(width);
    if (factor < 0.3f) return 0.3f;
    if (factor > 2.0f) return 2.0f;
    return factor;
}

bool IsUsableHostPointer(const void* pointer, uint32_t bytes) {
    return reinterpret_cast<uintptr_t>(pointer) >= 0x10001 && IsBadReadPtr(pointer, bytes) == 0;
}

int32_t ScaleAlpha(int32_t alpha, float opacity) {
    const double scaled = static_cast<double>(alpha) * static_cast<double>(opacity);
    // Truncation, then one down for a negative product with a fraction: rounded down
    // without the C library's floor, which the plug-in does not import.
    int32_t down = static_cast<int32_t>(scaled);
    if (static_cast<double>(down) > scaled) --down;
    return down;
}
