#include "core/text_routines.h"

uint32_t TextLength(const char* text) {
    uint32_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

bool TextsEqual(const char* a, const char* b) {
    for (uint32_t i = 0;; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == '\0') return true;
    }
}

bool TextsEqualWithin(const char* a, const char* b, uint32_t limit) {
    for (uint32_t i = 0; i < limit; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

void CopyTextCut(char* destination, const char* source, uint32_t capacity) {
    if (capacity == 0) return;
    uint32_t i = 0;
    for (; i + 1 < capacity && source[i] != '\0'; ++i) destination[i] = source[i];
    for (; i < capacity; ++i) destination[i] = '\0';
}
