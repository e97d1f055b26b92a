// What a frame shows, read from its recorded host calls: the plug-in's sprites and texts
// named after what they are and the keys that place them, the game's own pieces and the
// game rectangles' outlines, each with its place on the screen.
#pragma once

#include <string>
#include <vector>

#include "tools/preview/preview_raster.h"
#include "tools/preview/preview_stage.h"

// One thing seen in a frame: a sprite or a text of the plug-in, a piece of the game's own
// HUD that the game drew, or the outline of a game rectangle. Its rectangle is in
// fractions of the screen width and height (a sprite's width already turned from the
// sprite width unit into a fraction of the width).
struct Piece {
    enum class Kind { Sprite, Text, GamePiece, Guide };
    Kind kind = Kind::Sprite;
    std::string name;    // "weapon box"
    std::string detail;  // its texture or text: the box's texture name, "PISTOL"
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

// The pieces that do not show, in two lists: "1 piece not drawn: ammo plate (wpnammo, size
// 0); 2 pieces off-screen: weapon box (wpnbox, outside the screen), health bar (cut at the
// screen's edge)"; empty when every piece shows whole. A piece without a size (0, below 0,
// not a number) is not drawn wherever it stands. Guides are not reported.
std::string OffScreenReport(const std::vector<Piece>& pieces, int width, int height);
