#pragma once
// The figure for a sand table, in Theta-Rho: '#' comment lines first (what the file is, the
// scale, the page), then one "theta rho" pair a line. Theta is in radians, counterclockwise
// from the figure's x axis, and continuous: it runs past +-2 pi rather than wrapping, no two
// neighbours more than pi/2 apart, so that the arm turns the way the trace goes. Rho runs from
// 0 at the centre of the page's figure box to 1 at the box's inscribed circle; a point beyond
// it (in the box's corners) is drawn on the circle, the table's edge. Five decimals each. The
// page setup's layers are drawn (by default the trace alone) as the plotter paths
// (plot_paths.h), joined in order: a table's ball never lifts. The file starts at the first
// point of the first path and ends at the last point of the last; nothing is added at the
// centre or the edge.
//
// A table joins consecutive points along an Archimedean spiral (theta and rho both linear),
// not a straight line: the paths are simplified to half the tolerance, less what rounding may
// add, and each move is then cut until the spiral between its points keeps within the other
// half (at least kMinChordToleranceMm) of the straight move, so that the table's path stays
// within the tolerance of the figure.

#include "core/figures/page_setup.h"
#include "core/figures/plane_figures.h"
#include "core/figures/plot_paths.h"

#include <memory>
#include <ostream>
#include <string_view>

namespace rollograph {

// The decimals of theta and rho.
inline constexpr int kThetaRhoDecimals = 5;

class PictureSink;

// The points of plot paths, all joined into one, as "theta rho" lines into `sink`: rho 0 at
// `centre` (in the paths' frame), 1 at `radiusMm` from it; each move cut until the table's
// spiral keeps within `spiralToleranceMm` of it. For patterns of their own.
std::unique_ptr<PlotPathSink> ThetaRhoPathSink(PictureSink& sink, PlotPoint centre, double radiusMm,
                                               double spiralToleranceMm);

// Writes the pattern to `out`. Throws std::invalid_argument, writing nothing, when the plane
// has no pixels or the page setup is not valid (LayOutPage). The stream's own failures are
// left in its state.
void WriteThetaRho(std::ostream& out, const PlaneFigures& figures, const PageSetup& setup);

} // namespace rollograph
