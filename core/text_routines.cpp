#include "core/text_routines.h"

size_t TextLength(const char* text) {
    size_t n = 0;
    while (text[n] != '\0') ++n;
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
    for (; n + 1 < capacity && n < sourceLimit && source[n] != '\0'; ++n) destination[n] = source[n];
    destination[n] = '\0';
    return n;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameTextIgnoringAsciiCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
        if (*a == '\0') return true;
    }
}

uint32_t WriteDigits(uint32_t value, uint32_t base, char* out) {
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
