#pragma once
// The figure as a pen plotter draws it: polylines on the page, in millimetres from the page's
// lower-left corner, x right and y up (the plotters' own frame). They are the strokes of the
// vector pictures (picture_geometry.h: placed on the bitmap's pixels, clipped to the plane's
// box), with every curve made of straight moves: circles and their arcs as chords, lines as they
// are, the trace's pieces simplified (simplify.h); each path strays from its stroke by at most
// the tolerance, and points that fall together in a row are one. The plotter formats and the plot
// statistics all draw these. A path is handed on as it is made, a window of points at a time,
// so that however long a run of the trace is, only a window of it is held.

#include "core/figures/page_setup.h"
#include "core/figures/picture_layers.h"
#include "core/figures/plane_figures.h"

namespace rollograph {

struct PlotPoint {
    double x = 0, y = 0;  // millimetres
    bool operator==(const PlotPoint&) const = default;
};

class PlotPathSink {
public:
    virtual ~PlotPathSink() = default;
    // Before the paths of each layer drawn.
    virtual void Layer(PictureLayer layer) = 0;
    // One pen-down stroke: Start at its first point, To each further one (at least one, never
    // the point before again, except that a stroke that shrank to a dot has its point twice, so
    // that it still leaves its dot of ink), then End.
    virtual void Start(PlotPoint p) = 0;
    virtual void To(PlotPoint p) = 0;
    virtual void End() = 0;
};

// The curves' tolerance when the page setup asks for none: chords a micrometre from the arc.
inline constexpr double kMinChordToleranceMm = 0.001;

// The tolerance left for simplifying when a writer rounds every point to a square grid `gridMm`
// wide: rounding moves a point by up to half the grid's diagonal, and so a segment between two
// rounded points by as much. Never below 0: a tolerance finer than the rounding is the
// rounding's.
double SimplifyingToleranceMm(double toleranceMm, double gridMm);

// Sends the paths of each layer in `layers` (the background has none), bottom first, to `sink`.
// `toleranceMm` >= 0 bounds how far a path strays from its stroke.
void PlotPaths(const PlaneFigures& figures, const PageLayout& page, LayerSet layers, double toleranceMm,
               PlotPathSink& sink);

} // namespace rollograph
