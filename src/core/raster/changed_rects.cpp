/*
 * Keeps an unordered set of rectangles covering everything added: unions that cost no extra pixels
 * are made first, a forced one only when the set is full.
 */
#include "core/raster/changed_rects.h"

namespace rollograph {

void ChangedRects::Add(const Rect& r)
{
    if (r.Empty()) return;
    Rect merged = r;
    // A merge grows the rectangle, which may then be worth merging with another one.
    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i < count_; ++i) {
            const Rect& held = rects_[static_cast<std::size_t>(i)];
            const Rect u = held.United(merged);
            // Two 10 x 10 squares one column apart unite to 110 pixels against 200 and merge;
            // touching only at a corner, they would need 400 and stay apart.
            if (u.Area() <= held.Area() + merged.Area()) {
                merged = u;
                // This moves the last rectangle into slot i, so the scan starts over.
                Remove(i);
                again = true;
                break;
            }
        }
    }
    if (count_ == most_) {
        int best = 0;
        int64_t bestGrowth = INT64_MAX;
        for (int i = 0; i < count_; ++i) {
            const Rect& held = rects_[static_cast<std::size_t>(i)];
            const int64_t growth = held.United(merged).Area() - held.Area();
            if (growth < bestGrowth) {
                bestGrowth = growth;
                best = i;
            }
        }
        merged = merged.United(rects_[static_cast<std::size_t>(best)]);
        Remove(best);
        // A slot is now free, so this nested call cannot reach the full case again.
        Add(merged);
        return;
    }
    rects_[static_cast<std::size_t>(count_++)] = merged;
}

Rect ChangedRects::Bounds() const
{
    Rect bounds;
    for (const Rect& r : Rects()) bounds = bounds.United(r);
    return bounds;
}

} // namespace rollograph
