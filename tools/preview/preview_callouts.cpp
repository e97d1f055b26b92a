/*
 * Finds a free spot for a text label near each piece of a preview frame, then paints the labels
 * with lines to their pieces. PlaceCallouts works in pixels on a width by height screen and
 * searches a grid for each label, adding every placed label to the obstacles for the next.
 * DrawCallouts takes that result and must get the same piece list and an image of the same size,
 * since a callout holds only an index and pixel coordinates.
 */
#include "tools/preview/preview_callouts.h"

#include <algorithm>
#include <cmath>

namespace {

// The point of `box` nearest to (x, y).
void Nearest(const Box& box, float x, float y, float& nx, float& ny) {
    // The right edge is excluded, so the last pixel inside is x1 - 1: for a box from 10 to 20, x =
    // 50 gives 19.
    nx = std::min(std::max(x, static_cast<float>(box.x0)), static_cast<float>(box.x1 - 1));
    ny = std::min(std::max(y, static_cast<float>(box.y0)), static_cast<float>(box.y1 - 1));
}

// The distance in pixels between two boxes that do not overlap; 0 when they touch.
float Gap(const Box& a, const Box& b) {
    // For boxes that do not overlap on an axis, one difference is the space between them;
    // otherwise both are at most 0. Boxes {0,0,10,10} and {13,14,20,20} give dx 3, dy 4 and a gap
    // of 5.
    const int dx = std::max(0, std::max(a.x0 - b.x1, b.x0 - a.x1));
    const int dy = std::max(0, std::max(a.y0 - b.y1, b.y0 - a.y1));
    return std::sqrt(static_cast<float>(dx) * dx + static_cast<float>(dy) * dy);
}

Box Grown(const Box& b, int by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

}  // namespace

void DrawCallouts(Image& image, const std::vector<Piece>& pieces, const std::vector<Callout>& callouts,
                  const PreviewFont& font) {
    // Leader lines first, so that no label is crossed by another's line.
    for (const Callout& c : callouts) {
        const Box piece = PieceBox(pieces[c.piece], image.width, image.height);
        const float cx = (c.box.x0 + c.box.x1) * 0.5f, cy = (c.box.y0 + c.box.y1) * 0.5f;
        float px, py, lx, ly;
        Nearest(piece, cx, cy, px, py);
        Nearest(c.box, px, py, lx, ly);
        DrawLine(image, lx, ly, px, py, 200, 210, 220, 150);
    }
    for (const Callout& c : callouts) {
        FillRect(image, c.box.x0, c.box.y0, c.box.x1, c.box.y1, 12, 14, 18, 200);
        OutlineRect(image, c.box.x0, c.box.y0, c.box.x1, c.box.y1, 1, 200, 210, 220, 150);
        // The padding and the 1.2 line factor must match those PlaceCallouts sizes the label with,
        // or text leaves its backing.
        const float pad = 3.0f, line = c.textHeight * 1.2f;
        font.Draw(image, c.lines[0], c.box.x0 + pad, c.box.y0 + pad, c.textHeight, 240, 240, 240, 255);
        float y = c.box.y0 + pad;
        for (int n = 1; n < 3; ++n)
            if (!c.lines[n].empty()) {
                // An empty line takes no row, so the colour keys move up when there are no placing
                // keys.
                y += line;
                font.Draw(image, c.lines[n], c.box.x0 + pad, y, c.textHeight, 160, 200, 240, 255);
            }
    }
}

std::vector<Callout> PlaceCallouts(const std::vector<Piece>& pieces, int width, int height, const PreviewFont& font) {
    std::vector<Callout> callouts;
    if (!font.loaded() || width <= 0 || height <= 0) return callouts;
    std::vector<Box> taken;  // every piece on the screen, then each label placed
    for (const Piece& p : pieces) {
        const Box b = PieceBox(p, width, height);
        // Overlaps lets boxes touch, so the extra pixel is what keeps a label from sitting flush
        // against a piece. Unlabelled pieces and guides block labels too.
        if (!b.Empty()) taken.push_back(Grown(b, 1));
    }
    const float textHeight = std::min(40.0f, std::max(11.0f, height / 60.0f));
    const int pad = 3, step = std::max(2, height / 240);
    // The smallest pieces choose first: a bar has little room beside it, a guide the most.
    std::vector<size_t> order;
    for (size_t i = 0; i < pieces.size(); ++i) order.push_back(i);
    auto area = [&](size_t i) {
        const Box b = PieceBox(pieces[i], width, height);
        // The added 2^40 sorts guides after the other pieces at ordinary screen sizes; equal areas
        // keep their drawing order through the stable sort.
        return (pieces[i].kind == Piece::Kind::Guide ? 1LL << 40 : 0LL) +
               static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0);
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return area(a) < area(b); });
    for (const size_t i : order) {
        const Piece& p = pieces[i];
        const Box piece = PieceBox(p, width, height);
        if (!p.labelled || piece.Empty()) continue;
        Callout c;
        c.piece = i;
        c.textHeight = textHeight;
        c.lines[0] = p.detail.empty() || p.detail == p.name ? p.name : p.name + ": " + p.detail;
        c.lines[1] = p.keys;
        c.lines[2] = p.colours;
        float widest = 0.0f;
        int lines = 0;
        // The first line counts even when empty, because DrawCallouts always leaves its row.
        for (const std::string& line : c.lines)
            if (!line.empty() || &line == &c.lines[0]) {
                widest = std::max(widest, font.Measure(line, textHeight));
                ++lines;
            }
        const int w = static_cast<int>(std::ceil(widest)) + 2 * pad;
        const int h = static_cast<int>(std::ceil(textHeight * 1.2f * lines)) + 2 * pad;
        // This also keeps width - w and height - h from going negative, which the grid loops need
        // in order to end.
        if (w > width || h > height) continue;
        float best = INFINITY;
        // Every place on a grid, the nearest free one kept; the right and bottom edges
        // are places too.
        for (int y = 0;; y = std::min(y + step, height - h)) {
            // With width 100, w 33 and step 4, x runs 0, 4, ... 64, then 67, flush with the right
            // edge.
            for (int x = 0;; x = std::min(x + step, width - w)) {
                const Box candidate{x, y, x + w, y + h};
                const float gap = Gap(candidate, piece);
                // Only a strictly nearer place is tested against the obstacles, so ties go to the
                // topmost, then leftmost. Places over the piece itself have gap 0 but fail that
                // test.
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
        if (best == INFINITY) continue;
        taken.push_back(Grown(c.box, 2));
        callouts.push_back(c);
    }
    return callouts;
}
