// The preview's drawing: the host calls of one frame painted into an RGBA image the way
// the host draws them. Sprites are quads in the host's screen units: x and y fractions
// of the screen, heights fractions of the screen height, and widths in the sprite unit,
// of which one times AspectFactor x 0.5625 is a fraction of the screen width. Texts are
// drawn with a TrueType font; the host's text measurement uses the same font and sizes.
#pragma once

#include "tools/preview/preview_callouts.h"
#include "tools/preview/preview_pieces.h"
#include "tools/preview/preview_raster.h"
#include "tools/preview/preview_stage.h"

struct RenderOptions {
    bool guides = true;   // the game's radar and weapon rectangles as faint outlines
    bool labels = true;   // a callout beside each piece naming it and the keys that place it
    const Image* background = nullptr;  // drawn under the pieces, scaled to the frame
};

// Paints the frame's sprites and texts in call order.
Image RenderFrame(const StagedFrame& frame, const PreviewFont& font, TextureFolder& textures,
                  const RenderOptions& options = {});
