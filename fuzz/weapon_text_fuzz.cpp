// The weapon box's byte-level text routines and the bounded text routines beside them,
// one group per value of the input's first byte, each checked against what its output must be: terminated within its buffer, and
// equal to an independent reading of the input. Every input and output lives in a heap
// block of exactly the size the routine may use, so that a read or write one byte too far
// is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_driver.h"
#include "weapon/weapon_text.h"

namespace {

// A heap block of exactly `size` bytes (at least one, so that a pointer to it is valid).
struct Block {
    explicit Block(size_t size, uint8_t fill = 0xA5) : bytes(new uint8_t[size == 0 ? 1 : size]), size(size) {
        std::memset(bytes, fill, size == 0 ? 1 : size);
    }
    ~Block() { delete[] bytes; }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    char* chars() { return reinterpret_cast<char*>(bytes); }
    uint8_t* bytes;
    size_t size;
};

bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
char Upper(char c) { return IsLower(static_cast<unsigned char>(c)) ? static_cast<char>(c - 32) : c; }

// The length of a text written into a buffer of `capacity`, failing when no zero lies in it.
size_t TerminatedLength(const char* text, size_t capacity, const char* what) {
    const void* zero = std::memchr(text, 0, capacity);
    FUZZ_CHECK(zero != nullptr, "%s is not terminated within its %zu bytes", what, capacity);
    return static_cast<size_t>(static_cast<const char*>(zero) - text);
}

// ---------------------------------------------------------------------------------------
// NarrowHostText: the input's bytes, two at a time, are the host's units; the text has no
// zero after them, so only the `units` given may be read.
void CheckNarrow(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const bool upperCase = data[0] & 1;
    ++data, --size;
    const size_t units = size / 2;
    Block text(units * 2);
    std::memcpy(text.bytes, data, units * 2);
    const uint16_t* unit = reinterpret_cast<const uint16_t*>(text.bytes);
    Block out(kWeaponTextCapacity);
    const bool present = NarrowHostText(unit, units, upperCase, out.chars());

    FUZZ_CHECK(present == (units > 0 && unit[0] != 0), "NarrowHostText says %d for %zu units", present, units);
    if (!present) return;
    size_t expected = 0;
    while (expected < units && expected < kWeaponTextCapacity - 1 && unit[expected] != 0) ++expected;
    const size_t length = TerminatedLength(out.chars(), out.size, "narrowed text");
    FUZZ_CHECK(length == expected, "narrowed %zu characters, expected %zu", length, expected);
    for (size_t i = 0; i < length; ++i) {
        const uint16_t u = unit[i];
        char want = u > 255 ? '?' : static_cast<char>(u);
        if (upperCase && u <= 255) want = Upper(want);
        FUZZ_CHECK(out.chars()[i] == want, "unit %zu (0x%04x) narrowed to 0x%02x, expected 0x%02x", i, u,
                   static_cast<unsigned char>(out.chars()[i]), static_cast<unsigned char>(want));
    }
}

// HostTextEqualsKey: the key is the bytes before the first zero byte, the host text the
// units after it.
void CheckKeyEquality(const uint8_t* data, size_t size) {
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t keyLength = zero ? static_cast<size_t>(zero - data) : size;
    Block key(keyLength + 1);
    std::memcpy(key.bytes, data, keyLength);
    key.bytes[keyLength] = 0;
    const size_t rest = zero ? size - keyLength - 1 : 0;
    const size_t units = rest / 2;
    Block text(units * 2);
    std::memcpy(text.bytes, data + keyLength + (zero ? 1 : 0), units * 2);
    const uint16_t* unit = reinterpret_cast<const uint16_t*>(text.bytes);

    // Taken as a signed value, a key byte above 127 is negative and equals no unit; every
    // other byte equals the unit of the same value.
    bool expected = units > keyLength && unit[keyLength] == 0;
    for (size_t i = 0; expected && i < keyLength; ++i) expected = key.bytes[i] < 128 && unit[i] == key.bytes[i];
    const bool equal = HostTextEqualsKey(unit, units, key.chars(), keyLength);
    FUZZ_CHECK(equal == expected, "key of %zu bytes against %zu units: %d, expected %d", keyLength, units, equal,
               expected);
}

// MatchSpecialWeapon: the whole input is the internal name, not terminated.
void CheckMatch(const uint8_t* data, size_t size) {
    Block name(size);
    std::memcpy(name.bytes, data, size);
    std::string lowered(reinterpret_cast<const char*>(data), size);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    const SpecialWeapon* expected = nullptr;
    for (const SpecialWeapon& row : SpecialWeaponTable) {
        std::string match(row.match);
        for (char& c : match)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (lowered.find(match) != std::string::npos) {
            expected = &row;
            break;
        }
    }
    const SpecialWeapon* row = MatchSpecialWeapon(name.chars(), size);
    FUZZ_CHECK(row == expected, "name of %zu bytes matched row %d, expected row %d", size,
               row ? static_cast<int>(row - SpecialWeaponTable) : -1,
               expected ? static_cast<int>(expected - SpecialWeaponTable) : -1);
}

// CleanWeaponName: the input up to its first zero byte is the name, of any length (the
// plug-in passes a text's length, 47 at most). The result is a run of the name's characters, upper-cased and with spaces for
// "_", taken from its start or after a leading "C_".
void CheckClean(const uint8_t* data, size_t size) {
    if (const void* zero = std::memchr(data, 0, size)) size = static_cast<size_t>(static_cast<const uint8_t*>(zero) - data);
    Block name(size);
    std::memcpy(name.bytes, data, size);
    Block out(kWeaponTextCapacity);
    CleanWeaponName(name.chars(), size, out.chars());
    const size_t length = TerminatedLength(out.chars(), out.size, "cleaned name");
    const char* cleaned = out.chars();
    for (size_t i = 0; i < length; ++i) {
        FUZZ_CHECK(!IsLower(static_cast<unsigned char>(cleaned[i])) && cleaned[i] != '_',
                   "cleaned name holds 0x%02x at %zu", static_cast<unsigned char>(cleaned[i]), i);
    }
    const size_t start = size >= 3 && (data[0] == 'C' || data[0] == 'c') && data[1] == '_' ? 2 : 0;
    FUZZ_CHECK(start + length <= size, "cleaned name of %zu characters from a name of %zu", length, size);
    for (size_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(data[start + i]);
        FUZZ_CHECK(cleaned[i] == (c == '_' ? ' ' : Upper(c)), "cleaned name differs from the name at %zu", i);
    }
    // Cut only at 39 characters or where the name's own suffixes end.
    if (length < kWeaponTextCapacity - 1 && length > 0)
        FUZZ_CHECK(data[start + length - 1] != '_', "cleaned name ends in what was a trailing \"_\"");
}

// CopyWeaponText: the fallback name's copy; the input is a zero-terminated text.
void CheckCopy(const uint8_t* data, size_t size, const char* text) {
    const bool upperCase = size > 0 && (data[0] & 1);
    const char* source = size > 0 ? text + 1 : text;
    Block out(kWeaponTextCapacity);
    CopyWeaponText(source, upperCase, out.chars());
    const size_t length = TerminatedLength(out.chars(), out.size, "copied text");
    const size_t sourceLength = std::strlen(source);
    FUZZ_CHECK(length == (sourceLength < 39 ? sourceLength : 39), "copied %zu of %zu characters", length,
               sourceLength);
    for (size_t i = 0; i < length; ++i)
        FUZZ_CHECK(out.chars()[i] == (upperCase ? Upper(source[i]) : source[i]), "copy differs at %zu", i);
}

// FormatAmmoText: two counts from the first eight bytes.
uint32_t ReadDecimal(const char* text, size_t length, const char* what) {
    FUZZ_CHECK(length >= 1 && length <= 10, "%s has %zu digits", what, length);
    FUZZ_CHECK(length == 1 || text[0] != '0', "%s has a leading zero", what);
    uint64_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        FUZZ_CHECK(text[i] >= '0' && text[i] <= '9', "%s holds 0x%02x", what, static_cast<unsigned char>(text[i]));
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    return static_cast<uint32_t>(value);
}

void CheckAmmo(const uint8_t* data, size_t size) {
    uint8_t raw[8] = {};
    std::memcpy(raw, data, size < 8 ? size : 8);
    int32_t before, after;
    std::memcpy(&before, raw, 4);
    std::memcpy(&after, raw + 4, 4);
    Block out(kAmmoTextCapacity);
    const uint32_t written = FormatAmmoText(before, after, out.chars());
    const size_t length = TerminatedLength(out.chars(), out.size, "ammo text");
    FUZZ_CHECK(written == length && length <= 21, "ammo text of %zu characters, %u reported", length, written);
    const char* slash = static_cast<const char*>(std::memchr(out.chars(), '/', length));
    FUZZ_CHECK(slash != nullptr, "ammo text \"%s\" has no slash", out.chars());
    const size_t left = static_cast<size_t>(slash - out.chars());
    const uint32_t shownBefore = ReadDecimal(out.chars(), left, "count before the slash");
    const uint32_t shownAfter = ReadDecimal(slash + 1, length - left - 1, "count after the slash");
    FUZZ_CHECK(shownBefore == static_cast<uint32_t>(before > 0 ? before : 0) &&
                   shownAfter == static_cast<uint32_t>(after > 0 ? after : 0),
               "%d and %d gave \"%s\"", before, after, out.chars());
}

// BuildFontVariantName: a font name of which only the first `readable` bytes may be read
// (the second input byte, or all of it).
void CheckVariantName(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const size_t readable = data[0] == 0xFF ? size - 1 : (data[0] < size - 1 ? data[0] : size - 1);
    ++data;
    Block font(readable);
    std::memcpy(font.bytes, data, readable);
    Block out(kFontVariantNameCapacity);
    const uint32_t taken = BuildFontVariantName(font.chars(), readable, out.chars());
    const size_t length = TerminatedLength(out.chars(), out.size, "variant name");
    size_t expected = 0;
    while (expected < readable && expected < kFontVariantNameLimit && data[expected] >= 33 && data[expected] <= 126)
        ++expected;
    FUZZ_CHECK(taken == expected && length == 4 + expected, "variant name took %u characters (length %zu), expected %zu",
               taken, length, expected);
    FUZZ_CHECK(std::memcmp(out.chars(), "wpn_", 4) == 0 && std::memcmp(out.chars() + 4, data, expected) == 0,
               "variant name \"%s\" is not \"wpn_\" and the font name's start", out.chars());
}

// ---------------------------------------------------------------------------------------
// BoundedLength, BoundedEqual, BoundedCopy: the first byte picks the routine and the low
// bits of the limits, the rest is split into texts. A text lies in a block of exactly the
// bytes the routine may read of it: up to its zero or up to the limit.

// A text of at most `limit` characters: the input's bytes, padded with 'x' to the limit
// when they hold no zero, cut after the zero or at the limit.
std::vector<uint8_t> TextUpTo(const uint8_t* data, size_t size, size_t limit) {
    std::vector<uint8_t> text(data, data + size);
    const void* zero = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size());
    if (zero == nullptr && text.size() < limit) text.resize(limit, 'x');
    size_t keep = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - text.data()) + 1 : text.size();
    if (keep > limit) keep = limit;
    text.resize(keep);
    return text;
}

void CheckBounded(const uint8_t* data, size_t size) {
    if (size < 2) return;
    const unsigned routine = data[0] % 3;
    const size_t limit = data[1];  // 0 to 255
    data += 2, size -= 2;
    const size_t split = size / 2;
    const std::vector<uint8_t> a = TextUpTo(data, split, limit);
    Block blockA(a.size());
    if (!a.empty()) std::memcpy(blockA.bytes, a.data(), a.size());
    // The text's characters before its zero or its limit.
    const size_t lengthA = a.empty() || a.back() != 0 ? a.size() : a.size() - 1;
    if (routine == 0) {
        const size_t length = BoundedLength(blockA.chars(), limit);
        FUZZ_CHECK(length == lengthA, "length %zu with limit %zu, expected %zu", length, limit, lengthA);
        return;
    }
    if (routine == 1) {
        const std::vector<uint8_t> b = TextUpTo(data + split, size - split, limit);
        Block blockB(b.size());
        if (!b.empty()) std::memcpy(blockB.bytes, b.data(), b.size());
        const size_t lengthB = b.empty() || b.back() != 0 ? b.size() : b.size() - 1;
        const bool expected = lengthA == lengthB && (lengthA == 0 || std::memcmp(a.data(), b.data(), lengthA) == 0);
        const bool equal = BoundedEqual(blockA.chars(), blockB.chars(), limit);
        FUZZ_CHECK(equal == expected, "texts of %zu and %zu characters, limit %zu: equal %d, expected %d", lengthA,
                   lengthB, limit, equal, expected);
        return;
    }
    const size_t capacity = 1 + (size > 0 ? data[size - 1] % 64 : 0);
    Block out(capacity);
    const size_t written = BoundedCopy(out.chars(), capacity, blockA.chars(), limit);
    const size_t expected = lengthA < capacity - 1 ? lengthA : capacity - 1;
    const size_t length = TerminatedLength(out.chars(), out.size, "bounded copy");
    FUZZ_CHECK(written == expected && length == expected, "copied %zu (length %zu) into %zu, expected %zu", written,
               length, capacity, expected);
    FUZZ_CHECK(expected == 0 || std::memcmp(out.bytes, a.data(), expected) == 0, "copy differs from its source");
}

// ---------------------------------------------------------------------------------------
// MeasureText: a text of 8-bit or 16-bit units at the start of a block that holds exactly
// the readable memory, which is handed out in pieces: a first piece, then one more each
// time the extent is asked to grow, until the pieces run out.

struct Pieces {
    uintptr_t bounds[8];  // the ends of the readable pieces, in order
    size_t count;
    size_t asked;  // extend calls so far
};
Pieces pieces;

uintptr_t NextPiece(uintptr_t end) {
    FUZZ_CHECK(pieces.asked < pieces.count, "asked to grow again after readable memory ended");
    FUZZ_CHECK(end == pieces.bounds[pieces.asked], "asked to grow from an end it was not given");
    ++pieces.asked;
    return pieces.asked < pieces.count ? pieces.bounds[pieces.asked] : end;
}

void CheckMeasure(const uint8_t* data, size_t size) {
    if (size < 3) return;
    const bool wide = data[0] & 1;
    const size_t unit = wide ? 2 : 1;
    // A limit of 0 to 255 units, or 256 (the internal name's search) for 0xFF.
    const size_t limit = data[1] == 0xFF ? 256 : data[1];
    const size_t pieceCount = 1 + data[2] % 8;
    data += 3, size -= 3;
    size_t sizes[8];
    size_t total = 0;
    for (size_t i = 0; i < pieceCount; ++i) {
        sizes[i] = i < size ? 1 + data[i] % 64 : 1;
        total += sizes[i];
    }
    const size_t skip = pieceCount < size ? pieceCount : size;
    data += skip, size -= skip;
    Block memory(total);
    std::memset(memory.bytes, 'y', total);
    if (size > 0) std::memcpy(memory.bytes, data, size < total ? size : total);
    pieces = {};
    pieces.count = pieceCount;
    uintptr_t end = reinterpret_cast<uintptr_t>(memory.bytes);
    for (size_t i = 0; i < pieceCount; ++i) pieces.bounds[i] = end += sizes[i];
    ReadableExtent extent = {pieces.bounds[0], NextPiece};

    const MeasuredText m = wide ? MeasureText(reinterpret_cast<const uint16_t*>(memory.bytes), limit, extent)
                                : MeasureText(memory.chars(), limit, extent);

    // An independent reading: the first zero unit within the limit among the whole units
    // of the readable memory.
    const size_t units = total / unit;
    size_t zeroAt = 0;
    auto unitAt = [&](size_t i) {
        uint16_t u = memory.bytes[i * unit];
        if (wide) u = static_cast<uint16_t>(u | memory.bytes[i * unit + 1] << 8);
        return u;
    };
    while (zeroAt < units && zeroAt < limit && unitAt(zeroAt) != 0) ++zeroAt;
    TextEnd expected;
    size_t needed;  // bytes that had to be read
    if (zeroAt < units && zeroAt < limit) expected = TextEnd::Zero, needed = (zeroAt + 1) * unit;
    else if (zeroAt == limit) expected = TextEnd::Limit, needed = limit * unit;
    else expected = TextEnd::Unreadable, needed = total + 1;
    FUZZ_CHECK(m.end == expected && m.length == zeroAt, "%s text, limit %zu, %zu bytes in %zu pieces: end %d length %zu, expected %d %zu",
               wide ? "16-bit" : "8-bit", limit, total, pieceCount, static_cast<int>(m.end), m.length,
               static_cast<int>(expected), zeroAt);
    // Grown only as far as the text went: each piece asked for was needed.
    size_t piecesNeeded = 0;
    while (piecesNeeded < pieceCount && pieces.bounds[piecesNeeded] - reinterpret_cast<uintptr_t>(memory.bytes) < needed)
        ++piecesNeeded;
    FUZZ_CHECK(pieces.asked == piecesNeeded, "the extent grew %zu times, %zu were needed", pieces.asked, piecesNeeded);
    FUZZ_CHECK(extent.end == pieces.bounds[piecesNeeded < pieceCount ? piecesNeeded : pieceCount - 1],
               "the extent ends where no piece ends");
}

const char* const kGroupNames[9] = {"narrow", "key-equality", "match",   "clean",  "copy",
                                    "ammo",   "variant-name", "bounded", "measure"};
constexpr int kGroups = 9;
uint64_t groupRuns[kGroups] = {};

// How many inputs each group was given, printed when the run ends, so that a long run
// shows that every group had its share.
void PrintGroupRuns() {
    std::fprintf(stderr, "weapon_text group executions:");
    for (int g = 0; g < kGroups; ++g) std::fprintf(stderr, " %s %llu", kGroupNames[g], static_cast<unsigned long long>(groupRuns[g]));
    std::fputc('\n', stderr);
}
const int kPrintAtExit = std::atexit(PrintGroupRuns);

}  // namespace

void FuzzOneInput(const uint8_t* data, size_t size, const char* text) {
    if (size == 0) {
        CheckMatch(data, 0);
        CheckClean(data, 0);
        return;
    }
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    ++groupRuns[data[0] % kGroups];
    switch (data[0] % kGroups) {
        case 0: CheckNarrow(rest, restSize); break;
        case 1: CheckKeyEquality(rest, restSize); break;
        case 2: CheckMatch(rest, restSize); break;
        case 3: CheckClean(rest, restSize); break;
        case 4: CheckCopy(rest, restSize, text + 1); break;
        case 5: CheckAmmo(rest, restSize); break;
        case 6: CheckVariantName(rest, restSize); break;
        case 7: CheckBounded(rest, restSize); break;
        case 8: CheckMeasure(rest, restSize); break;
    }
}
