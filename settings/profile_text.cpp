#include "settings/profile_text.h"

#include <windows.h>

namespace {

// The longest answer read, and the longest key name asked for.
constexpr uint32_t kAnswerUnits = 8192;
// The section and key names asked for, and the default.
wchar_t SectionUnits[4096];
wchar_t KeyUnits[kAnswerUnits];
wchar_t FallbackUnits[256];
wchar_t AnswerUnits[kAnswerUnits];

// `text` in wide units; false when it does not fit.
bool Widen(const char* text, wchar_t* units, uint32_t capacity) {
    return MultiByteToWideChar(CP_ACP, 0, text, -1, units, static_cast<int>(capacity)) != 0;
}

int NarrowBytes(const wchar_t* units, uint32_t count, char* text, uint32_t room) {
    if (count == 0) return 0;
    return WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(count), text, static_cast<int>(room), nullptr,
                               nullptr);
}

// `count` units of AnswerUnits narrowed into `text`, followed by its zero, within `capacity`. `cut` says that the wide answer was cut already.
// On a code page of one byte a character the bytes are as many as the units; on one of two
// a text may not fit, and the longest start of it that does is kept.
uint32_t Narrow(uint32_t count, char* text, uint32_t capacity, bool cut) {
    const uint32_t room = capacity - 1;
    int bytes = NarrowBytes(AnswerUnits, count, text, room);
    if (count != 0 && bytes == 0) {
        uint32_t fits = 0, tooMany = count;
        while (tooMany - fits > 1) {
            const uint32_t middle = (fits + tooMany) / 2;
            if (static_cast<uint32_t>(NarrowBytes(AnswerUnits, middle, nullptr, 0)) <= room) fits = middle;
            else tooMany = middle;
        }
        if (fits > 0 && AnswerUnits[fits - 1] >= 0xD800 && AnswerUnits[fits - 1] < 0xDC00) --fits;
        bytes = NarrowBytes(AnswerUnits, fits, text, room);
        cut = true;
    }
    text[bytes] = '\0';
    return cut ? room : static_cast<uint32_t>(bytes);
}

// The profile call's last error, given back once the answer is converted: callers tell a
// file another program holds by it (ERROR_SHARING_VIOLATION), as after the narrow call.
class KeptError {
public:
    KeptError() : error_(GetLastError()) {}
    ~KeptError() { SetLastError(error_); }

private:
    DWORD error_;
};

uint32_t Units(uint32_t capacity) { return capacity < kAnswerUnits ? capacity : kAnswerUnits; }

// The last value read through the service: its units in AnswerUnits, and the size it was
// read with; `copy` is the value as given back, for a read the service did not answer.
struct LastValueRecord {
    bool answered;
    uint32_t count, units;
    const char* copy;
};
LastValueRecord LastValue = {};

uint32_t CopyFallback(const char* fallback, char* value, uint32_t capacity) {
    uint32_t n = 0;
    for (; n + 1 < capacity && fallback[n] != '\0'; ++n) value[n] = fallback[n];
    value[n] = '\0';
    return n;
}

}  // namespace

uint32_t ReadProfileText(const char* section, const char* key, const char* fallback, char* value, uint32_t capacity,
                         const wchar_t* file) {
    if (capacity < 2) {
        if (capacity == 1) value[0] = '\0';
        return 0;
    }
    // A name the plug-in cannot hold is one the file cannot be asked for: it reads as absent.
    LastValue = {false, 0, 0, value};
    if (!Widen(section, SectionUnits, sizeof(SectionUnits) / sizeof(wchar_t)) || !Widen(key, KeyUnits, kAnswerUnits) ||
        !Widen(fallback, FallbackUnits, sizeof(FallbackUnits) / sizeof(wchar_t)))
        return CopyFallback(fallback, value, capacity);
    const uint32_t units = Units(capacity);
    const DWORD count = GetPrivateProfileStringW(SectionUnits, KeyUnits, FallbackUnits, AnswerUnits, units, file);
    const KeptError kept;
    LastValue = {true, count, units, value};
    // The service answers size - 1 for a value cut to fit.
    return Narrow(count, value, capacity, count + 1 >= units);
}

void NarrowLastProfileValue(char* value, uint32_t capacity) {
    if (capacity < 2) {
        if (capacity == 1) value[0] = '\0';
        return;
    }
    if (!LastValue.answered || capacity > LastValue.units) {
        CopyFallback(LastValue.copy, value, capacity);
        return;
    }
    const KeptError kept;
    // A read of `capacity` units gets the answer's first capacity - 1 units, and is cut
    // when the answer reaches them.
    const uint32_t count = LastValue.count < capacity - 1 ? LastValue.count : capacity - 1;
    Narrow(count, value, capacity, LastValue.count + 1 >= capacity);
}

bool ProfileServiceTakesPath(const wchar_t* file, bool fileThere) {
    wchar_t answer[2];
    SetLastError(0);
    GetPrivateProfileStringW(L"Plugin", L"Log", L"", answer, 2, file);
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return !fileThere;
    return error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME && error != ERROR_FILENAME_EXCED_RANGE;
}
