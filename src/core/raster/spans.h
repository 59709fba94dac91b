#pragma once
// Which pixels a line or an ellipse covers, clipped to a W x H bitmap. The generators emit
// pixels and row spans to a sink and never touch memory themselves: the canvas writes what
// they emit, and the tests count it.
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
// Ellipses, in the half-open rectangle [L, R) x [T, B), W = R - L, H = B - T. Pixel (x, y) is
// in the ellipse inscribed in that rectangle when its centre is:
//     X = 2x + 1 - (L + R),  Y = 2y + 1 - (T + B),   X^2 H^2 + Y^2 W^2 <= W^2 H^2.
// Each row of it is one span, symmetric about the centre, and the rows mirror top to bottom.
// The "interior" is the set of pixels that are both
//   - in the inner ellipse, the one inscribed in the rectangle shrunk by the pen width p on
//     every side (same centre, W - 2p by H - 2p), and
//   - not on the ellipse's edge: their four neighbours (left, right, above, below) are all
//     in the ellipse.
// The outline is the ellipse minus its interior, the fill is the interior. The first rule
// makes the outline p pixels thick; the second one keeps the one-pixel outline free of gaps
// where the inner ellipse's rounding would open one. Both are intervals per row, so the
// outline of a row is one span (the interior is empty) or two, and the fill one span.
//
// All arithmetic on coordinates is 64-bit and all products that may exceed 2^63 are done
// in unsigned 128-bit arithmetic, so any 32-bit coordinates are exact. A figure costs at
// most one step per visible column or row: clipping is analytic.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rollograph::raster {

__extension__ typedef unsigned __int128 U128;

// Bounding box of what a generator emitted, half-open; empty when left >= right.
struct Extent {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The moves of a line's cursor, in pixels: one step along the major axis, one along the
// minor axis, and from a pixel to its partner in a two-pixel line.
struct LineSteps {
    int majorX, majorY, minorX, minorY, partnerX, partnerY;
};

namespace detail {

inline U128 Sq(int64_t v) { return static_cast<U128>(static_cast<uint64_t>(v)) * static_cast<uint64_t>(v); }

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
template <bool XMajor, class Sink>
Extent InsideLine(int64_t u0, int64_t v0, int64_t du, int64_t dv, Sink& sink)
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

// t^2 H^2 for 0 <= t <= W + 1 and 32-bit sizes: t H < 2^64, so it is the square of a 64-bit
// product, cheaper than a product of 128-bit numbers.
inline U128 SquaredTimes(int64_t t, int64_t H)
{
    const uint64_t v = static_cast<uint64_t>(t) * static_cast<uint64_t>(H);
    return static_cast<U128>(v) * v;
}

// The largest t = W - 1 (mod 2), 0 <= t <= W - 1, with t^2 H^2 <= rhs, searched from an
// estimate of it; negative when there is none. The estimate only decides how long the search
// takes, never its result.
inline int64_t LargestFit(int64_t W, int64_t H, U128 rhs, double estimate)
{
    int64_t t = estimate >= static_cast<double>(W) ? W - 1 : static_cast<int64_t>(estimate);
    if (((t ^ (W - 1)) & 1) != 0) --t;
    while (t >= 0 && SquaredTimes(t, H) > rhs) t -= 2;
    while (t + 2 <= W - 1 && SquaredTimes(t + 2, H) <= rhs) t += 2;
    return t;
}

// W sqrt(H^2 - Y^2) / H, the half-width t of row |Y| = absY before rounding, in doubles made
// from 64-bit values: converting the exact 128-bit products to double would cost more than
// the rest of the row. Off by far less than one for any 32-bit sizes.
inline double HalfWidthEstimate(int64_t H, int64_t absY, double widthPerHeight)
{
    return std::sqrt(static_cast<double>(H - absY) * static_cast<double>(H + absY)) * widthPerHeight;
}

// W^2 (H^2 - Y^2), the right-hand side of the test of row |Y| = absY < H.
inline U128 RowBound(U128 w2, int64_t H, int64_t absY)
{
    // (H - |Y|) (H + |Y|) = H^2 - Y^2 < 2^64.
    return w2 * (static_cast<uint64_t>(H - absY) * static_cast<uint64_t>(H + absY));
}

// The span of row |Y| = absY of the ellipse inscribed in a W x H rectangle, as its inset from
// the rectangle's left (and right) edge; W when the row is empty or not a row of the
// rectangle. absY has the parity of H - 1.
inline int64_t OuterInset(int64_t W, int64_t H, int64_t absY)
{
    if (W <= 0 || absY >= H) return W;
    // Largest t = |X| with t = W - 1 (mod 2), 0 <= t <= W - 1, t^2 H^2 <= W^2 (H^2 - Y^2).
    const double estimate = HalfWidthEstimate(H, absY, static_cast<double>(W) / static_cast<double>(H));
    const int64_t t = LargestFit(W, H, RowBound(Sq(W), H, absY), estimate);
    return t < 0 ? W : (W - 1 - t) / 2;
}

// The half-width t of a row from scratch, as OuterInset finds it, from rhs = W^2 (H^2 - Y^2)
// and an estimate. With it, the left side of the test for t + 2, (t + 2)^2 H^2, and what that
// grows by when t does, ((t + 4)^2 - (t + 2)^2) H^2 = (4t + 12) H^2. An empty row has t = -1
// (W even; the next candidate is t = 1); with W odd, t = 0 always fits.
struct RowFit {
    int64_t t;
    U128 next, nextStep;
};

[[gnu::noinline]] inline RowFit FitRow(int64_t W, int64_t H, U128 h2, U128 rhs, double estimate)
{
    const int64_t t = LargestFit(W, H, rhs, estimate);
    return { t, SquaredTimes(t + 2, H), h2 * static_cast<uint64_t>(4 * t + 12) };
}

// The insets OuterInset gives for count rows of the W x H ellipse, from row |Y| = absY towards
// the middle one (|Y| down by 2 a row, to 0 or 1 at most), as store(i, inset) for
// i = 0 ... count - 1. Both sides of the test t^2 H^2 <= W^2 (H^2 - Y^2) are kept up to date
// by adding their differences, (t + 2)^2 - t^2 = 4t + 4 and Y^2 - (Y - 2)^2 = 4Y - 4, which
// themselves change by 8 a step: a row whose span grows by a few pixels costs a few 128-bit
// additions and comparisons. Near the top and the bottom of a large ellipse the span can
// grow by thousands of pixels a row; there t is found from scratch, as OuterInset does.
template <class Store>
void WalkInsets(int64_t W, int64_t H, int64_t absY, int64_t count, Store&& store)
{
    // Steps of t by 2 tried on a row before finding t from scratch.
    constexpr int64_t kMaxSteps = 8;
    if (count <= 0) return;
    const double ratio = static_cast<double>(W) / static_cast<double>(H);
    const U128 w2 = Sq(W), h2 = Sq(H), w2x8 = w2 * 8, h2x8 = h2 * 8;
    U128 rhs = RowBound(w2, H, absY);
    U128 rhsStep = absY >= 1 ? w2 * static_cast<uint64_t>(4 * absY - 4) : 0; // rhs's growth on the next row
    RowFit fit = FitRow(W, H, h2, rhs, HalfWidthEstimate(H, absY, ratio));
    // Locals, so that the 128-bit values stay in register pairs.
    int64_t t = fit.t;
    U128 next = fit.next, nextStep = fit.nextStep;
    const int64_t last = W - 1;
    int64_t steps = 0; // how far t moved on the last row, in steps of 2
    for (int64_t i = 0;;) {
        store(i, t < 0 ? W : (last - t) >> 1);
        if (++i == count) return;
        absY -= 2;
        rhs += rhsStep;
        rhsStep -= w2x8;
        // The span's growth from row to row only shrinks towards the middle, give or take a
        // step of rounding, so a row that took many steps announces that the next one will.
        int64_t k = 0;
        if (steps <= kMaxSteps) {
            while (next <= rhs && t + 2 <= last) {
                if (k == kMaxSteps) break;
                t += 2;
                next += nextStep;
                nextStep += h2x8;
                ++k;
            }
            if (k < kMaxSteps || next > rhs || t + 2 > last) {
                steps = k;
                continue;
            }
        }
        const int64_t from = t;
        fit = FitRow(W, H, h2, rhs, HalfWidthEstimate(H, absY, ratio));
        t = fit.t;
        next = fit.next;
        nextStep = fit.nextStep;
        steps = k + ((t - from) >> 1);
    }
}

// Whether the centre (X, Y), in the doubled coordinates above, is in the W x H ellipse.
inline bool InEllipse(int64_t W, int64_t H, int64_t X, int64_t Y)
{
    if (W <= 0 || H <= 0) return false;
    const int64_t ax = X < 0 ? -X : X, ay = Y < 0 ? -Y : Y;
    if (ax > W || ay > H) return false;
    return Sq(ax) * Sq(H) <= Sq(W) * (static_cast<uint64_t>(H - ay) * static_cast<uint64_t>(H + ay));
}

} // namespace detail

// Lines from (x0, y0) to (x1, y1), width 1 or 2, clipped to [0, clipW) x [0, clipH).
// sink.LineCursor(x, y, steps) makes a cursor at the pixel of the first visible step (which
// may lie just outside the bitmap, on row or column -1, when only its partner is visible);
// the cursor's Plot() and PlotPartner() cover a pixel, each once, and Major() and Minor()
// move it by the steps given.
template <class Sink>
Extent Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int width, int clipW, int clipH, Sink&& sink)
{
    const int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
    const bool wide = width >= 2;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // The trace's short segments: thin, and wholly inside.
    const auto inside = [](int32_t v, int size) { return v >= 0 && v < size; };
    if (!wide && inside(x0, clipW) && inside(x1, clipW) && inside(y0, clipH) && inside(y1, clipH)) {
        if (xMajor) return detail::InsideLine<true>(x0, y0, dx, dy, sink);
        return detail::InsideLine<false>(y0, x0, dy, dx, sink);
    }
    if (xMajor)
        return detail::MajorLine<true>(x0, y0, dx, dy, wide, clipW, clipH, sink);
    return detail::MajorLine<false>(y0, x0, dy, dx, wide, clipH, clipW, sink);
}

// The row insets of ellipses: per row, the inset of the ellipse's span and of its interior
// (see above), W standing for "empty". Rows mirror, so only the upper half is kept: row m of
// it is row m and row H - 1 - m of the rectangle. An animation draws the same few sizes every
// frame, so the rows of the last few sizes are kept:
//   - an ellipse up to kMaxWholeHeight rows high keeps a table of its whole upper half, whose
//     rows are computed when first asked for, so that a large ellipse of which little is
//     visible costs only its visible rows;
//   - a taller one keeps a window, the run of rows it was last drawn with, computed in one go
//     by walking from row to row. The next figure of the same size (the erase pass draws
//     the same figure again; a moving figure comes back a few rows away) computes only the
//     rows that are not in the window yet.
class EllipseRows {
public:
    struct Insets {
        int64_t outer, inner;
    };

    // Chooses the W x H rectangle and pen width for the calls of Upper that follow, which
    // will mostly ask for rows [mLo, mHi) of the upper half, 0 <= mLo < mHi <= (H + 1) / 2.
    // maxRows is the most rows a figure on this bitmap can ask for: the room a window is
    // given when it is made, so that it never has to grow while an animation runs.
    void Select(int64_t W, int64_t H, int pen, int64_t mLo, int64_t mHi, int64_t maxRows)
    {
        w_ = W;
        h_ = H;
        pen_ = pen;
        ++clock_;
        const bool whole = H <= kMaxWholeHeight;
        Table* victim = &tables_[0];
        Table* overlapping = nullptr; // a window of this size that shares rows with [mLo, mHi)
        for (Table& t : tables_) {
            if (t.w == W && t.h == H && t.pen == pen) {
                const int64_t end = t.base + static_cast<int64_t>(t.rows.size());
                if (whole || (t.base <= mLo && mHi <= end)) {
                    t.lastUse = clock_;
                    table_ = &t;
                    return;
                }
                if (overlapping == nullptr && t.base < mHi && mLo < end) overlapping = &t;
            }
            if (t.lastUse < victim->lastUse) victim = &t;
        }
        Table& t = overlapping != nullptr ? *overlapping : *victim;
        t.w = W;
        t.h = H;
        t.pen = pen;
        t.lastUse = clock_;
        table_ = &t;
        if (whole) {
            t.base = 0;
            t.rows.assign(static_cast<std::size_t>((H + 1) / 2), Insets { -1, -1 });
            return;
        }
        if (overlapping == nullptr) t.rows.clear();
        Frame(t, mLo, mHi, maxRows);
    }

    // The rows chosen by Select, for a loop over them. It holds a copy of where the table is,
    // which a loop keeps in registers: the table itself would be read again after every
    // pixel written, since the writes could alias it.
    class View {
    public:
        // Row m of the upper half (0 <= m < (H + 1) / 2), which is also row H - 1 - m.
        Insets Upper(int64_t m) const
        {
            const uint64_t i = static_cast<uint64_t>(m - base_);
            if (i < size_) {
                const Insets e = rows_[i];
                if (e.inner >= 0) return e;
            }
            return owner_->Compute(m);
        }

    private:
        friend class EllipseRows;
        EllipseRows* owner_;
        const Insets* rows_;
        int64_t base_;
        uint64_t size_;
    };

    View Rows()
    {
        View v;
        v.owner_ = this;
        v.rows_ = table_->rows.data();
        v.base_ = table_->base;
        v.size_ = table_->rows.size();
        return v;
    }

    Insets Upper(int64_t m) { return Rows().Upper(m); }

private:
    static constexpr int64_t kMaxWholeHeight = 1 << 14;

    struct Table {
        int64_t w = 0, h = 0;
        int pen = 0;
        uint64_t lastUse = 0;
        int64_t base = 0;         // the row of the upper half that rows[0] holds
        std::vector<Insets> rows; // -1: not computed yet
    };

    // Makes window t hold rows [lo, hi): the rows it already holds of those move to their new
    // places, the others are walked.
    void Frame(Table& t, int64_t lo, int64_t hi, int64_t maxRows)
    {
        const int64_t size = static_cast<int64_t>(t.rows.size()), end = t.base + size;
        const int64_t keepLo = std::max(lo, t.base), keepHi = std::min(hi, end);
        t.rows.reserve(static_cast<std::size_t>(std::max(hi - lo, maxRows)));
        t.rows.resize(static_cast<std::size_t>(std::max(hi - lo, size)));
        Insets* rows = t.rows.data();
        if (keepLo < keepHi) {
            std::memmove(rows + (keepLo - lo), rows + (keepLo - t.base),
                         static_cast<std::size_t>(keepHi - keepLo) * sizeof(Insets));
            Walk(lo, keepLo, rows);
            Walk(keepHi, hi, rows + (keepHi - lo));
        } else {
            Walk(lo, hi, rows);
        }
        t.rows.resize(static_cast<std::size_t>(hi - lo));
        t.base = lo;
    }

    // Rows [lo, hi) of the upper half into out[0 ...], walking from each row to the next:
    // first the outer insets, of the rows from lo - 1 to hi since a row's interior depends
    // on the spans above and below it, then the interiors.
    void Walk(int64_t lo, int64_t hi, Insets* out) const
    {
        if (lo >= hi) return;
        const int64_t n = hi - lo, half = (h_ + 1) / 2;
        const int64_t above = detail::OuterInset(w_, h_, h_ + 1 - 2 * lo); // W above the top row
        int64_t below = w_;
        detail::WalkInsets(w_, h_, h_ - 1 - 2 * lo, hi < half ? n + 1 : n, [&](int64_t i, int64_t inset) {
            if (i < n) out[i].outer = inset;
            else below = inset;
        });
        // Past the middle, row hi is the mirror image of row H - 1 - hi.
        if (hi == half) {
            const int64_t j = h_ - 1 - hi - lo;
            below = j < 0 ? above : out[j].outer;
        }

        // The inner ellipse's rows: from row pen on, where |Y| < H - 2 pen.
        const int64_t wi = w_ - 2 * pen_, hi2 = h_ - 2 * pen_;
        const int64_t first = wi > 0 && hi2 > 0 ? std::min(std::max<int64_t>(pen_ - lo, 0), n) : n;
        for (int64_t i = 0; i < first; ++i) out[i].inner = w_;
        if (first < n)
            detail::WalkInsets(wi, hi2, h_ - 1 - 2 * (lo + first), n - first, [&](int64_t i, int64_t k) {
                out[first + i].inner = k < wi ? k + pen_ : w_;
            });
        for (int64_t i = 0; i < n; ++i) {
            const int64_t up = i == 0 ? above : out[i - 1].outer;
            const int64_t down = i + 1 == n ? below : out[i + 1].outer;
            out[i].inner = std::min(std::max({ out[i].inner, out[i].outer + 1, up, down }), w_);
        }
    }

    // Row m of the upper half, computed (and kept, when the table holds the whole upper half).
    // Out of line, so that the lookup in Upper stays small enough to inline.
    [[gnu::noinline]] Insets Compute(int64_t m)
    {
        const int64_t absY = h_ - 1 - 2 * m;
        const int64_t wi = w_ - 2 * pen_, hi = h_ - 2 * pen_;
        int64_t inner = w_;
        if (wi > 0 && hi > 0 && absY < hi) {
            const int64_t k = detail::OuterInset(wi, hi, absY);
            if (k < wi) inner = k + pen_;
        }
        const int64_t outer = Outer(m);
        inner = std::min(std::max({ inner, outer + 1, Outer(m - 1), Outer(m + 1) }), w_);
        if (h_ <= kMaxWholeHeight) table_->rows[static_cast<std::size_t>(m)].inner = inner;
        return { outer, inner };
    }

    // The ellipse's inset on row j, any j (rows outside the rectangle are empty).
    int64_t Outer(int64_t j)
    {
        if (j < 0 || j >= h_) return w_;
        const int64_t m = std::min(j, h_ - 1 - j);
        if (h_ > kMaxWholeHeight) return detail::OuterInset(w_, h_, h_ - 1 - 2 * m);
        int64_t& outer = table_->rows[static_cast<std::size_t>(m)].outer;
        if (outer < 0) outer = detail::OuterInset(w_, h_, h_ - 1 - 2 * m);
        return outer;
    }

    std::array<Table, 8> tables_;
    Table* table_ = nullptr;
    uint64_t clock_ = 0;
    int64_t w_ = 0, h_ = 0;
    int pen_ = 1;
};

namespace detail {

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
