// The preview's drawing: the host calls of one frame painted into an RGBA image the way
// the host draws them. Sprites are quads in the host's screen units: x and y fractions
// of the screen, heights fractions of the screen height, and widths in the sprite unit,
// of which one times AspectFactor x 0.5625 is a fraction of the screen width. Texts are
// drawn with a TrueType font; the host's text measurement uses the same font and sizes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/preview_stage.h"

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

// The host's measurement, consistent with RenderFrame: a screen-width fraction.
float HostTextWidth(const PreviewFont& font, const std::string& text, float scale, int width, int height);

// Texture pictures from a folder of PNG files named after the texture names
// ("wpnbox.png"); names without a file are drawn as placeholders.
class TextureFolder {
public:
    explicit TextureFolder(std::string folder = "") : folder_(std::move(folder)) {}
    const Image* Find(const std::string& name);

private:
    std::string folder_;
    std::map<std::string, Image> loaded_;
    std::map<std::string, bool> missing_;
};

struct RenderOptions {
    bool guides = true;  // the game's radar and weapon rectangles as faint outlines
};

// Paints the frame's sprites and texts in call order.
Image RenderFrame(const StagedFrame& frame, const PreviewFont& font, TextureFolder& textures,
                  const RenderOptions& options = {});

// Puts images side by side, each under a caption, on one sheet.
Image ContactSheet(const std::vector<Image>& images, const std::vector<std::string>& captions,
                   const PreviewFont& font);

bool WritePng(const std::string& path, const Image& image);
bool ReadPng(const std::string& path, Image& image);
