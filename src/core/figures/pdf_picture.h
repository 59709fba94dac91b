#pragma once
// The figure on the plane as a one-page PDF 1.5 at its size on paper: the page in points (72
// per inch), the plane's pixel frame mapped onto it (y down) and clipped to the plane's box. One
// optional content group (a layer) each, bottom first: "Background" (the plane's white),
// "Course", "Circle 1", "Circle 2", "Trace"; a layer the page setup hides starts off. Figures
// are placed and clipped as picture_geometry.h says: circles and their arcs as cubic Bezier
// curves, lines 2 pixels wide, the trace the page setup's pen with round joins and caps, a long
// run stroked in parts of at most kMaxPathPoints points. The content stream is compressed
// (FlateDecode). The XMP metadata stream (uncompressed, for tools that scan for it) holds the
// title, the creator tool and, when not empty, the recipe as
// <rollograph:recipe xmlns:rollograph="urn:rollograph:recipe"> in an rdf:Description. The page's
// sides are rounded down to a ten-thousandth of a point, as the SVG's are, so that renderers,
// which size their image by rounding up, give the page the pixels its size in millimetres does.

#include "core/figures/page_setup.h"
#include "core/figures/plane_figures.h"

#include <ostream>
#include <string>
#include <string_view>

namespace rollograph {

// PDF's largest page side: 14,400 units of 1/72 inch, 200 inches.
inline constexpr double kMaxPdfPageMm = 200 * kMmPerInch;

// Whether a PDF can hold the page `layout`; when not, `why` says so with its size.
bool FitsPdfPage(const PageLayout& layout, std::string& why);

// Writes the document to `out`. Throws std::invalid_argument, writing nothing, when `recipe`
// is not text XML can carry (see IsXmlText), the plane has no pixels, the page setup is not
// valid (LayOutPage) or its page is too large for PDF (FitsPdfPage). The stream's own failures
// are left in its state.
void WritePdf(std::ostream& out, const PlaneFigures& figures, const PageSetup& setup, std::string_view recipe);

} // namespace rollograph
