#include "core/profile_mask.h"

#include <windows.h>

#include "core/text_routines.h"

namespace {

constexpr wchar_t kProfileShown[] = L"%USERPROFILE%";
constexpr wchar_t kHomeShown[] = L"~";
constexpr wchar_t kUserNameShown[] = L"%USERNAME%";
constexpr wchar_t kWineHomes[] = L"Z:\\home\\";
constexpr wchar_t kWineRootHome[] = L"Z:\\root";
// Wine gives its home folder as an NT path.
constexpr wchar_t kNtPathPrefix[] = L"\\??\\";

template <uint32_t N>
constexpr uint32_t LengthOf(const wchar_t (&)[N]) {
    return N - 1;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Whether a name goes on with `c`: a letter or digit of any script, '_' or '-'. Every other
// character (a separator, a space, a quote, a comma, a control character) ends it.
bool GoesOnWith(wchar_t c) {
    if (c < 0x80) {
        const wchar_t lower = LowerAscii(c);
        return (lower >= L'a' && lower <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' || c == L'-';
    }
    WORD type = 0;
    if (!GetStringTypeW(CT_CTYPE1, &c, 1, &type)) return false;
    return (type & (C1_ALPHA | C1_DIGIT)) != 0;
}

// One unit of each text the same under the system's case folding, '/' the same as '\'.
bool SameUnit(wchar_t a, wchar_t b) {
    if (a == b) return true;
    if (IsSeparator(a) && IsSeparator(b)) return true;
    if (a < 0x80 && b < 0x80) return LowerAscii(a) == LowerAscii(b);
    return CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

// How many units from `at` the text spells of `pattern` (`count` units), from its start.
uint32_t CommonStart(const wchar_t* text, uint32_t length, uint32_t at, const wchar_t* pattern, uint32_t count) {
    uint32_t n = 0;
    while (n < count && at + n < length && SameUnit(text[at + n], pattern[n])) ++n;
    return n;
}

bool EndsNameAt(const wchar_t* text, uint32_t length, uint32_t at) { return at >= length || !GoesOnWith(text[at]); }

// The units of a masked folder's spelling that start at `at`, 0 when none does: the
// longest start of the folder the text spells, once it reaches into the last component
// and the text's name ends there. Spaces the two share before the text goes its own way
// belong to no name: the spelling ends before them.
uint32_t FolderSpellingAt(const MaskedFolder& folder, const wchar_t* text, uint32_t length, uint32_t at) {
    if (folder.length == 0) return 0;
    uint32_t n = CommonStart(text, length, at, folder.text, folder.length);
    if (n <= folder.lastComponent) return 0;
    if (EndsNameAt(text, length, at + n)) return n;
    while (n > folder.lastComponent + 1 && text[at + n - 1] == L' ') --n;
    return text[at + n] == L' ' && n > folder.lastComponent ? n : 0;
}

// Under Wine: "Z:\home\NAME" or "Z:\root" starting at `at`, 0 when neither does.
uint32_t WineHomeAt(const wchar_t* text, uint32_t length, uint32_t at) {
    const uint32_t homes = LengthOf(kWineHomes);
    if (CommonStart(text, length, at, kWineHomes, homes) == homes) {
        uint32_t n = homes;
        while (at + n < length && (GoesOnWith(text[at + n]) || text[at + n] == L'.')) ++n;
        return n > homes ? n : 0;
    }
    const uint32_t root = LengthOf(kWineRootHome);
    if (CommonStart(text, length, at, kWineRootHome, root) == root && EndsNameAt(text, length, at + root)) return root;
    return 0;
}

// The user name as a whole path component starting at `at`, 0 when it does not.
uint32_t UserNameAt(const ProfileMaskRecord& mask, const wchar_t* text, uint32_t length, uint32_t at) {
    const uint32_t n = mask.userNameLength;
    if (n == 0 || at == 0 || !IsSeparator(text[at - 1])) return 0;
    if (CommonStart(text, length, at, mask.userName, n) != n || !EndsNameAt(text, length, at + n)) return 0;
    return n;
}

void ReadFolderVariable(const wchar_t* name, MaskedFolder& folder) {
    wchar_t value[kMaskedFolderCapacity];
    const DWORD got = GetEnvironmentVariableW(name, value, kMaskedFolderCapacity);
    // 0: not set; a result as large as the buffer: it did not fit, and is not used.
    const uint32_t length = got < kMaskedFolderCapacity ? got : 0;
    const uint32_t prefix = LengthOf(kNtPathPrefix);
    if (length > prefix && CommonStart(value, length, 0, kNtPathPrefix, prefix) == prefix)
        SetMaskedFolder(folder, value + prefix, length - prefix);
    else
        SetMaskedFolder(folder, value, length);
}

}  // namespace

void SetMaskedFolder(MaskedFolder& folder, const wchar_t* text, uint32_t length) {
    folder.length = 0;
    folder.lastComponent = 0;
    while (length > 0 && IsSeparator(text[length - 1])) --length;
    if (length >= kMaskedFolderCapacity) return;
    uint32_t last = 0;
    for (uint32_t i = 0; i < length; ++i) {
        folder.text[i] = text[i];
        if (IsSeparator(text[i])) last = i + 1;
    }
    // A drive or a bare name alone would mask every path that starts alike.
    if (last == 0 || last == length) return;
    bool folderAboveLast = false;
    for (uint32_t i = 0; i + 1 < last; ++i) folderAboveLast = folderAboveLast || !IsSeparator(text[i]);
    if (!folderAboveLast) return;
    folder.length = length;
    folder.lastComponent = last;
}

void ReadProfileMask(ProfileMaskRecord& mask) {
    ReadFolderVariable(L"USERPROFILE", mask.profile);
    ReadFolderVariable(L"WINEHOMEDIR", mask.wineHome);
    const DWORD got = GetEnvironmentVariableW(L"USERNAME", mask.userName, kMaskedUserNameCapacity);
    mask.userNameLength = got < kMaskedUserNameCapacity ? got : 0;
    // Wine sets its home folder's variable in every process it starts, Windows never does.
    mask.underWine = GetEnvironmentVariableW(L"WINEHOMEDIR", nullptr, 0) != 0 ? 1 : 0;
}

uint32_t MaskProfileSpellings(const ProfileMaskRecord& mask, const wchar_t* text, uint32_t length, wchar_t* out,
                              uint32_t capacity) {
    uint32_t written = 0;
    for (uint32_t at = 0; at < length;) {
        const wchar_t* shown = kProfileShown;
        uint32_t n = FolderSpellingAt(mask.profile, text, length, at);
        if (n == 0) {
            shown = kHomeShown;
            n = FolderSpellingAt(mask.wineHome, text, length, at);
        }
        if (n == 0 && mask.underWine != 0) n = WineHomeAt(text, length, at);
        if (n == 0) {
            shown = kUserNameShown;
            n = UserNameAt(mask, text, length, at);
        }
        if (n == 0) {
            if (written == capacity) break;
            out[written++] = text[at++];
            continue;
        }
        for (const wchar_t* c = shown; *c != L'\0'; ++c) {
            if (written == capacity) return written;
            out[written++] = *c;
        }
        at += n;
    }
    return written;
}
