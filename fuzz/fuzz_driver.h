// The shared driver of the native fuzz targets. Each target is one file that defines
// FuzzOneInput and checks the properties of the pure functions it calls; the driver hands
// it every input libFuzzer makes, and a broken property becomes a finding through
// FUZZ_CHECK, just as a sanitizer's report does.
#pragma once

#include <cstddef>
#include <cstdint>

// Defined by each target. `text` is the input as a zero-terminated string in a heap block
// of exactly size + 1 bytes, so that reading past its terminator is caught; a zero byte
// inside the input ends the text early, as it does in the plug-in's own buffers. `data` is
// the same input as raw bytes.
void FuzzOneInput(const uint8_t* data, size_t size, const char* text);

// Prints what broke, with the location, and aborts: libFuzzer keeps the input.
[[noreturn]] void FuzzFail(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define FUZZ_CHECK(condition, ...)                                  \
    do {                                                            \
        if (!(condition)) FuzzFail(__FILE__, __LINE__, __VA_ARGS__); \
    } while (0)
