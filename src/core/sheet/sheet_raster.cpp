/*
 * Draws a sheet's strokes into RGB rows with 16 one-bit samples a pixel. The constructor does the
 * geometry once, turning each drawable item into points in page pixels, cut into chunks with their
 * vertical extents. DrawRows then takes the page band by band and each band item by item: DrawItem
 * passes the segments that may touch the band to Capsule, which sets sample bits, and Composite
 * blends the set pixels and clears them. The items share one sample buffer, which must be all zero
 * before each item; it is a member, so one raster serves one DrawRows call at a time.
 */
#include "core/sheet/sheet_raster.h"

#include "core/figures/page_setup.h"
#include "core/sheet/item_figure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>

namespace rollograph {

namespace {

// The buffers hold one band of this height, and DrawRows splits longer requests: 100 rows become
// bands of 64 and 36.
constexpr int kBandRows = 64;
// Samples a pixel side; a pixel holds kGrid x kGrid of them, one bit each in a uint16_t.
constexpr int kGrid = 4;
constexpr double kSamplesPerPixel = kGrid * kGrid;
// A stroke chunk's segments: few enough that a chunk's box skips most of a band's misses.
constexpr std::size_t kChunkSegments = 32;

// [lo, hi] of x where lo <= a x + b <= hi, intersected into [from, to]; false when empty.
bool Clip(double a, double b, double lo, double hi, double& from, double& to)
{
    // With no slope in x the value is b along the whole row, so the row lies wholly inside or
    // wholly outside and the interval stays as it was. This also avoids dividing by almost zero.
    if (std::abs(a) < 1e-12) return b >= lo && b <= hi;
    double x0 = (lo - b) / a, x1 = (hi - b) / a;
    if (x0 > x1) std::swap(x0, x1);
    from = std::max(from, x0);
    to = std::min(to, x1);
    return from <= to;
}

// Where the horizontal line at `y` crosses the disc of `radius` about `c`, widened into [from, to].
void Disc(PixelPoint c, double radius, double y, double& from, double& to)
{
    const double dy = y - c.y;
    // A row that misses the disc leaves the interval untouched, so the caller's empty start value
    // survives.
    if (std::abs(dy) > radius) return;
    const double half = std::sqrt(radius * radius - dy * dy);
    from = std::min(from, c.x - half);
    to = std::max(to, c.x + half);
}

} // namespace

// A run of consecutive segments with its vertical extent, so that DrawItem can pass over the whole
// run with one test.
struct SheetRaster::Chunk {
    std::size_t first = 0, last = 0;  // segments from points[i] to points[i + 1], i in [first, last)
    double top = 0, bottom = 0;       // their rows, the pen's radius included
};

// One item ready to draw, holding copies of all it needs from the sheet and the figure. The
// fractions are either empty, for a pen of one colour, or exactly as many as the points.
struct SheetRaster::Item {
    std::vector<PixelPoint> points;  // in page pixels
    std::vector<float> fractions;    // a gradient pen's position per point, 0 to 1
    std::vector<Chunk> chunks;
    Pen pen;
    double radius = 0;  // half the stroke's drawn width, pixels
    double weight = 1;  // the coverage's scale: below 1 for a pen thinner than a pixel
    double top = 0, bottom = 0;
};

// Rounds each side to whole pixels: 210 x 297 mm at 300 dpi gives 2480 x 3508.
RasterSize SheetRasterSize(const SheetPage& page, int dpi)
{
    if (dpi < kMinSheetDpi || dpi > kMaxSheetDpi)
        throw std::invalid_argument("the density " + std::to_string(dpi) + " dpi is outside "
                                    + std::to_string(kMinSheetDpi) + " to " + std::to_string(kMaxSheetDpi) + " dpi");
    const double w = std::round(page.WidthMm() / kMmPerInch * dpi);
    const double h = std::round(page.HeightMm() / kMmPerInch * dpi);
    // The product is taken in double, so a huge page cannot overflow an integer before it is
    // refused. The negated test also refuses a size that is not a number.
    if (!(w >= 1 && h >= 1 && w * h <= static_cast<double>(kMaxSheetRasterPixels)))
        throw std::invalid_argument("the page at " + std::to_string(dpi) + " dpi would have more than "
                                    + std::to_string(kMaxSheetRasterPixels / 1'000'000) + " million pixels");
    return { static_cast<int>(w), static_cast<int>(h) };
}

SheetRaster::SheetRaster(const Sheet& sheet, SheetFigures figures, int dpi) : size_(SheetRasterSize(sheet.page, dpi))
{
    const double pixelsPerMm = dpi / kMmPerInch;
    for (std::size_t i = 0; i < sheet.items.size() && i < figures.size(); ++i) {
        const SheetItem& source = sheet.items[i];
        const ItemFigure* figure = figures[i].get();
        // Skipped items never reach items_, so the drawing code can rely on a positive opacity and
        // at least one colour.
        if (!source.visible || !figure || !(source.pen.opacity > 0) || source.pen.colours.empty()) continue;
        Item item;
        item.pen = source.pen;
        const double width = source.pen.widthMm * pixelsPerMm;
        // The radius never falls below half a pixel, and the weight makes up for the extra width.
        // A 0.3 mm pen at 72 dpi is 0.85 pixels wide: it is drawn with radius 0.5 and weight 0.85.
        item.radius = std::max(width, 1.0) / 2;
        item.weight = std::min(width, 1.0);
        const bool gradient = source.pen.colours.size() > 1;
        const ItemTransform toPage = TransformOf(source, figure->planeWidth, figure->planeHeight);
        // The extent starts inverted, so that the first chunk sets both ends.
        item.top = HUGE_VAL;
        item.bottom = -HUGE_VAL;
        for (const ItemStroke& stroke : figure->strokes) {
            if (!(source.parts & stroke.part) || stroke.end - stroke.begin < 2) continue;
            const std::size_t base = item.points.size();
            for (std::size_t k = stroke.begin; k < stroke.end; ++k) {
                const PixelPoint mm = toPage.Apply(figure->points[k]);
                item.points.push_back({ mm.x * pixelsPerMm, mm.y * pixelsPerMm });
                if (!gradient) continue;
                // Points of other parts, or without a known length, still get a fraction of 0,
                // which keeps the two vectors index for index.
                const bool along = stroke.part == kItemTrace && figure->traceLengthPx > 0 && k < figure->along.size();
                item.fractions.push_back(along ? static_cast<float>(figure->along[k] / figure->traceLengthPx) : 0.0f);
            }
            const std::size_t end = item.points.size();
            // Neighbouring chunks share a point, so no segment is lost between them, and none
            // joins two strokes because each stroke starts at its own base. A stroke of 70 points
            // has 69 segments, in chunks from 0 to 32, 32 to 64 and 64 to 69.
            for (std::size_t first = base; first + 1 < end; first += kChunkSegments) {
                Chunk chunk { first, std::min(first + kChunkSegments, end - 1), HUGE_VAL, -HUGE_VAL };
                for (std::size_t k = chunk.first; k <= chunk.last; ++k) {
                    chunk.top = std::min(chunk.top, item.points[k].y - item.radius);
                    chunk.bottom = std::max(chunk.bottom, item.points[k].y + item.radius);
                }
                item.top = std::min(item.top, chunk.top);
                item.bottom = std::max(item.bottom, chunk.bottom);
                item.chunks.push_back(chunk);
            }
        }
        if (!item.chunks.empty()) items_.push_back(std::move(item));
    }
    const std::size_t band = static_cast<std::size_t>(size_.width) * kBandRows;
    samples_.assign(band, 0);
    if (std::any_of(items_.begin(), items_.end(), [](const Item& it) { return !it.fractions.empty(); }))
        fractions_.assign(band, 0);
}

// The destructor and moves are defined here because the vector of items needs Item complete, and
// the header only declares it.
SheetRaster::~SheetRaster() = default;
SheetRaster::SheetRaster(SheetRaster&&) noexcept = default;
SheetRaster& SheetRaster::operator=(SheetRaster&&) noexcept = default;

void SheetRaster::DrawRows(int top, int count, std::span<uint8_t> rgb)
{
    const std::size_t rowBytes = static_cast<std::size_t>(size_.width) * 3;
    // The bounds are compared by subtraction and division, so that large arguments cannot
    // overflow. The negative tests come first, which makes the cast of count valid.
    if (top < 0 || count < 0 || top > size_.height - count
        || rgb.size() / rowBytes < static_cast<std::size_t>(count))
        throw std::out_of_range("the rows are not on the page");
    std::fill_n(rgb.begin(), rowBytes * static_cast<std::size_t>(count), uint8_t { 255 });
    for (int band = 0; band < count; band += kBandRows) {
        const int rows = std::min(kBandRows, count - band);
        uint8_t* out = rgb.data() + rowBytes * static_cast<std::size_t>(band);
        for (const Item& item : items_) {
            if (item.bottom < top + band || item.top >= top + band + rows) continue;
            // The touched box starts inverted; it stays so when Capsule marks nothing, and
            // Composite is then skipped.
            left_ = size_.width;
            right_ = 0;
            first_ = rows;
            last_ = 0;
            DrawItem(item, top + band, rows);
            if (left_ < right_) Composite(item, out);
        }
    }
}

// Goes through the segments in stroke order, which matters for a gradient: a later segment
// overwrites the positions an earlier one left in the same pixels.
void SheetRaster::DrawItem(const Item& item, int top, int rows)
{
    const bool gradient = !item.fractions.empty();
    for (const Chunk& chunk : item.chunks) {
        if (chunk.bottom < top || chunk.top >= top + rows) continue;
        for (std::size_t k = chunk.first; k < chunk.last; ++k) {
            Capsule(item.points[k], item.points[k + 1], item.radius, gradient ? item.fractions[k] : 0.0f,
                    gradient ? item.fractions[k + 1] : 0.0f, gradient, top, rows);
        }
    }
}

// Marks the samples of the band within `radius` of the segment from `a` to `b`, row of samples
// by row: the set is convex, so each row meets it in one run, the hull of where the row meets
// the two end discs and the rectangle between them.
void SheetRaster::Capsule(PixelPoint a, PixelPoint b, double radius, float fa, float fb, bool gradient, int top, int rows)
{
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    // A segment of no length gets an arbitrary direction, and the rectangle is left out below, so
    // it draws as a round dot.
    const double ux = length > 0 ? dx / length : 1, uy = length > 0 ? dy / length : 0;
    const double lowest = std::min(a.y, b.y) - radius, highest = std::max(a.y, b.y) + radius;
    // Sample row s lies at y = (s + 0.5) / kGrid.
    const double bandFirst = static_cast<double>(top) * kGrid;
    const double bandLast = static_cast<double>(top + rows) * kGrid - 1;
    // Picks the sample rows whose centres lie in the extent, from 2.0 to 3.0 rows 8 to 11, at y
    // 2.125 to 2.875. Clamping to the band before the cast keeps far-off coordinates out of the
    // integer conversion.
    const double s0 = std::max(std::ceil(lowest * kGrid - 0.5), bandFirst);
    const double s1 = std::min(std::floor(highest * kGrid - 0.5), bandLast);
    if (!(s0 <= s1)) return;
    const double lastColumn = static_cast<double>(size_.width) * kGrid - 1;
    for (auto s = static_cast<int64_t>(s0); s <= static_cast<int64_t>(s1); ++s) {
        const double y = (static_cast<double>(s) + 0.5) / kGrid;
        double from = HUGE_VAL, to = -HUGE_VAL;
        Disc(a, radius, y, from, to);
        Disc(b, radius, y, from, to);
        if (length > 0) {
            // Along the segment 0 to length, across it within the radius.
            double bodyFrom = -HUGE_VAL, bodyTo = HUGE_VAL;
            const double ry = y - a.y;
            // Both conditions are linear in x on this row: the first keeps the distance along the
            // segment within its length, the second the distance across it within the radius. For
            // a horizontal segment the second has no slope and only tests the row.
            if (Clip(ux, ry * uy - a.x * ux, 0, length, bodyFrom, bodyTo)
                && Clip(-uy, ry * ux + a.x * uy, -radius, radius, bodyFrom, bodyTo)) {
                from = std::min(from, bodyFrom);
                to = std::max(to, bodyTo);
            }
        }
        // Columns are rounded to sample centres as the rows are and cut to the page. A row that
        // met nothing still has infinite, inverted ends and is skipped before the cast.
        const double c0 = std::max(std::ceil(from * kGrid - 0.5), 0.0);
        const double c1 = std::min(std::floor(to * kGrid - 0.5), lastColumn);
        if (!(c0 <= c1)) continue;
        const auto first = static_cast<int>(c0), last = static_cast<int>(c1);
        const int row = static_cast<int>(s - static_cast<int64_t>(bandFirst)) / kGrid;
        // The band starts on a whole pixel row, so s modulo kGrid is the sample row within the
        // pixel, and its four bits start at 0, 4, 8 or 12.
        const int shift = static_cast<int>(s % kGrid) * kGrid;
        const int p0 = first / kGrid, p1 = last / kGrid;
        uint16_t* line = samples_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(size_.width);
        const unsigned full = (1u << kGrid) - 1;
        // Masks for the partly covered end pixels. Columns 5 to 10 span pixels 1 and 2: head is
        // binary 1110, columns 1 to 3 of pixel 1, and tail is 0111, columns 0 to 2 of pixel 2.
        // When both ends fall in one pixel, the two masks are intersected.
        const unsigned head = (full << (first % kGrid)) & full, tail = full >> (kGrid - 1 - last % kGrid);
        if (p0 == p1) {
            line[p0] = static_cast<uint16_t>(line[p0] | ((head & tail) << shift));
        } else {
            line[p0] = static_cast<uint16_t>(line[p0] | (head << shift));
            for (int p = p0 + 1; p < p1; ++p) line[p] = static_cast<uint16_t>(line[p] | (full << shift));
            line[p1] = static_cast<uint16_t>(line[p1] | (tail << shift));
        }
        if (gradient) {
            float* at = fractions_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(size_.width);
            for (int p = p0; p <= p1; ++p) {
                // Projects the pixel's centre column on this sample row onto the segment; the
                // clamp gives the round ends the position of the nearer endpoint.
                const double t = length > 0 ? std::clamp(((p + 0.5 - a.x) * ux + (y - a.y) * uy) / length, 0.0, 1.0) : 0.0;
                at[p] = fa + (fb - fa) * static_cast<float>(t);
            }
        }
        left_ = std::min(left_, p0);
        right_ = std::max(right_, p1 + 1);
        first_ = std::min(first_, row);
        last_ = std::max(last_, row + 1);
    }
}

// Lays the item's samples on the band's pixels with its pen, once, and clears them.
void SheetRaster::Composite(const Item& item, uint8_t* rgb)
{
    // What one sample adds: with opacity 0.5 and weight 1 it is 1/32, so all 16 samples give a
    // cover of 0.5.
    const double alpha = item.pen.opacity * item.weight / kSamplesPerPixel;
    const Colour plain = item.pen.colours.front();
    const bool gradient = !item.fractions.empty();
    const std::size_t width = static_cast<std::size_t>(size_.width);
    for (int row = first_; row < last_; ++row) {
        uint16_t* line = samples_.data() + static_cast<std::size_t>(row) * width;
        uint8_t* out = rgb + static_cast<std::size_t>(row) * width * 3;
        for (int p = left_; p < right_; ++p) {
            const uint16_t bits = line[p];
            if (!bits) continue;
            // Clearing here restores the empty buffer for the next item. The fractions need no
            // clearing, since they are read only where a bit is set, and a gradient item writes
            // both together.
            line[p] = 0;
            const double cover = alpha * std::popcount(bits);
            const Colour c = gradient ? PenColourAt(item.pen, fractions_[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(p)]) : plain;
            uint8_t* px = out + 3 * static_cast<std::size_t>(p);
            // The difference is taken as int, so it may be negative: black at cover 0.5 over white
            // gives 127.5, rounded to 128.
            const auto mix = [cover](uint8_t below, uint8_t pen) {
                return static_cast<uint8_t>(std::lround(below + (pen - below) * cover));
            };
            px[0] = mix(px[0], c.r);
            px[1] = mix(px[1], c.g);
            px[2] = mix(px[2], c.b);
        }
    }
}

std::vector<uint8_t> RasteriseSheet(const Sheet& sheet, SheetFigures figures, int dpi, RasterSize& size)
{
    // The raster is built first, so a refused density or page leaves `size` as it was.
    SheetRaster raster(sheet, figures, dpi);
    size = raster.Size();
    std::vector<uint8_t> rgb(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 3);
    raster.DrawRows(0, size.height, rgb);
    return rgb;
}

} // namespace rollograph
