/*
 * Paints into an RGBA image held in memory and moves such images to and from PNG files.
 * Rectangles, lines and glyphs reach the pixels through Image::Blend, which clips them to the
 * image, while contact sheets write their picture bytes directly. A font has to be loaded before
 * it measures or draws, and both walk the text with the same advances and kerning, so measured and
 * drawn widths agree. Texture lookups remember hits and misses alike. PNG work goes through stb,
 * whose compression settings and last failure reason are globals, so the code restores or clears
 * them around its calls.
 */
#include "tools/preview/preview_raster.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include "core/host_interface.h"
#include "tools/common/whole_file.h"
#include "tools/common/wide_text.h"
#include "tools/preview/stb_libraries.h"

namespace {

// The bytes are a stbtt_fontinfo only once Load has sized and filled them, so callers check
// loaded_ first.
const stbtt_fontinfo* Info(const std::vector<uint8_t>& bytes) {
    return reinterpret_cast<const stbtt_fontinfo*>(bytes.data());
}

// Text sizes and places worth drawing: finite, and a size up to a few screens high.
bool DrawableText(float x, float y, float pixelHeight) {
    // These bounds keep the later conversions to int within range and limit the size of a glyph's
    // bitmap. A NaN height fails the comparisons and is refused too.
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e6f && std::fabs(y) < 1e6f &&
           pixelHeight > 0.0f && pixelHeight <= 4096.0f;
}

// The name becomes part of a file path, so separators, drive colons and ".." are refused, which
// keeps the lookup in the texture folder. The cast matters: isalnum is undefined for a negative
// char.
bool SafeTextureName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return name.find("..") == std::string::npos;
}

}  // namespace

// The pixels whose centres lie in [a, b); none for a span that is not a finite number.
void PixelSpan(float a, float b, int limit, int& first, int& end) {
    first = end = 0;
    if (!std::isfinite(a) || !std::isfinite(b)) return;
    // A negative width or height gives reversed edges, which cover the same pixels as the ordered
    // ones.
    if (b < a) std::swap(a, b);
    // Clamped before the conversion, which is undefined outside the range of int.
    a = std::min(std::max(a, -1.0f), limit + 1.0f);
    b = std::min(std::max(b, -1.0f), limit + 1.0f);
    // Pixel i has its centre at i + 0.5, so it is in the span from i >= a - 0.5. For [1.5, 3.5)
    // first is 1 and end is 3: centre 1.5 is in, 3.5 is out. Spans that share an edge therefore
    // neither overlap nor leave a gap. Outside the image first may exceed end (limit + 1 against
    // limit), so test first < end rather than equality.
    first = std::max(0, static_cast<int>(std::ceil(a - 0.5f)));
    end = std::min(limit, static_cast<int>(std::ceil(b - 0.5f)));
}

// The loops are clipped before they start, so a huge rectangle costs no more than the image's own
// pixels, and one with x1 <= x0 or y1 <= y0 paints nothing.
void FillRect(Image& image, int x0, int y0, int x1, int y1, int r, int g, int b, int a) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) image.Blend(x, y, r, g, b, a);
}

void OutlineRect(Image& image, int x0, int y0, int x1, int y1, int thickness, int r, int g, int b, int a) {
    // At most half the shorter side, but at least 1: a 10x3 rectangle asked for 2 gets min(2, 3 /
    // 2) = 1.
    thickness = std::max(1, std::min(thickness, std::min(x1 - x0, y1 - y0) / 2));
    FillRect(image, x0, y0, x1, y0 + thickness, r, g, b, a);
    FillRect(image, x0, y1 - thickness, x1, y1, r, g, b, a);
    // The side strips run between the top and bottom ones, so that a translucent colour is not
    // laid twice on the corners.
    FillRect(image, x0, y0 + thickness, x0 + thickness, y1 - thickness, r, g, b, a);
    FillRect(image, x1 - thickness, y0 + thickness, x1, y1 - thickness, r, g, b, a);
}

void DrawLine(Image& image, float x0, float y0, float x1, float y1, int r, int g, int b, int a) {
    // One step more than the longer extent keeps neighbouring samples less than a pixel apart, so
    // the line has no gaps, and keeps the division below from being by zero when both ends
    // coincide.
    const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        image.Blend(static_cast<int>(x0 + (x1 - x0) * t), static_cast<int>(y0 + (y1 - y0) * t), r, g, b, a);
    }
}

// The fill's bytes are copied as they lie in memory, so on a little-endian machine 0xAABBGGRR ends
// up as R, G, B, A. The cast to size_t comes first so that the product is not computed in int.
Image::Image(int w, int h, uint32_t fill) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4) {
    for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], &fill, 4);
}

// Outside the image the result is 0, which is also what a fully transparent black pixel gives.
uint32_t Image::Pixel(int x, int y) const {
    uint32_t p = 0;
    if (x >= 0 && y >= 0 && x < width && y < height) std::memcpy(&p, &rgba[(static_cast<size_t>(y) * width + x) * 4], 4);
    return p;
}

// Mixes by alpha in whole numbers, with 127 added to round to nearest: 200 at alpha 128 over 100
// is (25600 + 12700 + 127) / 255 = 150. Only alpha is capped here; r, g and b must already be 0 to
// 255, or the cast to a byte wraps. The pixel becomes opaque whatever it was before.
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
        // 1920x1080 gives 1 and 3840x1080 gives 0.5; an upright 1080x1920 would give about 3.16
        // and is held at 2.
        aspect = (static_cast<float>(height) * 1.7777778f) / static_cast<float>(width);
        aspect = std::min(2.0f, std::max(0.3f, aspect));
    }
    return aspect * kHostSpriteWidthUnit;
}

bool PreviewFont::Load(const std::string& path) {
    // Cleared first, so that a failed load leaves a font that draws nothing, even if an earlier
    // load had succeeded: its bytes may be gone by then.
    loaded_ = false;
    if (!ReadWholeFile(path.c_str(), data_, 64u << 20)) return false;
    info_.assign(sizeof(stbtt_fontinfo), 0);
    // Index 0 is the first font of a collection, or the font itself in a plain file; a negative
    // offset means the bytes were not recognised.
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
        // Each byte is taken as one code point from 0 to 255; going through uint8_t keeps bytes
        // above 127 from turning negative.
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
    // stb places glyph boxes relative to the baseline, with negative y above it, whereas y here is
    // the text's top.
    const float baseline = y + ascent * scale;
    float pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const int c = static_cast<uint8_t>(text[i]);
        // The pen's fraction goes into the glyph's rendering and its whole part into the position:
        // a pen at 12.4 renders with shift 0.4 from column 12. Using floor keeps the shift in 0 to
        // 1 for pens left of the image too, -0.25 being column -1 and shift 0.75.
        const float shift = pen - std::floor(pen);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(info, c, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A space has an empty box: nothing is painted, but the pen still advances below.
        if (w > 0 && h > 0) {
            std::vector<uint8_t> coverage(static_cast<size_t>(w) * h);
            stbtt_MakeCodepointBitmapSubpixel(info, coverage.data(), w, h, w, scale, scale, shift, 0.0f, c);
            const int left = static_cast<int>(std::floor(pen)) + x0, top = static_cast<int>(std::floor(baseline)) + y0;
            for (int yy = 0; yy < h; ++yy)
                for (int xx = 0; xx < w; ++xx) {
                    const int cover = coverage[static_cast<size_t>(yy) * w + xx];
                    // Glyph coverage scales the text's alpha: coverage 128 at alpha 200 blends
                    // with 25600 / 255 = 100.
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
    // The pixel height is the one RenderFrame draws with: scale 0.5 on a screen 1080 high is 27
    // pixels. A text measuring 192 pixels on a screen 1920 wide returns 0.1.
    return font.Measure(text, scale * kTextHeightPerScale * height) / width;
}

// The returned pointer stays valid through later lookups, since map entries do not move and none
// is removed here. The null result covers an unset folder, a refused name and a file that could
// not be read.
const Image* TextureFolder::Find(const std::string& name) {
    if (folder_.empty() || !SafeTextureName(name) || missing_.count(name) != 0) return nullptr;
    auto it = loaded_.find(name);
    if (it != loaded_.end()) return &it->second;
    Image image;
    const std::string path = folder_ + "\\" + name + ".png";
    std::string error;
    if (!ReadPng(path, image, error)) {
        // Remembering the failure spares another disk access on each later draw and keeps the name
        // from being reported twice.
        missing_[name] = true;
        // No file is the usual case (the texture is drawn as its placeholder); a file that
        // is there but is no picture the preview can read is a mistake worth naming.
        if (FILE* f = _wfopen(Wide(path).c_str(), L"rb")) {
            std::fclose(f);
            unreadable_.push_back(name + ".png (" + error + ")");
        }
        return nullptr;
    }
    return &(loaded_[name] = std::move(image));
}

// The division drops remainders: 3841x2160 gets factor 2, as 3841 / 2 is 1920, and the odd last
// column is not shown.
int SheetScale(int width, int height) {
    int scale = 1;
    while (width / scale > kSheetPictureWidth || height / scale > kSheetPictureHeight) ++scale;
    return scale;
}

namespace {
constexpr int kSheetGap = 16, kSheetCaption = 30;
}  // namespace

// Places the pictures left to right with a gap before, between and after them. Two of 1920x1080
// start at 16 and 1952, on a sheet 3888 wide and 1080 + 30 + 16 = 1126 high.
ContactSheetLayout::ContactSheetLayout(const std::vector<std::pair<int, int>>& sizes) {
    int x = kSheetGap, tallest = 0;
    for (const auto& [w, h] : sizes) {
        const int scale = SheetScale(w, h);
        x_.push_back(x);
        scale_.push_back(scale);
        x += w / scale + kSheetGap;
        tallest = std::max(tallest, h / scale);
    }
    width_ = x;
    height_ = tallest + kSheetCaption + kSheetGap;
}

void ContactSheetLayout::Put(size_t index, const Image& picture, const std::string& caption, const PreviewFont& font) {
    if (index >= x_.size()) return;
    // A width of 0 marks a sheet not made yet; creating it again later would wipe the pictures
    // already placed.
    if (sheet_.width == 0) sheet_ = Image(width_, height_, 0xFF181818u);
    const int x = x_[index], scale = scale_[index];
    const std::string label = scale == 1 ? caption : caption + "  (shown at 1/" + std::to_string(scale) + ")";
    font.Draw(sheet_, label, static_cast<float>(x), 6.0f, 18.0f, 230, 230, 230, 255);
    // Limits the copy to what is left of the sheet, in case the picture is larger than the size
    // the layout was given.
    const int w = std::min(picture.width / scale, width_ - x), h = std::min(picture.height / scale, height_ - kSheetCaption);
    if (scale == 1) {
        for (int y = 0; y < h; ++y)
            std::memcpy(&sheet_.rgba[(static_cast<size_t>(y + kSheetCaption) * width_ + x) * 4],
                        &picture.rgba[static_cast<size_t>(y) * picture.width * 4], static_cast<size_t>(w) * 4);
        return;
    }
    // Each sheet pixel is the mean of the scale x scale pixels it stands for.
    const int area = scale * scale;
    for (int y = 0; y < h; ++y)
        for (int xx = 0; xx < w; ++xx) {
            int sum[4] = {};
            for (int dy = 0; dy < scale; ++dy) {
                const uint8_t* p = &picture.rgba[(static_cast<size_t>(y * scale + dy) * picture.width + xx * scale) * 4];
                for (int dx = 0; dx < scale; ++dx, p += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
            }
            uint8_t* q = &sheet_.rgba[(static_cast<size_t>(y + kSheetCaption) * width_ + x + xx) * 4];
            // Adding half the area rounds to nearest: at scale 2 a sum of 43 gives (43 + 2) / 4 =
            // 11.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<uint8_t>((sum[c] + area / 2) / area);
        }
}

Image ContactSheet(const std::vector<Image>& images, const std::vector<std::string>& captions, const PreviewFont& font) {
    std::vector<std::pair<int, int>> sizes;
    for (const Image& i : images) sizes.emplace_back(i.width, i.height);
    ContactSheetLayout layout(sizes);
    // Pictures beyond the end of the captions get an empty one. With no pictures Put is never
    // called and the result is a 0x0 image.
    for (size_t n = 0; n < images.size(); ++n) layout.Put(n, images[n], n < captions.size() ? captions[n] : "", font);
    return layout.sheet();
}

// For 3840x2160 this is 165,888,000 bytes. The sizes must not be negative, since the casts would
// make them enormous.
uint64_t PictureWorkBytes(int width, int height) {
    // The picture, the encoder's filtered rows (as large), and its compressed stream, which
    // grows by doubling and may reach twice the filtered rows' size while it is copied.
    return 5ull * 4 * static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
}

bool WritePng(const std::string& path, const Image& image, std::string& error, PngEncoding encoding) {
    // These are globals of stb, so the caller's values are put back right after encoding, before
    // any return. Two threads must not encode at once, or one would see or restore the other's
    // settings.
    const int level = stbi_write_png_compression_level, filter = stbi_write_force_png_filter;
    if (encoding == PngEncoding::Quick) {
        stbi_write_png_compression_level = 5;
        stbi_write_force_png_filter = 0;
    }
    int length = 0;
    unsigned char* png = EncodePngBytes(image.rgba.data(), image.width, image.height, length);
    stbi_write_png_compression_level = level;
    stbi_write_force_png_filter = filter;
    if (png == nullptr) {
        error = "not enough memory to encode a picture of " + std::to_string(image.width) + "x" +
                std::to_string(image.height);
        return false;
    }
    // Opened only after encoding has succeeded, because "wb" empties an existing file.
    FILE* f = _wfopen(Wide(path).c_str(), L"wb");
    if (f == nullptr) {
        FreePngBytes(png);
        error = "cannot make the file";
        return false;
    }
    const bool written = std::fwrite(png, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length);
    FreePngBytes(png);
    // fclose writes out what is still buffered, so a full disk may show only here. It stands first
    // in the condition so that the file is closed even after a short write.
    if (std::fclose(f) != 0 || !written) {
        error = "cannot write the file (is the disk full?)";
        return false;
    }
    error.clear();
    return true;
}

bool WritePng(const std::string& path, const Image& image) {
    std::string error;
    return WritePng(path, image, error);
}

bool ReadPng(const std::string& path, Image& image, std::string& error) {
    FILE* f = _wfopen(Wide(path).c_str(), L"rb");
    if (f == nullptr) {
        error = "cannot open the file";
        return false;
    }
    // stb keeps the reason of its last failure, and some failures (a compressed block of
    // the reserved kind) set none: forget the old one, so that no earlier file's reason
    // is given for this one.
    ForgetStbImageFailure();
    int w = 0, h = 0, n = 0;
    // Reads only the header and puts the file position back, so the full load below starts from
    // the beginning again.
    if (!stbi_info_from_file(f, &w, &h, &n)) {
        const char* reason = stbi_failure_reason();
        std::fclose(f);
        error = std::string("not a PNG the preview can read: ") + (reason != nullptr ? reason : "unknown kind");
        return false;
    }
    if (w <= 0 || h <= 0 || w > kLargestPngSide || h > kLargestPngSide) {
        std::fclose(f);
        error = std::to_string(w) + "x" + std::to_string(h) + " is larger than the preview reads (" +
                std::to_string(kLargestPngSide) + " pixels a side)";
        return false;
    }
    ForgetStbImageFailure();
    // The 4 asks for RGBA whatever the file holds; n receives the file's own channel count and is
    // not used.
    uint8_t* pixels = stbi_load_from_file(f, &w, &h, &n, 4);
    std::fclose(f);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        error = std::string("damaged image data: ") + (reason != nullptr ? reason : "a compressed block of no known kind");
        return false;
    }
    // The caller's image is changed only from here on, so each failure above leaves it as it was.
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    error.clear();
    return true;
}

bool ReadPng(const std::string& path, Image& image) {
    std::string error;
    return ReadPng(path, image, error);
}

// Only builds the paths, in order of preference; whether a file exists shows when it is loaded.
std::vector<std::string> DefaultFontPlaces(const std::string& programFolder) {
    return {programFolder + "\\hud_preview.ttf", "C:\\Windows\\Fonts\\arial.ttf", "C:\\Windows\\Fonts\\tahoma.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}
