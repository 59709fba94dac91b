#include "app/sheet_layers.h"

#include "app/sheet_painter.h"
#include "app/sheet_strokes.h"
#include "core/sheet/item_figure.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>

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

// Where an item's picture falls on the device: the map from its plane to the device at the
// picture's fraction of a pixel, and the whole pixels it is moved by; in the picture's own
// pixels (the device's less those), the part of the item the device shows now, and the part
// a picture takes: that, and a quarter of the device's size around it for the scrolls to come.
struct ScreenLayers::Placement {
    QTransform toDevice, local;
    double fx = 0, fy = 0;
    QPoint whole;
    QRect needed, wanted;

    Placement(const QPainter& painter, const SheetItem& item, const ItemFigure& figure)
    {
        toDevice = ItemToPage(item, figure.planeWidth, figure.planeHeight) * painter.worldTransform();
        double wholeX = 0, wholeY = 0;
        fx = Fraction(toDevice.dx(), wholeX);
        fy = Fraction(toDevice.dy(), wholeY);
        local = QTransform(toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), fx, fy);
        whole = QPoint(static_cast<int>(wholeX), static_cast<int>(wholeY));
        const QRect box = ScreenBox(item, figure, local);
        const QRect device = QRect(0, 0, painter.device()->width(), painter.device()->height()).translated(-whole);
        needed = box.intersected(device);
        const int aroundX = device.width() / 4, aroundY = device.height() / 4;
        wanted = box.intersected(device.adjusted(-aroundX, -aroundY, aroundX, aroundY));
    }
    bool Kept() const { return static_cast<int64_t>(wanted.width()) * wanted.height() <= kMaxLayerPixels; }
};

ScreenLayers::ScreenLayers() { pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount())); }

ScreenLayers::~ScreenLayers() { pool_.waitForDone(); }

ScreenLayers::Layer* ScreenLayers::Find(const Placement& placed, const SheetItem& item,
                                        const std::shared_ptr<const ItemFigure>& figure)
{
    const QTransform& local = placed.local;
    for (const std::unique_ptr<Layer>& layer : layers_)
        if (layer->figure == figure && layer->pen == item.pen && layer->parts == item.parts && layer->m11 == local.m11()
            && layer->m12 == local.m12() && layer->m21 == local.m21() && layer->m22 == local.m22()
            && layer->fx == placed.fx && layer->fy == placed.fy
            && QRect(layer->left, layer->top, layer->width, layer->height).contains(placed.needed))
            return layer.get();
    return nullptr;
}

ScreenLayers::Layer& ScreenLayers::Make(const Placement& placed, const SheetItem& item,
                                        const std::shared_ptr<const ItemFigure>& figure)
{
    auto layer = std::make_unique<Layer>();
    layer->figure = figure;
    layer->pen = item.pen;
    layer->parts = item.parts;
    layer->m11 = placed.local.m11();
    layer->m12 = placed.local.m12();
    layer->m21 = placed.local.m21();
    layer->m22 = placed.local.m22();
    layer->fx = placed.fx;
    layer->fy = placed.fy;
    layer->left = placed.wanted.left();
    layer->top = placed.wanted.top();
    layer->width = placed.wanted.width();
    layer->height = placed.wanted.height();
    // The worker gets what it draws by value: the item without its recipe, the shared figure.
    SheetItem drawn = item;
    drawn.recipe.clear();
    auto promise = std::make_shared<std::promise<QImage>>();
    layer->image = promise->get_future().share();
    pool_.start([promise, drawn = std::move(drawn), figure, local = placed.local, box = placed.wanted] {
        try {
            promise->set_value(RasteriseItem(drawn, *figure, local, box));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    layers_.push_back(std::move(layer));
    return *layers_.back();
}

void ScreenLayers::Prepare(const QPainter& painter, const SheetItem& item, const std::shared_ptr<const ItemFigure>& figure)
{
    const Placement placed(painter, item, *figure);
    if (!placed.needed.isEmpty() && placed.Kept() && !Find(placed, item, figure)) Make(placed, item, figure);
}

void ScreenLayers::Paint(QPainter& painter, const SheetItem& item, const std::shared_ptr<const ItemFigure>& figure)
{
    const Placement placed(painter, item, *figure);
    if (placed.needed.isEmpty()) return;
    painter.save();
    painter.resetTransform();
    if (!placed.Kept()) {
        // Too large to keep: only what the device shows, drawn afresh.
        const QRect area = placed.needed.translated(placed.whole);
        painter.drawImage(area.topLeft(), RasteriseItem(item, *figure, placed.toDevice, area));
        painter.restore();
        return;
    }
    Layer* layer = Find(placed, item, figure);
    if (!layer) layer = &Make(placed, item, figure);
    layer->used = true;
    try {
        painter.drawImage(QPoint(layer->left, layer->top) + placed.whole, layer->image.get());
    } catch (const std::exception&) {
        // Out of memory for this picture: the item is left out of this repaint, and the next
        // tries again.
        layer->used = false;
    }
    painter.restore();
}

void ScreenLayers::Sweep()
{
    std::erase_if(layers_, [](const std::unique_ptr<Layer>& layer) { return !layer->used; });
    for (const std::unique_ptr<Layer>& layer : layers_) layer->used = false;
}

} // namespace rollograph::app
