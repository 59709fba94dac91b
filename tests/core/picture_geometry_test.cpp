// Where the vector pictures put the figures against the bitmap's pixels, what is cut where a
// figure leaves the plane, and how closely curves and chords follow an ellipse.

#include "core/figures/picture_geometry.h"
#include "core/mechanism_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace rollograph {
namespace {

using namespace testing_rig;

// Every stroke of a layer: polylines as point lists, ellipses as they come.
class Strokes final : public StrokeSink {
public:
    void Begin(PixelPoint p) override { lines.push_back({ p }); }
    void To(PixelPoint p) override { lines.back().push_back(p); }
    void End() override { ++ended; }
    void Ellipse(const EllipseArc& arc, bool whole) override
    {
        arcs.push_back(arc);
        wholes.push_back(whole);
    }

    std::vector<std::vector<PixelPoint>> lines;
    std::vector<EllipseArc> arcs;
    std::vector<bool> wholes;
    int ended = 0;
};

Strokes Draw(const PlaneFigures& figures, PictureLayer layer)
{
    Strokes s;
    DrawLayer(figures, layer, s);
    EXPECT_EQ(s.ended, static_cast<int>(s.lines.size()));
    return s;
}

struct FiguresRig : Rig {
    PlaneFigures figures { m.Draw2D };
    FiguresRig() { m.SetDrawingObserver(&figures); }
};

// Each point of the trace lies inside the pixel the bitmap lights for it.
TEST(PictureGeometry, TracePointsLieInThePixelsTheBitmapLights)
{
    FiguresRig r;
    r.fields[Field::EditN] = "0.5";
    r.m.CircleDraw(r.fields);
    TickingHost host;
    r.m.Roll(host);
    const Strokes trace = Draw(r.figures, PictureLayer::Trace);
    ASSERT_EQ(trace.lines.size(), 1u);
    const std::vector<PixelPoint>& points = trace.lines[0];
    ASSERT_EQ(points.size(), host.pens.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(std::floor(points[i].x), r.m.Draw2D.ScreenX(host.pens[i].x)) << i;
        EXPECT_EQ(std::floor(points[i].y), r.m.Draw2D.ScreenY(host.pens[i].y)) << i;
    }
}

// A two-pixel line lies on its footprint: half a pixel in along its major axis, a whole pixel
// along the minor one, where the partner pixels widen it.
TEST(PictureGeometry, WheelLinesLieOnTheirTwoPixelFootprint)
{
    struct Case {
        const char* name;
        TPoint3 from, to;  // world, the default window: pixel = 250 + 10 x, 250 - 10 y
        std::vector<PixelPoint> line;  // empty: nothing drawn
    };
    const Case cases[] = {
        { "horizontal", { 0, 0, 1 }, { 5, 0, 1 }, { { 250.5, 251 }, { 300.5, 251 } } },
        { "vertical", { 0, 0, 1 }, { 0, 5, 1 }, { { 251, 250.5 }, { 251, 200.5 } } },
        { "diagonal, x major", { 0, 0, 1 }, { 3, 3, 1 }, { { 250.5, 251 }, { 280.5, 221 } } },
        { "steep", { 0, 0, 1 }, { 1, -4, 1 }, { { 251, 250.5 }, { 261, 290.5 } } },
        { "ends in one pixel", { 0, 0, 1 }, { 0.04, 0.02, 1 }, { } },
    };
    for (const Case& c : cases) {
        FiguresRig r;
        r.m.CircleDraw(r.fields);
        r.figures.Cleared();
        WheelFigure w;
        w.centre = { 0, 0, 1 };
        w.radius = 0;
        w.line1From = c.from;
        w.line1To = c.to;
        w.parts = 2;
        r.figures.Wheel1(w, PenMode::Copy);
        const Strokes s = Draw(r.figures, PictureLayer::Circle1);
        EXPECT_TRUE(s.arcs.empty()) << c.name;  // a circle of radius 0 draws nothing
        if (c.line.empty()) {
            EXPECT_TRUE(s.lines.empty()) << c.name;
        } else {
            ASSERT_EQ(s.lines.size(), 1u) << c.name;
            EXPECT_EQ(s.lines[0], c.line) << c.name;
        }
    }
}

// A circle's stroke runs half its pen inside the rectangle the bitmap draws its outline in.
TEST(PictureGeometry, CirclesRunHalfAPenInsideTheirPixelRectangle)
{
    struct Case {
        const char* name;
        double radius;  // world; ten pixels a unit
        double drawn;   // the stroke's radius, pixels; 0 for nothing
    };
    const Case cases[] = {
        { "course size", 10, 99 },
        { "a pen wide", 0.2, 1 },
        { "smaller than its pen", 0.15, 0.75 },
        { "rounding to no pixel", 0.04, 0 },
    };
    for (const Case& c : cases) {
        FiguresRig r;
        r.m.CircleDraw(r.fields);
        r.figures.Cleared();
        r.figures.Course({ 0, 0, 1 }, c.radius, PenMode::Copy);
        const Strokes s = Draw(r.figures, PictureLayer::Course);
        if (c.drawn == 0) {
            EXPECT_TRUE(s.arcs.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(s.arcs.size(), 1u) << c.name;
        EXPECT_TRUE(s.wholes[0]) << c.name;
        EXPECT_EQ(s.arcs[0].centre, (PixelPoint { 250, 250 })) << c.name;
        EXPECT_NEAR(s.arcs[0].rx, c.drawn, 1e-9) << c.name;
    }
}

// A run that leaves the plane and comes back is two pieces, each cut at the edge; one that
// stays outside is none.
TEST(PictureGeometry, TheTraceIsCutWhereItLeavesThePlane)
{
    FiguresRig r;
    r.m.CircleDraw(r.fields);
    r.figures.Cleared();
    // World x 20 is pixel 450; x 30 is 550, beyond the right edge.
    const std::vector<TPoint3> run = { { 10, 0, 1 }, { 20, 0, 1 }, { 30, 0, 1 }, { 30, 5, 1 }, { 20, 5, 1 }, { 10, 5, 1 } };
    for (std::size_t i = 1; i < run.size(); ++i) r.figures.TraceSegment(run[i - 1], run[i], PenMode::NotXor);
    r.figures.TraceSegment({ 40, 0, 1 }, { 50, 0, 1 }, PenMode::NotXor);
    const Strokes s = Draw(r.figures, PictureLayer::Trace);
    const std::vector<std::vector<PixelPoint>> expected = {
        { { 350.5, 250.5 }, { 450.5, 250.5 }, { 500, 250.5 } },
        { { 500, 200.5 }, { 450.5, 200.5 }, { 350.5, 200.5 } },
    };
    EXPECT_EQ(s.lines, expected);
}

// Bezier pieces and chords stay within their tolerance of the ellipse, for small and large
// ellipses and arcs of any length.
TEST(PictureGeometry, CurvesAndChordsStayWithinTheirTolerance)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<double> radius(0.5, 5000), turn(0.01, 6.283185307179586);
    for (int trial = 0; trial < 60; ++trial) {
        const double rx = radius(random), ry = trial % 2 ? rx : radius(random);
        const Ext from = turn(random);
        const EllipseArc arc { { 10, 20 }, rx, ry, from, from + turn(random) };
        const double tolerance = trial % 3 == 0 ? 0.01 : 0.2;
        // Distance from a point to the ellipse: the nearest of a ring of samples, then a
        // golden-section search between its neighbours.
        const auto distance = [&](PixelPoint p) {
            const auto at = [&](double t) { return std::hypot(10 + rx * std::cos(t) - p.x, 20 + ry * std::sin(t) - p.y); };
            constexpr int kRing = 360;
            const double step = 6.283185307179586 / kRing;
            int best = 0;
            for (int k = 1; k < kRing; ++k) best = at(k * step) < at(best * step) ? k : best;
            double lo = (best - 1) * step, hi = (best + 1) * step;
            for (int k = 0; k < 60; ++k) {
                const double a = hi - 0.618 * (hi - lo), b = lo + 0.618 * (hi - lo);
                (at(a) < at(b) ? hi : lo) = at(a) < at(b) ? b : a;
            }
            return at((lo + hi) / 2);
        };
        const int beziers = BezierPieces(arc, tolerance);
        for (int i = 0; i < beziers; ++i) {
            const CubicBezier c = BezierPiece(arc, i, beziers);
            for (int k = 0; k <= 8; ++k) {
                const double u = k / 8.0, w = 1 - u;
                const PixelPoint p { w * w * w * c.p0.x + 3 * w * w * u * c.c1.x + 3 * w * u * u * c.c2.x + u * u * u * c.p3.x,
                                     w * w * w * c.p0.y + 3 * w * w * u * c.c1.y + 3 * w * u * u * c.c2.y + u * u * u * c.p3.y };
                ASSERT_LE(distance(p), tolerance + 1e-7) << "trial " << trial << " piece " << i;
            }
        }
        // Some forty chords of each arc, spread along it.
        const int chords = ChordPieces(arc, tolerance);
        for (int i = 0; i < chords; i += std::max(1, (chords - 1) / 40)) {
            const PixelPoint a = arc.At(arc.from + (arc.to - arc.from) * i / chords);
            const PixelPoint b = arc.At(arc.from + (arc.to - arc.from) * (i + 1) / chords);
            ASSERT_LE(distance({ (a.x + b.x) / 2, (a.y + b.y) / 2 }), tolerance + 1e-7) << "trial " << trial;
        }
    }
}

} // namespace
} // namespace rollograph
