// The tools' texts for the public (the bug report, a load log's path compared with a copy's)
// masked the way the load log masks its lines: the player's folders and name never shown.
#pragma once

#include <string>

#include "core/profile_mask.h"
#include "tools/common/wide_text.h"

// `text` (UTF-8) with every spelling of `mask` replaced (MaskProfileSpellings).
inline std::string MaskedForPublic(const std::string& text, const ProfileMaskRecord& mask) {
    const std::wstring wide = Wide(text);
    // A replacement is at most 13 units for a spelling of at least 1.
    std::wstring out(wide.size() * 13 + 1, L'\0');
    const uint32_t n = MaskProfileSpellings(mask, wide.data(), static_cast<uint32_t>(wide.size()), &out[0],
                                            static_cast<uint32_t>(out.size()));
    return Utf8(out.substr(0, n));
}

// The same with the mask of this process's environment.
inline std::string MaskedForPublic(const std::string& text) {
    ProfileMaskRecord mask;
    ReadProfileMask(mask);
    return MaskedForPublic(text, mask);
}
