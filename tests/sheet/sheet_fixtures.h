#pragma once
// Small sheets for the tests of the sheet's writers: figures made point by point on a 100 x 100
// plane, and items that draw them.

#include "core/sheet/item_figure.h"
#include "core/sheet/sheet.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rollograph::sheet_fixtures {

// A small figure of a 100 x 100 plane: a course line and a trace of `points` points along a
// line, its length `along` each.
inline std::shared_ptr<const ItemFigure> Figure(std::size_t points = 3)
{
    auto figure = std::make_shared<ItemFigure>();
    figure->planeWidth = figure->planeHeight = 100;
    figure->points = { { 0, 50 }, { 100, 50 } };
    figure->along = { 0, 0 };
    figure->strokes.push_back({ kItemCourse, 0, 2 });
    for (std::size_t i = 0; i < points; ++i) {
        figure->points.push_back({ 10 + 80.0 * static_cast<double>(i) / static_cast<double>(points - 1), 20 });
        figure->along.push_back(80.0 * static_cast<double>(i) / static_cast<double>(points - 1));
    }
    figure->strokes.push_back({ kItemTrace, 2, 2 + points });
    figure->traceLengthPx = 80;
    return figure;
}

inline SheetItem Item(std::string name, Pen pen, double x, double rotation, bool visible = true)
{
    SheetItem item;
    item.name = std::move(name);
    item.recipe = "rollograph-recipe 1\nSetting\n";
    item.pen = std::move(pen);
    item.parts = kItemTrace | kItemCourse;
    item.xMm = x;
    item.rotationDeg = rotation;
    item.widthMm = 50;
    item.visible = visible;
    return item;
}

inline const Colour kRed { 0xd6, 0x27, 0x28 }, kBlue { 0x1f, 0x5f, 0xbf };

inline Pen PenOf(std::vector<Colour> colours, double width)
{
    Pen pen;
    pen.colours = std::move(colours);
    pen.widthMm = width;
    return pen;
}

using Figures = std::vector<std::shared_ptr<const ItemFigure>>;

} // namespace rollograph::sheet_fixtures
