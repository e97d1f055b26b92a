// The weapon box's two texts, queued while the host draws its sprites and printed once it
// has closed them, in the font of Weapon.Font with the "wpn_" font textures in place.
#pragma once

#include <cstdint>

#include "core/host_interface.h"
#include "weapon/weapon_text.h"

// One queued text: printed centred on x, at y less scale x Weapon.TextCentre, shrunk once
// to fit maxWidth when that is above 0. The scale is the box's own for this drawing (the
// text scale setting times Weapon.Scale).
template <uint32_t Capacity>
struct PendingText {
    char text[Capacity];
    float x;
    float y;
    float scale;
    float maxWidth;
};

constexpr uint32_t kPendingNameCapacity = kWeaponTextCapacity;
constexpr uint32_t kPendingAmmoCapacity = kAmmoTextCapacity;
constexpr uint32_t kPendingName = 1;  // PendingTexts.flags: the name is queued
constexpr uint32_t kPendingAmmo = 2;  // PendingTexts.flags: the ammunition is queued

// What DrawWeaponBox queued for FlushPendingTexts.
struct PendingTextRecord {
    PendingText<kPendingNameCapacity> name;
    PendingText<kPendingAmmoCapacity> ammo;
    int32_t alpha;   // of both texts
    uint32_t flags;  // kPendingName, kPendingAmmo
};
extern PendingTextRecord PendingTexts;

// The host font number of both texts: -2 until resolved, then 0 to 3.
constexpr int32_t kFontNumberUnresolved = -2;

// Per entry of HostFontTable: the font texture last seen there and its "wpn_" variant.
struct FontVariantEntry {
    HostTexture* lastFont;
    HostTexture* variant;  // null: the font has no usable variant
};

// The weapon font: its number and the variants, looked up again after ForgetWeaponFonts.
struct WeaponFontRecord {
    int32_t number = kFontNumberUnresolved;
    FontVariantEntry variants[kHostFontCount] = {};
};
extern WeaponFontRecord WeaponFont;

enum class FontOverrideMode { Apply, Restore };

// Apply: keeps the host's font textures in `saved` and puts their "wpn_" variants in their
// place. Restore: puts every saved texture back.
void WeaponFontOverride(HostTexture* saved[kHostFontCount], FontOverrideMode mode);

// Prints one text in white with `alpha`, in the weapon font and text style.
void DrawPendingText(const char* text, int32_t alpha, float x, float y, float scale, float maxWidth);

// Stands in for the host's call of HostEndSprites after its weapon sprite: closes the
// sprites, then prints the queued name and ammunition.
void HOST_CDECL FlushPendingTexts();
