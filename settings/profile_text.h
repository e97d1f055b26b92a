// The settings file's texts through the wide-character profile service, given back in the
// ANSI code page. The file's path is wide, so that a folder in any script is found; a file
// without a byte-order mark is read in the ANSI code page, and converting the values back
// gives the file's own bytes (on code page 1252 undefined bytes included), so that every
// value, section and key name means what it meant to the narrow service.
#pragma once

#include <cstdint>

// The value of `key` by GetPrivateProfileStringW in `capacity` bytes of `value`, as the
// narrow service gives it. The result is the number of bytes written before the
// terminating zero; a value cut to fit gives capacity - 1.
// A section or key name that does not fit the plug-in's buffers is not in the file. The
// last error is the profile service's, as after the narrow call.
uint32_t ReadProfileText(const char* section, const char* key, const char* fallback, char* value, uint32_t capacity,
                         const wchar_t* file);

// The value of the last ReadProfileText of a key again, in `capacity` bytes (at most the
// last read's), cut exactly as a read of that capacity would have cut it: one profile call
// gives a key's whole text and its field's value. The last error is kept.
void NarrowLastProfileValue(char* value, uint32_t capacity);

// Whether the profile service takes the path `file` at all (`fileThere`: a file is there,
// as the file functions see it): false when it answers the path as not valid or its folder
// as not found (errors 123, 206, 3), or a file that is there as not found (2). Wine 8's
// does not take a path in the long form ("\\?\Z:\..."), with or without a file there.
// The last error is the service's.
bool ProfileServiceTakesPath(const wchar_t* file, bool fileThere);
