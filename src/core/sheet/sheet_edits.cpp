// The edits of a sheet, as pure functions.

#include "core/sheet/sheet_edits.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

namespace rollograph {
namespace {

// Builds each changed sheet from a copy of the one given or from its items, so a throw part-way
// leaves the caller's sheet untouched. Indices are checked before they are used. Moving, turning
// and resizing share one loop that changes the picked items in the copy; centring works out a
// single offset and hands it to the move. Place in the item list is drawing order, so edits that
// add or reorder items choose where in the vector they go.
void CheckIndex(const Sheet& sheet, std::size_t index)
{
    // The message counts items from one: index 3 in a sheet of three items reads "item 4 of 3".
    if (index >= sheet.items.size())
        throw std::out_of_range("item " + std::to_string(index + 1) + " of " + std::to_string(sheet.items.size()));
}

// Tests range alone: an empty selection passes, and a repeated index is not noticed.
void CheckIndices(const Sheet& sheet, ItemIndices items)
{
    for (std::size_t index : items) CheckIndex(sheet, index);
}

// Within -360..360 by whole turns; an angle already there stays as it is.
double WrapDegrees(double degrees) { return std::fmod(degrees, 360.0); }

// Applies `change` to the picked items of a copy. It runs once per index given, so an index named
// twice would be moved, turned or scaled twice.
template <typename F> Sheet ForEachItem(const Sheet& sheet, ItemIndices items, F&& change)
{
    CheckIndices(sheet, items);
    Sheet changed = sheet;
    for (std::size_t index : items) change(changed.items[index]);
    return changed;
}

// The centre of a coordinate (x or y) over the items: halfway between the outermost.
template <typename Get> double Middle(const Sheet& sheet, ItemIndices items, Get get)
{
    // Reading the front item needs a selection that is not empty; CentreItems returns early to
    // ensure it.
    double low = get(sheet.items[items.front()]), high = low;
    for (std::size_t index : items) {
        low = std::min(low, get(sheet.items[index]));
        high = std::max(high, get(sheet.items[index]));
    }
    // The middle of the extremes, not the average: 10, 20 and 60 give 35, where the average is 30.
    return (low + high) / 2;
}

// Takes `order` by value because it sorts it. It needs two or more entries, or the division by
// order.size() - 1 fails; DistributeItems lets through no fewer than three.
void Distribute(Sheet& sheet, std::vector<std::size_t> order, double SheetItem::*coordinate)
{
    // Stable, so items with equal coordinates stay in the order the caller picked them.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sheet.items[a].*coordinate < sheet.items[b].*coordinate;
    });
    const double first = sheet.items[order.front()].*coordinate;
    // Coordinates 10, 20, 70 and 100 give a step of 30 and become 10, 40, 70 and 100.
    const double step = (sheet.items[order.back()].*coordinate - first) / static_cast<double>(order.size() - 1);
    // The outermost two keep their exact values; the others are placed from the first.
    for (std::size_t i = 1; i + 1 < order.size(); ++i)
        sheet.items[order[i]].*coordinate = first + step * static_cast<double>(i);
}

} // namespace

SheetItem PlacedItem(const SheetPage& page, std::string name, std::string recipe)
{
    SheetItem item;
    item.name = std::move(name);
    item.recipe = std::move(recipe);
    item.xMm = page.WidthMm() / 2;
    item.yMm = page.HeightMm() / 2;
    // The shorter side sets the room: a page of 80 by 60 mm with a 5 mm margin leaves 50, so the
    // item is 50 mm wide instead of 100.
    const double room = std::min(page.WidthMm(), page.HeightMm()) - 2 * page.marginMm;
    // Margins that use up the page make the room zero or negative; the clamp then gives the
    // smallest width allowed.
    item.widthMm = std::clamp(std::min(item.widthMm, room), kMinItemWidthMm, kMaxItemWidthMm);
    return item;
}

Sheet AddItem(const Sheet& sheet, SheetItem item)
{
    Sheet changed = sheet;
    changed.items.push_back(std::move(item));
    return changed;
}

Sheet DuplicateItems(const Sheet& sheet, ItemIndices items)
{
    CheckIndices(sheet, items);
    std::vector<std::size_t> order(items.begin(), items.end());
    // Sorted so that the copies stack as their originals do: picking 4 and then 1 appends the copy
    // of 1 first.
    std::sort(order.begin(), order.end());
    Sheet changed = sheet;
    for (std::size_t index : order) {
        SheetItem copy = sheet.items[index];
        copy.xMm += kDuplicateOffsetMm;
        copy.yMm += kDuplicateOffsetMm;
        changed.items.push_back(std::move(copy));
    }
    return changed;
}

Sheet DeleteItems(const Sheet& sheet, ItemIndices items)
{
    CheckIndices(sheet, items);
    // Marking first and copying the rest afterwards keeps the indices valid throughout, which
    // erasing one by one would not.
    std::vector<bool> gone(sheet.items.size(), false);
    for (std::size_t index : items) gone[index] = true;
    Sheet changed;
    // `changed` starts as a default sheet, so whatever a Sheet holds besides its items must be
    // carried over by hand.
    changed.page = sheet.page;
    for (std::size_t i = 0; i < sheet.items.size(); ++i)
        if (!gone[i]) changed.items.push_back(sheet.items[i]);
    return changed;
}

Sheet MoveItems(const Sheet& sheet, ItemIndices items, double dxMm, double dyMm)
{
    return ForEachItem(sheet, items, [&](SheetItem& item) {
        item.xMm += dxMm;
        item.yMm += dyMm;
    });
}

Sheet RotateItems(const Sheet& sheet, ItemIndices items, double degrees)
{
    return ForEachItem(sheet, items,
                       [&](SheetItem& item) { item.rotationDeg = WrapDegrees(item.rotationDeg + degrees); });
}

Sheet ResizeItems(const Sheet& sheet, ItemIndices items, double factor)
{
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(factor > 0) || !std::isfinite(factor)) throw std::invalid_argument("a size's factor is above 0");
    return ForEachItem(sheet, items, [&](SheetItem& item) {
        // The clamp loses the exact ratio: 100 mm times 0.001 becomes 1 mm, and scaling by 1000
        // then gives 1000 mm.
        item.widthMm = std::clamp(item.widthMm * factor, kMinItemWidthMm, kMaxItemWidthMm);
    });
}

Sheet ReorderItem(const Sheet& sheet, std::size_t from, std::size_t to)
{
    CheckIndex(sheet, from);
    CheckIndex(sheet, to);
    Sheet changed = sheet;
    auto& items = changed.items;
    const auto at = items.begin();
    // Rotating the stretch between the two places shifts the items there by one. In A B C D,
    // moving 1 to 3 gives A C D B and moving 3 to 1 gives A D B C; equal places change nothing.
    if (from < to)
        std::rotate(at + static_cast<std::ptrdiff_t>(from), at + static_cast<std::ptrdiff_t>(from) + 1,
                    at + static_cast<std::ptrdiff_t>(to) + 1);
    else
        std::rotate(at + static_cast<std::ptrdiff_t>(to), at + static_cast<std::ptrdiff_t>(from),
                    at + static_cast<std::ptrdiff_t>(from) + 1);
    return changed;
}

Sheet ArrangeItems(const Sheet& sheet, std::span<const std::size_t> order)
{
    if (order.size() != sheet.items.size()) throw std::invalid_argument("the order names every item once");
    std::vector<bool> named(order.size(), false);
    Sheet changed;
    changed.page = sheet.page;
    changed.items.reserve(order.size());
    for (std::size_t index : order) {
        // With the lengths equal, indices in range and none repeated must name every item, so no
        // further test is needed.
        if (index >= order.size() || named[index]) throw std::invalid_argument("the order names every item once");
        named[index] = true;
        changed.items.push_back(sheet.items[index]);
    }
    return changed;
}

Sheet SetItem(const Sheet& sheet, std::size_t index, SheetItem item)
{
    CheckIndex(sheet, index);
    Sheet changed = sheet;
    changed.items[index] = std::move(item);
    return changed;
}

Sheet CentreItems(const Sheet& sheet, ItemIndices items, PageAxis axis)
{
    CheckIndices(sheet, items);
    if (items.empty()) return sheet;
    double dx = 0, dy = 0;
    if (axis != PageAxis::Vertical)
        dx = sheet.page.WidthMm() / 2 - Middle(sheet, items, [](const SheetItem& item) { return item.xMm; });
    if (axis != PageAxis::Horizontal)
        dy = sheet.page.HeightMm() / 2 - Middle(sheet, items, [](const SheetItem& item) { return item.yMm; });
    // One offset for all keeps their spacing: on a page 210 mm wide, x of 20 and 60 have their
    // middle at 40, move by 65 and land at 85 and 125.
    return MoveItems(sheet, items, dx, dy);
}

Sheet DistributeItems(const Sheet& sheet, ItemIndices items, PageAxis axis)
{
    CheckIndices(sheet, items);
    Sheet changed = sheet;
    if (items.size() < 3) return changed;
    const std::vector<std::size_t> order(items.begin(), items.end());
    // For Both, each pass sorts its own copy of `order`, and the x pass leaves y alone, so the two
    // do not affect each other.
    if (axis != PageAxis::Vertical) Distribute(changed, order, &SheetItem::xMm);
    if (axis != PageAxis::Horizontal) Distribute(changed, order, &SheetItem::yMm);
    return changed;
}

Sheet Rosette(const Sheet& sheet, std::size_t index, int copies)
{
    CheckIndex(sheet, index);
    if (copies < kMinRosetteCopies || copies > kMaxRosetteCopies)
        throw std::invalid_argument("a rosette has " + std::to_string(kMinRosetteCopies) + " to "
                                    + std::to_string(kMaxRosetteCopies) + " copies");
    const SheetItem& original = sheet.items[index];
    const double cx = sheet.page.WidthMm() / 2, cy = sheet.page.HeightMm() / 2;
    const double ox = original.xMm - cx, oy = original.yMm - cy;
    Sheet changed = sheet;
    // This iterator stays valid because the copies are gathered in `added` and go in by a single
    // insert.
    const auto after = changed.items.begin() + static_cast<std::ptrdiff_t>(index) + 1;
    std::vector<SheetItem> added;
    for (int k = 1; k < copies; ++k) {
        const double degrees = 360.0 * k / copies;
        // Clockwise on the page, whose y runs down: the usual rotation matrix in these axes.
        const double turn = degrees * std::numbers::pi / 180;
        SheetItem copy = original;
        // With the centre at (105, 148.5) and the original 40 mm above it, ox is 0 and oy is -40;
        // a quarter turn gives (145, 148.5), to the right of the centre.
        copy.xMm = cx + ox * std::cos(turn) - oy * std::sin(turn);
        copy.yMm = cy + ox * std::sin(turn) + oy * std::cos(turn);
        copy.rotationDeg = WrapDegrees(original.rotationDeg + degrees);
        added.push_back(std::move(copy));
    }
    changed.items.insert(after, added.begin(), added.end());
    return changed;
}

} // namespace rollograph
