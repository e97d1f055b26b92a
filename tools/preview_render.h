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

struct RenderOptions {
    bool guides = true;   // the game's radar and weapon rectangles as faint outlines
    bool labels = true;   // a callout beside each piece naming it and the keys that place it
    const Image* background = nullptr;  // drawn under the pieces, scaled to the frame
};

// One thing seen in a frame: a sprite or a text of the plug-in, a piece of the game's own
// HUD that the game drew, or the outline of a game rectangle. Its rectangle is in
// fractions of the screen width and height (a sprite's width already turned from the
// sprite width unit into a fraction of the width).
struct Piece {
    enum class Kind { Sprite, Text, GamePiece, Guide };
    Kind kind = Kind::Sprite;
    std::string name;    // "weapon box"
    std::string detail;  // its texture or text: "wpnbox", "PISTOL"
    std::string keys;    // the settings that place it: "[Section] Key Key", from the settings table
    std::string colours;  // the settings that colour it, for the bars, the same way
    float x = 0, y = 0, w = 0, h = 0;
    bool labelled = true;  // texts are read with the plate they sit on and get no callout
};

// Where the preview draws the game's own hand icon and weapon swapper when the game drew
// them (the frame holds their calls): the simulated host records the calls but not the
// places, so these stand-ins sit beside the game rectangles they belong to, the hand to
// the right of the radar's top, the swapper over the game's weapon sprite.
sim::Rect GameHandRect(const StagedFrame& frame);
sim::Rect GameSwapperRect(const StagedFrame& frame);

// The pieces of a frame in drawing order, guides first when asked for. Sprites are told
// apart by their texture names and by where they are drawn: a bar is an untextured black
// shadow, the dark grey track after it and the fill that lies within the track, whatever
// their colours and opacity; the health bar is drawn before the second meter, and when the
// host's own HUD routine ran instead it drew the health bar, so the plug-in's bar is the
// second meter. The box, its plates and icon lie within one run of sprites, the stance
// icon outside any.
std::vector<Piece> FramePieces(const StagedFrame& frame, const PreviewFont& font, bool guides);

// Pixel rectangles, right and bottom edges excluded.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};
// The part of a piece's rectangle on a screen of this size; empty when none.
Box PieceBox(const Piece& piece, int width, int height);

struct Callout {
    size_t piece;            // index into the pieces
    Box box;                 // the label, text and its backing
    std::string lines[3];    // the piece's name (and texture), the keys, the colour keys (or empty)
    float textHeight;        // pixels
};
// A label for each labelled piece on the screen, placed as near its piece as it can be
// without covering any piece or another label, and inside the image. A piece for which
// no such place exists gets none.
std::vector<Callout> PlaceCallouts(const std::vector<Piece>& pieces, int width, int height, const PreviewFont& font);

// "2 pieces off-screen: weapon box (outside the screen), ammo plate (size 0 or below)",
// or empty when every piece shows on the screen. Guides are not reported.
std::string OffScreenReport(const std::vector<Piece>& pieces, int width, int height);

// Paints the frame's sprites and texts in call order.
Image RenderFrame(const StagedFrame& frame, const PreviewFont& font, TextureFolder& textures,
                  const RenderOptions& options = {});

// Puts images side by side, each under a caption, on one sheet.
Image ContactSheet(const std::vector<Image>& images, const std::vector<std::string>& captions,
                   const PreviewFont& font);

bool WritePng(const std::string& path, const Image& image);
bool ReadPng(const std::string& path, Image& image);
