#pragma once
// The figure as a pen plotter draws it: polylines on the page, in millimetres from the page's
// lower-left corner, x right and y up (the plotters' own frame). They are the strokes of the
// vector pictures (picture_geometry.h: placed on the bitmap's pixels, clipped to the plane's
// box), with every curve made of straight moves: circles and their arcs as chords, lines as they
// are, the trace's pieces simplified (simplify.h); each path strays from its stroke by at most
// the tolerance, and points that fall together in a row are one. HPGL, G-code and the plot
// statistics all draw these.

#include "core/figures/page_setup.h"
#include "core/figures/picture_layers.h"
#include "core/figures/plane_figures.h"

#include <span>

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
    // One pen-down stroke, at least two points (a stroke that shrank to a dot keeps its point
    // twice, so that it still leaves its dot of ink).
    virtual void Path(std::span<const PlotPoint> path) = 0;
};

// The curves' tolerance when the page setup asks for none: chords a micrometre from the arc.
inline constexpr double kMinChordToleranceMm = 0.001;

// Sends the paths of each layer in `layers` (the background has none), bottom first, to `sink`.
// `toleranceMm` >= 0 bounds how far a path strays from its stroke.
void PlotPaths(const PlaneFigures& figures, const PageLayout& page, LayerSet layers, double toleranceMm,
               PlotPathSink& sink);

} // namespace rollograph
