// Plot statistics on figures whose ink, strokes and overdraw are known.

#include "core/figures/gcode_picture.h"
#include "core/figures/plot_statistics.h"
#include "core/mechanism_rig.h"
#include "core/picture_testing.h"
#include "support/gcode_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace rollograph {
namespace {

using namespace testing_rig;

constexpr double kPi = 3.14159265358979323846;

// Strokes in world units under the default window (ten pixels a unit) on a page of one
// millimetre per pixel, with a 1 mm pen and nothing simplified: a world unit is 10 mm.
struct Plot : Rig {
    PlaneFigures figures { m.Draw2D };
    Plot() { m.CircleDraw(fields); figures.Cleared(); }
    void Stroke(const std::vector<TPoint3>& points)
    {
        for (std::size_t i = 1; i < points.size(); ++i) figures.TraceSegment(points[i - 1], points[i], PenMode::NotXor);
    }
    PlotStatistics Measure(double penMm = 1) const
    {
        PageSetup setup = testing_picture::PaperSetup(Paper::Figure, 500);
        setup.penMm = penMm;
        setup.toleranceMm = 0;
        setup.speedMmPerS = 20;
        return MeasurePlot(figures, setup);
    }
};

// A circle of `radius` world units about (x, y) as `sides` segments, `turns` times round.
std::vector<TPoint3> Circle(double x, double y, double radius, int sides, int turns)
{
    std::vector<TPoint3> points;
    for (int i = 0; i <= sides * turns; ++i) {
        const double t = 2 * kPi * (i % sides) / sides;
        points.push_back({ x + radius * std::cos(t), y + radius * std::sin(t), 1 });
    }
    return points;
}

TEST(PlotStatistics, KnownFigures)
{
    struct Case {
        const char* name;
        std::vector<std::vector<TPoint3>> strokes;
        double ink, travel;  // travel between strokes
        int64_t penDowns, points, overdraw;
    };
    const double circle = 2 * 100 * 360 * std::sin(kPi / 360);  // 360 chords of a 100 mm circle
    const Case cases[] = {
        { "nothing", { }, 0, 0, 0, 0, 0 },
        { "a line", { { { 0, 0, 1 }, { 1, 0, 1 } } }, 10, 0, 1, 2, 1 },
        { "a line drawn three times over", { { { 0, 0, 1 }, { 1, 0, 1 }, { 0, 0, 1 }, { 1, 0, 1 } } }, 30, 0, 1, 4, 3 },
        { "a cross of two strokes", { { { -1, 0, 1 }, { 1, 0, 1 } }, { { 0, -1, 1 }, { 0, 1, 1 } } }, 40, 10 * std::sqrt(2.0), 2, 4, 2 },
        { "a star of five strokes through one point",
          { { { -1, 0, 1 }, { 1, 0, 1 } }, { { 0, -1, 1 }, { 0, 1, 1 } }, { { -1, -1, 1 }, { 1, 1, 1 } },
            { { -1, 1, 1 }, { 1, -1, 1 } }, { { -1, 0.5, 1 }, { 1, -0.5, 1 } } },
          0, 0, 5, 10, 5 },
        { "a circle once round", { Circle(0, 0, 10, 360, 1) }, circle, 0, 1, 361, 1 },
        { "a circle three times round", { Circle(0, 0, 10, 360, 3) }, 3 * circle, 0, 1, 1081, 3 },
        { "two circles apart", { Circle(-12, 0, 10, 360, 1), Circle(12, 0, 10, 360, 1) }, 2 * circle, 240, 2, 722, 1 },
    };
    for (const Case& c : cases) {
        Plot p;
        for (const auto& stroke : c.strokes) p.Stroke(stroke);
        const PlotStatistics s = p.Measure();
        if (c.ink > 0) {
            // From the page's lower-left corner to the first stroke, and back from the last.
            const auto fromCorner = [](TPoint3 at) { return std::hypot(250.5 + 10 * at.x, 249.5 + 10 * at.y); };
            const double there = fromCorner(c.strokes.front().front()), back = fromCorner(c.strokes.back().back());
            EXPECT_NEAR(s.inkMm, c.ink, 1e-6) << c.name;
            EXPECT_NEAR(s.travelMm, there + c.travel + back, 1e-6) << c.name;
        }
        EXPECT_EQ(s.penDowns, c.penDowns) << c.name;
        EXPECT_EQ(s.points, c.points) << c.name;
        EXPECT_EQ(s.peakOverdraw, c.overdraw) << c.name;
        EXPECT_NEAR(s.seconds, (s.inkMm + s.travelMm) / 20, 1e-9) << c.name;
        EXPECT_EQ(s.penMm, 1) << c.name;
    }
}

// Where the most passes meet: the square about the star's centre, pixel (250.5, 250.5),
// which is 250.5, 249.5 mm on the page.
TEST(PlotStatistics, ThePeakIsWhereTheStrokesMeet)
{
    Plot p;
    for (int i = 0; i < 6; ++i) {
        const double t = kPi * i / 6;
        p.Stroke({ { -5 * std::cos(t), -5 * std::sin(t), 1 }, { 5 * std::cos(t), 5 * std::sin(t), 1 } });
    }
    const PlotStatistics s = p.Measure();
    EXPECT_EQ(s.peakOverdraw, 6);
    EXPECT_EQ(s.peakAt, (PlotPoint { 250.5, 249.5 }));
}

// Between equal peaks the square further left wins, then the lower: at a 1 mm pen the page's
// squares are counted in a grid, at 0.05 mm (100 million squares) in a table.
TEST(PlotStatistics, EqualPeaksGoToTheLeftmostSquare)
{
    for (const double pen : { 1.0, 0.05 }) {
        Plot p;
        for (const double x : { 10.0, -10.0 }) {
            p.Stroke({ { x - 2, -x / 2, 1 }, { x + 2, -x / 2, 1 } });
            p.Stroke({ { x, -x / 2 - 2, 1 }, { x, -x / 2 + 2, 1 } });
        }
        const PlotStatistics s = p.Measure(pen);
        EXPECT_EQ(s.peakOverdraw, 2) << pen;
        // The crossing at world (-10, 5).
        EXPECT_NEAR(s.peakAt.x, 150.5, pen) << pen;
        EXPECT_NEAR(s.peakAt.y, 299.5, pen) << pen;
    }
}

TEST(PlotStatistics, OneLineEach)
{
    PlotStatistics s;
    s.inkMm = 1234.56;
    s.travelMm = 12.34;
    s.penDowns = 3;
    s.points = 45678;
    s.speedMmPerS = 50;
    s.seconds = 247.4;
    s.peakOverdraw = 7;
    s.peakAt = { 105.25, 148.5 };
    s.penMm = 0.3;
    EXPECT_EQ(StatisticsText(s), "ink length: 1234.6 mm\n"
                                 "pen-up travel: 12.3 mm\n"
                                 "pen-downs: 3\n"
                                 "points: 45678\n"
                                 "plotting time: 4 min 07 s at 50 mm/s\n"
                                 "peak overdraw: 7 passes within 0.3 mm (at 105.2, 148.5 mm)\n");
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : { Case { 0.4, "0 s" }, Case { 59.4, "59 s" }, Case { 59.6, "1 min 00 s" },
                           Case { 3599.4, "59 min 59 s" }, Case { 3599.6, "1 h 00 min" }, Case { 7199.9, "2 h 00 min" },
                           Case { 5400, "1 h 30 min" } }) {
        s.seconds = c.seconds;
        EXPECT_NE(StatisticsText(s).find(std::string("plotting time: ") + c.text + " at"), std::string::npos) << c.seconds;
    }
    EXPECT_EQ(StatisticsText(PlotStatistics()).substr(StatisticsText(PlotStatistics()).rfind("peak")),
              "peak overdraw: 0 passes within 0 mm\n");
    s.timedByProfile = true;
    s.feedMmPerMin = 1500;
    s.travelMmPerMin = 2000.5;
    s.seconds = 187;
    EXPECT_NE(StatisticsText(s).find("plotting time: 3 min 07 s at feed 1500, travel 2000.5 mm/min\n"), std::string::npos);
}

// Timed by the G-code profile, the statistics give the time the G-code written for the same
// page takes, travel to the first stroke and back included: figures of one stroke and of many
// (a pen arm reaching past the plane), with the profiles of a servo pen on grbl and on Marlin.
TEST(PlotStatistics, TimedByTheProfileTheTimeIsTheGcodes)
{
    struct Figure {
        const char* name;
        std::vector<std::pair<Field, const char*>> texts;
    };
    const Figure figures[] = {
        { "the start figure", { } },
        { "a pen arm past the plane", { { Field::EditP, "4" }, { Field::EditN, "2" } } },
    };
    const auto servo = [](double feed, double travel, double dwell, DwellUnit unit) {
        GcodeProfile p;
        p.feedMmPerMin = feed;
        p.travelMmPerMin = travel;
        p.dwellSeconds = dwell;
        p.dwellUnit = unit;
        p.penUp = { "M3 S30" };
        p.penDown = { "M3 S90" };
        return p;
    };
    const GcodeProfile profiles[] = {
        servo(1500, 3000, 0, DwellUnit::Seconds),
        servo(800, 12000, 0.25, DwellUnit::Seconds),
        servo(2400, 2400, 0.15, DwellUnit::Milliseconds),
    };
    for (const Figure& f : figures) {
        Rig r;
        PlaneFigures drawn { r.m.Draw2D };
        r.m.SetDrawingObserver(&drawn);
        for (const auto& [field, text] : f.texts) r.fields[field] = text;
        r.m.CircleDraw(r.fields);
        TickingHost host;
        r.m.Roll(host);
        for (const GcodeProfile& profile : profiles) {
            PageSetup setup = testing_picture::PaperSetup(Paper::A4, 180);
            setup.gcode = profile;
            setup.timedByProfile = true;
            std::ostringstream gcode;
            WriteGcode(gcode, drawn, setup);
            const PlotStatistics s = MeasurePlot(drawn, setup);
            const support::GcodeTime run = support::TimeOfGcode(gcode.str(), profile.dwellUnit == DwellUnit::Milliseconds);
            EXPECT_EQ(run.unfedMoves, 0) << "a move before any feed rate";
            const double own = run.seconds;
            EXPECT_NEAR(s.seconds, own, own / 100) << f.name << ", feed " << profile.feedMmPerMin;
            EXPECT_GT(s.travelMm, 100) << f.name;
            EXPECT_EQ(s.penDowns > 1, f.name != figures[0].name) << f.name;
        }
        PageSetup atSpeed = testing_picture::PaperSetup(Paper::A4, 180);
        const PlotStatistics s = MeasurePlot(drawn, atSpeed);
        EXPECT_DOUBLE_EQ(s.seconds, (s.inkMm + s.travelMm) / atSpeed.speedMmPerS);
    }
}

} // namespace
} // namespace rollograph
