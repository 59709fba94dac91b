#pragma once
// The edits of a sheet, each a pure function: it takes a sheet and returns the changed one,
// leaving its argument alone. Lengths in page millimetres, angles in degrees clockwise as seen
// on the page (core/sheet/sheet.h). An index beyond the items throws std::out_of_range; the
// results are not checked against the sheet's limits (CheckSheet does that, as the edit is
// taken), except that rotations stay within -360..360 and widths within the item's range.

#include "core/sheet/sheet.h"

#include <cstddef>
#include <span>
#include <string>

namespace rollograph {

// Items picked by index, in any order, no index twice.
using ItemIndices = std::span<const std::size_t>;

// How far a duplicate lies from its original, right and down.
inline constexpr double kDuplicateOffsetMm = 5;
inline constexpr int kMinRosetteCopies = 2, kMaxRosetteCopies = 72;

// A new item of `recipe` with the default pen, centred on `page` and as wide as fits inside its
// margins, at most the item's default width.
SheetItem PlacedItem(const SheetPage& page, std::string name, std::string recipe);

// `item` on top of the others.
Sheet AddItem(const Sheet& sheet, SheetItem item);
// A copy of each item, kDuplicateOffsetMm right and down, on top in the originals' order.
Sheet DuplicateItems(const Sheet& sheet, ItemIndices items);
Sheet DeleteItems(const Sheet& sheet, ItemIndices items);
Sheet MoveItems(const Sheet& sheet, ItemIndices items, double dxMm, double dyMm);
// Each item turned about its own centre, its rotation kept within -360..360 by whole turns.
Sheet RotateItems(const Sheet& sheet, ItemIndices items, double degrees);
// Each item's width times `factor` (> 0) about its own centre, held to kMinItemWidthMm ..
// kMaxItemWidthMm.
Sheet ResizeItems(const Sheet& sheet, ItemIndices items, double factor);
// The item at `from` moved to drawing position `to` (0 at the bottom), the others keeping
// their order.
Sheet ReorderItem(const Sheet& sheet, std::size_t from, std::size_t to);
// The items in the order `order` gives: order[k] is the index of the item drawn k-th. Anything
// but a permutation of the indices throws std::invalid_argument.
Sheet ArrangeItems(const Sheet& sheet, std::span<const std::size_t> order);
// The item at `index` replaced by `item` (its properties set).
Sheet SetItem(const Sheet& sheet, std::size_t index, SheetItem item);

enum class PageAxis { Horizontal, Vertical, Both };
// The items moved together, their centres' middle (halfway between the outermost) onto the
// page's centre line(s).
Sheet CentreItems(const Sheet& sheet, ItemIndices items, PageAxis axis);
// The items' centres spaced evenly along the axis (each axis for Both) between the outermost
// two, which stay; their order along the axis is kept. Fewer than three items stay as they are.
Sheet DistributeItems(const Sheet& sheet, ItemIndices items, PageAxis axis);
// The item and `copies` - 1 copies of it after it, each turned a further 360 / copies degrees
// about the page's centre (place and rotation alike). `copies` outside kMinRosetteCopies ..
// kMaxRosetteCopies throws std::invalid_argument.
Sheet Rosette(const Sheet& sheet, std::size_t index, int copies);

} // namespace rollograph
