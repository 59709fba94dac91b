#pragma once
// The Sheet's "Export…": the sheet written in one of the sheet formats (core/sheet/
// sheet_formats.h, whose rows give the save dialog's filters), PNG at a density chosen in the
// dialog (72 to 1200 dpi, remembered), the plotted formats with the page's tolerance and G-code
// profile (app/page_settings.h). The items' recipes are replayed and the file written on a
// worker thread, with progress and Cancel (app/replay_task.h), atomically: a failure or a
// Cancel leaves whatever stood at the path. A per-pen format writes a file per pen beside the
// name chosen, each atomically.

#include "core/sheet/item_figure.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_formats.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace rollograph {
class ReplayProgress;
}

namespace rollograph::app {

class Services;

// The figures of a sheet's items, index for index: null for a hidden item.
using SheetItemFigures = std::vector<std::shared_ptr<const ItemFigure>>;

// Replays the recipes of `sheet`'s visible items, each distinct recipe once, all under the
// sheet's frame budget (kMaxSheetFrames). `progress` (null for none) is told of the frames so
// far over all items, and may throw to cancel. On failure nothing, and `why` names the item
// first failing: "item 2 \"Rosette\": line 3: ...". Safe on any thread.
std::optional<SheetItemFigures> ReplaySheetItems(const Sheet& sheet, ReplayProgress* progress, std::string& why);

// "Export Sheet": the title of the dialog, its progress and its warnings.
QString SheetExportTitle();
// The save dialog's filters, one a format in the table's order, separated by ";;".
QString SheetExportFilter();

// Writes `sheet`, its items' figures `figures`, to `path` in `format` (each pen's file beside it
// for a per-pen format); `progress` (may be null, may throw) is told between blocks written.
// Returns an empty string, or the reason (naming the pen's file for a per-pen format).
QString WriteSheetFile(const Sheet& sheet, const SheetItemFigures& figures, const QString& path,
                       const SheetFileFormat& format, const SheetOutputOptions& options,
                       ReplayProgress* progress = nullptr);

// The density PNG exports are written at: the one chosen last, in this run or before.
int SheetExportDpi();

// "Export…" over `over`: asks for the file (services.dialogs.saveFile when set, else Qt's save
// dialog with the density and the plotters' colour note), proposing `stem` ("sheet" when
// empty) in the picture folder, then replays and writes on a worker; a failure is a warning
// naming the file. One export at a time over a window.
void ExportSheet(Services& services, const Sheet& sheet, const QString& stem, QWidget* over);

} // namespace rollograph::app
