// The simulated host's own map of the game build: where its code, tables and globals lie
// and the offsets of the object fields it hands out. Written independently of the
// plug-in's host interface, so that a wrong address on either side shows up in tests.
#pragma once

#include <cstdint>

namespace sim::map {

// The executable image the test programs reserve for the host (see host_image.s).
constexpr uint32_t kImageStart = 0x401000;
constexpr uint32_t kImageEnd = 0x7A1000;
constexpr uint32_t kCodeEnd = 0x65A000;      // [kImageStart, kCodeEnd): code, execute-read
constexpr uint32_t kReadOnlyEnd = 0x6EC000;  // [kCodeEnd, kReadOnlyEnd): read-only data

// Host routines.
constexpr uint32_t kMovementWalking = 0x420320;
constexpr uint32_t kReturnOnly = 0x4E1150;
constexpr uint32_t kWeaponTypeName = 0x5248D0;
constexpr uint32_t kWeaponType = 0x526960;
constexpr uint32_t kSetTextColour = 0x53F490;
constexpr uint32_t kMeasureText = 0x5440E0;
constexpr uint32_t kPrintText = 0x5443A0;
constexpr uint32_t kSwapperDraw = 0x555EB0;
constexpr uint32_t kHudDraw = 0x556BF0;
constexpr uint32_t kHandDraw = 0x556D10;
constexpr uint32_t kHudActive = 0x55AD50;
constexpr uint32_t kWeaponHudDraw = 0x55BC80;
constexpr uint32_t kLookupText = 0x56B730;
constexpr uint32_t kFindTexture = 0x5CA510;
constexpr uint32_t kAmmoKind = 0x603490;
constexpr uint32_t kSetBlendMode = 0x609480;
constexpr uint32_t kBeginSprites = 0x6094C0;
constexpr uint32_t kEndSprites = 0x6094F0;
constexpr uint32_t kDrawSprite = 0x60AE30;

// Instructions inside the weapon HUD routine that the plug-in rewrites.
constexpr uint32_t kSpriteCallSite = 0x55B9E8;      // call DrawSprite
constexpr uint32_t kEndSpritesCallSite = 0x55B9F0;  // call EndSprites
constexpr uint32_t kColourPushSite1 = 0x55BAD4;     // push offset slot colours
constexpr uint32_t kColourPushSite2 = 0x55BB7A;     // push offset slot colours
constexpr uint32_t kHostSlotColours = 0x65AF1C;     // 13 words

// HUD draw table slots.
constexpr uint32_t kSlotSwapper = 0x664864;
constexpr uint32_t kSlotHudDraw = 0x6648F0;
constexpr uint32_t kSlotReturnOnly = 0x6648FC;
constexpr uint32_t kSlotHand = 0x664970;
constexpr uint32_t kSlotWeaponHud = 0x664F10;

// Globals.
constexpr uint32_t kFrameTime = 0x6ECE5C;
constexpr uint32_t kFontSlots = 0x75ADE0;     // 4 int32
constexpr uint32_t kTextStyle = 0x75B690;     // int32
constexpr uint32_t kTextStyleParams = 0x75B694;  // 2 floats
constexpr uint32_t kTextureDictionaries = 0x75BDB8;  // 3 pointers
constexpr uint32_t kFontTable = 0x75BFEC;     // 4 pointers
constexpr uint32_t kHudHidden = 0x75CF09;     // byte
constexpr uint32_t kCurrentSlot = 0x75CF38;   // int32
constexpr uint32_t kSlotIcons = 0x75CF5C;     // + 4 x slot, slots 1..4
constexpr uint32_t kWeaponRect = 0x75EF80;    // x, y, w, h
constexpr uint32_t kRadarRect = 0x75EF90;     // x, y, w, h
constexpr uint32_t kHealthRect = 0x75EFA8;    // w, h
constexpr uint32_t kMeterRect = 0x75EFB8;     // w, h
constexpr uint32_t kTextTable = 0x75FC9C;     // object
constexpr uint32_t kInsaneState = 0x7604B0;   // pointer
constexpr uint32_t kPlayer = 0x789490;        // pointer
constexpr uint32_t kScreenWidth = 0x79BF3C;
constexpr uint32_t kScreenHeight = 0x79BF40;

// Object fields.
namespace player {
constexpr uint32_t kHealthInfo = 0x6C, kHealth = 0x7C, kTintSelect = 0x1B8, kInventory = 0x1BC,
                   kMovement = 0x2BC, kMoveMode = 0x3C0, kStatusFlags = 0x111E,
                   kSecondMeter = 0x1124, kContextState = 0x1238, kSize = 0x1240;
}
namespace health_info {
constexpr uint32_t kMaxHealth = 0xA4, kSize = 0xA8;
}
namespace inventory {
constexpr uint32_t kSlots = 0xC, kSize = 0x10;
}
namespace weapon {
constexpr uint32_t kInfo = 0x6C, kAmmo = 0x204, kSize = 0x210;
}
namespace weapon_info {
constexpr uint32_t kInternalName = 0xC, kHasName = 0x10, kSize = 0x14;
}
namespace ammo {
constexpr uint32_t kAfterSlash = 0x5C, kBeforeSlash = 0x64, kSize = 0x70;
}
namespace texture {
constexpr uint32_t kName = 0x8, kSize = 0x30;
}
namespace insane_state {
constexpr uint32_t kCount = 0x100, kSize = 0x104;
}

}  // namespace sim::map
