#include "tools/check/pe_image.h"

#include <cstring>

#include "tools/common/number_text.h"

namespace {

uint32_t Little16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Little32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

bool Read16(ByteSource& file, uint64_t offset, uint32_t& out) {
    uint8_t b[2];
    if (!file.Read(offset, b, 2)) return false;
    out = Little16(b);
    return true;
}

bool Read32(ByteSource& file, uint64_t offset, uint32_t& out) {
    uint8_t b[4];
    if (!file.Read(offset, b, 4)) return false;
    out = Little32(b);
    return true;
}

// Bytes read into memory, with little-endian reads that fail instead of reading past them.
struct Block {
    std::vector<uint8_t> data;
    bool Has(uint64_t offset, uint64_t size) const { return offset <= data.size() && size <= data.size() - offset; }
    bool U16(uint64_t offset, uint32_t& out) const {
        if (!Has(offset, 2)) return false;
        out = Little16(&data[offset]);
        return true;
    }
    bool U32(uint64_t offset, uint32_t& out) const {
        if (!Has(offset, 4)) return false;
        out = Little32(&data[offset]);
        return true;
    }
};

// The file offset of `size` bytes at a relative virtual address, when all of them lie in
// one section's file data and in the file.
bool FileOffsetOf(const ByteSource& file, const PeHeaders& headers, uint64_t rva, uint64_t size, uint64_t& offset) {
    for (const PeSection& s : headers.sections) {
        if (rva < s.virtualAddress || rva + size > static_cast<uint64_t>(s.virtualAddress) + s.rawSize) continue;
        offset = static_cast<uint64_t>(s.rawOffset) + (rva - s.virtualAddress);
        return offset <= file.Size() && size <= file.Size() - offset;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// The version resource: the resource directory's three levels (type 16, the first name,
// the first language) lead to a VS_VERSIONINFO block, whose value is the fixed part and
// whose children hold the string tables. Its length is a 16-bit field: the block is read
// whole, at most 64 KiB, and taken apart in memory.

constexpr uint32_t kResourceTypeVersion = 16;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr uint32_t kLargestDirectory = 4096;  // entries: far more than any real file holds
constexpr uint32_t kLargestVersionBlock = 0xFFFF;

// The entry of a resource directory with this id, or the first entry when `id` is 0.
bool ResourceEntry(ByteSource& file, uint64_t directory, uint32_t id, uint32_t& target) {
    uint32_t named = 0, ids = 0;
    if (!Read16(file, directory + 12, named) || !Read16(file, directory + 14, ids)) return false;
    const uint32_t count = named + ids;
    if (count == 0 || count > kLargestDirectory) return false;
    std::vector<uint8_t> entries(8ull * count);
    if (!file.Read(directory + 16, entries.data(), static_cast<uint32_t>(entries.size()))) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t name = Little32(&entries[8ull * i]);
        if (id == 0 || name == id) {
            target = Little32(&entries[8ull * i + 4]);
            return true;
        }
    }
    return false;
}

// One block of the version data: its key, where its value lies and where its children
// start. Offsets are the block's; alignment is to 32 bits from its start.
struct VersionBlock {
    uint64_t start = 0, end = 0;
    std::u16string key;
    uint64_t value = 0, valueBytes = 0;
    uint32_t type = 0;  // 1: text
    uint64_t children = 0;
};

uint64_t Aligned(uint64_t offset) { return (offset + 3) & ~3ull; }

bool ReadVersionBlock(const Block& data, uint64_t at, uint64_t limit, VersionBlock& block) {
    uint32_t length = 0, valueLength = 0, type = 0;
    if (!data.U16(at, length) || !data.U16(at + 2, valueLength) || !data.U16(at + 4, type)) return false;
    if (length < 6 || at + length > limit) return false;
    block.start = at;
    block.end = at + length;
    block.type = type;
    block.key.clear();
    uint64_t p = at + 6;
    for (;; p += 2) {
        uint32_t c = 0;
        if (p + 2 > block.end || !data.U16(p, c)) return false;
        if (c == 0) break;
        block.key += static_cast<char16_t>(c);
    }
    block.value = Aligned(p + 2);
    block.valueBytes = type == 1 ? 2ull * valueLength : valueLength;
    if (block.value > block.end) block.value = block.end;
    if (block.valueBytes > block.end - block.value) block.valueBytes = block.end - block.value;
    block.children = Aligned(block.value + block.valueBytes);
    return true;
}

// The children of a block, each handed to `visit`; stops at the first that cannot be read.
template <typename Visit>
void ForEachChild(const Block& data, const VersionBlock& parent, Visit visit) {
    uint64_t at = parent.children;
    VersionBlock child;
    while (at + 6 <= parent.end && ReadVersionBlock(data, at, parent.end, child)) {
        visit(child);
        at = Aligned(child.end);
    }
}

// A text value, zero-terminated within its bytes; letters beyond ASCII become '?'.
std::string TextValue(const Block& data, const VersionBlock& block) {
    std::string out;
    for (uint64_t p = block.value; p + 2 <= block.value + block.valueBytes; p += 2) {
        uint32_t c = 0;
        data.U16(p, c);
        if (c == 0) break;
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

}  // namespace

bool MemorySource::Read(uint64_t offset, void* out, uint32_t count) {
    if (offset > size_ || count > size_ - offset) return false;
    if (count != 0) std::memcpy(out, data_ + offset, count);
    return true;
}

std::string VersionResource::VersionText() const {
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]);
}

PeHeaders ReadPeHeaders(ByteSource& file) {
    PeHeaders headers;
    uint32_t magic = 0, peOffset = 0, signature = 0;
    if (!Read16(file, 0, magic) || magic != 0x5A4D) {
        headers.error = "not an executable: no MZ header";
        return headers;
    }
    if (!Read32(file, 0x3C, peOffset) || !Read32(file, peOffset, signature) || signature != 0x00004550) {
        headers.error = "not a PE executable: no PE header where the MZ header points";
        return headers;
    }
    // The file header (20 bytes) and the optional header's fixed part with the three
    // first data directories (96 + 24 bytes), as far as the file holds them.
    const uint64_t fileHeader = static_cast<uint64_t>(peOffset) + 4;
    uint8_t head[20 + 120] = {};
    const uint64_t available = file.Size() - fileHeader;  // the signature was read: no underflow
    const uint32_t headBytes = static_cast<uint32_t>(available < sizeof(head) ? available : sizeof(head));
    if (headBytes < 18 || !file.Read(fileHeader, head, headBytes)) {
        headers.error = "the PE file header is cut short";
        return headers;
    }
    const uint32_t machine = Little16(head), sectionCount = Little16(head + 2), optionalSize = Little16(head + 16);
    headers.dll = headBytes >= 20 && (Little16(head + 18) & 0x2000) != 0;  // IMAGE_FILE_DLL
    const uint8_t* optional = head + 20;
    const uint32_t optionalRead = headBytes > 20 ? headBytes - 20 : 0;
    if (optionalRead < 32 || Little16(optional) != 0x10B || optionalSize < 32) {
        headers.error = "not a 32-bit PE executable (the game is one)";
        return headers;
    }
    headers.imageBase = Little32(optional + 28);
    if (machine != 0x14C) {
        headers.error = "not an x86 executable (machine " + Hex(machine) + ")";
        return headers;
    }
    const uint64_t table = fileHeader + 20 + optionalSize;
    const uint64_t tableBytes = 40ull * sectionCount;
    std::vector<uint8_t> entries(tableBytes);
    if (table > file.Size() || tableBytes > file.Size() - table ||
        !file.Read(table, entries.data(), static_cast<uint32_t>(tableBytes))) {
        headers.error = "the section table runs past the end of the file";
        return headers;
    }
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint8_t* at = &entries[40ull * i];
        PeSection s{};
        std::memcpy(s.name, at, 8);
        s.name[8] = '\0';
        s.virtualSize = Little32(at + 8);
        s.virtualAddress = Little32(at + 12);
        s.rawSize = Little32(at + 16);
        s.rawOffset = Little32(at + 20);
        headers.sections.push_back(s);
    }
    // The data directories follow the optional header's 96 fixed bytes; the resource
    // directory is the third. Its absence is no error: it only means no version resource.
    if (optionalSize >= 96 + 3 * 8 && optionalRead >= 96 + 3 * 8 && Little32(optional + 92) > 2) {
        headers.resourceRva = Little32(optional + 96 + 16);
        headers.resourceSize = Little32(optional + 96 + 20);
    }
    headers.valid = true;
    return headers;
}

PeValue ReadPeValue(ByteSource& file, const PeHeaders& headers, uint32_t address, uint32_t width) {
    PeValue v;
    if (width < 1 || width > 4) {
        v.where = "no such width";
        return v;
    }
    if (address < headers.imageBase) {
        v.where = "below the image base";
        return v;
    }
    const uint64_t rva = address - headers.imageBase;
    for (const PeSection& s : headers.sections) {
        // In memory a section spans its virtual size (its file data's size when that is 0);
        // the part beyond its file data starts zeroed.
        const uint64_t span = s.virtualSize != 0 ? s.virtualSize : s.rawSize;
        if (rva < s.virtualAddress || rva + width > static_cast<uint64_t>(s.virtualAddress) + span) continue;
        const std::string section = std::string("section ") + s.name;
        const uint64_t within = rva - s.virtualAddress;
        const uint64_t offset = static_cast<uint64_t>(s.rawOffset) + within;
        // The bytes within the file data are read; those beyond it are zero.
        const uint32_t inData = within >= s.rawSize ? 0 : static_cast<uint32_t>(
                                    s.rawSize - within < width ? s.rawSize - within : width);
        uint8_t bytes[4] = {};
        if (inData > 0 && !file.Read(offset, bytes, inData)) {
            v.where = section + " claims data past the end of the file";
            return v;
        }
        v.found = true;
        for (uint32_t k = 0; k < width; ++k) v.value |= static_cast<uint32_t>(bytes[k]) << (8 * k);
        if (inData == 0)
            v.where = section + ", beyond its file data (zero at start-up)";
        else
            v.where = section + ", file offset " + Hex(offset) +
                      (inData < width ? " (partly beyond its file data, zero at start-up)" : "");
        return v;
    }
    v.where = "in no section of the file";
    return v;
}

VersionResource ReadVersionResource(ByteSource& file, const PeHeaders& headers) {
    VersionResource version;
    uint64_t root = 0;
    if (!headers.valid || headers.resourceRva == 0 || !FileOffsetOf(file, headers, headers.resourceRva, 16, root))
        return version;
    uint32_t level = 0;
    if (!ResourceEntry(file, root, kResourceTypeVersion, level) || (level & kSubdirectoryBit) == 0) return version;
    if (!ResourceEntry(file, root + (level & ~kSubdirectoryBit), 0, level) || (level & kSubdirectoryBit) == 0)
        return version;
    if (!ResourceEntry(file, root + (level & ~kSubdirectoryBit), 0, level) || (level & kSubdirectoryBit) != 0)
        return version;
    uint32_t dataRva = 0, dataSize = 0;
    uint64_t offset = 0;
    if (!Read32(file, root + level, dataRva) || !Read32(file, root + level + 4, dataSize) ||
        !FileOffsetOf(file, headers, dataRva, dataSize, offset))
        return version;
    Block data;
    data.data.resize(dataSize < kLargestVersionBlock ? dataSize : kLargestVersionBlock);
    if (!file.Read(offset, data.data.data(), static_cast<uint32_t>(data.data.size()))) return version;
    VersionBlock info;
    if (!ReadVersionBlock(data, 0, data.data.size(), info) || info.key != u"VS_VERSION_INFO") return version;
    uint32_t signature = 0, productMs = 0, productLs = 0, fileType = 0;
    if (info.valueBytes < 52 || !data.U32(info.value, signature) || signature != kFixedInfoSignature) return version;
    data.U32(info.value + 16, productMs);
    data.U32(info.value + 20, productLs);
    data.U32(info.value + 36, fileType);
    version.found = true;
    version.fileType = fileType;
    version.version[0] = static_cast<uint16_t>(productMs >> 16);
    version.version[1] = static_cast<uint16_t>(productMs);
    version.version[2] = static_cast<uint16_t>(productLs >> 16);
    version.version[3] = static_cast<uint16_t>(productLs);
    bool tableRead = false;  // the first string table only
    ForEachChild(data, info, [&](const VersionBlock& fileInfo) {
        if (fileInfo.key != u"StringFileInfo") return;
        ForEachChild(data, fileInfo, [&](const VersionBlock& table) {
            if (tableRead) return;
            tableRead = true;
            ForEachChild(data, table, [&](const VersionBlock& text) {
                if (text.key == u"ProductName") version.productName = TextValue(data, text);
                if (text.key == u"ProductVersion") version.productVersion = TextValue(data, text);
                if (text.key == u"CompanyName") version.companyName = TextValue(data, text);
            });
        });
    });
    return version;
}
