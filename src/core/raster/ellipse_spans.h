#pragma once
// Which pixels an ellipse covers, outline and interior (core/raster/ellipse_rows.h says which),
// clipped to a W x H bitmap. The generator emits row spans to a sink and never touches memory
// itself: the canvas writes what it emits, and the tests count it. A figure costs at most one
// step per visible row: clipping is analytic.

#include "core/raster/ellipse_rows.h"
#include "core/raster/extent.h"
#include "core/raster/wide_int.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace rollograph::raster {

namespace detail {

// Whether the centre (X, Y), in the doubled coordinates above, is in the W x H ellipse.
inline bool InEllipse(int64_t W, int64_t H, int64_t X, int64_t Y)
{
    if (W <= 0 || H <= 0) return false;
    const int64_t ax = X < 0 ? -X : X, ay = Y < 0 ? -Y : Y;
    if (ax > W || ay > H) return false;
    return Sq(ax) * Sq(H) <= Sq(W) * (static_cast<uint64_t>(H - ay) * static_cast<uint64_t>(H + ay));
}

// Writes the rows of an ellipse that crosses the bitmap's edges. A row's outline spans
// [L + outer, L + inner) and [R - inner, R - outer) and its interior between them, clamped to
// the bitmap's columns, are what of each is in view; both rows of a pair have the same. Keeps
// the bounding box of what it wrote.
template <class Sink>
struct ClippedRows {
    Sink& sink;
    EllipseRows::View view;
    int64_t L, R, W, T, B, xBegin, xEnd;
    bool fill;
    int64_t left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;

    // The pairs [from, to), writing their upper rows, their lower rows, or both: the runs of
    // pairs come sorted by which of their rows are in view, so the loop asks nothing about it.
    template <bool Upper, bool Lower>
    void Pairs(int64_t from, int64_t to)
    {
        // Locals, which stay in registers: members would be read again after every pixel
        // written, since the writes could alias them.
        const EllipseRows::View rows = view;
        const int64_t l = L, r = R, w = W, x0 = xBegin, x1 = xEnd;
        const bool withFill = fill;
        int64_t lo = left, hi = right, firstPair = -1, lastPair = -1;
        const auto clamp = [x0, x1](int64_t x) { return std::min(std::max(x, x0), x1); };
        for (int64_t m = from; m < to; ++m) {
            const EllipseRows::Insets in = rows.Upper(m);
            const int64_t q0 = clamp(l + in.outer), q3 = clamp(r - in.outer);
            if (q0 >= q3) continue;
            const bool split = 2 * in.inner < w; // otherwise the row is one outline span
            const int64_t q1 = split ? clamp(l + in.inner) : q3, q2 = split ? clamp(r - in.inner) : q3;
            const bool first = q0 < q1, inside = withFill && q1 < q2, second = q2 < q3;
            if (!first && !inside && !second) continue; // only the unfilled interior is in view
            const auto row = [&](int64_t y) {
                const int yy = static_cast<int>(y);
                if (first) sink.Outline(yy, static_cast<int>(q0), static_cast<int>(q1));
                if (inside) sink.Fill(yy, static_cast<int>(q1), static_cast<int>(q2));
                if (second) sink.Outline(yy, static_cast<int>(q2), static_cast<int>(q3));
            };
            if constexpr (Upper) row(T + m);
            if constexpr (Lower) row(B - 1 - m);
            lo = std::min(lo, first || inside ? q0 : q2);
            hi = std::max(hi, second || inside ? q3 : q1);
            if (firstPair < 0) firstPair = m;
            lastPair = m;
        }
        left = lo;
        right = hi;
        if (firstPair < 0) return;
        // Upper rows go down from T + m, lower ones up from B - 1 - m.
        if constexpr (Upper) {
            top = std::min(top, T + firstPair);
            bottom = std::max(bottom, T + lastPair + 1);
        }
        if constexpr (Lower) {
            top = std::min(top, B - 1 - lastPair);
            bottom = std::max(bottom, B - firstPair);
        }
    }
};


} // namespace detail

// The ellipse inscribed in the rectangle spanned by (x1, y1) and (x2, y2), pen width 1 or 2,
// clipped to [0, clipW) x [0, clipH). Calls sink.Outline(y, xa, xb) for each outline span and,
// when fill is set, sink.Fill(y, xa, xb) for each interior span; spans are half-open, clipped
// and not empty, and no two of them overlap.
template <class Sink>
Extent Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int pen, bool fill, int clipW,
               int clipH, EllipseRows& rows, Sink&& sink)
{
    const int64_t L = std::min(x1, x2), R = std::max(x1, x2);
    const int64_t T = std::min(y1, y2), B = std::max(y1, y2);
    const int64_t W = R - L, H = B - T;
    if (W <= 0 || H <= 0 || clipW <= 0 || clipH <= 0) return {};
    pen = pen >= 2 ? 2 : 1;

    const int64_t yBegin = std::max<int64_t>(T, 0), yEnd = std::min<int64_t>(B, clipH);
    const int64_t xBegin = std::max<int64_t>(L, 0), xEnd = std::min<int64_t>(R, clipW);
    if (yBegin >= yEnd || xBegin >= xEnd) return {};

    // Without a fill, an ellipse whose interior holds the whole bitmap draws nothing. The
    // interior is convex enough to check at corners: the bitmap's corner pixels in the inner
    // ellipse, the corners of the bitmap grown by one pixel in the ellipse.
    if (!fill && L <= -1 && R >= int64_t { clipW } + 1 && T <= -1 && B >= int64_t { clipH } + 1) {
        const auto X = [&](int64_t x) { return 2 * x + 1 - (L + R); };
        const auto Y = [&](int64_t y) { return 2 * y + 1 - (T + B); };
        const int64_t wi = W - 2 * pen, hi = H - 2 * pen;
        bool covered = true;
        for (int64_t cy : { int64_t { 0 }, int64_t { clipH } - 1 })
            for (int64_t cx : { int64_t { 0 }, int64_t { clipW } - 1 })
                covered = covered && detail::InEllipse(wi, hi, X(cx), Y(cy));
        for (int64_t cy : { int64_t { -1 }, int64_t { clipH } })
            for (int64_t cx : { int64_t { -1 }, int64_t { clipW } })
                covered = covered && detail::InEllipse(W, H, X(cx), Y(cy));
        if (covered) return {};
    }

    // Rows come in mirrored pairs, row m and row H - 1 - m of the rectangle, which meet in the
    // middle row when H is odd. Only the pairs with a visible row are visited: those of the
    // upper rows in view and those of the lower rows in view. When both exist the bitmap
    // straddles the middle, so the two runs end together at the middle and their union is
    // one run no longer than the bitmap is high.
    const int64_t half = (H + 1) / 2;
    int64_t upperLo = yBegin - T, upperHi = std::min(yEnd - T, half);
    int64_t lowerLo = B - yEnd, lowerHi = std::min(B - yBegin, half);
    int64_t mLo = upperLo, mHi = upperHi;
    if (upperLo >= upperHi) {
        mLo = lowerLo;
        mHi = lowerHi;
    } else if (lowerLo < lowerHi) {
        mLo = std::min(upperLo, lowerLo);
        mHi = std::max(upperHi, lowerHi);
    }
    rows.Select(W, H, pen, mLo, mHi, clipH);
    const EllipseRows::View view = rows.Rows();

    if (L >= 0 && R <= clipW && T >= 0 && B <= clipH) {
        // Wholly inside: no clipping, and the bounding box follows from the rows: the first
        // row that is not empty (and its mirror) and the middle row, the widest.
        int64_t first = -1;
        for (int64_t m = 0; m < half; ++m) {
            const EllipseRows::Insets in = view.Upper(m);
            if (2 * in.outer >= W) continue;
            if (first < 0) first = m;
            const int upper = static_cast<int>(T + m), lower = static_cast<int>(B - 1 - m);
            const int a = static_cast<int>(L + in.outer), d = static_cast<int>(R - in.outer);
            if (2 * in.inner >= W) {
                sink.Outline(upper, a, d);
                if (lower != upper) sink.Outline(lower, a, d);
                continue;
            }
            const int b = static_cast<int>(L + in.inner), c = static_cast<int>(R - in.inner);
            sink.Outline(upper, a, b);
            sink.Outline(upper, c, d);
            if (fill) sink.Fill(upper, b, c);
            if (lower == upper) continue;
            sink.Outline(lower, a, b);
            sink.Outline(lower, c, d);
            if (fill) sink.Fill(lower, b, c);
        }
        if (first < 0) return {};
        const int64_t widest = view.Upper(half - 1).outer;
        return { static_cast<int>(L + widest), static_cast<int>(T + first), static_cast<int>(R - widest),
                 static_cast<int>(B - first) };
    }

    // Across the bitmap's edges: the pairs with their upper row in view, [upperLo, upperHi),
    // and those with their lower row in view, [lowerLo, lowerHi) less the middle row of an odd
    // height, which is its own mirror image. Cut at the ends of both runs, the pairs fall
    // into runs that write the upper rows, the lower rows or both.
    if (upperLo >= upperHi) upperLo = upperHi = mLo;
    if (H % 2 != 0) lowerHi = std::min(lowerHi, half - 1);
    if (lowerLo >= lowerHi) lowerLo = lowerHi = mLo;
    std::array<int64_t, 4> cuts { upperLo, upperHi, lowerLo, lowerHi };
    std::sort(cuts.begin(), cuts.end());
    detail::ClippedRows<Sink> writer { sink, view, L, R, W, T, B, xBegin, xEnd, fill };
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const int64_t from = cuts[k], to = cuts[k + 1];
        if (from >= to) continue;
        const bool upper = from >= upperLo && from < upperHi, lower = from >= lowerLo && from < lowerHi;
        if (upper && lower) writer.template Pairs<true, true>(from, to);
        else if (upper) writer.template Pairs<true, false>(from, to);
        else if (lower) writer.template Pairs<false, true>(from, to);
    }
    if (writer.top >= writer.bottom) return {};
    return { static_cast<int>(writer.left), static_cast<int>(writer.top), static_cast<int>(writer.right),
             static_cast<int>(writer.bottom) };
}

} // namespace rollograph::raster
