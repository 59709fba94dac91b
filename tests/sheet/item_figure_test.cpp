// An item's figure and its place on the page: the trace an item draws is the single figure's
// pen path under the item's turn and scale, the parts come apart, and a replay keeps to its
// frame budget.

#include "core/sheet/item_figure.h"

#include "core/figures/figure_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {
namespace {

constexpr std::string_view kRecipe = "rollograph-recipe 1\nEditN=0.25\nSetting\nStart\n";
// The world window narrowed until the figure reaches far past the plane's box.
constexpr std::string_view kClippedRecipe =
    "rollograph-recipe 1\nEditX1=-9\nEditX2=9\nEditY1=-9\nEditY2=9\nEditN=0.25\nSetting\nStart\n";

// The check is EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros need a void
// function. A failed replay therefore still returns its null pointer, and a caller must assert on
// the result before reading through it.
std::shared_ptr<const ItemFigure> Replayed(std::string_view recipe)
{
    std::string why;
    std::shared_ptr<const ItemFigure> figure = ReplayItem(recipe, why);
    EXPECT_TRUE(figure) << why;
    return figure;
}

// The pen's points as the pictures place them: the runs' points at their pixels' centres.
std::vector<PixelPoint> PenPoints(std::string_view recipe)
{
    std::string why;
    const std::unique_ptr<FigureReplay> replay = ReplayFigure(recipe, why);
    EXPECT_TRUE(replay) << why;
    std::vector<PixelPoint> points;
    // The runs are joined into one list, so a boundary between two runs is no longer visible to
    // the callers. The half moves a point to its pixel's centre: (3, 4) becomes (3.5, 4.5).
    for (std::size_t r = 0; r < replay->figures.RunCount(); ++r)
        for (const PixelPoint& p : replay->figures.Run(r)) points.push_back({ p.x + 0.5, p.y + 0.5 });
    return points;
}

std::vector<PixelPoint> TracePoints(const ItemFigure& figure)
{
    std::vector<PixelPoint> points;
    // The span is copied at once, stroke after stroke, which keeps the drawn order. The result can
    // then be compared point by point with PenPoints.
    figure.ForEachStroke(kItemTrace, [&](const ItemStroke&, std::span<const PixelPoint> stroke) {
        points.insert(points.end(), stroke.begin(), stroke.end());
    });
    return points;
}

// Where a plane pixel lands on the page, by its distance and bearing from the plane's centre.
PixelPoint OnPage(PixelPoint p, const SheetItem& item, int width, int height)
{
    // Worked out by distance and bearing, so that the expected place doesn't rest on the transform
    // under test. On a 500 pixel plane, an item 100 mm wide and turned by 90 degrees takes (500,
    // 250) as dx 250, so 50 mm at bearing 90, and lands 50 mm below the item's centre, as y grows
    // downwards.
    const double dx = p.x - width / 2.0, dy = p.y - height / 2.0;
    const double distance = std::hypot(dx, dy) * item.widthMm / width;
    const double bearing = std::atan2(dy, dx) + item.rotationDeg * std::numbers::pi / 180;
    return { item.xMm + distance * std::cos(bearing), item.yMm + distance * std::sin(bearing) };
}

TEST(ItemFigure, TheTraceIsThePenPathTurnedAndScaledOntoThePage)
{
    const std::shared_ptr<const ItemFigure> figure = Replayed(kRecipe);
    ASSERT_TRUE(figure);
    const std::vector<PixelPoint> pen = PenPoints(kRecipe);
    const std::vector<PixelPoint> drawn = TracePoints(*figure);
    // Guards against a comparison that passes because there is almost nothing to compare.
    ASSERT_GT(pen.size(), 50u);
    // Equal counts mean that this figure lies wholly in the plane's box: a clipped one would lose
    // points outside and gain points at the cuts.
    ASSERT_EQ(drawn.size(), pen.size());
    struct Case {
        double rotation, width, x, y;
    };
    // No turn, a quarter turn about the page's corner, a negative turn of a small item, and a
    // large one whose centre lies off the page. The transform must not depend on the item being on
    // the paper.
    const Case cases[] = { { 0, 100, 105, 148.5 }, { 90, 100, 0, 0 }, { -45, 37.5, 20, 300 }, { 270, 1200, -50, 10 } };
    for (const Case& c : cases) {
        SheetItem item;
        item.rotationDeg = c.rotation;
        item.widthMm = c.width;
        item.xMm = c.x;
        item.yMm = c.y;
        const ItemTransform transform = TransformOf(item, figure->planeWidth, figure->planeHeight);
        EXPECT_NEAR(transform.Scale(), c.width / figure->planeWidth, 1e-15);
        for (std::size_t i = 0; i < pen.size(); ++i) {
            const PixelPoint expected = OnPage(pen[i], item, figure->planeWidth, figure->planeHeight);
            const PixelPoint got = transform.Apply(drawn[i]);
            ASSERT_NEAR(got.x, expected.x, 1e-9) << c.rotation << " at " << i;
            ASSERT_NEAR(got.y, expected.y, 1e-9) << c.rotation << " at " << i;
        }
    }
    // The trace's length is the pen path's, and the last point is at its end.
    double length = 0;
    // The sum also steps from the last point of one run to the first of the next, since PenPoints
    // joins them.
    for (std::size_t i = 1; i < pen.size(); ++i) length += std::hypot(pen[i].x - pen[i - 1].x, pen[i].y - pen[i - 1].y);
    EXPECT_NEAR(figure->traceLengthPx, length, 1e-9 * length);
    // The stroke's end is one past its last point, hence the minus one. The last stroke belongs to
    // the trace because the trace comes after the other parts, which PartsComeApartBottomFirst
    // checks.
    EXPECT_NEAR(figure->along[figure->strokes.back().end - 1], length, 1e-9 * length);
    EXPECT_GT(figure->frames, 0);
}

TEST(ItemFigure, AClippedTraceKeepsItsPointsInsideAndCutsAtTheBox)
{
    const std::shared_ptr<const ItemFigure> figure = Replayed(kClippedRecipe);
    ASSERT_TRUE(figure);
    const double w = figure->planeWidth, h = figure->planeHeight;
    // The comparisons are strict, so a point lying exactly on an edge counts as outside. That
    // sends the cut points, which sit on the edges, to the other branch below.
    const auto inside = [&](PixelPoint p) { return p.x > 0 && p.x < w && p.y > 0 && p.y < h; };
    std::vector<PixelPoint> penInside;
    std::size_t outside = 0;
    for (const PixelPoint& p : PenPoints(kClippedRecipe)) {
        if (inside(p)) penInside.push_back(p);
        else ++outside;
    }
    // Both counts must be above zero, or the recipe wouldn't exercise the clipping at all.
    ASSERT_GT(outside, 0u);
    ASSERT_GT(penInside.size(), 0u);
    std::vector<PixelPoint> drawnInside;
    std::size_t cuts = 0;
    for (const PixelPoint& p : TracePoints(*figure)) {
        if (inside(p)) {
            drawnInside.push_back(p);
        } else {
            ++cuts;
            // The equality is exact on purpose: a cut has to carry the edge's own coordinate, not
            // one that is merely close to it.
            EXPECT_TRUE(p.x == 0 || p.x == w || p.y == 0 || p.y == h) << p.x << ", " << p.y;
        }
    }
    EXPECT_GT(cuts, 0u);
    // Values and order are both compared exactly, so clipping may not shift, drop, repeat or
    // reorder a point that lies inside.
    EXPECT_EQ(drawnInside, penInside);
    // Along the whole trace, not the parts that show: a gradient goes on where the trace comes back.
    double previous = -1;
    // Starting from -1 lets a first distance of 0 pass the strict comparison. The variable lives
    // outside the callback, so the distance must also grow from one stroke to the next, across the
    // stretch that was cut away.
    figure->ForEachStroke(kItemTrace, [&](const ItemStroke& stroke, std::span<const PixelPoint>) {
        for (std::size_t i = stroke.begin; i < stroke.end; ++i) {
            EXPECT_GT(figure->along[i], previous);
            previous = figure->along[i];
        }
    });
    // Not an equality, because the trace may end outside the box, and then the last point that
    // shows lies short of the full length.
    EXPECT_LE(previous, figure->traceLengthPx);
}

TEST(ItemFigure, PartsComeApartBottomFirst)
{
    const std::shared_ptr<const ItemFigure> figure = Replayed(kRecipe);
    ASSERT_TRUE(figure);
    // The two arrays run in parallel: one index finds both a point and its distance along the
    // trace.
    ASSERT_EQ(figure->along.size(), figure->points.size());
    std::vector<ItemPart> order;
    for (const ItemStroke& stroke : figure->strokes) {
        ASSERT_GE(stroke.end - stroke.begin, 2u);
        // Neighbouring strokes of the same part collapse into one entry. If parts were
        // interleaved, one of them would be listed twice and the comparison below would fail.
        if (order.empty() || order.back() != stroke.part) order.push_back(stroke.part);
        if (stroke.part != kItemTrace) {
            for (std::size_t i = stroke.begin; i < stroke.end; ++i) EXPECT_EQ(figure->along[i], 0);
        }
    }
    EXPECT_EQ(order, (std::vector { kItemCourse, kItemCircles, kItemTrace }));
    // Three single parts and one pair: 6 is 2 | 4, so a stroke of either part must be visited and
    // the one with bit 1 skipped.
    for (const int parts : { 1, 2, 4, 6 }) {
        std::size_t strokes = 0, expected = 0;
        figure->ForEachStroke(static_cast<uint8_t>(parts), [&](const ItemStroke& stroke, std::span<const PixelPoint> points) {
            EXPECT_TRUE(stroke.part & parts);
            // The span must look straight into the figure's own points and not into a copy, so it
            // is good for as long as the figure lives.
            EXPECT_EQ(points.data(), figure->points.data() + stroke.begin);
            ++strokes;
        });
        for (const ItemStroke& stroke : figure->strokes) expected += (stroke.part & parts) ? 1 : 0;
        EXPECT_EQ(strokes, expected);
        EXPECT_GT(strokes, 0u);
    }
    // The course stands whole in the box: one closed ring of chords.
    figure->ForEachStroke(kItemCourse, [&](const ItemStroke&, std::span<const PixelPoint> points) {
        // A stroke of two points is a lone chord, which can't form a ring, so it is left out of
        // the closing check.
        if (points.size() > 2) {
            EXPECT_EQ(points.front(), points.back());
        }
    });
}

TEST(ItemFigure, CornersOfThePlaneLandWhereTheItemSays)
{
    // The pages' places of three corners fix the whole mapping, including a mirror image, which
    // the centre and the scale alone would not reveal.
    struct Case {
        double rotation;
        int width, height;
        PixelPoint topLeft, topRight, bottomLeft;
        PageRect bounds;
    };
    // Half the diagonal of a 100 mm square, about 70.7 mm: how far its corners reach from the
    // centre when it is turned by 45 degrees.
    const double r = 50 * std::numbers::sqrt2;
    // Items 100 mm wide centred on (100, 150).
    const Case cases[] = {
        { 0, 500, 500, { 50, 100 }, { 150, 100 }, { 50, 200 }, { 50, 100, 150, 200 } },
        { 90, 500, 500, { 150, 100 }, { 150, 200 }, { 50, 100 }, { 50, 100, 150, 200 } },
        { 180, 500, 500, { 150, 200 }, { 50, 200 }, { 150, 100 }, { 50, 100, 150, 200 } },
        { -90, 500, 500, { 50, 200 }, { 50, 100 }, { 150, 200 }, { 50, 100, 150, 200 } },
        { 360, 500, 500, { 50, 100 }, { 150, 100 }, { 50, 200 }, { 50, 100, 150, 200 } },
        { 45, 500, 500, { 100, 150 - r }, { 100 + r, 150 }, { 100 - r, 150 }, { 100 - r, 150 - r, 100 + r, 150 + r } },
        { 0, 600, 300, { 50, 125 }, { 150, 125 }, { 50, 175 }, { 50, 125, 150, 175 } },
        { 270, 600, 300, { 75, 200 }, { 75, 100 }, { 125, 200 }, { 75, 100, 125, 200 } },
    };
    for (const Case& c : cases) {
        SheetItem item;
        item.xMm = 100;
        item.yMm = 150;
        item.widthMm = 100;
        item.rotationDeg = c.rotation;
        const ItemTransform t = TransformOf(item, c.width, c.height);
        const auto expectAt = [&](PixelPoint plane, PixelPoint page) {
            const PixelPoint got = t.Apply(plane);
            EXPECT_NEAR(got.x, page.x, 1e-12) << c.rotation << " " << plane.x << "," << plane.y;
            EXPECT_NEAR(got.y, page.y, 1e-12) << c.rotation << " " << plane.x << "," << plane.y;
        };
        expectAt({ 0, 0 }, c.topLeft);
        expectAt({ static_cast<double>(c.width), 0 }, c.topRight);
        expectAt({ 0, static_cast<double>(c.height) }, c.bottomLeft);
        expectAt({ c.width / 2.0, c.height / 2.0 }, { 100, 150 });
        EXPECT_DOUBLE_EQ(t.Scale(), 100.0 / c.width);
        // The box is that of the turned plane. At 600 by 300 pixels an item is 100 by 50 mm, and a
        // turn of 270 degrees swaps the half sides 50 and 25, giving 75 to 125 across and 100 to
        // 200 down.
        const PageRect bounds = ItemBounds(item, c.width, c.height);
        EXPECT_NEAR(bounds.left, c.bounds.left, 1e-12) << c.rotation;
        EXPECT_NEAR(bounds.top, c.bounds.top, 1e-12) << c.rotation;
        EXPECT_NEAR(bounds.right, c.bounds.right, 1e-12) << c.rotation;
        EXPECT_NEAR(bounds.bottom, c.bounds.bottom, 1e-12) << c.rotation;
    }
}

TEST(ItemFigure, AReplayKeepsToItsFrameBudget)
{
    const std::shared_ptr<const ItemFigure> figure = Replayed(kRecipe);
    ASSERT_TRUE(figure);
    const int64_t frames = figure->frames;
    std::string why;
    // The budget is inclusive: a run of exactly this many frames is allowed, and the limit must
    // not change what is drawn.
    const std::shared_ptr<const ItemFigure> exact = ReplayItem(kRecipe, why, frames);
    ASSERT_TRUE(exact) << why;
    EXPECT_EQ(exact->points, figure->points);
    EXPECT_FALSE(ReplayItem(kRecipe, why, frames - 1));
    EXPECT_EQ(why, "the run would draw more than " + std::to_string(frames - 1) + " animation frames");
    // Zero means no frames at all, not the absence of a limit.
    EXPECT_FALSE(ReplayItem(kRecipe, why, 0));
    EXPECT_EQ(why, "the run would draw more than 0 animation frames");
    // Ten thousand turns are refused as they start, not drawn first.
    EXPECT_FALSE(ReplayItem("rollograph-recipe 1\nEditN=10000\nSetting\nStart\n", why, 1000));
    EXPECT_EQ(why, "the run would draw more than 1000 animation frames");

    // A recipe without Start draws no animation frames, so it fits even a budget of zero and still
    // gives a figure.
    const std::shared_ptr<const ItemFigure> still = ReplayItem("rollograph-recipe 1\nSetting\n", why, 0);
    ASSERT_TRUE(still) << why;
    EXPECT_EQ(still->frames, 0);
    EXPECT_EQ(still->traceLengthPx, 0);
}

TEST(ItemFigure, ARecipeThatCannotRunSaysWhy)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        { "rollograph-recipe 1\nSetting\nJump\n", "line 3: unknown word 'Jump'" },
        { "rollograph-recipe 1\nEditN=0.05\nSetting\nStart\n@999:Setting\n", "line 5: frame 999 never comes" },
        { "rollograph-recipe 9\n", "line 1: recipe version '9'" },
    };
    for (const auto& [recipe, start] : cases) {
        std::string why;
        EXPECT_FALSE(ReplayItem(recipe, why)) << recipe;
        EXPECT_TRUE(why.starts_with(start)) << why;
    }
}

TEST(ItemFigure, TheCallersProgressHearsOfTheReplayAndMayCancelIt)
{
    class Counting : public ReplayProgress {
    public:
        void Frames(int64_t framesSoFar) override
        {
            // Cancelling works by throwing out of the callback. The exception has to reach
            // ReplayItem's caller, rather than come back as a null figure with a reason.
            if (cancel) throw std::runtime_error("cancelled");
            last = framesSoFar;
            ++told;
        }
        bool cancel = false;
        int64_t last = 0;
        int told = 0;
    };
    Counting counting;
    std::string why;
    ASSERT_TRUE(ReplayItem("rollograph-recipe 1\nEditN=50\nSetting\nStart\n", why, kMaxSheetFrames, &counting)) << why;
    EXPECT_GT(counting.told, 1);
    // The upper bound keeps the reports sparse over this longer run, so that a caller may do
    // something slow in each.
    EXPECT_LT(counting.told, 10);
    counting.cancel = true;
    // This also needs the short recipe to report at least once, as otherwise nothing would throw.
    EXPECT_THROW(ReplayItem(kRecipe, why, kMaxSheetFrames, &counting), std::runtime_error);
}

} // namespace
} // namespace rollograph
