// The plug-in's own routines for zero-terminated 8-bit texts: length, comparison, copy,
// ASCII case folding and the writing of numbers. They take the place of the C runtime's
// string functions on every text of the plug-in and of the host, so that the DLL imports
// KERNEL32 alone; those that take a limit read no byte past it.
#pragma once

#include <cstddef>
#include <cstdint>

// The number of characters of a text the plug-in has terminated itself (a constant, or a
// buffer it filled through these routines or a Windows function that terminates). Any text
// from the host or another limited source is measured with BoundedLength instead.
size_t TextLength(const char* text);
// The same for a wide text the plug-in has terminated (a path).
size_t TextLength(const wchar_t* text);

// The number of characters of `text` before its zero, reading at most `limit` of them;
// `limit` when no zero lies among them.
size_t BoundedLength(const char* text, size_t limit);

// Whether two texts are equal up to their zeros, comparing at most `limit` characters
// (texts equal in their first `limit` characters count as equal). Reads no character of
// either past its zero or past `limit`.
bool BoundedEqual(const char* a, const char* b, size_t limit);

// Copies `source` up to its zero, reading at most `sourceLimit` characters, into
// `destination` of `capacity` (at least 1), cut to capacity - 1 characters and
// terminated. Returns the number of characters written.
size_t BoundedCopy(char* destination, size_t capacity, const char* source, size_t sourceLimit);

// The ASCII letters turned to one case; every other byte is left as it is. Inline: they
// run per character of the host's texts in every frame.
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Whether two texts the plug-in has terminated are equal up to their zeros, ASCII letters
// compared without regard to case (setting names, paths).
bool SameTextIgnoringAsciiCase(const char* a, const char* b);

// The longest number WriteDigits writes: ten decimal digits of a 32-bit value.
constexpr uint32_t kDigitsCapacity = 10;

// The digits of `value` in `base` (10 or 16, hex digits in capitals), most significant
// first and without leading zeros, into `out` (kDigitsCapacity at least), not terminated.
// Returns their number, 1 to 10. Inline, so that a constant base divides by a constant:
// the ammunition text is written in every frame.
inline uint32_t WriteDigits(uint32_t value, uint32_t base, char* out) {
    char reversed[kDigitsCapacity];
    uint32_t count = 0;
    do {
        const uint32_t digit = value % base;
        reversed[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + (digit - 10));
        value /= base;
    } while (value != 0);
    for (uint32_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
    return count;
}
