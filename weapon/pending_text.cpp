#include "weapon/pending_text.h"

#include "settings/hud_settings.h"
#include "core/hud_core.h"
#include "core/text_routines.h"
#include "core/texture_cache.h"
#include "weapon/box_handover.h"

PendingTextRecord PendingTexts = {};
WeaponFontRecord WeaponFont = {};

namespace {

// Font textures are tested for this many bytes before their name is read.
constexpr uint32_t kFontTextureReadable = sizeof(HostTexture);
constexpr int32_t kDefaultFontNumber = 1;
constexpr float kTextStyleParam = 0.001f;

bool IsUsableFontTexture(const HostTexture* texture) {
    return IsUsableHostPointer(texture, kFontTextureReadable);
}

// The host font number whose texture is named Weapon.Font. A match or an empty name
// settles it for good; a name that matches nothing is tried again at the next print.
int32_t ResolveWeaponFont() {
    if (WeaponFont.number != kFontNumberUnresolved) return WeaponFont.number;
    WeaponFont.number = kDefaultFontNumber;
    const char* wanted = HudSettings.Weapon.Font;
    if (wanted[0] == '\0') return kDefaultFontNumber;
    for (int32_t k = 0; k < kHostFontCount; ++k) {
        const uint32_t index = static_cast<uint32_t>(HostFontSlots()[k]);
        if (index > 3) continue;
        const HostTexture* font = HostFontTable()[index];
        if (!IsUsableFontTexture(font)) continue;
        // The name lies within the tested bytes; a name that fills them is compared no further.
        if (BoundedEqual(font->name, wanted, sizeof(font->name))) {
            WeaponFont.number = k;
            return k;
        }
    }
    WeaponFont.number = kFontNumberUnresolved;
    return kDefaultFontNumber;
}

HostTexture* FontVariantFor(int entry, HostTexture* font) {
    FontVariantEntry& cached = WeaponFont.variants[entry];
    if (font == cached.lastFont) return cached.variant;
    cached.lastFont = font;
    cached.variant = nullptr;
    char variantName[kFontVariantNameCapacity];
    if (BuildFontVariantName(font->name, sizeof(font->name), variantName) != 0)
        cached.variant = SearchHostDictionaries(variantName);
    return cached.variant;
}

}  // namespace

void ForgetWeaponFonts() {
    WeaponFont = {};
}

void WeaponFontOverride(HostTexture* saved[kHostFontCount], FontOverrideMode mode) {
    HostTexture** table = HostFontTable();
    if (mode == FontOverrideMode::Restore) {
        for (int i = 0; i < kHostFontCount; ++i)
            if (saved[i] != nullptr) table[i] = saved[i];
        return;
    }
    for (int i = 0; i < kHostFontCount; ++i) {
        HostTexture* font = table[i];
        saved[i] = font;
        if (!IsUsableFontTexture(font)) continue;
        HostTexture* variant = FontVariantFor(i, font);
        if (IsUsableFontTexture(variant)) table[i] = variant;
    }
}

void DrawPendingText(const char* text, int32_t alpha, float x, float y, float scale, float maxWidth) {
    const int32_t font = ResolveWeaponFont();
    HostTextStyle() = HudSettings.Weapon.TextStyle;
    HostTextStyleParams()[0] = kTextStyleParam;
    HostTextStyleParams()[1] = kTextStyleParam;
    // Measured with the host's own font textures, before the variants go in.
    float width = HostMeasureText(text, scale, font);
    if (maxWidth > 0.0f && width > maxWidth) {
        const float fit = maxWidth / width;
        scale = scale * fit;
        width = HostMeasureText(text, scale, font);
    }
    HostSetTextColour(255, 255, 255, alpha);
    HostTexture* saved[kHostFontCount];
    WeaponFontOverride(saved, FontOverrideMode::Apply);
    HostPrintText(text, x - width * 0.5f, y - scale * HudSettings.Weapon.TextCentre, scale, scale * 0.875f,
                  font);
    WeaponFontOverride(saved, FontOverrideMode::Restore);
    HostTextStyle() = 0;
}

void HOST_CDECL FlushPendingTexts() {
    HostEndSprites();
    const HudSettingsRecord::WeaponSection& weapon = HudSettings.Weapon;
    if ((PendingTexts.flags & kPendingName) != 0)
        DrawPendingText(PendingTexts.name.text, PendingTexts.alpha, PendingTexts.name.x, PendingTexts.name.y,
                        weapon.NameTextScale, PendingTexts.name.maxWidth);
    if ((PendingTexts.flags & kPendingAmmo) != 0)
        DrawPendingText(PendingTexts.ammo.text, PendingTexts.alpha, PendingTexts.ammo.x, PendingTexts.ammo.y,
                        weapon.AmmoTextScale, PendingTexts.ammo.maxWidth);
    PendingTexts.flags = 0;
}
