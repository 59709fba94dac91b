// Pen plans: pens grouped and numbered as first used, hidden items left out, strokes placed on
// the page, ordered to cut the pen's travel without losing ink, and the statistics of it.

#include "core/sheet/pen_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace rollograph {
namespace {

using Strokes = std::vector<std::pair<ItemPart, std::vector<PixelPoint>>>;

// A figure on a 500 x 500 plane made of the given strokes.
std::shared_ptr<const ItemFigure> FigureOf(const Strokes& strokes)
{
    // Joins the strokes into one point array, as a replayed figure has them. Each stroke keeps a
    // half-open index range: strokes of 2 and 3 points become 0 to 2 and 2 to 5.
    auto figure = std::make_shared<ItemFigure>();
    figure->planeWidth = figure->planeHeight = 500;
    for (const auto& [part, points] : strokes) {
        const std::size_t begin = figure->points.size();
        figure->points.insert(figure->points.end(), points.begin(), points.end());
        figure->strokes.push_back({ part, begin, figure->points.size() });
    }
    // The distances must match the points in number. They stay zero, and so does the trace length,
    // so such a figure suits tests of placing and ordering, not of distance along the trace.
    figure->along.assign(figure->points.size(), 0);
    return figure;
}

// An item whose plane pixels are page millimetres.
SheetItem Unscaled(Pen pen = { })
{
    // 500 mm across a 500 pixel plane is a scale of 1, and a centre at (250, 250) puts plane point
    // (0, 0) on the page's corner. Tests can then write page coordinates directly as plane points.
    SheetItem item;
    item.pen = std::move(pen);
    item.xMm = item.yMm = 250;
    item.widthMm = 500;
    return item;
}

Pen PenOf(std::vector<Colour> colours, double width, double opacity = 1)
{
    Pen pen;
    pen.colours = std::move(colours);
    pen.widthMm = width;
    pen.opacity = opacity;
    return pen;
}

// Adds up the segments within strokes. The jumps between strokes are travel and stay out of the
// sum.
double Ink(const PenPlan& plan)
{
    double ink = 0;
    for (const auto& stroke : plan.strokes)
        for (std::size_t i = 1; i < stroke.size(); ++i)
            ink += std::hypot(stroke[i].x - stroke[i - 1].x, stroke[i].y - stroke[i - 1].y);
    return ink;
}

TEST(PenPlan, PensAreGroupedAndNumberedInOrderOfFirstUse)
{
    const Colour black { 0, 0, 0 }, red = *ReadColour("red"), blue = *ReadColour("blue");
    Sheet sheet;
    // Items 0 and 2 share a pen. Items 4, 5 and 6 each differ from an earlier pen in one property,
    // the opacity, the colours or the width, which is enough to make a pen of their own.
    const Pen pens[] = {
        PenOf({ black }, 0.3),           PenOf({ red }, 0.5),  PenOf({ black }, 0.3),
        PenOf({ blue }, 0.3),            PenOf({ black }, 0.3, 0.5), PenOf({ red, blue }, 0.5),
        PenOf({ black }, 0.4),           PenOf({ red }, 0.5),
    };
    for (const Pen& pen : pens) sheet.items.push_back(Unscaled(pen));
    // The blue pen is used by this item alone, so hiding it must remove the pen altogether and
    // leave no gap in the numbers: the five plans run from 1 to 5.
    sheet.items[3].visible = false;
    const auto line = FigureOf({ { kItemTrace, { { 1, 1 }, { 2, 2 } } } });
    // The last item has not been replayed: nothing to draw, no pen.
    std::vector<std::shared_ptr<const ItemFigure>> figures(sheet.items.size(), line);
    // A null figure has to be skipped without upsetting the others. The teal pen given to this
    // item appears nowhere else, so a plan for it would show up as a sixth.
    figures.back() = nullptr;
    sheet.items.back().pen = PenOf({ *ReadColour("teal") }, 1);

    const std::vector<PenPlan> plans = PlanPens(sheet, figures, 0);
    ASSERT_EQ(plans.size(), 5u);
    const struct {
        Pen pen;
        std::vector<std::size_t> items;
    } expected[] = {
        { pens[0], { 0, 2 } }, { pens[1], { 1 } }, { pens[4], { 4 } }, { pens[5], { 5 } }, { pens[6], { 6 } },
    };
    for (std::size_t i = 0; i < plans.size(); ++i) {
        EXPECT_EQ(plans[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(plans[i].pen, expected[i].pen) << i;
        // The entries are indexes into the sheet's items, not into the visible ones: item 4 keeps
        // its 4 although item 3 is hidden.
        EXPECT_EQ(plans[i].items, expected[i].items) << i;
        // Every figure here is the same single line, so a plan has as many strokes as it has
        // items.
        EXPECT_EQ(plans[i].strokes.size(), expected[i].items.size()) << i;
    }
    // Figures fewer than the items: the rest are not drawn.
    EXPECT_EQ(PlanPens(sheet, SheetFigures(figures).first(1), 0).size(), 1u);
}

TEST(PenPlan, OnlyTheItemsPartsArePlacedOnThePage)
{
    const auto figure = FigureOf({
        { kItemCourse, { { 0, 0 }, { 10, 0 } } },
        { kItemCircles, { { 0, 10 }, { 10, 10 } } },
        { kItemTrace, { { 0, 20 }, { 10, 20 } } },
        { kItemTrace, { { 0, 30 }, { 5, 30 }, { 10, 30 } } },
    });
    // Plane point (0, 20) lies (-250, -230) pixels from the centre, which is (-25, -23) mm. The
    // turn by 90 degrees makes that (23, -25), and adding the item's place (100, 50) gives (123,
    // 25), the first point of the first case.
    SheetItem item;
    item.xMm = 100;
    item.yMm = 50;
    item.widthMm = 50;  // a tenth of a millimetre a pixel
    item.rotationDeg = 90;
    const std::shared_ptr<const ItemFigure> figures[] = { figure };
    const struct {
        uint8_t parts;
        std::vector<std::vector<PlotPoint>> strokes;
    } cases[] = {
        { kItemTrace, { { { 123, 25 }, { 123, 26 } }, { { 122, 25 }, { 122, 26 } } } },
        { kItemCourse, { { { 125, 25 }, { 125, 26 } } } },
        { kItemCircles | kItemCourse, { { { 125, 25 }, { 125, 26 } }, { { 124, 25 }, { 124, 26 } } } },
    };
    for (const auto& c : cases) {
        Sheet sheet;
        item.parts = c.parts;
        sheet.items = { item };
        // Ordering is off, so the strokes come out as the figure holds them. The small tolerance
        // removes the middle point of the straight three-point trace, which is why two points are
        // expected for it.
        const std::vector<PenPlan> plans = PlanPens(sheet, figures, 0.001, false);
        ASSERT_EQ(plans.size(), 1u);
        ASSERT_EQ(plans[0].strokes.size(), c.strokes.size()) << static_cast<int>(c.parts);
        for (std::size_t s = 0; s < c.strokes.size(); ++s) {
            ASSERT_EQ(plans[0].strokes[s].size(), c.strokes[s].size()) << static_cast<int>(c.parts);
            for (std::size_t p = 0; p < c.strokes[s].size(); ++p) {
                EXPECT_NEAR(plans[0].strokes[s][p].x, c.strokes[s][p].x, 1e-12);
                EXPECT_NEAR(plans[0].strokes[s][p].y, c.strokes[s][p].y, 1e-12);
            }
        }
    }
}

TEST(PenPlan, StrokesAreOrderedNearestStartNextAndClosedOnesEnteredNearest)
{
    // The first point is repeated at the end, which is what marks a stroke as closed and lets the
    // pen enter it at another corner.
    const std::vector<PixelPoint> square { { 300, 300 }, { 100, 300 }, { 100, 100 }, { 300, 100 }, { 300, 300 } };
    const auto figure = FigureOf({
        { kItemTrace, { { 400, 400 }, { 450, 450 } } },
        { kItemTrace, square },
        { kItemTrace, { { 20, 10 }, { 60, 10 } } },
        // Its end is nearest the corner, but open strokes are entered at their start.
        { kItemTrace, { { 480, 480 }, { 1, 1 } } },
    });
    Sheet sheet;
    sheet.items = { Unscaled() };
    const std::shared_ptr<const ItemFigure> figures[] = { figure };
    const auto points = [](const std::vector<PlotPoint>& stroke) {
        std::vector<PixelPoint> out;
        for (const PlotPoint& p : stroke) out.push_back({ p.x, p.y });
        return out;
    };

    // Without ordering, the square must keep its own starting corner as well as its place in the
    // list.
    const std::vector<PenPlan> asDrawn = PlanPens(sheet, figures, 0, false);
    ASSERT_EQ(asDrawn.size(), 1u);
    ASSERT_EQ(asDrawn[0].strokes.size(), 4u);
    EXPECT_EQ(points(asDrawn[0].strokes[1]), square);

    const std::vector<PenPlan> plans = PlanPens(sheet, figures, 0);
    ASSERT_EQ(plans[0].strokes.size(), 4u);
    // From the corner, (20, 10) is about 22 mm away and the square's nearest point about 141 mm,
    // so the short line goes first.
    EXPECT_EQ(points(plans[0].strokes[0]), (std::vector<PixelPoint> { { 20, 10 }, { 60, 10 } }));
    // The line ends at (60, 10), from where (100, 100) is the square's nearest corner. The square
    // is turned round to start and end there, still drawn in its own direction.
    EXPECT_EQ(points(plans[0].strokes[1]),
              (std::vector<PixelPoint> { { 100, 100 }, { 300, 100 }, { 300, 300 }, { 100, 300 }, { 100, 100 } }));
    // The pen is back at (100, 100) after the square. The start at (400, 400) is nearer than the
    // one at (480, 480), so the long stroke is left for last.
    EXPECT_EQ(points(plans[0].strokes[2]), (std::vector<PixelPoint> { { 400, 400 }, { 450, 450 } }));
    EXPECT_EQ(points(plans[0].strokes[3]), (std::vector<PixelPoint> { { 480, 480 }, { 1, 1 } }));
}

// The greedy order found the slow way: every stroke left looked at for every step.
std::vector<std::vector<PixelPoint>> GreedyByHand(std::vector<std::vector<PixelPoint>> strokes)
{
    std::vector<std::vector<PixelPoint>> ordered;
    PixelPoint at;
    while (!strokes.empty()) {
        std::size_t best = 0, entry = 0;
        double nearest = INFINITY;
        for (std::size_t s = 0; s < strokes.size(); ++s) {
            // More than two points are needed: a pair of equal points is a dot, and there is no
            // other point to enter it at.
            const bool closed = strokes[s].size() > 2 && strokes[s].front() == strokes[s].back();
            // A closed stroke offers its points except the last, which only repeats the first. An
            // open one offers just its start, so it is never drawn backwards.
            for (std::size_t p = 0; p < (closed ? strokes[s].size() - 1 : 1); ++p) {
                const double d = std::hypot(strokes[s][p].x - at.x, strokes[s][p].y - at.y);
                // The strict comparison keeps the first candidate found when two are equally near.
                if (d < nearest) {
                    nearest = d;
                    best = s;
                    entry = p;
                }
            }
        }
        std::vector<PixelPoint> stroke = std::move(strokes[best]);
        strokes.erase(strokes.begin() + static_cast<std::ptrdiff_t>(best));
        // The repeated point has to go before the rotation and come back after it. With entry 1, A
        // B C A becomes A B C, then B C A, then B C A B: still closed, with the same number of
        // points.
        if (entry > 0) {
            stroke.pop_back();
            std::rotate(stroke.begin(), stroke.begin() + static_cast<std::ptrdiff_t>(entry), stroke.end());
            stroke.push_back(stroke.front());
        }
        // Read after the rotation, because the pen leaves a closed stroke at the point where it
        // entered, not at the stroke's first point as drawn.
        at = stroke.back();
        ordered.push_back(std::move(stroke));
    }
    return ordered;
}

TEST(PenPlan, TheOrderIsTheGreedyOneWhereverTheStrokesLie)
{
    // A fixed seed, so that a failure comes back when the test is run again.
    std::mt19937 random(77);
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    // Clustered far from the corner, spread over the plane, and all but one in a heap.
    const struct {
        int strokes;
        double low, high;
    } cases[] = { { 300, 400, 480 }, { 2000, 0, 500 }, { 50, 250, 250.001 } };
    for (const auto& c : cases) {
        Strokes strokes;
        std::vector<std::vector<PixelPoint>> asDrawn;
        for (int s = 0; s < c.strokes; ++s) {
            std::vector<PixelPoint> points;
            // Strokes have 2 to 8 points before closing, so short and long ones are mixed in a
            // regular pattern.
            const int n = 2 + s % 7;
            for (int k = 0; k < n; ++k) points.push_back({ uniform(c.low, c.high), uniform(c.low, c.high) });
            // Every third stroke is closed. The first of them has two points and the repeated one,
            // which is the smallest stroke that counts as closed.
            if (s % 3 == 0) points.push_back(points.front());
            strokes.push_back({ kItemTrace, points });
            asDrawn.push_back(points);
        }
        // One long stroke between opposite corners joins each case. In the heap of 0.001 mm it is
        // the stroke that lies far from the rest, and it stretches the extent that a search by
        // place has to cover.
        strokes.push_back({ kItemTrace, { { 0.5, 499 }, { 499, 0.5 } } });
        asDrawn.push_back(strokes.back().second);
        Sheet sheet;
        sheet.items = { Unscaled() };
        const std::shared_ptr<const ItemFigure> figures[] = { FigureOf(strokes) };
        const std::vector<PenPlan> plans = PlanPens(sheet, figures, 0);
        ASSERT_EQ(plans.size(), 1u);
        const std::vector<std::vector<PixelPoint>> expected = GreedyByHand(asDrawn);
        ASSERT_EQ(plans[0].strokes.size(), expected.size());
        for (std::size_t s = 0; s < expected.size(); ++s) {
            ASSERT_EQ(plans[0].strokes[s].size(), expected[s].size()) << c.strokes << " at " << s;
            for (std::size_t p = 0; p < expected[s].size(); ++p) {
                // Exact equality is possible because the item is unscaled and the tolerance is 0,
                // so coordinates must come through unchanged. ASSERT stops at the first
                // difference, since one wrong choice shifts the strokes after it.
                ASSERT_EQ(plans[0].strokes[s][p].x, expected[s][p].x) << c.strokes << " at " << s;
                ASSERT_EQ(plans[0].strokes[s][p].y, expected[s][p].y) << c.strokes << " at " << s;
            }
        }
    }
}

TEST(PenPlan, TheStatisticsAddUpInkAndTravelFromTheCornerAndBack)
{
    // The line starts 50 mm from the corner (a 30, 40, 50 triangle) and is 20 mm long. The second
    // stroke has no length and serves to show that a dot still costs a pen down.
    const auto figure = FigureOf({
        { kItemTrace, { { 30, 40 }, { 30, 50 }, { 30, 60 } } },
        { kItemCourse, { { 0, 0 }, { 0, 0 } } },
    });
    Sheet sheet;
    sheet.items = { Unscaled(), Unscaled(PenOf({ *ReadColour("red") }, 1)) };
    sheet.items[1].parts = kItemTrace | kItemCourse;
    const std::shared_ptr<const ItemFigure> figures[] = { figure, figure };
    const SheetStatistics statistics = MeasureSheet(sheet, figures, 0.01, 10);
    ASSERT_EQ(statistics.pens.size(), 2u);
    const PenStatistics& first = statistics.pens[0];
    EXPECT_DOUBLE_EQ(first.inkMm, 20);
    // Travel is 50 mm out to the line and about 67.08 mm back from (30, 60) to the corner.
    EXPECT_DOUBLE_EQ(first.travelMm, 50 + std::hypot(30, 60));
    EXPECT_EQ(first.penDowns, 1);
    // The speed of 10 mm a second applies to ink and travel alike: 20 mm and about 117.08 mm take
    // about 13.7 seconds.
    EXPECT_DOUBLE_EQ(first.seconds, (20 + 50 + std::hypot(30, 60)) / 10);
    // A dot at the corner first, then the line: a pen down more, no ink more.
    const PenStatistics& second = statistics.pens[1];
    EXPECT_DOUBLE_EQ(second.inkMm, 20);
    EXPECT_DOUBLE_EQ(second.travelMm, 50 + std::hypot(30, 60));
    EXPECT_EQ(second.penDowns, 2);
    EXPECT_DOUBLE_EQ(statistics.total.inkMm, 40);
    EXPECT_EQ(statistics.total.penDowns, 3);
    EXPECT_DOUBLE_EQ(statistics.total.seconds, first.seconds + second.seconds);
    // Ordering gains nothing here. As drawn, the red pen goes to the line, then back to the dot at
    // the corner, which is as long as taking the dot first.
    EXPECT_DOUBLE_EQ(statistics.documentTravelMm, statistics.total.travelMm);

    // With no pens there isn't even a trip from the corner and back, so the travel is exactly
    // zero.
    const SheetStatistics none = MeasureSheet(Sheet(), { }, 0.01, 10);
    EXPECT_TRUE(none.pens.empty());
    EXPECT_EQ(none.total.travelMm, 0);
}

TEST(PenPlan, OrderingNeverLengthensTravelNorChangesInk)
{
    std::mt19937 random(4242);
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    // Gives 0 to n - 1, so the counts built on it below add 1 or 2 where zero would be too few.
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const Pen pens[] = { PenOf({ Colour { } }, 0.3), PenOf({ *ReadColour("red") }, 0.3), PenOf({ *ReadColour("blue") }, 0.7) };
    for (int round = 0; round < 40; ++round) {
        Sheet sheet;
        std::vector<std::shared_ptr<const ItemFigure>> figures;
        const int items = 1 + pick(6);
        for (int i = 0; i < items; ++i) {
            Strokes strokes;
            // May be zero: a figure without strokes has to pass through planning as well.
            const int count = pick(60);
            for (int s = 0; s < count; ++s) {
                std::vector<PixelPoint> points;
                const PixelPoint centre { uniform(0, 500), uniform(0, 500) };
                const int n = 2 + pick(20);
                const double radius = uniform(0.5, 80);
                for (int k = 0; k < n; ++k) {
                    // The points go round a circle and stop one step short of the start. Repeating
                    // the first point, as about half of the strokes do below, closes the ring.
                    const double t = 2 * std::numbers::pi * k / n;
                    points.push_back({ centre.x + radius * std::cos(t), centre.y + radius * std::sin(t) });
                }
                if (pick(2) == 0) points.push_back(points.front());
                // Shifting by 0 to 2 gives exactly one of the part bits 1, 2 and 4.
                strokes.push_back({ static_cast<ItemPart>(1 << pick(3)), points });
            }
            figures.push_back(FigureOf(strokes));
            SheetItem item;
            item.pen = pens[pick(3)];
            // From 1 to 7, so at least one part is chosen and every combination can occur. An item
            // may still have nothing to draw if its figure lacks those parts.
            item.parts = static_cast<uint8_t>(1 + pick(7));
            item.xMm = uniform(0, 300);
            item.yMm = uniform(0, 300);
            item.widthMm = uniform(10, 400);
            item.rotationDeg = uniform(-360, 360);
            item.visible = pick(5) != 0;
            sheet.items.push_back(item);
        }
        const double tolerance = pick(2) == 0 ? 0 : 0.05;
        const SheetStatistics statistics = MeasureSheet(sheet, figures, tolerance, 50);
        // Going to the nearest start next doesn't by itself promise a shorter total, as an early
        // choice can force a long trip later. The planned travel must not exceed the drawn one
        // even then.
        EXPECT_LE(statistics.total.travelMm, statistics.documentTravelMm) << round;
        const std::vector<PenPlan> ordered = PlanPens(sheet, figures, tolerance);
        const std::vector<PenPlan> asDrawn = PlanPens(sheet, figures, tolerance, false);
        // Ordering works within a pen: it may not change which pens there are, their items or
        // their number of strokes.
        ASSERT_EQ(ordered.size(), asDrawn.size());
        for (std::size_t p = 0; p < ordered.size(); ++p) {
            EXPECT_EQ(ordered[p].pen, asDrawn[p].pen);
            EXPECT_EQ(ordered[p].items, asDrawn[p].items);
            EXPECT_EQ(ordered[p].strokes.size(), asDrawn[p].strokes.size());
            // The strokes are summed in another order, so the last digits may differ. The 1 added
            // to the ink keeps the margin above zero when there is no ink at all.
            EXPECT_NEAR(Ink(ordered[p]), Ink(asDrawn[p]), 1e-9 * (1 + Ink(asDrawn[p])));
            EXPECT_NEAR(statistics.pens[p].inkMm, Ink(asDrawn[p]), 1e-9 * (1 + Ink(asDrawn[p])));
        }
    }
}

TEST(PenPlan, AReplayedFiguresTraceIsPlannedWithinTheTolerance)
{
    std::string why;
    const std::shared_ptr<const ItemFigure> figure =
        ReplayItem("rollograph-recipe 1\nEditN=0.25\nSetting\nStart\n", why);
    ASSERT_TRUE(figure) << why;
    Sheet sheet;
    sheet.items.emplace_back();
    sheet.items[0].widthMm = 200;
    const std::shared_ptr<const ItemFigure> figures[] = { figure };
    // Millimetres to a pixel, which turns the figure's trace length into the length of the line on
    // paper.
    const double scale = TransformOf(sheet.items[0], figure->planeWidth, figure->planeHeight).Scale();
    const double traceMm = figure->traceLengthPx * scale;
    for (const double tolerance : { 0.0, 0.01, 0.2 }) {
        const SheetStatistics statistics = MeasureSheet(sheet, figures, tolerance, 50);
        ASSERT_EQ(statistics.pens.size(), 1u);
        // Chords are never longer than the path they cut short.
        EXPECT_LE(statistics.total.inkMm, traceMm * (1 + 1e-12)) << tolerance;
        // The lower bound limits the loss: even at a tolerance of 0.2 mm, less than one percent of
        // the length may go.
        EXPECT_GT(statistics.total.inkMm, traceMm * 0.99) << tolerance;
    }
    const std::vector<PenPlan> fine = PlanPens(sheet, figures, 0);
    const std::vector<PenPlan> coarse = PlanPens(sheet, figures, 0.2);
    std::size_t finePoints = 0, coarsePoints = 0;
    for (const auto& stroke : fine[0].strokes) finePoints += stroke.size();
    for (const auto& stroke : coarse[0].strokes) coarsePoints += stroke.size();
    // Without this the length checks would also pass if the tolerance were ignored.
    EXPECT_LT(coarsePoints, finePoints);
}

} // namespace
} // namespace rollograph
