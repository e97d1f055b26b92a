/*
 * Turns the host calls recorded in a StagedFrame into an RGBA picture by replaying them in order,
 * so that a later sprite or text covers an earlier one. RenderFrame lays down the backdrop, the
 * guides and the replayed calls; for labels, FramePieces then walks the same calls again to sort
 * them into named pieces, PlaceCallouts finds free room beside those pieces and DrawCallouts draws
 * over everything else. Positions and heights are fractions of the screen, while sprite widths
 * need the factor from SpriteWidthUnit as well. Drawing and labelling share the rectangles of
 * GameHandRect and GameSwapperRect and the measuring of PreviewFont, so a change to one of these
 * moves both. The font has to be loaded first, or neither texts nor callouts appear.
 */
#include "tools/preview_render.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include "settings/hud_settings.h"

namespace {

int Clamp255(int v) { return std::min(255, std::max(0, v)); }

// The font info is held as raw bytes, which PreviewFont::Load sizes and fills. stb_truetype keeps
// a pointer to the font file's bytes inside it, so data_ must stay in place and unchanged while
// the info is in use.
const stbtt_fontinfo* Info(const std::vector<uint8_t>& bytes) {
    return reinterpret_cast<const stbtt_fontinfo*>(bytes.data());
}

// The pixels whose centres lie in [a, b); none for a span that is not a finite number.
void PixelSpan(float a, float b, int limit, int& first, int& end) {
    // Set before the finiteness test, so that a rejected span reads as empty to callers that check
    // first < end.
    first = end = 0;
    if (!std::isfinite(a) || !std::isfinite(b)) return;
    // A negative width or height covers the same pixels as the positive one drawn from the other
    // side.
    if (b < a) std::swap(a, b);
    // Clamped before the conversion, which is undefined outside the range of int.
    a = std::min(std::max(a, -1.0f), limit + 1.0f);
    b = std::min(std::max(b, -1.0f), limit + 1.0f);
    // Pixel n has its centre at n + 0.5, hence the half taken off: 10.2 to 12.6 gives first 10 and
    // end 13, pixels 10, 11 and 12. A neighbour starting at 12.6 begins at 13, so touching
    // rectangles neither overlap nor leave a gap. A span wholly beyond the right edge gives first
    // above end (101 and 100 for a limit of 100), so emptiness must be tested with <, not with ==.
    first = std::max(0, static_cast<int>(std::ceil(a - 0.5f)));
    end = std::min(limit, static_cast<int>(std::ceil(b - 0.5f)));
}

// A rectangle in the host's screen units (widths in the sprite width unit) in pixels:
// the exact edges, and the covered pixel spans. False when it covers no pixel.
struct PixelRect {
    // The edges keep the order they were computed in: with a negative size x1 is below x0, or y1
    // below y0. The pixel spans are sorted and clipped to the image.
    float x0, y0, x1, y1;
    int px0, px1, py0, py1;
};
bool ToPixels(const Image& image, float x, float y, float w, float h, float unit, PixelRect& out) {
    out.x0 = x * image.width;
    out.y0 = y * image.height;
    // Only the width takes the unit. At 1920x1080 the unit is 0.5625, so a w of 0.1 becomes 108
    // pixels, as does an h of 0.1.
    out.x1 = out.x0 + w * unit * image.width;
    out.y1 = out.y0 + h * image.height;
    PixelSpan(out.x0, out.x1, image.width, out.px0, out.px1);
    PixelSpan(out.y0, out.y1, image.height, out.py0, out.py1);
    return out.px0 < out.px1 && out.py0 < out.py1;
}

// Text sizes and places worth drawing: finite, and a size up to a few screens high.
bool DrawableText(float x, float y, float pixelHeight) {
    // The limit on the position keeps the later conversions to int in range, and the limit on the
    // size bounds the bitmap allocated for a glyph. A size that is not a number fails the
    // comparison with 0.
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e6f && std::fabs(y) < 1e6f &&
           pixelHeight > 0.0f && pixelHeight <= 4096.0f;
}

// A colour of its own for each placeholder name, so that different textures are told
// apart at a glance.
void NameColour(const std::string& name, int& r, int& g, int& b) {
    // An FNV-1a hash of the name's bytes: it depends on nothing else, so a texture keeps its
    // colour from one run to the next.
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    // The hue runs from 0 up to, but not including, 6, one unit for each sector of the colour
    // wheel. In each sector one channel is full, one is x and one stays 0. A hash ending in hue
    // 1.5 gives x = 0.5 and sector 1: green full, red half, which comes out as 167, 255, 80.
    const float hue = static_cast<float>(h % 360u) / 60.0f;
    const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
    float rgb[3] = {0, 0, 0};
    const int sector = static_cast<int>(hue) % 6;
    // For each sector, the full channel, the partial one and the one left at 0.
    const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    rgb[order[sector][0]] = 1.0f;
    rgb[order[sector][1]] = x;
    // The floor of 80 keeps the darkest channel clear of black.
    r = static_cast<int>(80 + 175 * rgb[0]);
    g = static_cast<int>(80 + 175 * rgb[1]);
    b = static_cast<int>(80 + 175 * rgb[2]);
}

// The name becomes part of a file path in TextureFolder::Find, so path separators, drive colons
// and ".." are refused. A refused name is handled like a texture without a picture and gets its
// placeholder.
bool SafeTextureName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return name.find("..") == std::string::npos;
}

// The end coordinates are exclusive and the rectangle is clipped to the image. The fill blends, so
// two translucent fills over the same pixel add up.
void FillRect(Image& image, int x0, int y0, int x1, int y1, int r, int g, int b, int a) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) image.Blend(x, y, r, g, b, a);
}

void OutlineRect(Image& image, int x0, int y0, int x1, int y1, int thickness, int r, int g, int b, int a) {
    // At most half the shorter side, so that opposite strips do not run past each other: a box 3
    // pixels high asked for 2 gets 1. The minimum of 1 keeps a very thin box visible.
    thickness = std::max(1, std::min(thickness, std::min(x1 - x0, y1 - y0) / 2));
    FillRect(image, x0, y0, x1, y0 + thickness, r, g, b, a);
    FillRect(image, x0, y1 - thickness, x1, y1, r, g, b, a);
    // The side strips leave out the rows of the top and bottom ones; otherwise a translucent
    // outline would be blended twice in its corners.
    FillRect(image, x0, y0 + thickness, x0 + thickness, y1 - thickness, r, g, b, a);
    FillRect(image, x1 - thickness, y0 + thickness, x1, y1 - thickness, r, g, b, a);
}

// The arguments of one DrawSprite call as recorded: the width still in the sprite width unit, the
// colours not yet clamped. Texture 0 means a plain coloured rectangle.
struct Sprite {
    float x, y, w, h;
    int r, g, b, a;
    uint32_t texture;
};

// Draws in one of three ways: a flat fill without a texture, the picture from the texture folder
// when it has one of that name, or else a placeholder.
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
        // Taken from the smaller edges, so a sprite of negative size samples its picture the right
        // way round instead of mirrored.
        const float left = std::min(x0, x1), top = std::min(y0, y1);
        const float spanX = std::fabs(x1 - x0), spanY = std::fabs(y1 - y0);
        for (int y = py0; y < py1; ++y) {
            // Samples the nearest row at the pixel's centre: with 10 pixels of height over a 5-row
            // picture, the fourth pixel gives 3.5 / 10 * 5 = 1.75, row 1. The minimum catches a
            // rounding up to the row past the last. The span cannot be 0 here, since ToPixels
            // found a covered pixel.
            const int ty = std::min(picture->height - 1, static_cast<int>((y + 0.5f - top) / spanY * picture->height));
            for (int x = px0; x < px1; ++x) {
                const int tx = std::min(picture->width - 1, static_cast<int>((x + 0.5f - left) / spanX * picture->width));
                const uint8_t* t = &picture->rgba[(static_cast<size_t>(ty) * picture->width + tx) * 4];
                // The tint multiplies each channel, alpha included, so white at full alpha leaves
                // the picture as it is.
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
    // Lightening comes before the tint: a name channel of 80 becomes 167, and a tint of 64 then
    // brings it to 41 rather than 20.
    nr = (nr + 255) / 2 * r / 255;
    ng = (ng + 255) / 2 * g / 255;
    nb = (nb + 255) / 2 * b / 255;
    FillRect(image, px0, py0, px1, py1, nr, ng, nb, a * 100 / 255);
    OutlineRect(image, px0, py0, px1, py1, 2, nr, ng, nb, a);
}

// RenderFrame asks for this label only when callouts are off, because with callouts the guide is
// named by its own callout.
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
    // x + y is constant along a diagonal, so every eighth diagonal gets a stripe one pixel wide.
    for (int y = p.py0; y < p.py1; ++y)
        for (int x = p.px0; x < p.px1; ++x)
            if ((x + y) % 8 == 0) image.Blend(x, y, 240, 140, 40, 160);
    OutlineRect(image, p.px0, p.py0, p.px1, p.py1, 2, 240, 140, 40, 230);
}

// The background picture scaled to the image, nearest pixel.
void DrawBackground(Image& image, const Image& picture) {
    if (picture.width <= 0 || picture.height <= 0) return;
    for (int y = 0; y < image.height; ++y) {
        // Multiplied in 64 bits before the division, which keeps large sizes from overflowing. As
        // y stays below image.height, the result stays below picture.height: row 1079 of 1080
        // reads row 719 of 720.
        const int ty = static_cast<int>(static_cast<int64_t>(y) * picture.height / image.height);
        for (int x = 0; x < image.width; ++x) {
            const int tx = static_cast<int>(static_cast<int64_t>(x) * picture.width / image.width);
            const uint8_t* t = &picture.rgba[(static_cast<size_t>(ty) * picture.width + tx) * 4];
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            p[0] = t[0];
            p[1] = t[1];
            p[2] = t[2];
            // The picture's own alpha is ignored; the backdrop has to be opaque, as Blend assumes.
            p[3] = 255;
        }
    }
}

void DrawLine(Image& image, float x0, float y0, float x1, float y1, int r, int g, int b, int a) {
    // One step more than the longer side, so neighbouring samples are less than a pixel apart and
    // the line has no holes. It also makes steps at least 1, which the division below needs when
    // both ends coincide. Some pixels are blended twice: from x 0 to 3 there are 4 steps, landing
    // on 0, 0, 1, 2, 3.
    const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        image.Blend(static_cast<int>(x0 + (x1 - x0) * t), static_cast<int>(y0 + (y1 - y0) * t), r, g, b, a);
    }
}

// The point of `box` nearest to (x, y).
void Nearest(const Box& box, float x, float y, float& nx, float& ny) {
    // The box's end is exclusive, so its last pixel is x1 - 1. The box must not be empty, or the
    // limits would cross.
    nx = std::min(std::max(x, static_cast<float>(box.x0)), static_cast<float>(box.x1 - 1));
    ny = std::min(std::max(y, static_cast<float>(box.y0)), static_cast<float>(box.y1 - 1));
}

// Each callout refers to its piece by index, so `pieces` must be the very list that was given to
// PlaceCallouts, in the same order.
void DrawCallouts(Image& image, const std::vector<Piece>& pieces, const std::vector<Callout>& callouts,
                  const PreviewFont& font) {
    // Leader lines first, so that no label is crossed by another's line.
    for (const Callout& c : callouts) {
        const Box piece = PieceBox(pieces[c.piece], image.width, image.height);
        const float cx = (c.box.x0 + c.box.x1) * 0.5f, cy = (c.box.y0 + c.box.y1) * 0.5f;
        float px, py, lx, ly;
        // The line ends on the point of the piece nearest to the label's centre, then starts on
        // the point of the label nearest to that, so it runs between the two edges instead of
        // crossing either box.
        Nearest(piece, cx, cy, px, py);
        Nearest(c.box, px, py, lx, ly);
        DrawLine(image, lx, ly, px, py, 200, 210, 220, 150);
    }
    for (const Callout& c : callouts) {
        FillRect(image, c.box.x0, c.box.y0, c.box.x1, c.box.y1, 12, 14, 18, 200);
        OutlineRect(image, c.box.x0, c.box.y0, c.box.x1, c.box.y1, 1, 200, 210, 220, 150);
        // The padding and the line height repeat those PlaceCallouts sized the box with; changing
        // them in one place alone makes the text leave its box.
        const float pad = 3.0f, line = c.textHeight * 1.2f;
        font.Draw(image, c.lines[0], c.box.x0 + pad, c.box.y0 + pad, c.textHeight, 240, 240, 240, 255);
        float y = c.box.y0 + pad;
        // An empty line takes no height, just as it is not counted in PlaceCallouts. The first
        // line is drawn in any case.
        for (int n = 1; n < 3; ++n)
            if (!c.lines[n].empty()) {
                y += line;
                font.Draw(image, c.lines[n], c.box.x0 + pad, y, c.textHeight, 160, 200, 240, 255);
            }
    }
}

}  // namespace

// The fill is copied byte by byte into R, G, B, A order, so on a little-endian machine its lowest
// byte is red and its highest alpha. The size is widened before multiplying, and neither side may
// be negative.
Image::Image(int w, int h, uint32_t fill) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4) {
    for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], &fill, 4);
}

// Gives the pixel in the same byte layout as the constructor's fill, and 0 for a place outside the
// image.
uint32_t Image::Pixel(int x, int y) const {
    uint32_t p = 0;
    if (x >= 0 && y >= 0 && x < width && y < height) std::memcpy(&p, &rgba[(static_cast<size_t>(y) * width + x) * 4], 4);
    return p;
}

// Ignores places outside the image, which lets callers draw over the edges without clipping. Alpha
// is limited here but the colours are not: they must already lie within 0 to 255, or the
// conversion to a byte wraps.
void Image::Blend(int x, int y, int r, int g, int b, int a) {
    if (x < 0 || y < 0 || x >= width || y >= height || a <= 0) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    a = std::min(a, 255);
    // The 127 rounds to the nearest value instead of down: 200 at alpha 100 over 50 gives 27877 /
    // 255 = 109, where 27750 / 255 would be cut to 108.
    p[0] = static_cast<uint8_t>((r * a + p[0] * (255 - a) + 127) / 255);
    p[1] = static_cast<uint8_t>((g * a + p[1] * (255 - a) + 127) / 255);
    p[2] = static_cast<uint8_t>((b * a + p[2] * (255 - a) + 127) / 255);
    p[3] = 255;
}

// The factor that turns a sprite width into a fraction of the screen's width, so that equal sprite
// width and height look square. A 16:9 screen gives 0.5625, 1024x768 gives 1.3333 * 0.5625 = 0.75.
// The ratio is held between 0.3 and 2, so squares stretch on screens beyond those shapes. A size
// of 0 or below counts as ratio 1.
float SpriteWidthUnit(int width, int height) {
    float aspect = 1.0f;
    if (width > 0 && height > 0) {
        aspect = (static_cast<float>(height) * 1.7777778f) / static_cast<float>(width);
        aspect = std::min(2.0f, std::max(0.3f, aspect));
    }
    return aspect * 0.5625f;
}

bool PreviewFont::Load(const std::string& path) {
    // Cleared first and set again only at the very end, so after a failed load Measure returns 0
    // and Draw does nothing, even if an earlier font had been loaded.
    loaded_ = false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    data_.clear();
    uint8_t chunk[65536];
    size_t n;
    // Reading stops once 64 MiB are held, which bounds the memory a wrong path can take.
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

// Adds up the advances and the kerning between neighbours exactly as Draw moves its pen, so a
// measured width matches the drawn text. It is the distance the pen travels, not the extent of the
// inked pixels.
float PreviewFont::Measure(const std::string& text, float pixelHeight) const {
    if (!loaded_ || !(pixelHeight > 0.0f && pixelHeight <= 4096.0f)) return 0.0f;
    const stbtt_fontinfo* info = Info(info_);
    const float scale = stbtt_ScaleForPixelHeight(info, pixelHeight);
    float width = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each byte is taken as one code point, so 0xE9 is the character 233 and a multi-byte
        // UTF-8 sequence counts as several characters. The cast to an unsigned byte keeps values
        // from 128 up from turning negative where char is signed.
        const int c = static_cast<uint8_t>(text[i]);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(info, c, &advance, &bearing);
        width += advance * scale;
        if (i + 1 < text.size()) width += scale * stbtt_GetCodepointKernAdvance(info, c, static_cast<uint8_t>(text[i + 1]));
    }
    return width;
}

// The position is the top left of the line of text, not its baseline, and the colours must lie
// within 0 to 255; alpha is clamped here.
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
        // The pen's fraction is rendered into the glyph and its whole part places the bitmap: a
        // pen at 10.3 renders with shift 0.3 and draws from 10. Rounding the pen instead would
        // make the letter spacing uneven at small sizes.
        const float shift = pen - std::floor(pen);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(info, c, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A space has no pixels of its own, but the pen still has to advance past it below.
        if (w > 0 && h > 0) {
            std::vector<uint8_t> coverage(static_cast<size_t>(w) * h);
            stbtt_MakeCodepointBitmapSubpixel(info, coverage.data(), w, h, w, scale, scale, shift, 0.0f, c);
            // The glyph's box is relative to the pen and the baseline, so y0 is negative for what
            // rises above the baseline.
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
    // Measured at the same pixel height RenderFrame draws PrintText with, then divided by the
    // screen's width, so the fraction the plug-in lays its text out with fits the text as drawn.
    return font.Measure(text, scale * kTextHeightPerScale * height) / width;
}

// Finds are kept in loaded_ and failures in missing_, so a name's file is tried once and an
// unreadable one is noted once, however many sprites and frames use it. The picture returned
// belongs to the folder.
const Image* TextureFolder::Find(const std::string& name) {
    if (folder_.empty() || !SafeTextureName(name) || missing_.count(name) != 0) return nullptr;
    auto it = loaded_.find(name);
    if (it != loaded_.end()) return &it->second;
    Image image;
    const std::string path = folder_ + "\\" + name + ".png";
    if (!ReadPng(path, image)) {
        // Noted before asking why it failed, so both an absent and an unreadable file are skipped
        // the next time.
        missing_[name] = true;
        // No file is the usual case (the texture is drawn as its placeholder); a file that
        // is there but is no picture the preview can read is a mistake worth naming.
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            const char* reason = stbi_failure_reason();
            unreadable_.push_back(name + ".png (" + (reason != nullptr ? reason : "not a PNG") + ")");
        }
        return nullptr;
    }
    return &(loaded_[name] = std::move(image));
}

Image RenderFrame(const StagedFrame& frame, const PreviewFont& font, TextureFolder& textures,
                  const RenderOptions& options) {
    Image image(frame.width, frame.height);
    // A plain backdrop standing in for the game's scene: dark, lighter towards the bottom.
    // Or the player's screenshot of the game.
    for (int y = 0; y < image.height && options.background == nullptr; ++y) {
        // Runs from 28 at the top to 57 in the last row of a 1080-line screen; the offsets below
        // give it a blue tone.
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
    // Drawn before the replayed calls, so the guides lie under the sprites they help to judge.
    if (options.guides) {
        DrawGuide(image, frame.radar, unit, "radar", font, !options.labels);
        DrawGuide(image, frame.weaponRect, unit, "game weapon sprite", font, !options.labels);
    }
    // Text colour is a state of the host: it holds for each PrintText until the next
    // SetTextColour, and is white before the first.
    int textColour[4] = {255, 255, 255, 255};
    for (const sim::Call& c : frame.calls) {
        if (c.fn == sim::Fn::DrawSprite) {
            const Sprite s{c.F(0), c.F(1), c.F(2), c.F(3), c.I(4), c.I(5), c.I(6), c.I(7), c.args[8]};
            // A texture without a known name gets an empty one, which TextureFolder::Find refuses,
            // so it shows as a placeholder.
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
            // The preview takes no rectangle from this call; the place is worked out from the
            // radar, as FramePieces does for the callout.
            DrawGamePiece(image, GameHandRect(frame), unit);
        } else if (c.fn == sim::Fn::SwapperDraw) {
            DrawGamePiece(image, GameSwapperRect(frame), unit);
        }
    }
    // Last, so that labels lie on top. Guides become pieces only when they were drawn, and the
    // same list goes to placing and drawing because callouts hold indices into it.
    if (options.labels && font.loaded()) {
        const std::vector<Piece> pieces = FramePieces(frame, font, options.guides);
        DrawCallouts(image, pieces, PlaceCallouts(pieces, image.width, image.height, font), font);
    }
    return image;
}

// Sets the images side by side with their tops aligned, each under its caption.
Image ContactSheet(const std::vector<Image>& images, const std::vector<std::string>& captions, const PreviewFont& font) {
    const int gap = 16, caption = 30;
    // One gap at the left and one after each image: two images of 640x480 make a sheet of 16 + 656
    // + 656 = 1328 by 480 + 30 + 16 = 526.
    int width = gap, height = 0;
    for (const Image& i : images) {
        width += i.width + gap;
        height = std::max(height, i.height);
    }
    Image sheet(width, height + caption + gap, 0xFF181818u);
    int x = gap;
    for (size_t n = 0; n < images.size(); ++n) {
        const Image& i = images[n];
        // Captions may be fewer than images; the rest go without.
        if (n < captions.size()) font.Draw(sheet, captions[n], static_cast<float>(x), 6.0f, 18.0f, 230, 230, 230, 255);
        // Whole rows are copied, not blended, so the images keep their bytes, alpha included. The
        // sheet is as high as the tallest image plus the caption, so each row has its place.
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

// Leaves `image` untouched when it fails.
bool ReadPng(const std::string& path, Image& image) {
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds; n receives the file's own channel count and is
    // not used further.
    uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (pixels == nullptr) return false;
    // A side of at most 8192 keeps one picture to 256 MiB. The decoder's buffer must be released
    // on this path too.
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

sim::Rect GameHandRect(const StagedFrame& frame) {
    // A square a third of the radar's height, just right of the radar's top edge.
    const float unit = SpriteWidthUnit(frame.width, frame.height);
    const sim::Rect& radar = frame.radar;
    const float side = radar.h / 3.0f;
    const float aspect = frame.width > 0 && frame.height > 0 ? static_cast<float>(frame.height) / frame.width : 1.0f;
    // The radar's width needs the unit to become a screen fraction before it is added to x. The
    // square's width is divided by the unit because ToPixels multiplies by it again: a side of
    // 0.06 at 1920x1080 comes to 64.8 pixels both ways, and it stays square even where
    // SpriteWidthUnit is at a limit.
    return {radar.x + radar.w * unit + 0.005f, radar.y, side * aspect / unit, side};
}

sim::Rect GameSwapperRect(const StagedFrame& frame) {
    // A strip as wide as the game's weapon sprite, half its height, just above it.
    const sim::Rect& weapon = frame.weaponRect;
    // Starting 0.55 of the height above and being 0.5 high leaves a gap of 0.05: a weapon at y 0.2
    // with height 0.1 gets a strip from 0.145 to 0.195.
    return {weapon.x, weapon.y - weapon.h * 0.55f, weapon.w, weapon.h * 0.5f};
}

namespace {

// The colours of a bar's shadow and track, which no setting changes; their alpha follows
// [Bars] Opacity and the fill's colour the colour keys, so neither tells anything apart.
bool IsShadowColour(const sim::Call& c) { return c.I(4) == 0 && c.I(5) == 0 && c.I(6) == 0; }
bool IsTrackColour(const sim::Call& c) { return c.I(4) == 32 && c.I(5) == 32 && c.I(6) == 32; }

// A piece holds plain screen fractions, so the width takes the unit here, once. Code working on
// pieces must not apply it again.
Piece SpritePiece(const sim::Call& c, float unit, const std::string& name, const std::string& detail,
                  const std::string& keys) {
    Piece p;
    p.kind = Piece::Kind::Sprite;
    p.name = name;
    p.detail = detail;
    p.keys = keys;
    p.x = c.F(0);
    p.y = c.F(1);
    p.w = c.F(2) * unit;
    p.h = c.F(3);
    return p;
}

Piece RectPiece(Piece::Kind kind, const sim::Rect& r, float unit, const std::string& name, const std::string& keys) {
    Piece p;
    p.kind = kind;
    p.name = name;
    p.keys = keys;
    p.x = r.x;
    p.y = r.y;
    p.w = r.w * unit;
    p.h = r.h;
    return p;
}

bool Finite(const Piece& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.w) && std::isfinite(p.h);
}

bool Contains(const Piece& outer, float x, float y) {
    return x >= outer.x && x <= outer.x + outer.w && y >= outer.y && y <= outer.y + outer.h;
}

// `inner` lies within `outer`, give or take the rounding of the sums that place it.
bool Within(const Piece& inner, const Piece& outer) {
    // The tolerance is about a fifth of a pixel on a screen 1920 wide.
    const float e = 1e-4f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.w <= outer.x + outer.w + e &&
           inner.y + inner.h <= outer.y + outer.h + e;
}

void Cover(Piece& bar, const Piece& part) {
    // A part with a number that is not finite is left out, so it cannot spoil the extent of the
    // whole bar.
    if (!Finite(part) || !Finite(bar)) return;
    // The far edges are worked out before x and y move. A bar at 0.1 of width 0.2 joined by a part
    // at 0.05 of width 0.1 must end at 0.3 and become 0.25 wide; moving x first would put its end
    // at 0.25.
    const float x1 = std::max(bar.x + bar.w, part.x + part.w), y1 = std::max(bar.y + bar.h, part.y + part.h);
    bar.x = std::min(bar.x, part.x);
    bar.y = std::min(bar.y, part.y);
    bar.w = x1 - bar.x;
    bar.h = y1 - bar.y;
}

// The distance in pixels between two boxes that do not overlap; 0 when they touch.
float Gap(const Box& a, const Box& b) {
    // An axis on which the boxes overlap counts as 0, so the distance is then straight across; 3
    // pixels apart one way and 4 the other gives 5.
    const int dx = std::max(0, std::max(a.x0 - b.x1, b.x0 - a.x1));
    const int dy = std::max(0, std::max(a.y0 - b.y1, b.y0 - a.y1));
    return std::sqrt(static_cast<float>(dx) * dx + static_cast<float>(dy) * dy);
}

Box Grown(const Box& b, int by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

// The keys of the settings table that place or colour a piece, in the table's order, as a
// callout names them: CalloutKeys(SettingPiece::WeaponBox).
std::string CalloutKeys(uint32_t piece) {
    std::string out;
    const char* section = nullptr;
    for (const SettingKey& key : kSettingKeys) {
        if ((key.pieces & piece) == 0) continue;
        // Compared by text, since equal section names need not share an address. The section is
        // written once for a run of its keys, giving the form "[A] X Y, [B] Z", and appears again
        // if the table comes back to it later.
        if (section == nullptr || std::strcmp(section, key.section) != 0) {
            if (section != nullptr) out += ", ";
            out += std::string("[") + key.section + "]";
            section = key.section;
        }
        out += std::string(" ") + key.key;
    }
    return out;
}

}  // namespace

// Sorts the frame's calls into named pieces, guides first and then in drawing order. Which sprite
// is which follows from the run it is in, its texture name and what came just before it, so the
// order of the calls matters throughout.
std::vector<Piece> FramePieces(const StagedFrame& frame, const PreviewFont& font, bool guides) {
    const float unit = SpriteWidthUnit(frame.width, frame.height);
    std::vector<Piece> pieces;
    if (guides) {
        pieces.push_back(RectPiece(Piece::Kind::Guide, frame.radar, unit, "game radar", ""));
        pieces.push_back(RectPiece(Piece::Kind::Guide, frame.weaponRect, unit, "game weapon sprite", ""));
    }
    // Indices rather than pointers, because the list grows and may move its elements.
    std::vector<size_t> bars;   // indices of the bar pieces, in drawing order
    int barParts = 0;           // of the last bar, when the last sprite was one of its: 1 shadow, 2 track, 3 fill
    Piece track;                // the last bar's track
    bool hostDrewHealth = false;  // the host's HUD routine ran before any bar
    // A run lies between BeginSprites and EndSprites. Once the weapon box has been seen in it,
    // further textured sprites of that run are taken for the plug-in's icon, not the game's weapon
    // sprite.
    bool inRun = false, runHasBox = false;
    // SIZE_MAX stands for no plate so far. A text is matched against plates already drawn, so one
    // printed before its plate is just "text".
    size_t namePlate = SIZE_MAX, ammoPlate = SIZE_MAX;
    for (const sim::Call& c : frame.calls) {
        if (c.fn == sim::Fn::BeginSprites) {
            inRun = true;
            runHasBox = false;
        } else if (c.fn == sim::Fn::EndSprites) {
            inRun = false;
        } else if (c.fn == sim::Fn::HandDraw) {
            pieces.push_back(RectPiece(Piece::Kind::GamePiece, GameHandRect(frame), unit, "game hand icon",
                                       CalloutKeys(SettingPiece::GameHand) + "=1 hides it"));
        } else if (c.fn == sim::Fn::SwapperDraw) {
            pieces.push_back(RectPiece(Piece::Kind::GamePiece, GameSwapperRect(frame), unit, "game weapon swapper",
                                       CalloutKeys(SettingPiece::GameSwapper) + "=1 hides it"));
        } else if (c.fn == sim::Fn::HudDraw) {
            // Only a call ahead of the first bar counts, as this decides what the first bar is
            // named.
            if (bars.empty()) hostDrewHealth = true;
        } else if (c.fn == sim::Fn::DrawSprite && c.args[8] == 0) {
            // A bar's piece covers its shadow, track and fill. After a track, a black sprite
            // outside it is the next bar's shadow (an empty bar has no fill); any other is
            // the fill, a black one too.
            const Piece part = SpritePiece(c, unit, "", "", "");
            // The track colour counts as a track only straight after a shadow. Shadow, track and a
            // coloured sprite thus make one piece; shadow, track and then a black sprite outside
            // the track close the first bar as empty and open a second.
            if (barParts == 1 && IsTrackColour(c)) {
                // Kept apart from the piece, which also covers the shadow: the next sprite has to
                // be compared with the track alone, or a black one in the shadow's margin would
                // pass for a fill.
                track = part;
                Cover(pieces[bars.back()], part);
                barParts = 2;
            } else if (barParts == 2 && !(IsShadowColour(c) && !Within(part, track))) {
                Cover(pieces[bars.back()], part);
                barParts = 3;
            } else if (IsShadowColour(c)) {
                bars.push_back(pieces.size());
                pieces.push_back(SpritePiece(c, unit, "bar", "", ""));
                barParts = 1;
            } else {
                pieces.push_back(SpritePiece(c, unit, "untextured sprite", "", ""));
                barParts = 0;
            }
            // Skips the reset at the end of the loop, which would end the bar after each of its
            // parts.
            continue;
        } else if (c.fn == sim::Fn::DrawSprite) {
            const auto named = frame.textureNames.find(c.args[8]);
            const std::string texture = named == frame.textureNames.end() ? "" : named->second;
            if (!inRun) {
                pieces.push_back(SpritePiece(c, unit, "stance icon", texture, CalloutKeys(SettingPiece::StanceIcon)));
            } else if (texture == "wpnbox") {
                runHasBox = true;
                pieces.push_back(SpritePiece(c, unit, "weapon box", texture, CalloutKeys(SettingPiece::WeaponBox)));
            } else if (texture == "wpnname") {
                namePlate = pieces.size();
                pieces.push_back(
                    SpritePiece(c, unit, "name plate", texture, CalloutKeys(SettingPiece::NamePlate)));
            } else if (texture == "wpnammo") {
                ammoPlate = pieces.size();
                pieces.push_back(
                    SpritePiece(c, unit, "ammo plate", texture, CalloutKeys(SettingPiece::AmmoPlate)));
            } else if (runHasBox) {
                pieces.push_back(
                    SpritePiece(c, unit, "weapon icon", texture, CalloutKeys(SettingPiece::WeaponIcon) + ", [Icons]"));
            } else {
                pieces.push_back(SpritePiece(c, unit, "game weapon sprite", texture, CalloutKeys(SettingPiece::GameWeaponSprite) + "=1 replaces it"));
            }
        } else if (c.fn == sim::Fn::PrintText) {
            Piece p;
            p.kind = Piece::Kind::Text;
            p.detail = c.text;
            // Texts get no callout, but they stay in the list: PlaceCallouts keeps labels off them
            // and OffScreenReport checks them.
            p.labelled = false;
            p.x = c.F(1);
            p.y = c.F(2);
            p.w = HostTextWidth(font, c.text, c.F(3), frame.width, frame.height);
            p.h = c.F(3) * kTextHeightPerScale;
            // The centre decides, so a text slightly wider than its plate still belongs to it.
            const float cx = p.x + p.w * 0.5f, cy = p.y + p.h * 0.5f;
            p.name = namePlate != SIZE_MAX && Contains(pieces[namePlate], cx, cy)   ? "weapon name"
                     : ammoPlate != SIZE_MAX && Contains(pieces[ammoPlate], cx, cy) ? "ammunition text"
                                                                                      : "text";
            pieces.push_back(p);
        } else {
            // Calls that draw nothing listed here, such as SetTextColour, leave a bar open; the
            // branches above that reach the end of the loop close it.
            continue;
        }
        barParts = 0;
    }
    // The health bar first, then the second meter: the plug-in's first bar is the second
    // meter when the host drew the health bar.
    for (size_t n = 0; n < bars.size(); ++n) {
        Piece& bar = pieces[bars[n]];
        // With the health bar drawn by the host, the first bar here has n = 0 but counts as 1, the
        // second meter. Bars past the second keep the plain name "bar" and no keys.
        const size_t drawn = n + (hostDrewHealth ? 1 : 0);
        if (drawn == 0) {
            bar.name = "health bar";
            bar.keys = CalloutKeys(SettingPiece::HealthBar);
            bar.colours = CalloutKeys(SettingPiece::HealthColours);
        } else if (drawn == 1) {
            bar.name = "second meter";
            bar.keys = CalloutKeys(SettingPiece::SecondMeter);
            bar.colours = CalloutKeys(SettingPiece::SecondColours);
        }
    }
    return pieces;
}

// Gives the pixels a piece covers, clipped to the screen. The piece's width is already a screen
// fraction, so the sprite width unit has no place here.
Box PieceBox(const Piece& piece, int width, int height) {
    Box b;
    if (!Finite(piece) || width <= 0 || height <= 0) return b;
    PixelSpan(piece.x * width, (piece.x + piece.w) * width, width, b.x0, b.x1);
    PixelSpan(piece.y * height, (piece.y + piece.h) * height, height, b.y0, b.y1);
    // A span beyond the right or bottom edge comes back with its start above its end; it is
    // replaced by the default box, the same answer as for a piece that is not finite.
    if (b.Empty()) b = Box{};
    return b;
}

// Places the labels one at a time and never moves one again, so the order of the pieces decides
// who gets the room nearby. The result is in order of placing, not in the order of `pieces`;
// Callout::piece gives the way back.
std::vector<Callout> PlaceCallouts(const std::vector<Piece>& pieces, int width, int height, const PreviewFont& font) {
    std::vector<Callout> callouts;
    if (!font.loaded() || width <= 0 || height <= 0) return callouts;
    std::vector<Box> taken;  // every piece on the screen, then each label placed
    for (const Piece& p : pieces) {
        const Box b = PieceBox(p, width, height);
        // A margin of one pixel keeps labels from touching a piece. A piece's own box is among
        // these, so its label lands beside it and not on it.
        if (!b.Empty()) taken.push_back(Grown(b, 1));
    }
    // A sixtieth of the height, held between 11 and 40 pixels: 18 at 1080 lines, where the search
    // step below comes to 4.
    const float textHeight = std::min(40.0f, std::max(11.0f, height / 60.0f));
    const int pad = 3, step = std::max(2, height / 240);
    // The smallest pieces choose first: a bar has little room beside it, a guide the most.
    std::vector<size_t> order;
    for (size_t i = 0; i < pieces.size(); ++i) order.push_back(i);
    auto area = [&](size_t i) {
        const Box b = PieceBox(pieces[i], width, height);
        // The added 2^40 is far above the pixel count of a real screen, so guides sort behind all
        // other pieces whatever their size.
        return (pieces[i].kind == Piece::Kind::Guide ? 1LL << 40 : 0LL) +
               static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0);
    };
    // Stable, so that pieces of equal area keep their drawing order and the layout is the same
    // each time.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return area(a) < area(b); });
    for (const size_t i : order) {
        const Piece& p = pieces[i];
        const Box piece = PieceBox(p, width, height);
        if (!p.labelled || piece.Empty()) continue;
        Callout c;
        c.piece = i;
        c.textHeight = textHeight;
        // The detail is dropped when it would only repeat the name.
        c.lines[0] = p.detail.empty() || p.detail == p.name ? p.name : p.name + ": " + p.detail;
        c.lines[1] = p.keys;
        c.lines[2] = p.colours;
        float widest = 0.0f;
        int lines = 0;
        for (const std::string& line : c.lines)
            if (!line.empty() || &line == &c.lines[0]) {
                widest = std::max(widest, font.Measure(line, textHeight));
                ++lines;
            }
        const int w = static_cast<int>(std::ceil(widest)) + 2 * pad;
        const int h = static_cast<int>(std::ceil(textHeight * 1.2f * lines)) + 2 * pad;
        // A label larger than the screen is left out. This also keeps width - w and height - h,
        // the last places tried below, from being negative.
        if (w > width || h > height) continue;
        float best = INFINITY;
        // Every place on a grid, the nearest free one kept; the right and bottom edges
        // are places too.
        for (int y = 0;; y = std::min(y + step, height - h)) {
            // The minimum makes the last step land exactly on the edge, which is what ends the
            // loop: with 10 pixels of room and a step of 4, x takes 0, 4, 8 and 10.
            for (int x = 0;; x = std::min(x + step, width - w)) {
                const Box candidate{x, y, x + w, y + h};
                const float gap = Gap(candidate, piece);
                // Checked before the costlier search for overlaps. Being strict, it keeps the
                // first of equally near places, the uppermost and then the leftmost.
                if (gap < best) {
                    bool free = true;
                    for (const Box& t : taken)
                        if (candidate.Overlaps(t)) {
                            free = false;
                            break;
                        }
                    if (free) {
                        best = gap;
                        c.box = candidate;
                    }
                }
                if (x == width - w) break;
            }
            if (y == height - h) break;
        }
        // No free place at all: the piece stays in the picture without a label.
        if (best == INFINITY) continue;
        // Later labels see this one as taken, with two pixels around it.
        taken.push_back(Grown(c.box, 2));
        callouts.push_back(c);
    }
    return callouts;
}

// Lists the pieces that are partly or wholly invisible, guides excepted, and returns an empty text
// when there are none.
std::string OffScreenReport(const std::vector<Piece>& pieces, int width, int height) {
    std::string list;
    int count = 0;
    for (const Piece& p : pieces) {
        if (p.kind == Piece::Kind::Guide) continue;
        const char* why = nullptr;
        // The order of the tests picks the reason given. Values that are not finite come first,
        // since comparisons with them tell nothing, and the size comes before the place, since a
        // piece without size has an empty box too.
        if (!Finite(p)) why = "not a number";
        else if (p.w <= 0.0f || p.h <= 0.0f) why = "size 0 or below";
        else if (PieceBox(p, width, height).Empty()) why = "outside the screen";
        // A piece reaching to the screen's very edge is not cut: a little room for rounding.
        else if (p.x < -1e-4f || p.y < -1e-4f || p.x + p.w > 1.0001f || p.y + p.h > 1.0001f)
            why = "cut at the screen's edge";
        if (why == nullptr) continue;
        // Gives entries such as "health bar (cut at the screen's edge)", with the texture's name
        // or the text ahead of the reason when the piece has one.
        list += (count++ == 0 ? "" : ", ") + p.name + " (" + (p.detail.empty() ? "" : p.detail + ", ") + why + ")";
    }
    if (count == 0) return "";
    return std::to_string(count) + (count == 1 ? " piece" : " pieces") + " off-screen: " + list;
}
