#include "core/raster/canvas.h"

#include "core/raster/ellipse_spans.h"
#include "core/raster/line_spans.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace rollograph {

namespace {

// The pen's bytes repeated, B G R B G R ..., cut into the pieces spans are written with:
// three 8-byte words cover 8 pixels; q0 and q8 (bytes 0-3 and 8-11), h0 and h4 (bytes 0-1
// and 4-5) and b2 (byte 2) make up the tails of 4, 2 and 1 pixels.
struct Pattern {
    uint64_t w0, w1, w2;
    uint32_t q0, q8;
    uint16_t h0, h4;
    uint8_t b2;
};

// Writes pixels and spans in one mix mode, chosen once per figure. In not-xor mode
// new = ~(c ^ old) = old ^ ~c, so both modes write a fixed byte pattern: copied or XORed.
template <PenMode Mode>
class Painter {
public:
    // For lines, which plot single pixels only: the pieces of one pixel, h0 and b2.
    struct PixelsOnly { };
    Painter(Bitmap& bitmap, uint32_t colour, PixelsOnly)
        : bits_(bitmap.Row(0)), stride_(bitmap.Stride()), pattern_ {}
    {
        const uint32_t mixed = Mode == PenMode::NotXor ? ~colour : colour;
        pattern_.h0 = static_cast<uint16_t>((mixed >> 16 & 0xFF) | (mixed >> 8 & 0xFF) << 8);
        pattern_.b2 = static_cast<uint8_t>(mixed);
    }

    Painter(Bitmap& bitmap, uint32_t colour)
        : bits_(bitmap.Row(0)), stride_(bitmap.Stride())
    {
        uint8_t pixel[3] = { static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                             static_cast<uint8_t>(colour) };
        if constexpr (Mode == PenMode::NotXor)
            for (uint8_t& c : pixel) c = static_cast<uint8_t>(~c);
        uint8_t bytes[24];
        for (int i = 0; i < 24; i += 3) {
            bytes[i] = pixel[0];
            bytes[i + 1] = pixel[1];
            bytes[i + 2] = pixel[2];
        }
        std::memcpy(&pattern_.w0, bytes, 8);
        std::memcpy(&pattern_.w1, bytes + 8, 8);
        std::memcpy(&pattern_.w2, bytes + 16, 8);
        std::memcpy(&pattern_.q0, bytes, 4);
        std::memcpy(&pattern_.q8, bytes + 8, 4);
        std::memcpy(&pattern_.h0, bytes, 2);
        std::memcpy(&pattern_.h4, bytes + 4, 2);
        pattern_.b2 = bytes[2];
    }

    // Walks a line pixel by pixel as an offset into the bitmap, which may point one row or
    // column outside it while only partners are plotted.
    class Cursor {
    public:
        void Plot() const { Put(bits_ + offset_); }
        void PlotPartner() const { Put(bits_ + (offset_ + partner_)); }
        void Major() { offset_ += major_; }
        void Minor() { offset_ += minor_; }

    private:
        friend class Painter;
        void Put(uint8_t* p) const
        {
            Mix(p, h0_);
            Mix(p + 2, b2_);
        }

        uint8_t* bits_;
        std::ptrdiff_t offset_, major_, minor_, partner_;
        uint16_t h0_;
        uint8_t b2_;
    };

    Cursor LineCursor(int64_t x, int64_t y, const raster::LineSteps& s) const
    {
        const auto offset = [&](int64_t dx, int64_t dy) { return static_cast<std::ptrdiff_t>(dy * stride_ + 3 * dx); };
        Cursor c;
        c.bits_ = bits_;
        c.offset_ = offset(x, y);
        c.major_ = offset(s.majorX, s.majorY);
        c.minor_ = offset(s.minorX, s.minorY);
        c.partner_ = offset(s.partnerX, s.partnerY);
        c.h0_ = pattern_.h0;
        c.b2_ = pattern_.b2;
        return c;
    }

    // Pen-coloured pixels [a, b) of row y: 8 pixels (24 bytes) at a time, then 4, 2 and 1,
    // so that a short span costs a few word operations whatever its length. Every piece
    // starts on a pixel, so the pattern is always in phase.
    void Outline(int y, int a, int b)
    {
        uint8_t* p = At(a, y);
        std::size_t n = static_cast<std::size_t>(b - a);
        const Pattern& k = pattern_;
        for (; n >= 8; n -= 8, p += 24) {
            Mix(p, k.w0);
            Mix(p + 8, k.w1);
            Mix(p + 16, k.w2);
        }
        if (n >= 4) {
            Mix(p, k.w0);
            Mix(p + 8, k.q8);
            p += 12;
            n -= 4;
        }
        if (n >= 2) {
            Mix(p, k.q0);
            Mix(p + 4, k.h4);
            p += 6;
            n -= 2;
        }
        if (n != 0) {
            Mix(p, k.h0);
            Mix(p + 2, k.b2);
        }
    }

    // White pixels [a, b) of row y: the brush. Only copy mode paints it.
    void Fill(int y, int a, int b) { std::memset(At(a, y), 0xFF, 3 * static_cast<std::size_t>(b - a)); }

private:
    uint8_t* At(int x, int y) const { return bits_ + static_cast<std::ptrdiff_t>(y) * stride_ + 3 * static_cast<std::ptrdiff_t>(x); }

    // A piece of the pattern, copied or XORed, at any alignment.
    template <class Word>
    static void Mix(uint8_t* p, Word piece)
    {
        if constexpr (Mode == PenMode::NotXor) {
            Word old;
            std::memcpy(&old, p, sizeof old);
            piece = static_cast<Word>(piece ^ old);
        }
        std::memcpy(p, &piece, sizeof piece);
    }

    uint8_t* bits_;
    std::ptrdiff_t stride_;
    Pattern pattern_;
};

Rect ToRect(const raster::Extent& e) { return { e.left, e.top, e.right, e.bottom }; }

// Gathers an ellipse's outline spans into at most kBands bands of rows, each with a piece
// left and a piece right of the centre: the rim, which is all a not-xor ellipse changes, in a
// few rectangles instead of its whole box.
class RimCover {
public:
    static constexpr int kBands = 8;

    // Rows top .. top + rows - 1 of an ellipse whose left and right edges add up to `sides`.
    RimCover(int top, int rows, int64_t sides) : top_(top), sides_(sides)
    {
        while (((rows - 1) >> shift_) >= kBands) ++shift_;
    }

    void Add(int y, int a, int b)
    {
        const int side = 2 * int64_t { a } >= sides_ ? 1 : 0;
        Rect& p = pieces_[static_cast<std::size_t>(((y - top_) >> shift_) * 2 + side)];
        if (p.Empty()) {
            p = { a, y, b, y + 1 };
            return;
        }
        p.left = std::min(p.left, a);
        p.right = std::max(p.right, b);
        p.bottom = std::max(p.bottom, y + 1);
        p.top = std::min(p.top, y);
    }

    void AddTo(ChangedRects& damage) const
    {
        for (const Rect& p : pieces_) damage.Add(p);
    }

private:
    std::array<Rect, 2 * kBands> pieces_ { };
    int top_;
    int64_t sides_;
    int shift_ = 0;
};

// A painter whose outline spans also go to a RimCover.
template <class Sink>
struct RimCovering {
    Sink sink;
    RimCover& cover;
    void Outline(int y, int a, int b)
    {
        sink.Outline(y, a, b);
        cover.Add(y, a, b);
    }
    void Fill(int y, int a, int b) { sink.Fill(y, a, b); }
};

// Covers the pixels of the line (x0, y0) to (x1, y1), drawn within `drawn`, by slabs across its
// major axis. In each slab the one-pixel line's minor offsets lie within half a pixel of the
// exact line's, and a two-pixel line's partner one pixel further; one more pixel each way
// leaves room for the rounding of the slope. A short line is covered by its box.
void CoverLine(ChangedRects& damage, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Rect& drawn)
{
    constexpr int kSlabs = 8, kMinSide = 16;
    if (drawn.right - drawn.left < kMinSide || drawn.bottom - drawn.top < kMinSide) {
        damage.Add(drawn);
        return;
    }
    const int64_t dx = int64_t { x1 } - x0, dy = int64_t { y1 } - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int lo = xMajor ? drawn.left : drawn.top, hi = xMajor ? drawn.right : drawn.bottom;
    const int minorLo = xMajor ? drawn.top : drawn.left, minorHi = xMajor ? drawn.bottom : drawn.right;
    const double u0 = xMajor ? x0 : y0, v0 = xMajor ? y0 : x0;
    const double slope = static_cast<double>(xMajor ? dy : dx) / static_cast<double>(xMajor ? dx : dy);
    const auto clamped = [&](double v) {
        return static_cast<int>(std::clamp(v, static_cast<double>(minorLo), static_cast<double>(minorHi)));
    };
    for (int k = 0; k < kSlabs; ++k) {
        const int a = lo + (hi - lo) * k / kSlabs, b = lo + (hi - lo) * (k + 1) / kSlabs;
        if (a >= b) continue;
        const double va = v0 + (a - u0) * slope, vb = v0 + (b - 1 - u0) * slope;
        const int from = clamped(std::floor(std::min(va, vb)) - 1);
        const int to = clamped(std::floor(std::max(va, vb)) + 3);
        if (from >= to) continue;
        damage.Add(xMajor ? Rect { a, from, b, to } : Rect { from, a, to, b });
    }
}

} // namespace

void Canvas::LineTo(int32_t x, int32_t y)
{
    const int32_t x0 = x_, y0 = y_;
    x_ = x;
    y_ = y;
    const int w = bitmap_.Width(), h = bitmap_.Height();
    // The trace's segments, a few pixels each and most of what an unseen animation draws: thin,
    // wholly inside and gathered nowhere, they take the short way, without clipping or cover.
    if (pen_.width == 1 && cover_ == nullptr && raster::EndsInside(x0, y0, x, y, w, h)) [[likely]] {
        using CopyPainter = Painter<PenMode::Copy>;
        using XorPainter = Painter<PenMode::NotXor>;
        const raster::Extent drawn = pen_.mode == PenMode::NotXor
            ? raster::InsideLine(x0, y0, x, y, XorPainter(bitmap_, pen_.colour, XorPainter::PixelsOnly {}))
            : raster::InsideLine(x0, y0, x, y, CopyPainter(bitmap_, pen_.colour, CopyPainter::PixelsOnly {}));
        damage_ = damage_.United(ToRect(drawn));
        return;
    }
    ClippedLine(x0, y0, x, y, w, h);
}

void Canvas::ClippedLine(int32_t x0, int32_t y0, int32_t x, int32_t y, int w, int h)
{
    if (w <= 0 || h <= 0) return;
    raster::Extent drawn;
    using CopyPainter = Painter<PenMode::Copy>;
    using XorPainter = Painter<PenMode::NotXor>;
    if (pen_.mode == PenMode::Copy)
        drawn = raster::Line(x0, y0, x, y, pen_.width, w, h, CopyPainter(bitmap_, pen_.colour, CopyPainter::PixelsOnly {}));
    else
        drawn = raster::Line(x0, y0, x, y, pen_.width, w, h, XorPainter(bitmap_, pen_.colour, XorPainter::PixelsOnly {}));
    const Rect box = ToRect(drawn);
    damage_ = damage_.United(box);
    if (cover_ != nullptr && !box.Empty()) CoverLine(*cover_, x0, y0, x, y, box);
}

void Canvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int w = bitmap_.Width(), h = bitmap_.Height();
    if (w <= 0 || h <= 0) return;
    raster::Extent drawn;
    // The brush is white: in not-xor mode it would leave every pixel as it is, so the inside
    // is skipped there.
    if (pen_.mode == PenMode::Copy) {
        drawn = raster::Ellipse(x1, y1, x2, y2, pen_.width, true, w, h, ellipseRows_,
                                Painter<PenMode::Copy>(bitmap_, pen_.colour));
        if (cover_ != nullptr) cover_->Add(ToRect(drawn));
    } else if (cover_ == nullptr) {
        drawn = raster::Ellipse(x1, y1, x2, y2, pen_.width, false, w, h, ellipseRows_,
                                Painter<PenMode::NotXor>(bitmap_, pen_.colour));
    } else {
        // The rows in view, which the bands divide.
        const int top = static_cast<int>(std::max<int64_t>(std::min(y1, y2), 0));
        const int bottom = static_cast<int>(std::min<int64_t>(std::max(y1, y2), h));
        if (top >= bottom) return;
        RimCover rim(top, bottom - top, int64_t { x1 } + x2);
        drawn = raster::Ellipse(x1, y1, x2, y2, pen_.width, false, w, h, ellipseRows_,
                                RimCovering<Painter<PenMode::NotXor>> { Painter<PenMode::NotXor>(bitmap_, pen_.colour), rim });
        rim.AddTo(*cover_);
    }
    damage_ = damage_.United(ToRect(drawn));
}

} // namespace rollograph
