#pragma once
// Draws a sheet with QPainter, in page millimetres: the painter's transform on entry maps page
// millimetres (core/sheet/sheet.h's frame, y down) to its device, whatever that is (the view
// at its zoom, the printer 1:1, an image). Each item is drawn from its figure's cached paths
// (app/sheet_figures.h) under its transform; the view and printing share it.

#include "core/sheet/sheet.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include <array>
#include <vector>

class QPainter;

namespace rollograph::app {

class SheetFigures;
struct FigurePaths;
struct ItemDrawing;

// The map from the item's plane pixels (a W x H plane) to page millimetres.
QTransform ItemToPage(const SheetItem& item, int planeWidth, int planeHeight);
// The item's box on the page: its corners top-left, top-right, bottom-right, bottom-left as
// the plane has them, turned with the item.
std::array<QPointF, 4> ItemCorners(const SheetItem& item, int planeWidth, int planeHeight);
// The plane's size the item's figure has, or the program's plane while the figure is not ready.
struct PlaneSize {
    int width, height;
};
PlaneSize ItemPlane(const SheetItem& item, const SheetFigures& figures);
PlaneSize ItemPlane(const ItemDrawing& drawing);

// The paper, white; its margins dotted in grey when `margins` (for the screen, not the print).
void PaintPage(QPainter& painter, const SheetPage& page, bool margins);

// The item with its pen from `paths` (its figure's, in a W x H plane), nothing when hidden.
void PaintItem(QPainter& painter, const SheetItem& item, const FigurePaths& paths, int planeWidth, int planeHeight);

// Every visible item, bottom first, from `drawings` (index for index, app/sheet_figures.h). An
// item whose figure is not ready is a placeholder box (dashed; crossed out in red when its
// replay failed) when `placeholders`, else nothing. Items wholly outside `shown` (page
// millimetres; everything when null) are left out. Safe on any thread that alone uses the
// painter.
void PaintItems(QPainter& painter, const Sheet& sheet, const std::vector<ItemDrawing>& drawings, bool placeholders,
                const QRectF& shown = QRectF());

// The view's picture of `area` (device pixels): grey around the page, the page with its
// shadow and dotted margins, the items anti-aliased with placeholders, page millimetres mapped
// by `pageToDevice`. The painter's transform is left as it came.
void PaintSheetView(QPainter& painter, const QRect& area, const QTransform& pageToDevice, const Sheet& sheet,
                    const std::vector<ItemDrawing>& drawings);

} // namespace rollograph::app
