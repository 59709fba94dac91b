#pragma once
// Small sheets for the raster's tests: a custom page at 254 dpi, where a millimetre is ten
// pixels, and items whose plane is the whole page, so that a figure's plane pixels are the
// page's pixels.

#include "core/sheet/item_figure.h"
#include "core/sheet/sheet.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace rollograph::testing_raster {

inline constexpr int kDpi = 254;

inline Pen PenOf(std::initializer_list<Colour> colours, double widthMm, double opacity = 1)
{
    Pen pen;
    pen.colours = colours;
    pen.widthMm = widthMm;
    pen.opacity = opacity;
    return pen;
}

struct SmallSheet {
    Sheet sheet;
    std::vector<std::shared_ptr<const ItemFigure>> figures;
    int width, height;

    SmallSheet(int w, int h) : width(w), height(h)
    {
        sheet.page.paper = Paper::Custom;
        sheet.page.paperWidthMm = w / 10.0;
        sheet.page.paperHeightMm = h / 10.0;
        sheet.page.marginMm = 0;
    }

    // An item drawing `strokes` (in page pixels) as `part`; a trace's length runs along them.
    SheetItem& Add(const Pen& pen, const std::vector<std::vector<PixelPoint>>& strokes, ItemPart part = kItemTrace)
    {
        auto figure = std::make_shared<ItemFigure>();
        figure->planeWidth = width;
        figure->planeHeight = height;
        for (const std::vector<PixelPoint>& points : strokes) {
            ItemStroke stroke { part, figure->points.size(), figure->points.size() + points.size() };
            for (std::size_t i = 0; i < points.size(); ++i) {
                if (part == kItemTrace && i > 0) {
                    const PixelPoint& p = points[i - 1];
                    figure->traceLengthPx += std::hypot(points[i].x - p.x, points[i].y - p.y);
                }
                figure->points.push_back(points[i]);
                figure->along.push_back(part == kItemTrace ? figure->traceLengthPx : 0);
            }
            figure->strokes.push_back(stroke);
        }
        figures.push_back(figure);
        SheetItem item;
        item.name = "item " + std::to_string(figures.size());
        item.pen = pen;
        item.parts = static_cast<uint8_t>(kItemTrace | kItemCourse | kItemCircles);
        item.xMm = width / 20.0;
        item.yMm = height / 20.0;
        item.widthMm = width / 10.0;
        sheet.items.push_back(item);
        return sheet.items.back();
    }
};

} // namespace rollograph::testing_raster
