#pragma once
// What drawing changed on a bitmap, as a few pixel rectangles: the part of a window showing the
// bitmap that must be repainted. Every changed pixel lies in one of the rectangles; they may
// hold unchanged pixels too. At most kMaxRects are held and nothing is ever allocated.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace rollograph {

// A pixel rectangle, half-open: columns left <= x < right, rows top <= y < bottom.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool Empty() const { return left >= right || top >= bottom; }
    Rect United(const Rect& o) const
    {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return { std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                 std::max(bottom, o.bottom) };
    }
    // Pixels, 0 when empty.
    int64_t Area() const
    {
        return Empty() ? 0 : static_cast<int64_t>(right - left) * static_cast<int64_t>(bottom - top);
    }
    bool operator==(const Rect&) const = default;
};

class ChangedRects {
public:
    static constexpr int kMaxRects = 24;

    // Holds at most `most` rectangles, 1 to kMaxRects: each one costs a repaint a call of its
    // own, so a window may prefer a few larger ones.
    explicit ChangedRects(int most = kMaxRects) : most_(std::clamp(most, 1, kMaxRects)) { }

    // Adds `r` (an empty one is ignored). A rectangle whose union with one held costs no more
    // pixels than the two apart is merged with it, so that a figure erased and drawn again a
    // pixel away stays one rectangle; when all are taken, the union that adds the fewest
    // pixels is made.
    void Add(const Rect& r);

    std::span<const Rect> Rects() const { return { rects_.data(), static_cast<std::size_t>(count_) }; }
    bool Empty() const { return count_ == 0; }
    // The bounding rectangle of all held; empty when none are.
    Rect Bounds() const;
    void Clear() { count_ = 0; }

private:
    void Remove(int i) { rects_[static_cast<std::size_t>(i)] = rects_[static_cast<std::size_t>(--count_)]; }

    std::array<Rect, kMaxRects> rects_ { };
    int count_ = 0;
    int most_;
};

} // namespace rollograph
