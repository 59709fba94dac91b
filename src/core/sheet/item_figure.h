#pragma once
// An item's figure: what its recipe leaves on a fresh windowless panel, as the vector pictures
// draw it (core/figures/picture_geometry.h: in the plane's pixel frame, y down, the trace's
// points at their pixel centres, clipped to the plane's box), with every circle made of chords.
// Made once per recipe and shared by every item holding that recipe; the screen, the exports
// and the statistics all draw from it, under the item's transform to the page.

#include "core/figures/plane_figures.h"
#include "core/recipe/session.h"
#include "core/sheet/sheet.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {

// The chords' tolerance for circles, in plane pixels: far below a pen's width at any size an
// item may have.
inline constexpr double kItemChordTolerancePx = 0.01;

struct ItemStroke {
    ItemPart part = kItemTrace;
    std::size_t begin = 0, end = 0;  // [begin, end) in ItemFigure::points, at least two points
};

struct ItemFigure {
    int planeWidth = 0, planeHeight = 0;  // the plane's box, pixels
    std::vector<PixelPoint> points;
    // Bottom first: the course, the circles 1, the circles 2, the trace's runs in order.
    std::vector<ItemStroke> strokes;
    // Per point: the trace's length from its first point to this one, in pixels (0 for the
    // points of the course and circles); the gradient of a pen follows it.
    std::vector<double> along;
    double traceLengthPx = 0;
    int64_t frames = 0;  // the replay's frames

    // The strokes of the parts in `parts` (ItemPart bits), in order.
    template <typename F> void ForEachStroke(uint8_t parts, F&& f) const
    {
        for (const ItemStroke& s : strokes)
            if (parts & s.part) f(s, std::span(points).subspan(s.begin, s.end - s.begin));
    }
};

// Reads and replays `recipe`, drawing at most `frameBudget` frames. On failure null, and `why`
// says "line N: REASON" for a word that cannot run, or that the frames passed the budget.
// `progress` (null for none) is told as a replay's progress is, and may throw to cancel.
std::shared_ptr<const ItemFigure> ReplayItem(std::string_view recipe, std::string& why,
                                             int64_t frameBudget = kMaxSheetFrames,
                                             ReplayProgress* progress = nullptr);

// The figure as it stood on a plane (the desktop program's own, for Add Plane's Figure).
std::shared_ptr<const ItemFigure> ItemFigureOf(const PlaneFigures& figures, int64_t frames);

// The affine map from the item's plane pixels to page millimetres: the plane's box centred on
// (xMm, yMm), scaled to widthMm across, turned rotationDeg clockwise about its centre.
// page = (a x + c y + e, b x + d y + f), as SVG's matrix(a b c d e f).
struct ItemTransform {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    PixelPoint Apply(PixelPoint p) const { return { a * p.x + c * p.y + e, b * p.x + d * p.y + f }; }
    double Scale() const;  // millimetres per pixel
};
ItemTransform TransformOf(const SheetItem& item, int planeWidth, int planeHeight);

// The item's box on the page (its four corners' bounds), for hit tests and fitting.
struct PageRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};
PageRect ItemBounds(const SheetItem& item, int planeWidth, int planeHeight);

} // namespace rollograph
