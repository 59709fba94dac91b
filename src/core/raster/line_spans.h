#pragma once
// Which pixels a line covers, clipped to a W x H bitmap. The generator emits pixels to a sink
// and never touches memory itself: the canvas writes what it emits, and the tests count it.
//
// One-pixel lines. With A = |major delta| and B = the minor delta, step i = 0 ... A-1 covers
// the pixel at major offset i and minor offset
//     sign(B) * floor((2 i |B| + A) / (2 A)),
// that is i B / A rounded to the nearest integer, halves away from zero. Rounding on the
// magnitude makes a line and its mirror image (in either axis) mirror images pixel for
// pixel. The last point (i = A) is never covered. When |dx| = |dy| the x axis is the major
// one.
//
// Two-pixel lines: each pixel of the one-pixel line plus its neighbour at minor offset + 1
// (below it on a mostly horizontal line, right of it on a mostly vertical one). Each major
// step covers its own column (row), so no pixel is covered twice.
//
// All arithmetic on coordinates is 64-bit and all products that may exceed 2^63 are done
// in unsigned 128-bit arithmetic, so any 32-bit coordinates are exact. A figure costs at
// most one step per visible column or row: clipping is analytic.

#include "core/raster/extent.h"
#include "core/raster/wide_int.h"

#include <algorithm>
#include <cstdint>

namespace rollograph::raster {

// The moves of a line's cursor, in pixels: one step along the major axis, one along the
// minor axis, and from a pixel to its partner in a two-pixel line.
struct LineSteps {
    int majorX, majorY, minorX, minorY, partnerX, partnerY;
};

namespace detail {

// The smallest step i with floor((2 i B + A) / (2 A)) >= k, for 1 <= k <= B.
inline int64_t FirstStepReaching(int64_t A, int64_t B, int64_t k)
{
    const U128 num = static_cast<U128>(A) * static_cast<uint64_t>(2 * k - 1);
    const U128 den = static_cast<U128>(2 * B);
    return static_cast<int64_t>((num + den - 1) / den);
}

// The largest step i with floor((2 i B + A) / (2 A)) <= m, for 0 <= m < B.
inline int64_t LastStepWithin(int64_t A, int64_t B, int64_t m)
{
    const U128 num = static_cast<U128>(A) * static_cast<uint64_t>(2 * m + 1);
    const U128 den = static_cast<U128>(2 * B);
    return static_cast<int64_t>((num + den - 1) / den) - 1;
}

// quotient = n / d, remainder = n % d, for a quotient below 2^63; in 64 bits when n fits,
// which saves a slow 128-bit division on every short line.
inline void DivMod(U128 n, int64_t d, int64_t& quotient, int64_t& remainder)
{
    const uint64_t dd = static_cast<uint64_t>(d);
    if ((n >> 64) == 0) {
        const uint64_t n64 = static_cast<uint64_t>(n);
        quotient = static_cast<int64_t>(n64 / dd);
        remainder = static_cast<int64_t>(n64 % dd);
    } else {
        quotient = static_cast<int64_t>(n / dd);
        remainder = static_cast<int64_t>(n % dd);
    }
}

// Runs a line's cursor over count steps: each step plots the pixel and/or its partner, then
// moves one pixel along the major axis, and one along the minor axis whenever the remainder
// r carries.
template <bool Main, bool Partner, class Cursor>
void Walk(Cursor& cursor, int64_t count, int64_t& r, int64_t twoA, int64_t twoB)
{
    // Local copies stay in registers; the pixel writes could alias the originals.
    Cursor c = cursor;
    int64_t rem = r;
    for (; count > 0; --count) {
        if constexpr (Main) c.Plot();
        if constexpr (Partner) c.PlotPartner();
        c.Major();
        // A plain branch: measured faster than the branch-free forms, whose longer chain of
        // dependent operations on rem costs more than the mispredicted carries.
        rem += twoB;
        if (rem >= twoA) {
            rem -= twoA;
            c.Minor();
        }
    }
    cursor = c;
    r = rem;
}

template <class Cursor>
void Walk(Cursor& cursor, bool main, bool partner, int64_t count, int64_t& r, int64_t twoA, int64_t twoB)
{
    if (main && partner) Walk<true, true>(cursor, count, r, twoA, twoB);
    else if (main) Walk<true, false>(cursor, count, r, twoA, twoB);
    else if (partner) Walk<false, true>(cursor, count, r, twoA, twoB);
    else Walk<false, false>(cursor, count, r, twoA, twoB);
}

// A line in major/minor coordinates (u, v); uSize and vSize are the bitmap's extent along
// them. XMajor says whether u is x.
template <bool XMajor, class Sink>
Extent MajorLine(int64_t u0, int64_t v0, int64_t du, int64_t dv, bool wide, int64_t uSize,
                 int64_t vSize, Sink& sink)
{
    const int64_t A = du < 0 ? -du : du;
    const int64_t B = dv < 0 ? -dv : dv;
    if (A == 0 || uSize <= 0 || vSize <= 0) return {};
    const int64_t su = du > 0 ? 1 : -1;
    const int64_t sv = dv < 0 ? -1 : 1;

    // Steps whose major coordinate is inside.
    int64_t lo = 0, hi = A - 1;
    if (su > 0) {
        lo = std::max(lo, -u0);
        hi = std::min(hi, uSize - 1 - u0);
    } else {
        lo = std::max(lo, u0 - (uSize - 1));
        hi = std::min(hi, u0);
    }
    if (lo > hi) return {};

    // Steps whose minor coordinate is in [vLo, vHi]. A wide line's pixel just above (left of)
    // the bitmap still has its partner inside. The offset's magnitude f(i) never decreases,
    // so the steps form one run; solve for its ends.
    const int64_t vLo = wide ? -1 : 0, vHi = vSize - 1;
    const int64_t fLo = sv > 0 ? vLo - v0 : v0 - vHi;
    const int64_t fHi = sv > 0 ? vHi - v0 : v0 - vLo;
    if (fHi < 0 || fLo > B) return {};
    if (fLo > 0) lo = std::max(lo, FirstStepReaching(A, B, fLo));
    if (fHi < B) hi = std::min(hi, LastStepWithin(A, B, fHi));
    if (lo > hi) return {};

    // Offset and remainder at the first and the last visible step.
    const int64_t twoA = 2 * A, twoB = 2 * B;
    const auto numerator = [&](int64_t i) {
        return static_cast<U128>(static_cast<uint64_t>(i)) * static_cast<uint64_t>(twoB) + static_cast<uint64_t>(A);
    };
    int64_t r, rLast, fFirst, fLast;
    DivMod(numerator(lo), twoA, fFirst, r);
    DivMod(numerator(hi), twoA, fLast, rLast);
    const int64_t vFirst = v0 + sv * fFirst, vLast = v0 + sv * fLast;

    // The steps on the first and on the last minor coordinate are the only ones where a wide
    // line's pixel or partner can be outside (on row -1 or row vHi + 1); the steps between
    // plot both. firstCount: steps until the first carry; lastCount: steps since the last.
    const int64_t total = hi - lo + 1;
    const int64_t firstCount = B == 0 ? total : std::min(total, (twoA - r + twoB - 1) / twoB);
    const int64_t lastCount = firstCount == total ? 0 : std::min(total - firstCount, rLast / twoB + 1);
    const int64_t middleCount = total - firstCount - lastCount;

    const int64_t uFirst = u0 + su * lo;
    LineSteps steps;
    if constexpr (XMajor) steps = { int(su), 0, 0, int(sv), 0, 1 };
    else steps = { 0, int(su), int(sv), 0, 1, 0 };
    auto cursor = XMajor ? sink.LineCursor(uFirst, vFirst, steps) : sink.LineCursor(vFirst, uFirst, steps);
    Walk(cursor, vFirst >= 0, wide && vFirst + 1 <= vHi, firstCount, r, twoA, twoB);
    Walk(cursor, true, wide, middleCount, r, twoA, twoB);
    Walk(cursor, vLast >= 0, wide && vLast + 1 <= vHi, lastCount, r, twoA, twoB);

    // The touched pixels: every major coordinate of the run, and the minor ones between the
    // first and the last step's (plus the partner row), clipped.
    const int64_t uLast = u0 + su * hi;
    const int uMin = static_cast<int>(std::min(uFirst, uLast)), uMax = static_cast<int>(std::max(uFirst, uLast)) + 1;
    const int vMin = static_cast<int>(std::max<int64_t>(std::min(vFirst, vLast), 0));
    const int vMax = static_cast<int>(std::min<int64_t>(std::max(vFirst, vLast) + (wide ? 1 : 0), vHi)) + 1;
    if constexpr (XMajor) return { uMin, vMin, uMax, vMax };
    else return { vMin, uMin, vMax, uMax };
}

// A one-pixel line whose two ends lie inside the bitmap, in major/minor coordinates: every step
// is inside, so MajorLine's clipping leaves all A steps from the first, remainder A, to walk in
// one run; the same pixels and the same extent without solving for where the line leaves.
// Inlined into the canvas, whose pen then stays in registers: a trace segment is a few pixels.
template <bool XMajor, class Sink>
[[gnu::always_inline]] inline Extent InsideLine(int64_t u0, int64_t v0, int64_t du, int64_t dv, Sink& sink)
{
    const int64_t A = du < 0 ? -du : du;
    const int64_t B = dv < 0 ? -dv : dv;
    if (A == 0) return {};
    const int64_t su = du > 0 ? 1 : -1;
    const int64_t sv = dv < 0 ? -1 : 1;
    LineSteps steps;
    if constexpr (XMajor) steps = { int(su), 0, 0, int(sv), 0, 1 };
    else steps = { 0, int(su), int(sv), 0, 1, 0 };
    auto cursor = XMajor ? sink.LineCursor(u0, v0, steps) : sink.LineCursor(v0, u0, steps);
    int64_t r = A;
    Walk<true, false>(cursor, A, r, 2 * A, 2 * B);
    // The minor offset of the last step, A - 1: floor((2 (A - 1) B + A) / (2 A)), which is
    // B + floor((A - 2B) / (2A)) with 0 <= B <= A, so B - 1 when 2B > A and B otherwise.
    const int64_t vLast = v0 + sv * (2 * B > A ? B - 1 : B);
    const int64_t uLast = u0 + su * (A - 1);
    const int uMin = static_cast<int>(std::min(u0, uLast)), uMax = static_cast<int>(std::max(u0, uLast)) + 1;
    const int vMin = static_cast<int>(std::min(v0, vLast)), vMax = static_cast<int>(std::max(v0, vLast)) + 1;
    if constexpr (XMajor) return { uMin, vMin, uMax, vMax };
    else return { vMin, uMin, vMax, uMax };
}

} // namespace detail

// Whether both ends of a line lie in [0, clipW) x [0, clipH): then a one-pixel line needs no
// clipping (InsideLine).
inline bool EndsInside(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int clipW, int clipH)
{
    const auto inside = [](int32_t v, int size) { return v >= 0 && v < size; };
    return inside(x0, clipW) && inside(x1, clipW) && inside(y0, clipH) && inside(y1, clipH);
}

// A one-pixel line whose ends lie inside the bitmap (EndsInside): the pixels and the extent of
// Line with width 1, without the clipping. The sink is as Line's.
template <class Sink>
[[gnu::always_inline]] inline Extent InsideLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Sink&& sink)
{
    const int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
    if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy)) return detail::InsideLine<true>(x0, y0, dx, dy, sink);
    return detail::InsideLine<false>(y0, x0, dy, dx, sink);
}

// Lines from (x0, y0) to (x1, y1), width 1 or 2, clipped to [0, clipW) x [0, clipH).
// sink.LineCursor(x, y, steps) makes a cursor at the pixel of the first visible step (which
// may lie just outside the bitmap, on row or column -1, when only its partner is visible);
// the cursor's Plot() and PlotPartner() cover a pixel, each once, and Major() and Minor()
// move it by the steps given.
template <class Sink>
Extent Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int width, int clipW, int clipH, Sink&& sink)
{
    const bool wide = width >= 2;
    // The trace's short segments: thin, and wholly inside.
    if (!wide && EndsInside(x0, y0, x1, y1, clipW, clipH)) return InsideLine(x0, y0, x1, y1, sink);
    const int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    if (xMajor)
        return detail::MajorLine<true>(x0, y0, dx, dy, wide, clipW, clipH, sink);
    return detail::MajorLine<false>(y0, x0, dy, dx, wide, clipH, clipW, sink);
}

} // namespace rollograph::raster
