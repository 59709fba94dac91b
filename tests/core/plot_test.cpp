// The plotter formats: HP-GL and G-code as plotters read them, the same moves in both, within
// the page, the layers asked for, and the plotted trace within the tolerance of the figure.

#include "core/figures/gcode_picture.h"
#include "core/figures/hpgl_picture.h"
#include "core/figures/picture_geometry.h"
#include "core/figures/plot_paths.h"
#include "core/mechanism_rig.h"
#include "core/picture_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace rollograph {
namespace {

using namespace testing_rig;
using testing_picture::Count;
using testing_picture::PaperSetup;

using Stroke = std::vector<PlotPoint>;

struct FiguresRig : Rig {
    PlaneFigures figures { m.Draw2D };
    FiguresRig() { m.SetDrawingObserver(&figures); }
    std::string Hpgl(const PageSetup& setup = { }) const
    {
        std::ostringstream out;
        WriteHpgl(out, figures, setup);
        return out.str();
    }
    std::string Gcode(const PageSetup& setup = { }) const
    {
        std::ostringstream out;
        WriteGcode(out, figures, setup);
        return out.str();
    }
};

// A page of one millimetre per pixel: plane pixel (x, y) is (x, 500 - y) mm.
PageSetup MillimetrePixels() { return PaperSetup(Paper::Figure, 500); }

// The pen-down strokes of an HP-GL text, in millimetres, and the pens selected.
std::vector<Stroke> HpglStrokes(const std::string& hpgl, std::vector<int>* pens = nullptr)
{
    std::vector<Stroke> strokes;
    std::istringstream in(hpgl);
    PlotPoint at;
    bool down = false;
    for (std::string instruction; std::getline(in, instruction, ';');) {
        while (!instruction.empty() && instruction[0] == '\n') instruction.erase(0, 1);
        if (instruction.empty()) continue;
        const std::string op = instruction.substr(0, 2);
        std::istringstream args(instruction.substr(2));
        std::vector<long> numbers;
        for (std::string n; std::getline(args, n, ',');) numbers.push_back(std::stol(n));
        if (op == "SP" && pens) pens->push_back(static_cast<int>(numbers.at(0)));
        if (op == "PU") {
            down = false;
            if (numbers.size() == 2) at = { static_cast<double>(numbers[0]) / 40.0, static_cast<double>(numbers[1]) / 40.0 };
        }
        if (op == "PD") {
            if (!down) strokes.push_back({ at });
            down = true;
            for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
                at = { static_cast<double>(numbers[i]) / 40.0, static_cast<double>(numbers[i + 1]) / 40.0 };
                strokes.back().push_back(at);
            }
        }
    }
    return strokes;
}

// The pen-down strokes of a G-code text, the pen moved by the profile's lines.
std::vector<Stroke> GcodeStrokes(const std::string& gcode, const GcodeProfile& profile)
{
    std::vector<Stroke> strokes;
    std::istringstream in(gcode);
    PlotPoint at;
    bool down = false;
    for (std::string line; std::getline(in, line);) {
        if (line == profile.penDown.front()) {
            down = true;
            strokes.push_back({ at });
            continue;
        }
        if (line == profile.penUp.front()) {
            down = false;
            continue;
        }
        if (!line.starts_with("G0 X") && !line.starts_with("G1 X")) continue;
        double x = 0, y = 0;
        EXPECT_EQ(std::sscanf(line.c_str() + 4, "%lf Y%lf", &x, &y), 2) << line;
        at = { x, y };
        if (line.starts_with("G1")) {
            EXPECT_TRUE(down) << "a drawing move with the pen up: " << line;
            strokes.back().push_back(at);
        } else {
            EXPECT_FALSE(down) << "a travel move with the pen down: " << line;
        }
    }
    return strokes;
}

double DistanceToStroke(PlotPoint p, const Stroke& s)
{
    double best = HUGE_VAL;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const double dx = s[i + 1].x - s[i].x, dy = s[i + 1].y - s[i].y, l2 = dx * dx + dy * dy;
        const double t = l2 > 0 ? std::clamp(((p.x - s[i].x) * dx + (p.y - s[i].y) * dy) / l2, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(s[i].x + t * dx - p.x, s[i].y + t * dy - p.y));
    }
    return best;
}

TEST(Hpgl, DrawsTheTraceWithPenOneInPlotterUnits)
{
    FiguresRig r;
    r.m.CircleDraw(r.fields);
    r.figures.Cleared();
    // World (0, 0) to (5, 0) is pixel 250 to 300 on row 250, drawn at pixel centres.
    r.figures.TraceSegment({ 0, 0, 1 }, { 5, 0, 1 }, PenMode::NotXor);
    EXPECT_EQ(r.Hpgl(MillimetrePixels()), "IN;\nSP1;\nPU10020,9980;\nPD12020,9980;\nPU;\nSP0;\n");
}

TEST(Hpgl, LongStrokesAndDots)
{
    FiguresRig r;
    r.m.CircleDraw(r.fields);
    r.figures.Cleared();
    for (int i = 0; i < 100; ++i) {
        r.figures.TraceSegment({ i * 0.1, (i % 2) * 0.1, 1 }, { (i + 1) * 0.1, ((i + 1) % 2) * 0.1, 1 }, PenMode::NotXor);
    }
    // A stroke a hundredth of a plotter unit long still leaves its dot.
    r.figures.TraceSegment({ 20, 20, 1 }, { 20.00001, 20, 1 }, PenMode::NotXor);
    PageSetup setup = MillimetrePixels();
    setup.toleranceMm = 0;
    const std::string hpgl = r.Hpgl(setup);
    const std::vector<Stroke> strokes = HpglStrokes(hpgl);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].size(), 101u);
    // 100 pairs: one PD of 64 and one of 36.
    EXPECT_NE(hpgl.find(";\nPD"), hpgl.rfind(";\nPD"));
    EXPECT_NE(hpgl.find("PU18020,17980;\nPD18020,17980;\n"), std::string::npos) << hpgl;
}

// A run far longer than a simplifier's window comes out whole: every point of a zigzag, none
// twice where one window ends and the next begins.
TEST(PlotterFormats, ALongRunPassesEveryWindowWhole)
{
    FiguresRig r;
    r.m.CircleDraw(r.fields);
    r.figures.Cleared();
    constexpr int kSegments = 1000;
    for (int i = 0; i < kSegments; ++i) {
        r.figures.TraceSegment({ -20 + i * 0.04, (i % 2) * 0.1, 1 }, { -20 + (i + 1) * 0.04, ((i + 1) % 2) * 0.1, 1 },
                               PenMode::NotXor);
    }
    PageSetup setup = MillimetrePixels();
    setup.toleranceMm = 0;
    const std::vector<Stroke> strokes = GcodeStrokes(r.Gcode(setup), setup.gcode);
    ASSERT_EQ(strokes.size(), 1u);
    ASSERT_EQ(strokes[0].size(), kSegments + 1u);
    const std::span<const PixelPoint> run = r.figures.Run(0);
    for (std::size_t i = 0; i < run.size(); ++i) {
        EXPECT_NEAR(strokes[0][i].x, run[i].x + 0.5, 0.0005) << i;
        EXPECT_NEAR(strokes[0][i].y, 500 - (run[i].y + 0.5), 0.0005) << i;
    }
}

TEST(Hpgl, EveryLayerWithItsOwnPenBottomFirst)
{
    FiguresRig r;
    r.m.CircleDraw(r.fields);
    TickingHost host;
    r.m.Roll(host);
    PageSetup setup;
    setup.layers = kAllLayers;
    std::vector<int> pens;
    const std::vector<Stroke> strokes = HpglStrokes(r.Hpgl(setup), &pens);
    EXPECT_EQ(pens, (std::vector<int> { 2, 3, 4, 1, 0 }));
    // The course; circle 1 with two lines; circle 2 with two lines, twice each (the set-up's and
    // the last erase pass's wheels stand); and the trace.
    EXPECT_EQ(strokes.size(), 1u + 3 + 3 + 1);
    EXPECT_EQ(HpglPen(PictureLayer::Background), 0);
}

TEST(Gcode, TheProfilesLinesAroundEachStroke)
{
    FiguresRig r;
    r.m.CircleDraw(r.fields);
    r.figures.Cleared();
    r.figures.TraceSegment({ 0, 0, 1 }, { 5, 0, 1 }, PenMode::NotXor);
    r.figures.TraceSegment({ 5, 1, 1 }, { 5, 2, 1 }, PenMode::NotXor);
    PageSetup setup = MillimetrePixels();
    EXPECT_EQ(r.Gcode(setup), "; Rollograph figure, page 500 x 500 mm, figure 500 x 500 mm\n"
                              "G21\nG90\nG0 Z5\n; Trace\n"
                              "G0 X250.5 Y249.5 F3000\nG1 Z0 F600\nG1 X300.5 Y249.5 F1500\nG0 Z5\n"
                              "G0 X300.5 Y259.5 F3000\nG1 Z0 F600\nG1 X300.5 Y269.5 F1500\nG0 Z5\n"
                              "G0 X0 Y0 F3000\nM2\n");
    setup.gcode.dwellSeconds = 0.25;
    setup.gcode.penDown = { "M3 S90" };
    setup.gcode.penUp = { "M3 S30" };
    setup.gcode.header = { "G21" };
    setup.gcode.footer = { };
    setup.gcode.feedMmPerMin = 800;
    setup.gcode.travelMmPerMin = 2000.5;
    const std::string custom = r.Gcode(setup);
    EXPECT_NE(custom.find("G21\nM3 S30\nG4 P0.25\n; Trace\nG0 X250.5 Y249.5 F2000.5\nM3 S90\nG4 P0.25\n"
                          "G1 X300.5 Y249.5 F800\nM3 S30\nG4 P0.25\n"),
              std::string::npos)
        << custom;
    EXPECT_TRUE(custom.ends_with("G1 X300.5 Y269.5 F800\nM3 S30\nG4 P0.25\nG0 X0 Y0 F2000.5\n")) << custom;
    // Marlin counts G4's P in milliseconds.
    setup.gcode.dwellUnit = DwellUnit::Milliseconds;
    setup.gcode.dwellSeconds = 0.0626;
    const std::string marlin = r.Gcode(setup);
    EXPECT_EQ(Count(marlin, "G4 P63\n"), 5u) << marlin;
    EXPECT_EQ(Count(marlin, "G4 P"), 5u) << marlin;
}

// Both plotter formats draw the same strokes: the G-code's moves against the HP-GL's, each
// point within twice the tolerance of the other's stroke (each stays within the tolerance of
// the figure, simplified to its own rounding), with every layer of a figure of ellipses on A4.
TEST(PlotterFormats, GcodeMovesMatchTheHpglsWithinTheTolerance)
{
    FiguresRig r;
    r.fields[Field::EditY2] = "60";
    r.fields[Field::EditN] = "2";
    r.m.CircleDraw(r.fields);
    TickingHost host;
    r.m.Roll(host);
    PageSetup setup = PaperSetup(Paper::A4, 180);
    setup.layers = kAllLayers;
    const std::vector<Stroke> hpgl = HpglStrokes(r.Hpgl(setup));
    const std::vector<Stroke> gcode = GcodeStrokes(r.Gcode(setup), setup.gcode);
    ASSERT_EQ(hpgl.size(), gcode.size());
    ASSERT_GT(hpgl.size(), 5u);
    for (std::size_t i = 0; i < hpgl.size(); ++i) {
        for (const PlotPoint& p : gcode[i]) ASSERT_LE(DistanceToStroke(p, hpgl[i]), 2 * setup.toleranceMm) << "stroke " << i;
        for (const PlotPoint& p : hpgl[i]) ASSERT_LE(DistanceToStroke(p, gcode[i]), 2 * setup.toleranceMm) << "stroke " << i;
        for (const PlotPoint& p : gcode[i]) {
            ASSERT_GE(p.x, 0);
            ASSERT_LE(p.x, 210);
            ASSERT_GE(p.y, 0);
            ASSERT_LE(p.y, 297);
        }
    }
}

// The plotted trace, as each format rounds it, never strays from the figure's trace by more
// than the tolerance (nor the figure's from the plot), except that HP-GL's units alone may
// stray 0.018 mm; and simplifying drops points.
TEST(PlotterFormats, ThePlottedTraceStaysWithinTheToleranceOfTheFigure)
{
    struct Figure {
        const char* name;
        bool inside1;
        std::vector<std::pair<Field, const char*>> texts;
    };
    const Figure figures[] = {
        { "the start figure", false, { } },
        { "inside-inside", true, { { Field::EditR0, "20" }, { Field::EditR1, "7.5" }, { Field::EditR2, "2.5" },
                             { Field::EditP, "1.4" }, { Field::EditV2, "3" }, { Field::EditN, "3" } } },
    };
    struct Case {
        const char* format;
        double tolerance;
        double reach;  // how far the plot may stray
        double fewer;  // points plotted at most, as a fraction of the figure's
    };
    const double hpglUnits = std::sqrt(0.5) / 40;
    const Case cases[] = {
        { "G-code", 0, 0.0005 * std::sqrt(2.0), 1 },  { "G-code", 0.05, 0.05, 1 }, { "G-code", 0.3, 0.3, 0.6 },
        { "HP-GL", 0, hpglUnits, 1 },                  { "HP-GL", 0.02, 0.02, 1 },  { "HP-GL", 0.05, 0.05, 1 },
        { "HP-GL", 0.3, 0.3, 0.6 },
    };
    for (const Figure& f : figures) {
        FiguresRig r;
        for (const auto& [field, text] : f.texts) r.fields[field] = text;
        r.m.Inside1 = f.inside1;
        r.m.CircleDraw(r.fields);
        TickingHost host;
        r.m.Roll(host);
        for (const Case& c : cases) {
            const std::string what = std::string(f.name) + ", " + c.format + " at " + std::to_string(c.tolerance);
            PageSetup setup = PaperSetup(Paper::A4, 180);
            setup.toleranceMm = c.tolerance;
            std::string why;
            const PageLayout page = *LayOutPage(setup, 500, 500, why);
            const std::vector<Stroke> plotted = c.format == std::string("HP-GL") ? HpglStrokes(r.Hpgl(setup))
                                                                                 : GcodeStrokes(r.Gcode(setup), setup.gcode);
            ASSERT_EQ(plotted.size(), 1u) << what;
            Stroke exact;
            for (const PixelPoint& p : r.figures.Run(0)) {
                exact.push_back({ page.figureLeftMm + (p.x + 0.5) * page.mmPerPixel,
                                  page.pageHeightMm - page.figureTopMm - (p.y + 0.5) * page.mmPerPixel });
            }
            double farthest = 0;
            for (const PlotPoint& p : exact) farthest = std::max(farthest, DistanceToStroke(p, plotted[0]));
            for (const PlotPoint& p : plotted[0]) farthest = std::max(farthest, DistanceToStroke(p, exact));
            EXPECT_LE(farthest, c.reach + 1e-9) << what;
            EXPECT_LE(static_cast<double>(plotted[0].size()), static_cast<double>(exact.size()) * c.fewer) << what;
        }
    }
}

// However far the figures reach, every plotted move stays on the page; and only the layers
// asked for are drawn.
TEST(PlotterFormats, FarFiguresStayOnThePageAndOnlyTheLayersAskedForAreDrawn)
{
    const std::vector<std::vector<std::pair<Field, const char*>>> setups = {
        { { Field::EditP, "-5e7" } },
        { { Field::EditR0, "2e7" }, { Field::EditX1, "19999975" }, { Field::EditX2, "20000025" } },
        { { Field::EditR0, "1e8" }, { Field::EditX1, "99999975" }, { Field::EditX2, "100000025" } },
    };
    for (const auto& texts : setups) {
        FiguresRig r;
        for (const auto& [field, text] : texts) r.fields[field] = text;
        r.m.CircleDraw(r.fields);
        PageSetup setup;
        setup.layers = kAllLayers;
        const std::vector<Stroke> strokes = HpglStrokes(r.Hpgl(setup));
        ASSERT_FALSE(strokes.empty());
        // Rounding to plotter units may reach half a unit past the edge.
        const double low = -0.0125, high = kDefaultFigureWidthMm + 0.0125;
        for (const Stroke& s : strokes) {
            for (const PlotPoint& p : s) {
                ASSERT_TRUE(p.x >= low && p.x <= high && p.y >= low && p.y <= high) << p.x << " " << p.y;
            }
        }
    }
    FiguresRig r;
    r.m.CircleDraw(r.fields);
    PageSetup none;
    none.layers = LayerSet { 0 };
    EXPECT_EQ(r.Hpgl(none), "IN;\nPU;\nSP0;\n");
    EXPECT_EQ(GcodeStrokes(r.Gcode(none), none.gcode).size(), 0u);
    PageSetup circles;
    circles.layers = LayerBit(PictureLayer::Circle1);
    EXPECT_EQ(HpglStrokes(r.Hpgl(circles)).size(), 3u);
}

} // namespace
} // namespace rollograph
