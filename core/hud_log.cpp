#include "core/hud_log.h"

#include <windows.h>

#include "core/module_paths.h"

namespace {

constexpr char kClosingLine[] = "(the log stops here: it has reached its limit of 64 KiB)\r\n";
constexpr uint32_t kClosingLineLength = sizeof(kClosingLine) - 1;
constexpr char kLineEnd[] = "\r\n";

HANDLE LogFile = INVALID_HANDLE_VALUE;
uint32_t LogBytesWritten = 0;
// The user's profile folder, as the environment gives it (empty: none).
char ProfileFolder[MAX_PATH];
uint32_t ProfileFolderLength = 0;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

void AppendCharacter(HudLogLine& line, char c) {
    if (line.length < kHudLogLineCapacity) line.text[line.length++] = c;
}

// The number's digits in `base`, most significant first, without leading zeros.
void AppendDigits(HudLogLine& line, uint32_t value, uint32_t base) {
    char digits[10];
    uint32_t count = 0;
    do {
        const uint32_t digit = value % base;
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        value /= base;
    } while (value != 0);
    while (count > 0) AppendCharacter(line, digits[--count]);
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

// Whether `path` starts with the profile folder, ending there at a separator or at its end.
bool InProfileFolder(const char* path) {
    if (ProfileFolderLength == 0) return false;
    for (uint32_t i = 0; i < ProfileFolderLength; ++i)
        if (LowerAscii(path[i]) != LowerAscii(ProfileFolder[i])) return false;  // also ends at path's zero
    return path[ProfileFolderLength] == '\\' || path[ProfileFolderLength] == '\0';
}

}  // namespace

bool (*HudLogWrite)(const char* bytes, uint32_t count, uint32_t* written) = WriteToLogFile;

void LogBegin(HudLogLine& line, const char* text) {
    line.length = 0;
    LogText(line, text);
}

void LogText(HudLogLine& line, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) AppendCharacter(line, *p);
}

void LogTextCut(HudLogLine& line, const char* text, uint32_t count) {
    for (uint32_t i = 0; i < count && text[i] != '\0'; ++i) AppendCharacter(line, text[i]);
}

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

void LogPath(HudLogLine& line, const char* path) {
    if (InProfileFolder(path)) {
        LogText(line, "%USERPROFILE%");
        path += ProfileFolderLength;
    }
    LogText(line, path);
}

void WriteLogLine(HudLogLine& line) {
    if (LogFile == INVALID_HANDLE_VALUE) return;
    // A line cut at the capacity still ends its line.
    const uint32_t length = line.length;
    if (LogBytesWritten + length + 2 + kClosingLineLength > kHudLogLimit) {
        if (WriteBytes(kClosingLine, kClosingLineLength)) CloseLog();
        return;
    }
    if (WriteBytes(line.text, length)) WriteBytes(kLineEnd, 2);
}

bool OpenHudLog(const char* modulePath) {
    char path[kHudLogPathCapacity];
    LogPathOfModule(modulePath, path, kHudLogPathCapacity);
    const DWORD profileLength = GetEnvironmentVariableA("USERPROFILE", ProfileFolder, sizeof(ProfileFolder));
    // 0: not set; a result as large as the buffer: it did not fit, and is not used.
    ProfileFolderLength = profileLength < sizeof(ProfileFolder) ? profileLength : 0;
    // Trailing separators are left out, so that the folder matches at one.
    while (ProfileFolderLength > 0 && ProfileFolder[ProfileFolderLength - 1] == '\\') --ProfileFolderLength;
    // Others may read it while the game runs; it is emptied at every start.
    LogFile = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    LogBytesWritten = 0;
    return LogFile != INVALID_HANDLE_VALUE;
}

bool HudLogOpen() { return LogFile != INVALID_HANDLE_VALUE; }

uint32_t HudLogBytesWritten() { return LogBytesWritten; }
