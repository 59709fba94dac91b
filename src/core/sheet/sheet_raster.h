#pragma once
// The sheet as pixels: the page white, every visible item's parts drawn over it with its pen,
// bottom item first, anti-aliased. A stroke is the set of points within half the pen's width of
// its polyline (round caps and joins); a pixel's coverage is the share of its 16 samples (a 4 x 4
// grid) inside the union of the item's strokes, so an item is laid on the page once, with its
// pen's opacity, and where its strokes cross they do not darken each other. A pen thinner than
// a pixel is drawn one pixel wide with its coverage scaled by its width, so that it shows with
// the ink its area holds. A gradient pen colours each pixel of the trace by the trace's length
// at the nearest point of the segment drawn last over it (PenColourAt).
//
// Pixels: the page's sides are round(mm / 25.4 x dpi); pixel (i, j) is the square from
// (i, j) to (i + 1, j + 1) in units of 25.4 / dpi mm from the page's top-left corner.
// The rows are drawn band by band, so memory stays a few rows' worth beside the items' points.

#include "core/sheet/pen_plan.h"
#include "core/sheet/sheet.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rollograph {

inline constexpr int kMinSheetDpi = 72, kMaxSheetDpi = 1200;
// The largest page drawn, in pixels: 1.2 GB as 8-bit RGB.
inline constexpr int64_t kMaxSheetRasterPixels = 400'000'000;

struct RasterSize {
    int width = 0, height = 0;
};

// The page's size in pixels at `dpi`. Throws std::invalid_argument when `dpi` is out of range
// or the page would have more than kMaxSheetRasterPixels pixels (or none).
RasterSize SheetRasterSize(const SheetPage& page, int dpi);

// Draws a sheet's rows in any order. The figures go index for index with the sheet's items
// (core/sheet/pen_plan.h); an item without one (null, or beyond the span) is left out. The
// sheet and the figures need not outlive the constructor.
class SheetRaster {
public:
    // Throws std::invalid_argument as SheetRasterSize does.
    SheetRaster(const Sheet& sheet, SheetFigures figures, int dpi);
    ~SheetRaster();
    SheetRaster(SheetRaster&&) noexcept;
    SheetRaster& operator=(SheetRaster&&) noexcept;

    RasterSize Size() const { return size_; }
    // Draws rows [top, top + count) into `rgb`: red, green, blue per pixel, 8 bits each, rows
    // packed (width x 3 bytes apart). Throws std::out_of_range when the rows are not all on the
    // page or `rgb` is smaller than they are.
    void DrawRows(int top, int count, std::span<uint8_t> rgb);

private:
    struct Chunk;
    struct Item;
    void DrawItem(const Item& item, int top, int rows);
    void Capsule(PixelPoint a, PixelPoint b, double radius, float fa, float fb, bool gradient, int top, int rows);
    void Composite(const Item& item, uint8_t* rgb);

    RasterSize size_;
    std::vector<Item> items_;
    // One band's samples: 4 x 4 bits a pixel (bit 4 row + column), and the gradient's position.
    std::vector<uint16_t> samples_;
    std::vector<float> fractions_;
    // The band's pixels the item being drawn touched: [left, right) x [first, last) band rows.
    int left_ = 0, right_ = 0, first_ = 0, last_ = 0;
};

// The whole page at once, rows packed as DrawRows writes them.
std::vector<uint8_t> RasteriseSheet(const Sheet& sheet, SheetFigures figures, int dpi, RasterSize& size);

} // namespace rollograph
