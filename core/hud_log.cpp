#include "core/hud_log.h"

#include <windows.h>

#include "core/module_paths.h"
#include "core/profile_mask.h"
#include "core/text_routines.h"

namespace {

constexpr char kClosingLine[] = "(the log stops here: it has reached its limit of 64 KiB)\r\n";
constexpr uint32_t kClosingLineLength = sizeof(kClosingLine) - 1;
constexpr char kLineEnd[] = "\r\n";

HANDLE LogFile = INVALID_HANDLE_VALUE;
uint32_t LogBytesWritten = 0;
// The player's folders and name that no line shows, read when the log opens.
ProfileMaskRecord LogMask = {};

void AppendCharacter(HudLogLine& line, char c) {
    if (line.length < kHudLogLineCapacity) line.text[line.length++] = c;
}

// UTF-8 bytes, each character whole or not at all: the first one that does not fit ends
// the appending, so that a cut line is still valid UTF-8.
void AppendUtf8(HudLogLine& line, const char* bytes, uint32_t count) {
    for (uint32_t i = 0; i < count;) {
        const uint8_t lead = static_cast<uint8_t>(bytes[i]);
        const uint32_t size = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + size > count || line.length + size > kHudLogLineCapacity) return;
        for (uint32_t k = 0; k < size; ++k) line.text[line.length++] = bytes[i + k];
        i += size;
    }
}

// Wide units as UTF-8, a few at a time (a surrogate pair kept together), until the line
// is full.
void AppendWide(HudLogLine& line, const wchar_t* units, uint32_t count) {
    constexpr uint32_t kChunk = 128;
    char utf8[kChunk * 3];
    for (uint32_t done = 0; done < count && line.length < kHudLogLineCapacity;) {
        uint32_t n = count - done < kChunk ? count - done : kChunk;
        if (n == kChunk && units[done + n - 1] >= 0xD800 && units[done + n - 1] < 0xDC00) --n;
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, units + done, static_cast<int>(n), utf8, sizeof(utf8),
                                              nullptr, nullptr);
        if (bytes <= 0) return;
        const uint32_t before = line.length;
        AppendUtf8(line, utf8, static_cast<uint32_t>(bytes));
        if (line.length - before < static_cast<uint32_t>(bytes)) return;  // the line is full
        done += n;
    }
}

// The units of an ANSI text's part that goes through wide characters, and of a whole line
// while it is masked (the log is written on one thread at a time: at the start, then in
// frames).
wchar_t AnsiUnits[kHudLogLineCapacity];
wchar_t MaskedUnits[kHudLogLineCapacity];
// The log's path (OpenHudLog, once at start).
wchar_t LogPathText[kHudLogPathCapacity];

// `count` bytes of an ANSI code page text at most, ending at its zero: ASCII is copied as it
// is (a line of ASCII costs no conversion), the rest from its first byte above 127 goes
// through wide characters to UTF-8.
void AppendAnsi(HudLogLine& line, const char* text, uint32_t count) {
    uint32_t i = 0;
    for (; i < count && text[i] != '\0'; ++i) {
        if (static_cast<uint8_t>(text[i]) >= 0x80) break;
        AppendCharacter(line, text[i]);
    }
    if (i == count || text[i] == '\0') return;
    uint32_t rest = 0;
    while (i + rest < count && rest < kHudLogLineCapacity && text[i + rest] != '\0') ++rest;
    const int units = MultiByteToWideChar(CP_ACP, 0, text + i, static_cast<int>(rest), AnsiUnits, kHudLogLineCapacity);
    AppendWide(line, AnsiUnits, units > 0 ? static_cast<uint32_t>(units) : 0);
}

// The number's digits in `base`, most significant first, without leading zeros.
void AppendDigits(HudLogLine& line, uint32_t value, uint32_t base) {
    char digits[kDigitsCapacity];
    const uint32_t count = WriteDigits(value, base, digits);
    for (uint32_t i = 0; i < count; ++i) AppendCharacter(line, digits[i]);
}

bool WriteToLogFile(const char* bytes, uint32_t count, uint32_t* written) {
    DWORD done = 0;
    const BOOL ok = WriteFile(LogFile, bytes, count, &done, nullptr);
    *written = done;
    return ok != 0;
}

void CloseLog() {
    CloseHandle(LogFile);
    LogFile = INVALID_HANDLE_VALUE;
}

// Only what was written counts; a failed or short write (a full disk, a file gone from
// under the handle) ends the log, since what follows would no longer be whole lines.
bool WriteBytes(const char* bytes, uint32_t count) {
    uint32_t written = 0;
    const bool ok = HudLogWrite(bytes, count, &written);
    LogBytesWritten += written < count ? written : count;
    if (ok && written == count) return true;
    CloseLog();
    return false;
}

// The line with the player's folders and name masked, whatever put them in it: a path, a
// settings value quoted as written, a name from the game.
void MaskLine(HudLogLine& line) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, line.text, static_cast<int>(line.length), AnsiUnits,
                                          kHudLogLineCapacity);
    if (units <= 0) return;
    const uint32_t masked =
        MaskProfileSpellings(LogMask, AnsiUnits, static_cast<uint32_t>(units), MaskedUnits, kHudLogLineCapacity);
    line.length = 0;
    AppendWide(line, MaskedUnits, masked);
}

}  // namespace

bool (*HudLogWrite)(const char* bytes, uint32_t count, uint32_t* written) = WriteToLogFile;

void LogBegin(HudLogLine& line, const char* text) {
    line.length = 0;
    LogText(line, text);
}

void LogText(HudLogLine& line, const char* text) { AppendAnsi(line, text, 0xFFFFFFFFu); }

void LogTextCut(HudLogLine& line, const char* text, uint32_t count) { AppendAnsi(line, text, count); }

void LogDecimal(HudLogLine& line, int32_t value) {
    if (value < 0) AppendCharacter(line, '-');
    // Negated as unsigned, so that INT32_MIN has its digits too.
    AppendDigits(line, value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value), 10);
}

void LogUnsigned(HudLogLine& line, uint32_t value) { AppendDigits(line, value, 10); }

void LogHex(HudLogLine& line, uint32_t value) {
    LogText(line, "0x");
    AppendDigits(line, value, 16);
}

void LogPath(HudLogLine& line, const wchar_t* path) {
    auto startsWith = [path](const wchar_t* prefix) {
        for (uint32_t i = 0; prefix[i] != 0; ++i)
            if (path[i] != prefix[i]) return false;
        return true;
    };
    if (startsWith(L"\\\\?\\UNC\\")) {
        LogText(line, "\\\\");
        path += 8;
    } else if (startsWith(L"\\\\?\\")) {
        path += 4;
    }
    AppendWide(line, path, TextLength(path));
}

void WriteLogLine(HudLogLine& line) {
    if (LogFile == INVALID_HANDLE_VALUE) return;
    MaskLine(line);
    // A line cut at the capacity still ends its line.
    const uint32_t length = line.length;
    if (LogBytesWritten + length + 2 + kClosingLineLength > kHudLogLimit) {
        if (WriteBytes(kClosingLine, kClosingLineLength)) CloseLog();
        return;
    }
    if (WriteBytes(line.text, length)) WriteBytes(kLineEnd, 2);
}

bool OpenHudLog(const wchar_t* modulePath) {
    wchar_t* path = LogPathText;
    const uint32_t length = static_cast<uint32_t>(TextLength(modulePath));
    if (length + 4 < kShortPathLimit) {
        LogPathOfModule(modulePath, path, kHudLogPathCapacity);
    } else {
        // The log's path may be 4 units longer: the long form first, then the log's rule
        // on it in place (its prefix holds no '.').
        CopyInLongForm(modulePath, length, path);
        LogPathOfModule(path, path, kHudLogPathCapacity);
    }
    ReadProfileMask(LogMask);
    // Others may read it while the game runs; it is emptied at every start.
    LogFile = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    LogBytesWritten = 0;
    return LogFile != INVALID_HANDLE_VALUE;
}

bool HudLogOpen() { return LogFile != INVALID_HANDLE_VALUE; }

uint32_t HudLogBytesWritten() { return LogBytesWritten; }
