// The three pages of the simulated game's file that hold the game's own values where the
// plug-in's build check and patch sites read them: the routine that only returns, the
// weapon HUD routine's two calls and two pushes, and the HUD draw table's slots. The
// program's linker script puts each section at its page (cmake/hostsim.cmake), so these
// objects are the game's image there once it is mapped.
#include <cstdint>

#include "hostsim/host_memory_map.h"

namespace {

constexpr uint32_t kPageSize = 0x1000;

struct Page {
    uint8_t bytes[kPageSize];
};

struct PageWriter {
    Page page{};
    uint32_t start;
    constexpr void Put8(uint32_t address, uint8_t value) { page.bytes[address - start] = value; }
    constexpr void Put32(uint32_t address, uint32_t value) {
        for (uint32_t i = 0; i < 4; ++i) Put8(address + i, static_cast<uint8_t>(value >> (8 * i)));
    }
    // An instruction of a one-byte opcode and a 32-bit operand.
    constexpr void PutInstruction(uint32_t address, uint8_t opcode, uint32_t operand) {
        Put8(address, opcode);
        Put32(address + 1, operand);
    }
};

namespace map = sim::map;

constexpr Page ReturnPage() {
    PageWriter w{{}, map::kReturnOnly & ~(kPageSize - 1)};
    w.Put8(map::kReturnOnly, 0xC3);
    return w.page;
}

constexpr Page WeaponHudPage() {
    PageWriter w{{}, map::kSpriteCallSite & ~(kPageSize - 1)};
    w.PutInstruction(map::kSpriteCallSite, 0xE8, map::kDrawSprite - (map::kSpriteCallSite + 5));
    w.PutInstruction(map::kEndSpritesCallSite, 0xE8, map::kEndSprites - (map::kEndSpritesCallSite + 5));
    w.PutInstruction(map::kColourPushSite1, 0x68, map::kHostSlotColours);
    w.PutInstruction(map::kColourPushSite2, 0x68, map::kHostSlotColours);
    return w.page;
}

constexpr Page HudTablePage() {
    PageWriter w{{}, map::kSlotHudDraw & ~(kPageSize - 1)};
    w.Put32(map::kSlotSwapper, map::kSwapperDraw);
    w.Put32(map::kSlotHudDraw, map::kHudDraw);
    w.Put32(map::kSlotReturnOnly, map::kReturnOnly);
    w.Put32(map::kSlotHand, map::kHandDraw);
    w.Put32(map::kSlotWeaponHud, map::kWeaponHudDraw);
    return w.page;
}

static_assert((map::kSpriteCallSite & ~(kPageSize - 1)) == (map::kColourPushSite2 & ~(kPageSize - 1)),
              "the weapon HUD routine's four sites lie in one page");
static_assert((map::kSlotSwapper & ~(kPageSize - 1)) == (map::kSlotWeaponHud & ~(kPageSize - 1)),
              "the five slots lie in one page");

}  // namespace

extern "C" {
__attribute__((section(".hostpg1"), used)) const Page kReturnFilePage = ReturnPage();
__attribute__((section(".hostpg2"), used)) const Page kWeaponHudFilePage = WeaponHudPage();
__attribute__((section(".hostpg3"), used)) const Page kHudTableFilePage = HudTablePage();
}
