// The callouts: a label beside each piece of a frame naming it and the keys that place it,
// placed where it covers nothing, and drawn with a leader line to its piece.
#pragma once

#include <string>
#include <vector>

#include "tools/preview/preview_pieces.h"
#include "tools/preview/preview_raster.h"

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

// Draws the callouts: the leader lines first, then the labels over them.
void DrawCallouts(Image& image, const std::vector<Piece>& pieces, const std::vector<Callout>& callouts,
                  const PreviewFont& font);
