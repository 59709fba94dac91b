#pragma once
// "Print…" and "Print Preview…": the vector figure at the page setup's size, 1:1 on the
// printer's page, never the bitmap scaled. Print asks where to print first, then replays the
// recipe and paints it on a worker thread (progress and Cancel, app/replay_task.h); the preview
// replays on the worker, then opens over the window the action began in. Every dialog is
// opened with open(), so that an animation's wait goes on. The program's page setup and the
// printer's page stay one: a paper or orientation chosen in the print dialog or the preview
// becomes the page setup, and the preview has no page setup of its own.

#include "app/page_settings.h"
#include "core/figures/plane_figures.h"

#include <QString>

#include <functional>
#include <string>

class QPrinter;
class QWidget;

namespace rollograph::app {

class Services;

// Sets `printer` to the page of `setup` for a W x H plane: its paper size, orientation and no
// margins, so that the page's millimetres are the printer's. On failure returns why.
QString SetUpPrinter(QPrinter& printer, const PageSetup& setup, int planeWidth, int planeHeight);

// `setup` with the paper and orientation that `printer` prints on now: `setup` itself while the
// printer's page is the one SetUpPrinter gives it, else a preset paper when the printer's is
// one, or a custom paper.
PageSetup PrinterPageSetup(const QPrinter& printer, const PageSetup& setup);

// Paints the page setup's layers of `figures` (every layer unless it names some) on `printer`,
// set up by SetUpPrinter: each page millimetre one printer millimetre, laid out on the page the
// printer prints on (PrinterPageSetup). Safe on any thread that alone uses the printer. On
// failure returns why: the figure does not fit that page, or the printer could not start or
// finish the page.
QString PaintFigure(QPrinter& printer, const PlaneFigures& figures, const PageSetup& setup);

// Prints `recipe`'s figure, or previews it when `preview`, at the size of `settings`. Where to
// print is asked first (services.dialogs.print; the standard one is a QPrintDialog, opened). A
// recipe that is empty or fails, or a page that cannot be laid out, is warned of over `parent`.
void PrintFigure(Services& services, QWidget* parent, std::string recipe, const PageSettings& settings,
                 bool preview);

} // namespace rollograph::app
