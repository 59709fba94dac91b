#pragma once
// The sheet as a one-page PDF 1.5 at the page's size (points, 72 per inch), for viewers and
// printers. One optional content group (a layer) per pen, numbered in order of first use
// (bottom item first) and named with the number and the pen's label, "1 black 0.3 mm", as the
// plotter files name them. Each visible item is drawn in its pen's layer, bottom first, under
// its transform (`cm`, from its plane's pixels), with the pen's width, round caps and joins;
// a gradient pen's trace goes in pieces of one colour each. An item whose pen is not opaque is
// a transparency group laid with the pen's opacity (an ExtGState's /CA and /ca), so that where
// its strokes cross they do not darken each other, as on the screen. Content streams are
// compressed (FlateDecode).

#include "core/sheet/pen_plan.h"
#include "core/sheet/sheet.h"

#include <ostream>

namespace rollograph {

// Writes the document to `out`, the figures index for index with the items (null: not drawn).
// Throws std::invalid_argument, writing nothing, when a side of the page is larger than a PDF
// page can be (kMaxPdfPageMm). The stream's own failures are left in its state.
void WriteSheetPdf(std::ostream& out, const Sheet& sheet, SheetFigures figures);

} // namespace rollograph
