// The PE reading of the executable check (tools/pe_image.cpp) on any file: the headers,
// values at addresses in and around every section, and the version resource. The input
// is the file itself, in a heap block of exactly its size behind a byte source that
// counts what it hands out. Checked: the reads stay bounded (the section table, the
// resource directory's entries, a version block and the values, never the whole file);
// a 32-bit value reads as its four bytes read one by one; a value found names its section
// and one not found says why; the version strings are ASCII without zeros; and the same
// file grown to 3 GiB of zeros beyond its bytes reads the same wherever nothing lay past
// its end.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_driver.h"
#include "tools/check/pe_image.h"

namespace {

class CountingSource final : public ByteSource {
public:
    CountingSource(const uint8_t* data, uint64_t dataSize, uint64_t size) : data_(data), dataSize_(dataSize), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* out, uint32_t count) override {
        if (offset > size_ || count > size_ - offset) return false;
        auto* bytes = static_cast<uint8_t*>(out);
        const uint64_t inData = offset >= dataSize_ ? 0 : (dataSize_ - offset < count ? dataSize_ - offset : count);
        if (inData > 0) std::memcpy(bytes, data_ + offset, inData);
        if (count > inData) std::memset(bytes + inData, 0, count - inData);
        read += count;
        return true;
    }
    uint64_t read = 0;

private:
    const uint8_t* data_;
    uint64_t dataSize_, size_;
};

// Headers, a full section table, three levels of 4096 resource entries, one version
// block, and the values: the most the reading may take.
constexpr uint64_t kMostRead = 4096 + 65535ull * 40 + 3 * (16 + 4096 * 8) + 8 + 0xFFFF + 4096 * 4;

bool IsAscii(const std::string& text) {
    for (char c : text)
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The addresses worth reading: each section's start, its file data's end (a value partly
// beyond it), its span's end, and the image base.
std::vector<uint32_t> AddressesOf(const PeHeaders& headers) {
    std::vector<uint32_t> out = {headers.imageBase, headers.imageBase - 1};
    for (const PeSection& s : headers.sections) {
        const uint32_t start = headers.imageBase + s.virtualAddress;
        out.push_back(start);
        out.push_back(start + s.rawSize - 2);
        out.push_back(start + (s.virtualSize != 0 ? s.virtualSize : s.rawSize) - 3);
        if (out.size() > 64) break;
    }
    return out;
}

// The first section whose span in memory holds `width` bytes at `rva`, as the value
// reading takes it; -1 for none. Sections of a made-up file may overlap.
int FirstSection(const PeHeaders& headers, uint64_t rva, uint32_t width) {
    for (size_t i = 0; i < headers.sections.size(); ++i) {
        const PeSection& s = headers.sections[i];
        const uint64_t span = s.virtualSize != 0 ? s.virtualSize : s.rawSize;
        if (rva >= s.virtualAddress && rva + width <= s.virtualAddress + span) return static_cast<int>(i);
    }
    return -1;
}

struct Reading {
    PeHeaders headers;
    std::vector<PeValue> values;
    VersionResource version;
};

Reading ReadAll(CountingSource& file) {
    Reading r;
    r.headers = ReadPeHeaders(file);
    // A table of zeros that a large file holds for a cut one: thousands of empty
    // sections, each looked through for every value; its headers are enough.
    if (!r.headers.valid || r.headers.sections.size() > 4096) return r;
    for (const uint32_t address : AddressesOf(r.headers))
        for (const uint32_t width : {1u, 4u}) r.values.push_back(ReadPeValue(file, r.headers, address, width));
    r.version = ReadVersionResource(file, r.headers);
    return r;
}

}  // namespace

void FuzzOneInput(const uint8_t* data, size_t size, const char*) {
    uint8_t* block = new uint8_t[size == 0 ? 1 : size];
    if (size != 0) std::memcpy(block, data, size);
    CountingSource file(block, size, size);
    const Reading r = ReadAll(file);
    FUZZ_CHECK(file.read <= kMostRead, "%llu bytes read of a file of %zu", static_cast<unsigned long long>(file.read),
               size);
    FUZZ_CHECK(r.headers.valid == r.headers.error.empty(), "valid %d with the error \"%s\"", r.headers.valid,
               r.headers.error.c_str());

    if (r.headers.valid) {
        for (const uint32_t address : AddressesOf(r.headers)) {
            const PeValue whole = ReadPeValue(file, r.headers, address, 4);
            FUZZ_CHECK(whole.found == (whole.where.compare(0, 8, "section ") == 0 &&
                                       whole.where.find("claims data past") == std::string::npos),
                       "found %d, where \"%s\"", whole.found, whole.where.c_str());
            if (!whole.found || address > 0xFFFFFFFCu) continue;
            // Each byte on its own, where it is read from the same section.
            const uint64_t rva = address - r.headers.imageBase;
            const int section = FirstSection(r.headers, rva, 4);
            uint32_t bytes = 0;
            bool all = true;
            for (uint32_t k = 0; k < 4; ++k) {
                const PeValue one = ReadPeValue(file, r.headers, address + k, 1);
                all = all && one.found && FirstSection(r.headers, rva + k, 1) == section;
                bytes |= one.value << (8 * k);
            }
            FUZZ_CHECK(!all || bytes == whole.value, "0x%X: %08X whole, %08X byte by byte", address, whole.value,
                       bytes);
        }
        FUZZ_CHECK(!r.version.found || (IsAscii(r.version.productName) && IsAscii(r.version.productVersion)),
                   "version strings not ASCII");
    }

    // The same bytes in a file of 3 GiB: what lay within the file reads the same.
    CountingSource big(block, size, 3ull << 30);
    const Reading g = ReadAll(big);
    FUZZ_CHECK(big.read <= kMostRead, "%llu bytes read of a 3 GiB file", static_cast<unsigned long long>(big.read));
    if (r.headers.valid) {
        FUZZ_CHECK(g.headers.valid && g.headers.sections.size() == r.headers.sections.size() &&
                       g.headers.imageBase == r.headers.imageBase,
                   "the headers read differently in a larger file");
        for (size_t i = 0; i < r.values.size() && i < g.values.size(); ++i)
            if (r.values[i].found)
                FUZZ_CHECK(g.values[i].found && g.values[i].value == r.values[i].value,
                           "value %zu read differently in a larger file", i);
        if (r.version.found)
            FUZZ_CHECK(g.version.found && g.version.productName == r.version.productName &&
                           g.version.productVersion == r.version.productVersion &&
                           g.version.fileType == r.version.fileType,
                       "the version read differently in a larger file");
    }
    delete[] block;
}
