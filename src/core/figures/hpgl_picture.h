#pragma once
// The figure for a pen plotter, in HP-GL: "IN;", then for each layer drawn "SP n;" (pen 1 the
// trace, 2 the course, 3 circle 1, 4 circle 2) and its paths (plot_paths.h) as "PU x,y;" to the
// start and "PD x,y,...;" through the rest, absolute plotter units (40 per millimetre, rounded)
// from the page's lower-left corner, x right and y up; "PU;SP0;" at the end. One instruction a
// line. The page setup's layers are drawn (by default the trace alone), at its size. The paths
// are simplified to the tolerance less what rounding to plotter units may add (up to 0.018 mm),
// so that the plot, rounded, stays within the tolerance of the figure (within 0.018 mm when the
// tolerance is finer than the units).

#include "core/figures/page_setup.h"
#include "core/figures/plane_figures.h"
#include "core/figures/plot_paths.h"

#include <memory>
#include <ostream>

namespace rollograph {

inline constexpr int kPlotterUnitsPerMm = 40;

// The pen of a layer; 0 for the background, which is never drawn.
int HpglPen(PictureLayer layer);

class PictureSink;

// The strokes of plot paths as PU and PD instructions into `sink`, as WriteHpgl writes them;
// Layer selects the layer's pen. For plots of pens of their own.
std::unique_ptr<PlotPathSink> HpglPathSink(PictureSink& sink);

// Writes the plot to `out`. Throws std::invalid_argument, writing nothing, when the plane has no
// pixels or the page setup is not valid (LayOutPage). The stream's own failures are left in its
// state.
void WriteHpgl(std::ostream& out, const PlaneFigures& figures, const PageSetup& setup);

} // namespace rollograph
