// The host image: code stubs, tables, instruction bytes and globals at the game's
// addresses, with the page protections of a real executable.
#include <windows.h>

#include <cstring>

#include "hostsim/host_functions.h"
#include "hostsim/hostsim.h"

extern "C" char host_image_start[];

namespace sim {

const int32_t kHostSlotColourWords[13] = {
    0, 200, 40, 40, 40, 200, 40, 40, 40, 200, 200, 200, 40,
};

namespace {

constexpr uint32_t kImageSize = map::kImageEnd - map::kImageStart;

// The weapon sprite call with its twelve arguments, as the weapon HUD routine makes it.
// Entered as a cdecl function of twelve arguments, it pushes them again and falls into
// the two call instructions that the plug-in rewrites:
//   55B9B8  FF 74 24 30 (x12)  push dword [esp+30h]   ; the caller's 12th .. 1st argument
//   55B9E8  E8 43 F4 0A 00     call HostDrawSprite
//   55B9ED  83 C4 30           add esp, 30h
//   55B9F0  E8 FB DA 0A 00     call HostEndSprites
//   55B9F5  C3                 ret
constexpr uint32_t kSpriteCallEntry = map::kSpriteCallSite - 12 * 4;

void Put8(uint32_t address, uint8_t value) { At<uint8_t>(address) = value; }
void Put32(uint32_t address, uint32_t value) { std::memcpy(reinterpret_cast<void*>(address), &value, 4); }

void PutCall(uint32_t site, uint32_t target) {
    Put8(site, 0xE8);
    Put32(site + 1, target - (site + 5));
}
void PutJump(uint32_t site, const void* target) {
    Put8(site, 0xE9);
    Put32(site + 1, Address(target) - (site + 5));
}

void WriteCode() {
    PutJump(map::kDrawSprite, reinterpret_cast<const void*>(&SimDrawSprite));
    PutJump(map::kHudDraw, reinterpret_cast<const void*>(&SimHudDraw));
    PutJump(map::kHudActive, reinterpret_cast<const void*>(&SimHudActive));
    PutJump(map::kWeaponHudDraw, reinterpret_cast<const void*>(&SimWeaponHudDraw));
    PutJump(map::kMovementWalking, reinterpret_cast<const void*>(&SimMovementWalking));
    PutJump(map::kWeaponType, reinterpret_cast<const void*>(&SimWeaponType));
    PutJump(map::kWeaponTypeName, reinterpret_cast<const void*>(&SimWeaponTypeName));
    PutJump(map::kLookupText, reinterpret_cast<const void*>(&SimLookupText));
    PutJump(map::kAmmoKind, reinterpret_cast<const void*>(&SimAmmoKind));
    PutJump(map::kFindTexture, reinterpret_cast<const void*>(&SimFindTexture));
    PutJump(map::kBeginSprites, reinterpret_cast<const void*>(&SimBeginSprites));
    PutJump(map::kEndSprites, reinterpret_cast<const void*>(&SimEndSprites));
    PutJump(map::kSetBlendMode, reinterpret_cast<const void*>(&SimSetBlendMode));
    PutJump(map::kMeasureText, reinterpret_cast<const void*>(&SimMeasureText));
    PutJump(map::kSetTextColour, reinterpret_cast<const void*>(&SimSetTextColour));
    PutJump(map::kPrintText, reinterpret_cast<const void*>(&SimPrintText));
    PutJump(map::kHandDraw, reinterpret_cast<const void*>(&SimHandDraw));
    PutJump(map::kSwapperDraw, reinterpret_cast<const void*>(&SimSwapperDraw));
    Put8(map::kReturnOnly, 0xC3);

    for (uint32_t i = 0; i < 12; ++i) Put32(kSpriteCallEntry + 4 * i, 0x302474FF);
    PutCall(map::kSpriteCallSite, map::kDrawSprite);
    Put8(map::kSpriteCallSite + 5, 0x83);
    Put8(map::kSpriteCallSite + 6, 0xC4);
    Put8(map::kSpriteCallSite + 7, 0x30);
    PutCall(map::kEndSpritesCallSite, map::kEndSprites);
    Put8(map::kEndSpritesCallSite + 5, 0xC3);

    // Each push of the slot colour table, entered as a function returning the pushed value:
    //   68 1C AF 65 00  push offset table;  58  pop eax;  C3  ret
    for (uint32_t site : {map::kColourPushSite1, map::kColourPushSite2}) {
        Put8(site, 0x68);
        Put32(site + 1, map::kHostSlotColours);
        Put8(site + 5, 0x58);
        Put8(site + 6, 0xC3);
    }
}

void WriteTables() {
    std::memcpy(reinterpret_cast<void*>(map::kHostSlotColours), kHostSlotColourWords,
                sizeof(kHostSlotColourWords));
    Put32(map::kSlotHudDraw, map::kHudDraw);
    Put32(map::kSlotReturnOnly, map::kReturnOnly);
    Put32(map::kSlotHand, map::kHandDraw);
    Put32(map::kSlotWeaponHud, map::kWeaponHudDraw);
    Put32(map::kSlotSwapper, map::kSwapperDraw);
}

void Protect(uint32_t start, uint32_t end, DWORD protection) {
    DWORD old = 0;
    VirtualProtect(reinterpret_cast<void*>(start), end - start, protection, &old);
}

}  // namespace

void ResetHostImage() {
    static_assert(map::kImageStart == 0x401000, "the image section lies at image base + 0x1000");
    if (host_image_start != reinterpret_cast<char*>(map::kImageStart)) {
        // The linker script did not place the image where the game's addresses are.
        ExitProcess(3);
    }
    Protect(map::kImageStart, map::kImageEnd, PAGE_READWRITE);
    std::memset(reinterpret_cast<void*>(map::kImageStart), 0xCC, map::kCodeEnd - map::kImageStart);
    std::memset(reinterpret_cast<void*>(map::kCodeEnd), 0, map::kImageEnd - map::kCodeEnd);
    WriteCode();
    WriteTables();
    Protect(map::kImageStart, map::kCodeEnd, PAGE_EXECUTE_READ);
    Protect(map::kCodeEnd, map::kReadOnlyEnd, PAGE_READONLY);
    FlushInstructionCache(GetCurrentProcess(), reinterpret_cast<void*>(map::kImageStart), kImageSize);
}

void HostWrite8(uint32_t address, uint8_t value) {
    DWORD old = 0;
    VirtualProtect(reinterpret_cast<void*>(address), 1, PAGE_EXECUTE_READWRITE, &old);
    Put8(address, value);
    VirtualProtect(reinterpret_cast<void*>(address), 1, old, &old);
}

void HostWrite32(uint32_t address, uint32_t value) {
    DWORD old = 0;
    VirtualProtect(reinterpret_cast<void*>(address), 4, PAGE_EXECUTE_READWRITE, &old);
    Put32(address, value);
    VirtualProtect(reinterpret_cast<void*>(address), 4, old, &old);
}

std::vector<uint8_t> SnapshotImage() {
    const uint8_t* start = reinterpret_cast<const uint8_t*>(map::kImageStart);
    return std::vector<uint8_t>(start, start + kImageSize);
}

void CallWeaponSpriteSite(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b,
                          int32_t a, void* texture, int32_t i1, int32_t i2, int32_t i3) {
    using Entry = void(HOST_CDECL*)(float, float, float, float, int32_t, int32_t, int32_t, int32_t,
                                    void*, int32_t, int32_t, int32_t);
    reinterpret_cast<Entry>(static_cast<uintptr_t>(kSpriteCallEntry))(x, y, w, h, r, g, b, a, texture,
                                                                      i1, i2, i3);
}

uint32_t ExecuteColourPush(uint32_t site) {
    using Entry = uint32_t(HOST_CDECL*)();
    return reinterpret_cast<Entry>(static_cast<uintptr_t>(site))();
}

}  // namespace sim
