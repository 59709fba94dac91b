// Simplifying a polyline: the points that must stay, and over random walks the promise that no
// point of the old path lies further than the tolerance from the new one.

#include "core/figures/simplify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace rollograph {
namespace {

std::vector<PixelPoint> Simplified(const std::vector<PixelPoint>& path, double tolerance)
{
    std::vector<PixelPoint> out = { { -1, -1 } };  // appended to, never cleared
    SimplifyPath(path, tolerance, out);
    EXPECT_EQ(out[0], (PixelPoint { -1, -1 }));
    out.erase(out.begin());
    return out;
}

TEST(Simplify, KeepsWhatMattersAndDropsTheRest)
{
    struct Case {
        const char* name;
        std::vector<PixelPoint> path;
        double tolerance;
        std::vector<PixelPoint> kept;
    };
    const Case cases[] = {
        { "empty", { }, 1, { } },
        { "one point", { { 1, 2 } }, 1, { { 1, 2 } } },
        { "two points", { { 1, 2 }, { 3, 4 } }, 1, { { 1, 2 }, { 3, 4 } } },
        { "collinear", { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 5, 0 } }, 0, { { 0, 0 }, { 5, 0 } } },
        { "a zigzag below the tolerance", { { 0, 0 }, { 1, 0.1 }, { 2, -0.1 }, { 3, 0 } }, 0.2, { { 0, 0 }, { 3, 0 } } },
        { "a zigzag above it", { { 0, 0 }, { 1, 0.3 }, { 2, -0.3 }, { 3, 0 } }, 0.2, { { 0, 0 }, { 1, 0.3 }, { 2, -0.3 }, { 3, 0 } } },
        { "a corner", { { 0, 0 }, { 5, 0 }, { 5, 5 } }, 1, { { 0, 0 }, { 5, 0 }, { 5, 5 } } },
        // Beyond the end of the chord: near the line through it, far from the segment.
        { "an overshoot", { { 0, 0 }, { 10, 0 }, { 5, 0 } }, 1, { { 0, 0 }, { 10, 0 }, { 5, 0 } } },
        { "a closed loop", { { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 }, { 0, 0 } }, 0.5,
          { { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 }, { 0, 0 } } },
        { "back and forth", { { 0, 0 }, { 3, 0 }, { 0, 0 } }, 0.5, { { 0, 0 }, { 3, 0 }, { 0, 0 } } },
        // Going back over the line is not the line once: the pen lays its ink three times.
        { "three times over", { { 0, 0 }, { 3, 0 }, { 0, 0 }, { 3, 0 } }, 0, { { 0, 0 }, { 3, 0 }, { 0, 0 }, { 3, 0 } } },
        { "turning back inside the chord", { { 0, 0 }, { 2, 0 }, { 1, 0.1 }, { 3, 0 } }, 0.5,
          { { 0, 0 }, { 2, 0 }, { 1, 0.1 }, { 3, 0 } } },
    };
    for (const Case& c : cases) EXPECT_EQ(Simplified(c.path, c.tolerance), c.kept) << c.name;
}

// Where along the segment from a to b the point nearest p lies (0 to 1), and how far it is.
std::pair<double, double> Nearest(PixelPoint p, PixelPoint a, PixelPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
    return { t, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) };
}

// Random walks, smooth and jagged, at several tolerances: the kept points are the old ones in
// order with both ends, and every old point lies within the tolerance of the kept segment
// that replaces it, each further along it than the one before: the old path can be followed
// along the new one in order.
TEST(Simplify, NeverMovesThePathByMoreThanTheTolerance)
{
    std::mt19937 random(20250101);
    std::normal_distribution<double> step(0, 1);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<PixelPoint> path(1 + random() % 3000);
        double heading = 0;
        for (std::size_t i = 1; i < path.size(); ++i) {
            heading += step(random) * (trial % 2 ? 0.05 : 1.0);
            path[i] = { path[i - 1].x + std::cos(heading), path[i - 1].y + std::sin(heading) };
        }
        const double tolerance = std::array { 0.0, 0.01, 0.19, 1.0, 5.0 }[static_cast<std::size_t>(trial % 5)];
        const std::vector<PixelPoint> kept = Simplified(path, tolerance);
        ASSERT_EQ(kept.front(), path.front());
        ASSERT_EQ(kept.back(), path.back());
        std::size_t k = 0;
        double along = 0;
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (k + 1 < kept.size() && path[i] == kept[k + 1] && i > 0) {
                ++k;
                along = 0;
            }
            if (path[i] == kept[k]) continue;
            ASSERT_LT(k + 1, kept.size()) << "trial " << trial << ": a kept point that is not in the path";
            const auto [t, distance] = Nearest(path[i], kept[k], kept[k + 1]);
            ASSERT_LE(distance, tolerance + 1e-9) << "trial " << trial << " point " << i;
            ASSERT_GE(t, along - 1e-9) << "trial " << trial << " point " << i << " turns back";
            along = t;
        }
        ASSERT_EQ(k + 1, kept.size()) << "trial " << trial << ": kept points out of order";
    }
}

} // namespace
} // namespace rollograph
