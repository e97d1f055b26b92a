// Small PE files made by the tests: headers, a section table and values put at virtual
// addresses, enough for the executable and folder checks to read them as the game does.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace pe_fixture {

struct SectionSpec {
    const char* name;
    uint32_t rva, virtualSize, rawSize;  // file data follows the headers, one section after another
};

class PeImage {
public:
    // A 32-bit x86 image at `imageBase` (or another machine and optional-header kind).
    PeImage(uint32_t imageBase, std::vector<SectionSpec> sections, uint16_t machine = 0x14C,
            uint16_t optionalMagic = 0x10B)
        : imageBase_(imageBase), sections_(std::move(sections)) {
        uint32_t raw = 0x400;
        for (const SectionSpec& s : sections_) raw += s.rawSize;
        bytes_.assign(raw, 0);
        bytes_[0] = 'M';
        bytes_[1] = 'Z';
        Put32At(0x3C, 0x80);
        std::memcpy(&bytes_[0x80], "PE\0\0", 4);
        Put16At(0x84, machine);
        Put16At(0x86, static_cast<uint16_t>(sections_.size()));
        Put16At(0x94, 0xE0);   // optional header size
        Put16At(0x96, 0x102);  // executable, 32-bit
        Put16At(0x98, optionalMagic);
        Put32At(0x98 + 28, imageBase);
        Put32At(0x98 + 32, 0x1000);
        Put32At(0x98 + 36, 0x200);
        Put32At(0x98 + 92, 16);  // data directories, all empty
        uint32_t at = 0x98 + 0xE0, offset = 0x400;
        for (const SectionSpec& s : sections_) {
            std::memcpy(&bytes_[at], s.name, std::strlen(s.name));
            Put32At(at + 8, s.virtualSize);
            Put32At(at + 12, s.rva);
            Put32At(at + 16, s.rawSize);
            Put32At(at + 20, offset);
            offsets_.push_back(offset);
            offset += s.rawSize;
            at += 40;
        }
    }

    // Values at virtual addresses, which must lie in a section's file data.
    void Put8(uint32_t address, uint8_t value) { bytes_[OffsetOf(address, 1)] = value; }
    void Put32(uint32_t address, uint32_t value) { Put32At(OffsetOf(address, 4), value); }
    void PutBytes(uint32_t address, std::initializer_list<uint8_t> values) {
        for (uint8_t v : values) Put8(address++, v);
    }

    // Bytes at a file offset (the DOS stub, say).
    void PutFileBytes(uint32_t offset, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) bytes_[offset + i] = static_cast<uint8_t>(text[i]);
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    uint32_t OffsetOf(uint32_t address, uint32_t width) const {
        const uint32_t rva = address - imageBase_;
        for (size_t i = 0; i < sections_.size(); ++i)
            if (rva >= sections_[i].rva && rva + width <= sections_[i].rva + sections_[i].rawSize)
                return offsets_[i] + (rva - sections_[i].rva);
        throw std::string("no file data at this address in the fixture");
    }
    void Put16At(uint32_t at, uint16_t v) {
        bytes_[at] = v & 0xFF;
        bytes_[at + 1] = v >> 8;
    }
    void Put32At(uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = (v >> (8 * i)) & 0xFF;
    }

    uint32_t imageBase_;
    std::vector<SectionSpec> sections_;
    std::vector<uint32_t> offsets_;
    std::vector<uint8_t> bytes_;
};

// The game's executable as the plug-in's build is made for: the three build-check values
// and the game's own values at the eight patch sites, in three sections.
inline PeImage GameExecutable() {
    PeImage game(0x400000, {{".text", 0xE1000, 0x1000, 0x200},       // 0x4E1000
                            {".text2", 0x15B000, 0x1000, 0x1000},    // 0x55B000
                            {".data", 0x264000, 0x2000, 0x1000}});   // 0x664000
    game.Put32(0x6648F0, 0x556BF0);  // the HUD draw slot, also patch 1
    game.Put32(0x6648FC, 0x4E1150);  // a slot of a routine that only returns
    game.Put8(0x4E1150, 0xC3);       // ret
    game.Put32(0x664970, 0x556D10);  // hand icon slot
    game.Put32(0x664F10, 0x55BC80);  // weapon HUD slot
    game.Put32(0x664864, 0x555EB0);  // swapper slot
    game.PutBytes(0x55B9E8, {0xE8, 0x43, 0xF4, 0x0A, 0x00});  // call 0x60AE30
    game.PutBytes(0x55B9F0, {0xE8, 0xFB, 0xDA, 0x0A, 0x00});  // call 0x6094F0
    game.PutBytes(0x55BAD4, {0x68, 0x1C, 0xAF, 0x65, 0x00});  // push 0x65AF1C
    game.PutBytes(0x55BB7A, {0x68, 0x1C, 0xAF, 0x65, 0x00});  // push 0x65AF1C
    return game;
}

// A 32-bit DLL of no particular kind (another mod, an ASI loader), or of another machine.
inline PeImage OtherDll(uint16_t machine = 0x14C, uint16_t optionalMagic = 0x10B) {
    return PeImage(0x10000000, {{".text", 0x1000, 0x1000, 0x200}}, machine, optionalMagic);
}

}  // namespace pe_fixture
