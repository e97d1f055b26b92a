#include "weapon/pending_text.h"

#include "settings/hud_settings.h"
#include "core/hud_core.h"
#include "core/hud_notice.h"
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

namespace {

// Prints one text in the weapon font and text style, with the "wpn_" font textures in
// place: measured with the host's own textures, shrunk once to fit maxWidth when that is
// above 0, and printed centred on x (or beginning at x) at y less scale x centreOffset.
void PrintInWeaponFont(const char* text, const int32_t colour[3], int32_t alpha, float x, bool centred, float y,
                       float centreOffset, float scale, float maxWidth) {
    const int32_t font = ResolveWeaponFont();
    HostTextStyle() = HudSettings.Weapon.TextStyle;
    HostTextStyleParams()[0] = kTextStyleParam;
    HostTextStyleParams()[1] = kTextStyleParam;
    float width = HostMeasureText(text, scale, font);
    if (maxWidth > 0.0f && width > maxWidth) {
        const float fit = maxWidth / width;
        scale = scale * fit;
        width = HostMeasureText(text, scale, font);
    }
    HostSetTextColour(colour[0], colour[1], colour[2], alpha);
    HostTexture* saved[kHostFontCount];
    WeaponFontOverride(saved, FontOverrideMode::Apply);
    HostPrintText(text, centred ? x - width * 0.5f : x, y - scale * centreOffset, scale, scale * 0.875f, font);
    WeaponFontOverride(saved, FontOverrideMode::Restore);
    HostTextStyle() = 0;
}

constexpr int32_t kWeaponTextColour[3] = {255, 255, 255};

// The notice goes up after the box's texts, in the first flush of the frame that finds the
// HUD shown; its time runs from its first drawing.
void DrawNotice() {
    if (HostHudHidden() != 0) return;
    const char* text = NoticeToDraw(HudFrame.counter);
    if (text == nullptr) return;
    PrintInWeaponFont(text, kNoticeColour, 255, kNoticeX, false, kNoticeY, 0.0f, kNoticeScale, kNoticeMaxWidth);
}

}  // namespace

void DrawPendingText(const char* text, int32_t alpha, float x, float y, float scale, float maxWidth) {
    PrintInWeaponFont(text, kWeaponTextColour, alpha, x, true, y, HudSettings.Weapon.TextCentre, scale, maxWidth);
}

void HOST_CDECL FlushPendingTexts() {
    HostEndSprites();
    if ((PendingTexts.flags & kPendingName) != 0)
        DrawPendingText(PendingTexts.name.text, PendingTexts.alpha, PendingTexts.name.x, PendingTexts.name.y,
                        PendingTexts.name.scale, PendingTexts.name.maxWidth);
    if ((PendingTexts.flags & kPendingAmmo) != 0)
        DrawPendingText(PendingTexts.ammo.text, PendingTexts.alpha, PendingTexts.ammo.x, PendingTexts.ammo.y,
                        PendingTexts.ammo.scale, PendingTexts.ammo.maxWidth);
    PendingTexts.flags = 0;
    // One comparison while there is no notice.
    if (HudNotice.waiting != 0) DrawNotice();
}
