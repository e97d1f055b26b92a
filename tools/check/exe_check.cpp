#include "tools/check/exe_check.h"

#include <cstdio>
#include <cstring>

#include "core/host_interface.h"
#include "tools/common/number_text.h"
#include "tools/common/whole_file.h"

namespace {

constexpr uint64_t kLargestExecutable = 1ull << 30;

// Little-endian reads that fail instead of reading past the end.
struct Bytes {
    const std::vector<uint8_t>& data;
    bool Has(uint64_t offset, uint64_t size) const { return offset <= data.size() && size <= data.size() - offset; }
    bool U16(uint64_t offset, uint32_t& out) const {
        if (!Has(offset, 2)) return false;
        out = data[offset] | (data[offset + 1] << 8);
        return true;
    }
    bool U32(uint64_t offset, uint32_t& out) const {
        if (!Has(offset, 4)) return false;
        out = static_cast<uint32_t>(data[offset]) | (static_cast<uint32_t>(data[offset + 1]) << 8) |
              (static_cast<uint32_t>(data[offset + 2]) << 16) | (static_cast<uint32_t>(data[offset + 3]) << 24);
        return true;
    }
};

struct Section {
    char name[9];
    uint32_t virtualSize, virtualAddress, rawSize, rawOffset;
};

// The headers' facts the reads below need.
struct Image {
    uint32_t imageBase = 0;
    std::vector<Section> sections;
    uint32_t resourceRva = 0, resourceSize = 0;  // 0: no resource directory
};

// Reads one value at a virtual address through the section table.
void ReadBuildValue(const Bytes& file, const Image& image, BuildValueCheck& v) {
    if (v.address < image.imageBase) {
        v.where = "below the image base";
        return;
    }
    const uint64_t rva = v.address - image.imageBase;
    for (const Section& s : image.sections) {
        // In memory a section spans its virtual size (its file data's size when that is 0);
        // the part beyond its file data starts zeroed.
        const uint64_t span = s.virtualSize != 0 ? s.virtualSize : s.rawSize;
        if (rva < s.virtualAddress || rva + v.width > static_cast<uint64_t>(s.virtualAddress) + span) continue;
        const uint64_t within = rva - s.virtualAddress;
        const uint64_t offset = static_cast<uint64_t>(s.rawOffset) + within;
        uint32_t value = 0;
        bool zeroed = false;
        for (uint32_t k = 0; k < v.width; ++k) {
            if (within + k >= s.rawSize) {
                zeroed = true;
                continue;
            }
            if (!file.Has(offset + k, 1)) {
                v.where = std::string("section ") + s.name + " claims data past the end of the file";
                return;
            }
            value |= static_cast<uint32_t>(file.data[offset + k]) << (8 * k);
        }
        v.found = true;
        v.value = value;
        v.where = std::string("section ") + s.name + ", file offset " + Hex(offset) +
                  (zeroed ? " (partly beyond its file data, zero at start-up)" : "");
        if (within >= s.rawSize) v.where = std::string("section ") + s.name + ", beyond its file data (zero at start-up)";
        return;
    }
    v.where = "in no section of the file";
}

// The file offset of `size` bytes at a relative virtual address, when all of them lie in
// one section's file data and in the file.
bool FileOffsetOf(const Bytes& file, const Image& image, uint64_t rva, uint64_t size, uint64_t& offset) {
    for (const Section& s : image.sections) {
        if (rva < s.virtualAddress || rva + size > static_cast<uint64_t>(s.virtualAddress) + s.rawSize) continue;
        offset = static_cast<uint64_t>(s.rawOffset) + (rva - s.virtualAddress);
        return file.Has(offset, size);
    }
    return false;
}

// The game's own values at the patch sites, in the plug-in's order: a slot's word, or an
// instruction's opcode and operand.
std::vector<PatchSiteCheck> PatchSites() {
    std::vector<PatchSiteCheck> sites;
    for (const HostPatchRow& row : kHostPatches) {
        PatchSiteCheck s;
        s.step = row.step;
        s.what = row.name;
        s.address = static_cast<uint32_t>(row.address);
        if (row.kind == PatchKind::Slot) {
            s.values = {{s.address, 4, row.expected, "the slot", false, 0, ""}};
        } else {
            s.values = {{s.address, 1, PatchOpcode(row.kind), "the opcode", false, 0, ""},
                        {static_cast<uint32_t>(PatchWordAddress(row)), 4, row.expected, "the operand", false, 0, ""}};
        }
        sites.push_back(s);
    }
    return sites;
}

// ---------------------------------------------------------------------------------------
// The version resource: the resource directory's three levels (type 16, the first name,
// the first language) lead to a VS_VERSIONINFO block, whose value is the fixed part and
// whose children hold the string tables.

constexpr uint32_t kResourceTypeVersion = 16;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr uint32_t kLargestDirectory = 4096;  // entries: far more than any real file holds

// The entry of a resource directory with this id, or the first entry when `id` is 0.
bool ResourceEntry(const Bytes& file, uint64_t directory, uint32_t id, uint32_t& target) {
    uint32_t named = 0, ids = 0;
    if (!file.U16(directory + 12, named) || !file.U16(directory + 14, ids)) return false;
    const uint32_t count = named + ids;
    if (count == 0 || count > kLargestDirectory || !file.Has(directory + 16, 8ull * count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t name = 0, offset = 0;
        file.U32(directory + 16 + 8ull * i, name);
        file.U32(directory + 20 + 8ull * i, offset);
        if (id == 0 || name == id) {
            target = offset;
            return true;
        }
    }
    return false;
}

// One block of the version data: its key, where its value lies and where its children
// start. Offsets are the file's; alignment is to 32 bits from the version data's start.
struct VersionBlock {
    uint64_t start = 0, end = 0;
    std::u16string key;
    uint64_t value = 0, valueBytes = 0;
    uint32_t type = 0;  // 1: text
    uint64_t children = 0;
};

bool ReadVersionBlock(const Bytes& file, uint64_t base, uint64_t at, uint64_t limit, VersionBlock& block) {
    uint32_t length = 0, valueLength = 0, type = 0;
    if (!file.U16(at, length) || !file.U16(at + 2, valueLength) || !file.U16(at + 4, type)) return false;
    if (length < 6 || at + length > limit) return false;
    block.start = at;
    block.end = at + length;
    block.type = type;
    block.key.clear();
    uint64_t p = at + 6;
    for (;; p += 2) {
        uint32_t c = 0;
        if (p + 2 > block.end || !file.U16(p, c)) return false;
        if (c == 0) break;
        block.key += static_cast<char16_t>(c);
    }
    auto align = [base](uint64_t offset) { return base + ((offset - base + 3) & ~3ull); };
    block.value = align(p + 2);
    block.valueBytes = type == 1 ? 2ull * valueLength : valueLength;
    if (block.value > block.end) block.value = block.end;
    if (block.valueBytes > block.end - block.value) block.valueBytes = block.end - block.value;
    block.children = align(block.value + block.valueBytes);
    return true;
}

// The children of a block, each handed to `visit`; stops at the first that cannot be read.
template <typename Visit>
void ForEachChild(const Bytes& file, uint64_t base, const VersionBlock& parent, Visit visit) {
    uint64_t at = parent.children;
    VersionBlock child;
    while (at + 6 <= parent.end && ReadVersionBlock(file, base, at, parent.end, child)) {
        visit(child);
        at = base + ((child.end - base + 3) & ~3ull);
    }
}

// A text value, zero-terminated within its bytes; letters beyond ASCII become '?'.
std::string TextValue(const Bytes& file, const VersionBlock& block) {
    std::string out;
    for (uint64_t p = block.value; p + 2 <= block.value + block.valueBytes; p += 2) {
        uint32_t c = 0;
        file.U16(p, c);
        if (c == 0) break;
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

VersionResource ReadVersionResource(const Bytes& file, const Image& image) {
    VersionResource version;
    uint64_t root = 0;
    if (image.resourceRva == 0 || !FileOffsetOf(file, image, image.resourceRva, 16, root)) return version;
    uint32_t level = 0;
    if (!ResourceEntry(file, root, kResourceTypeVersion, level) || (level & kSubdirectoryBit) == 0) return version;
    if (!ResourceEntry(file, root + (level & ~kSubdirectoryBit), 0, level) || (level & kSubdirectoryBit) == 0)
        return version;
    if (!ResourceEntry(file, root + (level & ~kSubdirectoryBit), 0, level) || (level & kSubdirectoryBit) != 0)
        return version;
    uint32_t dataRva = 0, dataSize = 0;
    uint64_t data = 0;
    if (!file.U32(root + level, dataRva) || !file.U32(root + level + 4, dataSize) ||
        !FileOffsetOf(file, image, dataRva, dataSize, data))
        return version;
    VersionBlock info;
    if (!ReadVersionBlock(file, data, data, data + dataSize, info) || info.key != u"VS_VERSION_INFO") return version;
    uint32_t signature = 0, productMs = 0, productLs = 0, fileType = 0;
    if (info.valueBytes < 52 || !file.U32(info.value, signature) || signature != kFixedInfoSignature) return version;
    file.U32(info.value + 16, productMs);
    file.U32(info.value + 20, productLs);
    file.U32(info.value + 36, fileType);
    version.found = true;
    version.fileType = fileType;
    version.version[0] = static_cast<uint16_t>(productMs >> 16);
    version.version[1] = static_cast<uint16_t>(productMs);
    version.version[2] = static_cast<uint16_t>(productLs >> 16);
    version.version[3] = static_cast<uint16_t>(productLs);
    bool tableRead = false;  // the first string table only
    ForEachChild(file, data, info, [&](const VersionBlock& fileInfo) {
        if (fileInfo.key != u"StringFileInfo") return;
        ForEachChild(file, data, fileInfo, [&](const VersionBlock& table) {
            if (tableRead) return;
            tableRead = true;
            ForEachChild(file, data, table, [&](const VersionBlock& text) {
                if (text.key == u"ProductName") version.productName = TextValue(file, text);
                if (text.key == u"ProductVersion") version.productVersion = TextValue(file, text);
            });
        });
    });
    return version;
}

}  // namespace

bool PatchSiteCheck::matches() const {
    if (values.empty()) return false;
    for (const BuildValueCheck& v : values)
        if (!v.matches()) return false;
    return true;
}

std::string VersionResource::VersionText() const {
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]);
}

bool ExecutableCheck::supported() const {
    if (!valid || values.empty()) return false;
    for (const BuildValueCheck& v : values)
        if (!v.matches()) return false;
    return true;
}

bool ExecutableCheck::sitesHold() const {
    if (!valid || sites.empty()) return false;
    for (const PatchSiteCheck& s : sites)
        if (!s.matches()) return false;
    return true;
}

ExecutableCheck CheckExecutableBytes(const std::vector<uint8_t>& data) {
    ExecutableCheck check;
    for (const HostBuildSignatureValue& expected : kHostBuildSignature)
        check.values.push_back({static_cast<uint32_t>(expected.address), expected.width, expected.value,
                                expected.what, false, 0, ""});
    const Bytes file{data};
    Image image;
    uint32_t magic = 0, peOffset = 0, signature = 0;
    if (!file.U16(0, magic) || magic != 0x5A4D) {
        check.error = "not an executable: no MZ header";
        return check;
    }
    if (!file.U32(0x3C, peOffset) || !file.U32(peOffset, signature) || signature != 0x00004550) {
        check.error = "not a PE executable: no PE header where the MZ header points";
        return check;
    }
    const uint64_t fileHeader = static_cast<uint64_t>(peOffset) + 4;
    uint32_t machine = 0, sectionCount = 0, optionalSize = 0, optionalMagic = 0;
    if (!file.U16(fileHeader, machine) || !file.U16(fileHeader + 2, sectionCount) ||
        !file.U16(fileHeader + 16, optionalSize)) {
        check.error = "the PE file header is cut short";
        return check;
    }
    const uint64_t optional = fileHeader + 20;
    if (!file.U16(optional, optionalMagic) || optionalMagic != 0x10B || optionalSize < 32 ||
        !file.U32(optional + 28, image.imageBase)) {
        check.error = "not a 32-bit PE executable (the game is one)";
        return check;
    }
    check.imageBase = image.imageBase;
    if (machine != 0x14C) {
        check.error = "not an x86 executable (machine " + Hex(machine) + ")";
        return check;
    }
    const uint64_t table = optional + optionalSize;
    if (!file.Has(table, static_cast<uint64_t>(sectionCount) * 40)) {
        check.error = "the section table runs past the end of the file";
        return check;
    }
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint64_t at = table + 40ull * i;
        Section s{};
        std::memcpy(s.name, &data[at], 8);
        s.name[8] = '\0';
        file.U32(at + 8, s.virtualSize);
        file.U32(at + 12, s.virtualAddress);
        file.U32(at + 16, s.rawSize);
        file.U32(at + 20, s.rawOffset);
        image.sections.push_back(s);
    }
    // The data directories follow the optional header's 96 fixed bytes; the resource
    // directory is the third. Its absence is no error: it only means no version resource.
    uint32_t directoryCount = 0;
    if (optionalSize >= 96 + 3 * 8 && file.U32(optional + 92, directoryCount) && directoryCount > 2) {
        file.U32(optional + 96 + 16, image.resourceRva);
        file.U32(optional + 96 + 20, image.resourceSize);
    }
    check.valid = true;
    for (BuildValueCheck& v : check.values) ReadBuildValue(file, image, v);
    check.sites = PatchSites();
    for (PatchSiteCheck& s : check.sites)
        for (BuildValueCheck& v : s.values) ReadBuildValue(file, image, v);
    check.version = ReadVersionResource(file, image);
    return check;
}

ExecutableCheck CheckExecutableFile(const std::string& path) {
    ExecutableCheck check;
    std::vector<uint8_t> data;
    if (!ReadWholeFile(path.c_str(), data, kLargestExecutable)) {
        check.error = "cannot open the file";
        return check;
    }
    if (data.size() >= kLargestExecutable) {
        check.error = "the file is larger than any game executable (1 GiB or more)";
        return check;
    }
    return CheckExecutableBytes(data);
}

bool LooksLikeExecutable(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    char header[2] = {};
    const bool mz = std::fread(header, 1, 2, f) == 2 && header[0] == 'M' && header[1] == 'Z';
    std::fclose(f);
    return mz;
}

uint32_t StepsLeftOutBySite(int step) {
    for (const HostPatchRow& row : kHostPatches)
        if (row.step == step) return PatchesLeftOutByDifference(row);
    return 0;
}

uint32_t StepsLeftOut(const ExecutableCheck& check) {
    uint32_t steps = 0;
    for (const PatchSiteCheck& s : check.sites)
        if (!s.matches()) steps |= StepsLeftOutBySite(s.step);
    return steps;
}

std::string StepList(uint32_t steps) {
    std::vector<int> list;
    for (const HostPatchRow& row : kHostPatches)
        if ((steps & PatchStepBit(row.step)) != 0) list.push_back(row.step);
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += i + 1 == list.size() ? " and " : ", ";
        out += std::to_string(list[i]);
    }
    return out;
}

std::string FormatExecutableReport(const std::string& path, const ExecutableCheck& check) {
    std::string out = "Game executable: " + path + "\n";
    if (!check.valid) return out + "error: " + check.error + "\n";
    out += "  image base " + Hex(check.imageBase) + "\n";
    for (const BuildValueCheck& v : check.values) {
        out += "  " + Hex(v.address) + " (" + std::to_string(v.width * 8) + " bits, " + v.what + "): expected " +
               Hex(v.expected) + ", ";
        out += v.found ? "found " + Hex(v.value) : std::string("not readable");
        out += " [" + v.where + "]" + (v.matches() ? " ok" : " DIFFERS") + "\n";
    }
    if (!check.supported()) {
        out += "Not the supported game build; differs:";
        for (const BuildValueCheck& v : check.values)
            if (!v.matches()) out += " " + Hex(v.address);
        out += ".\nThe plug-in will stay loaded and do nothing in this game.\n";
        return out;
    }
    out += "This is the game build the plug-in supports.\n";
    if (check.sitesHold()) return out + "The eight places the plug-in patches hold the game's own values.\n";
    for (const PatchSiteCheck& s : check.sites) {
        if (s.matches()) continue;
        out += "  patch " + std::to_string(s.step) + " (" + s.what + ") at " + Hex(s.address) + ":";
        for (const BuildValueCheck& v : s.values) {
            if (v.matches()) continue;
            out += " " + std::string(v.what) + " " + (v.found ? Hex(v.value) : "not readable") + ", expected " +
                   Hex(v.expected) + ";";
        }
        out.back() = '\n';
    }
    const std::string steps = StepList(StepsLeftOut(check));
    out += "The file is changed at these places (another mod patched it on disk): the plug-in leaves out " +
           std::string(steps.find(' ') == std::string::npos ? "patch " : "patches ") + steps + ".\n";
    return out;
}
