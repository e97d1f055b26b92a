// Reading a file into memory in one go, for the tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tools/common/wide_text.h"

// Reads the file at `path` (UTF-8) into `out` (a std::string or a std::vector<uint8_t>), in chunks
// of `kChunk` bytes, until its end or until `out` holds `stopAt` bytes or more; false when
// the file cannot be opened. A file larger than `stopAt` is thus read to `stopAt` and less
// than one chunk more, so that the caller can tell it from one that fits.
template <size_t kChunk = 65536, typename Bytes>
bool ReadWholeFile(const char* path, Bytes& out, size_t stopAt = SIZE_MAX) {
    FILE* f = _wfopen(Wide(path).c_str(), L"rb");
    if (f == nullptr) return false;
    out.clear();
    unsigned char chunk[kChunk];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0 && out.size() < stopAt) out.insert(out.end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}
