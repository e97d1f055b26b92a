// The byte-level text work of the weapon box: narrowing the host's UTF-16 texts, the
// special weapon table, the cleaned internal name, the ammunition text and the name of a
// font's "wpn_" variant. Nothing here touches the host or the platform: every routine
// takes plain pointers with the number of units it may read, so it can be run anywhere.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/text_routines.h"

// ---------------------------------------------------------------------------------------
// The measuring of a host text in memory known to be readable. With the bounded length,
// comparison and copy of core/text_routines.h it takes the place of the C runtime's
// string functions on every host text and name.

// Host memory known to be readable, from a text's start up to `end` (not included), and
// the way to learn more: when a text goes on up to `end`, `extend` is asked about the
// memory from `end` on and answers the new end, or `end` itself when that memory cannot
// be read. It is asked only then, once per piece, never per character.
struct ReadableExtent {
    uintptr_t end;
    uintptr_t (*extend)(uintptr_t end);
};

// How the measuring of a text ended.
enum class TextEnd : uint8_t {
    Zero,        // at its zero, which was read
    Limit,       // after `limit` units, all read, none of them zero
    Unreadable,  // where readable memory ends, before its zero and before `limit`
};
struct MeasuredText {
    size_t length;  // units read before the end, the zero not counted
    TextEnd end;
};

// Measures a text of 8-bit or of 16-bit units at most `limit` units long, reading only
// units that lie wholly below `extent.end` as `extent` grows. `extent.end` must not lie
// below `text`.
MeasuredText MeasureText(const char* text, size_t limit, ReadableExtent& extent);
MeasuredText MeasureText(const uint16_t* text, size_t limit, ReadableExtent& extent);

// ---------------------------------------------------------------------------------------
// Display names and the host texts narrowed for them: 39 characters and a zero.
constexpr uint32_t kWeaponTextCapacity = 40;
// The ammunition text: ten digits, a slash, ten digits and a zero fit.
constexpr uint32_t kAmmoTextCapacity = 24;
// "wpn_" and at most 30 characters of a font texture's name, and a zero.
constexpr uint32_t kFontVariantNameCapacity = 35;
constexpr uint32_t kFontVariantNameLimit = 30;

// Writes at most 39 characters of a UTF-16 text into `destination` (capacity 40), stopping
// at a zero unit or after `units` units. A unit above 255 becomes '?'; with `upperCase`
// the ASCII letters a to z become capitals. Returns false when the text is empty.
bool NarrowHostText(const uint16_t* text, size_t units, bool upperCase, char* destination);

// Whether a UTF-16 text is the key itself: as long as the key, each unit equal to the
// key's byte taken as a signed value. `units` is how many units of the text may be read.
bool HostTextEqualsKey(const uint16_t* text, size_t units, const char* key, size_t keyLength);

// Copies at most 39 characters of `text` into `destination` (capacity 40), the letters a
// to z upper-cased when asked.
void CopyWeaponText(const char* text, bool upperCase, char* destination);

// Weapons the host names by a fixed text key, found by a fragment of their internal name.
struct SpecialWeapon {
    const char* match;     // searched anywhere in the internal name, ASCII case ignored
    const char* textKey;   // key of the host's display text
    const char* fallback;  // display name when the host has no text for the key
};
constexpr int kSpecialWeaponCount = 4;
extern const SpecialWeapon SpecialWeaponTable[kSpecialWeaponCount];

// The first row of SpecialWeaponTable whose match text occurs in name[0..length), or null.
const SpecialWeapon* MatchSpecialWeapon(const char* name, size_t length);

// The internal name made readable (capacity 40): a leading "C_", trailing "_", one
// "(CT)" and one "_CT" removed, "_" turned to spaces, letters upper-cased.
void CleanWeaponName(const char* name, size_t length, char* destination);

// "before/after" in decimal, a count of 0 or less written as 0 (capacity 24). Returns the
// number of characters written.
uint32_t FormatAmmoText(int32_t before, int32_t after, char* destination);

// "wpn_" followed by the leading characters 33 to 126 of a font texture's name, at most 30
// of them and no more than `readable` bytes read (capacity 35). Returns how many of the
// font name's characters were taken; 0 means there is no variant name.
uint32_t BuildFontVariantName(const char* fontName, size_t readable, char* destination);
