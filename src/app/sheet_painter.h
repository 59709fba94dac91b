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

namespace rollograph {
struct ItemFigure;
}

namespace rollograph::app {

class ScreenLayers;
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
// The device pixels the item's figure covers, its pen's reach included, mapped by `toDevice`
// (plane pixels to device pixels).
QRect ScreenBox(const SheetItem& item, const ItemFigure& figure, const QTransform& toDevice);

// The paper, white; its margins dotted in grey when `margins` (for the screen, not the print).
void PaintPage(QPainter& painter, const SheetPage& page, bool margins);

// The item with its pen from `paths` (its figure's, in a W x H plane), exactly; nothing when
// hidden.
void PaintItem(QPainter& painter, const SheetItem& item, const FigurePaths& paths, int planeWidth, int planeHeight);

// How items are drawn. Print: exactly, every point of the cached paths under the item's
// transform. Screen: in device pixels, within a fraction of a pixel of the exact strokes, so
// that a repaint of many long figures stays within a frame: points closer than half a pixel to
// the last one kept are merged, the strokes outside the painter's device area left
// out, and a pen thinner than a pixel drawn as a hairline as much fainter; a figure not yet
// replayed is a placeholder box (dashed; crossed out in red when its replay failed).
enum class SheetPaint { Print, Screen };

// Every visible item, bottom first, from `drawings` (index for index, app/sheet_figures.h).
// Items wholly outside `shown` (page millimetres; everything when null) are left out. On the
// screen, `layers` (none for none) keeps each item's rasterised picture from one repaint to
// the next (app/sheet_layers.h). Safe on any thread that alone uses the painter.
void PaintItems(QPainter& painter, const Sheet& sheet, const std::vector<ItemDrawing>& drawings, SheetPaint how,
                const QRectF& shown = QRectF(), ScreenLayers* layers = nullptr);

// The view's picture of `area` (device pixels): grey around the page, the page with its
// shadow and dotted margins, the items anti-aliased with placeholders, page millimetres mapped
// by `pageToDevice`. The painter's transform is left as it came.
void PaintSheetView(QPainter& painter, const QRect& area, const QTransform& pageToDevice, const Sheet& sheet,
                    const std::vector<ItemDrawing>& drawings, ScreenLayers* layers = nullptr);

} // namespace rollograph::app
