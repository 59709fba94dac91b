// An item's figure: the vector pictures' strokes collected as polylines, circles as chords, and
// the trace's length along the whole of every run, so that a gradient does not jump where the
// plane's box cuts the trace.

#include "core/sheet/item_figure.h"

#include "core/figures/figure_export.h"
#include "core/figures/picture_geometry.h"
#include "core/recipe/frame_budget.h"
#include "core/recipe/recipe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace rollograph {

namespace {

// How often a caller's progress hears of the frames: as often as a replay tells its own.
constexpr int64_t kFramesPerTell = 4096;

// The budget, told of every frame, with the caller's progress told as a replay tells it.
class ItemProgress final : public FrameBudget {
public:
    ItemProgress(int64_t maxFrames, ReplayProgress* outer) : FrameBudget(maxFrames), outer_(outer) { }

    void Frames(int64_t framesSoFar) override
    {
        FrameBudget::Frames(framesSoFar);
        if (outer_ && framesSoFar >= due_) {
            due_ = framesSoFar + kFramesPerTell;
            outer_->Frames(framesSoFar);
        }
    }
    void Word() override
    {
        if (outer_) outer_->Word();
    }
    void Total(int64_t frames) override
    {
        if (outer_) outer_->Total(frames);
    }
    void AnimationStarts(const Mechanism& mechanism, int64_t framesSoFar, int64_t wordsUntilFrame) override
    {
        FrameBudget::AnimationStarts(mechanism, framesSoFar, wordsUntilFrame);
        if (outer_) outer_->AnimationStarts(mechanism, framesSoFar, wordsUntilFrame);
    }

private:
    ReplayProgress* outer_;
    int64_t due_ = 0;
};

double Distance(PixelPoint a, PixelPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Collects one layer's strokes into the figure.
class StrokeCollector final : public StrokeSink {
public:
    StrokeCollector(const PlaneFigures& figures, ItemFigure& figure) : figures_(figures), figure_(figure) { }

    // The trace's runs, for the length along them: where each run starts, from its first point.
    void StartLayer(ItemPart part)
    {
        part_ = part;
        if (part != kItemTrace) return;
        runStartLength_.clear();
        double length = 0;
        for (std::size_t r = 0; r < figures_.RunCount(); ++r) {
            runStartLength_.push_back(length);
            const std::span<const PixelPoint> run = figures_.Run(r);
            for (std::size_t i = 1; i < run.size(); ++i) length += Distance(run[i - 1], run[i]);
        }
        figure_.traceLengthPx = length;
        runSegmentLength_ = 0;
        lastRun_ = SIZE_MAX;
    }

    void Segment(std::size_t run, std::size_t point) override
    {
        // The runs come in order, their segments too: the length so far grows as they do.
        if (run != lastRun_) {
            lastRun_ = run;
            lastPoint_ = 1;
            runSegmentLength_ = runStartLength_[run];
        }
        const std::span<const PixelPoint> points = figures_.Run(run);
        for (; lastPoint_ < point; ++lastPoint_) runSegmentLength_ += Distance(points[lastPoint_ - 1], points[lastPoint_]);
        segmentStart_ = { points[point - 1].x + 0.5, points[point - 1].y + 0.5 };
    }

    void Begin(PixelPoint p) override
    {
        begin_ = figure_.points.size();
        Add(p);
    }
    void To(PixelPoint p) override { Add(p); }
    void End() override { figure_.strokes.push_back({ part_, begin_, figure_.points.size() }); }

    void Ellipse(const EllipseArc& arc, bool whole) override
    {
        const int pieces = ChordPieces(arc, kItemChordTolerancePx);
        begin_ = figure_.points.size();
        for (int i = 0; i <= pieces; ++i) {
            const Ext t = i == pieces ? arc.to : arc.from + (arc.to - arc.from) * i / pieces;
            Add(arc.At(t));
        }
        // A whole ellipse closes exactly, so that a plan can tell it is closed and enter it anywhere.
        if (whole) figure_.points.back() = figure_.points[begin_];
        End();
    }

private:
    void Add(PixelPoint p)
    {
        figure_.points.push_back(p);
        figure_.along.push_back(part_ == kItemTrace ? runSegmentLength_ + Distance(segmentStart_, p) : 0);
    }

    const PlaneFigures& figures_;
    ItemFigure& figure_;
    ItemPart part_ = kItemTrace;
    std::size_t begin_ = 0;
    std::vector<double> runStartLength_;
    std::size_t lastRun_ = SIZE_MAX, lastPoint_ = 1;
    double runSegmentLength_ = 0;  // the run's length from the trace's start to the segment's start
    PixelPoint segmentStart_;
};

// cos and sin of a clockwise turn, exact at the quarter turns.
std::pair<double, double> Turn(double degrees)
{
    const double quarters = degrees / 90;
    if (quarters == std::round(quarters)) {
        constexpr std::array<std::pair<double, double>, 4> kQuarters { { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 } } };
        const long q = std::lround(quarters) % 4;
        return kQuarters[static_cast<std::size_t>(q < 0 ? q + 4 : q)];
    }
    const double radians = degrees * std::numbers::pi / 180;
    return { std::cos(radians), std::sin(radians) };
}

} // namespace

std::shared_ptr<const ItemFigure> ReplayItem(std::string_view recipeText, std::string& why, int64_t frameBudget,
                                             ReplayProgress* progress)
{
    const std::optional<Recipe> recipe = ReadRecipe(recipeText, why);
    if (!recipe) return nullptr;
    const int64_t budget = std::clamp<int64_t>(frameBudget, 0, kMaxFrameBudget);
    // FrameBudget counts from one frame; a budget of none is held to after the run.
    ItemProgress itemProgress(std::max<int64_t>(budget, 1), progress);
    const auto replay = std::make_unique<FigureReplay>();
    replay->session.SetProgress(&itemProgress, 1);
    try {
        if (!RunRecipe(replay->session, *recipe, why)) return nullptr;
    } catch (const FrameBudgetPassed&) {
        why = FrameBudgetPassed(budget).what();
        return nullptr;
    }
    const int64_t frames = replay->session.Frames();
    if (frames > budget) {
        why = FrameBudgetPassed(budget).what();
        return nullptr;
    }
    return ItemFigureOf(replay->figures, frames);
}

std::shared_ptr<const ItemFigure> ItemFigureOf(const PlaneFigures& figures, int64_t frames)
{
    auto figure = std::make_shared<ItemFigure>();
    figure->planeWidth = figures.Width();
    figure->planeHeight = figures.Height();
    figure->frames = frames;
    StrokeCollector collector(figures, *figure);
    constexpr std::array<std::pair<PictureLayer, ItemPart>, 4> kLayers { {
        { PictureLayer::Course, kItemCourse },
        { PictureLayer::Circle1, kItemCircles },
        { PictureLayer::Circle2, kItemCircles },
        { PictureLayer::Trace, kItemTrace },
    } };
    for (const auto& [layer, part] : kLayers) {
        collector.StartLayer(part);
        DrawLayer(figures, layer, collector);
    }
    return figure;
}

double ItemTransform::Scale() const { return std::hypot(a, b); }

ItemTransform TransformOf(const SheetItem& item, int planeWidth, int planeHeight)
{
    const double scale = item.widthMm / planeWidth;
    const auto [cos, sin] = Turn(item.rotationDeg);
    ItemTransform t;
    t.a = scale * cos;
    t.b = scale * sin;
    t.c = -scale * sin;
    t.d = scale * cos;
    // The plane's centre lands on the item's place.
    const double cx = planeWidth / 2.0, cy = planeHeight / 2.0;
    t.e = item.xMm - (t.a * cx + t.c * cy);
    t.f = item.yMm - (t.b * cx + t.d * cy);
    return t;
}

PageRect ItemBounds(const SheetItem& item, int planeWidth, int planeHeight)
{
    const ItemTransform t = TransformOf(item, planeWidth, planeHeight);
    const PixelPoint corners[] = {
        t.Apply({ 0, 0 }),
        t.Apply({ static_cast<double>(planeWidth), 0 }),
        t.Apply({ 0, static_cast<double>(planeHeight) }),
        t.Apply({ static_cast<double>(planeWidth), static_cast<double>(planeHeight) }),
    };
    PageRect bounds { corners[0].x, corners[0].y, corners[0].x, corners[0].y };
    for (const PixelPoint& p : corners) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    return bounds;
}

} // namespace rollograph
