#pragma once
// "Sheet Statistics…": what plotting the sheet would take, pen by pen and in all (ink, pen-up
// travel, pen-downs, time at the page's plotting speed), and the travel that ordering each
// pen's strokes saves against the sheet's own order (core/sheet/pen_plan.h's MeasureSheet, at
// the page's tolerance, app/page_settings.h). The items are replayed and measured on a worker
// thread with progress and Cancel; the answer is a plain-text table in a dialog, selectable,
// with a button that copies it.

#include "core/sheet/pen_plan.h"
#include "core/sheet/sheet.h"

#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace rollograph::app {

class Services;

// The dialog's title, and its object name, by which a test finds it.
QString SheetStatisticsTitle();

// The table: a row per pen (`pens` index for index with `statistics.pens`, as PlanPens numbers
// them), one for all, then the travel saved and what it was measured at. Columns are padded
// with spaces for a fixed-width font.
std::string SheetStatisticsText(const std::vector<Pen>& pens, const SheetStatistics& statistics, double toleranceMm,
                                double speedMmPerS);

// Measures `sheet` over `parent` and shows the table once done; a failure (an item that cannot
// run) is a warning naming the item. One measure at a time over a window.
void ShowSheetStatistics(Services& services, const Sheet& sheet, QWidget* parent);

} // namespace rollograph::app
