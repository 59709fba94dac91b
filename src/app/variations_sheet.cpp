/*
 * Lays variation cells on a copy of the sheet in equal square places, leaving the caller's sheet
 * untouched so that the result can go in as one edit.
 */
#include "app/variations_sheet.h"

#include "core/sheet/sheet_edits.h"

#include <algorithm>

namespace rollograph::app {

Sheet AddVariationGrid(const Sheet& sheet, std::span<const VariationCell> cells, int columns)
{
    if (cells.empty()) return sheet;
    const SheetPage& page = sheet.page;
    const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
    const double roomX = std::max(0.0, page.WidthMm() - 2 * page.marginMm);
    const double roomY = std::max(0.0, page.HeightMm() - 2 * page.marginMm);
    // The tighter direction sets the pitch: 7 cells in 3 columns make 3 rows, and room of 180 by
    // 240 mm gives min(60, 80) = 60.
    const double pitch = std::min(roomX / columns, roomY / rows);
    Sheet changed = sheet;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Labels are ASCII; a very long decimal is cut to the name's limit.
        SheetItem item = PlacedItem(page, cells[i].label.substr(0, kMaxItemNameBytes), cells[i].recipe);
        const int row = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
        item.widthMm = std::clamp(pitch * 0.9, kMinItemWidthMm, SheetItem { }.widthMm);
        // Counted from the grid's middle: 5 columns stand at -2 to 2 pitches.
        item.xMm = page.WidthMm() / 2 + (column - (columns - 1) / 2.0) * pitch;
        item.yMm = page.HeightMm() / 2 + (row - (rows - 1) / 2.0) * pitch;
        changed.items.push_back(std::move(item));
    }
    return changed;
}

} // namespace rollograph::app
