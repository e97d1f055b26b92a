// The plug-in's own routines for zero-terminated 8-bit texts, so that it needs no C
// runtime: the DLL imports KERNEL32 alone.
#pragma once

#include <cstdint>

// Number of characters before the terminating zero.
uint32_t TextLength(const char* text);
// Whether the two texts hold the same characters.
bool TextsEqual(const char* a, const char* b);
// Whether the two texts hold the same characters within their first `limit`: what lies
// beyond is not compared, so a text that fills `limit` without a zero is read no further.
bool TextsEqualWithin(const char* a, const char* b, uint32_t limit);
// Copies at most capacity - 1 characters of `source` and a zero, and zeroes the rest of
// `destination`'s capacity. A capacity of 0 writes nothing.
void CopyTextCut(char* destination, const char* source, uint32_t capacity);
