/*
 * Turns host texts and internal names into the short zero-terminated strings the weapon box shows,
 * writing only to buffers the caller supplies. Measuring comes first: it finds how many units may
 * be read, and narrowing and the key comparison then rely on that count. Display names are cut at
 * 39 characters so that the closing zero fits. No routine keeps state between calls.
 */
#include "weapon/weapon_text.h"

namespace {

constexpr uint32_t kWeaponTextLimit = kWeaponTextCapacity - 1;

bool SameLetterIgnoringAsciiCase(char a, char b) { return UpperAscii(a) == UpperAscii(b); }

// The digits of a count; a count of 0 or less is written as 0.
uint32_t WriteCount(int32_t count, char* out) {
    // The sign is tested before the cast, as -1 would otherwise be written as 4294967295.
    return WriteDigits(count > 0 ? static_cast<uint32_t>(count) : 0u, 10, out);
}

// The units of `text` that lie wholly below `end`.
template <typename Unit>
size_t UnitsBelow(const Unit* text, uintptr_t end) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(text);
    // The division drops a unit that straddles the end: 5 readable bytes hold two 16-bit units,
    // not three.
    return end > start ? (end - start) / sizeof(Unit) : 0;
}

// The count goes on across extensions, so units already tested are not read again.
template <typename Unit>
MeasuredText MeasureUnits(const Unit* text, size_t limit, ReadableExtent& extent) {
    size_t n = 0;
    for (;;) {
        size_t readable = UnitsBelow(text, extent.end);
        if (readable > limit) readable = limit;
        for (; n < readable; ++n)
            if (text[n] == 0) return {n, TextEnd::Zero};
        // Tested before extending, so memory beyond the limit is never asked about.
        if (n == limit) return {n, TextEnd::Limit};
        const uintptr_t before = extent.end;
        extent.end = extent.extend(before);
        // An end that did not grow means nothing more can be read; the old end is put back so that
        // the caller's extent stays valid.
        if (extent.end <= before) {
            extent.end = before;
            return {n, TextEnd::Unreadable};
        }
    }
}

}  // namespace

MeasuredText MeasureText(const char* text, size_t limit, ReadableExtent& extent) {
    return MeasureUnits(text, limit, extent);
}

MeasuredText MeasureText(const uint16_t* text, size_t limit, ReadableExtent& extent) {
    return MeasureUnits(text, limit, extent);
}

const SpecialWeapon SpecialWeaponTable[kSpecialWeaponCount] = {
    {"glock_silenced", "GLCKSI", "Silenced Handgun"},
    {"glock_torch", "GLKTRCH", "Handgun + Light"},
    {"grenade", "GRNADE", "Grenade"},
    {"molotov", "MLTOV", "Molotov"},
};

bool NarrowHostText(const uint16_t* text, size_t units, bool upperCase, char* destination) {
    // An empty text leaves the destination as it was, without even a zero.
    if (units == 0 || text[0] == 0) return false;
    uint32_t written = 0;
    while (written < kWeaponTextLimit && written < units && text[written] != 0) {
        const uint16_t unit = text[written];
        char c;
        if (unit > 255) c = '?';
        else c = upperCase ? UpperAscii(static_cast<char>(unit)) : static_cast<char>(unit);
        destination[written++] = c;
    }
    destination[written] = '\0';
    return true;
}

bool HostTextEqualsKey(const uint16_t* text, size_t units, const char* key, size_t keyLength) {
    // The text's zero must be among the readable units, as it is read last: a key of 6 characters
    // needs 7 units.
    if (units <= keyLength) return false;
    for (size_t i = 0; i < keyLength; ++i) {
        // A unit is compared with the byte as a signed value, so bytes above 127 never match.
        if (static_cast<int32_t>(text[i]) != static_cast<int32_t>(static_cast<signed char>(key[i])))
            return false;
    }
    return text[keyLength] == 0;
}

void CopyWeaponText(const char* text, bool upperCase, char* destination) {
    const size_t n = BoundedCopy(destination, kWeaponTextCapacity, text, kWeaponTextLimit);
    if (upperCase)
        for (size_t i = 0; i < n; ++i) destination[i] = UpperAscii(destination[i]);
}

// Table order decides, not the position in the name: "molotov_grenade" gives the grenade row.
const SpecialWeapon* MatchSpecialWeapon(const char* name, size_t length) {
    for (const SpecialWeapon& row : SpecialWeaponTable) {
        const size_t matchLength = BoundedLength(row.match, kWeaponTextCapacity);
        // Written as a sum because length - matchLength would wrap for a name shorter than the
        // fragment.
        for (size_t start = 0; start + matchLength <= length; ++start) {
            size_t i = 0;
            while (i < matchLength && SameLetterIgnoringAsciiCase(name[start + i], row.match[i])) ++i;
            if (i == matchLength) return &row;
        }
    }
    return nullptr;
}

// Narrows the range start to end first and copies afterwards: "C_RIFLE_(CT)_" becomes "RIFLE". The
// suffixes are matched with case, so "_ct" stays and shows as " CT". A name of underscores alone
// gives an empty text.
void CleanWeaponName(const char* name, size_t length, char* destination) {
    size_t start = 0;
    // At least one character must follow the prefix; "C_" itself ends up as "C".
    if (length >= 3 && (name[0] == 'C' || name[0] == 'c') && name[1] == '_') start = 2;
    size_t end = length;
    auto stripUnderscores = [&] {
        while (end > start && name[end - 1] == '_') --end;
    };
    auto endsWith = [&](const char* suffix, size_t suffixLength) {
        if (end - start < suffixLength) return false;
        for (size_t i = 0; i < suffixLength; ++i)
            if (name[end - suffixLength + i] != suffix[i]) return false;
        return true;
    };
    stripUnderscores();
    if (endsWith("(CT)", 4)) end -= 4;
    stripUnderscores();
    // Tested after "(CT)", so "X_CT(CT)" loses both suffixes, but "X(CT)_CT" only the last.
    if (endsWith("_CT", 3)) end -= 3;
    stripUnderscores();
    uint32_t n = 0;
    for (size_t i = start; i < end && n < kWeaponTextLimit; ++i)
        destination[n++] = name[i] == '_' ? ' ' : UpperAscii(name[i]);
    destination[n] = '\0';
}

uint32_t FormatAmmoText(int32_t before, int32_t after, char* destination) {
    uint32_t n = WriteCount(before, destination);
    destination[n++] = '/';
    n += WriteCount(after, destination + n);
    destination[n] = '\0';
    return n;
}

uint32_t BuildFontVariantName(const char* fontName, size_t readable, char* destination) {
    const char prefix[] = "wpn_";
    uint32_t n = 0;
    for (; prefix[n] != '\0'; ++n) destination[n] = prefix[n];
    uint32_t taken = 0;
    while (taken < kFontVariantNameLimit && taken < readable) {
        const unsigned char c = static_cast<unsigned char>(fontName[taken]);
        // This also ends the loop at the name's zero. "font 1" gives "wpn_font" and returns 4.
        if (c < 33 || c > 126) break;
        destination[n++] = static_cast<char>(c);
        ++taken;
    }
    destination[n] = '\0';
    return taken;
}
