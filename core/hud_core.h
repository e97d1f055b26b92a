// What every part of the plug-in reads: the frame number, the screen's aspect factor and
// the test of pointers read from the host.
#pragma once

#include <cstdint>

// The frame as the whole plug-in counts it.
struct HudFrameRecord {
    // Number of FrameHook calls since load, wrapping; one value is one frame for the plug-in.
    uint32_t counter = 0;
};
extern HudFrameRecord HudFrame;

// (screen height x 16/9) / screen width, clamped to [0.3, 2]; 1 when either screen size
// is not positive. Taken afresh from the host's screen size wherever it is used.
float AspectFactor();

// A pointer read from the host is usable for `bytes` when it lies above the low 64 KiB
// and the whole range can be read.
bool IsUsableHostPointer(const void* pointer, uint32_t bytes);

// An alpha times an opacity factor of 0..1, rounded down. In double precision, so that a
// factor of 1 gives back every 32-bit alpha exactly, the host's own included.
int32_t ScaleAlpha(int32_t alpha, float opacity);
