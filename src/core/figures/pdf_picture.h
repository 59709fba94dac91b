#pragma once
// The figure on the plane as a one-page PDF 1.5: the page W x H points for a W x H plane,
// drawn in the plane's pixel frame (y down), a white background, then one optional content
// group (a layer) per colour, "Course", "Circle 1", "Circle 2" and "Trace": circles as four
// cubic Bezier arcs each, lines 2 pt wide, the trace 1 pt with round joins and caps. The XMP
// metadata stream (uncompressed) holds the title, the creator tool and, when not empty, the
// recipe as <rollograph:recipe xmlns:rollograph="urn:rollograph:recipe"> in an rdf:Description.

#include "core/figures/plane_figures.h"

#include <ostream>
#include <string_view>

namespace rollograph {

// Writes the document to `out`. Throws std::invalid_argument, writing nothing, when `recipe`
// is not text XML can carry (see IsXmlText) or the plane has no pixels. The stream's own
// failures are left in its state.
void WritePdf(std::ostream& out, const PlaneFigures& figures, std::string_view recipe);

} // namespace rollograph
