#pragma once
// The figure on the plane as an SVG picture: the page in the plane's pixel frame (y down), a
// white background, then one Inkscape layer per colour (ids "course", "circle-1", "circle-2",
// "trace"), circles as true circles or ellipses, each run of the trace one path. A non-empty
// recipe goes into <metadata> as <rollograph:recipe xmlns:rollograph="urn:rollograph:recipe">.

#include "core/figures/plane_figures.h"

#include <ostream>
#include <string_view>

namespace rollograph {

// Writes the picture to `out`. Throws std::invalid_argument, writing nothing, when `recipe`
// is not text XML can carry (see IsXmlText) or the plane has no pixels. The stream's own
// failures are left in its state.
void WriteSvg(std::ostream& out, const PlaneFigures& figures, std::string_view recipe);

} // namespace rollograph
