// The plug-in's own routines for zero-terminated 8-bit texts, which read no byte past the
// limit they are given. They take the place of the C runtime's string functions on every
// text of the plug-in and of the host, so that the DLL imports KERNEL32 alone.
#pragma once

#include <cstddef>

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
