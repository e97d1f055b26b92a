// What a path names, for the tools: a file, a folder or nothing, asked of Windows by the
// wide path; and a path's folder and last name, split at either slash.
#pragma once

#include <windows.h>

#include <string>

#include "tools/common/wide_text.h"

inline bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

inline bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder of a path ("C:\Games\game.exe" gives "C:\Games"; a bare name gives ".").
inline std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The last name of a path ("C:\Games\game.exe" gives "game.exe").
inline std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
