#pragma once
// A sheet as a plotter draws it: pen by pen, in the order each pen is first used (bottom item
// first), each pen's strokes in page millimetres (core/sheet/sheet.h's frame: y down), every
// curve simplified within the tolerance (core/figures/simplify.h), and the strokes of a pen
// ordered to cut pen-up travel: greedily, the nearest start next, a closed stroke entered at
// its nearest point. The plotter writers, the statistics and the twin's --stats draw on it.

#include "core/figures/plot_paths.h"
#include "core/sheet/item_figure.h"
#include "core/sheet/sheet.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rollograph {

// One pen's work: its strokes (polylines of at least two points), in plotting order.
struct PenPlan {
    Pen pen;
    int number = 0;  // from 1, in order of first use
    std::vector<std::size_t> items;  // the visible items drawn with it, in drawing order
    std::vector<std::vector<PlotPoint>> strokes;
};

// The figures of the sheet's items, index for index (null for an item not replayed).
using SheetFigures = std::span<const std::shared_ptr<const ItemFigure>>;

// Pens are the same when their colours, width and opacity are. Only visible items, only their
// parts. `ordered` false keeps document order (items bottom first, strokes as drawn).
std::vector<PenPlan> PlanPens(const Sheet& sheet, SheetFigures figures, double toleranceMm, bool ordered = true);

struct PenStatistics {
    double inkMm = 0;
    double travelMm = 0;  // from the page's top-left corner through every stroke, and back
    int64_t penDowns = 0;
    double seconds = 0;   // (ink + travel) / speed
};

struct SheetStatistics {
    std::vector<PenStatistics> pens;  // index for index with the plans
    PenStatistics total;
    double documentTravelMm = 0;  // the travel in document order, for what ordering saved
};

// Statistics of plans made with `ordered`, and of the same sheet in document order.
SheetStatistics MeasureSheet(const Sheet& sheet, SheetFigures figures, double toleranceMm, double speedMmPerS);

} // namespace rollograph
