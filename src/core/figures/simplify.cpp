#include "core/figures/simplify.h"

#include <algorithm>
#include <utility>

namespace rollograph {

namespace {

// How far along the chord from a to b the point nearest p lies, from 0 to 1, and the square
// of the distance to it.
struct Nearest {
    double t, distance2;
};

Nearest NearestOnChord(PixelPoint p, PixelPoint a, PixelPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return { t, ex * ex + ey * ey };
}

// Rounding may make points in a straight row seem to step back by a hair.
constexpr double kBackwardSlack = 1e-12;
// At most this many points between two that stay: the cost of a window is bounded by its
// square, so the whole by the path's length times this.
constexpr std::size_t kWindow = kSimplifyWindow;

} // namespace

void SimplifyPath(std::span<const PixelPoint> path, double tolerance, std::vector<PixelPoint>& out)
{
    const std::size_t n = path.size();
    if (n <= 2) {
        out.insert(out.end(), path.begin(), path.end());
        return;
    }
    const double limit = tolerance * tolerance;
    std::vector<bool> keep(n, false);
    // The ranges still to look at, as a stack instead of recursion. They start as windows of
    // kWindow points whose ends stay: a trace that runs round the same curve hundreds of times
    // would otherwise be split one round at a time, each split scanning all the rounds left.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t first = 0; first + 1 < n; first += kWindow) {
        const std::size_t last = std::min(first + kWindow, n - 1);
        keep[first] = keep[last] = true;
        ranges.emplace_back(first, last);
    }
    while (!ranges.empty()) {
        const auto [first, last] = ranges.back();
        ranges.pop_back();
        double farthest = -1, furthest = 0, lastT = 0;
        std::size_t far = first, ahead = first, turn = 0;
        for (std::size_t i = first + 1; i < last; ++i) {
            const Nearest q = NearestOnChord(path[i], path[first], path[last]);
            if (q.distance2 > farthest) {
                farthest = q.distance2;
                far = i;
            }
            // Where the points first turn back along the chord, the furthest one before.
            if (turn == 0 && q.t < lastT - kBackwardSlack) turn = ahead;
            if (q.t > furthest) {
                furthest = q.t;
                ahead = i;
            }
            lastT = q.t;
        }
        std::size_t at;
        if (farthest > limit) {
            at = far;
        } else if (turn != 0) {
            at = turn;
        } else {
            continue;
        }
        keep[at] = true;
        if (at - first > 1) ranges.emplace_back(first, at);
        if (last - at > 1) ranges.emplace_back(at, last);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (keep[i]) out.push_back(path[i]);
    }
}

} // namespace rollograph
