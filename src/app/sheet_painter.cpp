/*
 * Draws a sheet's page and its items, on screen or through any other painter. PaintSheetView lays
 * the ground, the paper and its shadow, sets the map from page millimetres to the device and calls
 * PaintItems. That picks a way for each item in sight: a raster image on screen, taken from the
 * layers if given, vector paths through PaintItem elsewhere, or a dashed box on screen while there
 * is no figure. Images, paths and boxes all take their place from TransformOf, so they fall on the
 * same spot.
 */
#include "app/sheet_painter.h"

#include "app/sheet_figures.h"
#include "app/sheet_layers.h"
#include "app/sheet_strokes.h"
#include "core/recipe/command.h"
#include "core/sheet/item_figure.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <span>

namespace rollograph::app {
namespace {

QColor ToQColor(Colour colour) { return QColor(colour.r, colour.g, colour.b); }

// A pen of the item's width in plane pixels, drawn round as a real pen's tip.
QPen ItemPen(const QColor& colour, double widthPx)
{
    QPen pen(colour, widthPx, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// The placeholder's lines are a device pixel wide whatever the zoom.
QPen CosmeticPen(const QColor& colour, Qt::PenStyle style)
{
    QPen pen(colour, 0, style);
    pen.setCosmetic(true);
    return pen;
}

// The item drawn for the screen over the part of the device it covers, rasterised in device
// pixels (app/sheet_strokes.h) and put down as one image.
void PaintItemOnScreen(QPainter& painter, const SheetItem& item, const ItemFigure& figure)
{
    // Qt applies the left factor first: plane pixels to page millimetres, then page to device.
    const QTransform toDevice = ItemToPage(item, figure.planeWidth, figure.planeHeight) * painter.worldTransform();
    const QRect device(0, 0, painter.device()->width(), painter.device()->height());
    const QRect area = ScreenBox(item, figure, toDevice).intersected(device);
    if (area.isEmpty()) return;
    painter.save();
    // The area is already in device pixels; under the page's transform the image would be scaled
    // and moved a second time.
    painter.resetTransform();
    painter.drawImage(area.topLeft(), RasteriseItem(item, figure, toDevice, area));
    painter.restore();
}

} // namespace

QRect ScreenBox(const SheetItem& item, const ItemFigure& figure, const QTransform& toDevice)
{
    // The pen's width goes from millimetres to plane pixels to device pixels. With 0.5 mm, a scale
    // of 0.1 mm to the plane pixel and 0.4 device pixels to the plane pixel, that is 5, then 2,
    // and the reach below is 2 / 2 + 1 = 2.
    const double deviceWidth = item.pen.widthMm / TransformOf(item, figure.planeWidth, figure.planeHeight).Scale()
                               * std::sqrt(std::abs(toDevice.determinant()));
    // A line thinner than a device pixel counts as one: a width of 0.2 still gives a reach of 1.5.
    const double reach = std::max(deviceWidth, 1.0) / 2 + 1;
    return toDevice.mapRect(QRectF(0, 0, figure.planeWidth, figure.planeHeight))
        .adjusted(-reach, -reach, reach, reach)
        .toAlignedRect();
}

QTransform ItemToPage(const SheetItem& item, int planeWidth, int planeHeight)
{
    const ItemTransform t = TransformOf(item, planeWidth, planeHeight);
    return QTransform(t.a, t.b, t.c, t.d, t.e, t.f);
}

std::array<QPointF, 4> ItemCorners(const SheetItem& item, int planeWidth, int planeHeight)
{
    const QTransform map = ItemToPage(item, planeWidth, planeHeight);
    const double w = planeWidth, h = planeHeight;
    // The corners go round the box in order, so they can be joined as a polygon, and 0 with 2 and
    // 1 with 3 are its diagonals. PaintItems relies on both.
    return { map.map(QPointF(0, 0)), map.map(QPointF(w, 0)), map.map(QPointF(w, h)), map.map(QPointF(0, h)) };
}

PlaneSize ItemPlane(const SheetItem& item, const SheetFigures& figures)
{
    if (const std::shared_ptr<const ItemFigure> figure = figures.Figure(item.recipe))
        return { figure->planeWidth, figure->planeHeight };
    // Without a figure the item gets a square plane, so its box can still be worked out.
    return { kPlaneSide, kPlaneSide };
}

PlaneSize ItemPlane(const ItemDrawing& drawing)
{
    if (drawing.figure) return { drawing.figure->planeWidth, drawing.figure->planeHeight };
    return { kPlaneSide, kPlaneSide };
}

void PaintPage(QPainter& painter, const SheetPage& page, bool margins)
{
    const QRectF paper(0, 0, page.WidthMm(), page.HeightMm());
    painter.fillRect(paper, Qt::white);
    if (!margins || page.marginMm <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(CosmeticPen(QColor(160, 160, 160), Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(paper.adjusted(page.marginMm, page.marginMm, -page.marginMm, -page.marginMm));
    painter.restore();
}

void PaintItem(QPainter& painter, const SheetItem& item, const FigurePaths& paths, int planeWidth, int planeHeight)
{
    if (!item.visible) return;
    const ItemTransform t = TransformOf(item, planeWidth, planeHeight);
    const double scale = t.Scale();
    // Written this way round so that a NaN is turned away as well as zero; the scale is divided by
    // next.
    if (!(scale > 0)) return;
    // The transform set below scales the pen too, so its width is undone here: 0.5 mm at a scale
    // of 0.1 is 5 plane pixels, drawn as 0.5 mm again.
    const double widthPx = item.pen.widthMm / scale;
    painter.save();
    // True adds the item's map to the painter's own; replacing that would lose the way from page
    // to device.
    painter.setTransform(QTransform(t.a, t.b, t.c, t.d, t.e, t.f), true);
    painter.setOpacity(painter.opacity() * item.pen.opacity);
    painter.setBrush(Qt::NoBrush);
    // Needs at least one colour in the pen.
    const QColor first = ToQColor(item.pen.colours.front());
    if (item.parts & kItemCourse) {
        painter.setPen(ItemPen(first, widthPx));
        painter.drawPath(paths.course);
    }
    if (item.parts & kItemCircles) {
        painter.setPen(ItemPen(first, widthPx));
        painter.drawPath(paths.circles);
    }
    if (item.parts & kItemTrace) {
        if (item.pen.colours.size() == 1) {
            painter.setPen(ItemPen(first, widthPx));
            painter.drawPath(paths.trace);
        } else {
            const int pieces = static_cast<int>(paths.tracePieces.size());
            for (int k = 0; k < pieces; ++k) {
                const QPainterPath& piece = paths.tracePieces[static_cast<std::size_t>(k)];
                // An empty piece is skipped but keeps its number, so the colours of the others do
                // not shift.
                if (piece.isEmpty()) continue;
                // The colour is taken at the middle of the piece: four pieces ask for 0.125,
                // 0.375, 0.625 and 0.875 along the pen's colours.
                const double at = (k + 0.5) / pieces;
                painter.setPen(ItemPen(ToQColor(PenColourAt(item.pen, at)), widthPx));
                painter.drawPath(piece);
            }
        }
    }
    painter.restore();
}

void PaintItems(QPainter& painter, const Sheet& sheet, const std::vector<ItemDrawing>& drawings, SheetPaint how,
                const QRectF& shown, ScreenLayers* layers)
{
    const auto inSight = [&](const SheetItem& item, const ItemDrawing& drawing) {
        if (!item.visible) return false;
        // A null rectangle stands for no limit: every visible item counts as in sight.
        if (shown.isNull()) return true;
        const PlaneSize plane = ItemPlane(drawing);
        // The pen reaches beyond the box by half its width.
        const std::array<QPointF, 4> corners = ItemCorners(item, plane.width, plane.height);
        return QPolygonF({ corners[0], corners[1], corners[2], corners[3] })
            .boundingRect()
            .adjusted(-item.pen.widthMm, -item.pen.widthMm, item.pen.widthMm, item.pen.widthMm)
            .intersects(shown);
    };
    // The pictures not kept yet are made on the workers at once, each drawn as its turn comes.
    if (how == SheetPaint::Screen && layers)
        for (std::size_t i = 0; i < sheet.items.size() && i < drawings.size(); ++i)
            if (drawings[i].figure && inSight(sheet.items[i], drawings[i]))
                layers->Prepare(painter, sheet.items[i], drawings[i].figure);
    // Items and drawings are paired by index, up to the end of the shorter list. Later items are
    // painted over earlier ones.
    for (std::size_t i = 0; i < sheet.items.size() && i < drawings.size(); ++i) {
        const SheetItem& item = sheet.items[i];
        const ItemDrawing& drawing = drawings[i];
        if (!inSight(item, drawing)) continue;
        if (drawing.figure && how == SheetPaint::Screen) {
            if (layers)
                layers->Paint(painter, item, drawing.figure);
            else
                PaintItemOnScreen(painter, item, *drawing.figure);
            continue;
        }
        if (drawing.figure && drawing.paths) {
            PaintItem(painter, item, *drawing.paths, drawing.figure->planeWidth, drawing.figure->planeHeight);
            continue;
        }
        // Off the screen, an item lacking its figure or its paths is left out, with no box in its
        // place. On screen, what gets this far has no figure.
        if (how != SheetPaint::Screen) continue;
        // The same square that ItemPlane gives a drawing without a figure, so the box drawn is the
        // one tested for being in sight.
        const std::array<QPointF, 4> corners = ItemCorners(item, kPlaneSide, kPlaneSide);
        const bool failed = drawing.failed;
        painter.save();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(CosmeticPen(failed ? QColor(200, 30, 30) : QColor(150, 150, 150), Qt::DashLine));
        painter.drawPolygon(QPolygonF({ corners[0], corners[1], corners[2], corners[3] }));
        if (failed) {
            painter.drawLine(corners[0], corners[2]);
            painter.drawLine(corners[1], corners[3]);
        }
        painter.restore();
    }
}

void PaintSheetView(QPainter& painter, const QRect& area, const QTransform& pageToDevice, const Sheet& sheet,
                    const std::vector<ItemDrawing>& drawings, ScreenLayers* layers)
{
    painter.save();
    painter.fillRect(area, QColor(0x80, 0x80, 0x80));
    const QRectF paper = pageToDevice.mapRect(QRectF(0, 0, sheet.page.WidthMm(), sheet.page.HeightMm()));
    // Drawn before the page's transform is added, so the shadow's offset stays 3 at any zoom and
    // does not become 3 mm.
    painter.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
    painter.setTransform(pageToDevice, true);
    PaintPage(painter, sheet.page, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The area is mapped back to page millimetres, the unit in which items are tested: at 4 pixels
    // to the millimetre, 800 pixels across are 200 mm.
    PaintItems(painter, sheet, drawings, SheetPaint::Screen, pageToDevice.inverted().mapRect(QRectF(area)), layers);
    painter.restore();
}

} // namespace rollograph::app
