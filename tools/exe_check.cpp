/*
 * Decides whether an executable file holds the values expected of the supported build.
 * CheckExecutableFile loads the file and hands it to CheckExecutableBytes, which follows the
 * headers to the section table and then has ReadBuildValue fill in each expected value. The result
 * travels in one ExecutableCheck: a header failure leaves valid false and sets error, while a
 * value that cannot be read only marks its own entry. FormatExecutableReport turns that result
 * into text.
 */
#include "tools/exe_check.h"

#include <cstdio>
#include <cstring>

#include "core/host_interface.h"

namespace {

// In bytes; a file of exactly this size is already refused.
constexpr uint64_t kLargestExecutable = 1ull << 30;

// Little-endian reads that fail instead of reading past the end.
struct Bytes {
    // A reference, not a copy: the vector must outlive this reader.
    const std::vector<uint8_t>& data;
    // Compares with the bytes remaining instead of adding offset and size, which could wrap. In a
    // 12-byte file, offset 10 allows size 2 but not 3.
    bool Has(uint64_t offset, uint64_t size) const { return offset <= data.size() && size <= data.size() - offset; }
    bool U16(uint64_t offset, uint32_t& out) const {
        if (!Has(offset, 2)) return false;
        out = data[offset] | (data[offset + 1] << 8);
        return true;
    }
    bool U32(uint64_t offset, uint32_t& out) const {
        if (!Has(offset, 4)) return false;
        // Each byte is widened to unsigned first, since a top byte of 0x80 or more shifted by 24
        // would not fit a signed int.
        out = static_cast<uint32_t>(data[offset]) | (static_cast<uint32_t>(data[offset + 1]) << 8) |
              (static_cast<uint32_t>(data[offset + 2]) << 16) | (static_cast<uint32_t>(data[offset + 3]) << 24);
        return true;
    }
};

struct Section {
    // The file's name field has 8 bytes and no terminator when all are used; the ninth holds the
    // zero.
    char name[9];
    uint32_t virtualSize, virtualAddress, rawSize, rawOffset;
};

std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// Reads one value at a virtual address through the section table.
void ReadBuildValue(const Bytes& file, uint32_t imageBase, const std::vector<Section>& sections, BuildValueCheck& v) {
    // Checked before the subtraction below, which is unsigned and would wrap to a huge offset.
    if (v.address < imageBase) {
        v.where = "below the image base";
        return;
    }
    const uint64_t rva = v.address - imageBase;
    for (const Section& s : sections) {
        // In memory a section spans its virtual size (its file data's size when that is 0);
        // the part beyond its file data starts zeroed.
        const uint64_t span = s.virtualSize != 0 ? s.virtualSize : s.rawSize;
        // The whole value must lie inside one section, and the first section that holds it is
        // used.
        if (rva < s.virtualAddress || rva + v.width > static_cast<uint64_t>(s.virtualAddress) + span) continue;
        const uint64_t within = rva - s.virtualAddress;
        // With virtualAddress 0x1000 and rawOffset 0x400, rva 0x1010 is 0x10 into the section and
        // so at file offset 0x410.
        const uint64_t offset = static_cast<uint64_t>(s.rawOffset) + within;
        uint32_t value = 0;
        bool zeroed = false;
        for (uint32_t k = 0; k < v.width; ++k) {
            // A byte behind the section's file data adds nothing to value, which leaves it zero,
            // and needs no read from the file.
            if (within + k >= s.rawSize) {
                zeroed = true;
                continue;
            }
            // The section header promises this byte but the file ends earlier; found stays false,
            // so the value cannot match.
            if (!file.Has(offset + k, 1)) {
                v.where = std::string("section ") + s.name + " claims data past the end of the file";
                return;
            }
            // Lowest byte first: 78 56 34 12 gives 0x12345678.
            value |= static_cast<uint32_t>(file.data[offset + k]) << (8 * k);
        }
        v.found = true;
        v.value = value;
        v.where = std::string("section ") + s.name + ", file offset " + Hex(offset) +
                  (zeroed ? " (partly beyond its file data, zero at start-up)" : "");
        // Replaces the text above when even the first byte has no file data, as the computed
        // offset would then point at something else.
        if (within >= s.rawSize) v.where = std::string("section ") + s.name + ", beyond its file data (zero at start-up)";
        return;
    }
    v.where = "in no section of the file";
}

}  // namespace

bool ExecutableCheck::supported() const {
    // Without the test for an empty list, the loop would find no mismatch and report support.
    if (!valid || values.empty()) return false;
    for (const BuildValueCheck& v : values)
        if (!v.matches()) return false;
    return true;
}

ExecutableCheck CheckExecutableBytes(const std::vector<uint8_t>& data) {
    // The expected values are entered before any header is read, so a check that fails early still
    // lists them, each with found false.
    ExecutableCheck check;
    for (const HostBuildSignatureValue& expected : kHostBuildSignature)
        check.values.push_back({static_cast<uint32_t>(expected.address), expected.width, expected.value,
                                expected.what, false, 0, ""});
    const Bytes file{data};
    uint32_t magic = 0, peOffset = 0, signature = 0;
    // The bytes 'M' (0x4D) and 'Z' (0x5A) read as a little-endian number.
    if (!file.U16(0, magic) || magic != 0x5A4D) {
        check.error = "not an executable: no MZ header";
        return check;
    }
    // The order matters: the offset stored at 0x3C must be read before it is used to find the
    // signature "PE" and two zero bytes.
    if (!file.U32(0x3C, peOffset) || !file.U32(peOffset, signature) || signature != 0x00004550) {
        check.error = "not a PE executable: no PE header where the MZ header points";
        return check;
    }
    // Widened to 64 bits so that a large peOffset cannot wrap; the 4 skips the signature.
    const uint64_t fileHeader = static_cast<uint64_t>(peOffset) + 4;
    uint32_t machine = 0, sectionCount = 0, optionalSize = 0, optionalMagic = 0;
    if (!file.U16(fileHeader, machine) || !file.U16(fileHeader + 2, sectionCount) ||
        !file.U16(fileHeader + 16, optionalSize)) {
        check.error = "the PE file header is cut short";
        return check;
    }
    const uint64_t optional = fileHeader + 20;
    // 0x10B marks the 32-bit optional header. Its image base fills bytes 28 to 31, hence the
    // minimum size of 32.
    if (!file.U16(optional, optionalMagic) || optionalMagic != 0x10B || optionalSize < 32 ||
        !file.U32(optional + 28, check.imageBase)) {
        check.error = "not a 32-bit PE executable (the game is one)";
        return check;
    }
    if (machine != 0x14C) {
        check.error = "not an x86 executable (machine " + Hex(machine) + ")";
        return check;
    }
    const uint64_t table = optional + optionalSize;
    // One check covers the whole table at 40 bytes an entry (5 sections need 200), so the loop
    // below may copy names directly and ignore the results of U32.
    if (!file.Has(table, static_cast<uint64_t>(sectionCount) * 40)) {
        check.error = "the section table runs past the end of the file";
        return check;
    }
    std::vector<Section> sections;
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint64_t at = table + 40ull * i;
        Section s{};
        std::memcpy(s.name, &data[at], 8);
        s.name[8] = '\0';
        file.U32(at + 8, s.virtualSize);
        file.U32(at + 12, s.virtualAddress);
        file.U32(at + 16, s.rawSize);
        file.U32(at + 20, s.rawOffset);
        sections.push_back(s);
    }
    // Valid speaks for the headers alone; a value missing from every section makes the build
    // unsupported, not the file invalid.
    check.valid = true;
    for (BuildValueCheck& v : check.values) ReadBuildValue(file, check.imageBase, sections, v);
    return check;
}

ExecutableCheck CheckExecutableFile(const std::string& path) {
    ExecutableCheck check;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        check.error = "cannot open the file";
        return check;
    }
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t n;
    // The size is tested after each read, so the loop stops once the limit is reached, at the cost
    // of one further chunk, which is dropped.
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0 && data.size() < kLargestExecutable)
        data.insert(data.end(), chunk, chunk + n);
    std::fclose(f);
    if (data.size() >= kLargestExecutable) {
        check.error = "the file is larger than any game executable (1 GiB or more)";
        return check;
    }
    return CheckExecutableBytes(data);
}

std::string FormatExecutableReport(const std::string& path, const ExecutableCheck& check) {
    std::string out = "Game executable: " + path + "\n";
    // Without valid headers there is no image base or value worth printing, so the error stands
    // alone.
    if (!check.valid) return out + "error: " + check.error + "\n";
    out += "  image base " + Hex(check.imageBase) + "\n";
    for (const BuildValueCheck& v : check.values) {
        out += "  " + Hex(v.address) + " (" + std::to_string(v.width * 8) + " bits, " + v.what + "): expected " +
               Hex(v.expected) + ", ";
        out += v.found ? "found " + Hex(v.value) : std::string("not readable");
        out += " [" + v.where + "]" + (v.matches() ? " ok" : " DIFFERS") + "\n";
    }
    if (check.supported()) {
        out += "This is the game build the plug-in supports.\n";
    } else {
        out += "Not the supported game build; differs:";
        // Names every address that failed, whether its value was different or could not be read.
        for (const BuildValueCheck& v : check.values)
            if (!v.matches()) out += " " + Hex(v.address);
        out += ".\nThe plug-in will stay loaded and do nothing in this game.\n";
    }
    return out;
}
