// The sand tables' Theta-Rho writer on traces made by hand: the comments first, theta continuous
// (never a jump a table would take for a path of its own, never wrapped), rho within 0 and 1,
// and the spiral a table draws between the lines within the tolerance of the trace.

#include "core/figures/theta_rho_picture.h"
#include "core/mechanism_rig.h"
#include "core/picture_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace rollograph {
namespace {

using namespace testing_rig;
using testing_picture::PaperSetup;

constexpr double kPi = std::numbers::pi;

struct Polar {
    double theta = 0, rho = 0;
};

// What a table reads: '#' lines before the first pair, then one "theta rho" pair a line.
struct Pattern {
    std::vector<std::string> comments;
    std::vector<Polar> points;
    std::string error;
};

Pattern ReadPattern(const std::string& text)
{
    Pattern p;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('#')) {
            if (!p.points.empty()) p.error = "a comment after the points: " + line;
            p.comments.push_back(line);
            continue;
        }
        std::istringstream pair(line);
        Polar q;
        std::string rest;
        if (!(pair >> q.theta >> q.rho) || (pair >> rest)) p.error = "not a pair: '" + line + "'";
        p.points.push_back(q);
    }
    return p;
}

// The plane's pixel of a point, on a page of a millimetre a pixel: the box's centre is pixel
// (250, 250), rho 1 is 250 pixels away.
PixelPoint Pixel(Polar q) { return { 250 + 250 * q.rho * std::cos(q.theta), 250 - 250 * q.rho * std::sin(q.theta) }; }

double DistanceToSegment(PixelPoint p, PixelPoint a, PixelPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double DistanceToPolyline(PixelPoint p, const std::vector<PixelPoint>& line)
{
    double nearest = INFINITY;
    for (std::size_t i = 1; i < line.size(); ++i) nearest = std::min(nearest, DistanceToSegment(p, line[i - 1], line[i]));
    return nearest;
}

// The trace in world units (10 pixels each, the origin drawn at (250.5, 249.5) mm from the
// page's lower-left corner).
struct Trace {
    const char* name;
    std::vector<TPoint3> points;
};

std::vector<TPoint3> Circle(double cx, double cy, double r, double turns)
{
    std::vector<TPoint3> points;
    const int steps = static_cast<int>(turns * 90);
    for (int i = 0; i <= steps; ++i) {
        const double a = 2 * kPi * turns * i / steps;
        points.push_back({ cx + r * std::cos(a), cy + r * std::sin(a), 1 });
    }
    return points;
}

const Trace kTraces[] = {
    // Straight through the box's centre (world (-0.05, 0.05)): theta turns there on the spot.
    { "ThroughTheCentre", { { -10.05, 0.05, 1 }, { 9.95, 0.05, 1 }, { 9.95, 10, 1 } } },
    // Three turns around the centre, and one around a point off it.
    { "ThreeTurns", Circle(-0.05, 0.05, 12, 3) },
    { "OffCentre", Circle(8, 3, 6, 1) },
    // A long chord whose spiral bulges far from it: cut into many moves.
    { "LongChord", { { -18, 13.5, 1 }, { 18, 13.5, 1 }, { 18, -13.5, 1 } } },
};

class ThetaRho : public testing::TestWithParam<Trace> {
protected:
    // Writes the trace on a page of a millimetre a pixel with `tolerance`; the pattern and the
    // trace's pixels.
    Pattern Written(double tolerance, std::vector<PixelPoint>& pixels)
    {
        Rig rig;
        PlaneFigures figures { rig.m.Draw2D };
        rig.m.SetDrawingObserver(&figures);
        rig.m.CircleDraw(rig.fields);
        figures.Cleared();
        const std::vector<TPoint3>& points = GetParam().points;
        for (std::size_t i = 1; i < points.size(); ++i) figures.TraceSegment(points[i - 1], points[i], PenMode::NotXor);
        // The trace is drawn through the pixels' centres.
        for (std::size_t r = 0; r < figures.RunCount(); ++r)
            for (const PixelPoint& p : figures.Run(r)) pixels.push_back({ p.x + 0.5, p.y + 0.5 });
        PageSetup setup = PaperSetup(Paper::Figure, 500);
        setup.toleranceMm = tolerance;
        std::ostringstream out;
        WriteThetaRho(out, figures, setup);
        return ReadPattern(out.str());
    }
};

TEST_P(ThetaRho, TheTablesSpiralKeepsWithinTheToleranceOfTheTrace)
{
    for (const double tolerance : { 0.05, 0.5 }) {
        std::vector<PixelPoint> trace;
        const Pattern pattern = Written(tolerance, trace);
        ASSERT_EQ(pattern.error, "");
        ASSERT_GE(pattern.comments.size(), 2u);
        ASSERT_GE(pattern.points.size(), 2u);
        EXPECT_LT(std::hypot(Pixel(pattern.points.front()).x - trace.front().x,
                             Pixel(pattern.points.front()).y - trace.front().y), tolerance);
        EXPECT_LT(std::hypot(Pixel(pattern.points.back()).x - trace.back().x,
                             Pixel(pattern.points.back()).y - trace.back().y), tolerance);
        std::vector<PixelPoint> drawn;  // the spiral between the lines, finely
        for (std::size_t i = 0; i < pattern.points.size(); ++i) {
            const Polar q = pattern.points[i];
            EXPECT_GE(q.rho, 0);
            EXPECT_LE(q.rho, 1);
            if (i == 0) {
                drawn.push_back(Pixel(q));
                continue;
            }
            const Polar p = pattern.points[i - 1];
            // A turn of pi or more is a path of its own to a table.
            EXPECT_LE(std::abs(q.theta - p.theta), kPi / 2 + 1e-5) << "line " << i;
            for (int k = 1; k <= 16; ++k) {
                const double t = k / 16.0;
                drawn.push_back(Pixel({ p.theta + t * (q.theta - p.theta), p.rho + t * (q.rho - p.rho) }));
            }
        }
        // Both ways: the table's path near the trace, and the trace near the table's path.
        double strayOut = 0, strayIn = 0;
        for (const PixelPoint& p : drawn) strayOut = std::max(strayOut, DistanceToPolyline(p, trace));
        for (const PixelPoint& p : trace) strayIn = std::max(strayIn, DistanceToPolyline(p, drawn));
        EXPECT_LE(strayOut, tolerance + 0.01) << "tolerance " << tolerance;
        EXPECT_LE(strayIn, tolerance + 0.01) << "tolerance " << tolerance;
    }
}

INSTANTIATE_TEST_SUITE_P(Traces, ThetaRho, testing::ValuesIn(kTraces),
                         [](const ::testing::TestParamInfo<Trace>& test) { return std::string(test.param.name); });

TEST(ThetaRhoTurns, ThetaRunsOnAcrossTurnsTheWayTheTraceGoes)
{
    for (const double turns : { 3.0, -2.5 }) {
        Rig rig;
        PlaneFigures figures { rig.m.Draw2D };
        rig.m.SetDrawingObserver(&figures);
        rig.m.CircleDraw(rig.fields);
        figures.Cleared();
        const std::vector<TPoint3> circle = Circle(-0.05, 0.05, 12, turns < 0 ? -turns : turns);
        for (std::size_t i = 1; i < circle.size(); ++i) {
            // Clockwise: the world's y mirrored.
            TPoint3 a = circle[i - 1], b = circle[i];
            if (turns < 0) a.y = 0.1 - a.y, b.y = 0.1 - b.y;
            figures.TraceSegment(a, b, PenMode::NotXor);
        }
        std::ostringstream out;
        WriteThetaRho(out, figures, PaperSetup(Paper::Figure, 500));
        const Pattern pattern = ReadPattern(out.str());
        ASSERT_EQ(pattern.error, "");
        ASSERT_GE(pattern.points.size(), 2u);
        EXPECT_NEAR(pattern.points.back().theta - pattern.points.front().theta, 2 * kPi * turns, 0.01);
        for (std::size_t i = 1; i < pattern.points.size(); ++i)
            EXPECT_GT((pattern.points[i].theta - pattern.points[i - 1].theta) * turns, 0) << "line " << i;
    }
}

TEST(ThetaRhoEdge, TheBoxsCornersAreDrawnAlongTheEdgeAndAnEmptyPlaneHasOnlyComments)
{
    Rig rig;
    PlaneFigures figures { rig.m.Draw2D };
    rig.m.SetDrawingObserver(&figures);
    rig.m.CircleDraw(rig.fields);
    figures.Cleared();
    std::ostringstream empty;
    WriteThetaRho(empty, figures, PaperSetup(Paper::Figure, 500));
    const Pattern nothing = ReadPattern(empty.str());
    EXPECT_EQ(nothing.error, "");
    EXPECT_FALSE(nothing.comments.empty());
    EXPECT_TRUE(nothing.points.empty());

    // From the centre into the top-right corner, 1.33 of the inscribed circle's radius out.
    figures.TraceSegment({ -0.05, 0.05, 1 }, { 23.5, 23.6, 1 }, PenMode::NotXor);
    std::ostringstream out;
    WriteThetaRho(out, figures, PaperSetup(Paper::Figure, 500));
    const Pattern pattern = ReadPattern(out.str());
    ASSERT_EQ(pattern.error, "");
    ASSERT_GE(pattern.points.size(), 2u);
    EXPECT_EQ(pattern.points.front().rho, 0);
    EXPECT_EQ(pattern.points.back().rho, 1);
    for (const Polar& q : pattern.points) {
        EXPECT_LE(q.rho, 1);
        // At the centre the arm may still turn towards the corner.
        if (q.rho > 0) {
            EXPECT_NEAR(q.theta, kPi / 4, 0.01);
        }
    }
}

} // namespace
} // namespace rollograph
