#pragma once
// The drawing canvas of a Bitmap: a solid pen (colour, width 1 or 2, mix mode), a solid white
// brush, a current position, lines and ellipses. Pixel coordinates are 32-bit, x right, y down;
// anything outside the bitmap is clipped, and a figure costs time bounded by the bitmap's size,
// never by the figure's, wherever in the 32-bit range its coordinates lie.
//
// Every pixel a figure covers is touched exactly once, so a figure drawn twice in NotXor mode
// leaves the bitmap bit-identical.
//
// Mix modes, per 8-bit channel with figure colour c: Copy: new = c; NotXor: new = ~(c ^ old).

#include "core/raster/bitmap.h"
#include "core/raster/changed_rects.h"
#include "core/raster/ellipse_rows.h"

#include <algorithm>
#include <cstdint>

namespace rollograph {

enum class PenMode { Copy, NotXor };

// What a canvas draws with: a solid pen's colour (R + 256 G + 65536 B), width (1 or 2) and
// mix mode.
struct PenSettings {
    uint32_t colour = 0;
    int width = 1;
    PenMode mode = PenMode::Copy;
    bool operator==(const PenSettings&) const = default;
};

class Canvas {
public:
    // Draws on `bitmap` with a pen of its own.
    explicit Canvas(Bitmap& bitmap) : Canvas(bitmap, ownPen_) { }
    // Draws on `bitmap` with `pen`, which lives elsewhere (with the picture it belongs to) and
    // must outlive the canvas.
    Canvas(Bitmap& bitmap, PenSettings& pen) : bitmap_(bitmap), pen_(pen) { }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Colour as R + 256 G + 65536 B; the top byte is ignored.
    void SetPenColor(uint32_t colour) { pen_.colour = colour & 0xFFFFFFu; }
    uint32_t PenColor() const { return pen_.colour; }
    // 1 or 2; a smaller width draws as 1, a larger one as 2.
    void SetPenWidth(int width) { pen_.width = width <= 1 ? 1 : 2; }
    int PenWidth() const { return pen_.width; }
    void SetPenMode(PenMode mode) { pen_.mode = mode; }
    PenMode Mode() const { return pen_.mode; }

    void MoveTo(int32_t x, int32_t y) { x_ = x; y_ = y; }
    // From the current position to (x, y), which becomes the current position. A line covers
    // its first pixel and not its last; one whose ends coincide covers nothing. Width 2 adds,
    // to each pixel of the width-1 line, its neighbour on the minor axis (right or below).
    void LineTo(int32_t x, int32_t y);

    // The ellipse inscribed in the half-open rectangle spanned by the two corners, in either
    // order: outline with the pen (PenWidth() pixels thick, inside the rectangle), inside with
    // the white brush. An empty rectangle draws nothing.
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    // Where each figure's pixels go, in rectangles that follow an ellipse's outline and a
    // line's slope more closely than TakeDamage's one rectangle does (a not-xor circle changes
    // only its rim); `cover` must outlive the canvas, nullptr (the default) for none.
    void SetCover(ChangedRects* cover) { cover_ = cover; }

    // The bounding rectangle of the pixels drawn since the last call (clipped to the bitmap),
    // and resets it.
    Rect TakeDamage()
    {
        Rect r = damage_;
        damage_ = { };
        return r;
    }

private:
    // LineTo from (x0, y0) with clipping, on a w x h bitmap; out of line, so that the short way
    // keeps its registers.
    [[gnu::noinline]] void ClippedLine(int32_t x0, int32_t y0, int32_t x, int32_t y, int w, int h);

    Bitmap& bitmap_;
    PenSettings ownPen_;
    PenSettings& pen_;
    int32_t x_ = 0, y_ = 0;
    Rect damage_;
    ChangedRects* cover_ = nullptr;
    // Row spans of the last few ellipse sizes.
    raster::EllipseRows ellipseRows_;
};

} // namespace rollograph
