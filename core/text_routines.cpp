/*
 * Character loops that end at a zero or at a limit; a limit is tested before the character is
 * read.
 */
#include "core/text_routines.h"

size_t TextLength(const char* text) {
    size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

size_t TextLength(const wchar_t* text) {
    size_t n = 0;
    while (text[n] != L'\0') ++n;
    return n;
}

size_t BoundedLength(const char* text, size_t limit) {
    size_t n = 0;
    while (n < limit && text[n] != '\0') ++n;
    return n;
}

bool BoundedEqual(const char* a, const char* b, size_t limit) {
    for (size_t i = 0; i < limit; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

size_t BoundedCopy(char* destination, size_t capacity, const char* source, size_t sourceLimit) {
    size_t n = 0;
    // The n + 1 keeps room for the zero: capacity 4 cuts "hudson" to "hud" and returns 3.
    for (; n + 1 < capacity && n < sourceLimit && source[n] != '\0'; ++n) destination[n] = source[n];
    destination[n] = '\0';
    return n;
}

bool SameTextIgnoringAsciiCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
        // The characters match here, so a zero in one text ends both.
        if (*a == '\0') return true;
    }
}
