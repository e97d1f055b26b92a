// Everything the plug-in uses of the host game, in the one build that the attach step
// accepts: each host function with its address and calling convention, each global with
// its address and type, each object field with its offset. No other file spells a host
// address.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/patch_gate.h"
#include "core/platform.h"

static_assert(sizeof(void*) == 4, "the host is a 32-bit process");

// ---------------------------------------------------------------------------------------
// Host objects. Only the fields the plug-in reads are named; the rest is padding.

// A texture of the host's dictionaries. Font textures are tested readable for their first
// 48 bytes before the name is read.
struct HostTexture {
    uint8_t unknown0[0x8];
    char name[0x28];  // +0x8 zero-terminated 8-bit name (a font's or a HUD texture's)
};
static_assert(offsetof(HostTexture, name) == 0x8, "HostTexture.name");
static_assert(sizeof(HostTexture) == 48, "HostTexture readable prefix");

struct HostHealthInfo {
    uint8_t unknown0[0xA4];
    int32_t maxHealth;  // +0xA4
};
static_assert(offsetof(HostHealthInfo, maxHealth) == 0xA4, "HostHealthInfo.maxHealth");

struct HostWeaponInfo {
    uint8_t unknown0[0xC];
    const char* internalName;  // +0xC 8-bit, zero-terminated ("glock_silenced")
    uint16_t hasName;          // +0x10 0: no internal name to use
    uint8_t unknown12[0x2];
};
static_assert(offsetof(HostWeaponInfo, internalName) == 0xC, "HostWeaponInfo.internalName");
static_assert(offsetof(HostWeaponInfo, hasName) == 0x10, "HostWeaponInfo.hasName");
static_assert(sizeof(HostWeaponInfo) == 20, "HostWeaponInfo readable prefix");

struct HostAmmo {
    uint8_t unknown0[0x5C];
    int32_t countAfterSlash;  // +0x5C
    uint8_t unknown60[0x4];
    int32_t countBeforeSlash;  // +0x64
    uint8_t unknown68[0x8];
};
static_assert(offsetof(HostAmmo, countAfterSlash) == 0x5C, "HostAmmo.countAfterSlash");
static_assert(offsetof(HostAmmo, countBeforeSlash) == 0x64, "HostAmmo.countBeforeSlash");
static_assert(sizeof(HostAmmo) == 112, "HostAmmo readable prefix");

struct HostWeapon {
    uint8_t unknown0[0x6C];
    HostWeaponInfo* info;  // +0x6C
    uint8_t unknown70[0x204 - 0x70];
    HostAmmo* ammo;  // +0x204
    uint8_t unknown208[0x8];
};
static_assert(offsetof(HostWeapon, info) == 0x6C, "HostWeapon.info");
static_assert(offsetof(HostWeapon, ammo) == 0x204, "HostWeapon.ammo");
static_assert(sizeof(HostWeapon) == 528, "HostWeapon readable prefix");

struct HostInventory {
    uint8_t unknown0[0xC];
    HostWeapon** slots;  // +0xC five weapon pointers, slots 0 to 4; null is an empty slot
};
static_assert(offsetof(HostInventory, slots) == 0xC, "HostInventory.slots");
static_assert(sizeof(HostInventory) == 16, "HostInventory readable prefix");

constexpr int kHostInventorySlots = 5;

struct HostMovement;  // opaque; only HostMovementWalking is called on it

struct HostPlayer {
    uint8_t unknown0[0x6C];
    HostHealthInfo* healthInfo;  // +0x6C
    uint8_t unknown70[0xC];
    float health;  // +0x7C
    uint8_t unknown80[0x1B8 - 0x80];
    int32_t tintSelect;        // +0x1B8 non-zero: the stance icon fades to its dim tint
    HostInventory* inventory;  // +0x1BC
    uint8_t unknown1C0[0x2BC - 0x1C0];
    HostMovement* movement;  // +0x2BC
    uint8_t unknown2C0[0x3C0 - 0x2C0];
    int32_t moveMode;  // +0x3C0 3: running
    uint8_t unknown3C4[0x111E - 0x3C4];
    uint8_t statusFlags;  // +0x111E bit 0x04 suppresses the context icon
    uint8_t unknown111F[0x1124 - 0x111F];
    float secondMeter;  // +0x1124 fraction 0..1 of the blue meter
    uint8_t unknown1128[0x1238 - 0x1128];
    int32_t contextState;  // +0x1238 0..13: the current context action
};
static_assert(offsetof(HostPlayer, healthInfo) == 0x6C, "HostPlayer.healthInfo");
static_assert(offsetof(HostPlayer, health) == 0x7C, "HostPlayer.health");
static_assert(offsetof(HostPlayer, tintSelect) == 0x1B8, "HostPlayer.tintSelect");
static_assert(offsetof(HostPlayer, inventory) == 0x1BC, "HostPlayer.inventory");
static_assert(offsetof(HostPlayer, movement) == 0x2BC, "HostPlayer.movement");
static_assert(offsetof(HostPlayer, moveMode) == 0x3C0, "HostPlayer.moveMode");
static_assert(offsetof(HostPlayer, statusFlags) == 0x111E, "HostPlayer.statusFlags");
static_assert(offsetof(HostPlayer, secondMeter) == 0x1124, "HostPlayer.secondMeter");
static_assert(offsetof(HostPlayer, contextState) == 0x1238, "HostPlayer.contextState");

// The insane state: only `count` is read, in the last four of its first 260 bytes.
struct HostInsaneStateRecord {
    uint8_t unknown0[0x100];
    int32_t count;  // +0x100 above 0: the stance icon may move onto the radar
};
static_assert(offsetof(HostInsaneStateRecord, count) == 0x100, "HostInsaneState.count");
static_assert(sizeof(HostInsaneStateRecord) == 260, "HostInsaneState readable prefix");

struct HostRect {
    float x, y, width, height;
};
struct HostSize {
    float width, height;
};
static_assert(sizeof(HostRect) == 16 && sizeof(HostSize) == 8, "host rectangles are floats");

struct HostHud;              // the HUD object the host passes to its HUD draw routines
struct HostTextureDictionary;  // opaque; searched with HostFindTexture
struct HostTextTableObject;    // opaque; searched with HostLookupText

// ---------------------------------------------------------------------------------------
// Host globals, read and written in place.

template <typename T>
inline T& HostGlobalAt(uintptr_t address) {
    return *reinterpret_cast<T*>(address);
}

inline HostPlayer*& HostPlayerGlobal() { return HostGlobalAt<HostPlayer*>(0x789490); }
inline int32_t& HostScreenWidth() { return HostGlobalAt<int32_t>(0x79BF3C); }
inline int32_t& HostScreenHeight() { return HostGlobalAt<int32_t>(0x79BF40); }
// The host's weapon HUD rectangle, where its weapon sprite goes.
inline HostRect& HostWeaponRect() { return HostGlobalAt<HostRect>(0x75EF80); }
inline HostRect& HostRadarRect() { return HostGlobalAt<HostRect>(0x75EF90); }
// Size of the host's own health bar; wider than high selects the plug-in's health bar.
inline HostSize& HostHealthSize() { return HostGlobalAt<HostSize>(0x75EFA8); }
// Size of the host's second meter; the plug-in draws its blue bar only when both are > 0.
inline HostSize& HostMeterSize() { return HostGlobalAt<HostSize>(0x75EFB8); }
// Duration of the last frame, in the host's time units.
inline uint32_t& HostFrameTime() { return HostGlobalAt<uint32_t>(0x6ECE5C); }
inline HostInsaneStateRecord*& HostInsaneState() { return HostGlobalAt<HostInsaneStateRecord*>(0x7604B0); }
// Non-zero while the host hides its whole HUD.
inline uint8_t& HostHudHidden() { return HostGlobalAt<uint8_t>(0x75CF09); }
inline int32_t& HostCurrentSlot() { return HostGlobalAt<int32_t>(0x75CF38); }
// Slot icons by slot number; only entries 1 to 4 exist.
inline HostTexture** HostSlotIcons() { return &HostGlobalAt<HostTexture*>(0x75CF5C); }
inline HostTextureDictionary** HostTextureDictionaries() {
    return &HostGlobalAt<HostTextureDictionary*>(0x75BDB8);
}
constexpr int kHostTextureDictionaryCount = 3;
// Entry k: index in HostFontTable of the texture of host font number k.
inline int32_t* HostFontSlots() { return &HostGlobalAt<int32_t>(0x75ADE0); }
inline HostTexture** HostFontTable() { return &HostGlobalAt<HostTexture*>(0x75BFEC); }
constexpr int kHostFontCount = 4;
inline int32_t& HostTextStyle() { return HostGlobalAt<int32_t>(0x75B690); }
inline float* HostTextStyleParams() { return &HostGlobalAt<float>(0x75B694); }
inline HostTextTableObject* HostTextTable() { return reinterpret_cast<HostTextTableObject*>(0x75FC9C); }

// ---------------------------------------------------------------------------------------
// Host functions. Methods are called as fastcall with a null EDX (see platform.h).

template <typename Fn>
inline Fn HostFunctionAt(uintptr_t address) {
    return reinterpret_cast<Fn>(address);
}

constexpr uintptr_t kHostDrawSpriteAddress = 0x60AE30;
// HostDrawSprite takes x and heights as screen fractions, but widths in a unit of its own:
// a width times AspectFactor times this is a fraction of the screen width.
constexpr float kHostSpriteWidthUnit = 0.5625f;
inline void HostDrawSprite(float x, float y, float w, float h, int32_t r, int32_t g, int32_t b,
                           int32_t a, HostTexture* texture, int32_t i1, int32_t i2, int32_t i3) {
    using Fn = void(HOST_CDECL*)(float, float, float, float, int32_t, int32_t, int32_t, int32_t,
                                 HostTexture*, int32_t, int32_t, int32_t);
    HostFunctionAt<Fn>(kHostDrawSpriteAddress)(x, y, w, h, r, g, b, a, texture, i1, i2, i3);
}

constexpr uintptr_t kHostHudDrawAddress = 0x556BF0;
inline void HostHudDraw(HostHud* hud) {
    HostFunctionAt<void(HOST_FASTCALL*)(HostHud*, void*)>(kHostHudDrawAddress)(hud, nullptr);
}

constexpr uintptr_t kHostHudActiveAddress = 0x55AD50;
inline uint8_t HostHudActive(HostHud* hud) {
    using Fn = uint8_t(HOST_FASTCALL*)(HostHud*, void*);
    return HostFunctionAt<Fn>(kHostHudActiveAddress)(hud, nullptr);
}

constexpr uintptr_t kHostWeaponHudDrawAddress = 0x55BC80;
inline void HostWeaponHudDraw(HostHud* hud) {
    HostFunctionAt<void(HOST_FASTCALL*)(HostHud*, void*)>(kHostWeaponHudDrawAddress)(hud, nullptr);
}

constexpr uintptr_t kHostMovementWalkingAddress = 0x420320;
inline int32_t HostMovementWalking(HostMovement* movement) {
    using Fn = int32_t(HOST_FASTCALL*)(HostMovement*, void*);
    return HostFunctionAt<Fn>(kHostMovementWalkingAddress)(movement, nullptr);
}

constexpr uintptr_t kHostWeaponTypeAddress = 0x526960;
inline int32_t HostWeaponType(HostWeapon* weapon) {
    using Fn = int32_t(HOST_FASTCALL*)(HostWeapon*, void*);
    return HostFunctionAt<Fn>(kHostWeaponTypeAddress)(weapon, nullptr);
}
constexpr int32_t kHostNoWeaponType = 16;

constexpr uintptr_t kHostWeaponTypeNameAddress = 0x5248D0;
inline const wchar_t* HostWeaponTypeName(int32_t code) {
    return HostFunctionAt<const wchar_t*(HOST_CDECL*)(int32_t)>(kHostWeaponTypeNameAddress)(code);
}

constexpr uintptr_t kHostLookupTextAddress = 0x56B730;
inline const wchar_t* HostLookupText(const char* key) {
    using Fn = const wchar_t*(HOST_FASTCALL*)(HostTextTableObject*, void*, const char*, int32_t);
    return HostFunctionAt<Fn>(kHostLookupTextAddress)(HostTextTable(), nullptr, key, 0);
}

constexpr uintptr_t kHostAmmoKindAddress = 0x603490;
inline int32_t HostAmmoKind(HostAmmo* ammo) {
    return HostFunctionAt<int32_t(HOST_FASTCALL*)(HostAmmo*, void*)>(kHostAmmoKindAddress)(ammo, nullptr);
}

constexpr uintptr_t kHostFindTextureAddress = 0x5CA510;
inline HostTexture* HostFindTexture(HostTextureDictionary* dictionary, const char* name) {
    using Fn = HostTexture*(HOST_FASTCALL*)(HostTextureDictionary*, void*, const char*);
    return HostFunctionAt<Fn>(kHostFindTextureAddress)(dictionary, nullptr, name);
}

constexpr uintptr_t kHostBeginSpritesAddress = 0x6094C0;
inline void HostBeginSprites() { HostFunctionAt<void(HOST_CDECL*)()>(kHostBeginSpritesAddress)(); }
constexpr uintptr_t kHostEndSpritesAddress = 0x6094F0;
inline void HostEndSprites() { HostFunctionAt<void(HOST_CDECL*)()>(kHostEndSpritesAddress)(); }

constexpr uintptr_t kHostSetBlendModeAddress = 0x609480;
// The blend factors of HostSetBlendMode for sprites drawn over the scene by their alpha:
// the source times its alpha, the destination times one less the source's alpha.
constexpr int32_t kHostBlendSourceAlpha = 5;
constexpr int32_t kHostBlendInverseSourceAlpha = 6;
inline void HostSetBlendMode(int32_t source, int32_t destination) {
    using Fn = void(HOST_CDECL*)(int32_t, int32_t);
    HostFunctionAt<Fn>(kHostSetBlendModeAddress)(source, destination);
}

constexpr uintptr_t kHostMeasureTextAddress = 0x5440E0;
inline float HostMeasureText(const char* text, float scale, int32_t font) {
    using Fn = float(HOST_CDECL*)(const char*, float, int32_t, int32_t);
    return HostFunctionAt<Fn>(kHostMeasureTextAddress)(text, scale, font, 0);
}

constexpr uintptr_t kHostSetTextColourAddress = 0x53F490;
inline void HostSetTextColour(int32_t r, int32_t g, int32_t b, int32_t a) {
    using Fn = void(HOST_CDECL*)(int32_t, int32_t, int32_t, int32_t);
    HostFunctionAt<Fn>(kHostSetTextColourAddress)(r, g, b, a);
}

constexpr uintptr_t kHostPrintTextAddress = 0x5443A0;
inline void HostPrintText(const char* text, float x, float y, float scale, float secondScale,
                          int32_t font) {
    using Fn = void(HOST_CDECL*)(const char*, float, float, float, float, int32_t, int32_t);
    HostFunctionAt<Fn>(kHostPrintTextAddress)(text, x, y, scale, secondScale, 0, font);
}

// ---------------------------------------------------------------------------------------
// The host build the plug-in accepts, and the places it patches.

// Slots of the host's HUD draw table, each holding the address of a HUD method.
constexpr uintptr_t kHudSlotHudDraw = 0x6648F0;       // HostHudDraw, once per rendered frame
constexpr uintptr_t kHudSlotReturnOnly = 0x6648FC;    // a routine that only returns
constexpr uintptr_t kHudSlotHandDraw = 0x664970;      // HostHandDraw, the hand icon
constexpr uintptr_t kHudSlotWeaponHudDraw = 0x664F10; // HostWeaponHudDraw
constexpr uintptr_t kHudSlotSwapperDraw = 0x664864;   // HostSwapperDraw, the weapon swapper

constexpr uintptr_t kHostReturnOnlyRoutine = 0x4E1150;  // C3: ret
constexpr uintptr_t kHostHandDrawAddress = 0x556D10;
constexpr uintptr_t kHostSwapperDrawAddress = 0x555EB0;

// Inside the host's weapon HUD routine:
//   55B9E8  E8 43 F4 0A 00   call HostDrawSprite     (its weapon sprite)
//   55B9F0  E8 FB DA 0A 00   call HostEndSprites     (closes its run of sprites)
//   55BAD4  68 1C AF 65 00   push offset slot colour table
//   55BB7A  68 1C AF 65 00   push offset slot colour table
constexpr uintptr_t kWeaponSpriteCallSite = 0x55B9E8;
constexpr uintptr_t kWeaponEndSpritesCallSite = 0x55B9F0;
constexpr uintptr_t kSlotColourPushSite1 = 0x55BAD4;
constexpr uintptr_t kSlotColourPushSite2 = 0x55BB7A;
constexpr uintptr_t kHostSlotColourTable = 0x65AF1C;
constexpr uint8_t kOpcodeCallRel32 = 0xE8;
constexpr uint8_t kOpcodePushImm32 = 0x68;
constexpr uint8_t kOpcodeRet = 0xC3;
// The displacements those two calls hold in the accepted build: a call's target is its
// address + 5 + displacement.
constexpr uint32_t kExpectedSpriteCallDisplacement = 0xAF443;
constexpr uint32_t kExpectedEndSpritesCallDisplacement = 0xADAFB;
static_assert(kWeaponSpriteCallSite + 5 + kExpectedSpriteCallDisplacement == kHostDrawSpriteAddress,
              "the weapon sprite call reaches HostDrawSprite");
static_assert(kWeaponEndSpritesCallSite + 5 + kExpectedEndSpritesCallDisplacement == kHostEndSpritesAddress,
              "the second call reaches HostEndSprites");

// The build's signature: the values the attach step reads before it touches anything, and
// that the settings checker reads from an executable file (`--exe`). `width` is 1 or 4
// bytes, little-endian.
struct HostBuildSignatureValue {
    uintptr_t address;
    uint32_t width;
    uint32_t value;
    const char* what;  // for the checker's report
};
constexpr HostBuildSignatureValue kHostBuildSignature[] = {
    {kHudSlotHudDraw, 4, kHostHudDrawAddress, "the HUD table slot of the game's HUD draw routine"},
    {kHudSlotReturnOnly, 4, kHostReturnOnlyRoutine, "a further HUD table slot, holding a routine that only returns"},
    {kHostReturnOnlyRoutine, 1, kOpcodeRet, "the first byte of that routine (ret)"},
};

// ---------------------------------------------------------------------------------------
// The patch list: every place the plug-in writes into the host, in the order attach makes
// them. Attach, the executable check, the game folder check and the live settings all
// read these rows; only attach knows what each place receives.

// What a patch writes: a HUD table slot (the routine's address), the displacement of a
// call instruction, or the operand of a push instruction.
enum class PatchKind : uint8_t { Slot, Call, Push };

// The opcode the instruction of a call or push patch starts with; a slot has none.
constexpr uint8_t PatchOpcode(PatchKind kind) {
    return kind == PatchKind::Call ? kOpcodeCallRel32 : kind == PatchKind::Push ? kOpcodePushImm32 : 0;
}

// How the game's own value at a place is confirmed before anything is written there.
enum class PatchCheck : uint8_t {
    BuildCheck,  // by the build check itself: a difference refuses the build, no patch is made
    AtWrite,     // by the write, on its own (with the opcode first): a difference leaves it alone out
    GroupTest,   // by its group's test, before any of the group is written: a difference leaves the group out
};

// The patches that belong together: only all of them make sense. The group's test compares
// its GroupTest members before any of it is written, and the group's anchor is written
// first: when the anchor is not made, nothing else of the group is tried.
enum class PatchGroup : uint8_t { Alone, WeaponRoutine };

struct HostPatchRow {
    int step;          // 1, 2, ...: the order of the writes and the log's "patch N"
    const char* name;  // the log's and the checks' name of it
    PatchKind kind;
    uintptr_t address;  // the slot, or the instruction's first byte (its opcode)
    uint32_t expected;  // the game's own word there: the routine, the displacement or the operand
    PatchCheck check;
    PatchGroup group;
    bool anchor;  // the group's anchor: a failed write of it ends the group
    PatchGate gate;  // the setting that may turn it off; its row in the settings table names the gate
    const char* seenWhenLeftOut;  // what the player sees when it is left out, for the start notice
};

constexpr HostPatchRow kHostPatches[] = {
    // The per-frame driver, in HostHudDraw's slot: the slot is the build's first signature value.
    {1, "frame slot", PatchKind::Slot, kHudSlotHudDraw, kHostHudDrawAddress, PatchCheck::BuildCheck,
     PatchGroup::Alone, false, PatchGate::None,
     "no bars, stance icon or live reading of saves"},
    {2, "hand icon slot", PatchKind::Slot, kHudSlotHandDraw, kHostHandDrawAddress, PatchCheck::AtWrite,
     PatchGroup::Alone, false, PatchGate::HideGameHand,
     "the game's hand icon still shows"},
    {3, "weapon HUD slot", PatchKind::Slot, kHudSlotWeaponHudDraw, kHostWeaponHudDrawAddress, PatchCheck::AtWrite,
     PatchGroup::Alone, false, PatchGate::WeaponEnabled,
     "the weapon box may be missing in some frames"},
    {4, "swapper slot", PatchKind::Slot, kHudSlotSwapperDraw, kHostSwapperDrawAddress, PatchCheck::AtWrite,
     PatchGroup::Alone, false, PatchGate::HideSwapper,
     "the game's weapon swapper still shows"},
    // The weapon routine's sprite call draws the weapon box instead: the group's anchor.
    // Left out, the game draws its own sprite, and the fallback still draws the box beside it.
    {5, "weapon sprite call", PatchKind::Call, kWeaponSpriteCallSite, kExpectedSpriteCallDisplacement,
     PatchCheck::GroupTest, PatchGroup::WeaponRoutine, true, PatchGate::WeaponEnabled,
     "the weapon box is drawn beside the game's own weapon sprite"},
    // The call that closes the sprites also prints the box's texts.
    {6, "end-of-sprites call", PatchKind::Call, kWeaponEndSpritesCallSite, kExpectedEndSpritesCallDisplacement,
     PatchCheck::AtWrite, PatchGroup::WeaponRoutine, false, PatchGate::WeaponEnabled,
     "the weapon box shows no name or ammunition"},
    // Both pushes of the slot colour table point at the plug-in's own.
    {7, "first slot colour push", PatchKind::Push, kSlotColourPushSite1, kHostSlotColourTable,
     PatchCheck::GroupTest, PatchGroup::WeaponRoutine, false, PatchGate::WeaponEnabled,
     "the weapon box takes the game's own slot colours"},
    {8, "second slot colour push", PatchKind::Push, kSlotColourPushSite2, kHostSlotColourTable,
     PatchCheck::GroupTest, PatchGroup::WeaponRoutine, false, PatchGate::WeaponEnabled,
     "the weapon box takes the game's own slot colours"},
};
constexpr int kHostPatchCount = static_cast<int>(sizeof(kHostPatches) / sizeof(kHostPatches[0]));

// The word a patch writes: a slot is the word itself, an instruction's operand follows its opcode.
constexpr uintptr_t PatchWordAddress(const HostPatchRow& row) {
    return row.kind == PatchKind::Slot ? row.address : row.address + 1;
}

// The patches a place that holds another value than the game's own leaves out, as a set
// (bit n for step n): every patch for the build check's place, the whole group for a
// place of the group's test, else the patch alone.
constexpr uint32_t PatchStepBit(int step) { return 1u << step; }
constexpr uint32_t PatchesLeftOutByDifference(const HostPatchRow& row) {
    uint32_t steps = 0;
    for (const HostPatchRow& other : kHostPatches) {
        const bool left = row.check == PatchCheck::BuildCheck ||
                          (row.check == PatchCheck::GroupTest && other.group == row.group) ||
                          other.step == row.step;
        if (left) steps |= PatchStepBit(other.step);
    }
    return steps;
}

namespace host_patch_rows {
constexpr bool StepsRunInOrder() {
    for (int i = 0; i < kHostPatchCount; ++i)
        if (kHostPatches[i].step != i + 1) return false;
    return true;
}
// Each group's anchor comes first among the group's rows, and is tested with the group.
constexpr bool AnchorsLeadTheirGroups() {
    for (int i = 0; i < kHostPatchCount; ++i) {
        const HostPatchRow& row = kHostPatches[i];
        if (row.group == PatchGroup::Alone) {
            if (row.anchor || row.check == PatchCheck::GroupTest) return false;
            continue;
        }
        bool first = true;
        for (int j = 0; j < i; ++j) first = first && kHostPatches[j].group != row.group;
        if (first != row.anchor) return false;
        if (row.anchor && row.check != PatchCheck::GroupTest) return false;
    }
    return true;
}
}  // namespace host_patch_rows
static_assert(host_patch_rows::StepsRunInOrder(), "the patch rows run 1, 2, ... in their order");
static_assert(kHostPatchCount < 32, "a patch step is a bit of a 32-bit set");
static_assert(host_patch_rows::AnchorsLeadTheirGroups(), "each group starts with its anchor");
static_assert(kHostPatches[0].check == PatchCheck::BuildCheck && kHostPatches[0].address == kHostBuildSignature[0].address &&
                  kHostPatches[0].expected == kHostBuildSignature[0].value,
              "the build check's first value is the first patch's place");
