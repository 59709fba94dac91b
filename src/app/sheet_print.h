#pragma once
// "Print…" and "Print Preview…" of the Sheet: the page 1:1, a page millimetre a printer
// millimetre, at the sheet's paper and orientation, each item from its figure
// (app/sheet_painter.h). Print asks where first (services.dialogs.print), then paints on a
// worker thread; the preview opens over the window. Dialogs are opened, never run.

#include "core/sheet/sheet.h"

#include <QString>

#include <vector>

class QPrinter;
class QWidget;

namespace rollograph::app {

class Services;
class SheetFigures;
struct ItemDrawing;

// Sets `printer` to the page of `page`: its paper, orientation, no margins (the printer's
// page is the sheet's whole paper).
void SetUpSheetPrinter(QPrinter& printer, const SheetPage& page);

// Paints the sheet's visible items whose figures are ready on `printer`, set up by
// SetUpSheetPrinter, 1:1 from the page's top-left corner. On failure returns why.
QString PaintSheet(QPrinter& printer, const Sheet& sheet, const std::vector<ItemDrawing>& drawings);

// Prints the sheet, or previews it when `preview`, over `parent`. While figures still replay,
// or when one failed, it is refused with a warning saying so.
void PrintSheet(Services& services, QWidget* parent, const Sheet& sheet, const SheetFigures& figures, bool preview);

} // namespace rollograph::app
