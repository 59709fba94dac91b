#pragma once
// The row insets of ellipses: which pixels of each row an ellipse and its interior cover, as
// core/raster/ellipse_spans.h draws them, kept for the last few sizes drawn.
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
// in unsigned 128-bit arithmetic, so any 32-bit coordinates are exact.

#include <array>
#include <cstdint>
#include <vector>

namespace rollograph::raster {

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
    void Select(int64_t W, int64_t H, int pen, int64_t mLo, int64_t mHi, int64_t maxRows);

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
    void Frame(Table& t, int64_t lo, int64_t hi, int64_t maxRows);

    // Rows [lo, hi) of the upper half into out[0 ...], walking from each row to the next:
    // first the outer insets, of the rows from lo - 1 to hi since a row's interior depends
    // on the spans above and below it, then the interiors.
    void Walk(int64_t lo, int64_t hi, Insets* out) const;

    // Row m of the upper half, computed (and kept, when the table holds the whole upper half).
    // Out of line, so that the lookup in Upper stays small enough to inline.
    [[gnu::noinline]] Insets Compute(int64_t m);

    // The ellipse's inset on row j, any j (rows outside the rectangle are empty).
    int64_t Outer(int64_t j);

    std::array<Table, 8> tables_;
    Table* table_ = nullptr;
    uint64_t clock_ = 0;
    int64_t w_ = 0, h_ = 0;
    int pen_ = 1;
};

} // namespace rollograph::raster
