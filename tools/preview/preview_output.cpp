#include "tools/preview/preview_output.h"

#include <windows.h>

#include "tools/common/file_kind.h"
#include "tools/common/wide_text.h"

bool MakeFolders(const std::string& path, std::string& error) {
    error.clear();
    if (path.empty()) {
        error = "no folder named";
        return false;
    }
    // Each level from the top down: "C:\a", "C:\a\b", ...; a drive ("C:") or the root
    // itself is not made, only looked at through the levels below it.
    for (size_t at = 0;; ++at) {
        at = path.find_first_of("/\\", at);
        const std::string level = path.substr(0, at);
        const bool drive = level.size() == 2 && level[1] == ':';
        if (!level.empty() && !drive && !IsFolder(level) && !CreateDirectoryW(Wide(level).c_str(), nullptr)) {
            const DWORD code = GetLastError();
            if (!IsFolder(level)) {  // not made by someone else meanwhile
                error = "cannot make the folder " + level +
                        (GetFileAttributesW(Wide(level).c_str()) != INVALID_FILE_ATTRIBUTES
                             ? std::string(" (a file of that name is there)")
                             : " (error " + std::to_string(code) + ")");
                return false;
            }
        }
        if (at == std::string::npos) return true;
    }
}
