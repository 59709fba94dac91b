#pragma once
// The figure for a pen plotter driven by G-code: millimetres (the profile's header says so,
// G21 by default), absolute positions from the page's lower-left corner, x right and y up,
// three decimals. After a comment line and the profile's header, the pen goes up; each path
// (plot_paths.h) is a travel move "G0 X Y" to its start, the pen-down lines, "G1 X Y" through
// the rest, the pen-up lines; then a travel move back to the page's lower-left corner, where
// the pen is taken to start, and the footer. The first move of each kind carries its speed
// (F travel for G0, F feed for G1), and so does each one after a move of the other kind; the
// profile's dwell, if any, follows every pen-up and pen-down as "G4 P" in the profile's unit
// (seconds to three decimals, or whole milliseconds). A comment line "; LAYER" opens each layer
// drawn: the page setup's layers (by default the trace alone), at its size, with its profile.
// The paths are simplified to the tolerance less what rounding to three decimals may add, so
// that the moves, rounded, stay within the tolerance of the figure.

#include "core/figures/page_setup.h"
#include "core/figures/plane_figures.h"
#include "core/figures/plot_paths.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace rollograph {

// The grid the moves are rounded to: three decimals of a millimetre.
inline constexpr double kGcodeGridMm = 0.001;

class PictureSink;

// The moves of plot paths as WriteGcode writes them into `sink`, for programs of pens of their
// own; Layer writes the layer's comment line.
class GcodePathSink : public PlotPathSink {
public:
    // `lines`, each followed by the profile's dwell: the pen-up lines before the first move.
    virtual void Lines(const std::vector<std::string>& lines) = 0;
    // Back to the page's lower-left corner, where the pen is taken to start.
    virtual void Return() = 0;
};
std::unique_ptr<GcodePathSink> MakeGcodePathSink(PictureSink& sink, const GcodeProfile& profile);

// Writes the program to `out`. Throws std::invalid_argument, writing nothing, when the plane
// has no pixels or the page setup is not valid (LayOutPage). The stream's own failures are
// left in its state.
void WriteGcode(std::ostream& out, const PlaneFigures& figures, const PageSetup& setup);

} // namespace rollograph
