// The preview's pixels: an RGBA image and what paints into it (rectangles, lines, texts in
// a TrueType font, texture pictures from PNG files), the host's text measurement with the
// same font, contact sheets and PNG files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
    Image() = default;
    Image(int w, int h, uint32_t fill = 0xFF000000u);
    uint32_t Pixel(int x, int y) const;  // 0xAABBGGRR, as the bytes lie
    void Blend(int x, int y, int r, int g, int b, int a);
};

// The screen-width fraction of one sprite width unit: AspectFactor x 0.5625, where
// AspectFactor is (height x 1.7777778) / width clamped to [0.3, 2], 1 for sizes of 0 or less.
float SpriteWidthUnit(int width, int height);

// A text's height in pixels at scale 1 is this fraction of the screen height.
constexpr float kTextHeightPerScale = 0.05f;

class PreviewFont {
public:
    // Loads a TrueType file; false when it cannot be read or is not a font.
    bool Load(const std::string& path);
    bool loaded() const { return loaded_; }
    // Width in pixels of `text` drawn `pixelHeight` high.
    float Measure(const std::string& text, float pixelHeight) const;
    // Draws `text` with its top-left at (x, y), in pixels.
    void Draw(Image& image, const std::string& text, float x, float y, float pixelHeight, int r, int g, int b,
              int a) const;

private:
    std::vector<uint8_t> data_;
    std::vector<uint8_t> info_;  // stbtt_fontinfo, kept opaque here
    bool loaded_ = false;
};

// The fonts tried in order when none is named: hud_preview.ttf in `programFolder`,
// Windows' Arial and Tahoma, then DejaVu Sans where Wine runs on Linux.
std::vector<std::string> DefaultFontPlaces(const std::string& programFolder);

// The host's measurement, consistent with RenderFrame: a screen-width fraction.
float HostTextWidth(const PreviewFont& font, const std::string& text, float scale, int width, int height);

// Texture pictures from a folder of PNG files named after the texture names
// ("wpnbox.png"); names without a file are drawn as placeholders, and so are names whose
// file is there but cannot be read as a picture, which are also kept for the report.
class TextureFolder {
public:
    explicit TextureFolder(std::string folder = "") : folder_(std::move(folder)) {}
    const Image* Find(const std::string& name);
    // Files found but not readable, each once, in the order met: "wpnbox.png (bad zlib header)".
    const std::vector<std::string>& unreadable() const { return unreadable_; }

private:
    std::string folder_;
    std::map<std::string, Image> loaded_;
    std::map<std::string, bool> missing_;
    std::vector<std::string> unreadable_;
};

// A colour channel held to 0..255.
inline int Clamp255(int v) { return std::min(255, std::max(0, v)); }

// The pixels whose centres lie in [a, b); none for a span that is not a finite number.
void PixelSpan(float a, float b, int limit, int& first, int& end);
// Blends a colour into the pixels [x0, x1) x [y0, y1) that lie in the image.
void FillRect(Image& image, int x0, int y0, int x1, int y1, int r, int g, int b, int a);
// The rectangle's border, `thickness` pixels wide inside it.
void OutlineRect(Image& image, int x0, int y0, int x1, int y1, int thickness, int r, int g, int b, int a);
void DrawLine(Image& image, float x0, float y0, float x1, float y1, int r, int g, int b, int a);

// A contact sheet: pictures side by side, each under a caption. A picture larger than
// kSheetPictureWidth x kSheetPictureHeight is shown scaled down by the smallest whole
// factor that makes it fit, so that a sheet of 8K pictures stays a few dozen megabytes.
constexpr int kSheetPictureWidth = 1920;
constexpr int kSheetPictureHeight = 1080;
int SheetScale(int width, int height);  // 1: full size

// The sheet is laid out from the pictures' sizes before any is rendered, and each picture
// is put on it once rendered, so that no rendered picture has to be kept for it.
class ContactSheetLayout {
public:
    explicit ContactSheetLayout(const std::vector<std::pair<int, int>>& sizes);
    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t bytes() const { return 4ull * width_ * height_; }
    // Puts picture `index` (of the size given for it) under its caption; the sheet is
    // made at the first picture.
    void Put(size_t index, const Image& picture, const std::string& caption, const PreviewFont& font);
    const Image& sheet() const { return sheet_; }

private:
    std::vector<int> x_;      // each picture's left edge
    std::vector<int> scale_;  // each picture's factor
    int width_ = 0, height_ = 0;
    Image sheet_;
};

Image ContactSheet(const std::vector<Image>& images, const std::vector<std::string>& captions,
                   const PreviewFont& font);

// How a PNG file is compressed: Small is stb's default (level 8, the best filter chosen
// for each row); Quick, for the renders of --watch, is level 5 without filters, about
// twice as fast on the preview's pictures.
enum class PngEncoding { Small, Quick };
// About the most memory that rendering and writing a picture of this size takes at once:
// the picture, the filtered rows the encoder makes and the compressed stream it grows.
uint64_t PictureWorkBytes(int width, int height);

// Writes the image; false, with `error` naming the cause (no memory to encode it, the
// file cannot be made or written), when it cannot.
bool WritePng(const std::string& path, const Image& image, std::string& error,
              PngEncoding encoding = PngEncoding::Small);
bool WritePng(const std::string& path, const Image& image);

// The largest picture the preview reads, a side: a background or a texture.
constexpr int kLargestPngSide = 8192;
// Reads a PNG file as RGBA; false, with `error` naming the cause (no such file, too
// large, damaged), when it cannot. The size is checked before the pixels are decoded.
bool ReadPng(const std::string& path, Image& image, std::string& error);
bool ReadPng(const std::string& path, Image& image);
