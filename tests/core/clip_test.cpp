// Clipping to a box: segments and ellipses, including those far larger than the box, against
// tables of known cuts and against sampling.

#include "core/figures/clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace rollograph {
namespace {

const PixelBox kBox { 0, 0, 500, 500 };

TEST(ClipSegment, KnownCuts)
{
    struct Case {
        const char* name;
        PixelPoint a, b;
        bool visible;
        PixelPoint from, to;
        bool cutFrom = false, cutTo = false;
    };
    const Case cases[] = {
        { "inside", { 10, 20 }, { 30, 40 }, true, { 10, 20 }, { 30, 40 } },
        { "on an edge", { 0, 20 }, { 0, 40 }, true, { 0, 20 }, { 0, 40 } },
        { "leaves on the right", { 400, 100 }, { 600, 300 }, true, { 400, 100 }, { 500, 200 }, false, true },
        { "enters from the top", { 100, -100 }, { 300, 100 }, true, { 200, 0 }, { 300, 100 }, true, false },
        { "through two edges", { -100, 250 }, { 700, 250 }, true, { 0, 250 }, { 500, 250 }, true, true },
        { "through a corner's two edges", { -10, 20 }, { 20, -10 }, true, { 0, 10 }, { 10, 0 }, true, true },
        { "left of the box", { -10, 20 }, { -1, 400 }, false, { }, { } },
        { "below it", { 10, 501 }, { 400, 900 }, false, { }, { } },
        { "past a corner", { -10, 5 }, { 5, -10 }, false, { }, { } },
        { "touching a corner only", { -10, 10 }, { 10, -10 }, false, { }, { } },
        { "leaving from an edge", { 500, 100 }, { 600, 100 }, false, { }, { } },
        { "a point inside", { 5, 5 }, { 5, 5 }, true, { 5, 5 }, { 5, 5 } },
        { "a point outside", { -5, 5 }, { -5, 5 }, false, { }, { } },
        // A pen arm from beyond the 32-bit pixels' reach: cut exactly at the edge.
        { "from 1.25e9 away", { 1.25e9 + 0.5, 251 }, { 470.5, 251 }, true, { 500, 251 }, { 470.5, 251 }, true, false },
    };
    for (const Case& c : cases) {
        const ClippedSegment s = ClipSegment(c.a, c.b, kBox);
        EXPECT_EQ(s.visible, c.visible) << c.name;
        if (!c.visible) continue;
        EXPECT_EQ(s.from, c.from) << c.name;
        EXPECT_EQ(s.to, c.to) << c.name;
        EXPECT_EQ(s.cutFrom, c.cutFrom) << c.name;
        EXPECT_EQ(s.cutTo, c.cutTo) << c.name;
    }
}

// Huge diagonal segments keep their line through the box to a millionth of a pixel.
TEST(ClipSegment, FarEndsKeepTheLine)
{
    for (const double far : { 1e6, 1e9, 2.1e9 }) {
        const PixelPoint a { -far, -far + 1 }, b { far + 3, far + 4 };  // y = x + 1
        const ClippedSegment s = ClipSegment(a, b, kBox);
        ASSERT_TRUE(s.visible) << far;
        EXPECT_EQ(s.from.x, 0) << far;
        EXPECT_NEAR(s.from.y, 1, 1e-6) << far;
        EXPECT_EQ(s.to.y, 500) << far;
        EXPECT_NEAR(s.to.x, 499, 1e-6) << far;
    }
}

// Random segments against points sampled along them: the cut part holds exactly the samples
// inside the box, its ends are on the segment, inside the box, and on an edge when cut.
TEST(ClipSegment, AgreesWithSampling)
{
    std::mt19937 random(4242);
    std::uniform_real_distribution<double> coordinate(-300, 800);
    for (int trial = 0; trial < 2000; ++trial) {
        const PixelPoint a { coordinate(random), coordinate(random) }, b { coordinate(random), coordinate(random) };
        const ClippedSegment s = ClipSegment(a, b, kBox);
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const auto along = [&](PixelPoint p) { return ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (length * length); };
        if (s.visible) {
            for (const PixelPoint p : { s.from, s.to }) {
                ASSERT_TRUE(kBox.Contains(p)) << trial;
                ASSERT_LT(std::fabs((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / length, 1e-9) << trial;
            }
            const auto onEdge = [](PixelPoint p) { return p.x == 0 || p.x == 500 || p.y == 0 || p.y == 500; };
            ASSERT_TRUE(!s.cutFrom || onEdge(s.from)) << trial;
            ASSERT_TRUE(!s.cutTo || onEdge(s.to)) << trial;
        }
        for (int i = 0; i <= 200; ++i) {
            const double t = i / 200.0;
            const PixelPoint p { a.x + t * (b.x - a.x), a.y + t * (b.y - a.y) };
            // Away from the edges, so that rounding decides nothing.
            if (p.x > -1e-6 && p.x < 1e-6) continue;
            const bool inside = p.x > 1e-6 && p.x < 500 - 1e-6 && p.y > 1e-6 && p.y < 500 - 1e-6;
            const bool outside = p.x < -1e-6 || p.x > 500 + 1e-6 || p.y < -1e-6 || p.y > 500 + 1e-6;
            if (inside) {
                ASSERT_TRUE(s.visible) << trial;
                ASSERT_GE(t, along(s.from) - 1e-9) << trial;
                ASSERT_LE(t, along(s.to) + 1e-9) << trial;
            } else if (outside && s.visible) {
                ASSERT_TRUE(t < along(s.from) + 1e-9 || t > along(s.to) - 1e-9) << trial;
            }
        }
    }
}

TEST(ClipEllipse, KnownCases)
{
    struct Case {
        const char* name;
        PixelPoint centre;
        double rx, ry;
        bool whole;
        int arcs;
    };
    const Case cases[] = {
        { "inside", { 250, 250 }, 100, 100, true, 1 },
        { "touching the edges from inside", { 250, 250 }, 250, 250, true, 1 },
        { "beyond the right edge", { 900, 250 }, 100, 50, false, 0 },
        { "surrounding the box", { 250, 250 }, 400, 400, false, 0 },
        { "crossing the left edge", { 0, 250 }, 100, 100, false, 1 },
        { "about a corner", { 500, 500 }, 100, 60, false, 1 },
        { "crossing every edge", { 250, 250 }, 300, 300, false, 4 },
        { "a wide ellipse crossing two edges", { 250, 250 }, 400, 100, false, 2 },
    };
    for (const Case& c : cases) {
        const ClippedEllipse e = ClipEllipse(c.centre, c.rx, c.ry, kBox);
        EXPECT_EQ(e.whole, c.whole) << c.name;
        EXPECT_EQ(e.count, c.arcs) << c.name;
    }
    // The corner's quarter: from the bottom edge round to the right edge (y down, t clockwise).
    const ClippedEllipse corner = ClipEllipse({ 500, 500 }, 100, 60, kBox);
    EXPECT_EQ(corner.arcs[0].At(corner.arcs[0].from), (PixelPoint { 400, 500 }));
    EXPECT_NEAR(corner.arcs[0].At(corner.arcs[0].to).x, 500, 1e-9);
    EXPECT_NEAR(corner.arcs[0].At(corner.arcs[0].to).y, 440, 1e-9);
}

// Circles of radius up to 2e9 pixels whose rim crosses the box: the arcs lie on the circle to
// a millionth of a pixel (as the bitmap's own would) and end on the box's edges.
TEST(ClipEllipse, HugeCirclesCrossingTheBoxStayExact)
{
    for (const double r : { 2e8, 1e9, 2e9 }) {
        // The rim passes x = 249 at y = 250, the centre far to the left.
        const PixelPoint centre { 249 - r, 250 };
        const ClippedEllipse e = ClipEllipse(centre, r, r, kBox);
        ASSERT_EQ(e.count, 1) << r;
        const EllipseArc& arc = e.arcs[0];
        for (int i = 0; i <= 16; ++i) {
            const Ext t = arc.from + (arc.to - arc.from) * i / 16;
            const PixelPoint p = arc.At(t);
            const Ext dx = static_cast<Ext>(p.x) - centre.x, dy = static_cast<Ext>(p.y) - centre.y;
            ASSERT_NEAR(static_cast<double>(std::sqrt(dx * dx + dy * dy) - r), 0, 1e-6) << r << " at " << i;
            ASSERT_LE(p.x, 249 + 1e-6);
            ASSERT_GE(p.x, 249 - 250 * 250 / (2 * r) - 1e-6);
        }
        EXPECT_NEAR(arc.At(arc.from).y, 0, 1e-6) << r;
        EXPECT_NEAR(arc.At(arc.to).y, 500, 1e-6) << r;
    }
}

// Random ellipses against points sampled on them: a point well inside the box lies on an arc,
// one well outside on none.
TEST(ClipEllipse, AgreesWithSampling)
{
    std::mt19937 random(777);
    std::uniform_real_distribution<double> coordinate(-400, 900), radius(1, 700);
    constexpr Ext kTwoPiExt = 6.283185307179586477L;
    for (int trial = 0; trial < 1000; ++trial) {
        const PixelPoint centre { coordinate(random), coordinate(random) };
        const double rx = radius(random), ry = radius(random);
        const ClippedEllipse e = ClipEllipse(centre, rx, ry, kBox);
        for (int i = 0; i < 720; ++i) {
            const Ext t = kTwoPiExt * i / 720;
            const EllipseArc whole { centre, rx, ry, 0, kTwoPiExt };
            const PixelPoint p = whole.At(t);
            const double margin = 1e-6;
            const bool inside = p.x > margin && p.x < 500 - margin && p.y > margin && p.y < 500 - margin;
            const bool outside = p.x < -margin || p.x > 500 + margin || p.y < -margin || p.y > 500 + margin;
            bool onArc = false;
            for (int k = 0; k < e.count; ++k) {
                for (const Ext turn : { -kTwoPiExt, Ext(0), kTwoPiExt }) {
                    onArc = onArc || (t + turn >= e.arcs[static_cast<std::size_t>(k)].from - 1e-12 && t + turn <= e.arcs[static_cast<std::size_t>(k)].to + 1e-12);
                }
            }
            ASSERT_TRUE(!inside || onArc) << trial << " t " << static_cast<double>(t);
            ASSERT_TRUE(!outside || !onArc) << trial << " t " << static_cast<double>(t);
        }
    }
}

} // namespace
} // namespace rollograph
