#include "app/sheet_layers.h"

#include "app/sheet_painter.h"
#include "app/sheet_strokes.h"
#include "core/sheet/item_figure.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace rollograph::app {
namespace {

// The fraction of a pixel where a picture falls, held to 1/256: scrolling by whole pixels,
// whose offsets differ in their last bits, finds the same picture.
double Fraction(double offset, double& whole)
{
    whole = std::floor(offset);
    return std::round((offset - whole) * 256) / 256;
}

} // namespace

void ScreenLayers::Paint(QPainter& painter, const SheetItem& item, const std::shared_ptr<const ItemFigure>& figure)
{
    const QTransform toDevice = ItemToPage(item, figure->planeWidth, figure->planeHeight) * painter.worldTransform();
    double wholeX = 0, wholeY = 0;
    const double fx = Fraction(toDevice.dx(), wholeX), fy = Fraction(toDevice.dy(), wholeY);
    const QTransform local(toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), fx, fy);
    const QRect box = ScreenBox(item, *figure, local);
    const QPoint whole(static_cast<int>(wholeX), static_cast<int>(wholeY));
    painter.save();
    painter.resetTransform();
    if (static_cast<int64_t>(box.width()) * box.height() > kMaxLayerPixels) {
        // Too large to keep: only what the device shows, drawn afresh.
        const QRect device(0, 0, painter.device()->width(), painter.device()->height());
        const QRect area = box.translated(whole).intersected(device);
        if (!area.isEmpty()) painter.drawImage(area.topLeft(), RasteriseItem(item, *figure, toDevice, area));
        painter.restore();
        return;
    }
    const auto same = [&](const Layer& layer) {
        return layer.figure == figure && layer.pen == item.pen && layer.parts == item.parts && layer.m11 == local.m11()
               && layer.m12 == local.m12() && layer.m21 == local.m21() && layer.m22 == local.m22() && layer.fx == fx
               && layer.fy == fy;
    };
    auto at = std::find_if(layers_.begin(), layers_.end(), same);
    if (at == layers_.end()) {
        Layer made { figure, item.pen, item.parts, local.m11(), local.m12(), local.m21(), local.m22(), fx, fy,
                     RasteriseItem(item, *figure, local, box), box.left(), box.top(), true };
        layers_.push_back(std::move(made));
        at = layers_.end() - 1;
    }
    at->used = true;
    painter.drawImage(QPoint(at->left, at->top) + whole, at->image);
    painter.restore();
}

void ScreenLayers::Sweep()
{
    std::erase_if(layers_, [](const Layer& layer) { return !layer.used; });
    for (Layer& layer : layers_) layer.used = false;
}

} // namespace rollograph::app
