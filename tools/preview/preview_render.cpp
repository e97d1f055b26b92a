#include "tools/preview/preview_render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "weapon/box_area.h"

namespace {

// A rectangle in the host's screen units (widths in the sprite width unit) in pixels:
// the exact edges, and the covered pixel spans. False when it covers no pixel.
struct PixelRect {
    float x0, y0, x1, y1;
    int px0, px1, py0, py1;
};
bool ToPixels(const Image& image, float x, float y, float w, float h, float unit, PixelRect& out) {
    out.x0 = x * image.width;
    out.y0 = y * image.height;
    out.x1 = out.x0 + w * unit * image.width;
    out.y1 = out.y0 + h * image.height;
    PixelSpan(out.x0, out.x1, image.width, out.px0, out.px1);
    PixelSpan(out.y0, out.y1, image.height, out.py0, out.py1);
    return out.px0 < out.px1 && out.py0 < out.py1;
}

// A colour of its own for each placeholder name, so that different textures are told
// apart at a glance.
void NameColour(const std::string& name, int& r, int& g, int& b) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    const float hue = static_cast<float>(h % 360u) / 60.0f;
    const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
    float rgb[3] = {0, 0, 0};
    const int sector = static_cast<int>(hue) % 6;
    const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    rgb[order[sector][0]] = 1.0f;
    rgb[order[sector][1]] = x;
    r = static_cast<int>(80 + 175 * rgb[0]);
    g = static_cast<int>(80 + 175 * rgb[1]);
    b = static_cast<int>(80 + 175 * rgb[2]);
}

struct Sprite {
    float x, y, w, h;
    int r, g, b, a;
    uint32_t texture;
};

void DrawSprite(Image& image, const Sprite& s, const std::string& textureName, TextureFolder& textures,
                float unit) {
    PixelRect p;
    if (!ToPixels(image, s.x, s.y, s.w, s.h, unit, p)) return;
    const float x0 = p.x0, y0 = p.y0, x1 = p.x1, y1 = p.y1;
    const int px0 = p.px0, px1 = p.px1, py0 = p.py0, py1 = p.py1;
    const int r = Clamp255(s.r), g = Clamp255(s.g), b = Clamp255(s.b), a = Clamp255(s.a);
    if (s.texture == 0) {
        FillRect(image, px0, py0, px1, py1, r, g, b, a);
        return;
    }
    if (const Image* picture = textures.Find(textureName)) {
        const float left = std::min(x0, x1), top = std::min(y0, y1);
        const float spanX = std::fabs(x1 - x0), spanY = std::fabs(y1 - y0);
        for (int y = py0; y < py1; ++y) {
            const int ty = std::min(picture->height - 1, static_cast<int>((y + 0.5f - top) / spanY * picture->height));
            for (int x = px0; x < px1; ++x) {
                const int tx = std::min(picture->width - 1, static_cast<int>((x + 0.5f - left) / spanX * picture->width));
                const uint8_t* t = &picture->rgba[(static_cast<size_t>(ty) * picture->width + tx) * 4];
                image.Blend(x, y, t[0] * r / 255, t[1] * g / 255, t[2] * b / 255, t[3] * a / 255);
            }
        }
        return;
    }
    // Placeholder: the name's own colour under the tint, a translucent fill and a solid
    // outline. Its name is in the piece's callout: written inside, it would lie under the
    // plug-in's texts and icons, which are centred on their plates and in the box.
    // The name's colour is lightened first, so that a dark tint still leaves it visible.
    int nr, ng, nb;
    NameColour(textureName, nr, ng, nb);
    nr = (nr + 255) / 2 * r / 255;
    ng = (ng + 255) / 2 * g / 255;
    nb = (nb + 255) / 2 * b / 255;
    FillRect(image, px0, py0, px1, py1, nr, ng, nb, a * 100 / 255);
    OutlineRect(image, px0, py0, px1, py1, 2, nr, ng, nb, a);
}

// The edges of the area the weapon box keeps to (WeaponAreaKey), when it applies: dashed
// lines the whole height of the screen in the guides' grey, named at the top. The area is
// no piece: the callouts may lie across it.
void DrawWeaponArea(Image& image, const StagedFrame& frame, const PreviewFont& font) {
    WeaponBoxArea area;
    if (!FindWeaponBoxArea(frame.weaponArea, frame.width, frame.height, &area)) return;
    const int left = static_cast<int>(area.left * image.width + 0.5f);
    const int right = static_cast<int>(area.right * image.width + 0.5f) - 1;
    for (int y = 0; y < image.height; ++y) {
        if (y % 12 >= 6) continue;
        image.Blend(left, y, 150, 160, 170, 150);
        image.Blend(right, y, 150, 160, 170, 150);
    }
    const SettingKey& key = WeaponAreaKey();
    const std::string label = std::string("weapon box area: [") + key.section + "] " + key.key;
    if (font.loaded()) font.Draw(image, label, left + 5.0f, 4.0f, 12.0f, 150, 160, 170, 200);
}

void DrawGuide(Image& image, const sim::Rect& rect, float unit, const char* label, const PreviewFont& font,
               bool withLabel) {
    PixelRect p;
    if (!ToPixels(image, rect.x, rect.y, rect.w, rect.h, unit, p)) return;
    OutlineRect(image, p.px0, p.py0, p.px1, p.py1, 1, 150, 160, 170, 90);
    // Without callouts the label sits above the rectangle.
    if (withLabel && font.loaded())
        font.Draw(image, label, p.px0 + 1.0f, std::max(0, p.py0 - 15) + 0.0f, 12.0f, 150, 160, 170, 140);
}

// A piece of the game's own HUD: hatched in orange, outlined, so that it is not taken
// for one of the plug-in's placeholders.
void DrawGamePiece(Image& image, const sim::Rect& rect, float unit) {
    PixelRect p;
    if (!ToPixels(image, rect.x, rect.y, rect.w, rect.h, unit, p)) return;
    FillRect(image, p.px0, p.py0, p.px1, p.py1, 240, 140, 40, 50);
    for (int y = p.py0; y < p.py1; ++y)
        for (int x = p.px0; x < p.px1; ++x)
            if ((x + y) % 8 == 0) image.Blend(x, y, 240, 140, 40, 160);
    OutlineRect(image, p.px0, p.py0, p.px1, p.py1, 2, 240, 140, 40, 230);
}

// The background picture scaled to the image, nearest pixel.
void DrawBackground(Image& image, const Image& picture) {
    if (picture.width <= 0 || picture.height <= 0) return;
    for (int y = 0; y < image.height; ++y) {
        const int ty = static_cast<int>(static_cast<int64_t>(y) * picture.height / image.height);
        for (int x = 0; x < image.width; ++x) {
            const int tx = static_cast<int>(static_cast<int64_t>(x) * picture.width / image.width);
            const uint8_t* t = &picture.rgba[(static_cast<size_t>(ty) * picture.width + tx) * 4];
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            p[0] = t[0];
            p[1] = t[1];
            p[2] = t[2];
            p[3] = 255;
        }
    }
}

}  // namespace

Image RenderFrame(const StagedFrame& frame, const PreviewFont& font, TextureFolder& textures,
                  const RenderOptions& options) {
    Image image(frame.width, frame.height);
    // A plain backdrop standing in for the game's scene: dark, lighter towards the bottom.
    // Or the player's screenshot of the game.
    for (int y = 0; y < image.height && options.background == nullptr; ++y) {
        const int shade = 28 + 30 * y / std::max(1, image.height);
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            p[0] = static_cast<uint8_t>(shade);
            p[1] = static_cast<uint8_t>(shade + 6);
            p[2] = static_cast<uint8_t>(shade + 14);
            p[3] = 255;
        }
    }
    if (options.background != nullptr) DrawBackground(image, *options.background);
    const float unit = SpriteWidthUnit(frame.width, frame.height);
    if (options.guides) {
        DrawGuide(image, frame.radar, unit, "radar", font, !options.labels);
        DrawGuide(image, frame.weaponRect, unit, "game weapon sprite", font, !options.labels);
        DrawWeaponArea(image, frame, font);
    }
    int textColour[4] = {255, 255, 255, 255};
    for (const sim::Call& c : frame.calls) {
        if (c.fn == sim::Fn::DrawSprite) {
            const Sprite s{c.F(0), c.F(1), c.F(2), c.F(3), c.I(4), c.I(5), c.I(6), c.I(7), c.args[8]};
            auto name = frame.textureNames.find(s.texture);
            DrawSprite(image, s, name == frame.textureNames.end() ? std::string() : name->second, textures, unit);
        } else if (c.fn == sim::Fn::SetTextColour) {
            for (int i = 0; i < 4; ++i) textColour[i] = Clamp255(c.I(i));
        } else if (c.fn == sim::Fn::PrintText) {
            const float scale = c.F(3);
            font.Draw(image, c.text, c.F(1) * frame.width, c.F(2) * frame.height,
                      scale * kTextHeightPerScale * frame.height, textColour[0], textColour[1], textColour[2],
                      textColour[3]);
        } else if (c.fn == sim::Fn::HandDraw) {
            DrawGamePiece(image, GameHandRect(frame), unit);
        } else if (c.fn == sim::Fn::SwapperDraw) {
            DrawGamePiece(image, GameSwapperRect(frame), unit);
        }
    }
    if (options.labels && font.loaded()) {
        const std::vector<Piece> pieces = FramePieces(frame, font, options.guides);
        DrawCallouts(image, pieces, PlaceCallouts(pieces, image.width, image.height, font), font);
    }
    return image;
}
