#pragma once
// The figure on the plane as an SVG picture: the page in the plane's pixel frame (y down), a
// white background, then one Inkscape layer per colour (ids "course", "circle-1", "circle-2",
// "trace"), circles as true circles or ellipses, each run of the trace one path. A non-empty
// recipe goes into <metadata> as <rollograph:recipe xmlns:rollograph="urn:rollograph:recipe">.

#include "core/figures/plane_figures.h"

#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace rollograph {

// More for each run of the trace, for a picture that animates it.
class SvgTraceDecoration {
public:
    virtual ~SvgTraceDecoration() = default;
    // For run `index` with `points`: attributes for its path element, each with a leading space,
    // and elements to go inside it; either may stay empty.
    virtual void Decorate(std::size_t index, std::span<const PixelPoint> points, std::string& attributes,
                          std::string& children) const = 0;
};

// Writes the picture to `out`. Throws std::invalid_argument, writing nothing, when `recipe`
// is not text XML can carry (see IsXmlText) or the plane has no pixels. The stream's own
// failures are left in its state.
void WriteSvg(std::ostream& out, const PlaneFigures& figures, std::string_view recipe);
// The same, each run of the trace decorated when `decoration` is given.
void WriteSvg(std::ostream& out, const PlaneFigures& figures, std::string_view recipe,
              const SvgTraceDecoration* decoration);

} // namespace rollograph
