#include "core/raster/ellipse_rows.h"

#include "core/raster/wide_int.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace rollograph::raster {

namespace detail {
namespace {

// t^2 H^2 for 0 <= t <= W + 1 and 32-bit sizes: t H < 2^64, so it is the square of a 64-bit
// product, cheaper than a product of 128-bit numbers.
U128 SquaredTimes(int64_t t, int64_t H)
{
    const uint64_t v = static_cast<uint64_t>(t) * static_cast<uint64_t>(H);
    return static_cast<U128>(v) * v;
}

// The largest t = W - 1 (mod 2), 0 <= t <= W - 1, with t^2 H^2 <= rhs, searched from an
// estimate of it; negative when there is none. The estimate only decides how long the search
// takes, never its result.
int64_t LargestFit(int64_t W, int64_t H, U128 rhs, double estimate)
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
double HalfWidthEstimate(int64_t H, int64_t absY, double widthPerHeight)
{
    return std::sqrt(static_cast<double>(H - absY) * static_cast<double>(H + absY)) * widthPerHeight;
}

// W^2 (H^2 - Y^2), the right-hand side of the test of row |Y| = absY < H.
U128 RowBound(U128 w2, int64_t H, int64_t absY)
{
    // (H - |Y|) (H + |Y|) = H^2 - Y^2 < 2^64.
    return w2 * (static_cast<uint64_t>(H - absY) * static_cast<uint64_t>(H + absY));
}

// The span of row |Y| = absY of the ellipse inscribed in a W x H rectangle, as its inset from
// the rectangle's left (and right) edge; W when the row is empty or not a row of the
// rectangle. absY has the parity of H - 1.
int64_t OuterInset(int64_t W, int64_t H, int64_t absY)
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

[[gnu::noinline]] RowFit FitRow(int64_t W, int64_t H, U128 h2, U128 rhs, double estimate)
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

} // namespace
} // namespace detail

void EllipseRows::Select(int64_t W, int64_t H, int pen, int64_t mLo, int64_t mHi, int64_t maxRows)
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

void EllipseRows::Frame(Table& t, int64_t lo, int64_t hi, int64_t maxRows)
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

void EllipseRows::Walk(int64_t lo, int64_t hi, Insets* out) const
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

EllipseRows::Insets EllipseRows::Compute(int64_t m)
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

int64_t EllipseRows::Outer(int64_t j)
{
    if (j < 0 || j >= h_) return w_;
    const int64_t m = std::min(j, h_ - 1 - j);
    if (h_ > kMaxWholeHeight) return detail::OuterInset(w_, h_, h_ - 1 - 2 * m);
    int64_t& outer = table_->rows[static_cast<std::size_t>(m)].outer;
    if (outer < 0) outer = detail::OuterInset(w_, h_, h_ - 1 - 2 * m);
    return outer;
}

} // namespace rollograph::raster
