// Pen plans: the items' strokes gathered per pen on the page, and ordered greedily by a grid of
// the places a stroke can be entered, so that a sheet of many thousand circles is planned in
// about the time it takes to draw them, not in the square of their number.

#include "core/sheet/pen_plan.h"

#include "core/figures/simplify.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace rollograph {

namespace {

using Stroke = std::vector<PlotPoint>;

double Distance(PlotPoint a, PlotPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A stroke whose pen comes back to where it went down can be drawn from any of its points.
bool IsClosed(const Stroke& stroke) { return stroke.size() > 2 && stroke.front() == stroke.back(); }

double Ink(const Stroke& stroke)
{
    double ink = 0;
    for (std::size_t i = 1; i < stroke.size(); ++i) ink += Distance(stroke[i - 1], stroke[i]);
    return ink;
}

// Pen-up travel from the page's top-left corner through the strokes in order, and back.
double Travel(const std::vector<Stroke>& strokes)
{
    PlotPoint at;
    double travel = 0;
    for (const Stroke& stroke : strokes) {
        travel += Distance(at, stroke.front());
        at = stroke.back();
    }
    return travel + Distance(at, PlotPoint());
}

// The places a stroke not yet drawn may be entered (an open stroke's start, any point of a
// closed one) in a grid of square cells, about two to a cell; the entries of strokes drawn
// since are dropped as the searches meet them.
class EntryGrid {
public:
    struct Entry {
        uint32_t stroke = 0, point = 0;
    };

    EntryGrid(const std::vector<Stroke>& strokes, const std::vector<bool>& drawn) : strokes_(strokes), drawn_(drawn)
    {
        std::vector<Entry> entries;
        for (std::size_t s = 0; s < strokes.size(); ++s) {
            if (drawn[s]) continue;
            ++strokesHeld_;
            const std::size_t points = IsClosed(strokes[s]) ? strokes[s].size() - 1 : 1;
            for (std::size_t p = 0; p < points; ++p) entries.push_back({ static_cast<uint32_t>(s), static_cast<uint32_t>(p) });
        }
        if (entries.empty()) return;
        left_ = At(entries.front()).x;
        top_ = At(entries.front()).y;
        double right = left_, bottom = top_;
        for (const Entry& e : entries) {
            const PlotPoint p = At(e);
            left_ = std::min(left_, p.x);
            top_ = std::min(top_, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
        const double side = std::ceil(std::sqrt(static_cast<double>(entries.size()) / 2));
        cell_ = std::max(right - left_, bottom - top_) / std::max(side, 1.0);
        if (!(cell_ > 0)) cell_ = 1;
        columns_ = static_cast<long>((right - left_) / cell_) + 1;
        rows_ = static_cast<long>((bottom - top_) / cell_) + 1;
        // The entries sorted by cell, each cell a range of them, so that a grid of millions of
        // entries is three arrays and not a small allocation per cell.
        const std::size_t cells = static_cast<std::size_t>(columns_ * rows_);
        std::vector<std::size_t> cellOf(entries.size());
        start_.assign(cells + 1, 0);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const PlotPoint p = At(entries[i]);
            cellOf[i] = Index(Column(p.x), Row(p.y));
            ++start_[cellOf[i] + 1];
        }
        for (std::size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
        live_.assign(start_.begin(), start_.end() - 1);
        entries_.resize(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) entries_[live_[cellOf[i]]++] = entries[i];
        for (std::size_t c = 0; c < cells; ++c) live_[c] -= start_[c];
    }

    std::size_t StrokesHeld() const { return strokesHeld_; }

    // The entry of a stroke not yet drawn nearest to `from` (ties to the earlier stroke and
    // point); nothing when every stroke is drawn.
    std::optional<Entry> Nearest(PlotPoint from)
    {
        const long column = Column(from.x), row = Row(from.y);
        std::optional<Entry> best;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (long ring = 0; ring <= std::max(columns_, rows_); ++ring) {
            // Every cell of this ring lies at least ring - 1 cells away.
            if (best && static_cast<double>(ring - 1) * cell_ > bestDistance) break;
            for (long r = row - ring; r <= row + ring; ++r) {
                if (r < 0 || r >= rows_) continue;
                const bool edgeRow = r == row - ring || r == row + ring;
                for (long c = column - ring; c <= column + ring; c += edgeRow ? 1 : 2 * ring) {
                    if (c >= 0 && c < columns_) Search(Index(c, r), from, best, bestDistance);
                    if (ring == 0) break;
                }
            }
        }
        return best;
    }

private:
    PlotPoint At(Entry e) const { return strokes_[e.stroke][e.point]; }
    long Column(double x) const { return std::clamp(static_cast<long>(std::floor((x - left_) / cell_)), 0L, columns_ - 1); }
    long Row(double y) const { return std::clamp(static_cast<long>(std::floor((y - top_) / cell_)), 0L, rows_ - 1); }
    std::size_t Index(long column, long row) const { return static_cast<std::size_t>(row * columns_ + column); }

    void Search(std::size_t cell, PlotPoint from, std::optional<Entry>& best, double& bestDistance)
    {
        Entry* const first = entries_.data() + start_[cell];
        std::size_t& live = live_[cell];
        for (std::size_t i = 0; i < live;) {
            const Entry e = first[i];
            if (drawn_[e.stroke]) {
                first[i] = first[--live];
                continue;
            }
            const double d = Distance(from, At(e));
            if (d < bestDistance || (d == bestDistance && best && std::pair(e.stroke, e.point) < std::pair(best->stroke, best->point))) {
                best = e;
                bestDistance = d;
            }
            ++i;
        }
    }

    const std::vector<Stroke>& strokes_;
    const std::vector<bool>& drawn_;
    std::size_t strokesHeld_ = 0;
    double left_ = 0, top_ = 0, cell_ = 1;
    long columns_ = 1, rows_ = 1;
    std::vector<Entry> entries_;
    std::vector<std::size_t> start_ = std::vector<std::size_t>(2, 0);  // cell c's entries from start_[c]
    std::vector<std::size_t> live_ = std::vector<std::size_t>(1, 0);   // how many of them are not yet drawn
};

// The strokes greedily ordered from the page's corner, closed ones turned to start where they
// are entered.
std::vector<Stroke> Ordered(std::vector<Stroke> strokes)
{
    std::vector<bool> drawn(strokes.size(), false);
    std::optional<EntryGrid> grid(std::in_place, strokes, drawn);
    std::vector<Stroke> ordered;
    ordered.reserve(strokes.size());
    PlotPoint at;
    while (const std::optional<EntryGrid::Entry> next = grid->Nearest(at)) {
        drawn[next->stroke] = true;
        // As the strokes left thin out, a search crosses ever more empty cells: a grid of the
        // strokes left, with larger cells, keeps every search short.
        const std::size_t left = strokes.size() - ordered.size() - 1;
        if (4 * left < grid->StrokesHeld()) grid.emplace(strokes, drawn);
        Stroke& stroke = strokes[next->stroke];
        if (next->point > 0) {
            // Its last point repeats its first: drop it, turn, and close at the new start.
            stroke.pop_back();
            std::rotate(stroke.begin(), stroke.begin() + next->point, stroke.end());
            stroke.push_back(stroke.front());
        }
        at = stroke.back();
        ordered.push_back(std::move(stroke));
    }
    return ordered;
}

} // namespace

std::vector<PenPlan> PlanPens(const Sheet& sheet, SheetFigures figures, double toleranceMm, bool ordered)
{
    const double tolerance = toleranceMm > 0 ? toleranceMm : 0;
    std::vector<PenPlan> plans;
    std::vector<PixelPoint> onPage, simplified;
    for (std::size_t i = 0; i < sheet.items.size() && i < figures.size(); ++i) {
        const SheetItem& item = sheet.items[i];
        const ItemFigure* figure = figures[i].get();
        if (!item.visible || !figure) continue;
        auto plan = std::find_if(plans.begin(), plans.end(), [&](const PenPlan& p) { return p.pen == item.pen; });
        if (plan == plans.end()) {
            plans.push_back({ item.pen, static_cast<int>(plans.size()) + 1, { }, { } });
            plan = plans.end() - 1;
        }
        plan->items.push_back(i);
        const ItemTransform transform = TransformOf(item, figure->planeWidth, figure->planeHeight);
        figure->ForEachStroke(item.parts, [&](const ItemStroke&, std::span<const PixelPoint> points) {
            onPage.clear();
            for (const PixelPoint& p : points) onPage.push_back(transform.Apply(p));
            simplified.clear();
            SimplifyPath(onPage, tolerance, simplified);
            Stroke stroke;
            stroke.reserve(simplified.size());
            for (const PixelPoint& p : simplified) stroke.push_back({ p.x, p.y });
            plan->strokes.push_back(std::move(stroke));
        });
    }
    if (ordered) {
        for (PenPlan& plan : plans) {
            std::vector<Stroke> greedy = Ordered(plan.strokes);
            // Greedy steps can lose to the order drawn; the shorter travel is kept.
            if (Travel(greedy) < Travel(plan.strokes)) plan.strokes = std::move(greedy);
        }
    }
    return plans;
}

SheetStatistics MeasureSheet(const Sheet& sheet, SheetFigures figures, double toleranceMm, double speedMmPerS)
{
    SheetStatistics statistics;
    for (const PenPlan& plan : PlanPens(sheet, figures, toleranceMm)) {
        PenStatistics pen;
        for (const Stroke& stroke : plan.strokes) pen.inkMm += Ink(stroke);
        pen.travelMm = Travel(plan.strokes);
        pen.penDowns = static_cast<int64_t>(plan.strokes.size());
        pen.seconds = speedMmPerS > 0 ? (pen.inkMm + pen.travelMm) / speedMmPerS : 0;
        statistics.total.inkMm += pen.inkMm;
        statistics.total.travelMm += pen.travelMm;
        statistics.total.penDowns += pen.penDowns;
        statistics.total.seconds += pen.seconds;
        statistics.pens.push_back(pen);
    }
    for (const PenPlan& plan : PlanPens(sheet, figures, toleranceMm, false))
        statistics.documentTravelMm += Travel(plan.strokes);
    return statistics;
}

} // namespace rollograph
