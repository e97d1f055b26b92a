// Files the tools write beside a player's file, and how they write them: "hud.ini" gives
// "hud.fixed.ini" or "hud.upgraded.ini" beside it and "hud.ini.bak" as its backup, and each
// file is written so that a failure midway never leaves half a file in its place.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

#include "core/module_paths.h"
#include "tools/common/left_files.h"
#include "tools/common/whole_file.h"
#include "tools/common/wide_text.h"

// `path` made absolute (UTF-8), as the file functions resolve it; as given when it cannot be.
inline std::string AbsolutePath(const std::string& path) {
    std::wstring full(32768, L'\0');
    const DWORD n = GetFullPathNameW(Wide(path).c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (n == 0 || n >= full.size()) return path;
    return Utf8(full.substr(0, n));
}

// The path of a file beside `path` named after it: its name without its last extension,
// then `ending` ("C:\Games\hud.ini" and ".upgraded.ini" give "C:\Games\hud.upgraded.ini";
// a name without an extension keeps it whole; a '.' of a folder is no extension).
inline std::string NameBeside(const std::string& path, const std::string& ending) {
    const size_t slash = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (extension ? path.substr(0, dot) : path) + ending;
}

// The backup of `path` that a tool keeps before it writes over it: "hud.ini.bak".
inline std::string BackupNameOf(const std::string& path) { return path + kBackupFileEnding; }

// A path for the wide file functions: an absolute path of MAX_PATH units or more in its
// long form ("\\?\C:\..."), which the functions then take whole (CopyInLongForm).
inline std::wstring WidePathForFiles(const std::string& path) {
    const std::wstring wide = Wide(path);
    if (wide.size() < kShortPathLimit) return wide;
    std::wstring out(wide.size() + kLongFormGrowth + 1, L'\0');
    out.resize(CopyInLongForm(wide.c_str(), static_cast<uint32_t>(wide.size()), &out[0]));
    return out;
}

// Why a file function failed, for players: "access denied (Windows error 5)".
inline std::string FileErrorText(DWORD error) {
    const char* what = error == ERROR_ACCESS_DENIED        ? "access denied"
                       : error == ERROR_SHARING_VIOLATION  ? "another program holds the file"
                       : error == ERROR_DISK_FULL          ? "the disk is full"
                       : error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? "the file is already there"
                       : error == ERROR_PATH_NOT_FOUND     ? "no such folder"
                                                           : "";
    return std::string(what) + (*what != '\0' ? " " : "") + "(Windows error " + std::to_string(error) + ")";
}

// A player's file as a tool read it before writing over it: its bytes, size and last-write
// time, so that the tool can see, just before the replace, that nobody saved it meanwhile.
struct FileAsRead {
    std::string bytes;
    ULONGLONG size = 0;
    FILETIME lastWrite = {};
    bool readOnly = false;
};

// Reads the file at `path` (UTF-8, absolute) for a later replace: its size and time first,
// so that a save during the read shows as a change. False when it cannot be read.
inline bool ReadFileAsRead(const std::string& path, FileAsRead& read) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WidePathForFiles(path).c_str(), GetFileExInfoStandard, &data)) return false;
    read.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    read.lastWrite = data.ftLastWriteTime;
    read.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return ReadWholeFile(path.c_str(), read.bytes);
}

// The moment between a tool's last look at a player's file and its replace; a test puts a
// save there.
struct FileReplaceSeamRecord {
    void (*beforeLastLook)(const std::string& path);
};
inline FileReplaceSeamRecord FileReplaceSeam = {nullptr};

// Why the file at `path` may not be replaced by a tool that read it as `read`: empty when it
// is still as read (size, last-write time and bytes) and not marked read-only.
inline std::string ChangedSinceRead(const std::string& path, const FileAsRead& read) {
    if (FileReplaceSeam.beforeLastLook != nullptr) FileReplaceSeam.beforeLastLook(path);
    FileAsRead now;
    if (!ReadFileAsRead(path, now)) return path + " cannot be read any more";
    if (now.readOnly) return path + " is marked read-only";
    if (now.size != read.size || CompareFileTime(&now.lastWrite, &read.lastWrite) != 0 || now.bytes != read.bytes)
        return path + " was saved by another program while hud_check worked on it";
    return "";
}

// Writes `bytes` to `path` (UTF-8, absolute) so that the file there is at every moment
// either as it was or whole as written: the bytes go into a new file beside it, flushed to
// the disk, which then takes `path`'s place in one rename. `replace`: a file already at
// `path` is replaced; otherwise one there makes the write fail. `asRead`: the file at `path`
// as the caller read it, replaced only while it is still so (ChangedSinceRead), checked once
// the new file is complete, right before the rename; `changed` (when given) then says
// whether that was why nothing was written. Empty when written, else why not (the file at
// `path` is then as it was, and nothing else is left behind).
inline std::string WriteFileWhole(const std::string& path, const std::string& bytes, bool replace,
                                  const FileAsRead* asRead = nullptr, bool* changed = nullptr) {
    if (changed != nullptr) *changed = false;
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (DWORD n = 0; n < 100 && file == INVALID_HANDLE_VALUE; ++n) {
        temporary = WidePathForFiles(path + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n) + ".tmp");
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) return "cannot write a new file beside " + path + ": " + FileErrorText(GetLastError());
    DWORD error = 0;
    for (size_t done = 0; done < bytes.size() && error == 0;) {
        const DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, part, &written, nullptr) || written == 0)
            error = GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
        done += written;
    }
    if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
    CloseHandle(file);
    if (error == 0 && asRead != nullptr) {
        const std::string why = ChangedSinceRead(path, *asRead);
        if (!why.empty()) {
            DeleteFileW(temporary.c_str());
            if (changed != nullptr) *changed = true;
            return why + ": nothing was replaced";
        }
    }
    if (error == 0 &&
        !MoveFileExW(temporary.c_str(), WidePathForFiles(path).c_str(),
                     MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0)))
        error = GetLastError();
    if (error == 0) return "";
    DeleteFileW(temporary.c_str());
    return "cannot write " + path + ": " + FileErrorText(error);
}
