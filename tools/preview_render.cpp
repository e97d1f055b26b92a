#include "tools/preview_render.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

namespace {

int Clamp255(int v) { return std::min(255, std::max(0, v)); }

const stbtt_fontinfo* Info(const std::vector<uint8_t>& bytes) {
    return reinterpret_cast<const stbtt_fontinfo*>(bytes.data());
}

// The pixels whose centres lie in [a, b); none for a span that is not a finite number.
void PixelSpan(float a, float b, int limit, int& first, int& end) {
    first = end = 0;
    if (!std::isfinite(a) || !std::isfinite(b)) return;
    if (b < a) std::swap(a, b);
    // Clamped before the conversion, which is undefined outside the range of int.
    a = std::min(std::max(a, -1.0f), limit + 1.0f);
    b = std::min(std::max(b, -1.0f), limit + 1.0f);
    first = std::max(0, static_cast<int>(std::ceil(a - 0.5f)));
    end = std::min(limit, static_cast<int>(std::ceil(b - 0.5f)));
}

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

// Text sizes and places worth drawing: finite, and a size up to a few screens high.
bool DrawableText(float x, float y, float pixelHeight) {
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e6f && std::fabs(y) < 1e6f &&
           pixelHeight > 0.0f && pixelHeight <= 4096.0f;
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

bool SafeTextureName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return name.find("..") == std::string::npos;
}

void FillRect(Image& image, int x0, int y0, int x1, int y1, int r, int g, int b, int a) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) image.Blend(x, y, r, g, b, a);
}

void OutlineRect(Image& image, int x0, int y0, int x1, int y1, int thickness, int r, int g, int b, int a) {
    thickness = std::max(1, std::min(thickness, std::min(x1 - x0, y1 - y0) / 2));
    FillRect(image, x0, y0, x1, y0 + thickness, r, g, b, a);
    FillRect(image, x0, y1 - thickness, x1, y1, r, g, b, a);
    FillRect(image, x0, y0 + thickness, x0 + thickness, y1 - thickness, r, g, b, a);
    FillRect(image, x1 - thickness, y0 + thickness, x1, y1 - thickness, r, g, b, a);
}

struct Sprite {
    float x, y, w, h;
    int r, g, b, a;
    uint32_t texture;
};

void DrawSprite(Image& image, const Sprite& s, const std::string& textureName, const PreviewFont& font,
                TextureFolder& textures, float unit) {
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
    // Placeholder: the name's own colour under the tint, a translucent fill, a solid
    // outline and the name inside.
    // The name's colour is lightened first, so that a dark tint still leaves it visible.
    int nr, ng, nb;
    NameColour(textureName, nr, ng, nb);
    nr = (nr + 255) / 2 * r / 255;
    ng = (ng + 255) / 2 * g / 255;
    nb = (nb + 255) / 2 * b / 255;
    FillRect(image, px0, py0, px1, py1, nr, ng, nb, a * 100 / 255);
    OutlineRect(image, px0, py0, px1, py1, 2, nr, ng, nb, a);
    // The name goes into the top-left corner, small and half as strong as the outline:
    // the plug-in's own texts are printed centred on its plates, and an icon is centred
    // in its box, so a centred name would be written over them.
    const float textHeight = std::min(11.0f, (py1 - py0) * 0.32f);
    if (textHeight >= 7.0f && font.loaded()) {
        const std::string label = textureName.empty() ? "(unnamed)" : textureName;
        Image clip = image;  // the name stays inside its rectangle
        font.Draw(clip, label, px0 + 4.0f, py0 + 3.0f, textHeight, 255, 255, 255, a / 2);
        for (int y = py0 + 2; y < py1 - 2; ++y)
            std::memcpy(&image.rgba[(static_cast<size_t>(y) * image.width + px0 + 2) * 4],
                        &clip.rgba[(static_cast<size_t>(y) * image.width + px0 + 2) * 4],
                        static_cast<size_t>(std::max(0, px1 - px0 - 4)) * 4);
    }
}

void DrawGuide(Image& image, const sim::Rect& rect, float unit, const char* label, const PreviewFont& font) {
    PixelRect p;
    if (!ToPixels(image, rect.x, rect.y, rect.w, rect.h, unit, p)) return;
    OutlineRect(image, p.px0, p.py0, p.px1, p.py1, 1, 150, 160, 170, 90);
    // The label sits above the rectangle, where the plug-in's pieces rarely cover it.
    if (font.loaded())
        font.Draw(image, label, p.px0 + 1.0f, std::max(0, p.py0 - 15) + 0.0f, 12.0f, 150, 160, 170, 140);
}

}  // namespace

Image::Image(int w, int h, uint32_t fill) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4) {
    for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], &fill, 4);
}

uint32_t Image::Pixel(int x, int y) const {
    uint32_t p = 0;
    if (x >= 0 && y >= 0 && x < width && y < height) std::memcpy(&p, &rgba[(static_cast<size_t>(y) * width + x) * 4], 4);
    return p;
}

void Image::Blend(int x, int y, int r, int g, int b, int a) {
    if (x < 0 || y < 0 || x >= width || y >= height || a <= 0) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    a = std::min(a, 255);
    p[0] = static_cast<uint8_t>((r * a + p[0] * (255 - a) + 127) / 255);
    p[1] = static_cast<uint8_t>((g * a + p[1] * (255 - a) + 127) / 255);
    p[2] = static_cast<uint8_t>((b * a + p[2] * (255 - a) + 127) / 255);
    p[3] = 255;
}

float SpriteWidthUnit(int width, int height) {
    float aspect = 1.0f;
    if (width > 0 && height > 0) {
        aspect = (static_cast<float>(height) * 1.7777778f) / static_cast<float>(width);
        aspect = std::min(2.0f, std::max(0.3f, aspect));
    }
    return aspect * 0.5625f;
}

bool PreviewFont::Load(const std::string& path) {
    loaded_ = false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    data_.clear();
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0 && data_.size() < (64u << 20))
        data_.insert(data_.end(), chunk, chunk + n);
    std::fclose(f);
    info_.assign(sizeof(stbtt_fontinfo), 0);
    const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
    if (data_.size() < 12 || offset < 0 ||
        !stbtt_InitFont(reinterpret_cast<stbtt_fontinfo*>(info_.data()), data_.data(), offset))
        return false;
    loaded_ = true;
    return true;
}

float PreviewFont::Measure(const std::string& text, float pixelHeight) const {
    if (!loaded_ || !(pixelHeight > 0.0f && pixelHeight <= 4096.0f)) return 0.0f;
    const stbtt_fontinfo* info = Info(info_);
    const float scale = stbtt_ScaleForPixelHeight(info, pixelHeight);
    float width = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const int c = static_cast<uint8_t>(text[i]);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(info, c, &advance, &bearing);
        width += advance * scale;
        if (i + 1 < text.size()) width += scale * stbtt_GetCodepointKernAdvance(info, c, static_cast<uint8_t>(text[i + 1]));
    }
    return width;
}

void PreviewFont::Draw(Image& image, const std::string& text, float x, float y, float pixelHeight, int r, int g,
                       int b, int a) const {
    if (!loaded_ || !DrawableText(x, y, pixelHeight)) return;
    const stbtt_fontinfo* info = Info(info_);
    const float scale = stbtt_ScaleForPixelHeight(info, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
    const float baseline = y + ascent * scale;
    float pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const int c = static_cast<uint8_t>(text[i]);
        const float shift = pen - std::floor(pen);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(info, c, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            std::vector<uint8_t> coverage(static_cast<size_t>(w) * h);
            stbtt_MakeCodepointBitmapSubpixel(info, coverage.data(), w, h, w, scale, scale, shift, 0.0f, c);
            const int left = static_cast<int>(std::floor(pen)) + x0, top = static_cast<int>(std::floor(baseline)) + y0;
            for (int yy = 0; yy < h; ++yy)
                for (int xx = 0; xx < w; ++xx) {
                    const int cover = coverage[static_cast<size_t>(yy) * w + xx];
                    if (cover != 0) image.Blend(left + xx, top + yy, r, g, b, cover * Clamp255(a) / 255);
                }
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(info, c, &advance, &bearing);
        pen += advance * scale;
        if (i + 1 < text.size()) pen += scale * stbtt_GetCodepointKernAdvance(info, c, static_cast<uint8_t>(text[i + 1]));
    }
}

float HostTextWidth(const PreviewFont& font, const std::string& text, float scale, int width, int height) {
    if (width <= 0 || height <= 0) return 0.0f;
    return font.Measure(text, scale * kTextHeightPerScale * height) / width;
}

const Image* TextureFolder::Find(const std::string& name) {
    if (folder_.empty() || !SafeTextureName(name) || missing_.count(name) != 0) return nullptr;
    auto it = loaded_.find(name);
    if (it != loaded_.end()) return &it->second;
    Image image;
    if (!ReadPng(folder_ + "\\" + name + ".png", image)) {
        missing_[name] = true;
        return nullptr;
    }
    return &(loaded_[name] = std::move(image));
}

Image RenderFrame(const StagedFrame& frame, const PreviewFont& font, TextureFolder& textures,
                  const RenderOptions& options) {
    Image image(frame.width, frame.height);
    // A plain backdrop standing in for the game's scene: dark, lighter towards the bottom.
    for (int y = 0; y < image.height; ++y) {
        const int shade = 28 + 30 * y / std::max(1, image.height);
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            p[0] = static_cast<uint8_t>(shade);
            p[1] = static_cast<uint8_t>(shade + 6);
            p[2] = static_cast<uint8_t>(shade + 14);
            p[3] = 255;
        }
    }
    const float unit = SpriteWidthUnit(frame.width, frame.height);
    if (options.guides) {
        DrawGuide(image, frame.radar, unit, "radar", font);
        DrawGuide(image, frame.weaponRect, unit, "game weapon sprite", font);
    }
    int textColour[4] = {255, 255, 255, 255};
    for (const sim::Call& c : frame.calls) {
        if (c.fn == sim::Fn::DrawSprite) {
            const Sprite s{c.F(0), c.F(1), c.F(2), c.F(3), c.I(4), c.I(5), c.I(6), c.I(7), c.args[8]};
            auto name = frame.textureNames.find(s.texture);
            DrawSprite(image, s, name == frame.textureNames.end() ? std::string() : name->second, font, textures, unit);
        } else if (c.fn == sim::Fn::SetTextColour) {
            for (int i = 0; i < 4; ++i) textColour[i] = Clamp255(c.I(i));
        } else if (c.fn == sim::Fn::PrintText) {
            const float scale = c.F(3);
            font.Draw(image, c.text, c.F(1) * frame.width, c.F(2) * frame.height,
                      scale * kTextHeightPerScale * frame.height, textColour[0], textColour[1], textColour[2],
                      textColour[3]);
        }
    }
    return image;
}

Image ContactSheet(const std::vector<Image>& images, const std::vector<std::string>& captions, const PreviewFont& font) {
    const int gap = 16, caption = 30;
    int width = gap, height = 0;
    for (const Image& i : images) {
        width += i.width + gap;
        height = std::max(height, i.height);
    }
    Image sheet(width, height + caption + gap, 0xFF181818u);
    int x = gap;
    for (size_t n = 0; n < images.size(); ++n) {
        const Image& i = images[n];
        if (n < captions.size()) font.Draw(sheet, captions[n], static_cast<float>(x), 6.0f, 18.0f, 230, 230, 230, 255);
        for (int y = 0; y < i.height; ++y)
            std::memcpy(&sheet.rgba[(static_cast<size_t>(y + caption) * sheet.width + x) * 4],
                        &i.rgba[static_cast<size_t>(y) * i.width * 4], static_cast<size_t>(i.width) * 4);
        x += i.width + gap;
    }
    return sheet;
}

bool WritePng(const std::string& path, const Image& image) {
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

bool ReadPng(const std::string& path, Image& image) {
    int w = 0, h = 0, n = 0;
    uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (pixels == nullptr) return false;
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        stbi_image_free(pixels);
        return false;
    }
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}
