#pragma once
// Variations laid on the Sheet: the cells as a grid of items on the page, in the grid's order,
// each named by its cell's label. Lengths in page millimetres (core/sheet/sheet.h).

#include "core/recipe/variations.h"
#include "core/sheet/sheet.h"

#include <span>

namespace rollograph::app {

// The sheet with `cells` on top, `columns` (>= 1) to a row, top to bottom: the grid centred on
// the page within its margins, each figure as wide as its place there less a tenth for the gap
// (at least kMinItemWidthMm, at most the default item width).
Sheet AddVariationGrid(const Sheet& sheet, std::span<const VariationCell> cells, int columns);

} // namespace rollograph::app
