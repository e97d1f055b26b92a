// Reading a 32-bit PE file without holding it: the headers and the section table, a value
// at a virtual address, and the version resource, each through a bounded read of only the
// bytes it needs, so that a file of any size (an installer or a patch beside the game's
// executable, sparse or not) costs a few megabytes at most. Pure code on a byte source:
// the executable check reads files through it, the fuzz target reads its inputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where the bytes come from: a file on disk or a block in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Copies `count` bytes at `offset` into `out`; false when any of them lies past the end
    // or cannot be read.
    virtual bool Read(uint64_t offset, void* out, uint32_t count) = 0;
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* out, uint32_t count) override;

private:
    const uint8_t* data_;
    uint64_t size_;
};

struct PeSection {
    char name[9];
    uint32_t virtualSize, virtualAddress, rawSize, rawOffset;
};

// The headers' facts the reads below need.
struct PeHeaders {
    bool valid = false;  // a 32-bit x86 PE file whose headers and section table could be read
    std::string error;   // why not
    uint32_t imageBase = 0;  // also filled for a 32-bit image of another machine
    bool dll = false;        // the file header marks a DLL (filled as soon as that header is read)
    std::vector<PeSection> sections;
    uint32_t resourceRva = 0, resourceSize = 0;  // 0: no resource directory
};

// A file's section table holds at most 65535 entries of 40 bytes: the largest read here.
PeHeaders ReadPeHeaders(ByteSource& file);

// A value of `width` bytes (1 to 4) at a virtual address, as the game holds it when it
// starts.
struct PeValue {
    bool found = false;  // the address lies in a section of the file
    uint32_t value = 0;  // 0 where the section has no file data
    std::string where;   // "section .text, file offset 0x...", or why it could not be read
};
PeValue ReadPeValue(ByteSource& file, const PeHeaders& headers, uint32_t address, uint32_t width);

// The version resource's fixed part and the two strings the checks read.
struct VersionResource {
    bool found = false;
    uint32_t fileType = 0;     // 1: a program, 2: a DLL
    uint16_t version[4] = {};  // the product version: major, minor, patch, build
    std::string productName;
    std::string productVersion;
    std::string companyName;
    std::string VersionText() const;  // "1.0.0" from the fixed part
};
// Reads the resource directory's entries and at most the 64 KiB a version block can hold.
VersionResource ReadVersionResource(ByteSource& file, const PeHeaders& headers);
