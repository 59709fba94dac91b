#pragma once
// The figure on the plane as an SVG picture at its size on paper: width, height and viewBox in
// millimetres, and each layer's transform puts the plane's pixels (y down) on the page, so that
// inside a layer the figure's box is [0, W] x [0, H] wherever it sits (a user unit of a
// millimetre, as Inkscape's own documents have, is one that every tool measures right). One
// Inkscape layer each, bottom first: "Background" (the plane's white), "Course", "Circle 1",
// "Circle 2", "Trace" (ids "background", "course", "circle-1", "circle-2", "trace"); a layer
// the page setup hides is written with display:none. Figures are placed and clipped as picture_geometry.h says, and
// every layer is clipped to the plane's box: whole circles as <circle> or <ellipse>, cut ones
// and their arcs as cubic Bezier paths, lines and the trace as paths of at most
// kMaxPathPoints points each, a longer run going on in the next path from where the last one
// ended. The circles and their lines are 2 pixels wide, the trace the page setup's pen. A
// non-empty recipe goes into <metadata> as
// <rollograph:recipe xmlns:rollograph="urn:rollograph:recipe">.

#include "core/figures/page_setup.h"
#include "core/figures/plane_figures.h"

#include <cstddef>
#include <cstddef>
#include <ostream>
#include <string>
#include <span>
#include <string>
#include <string_view>

namespace rollograph {

// More for each path element of the trace, for a picture that animates it.
class SvgTraceDecoration {
public:
    virtual ~SvgTraceDecoration() = default;
    // For a path element `length` pixels long that draws the segments ending at points `first`
    // to `last` of run `run` of the figures' trace (as clipped and split): attributes for the
    // element, each with a leading space, and elements to go inside it; either may stay empty.
    virtual void Decorate(std::size_t run, std::size_t first, std::size_t last, double length,
                          std::string& attributes, std::string& children) const = 0;
};

// Writes the picture to `out`. Throws std::invalid_argument, writing nothing, when `recipe` is
// not text XML can carry (see IsXmlText), the plane has no pixels or the page setup is not
// valid (LayOutPage). The stream's own failures are left in its state.
// Each path element of the trace is decorated when `decoration` is given.
void WriteSvg(std::ostream& out, const PlaneFigures& figures, const PageSetup& setup, std::string_view recipe,
              const SvgTraceDecoration* decoration = nullptr);

} // namespace rollograph
