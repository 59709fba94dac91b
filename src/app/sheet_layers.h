#pragma once
// The screen's pictures of the Sheet's items, kept from one repaint to the next: an item is
// rasterised (app/sheet_strokes.h) once at a zoom, and every later repaint (a scroll, the
// selection, another item moved, a figure arriving) puts the kept picture down. A picture is
// the item's, its figure's and its pen's at the scale and turn of its transform to the device
// and the fraction of a pixel where it falls, of the part of the item in sight and a quarter
// of the device's size around it; scrolling by whole pixels within that keeps it, a zoom or an edit
// of the item makes a new one. The pictures a repaint lacks are made on worker threads, all at
// once. Pictures no repaint used since the last sweep go; one larger than kMaxLayerPixels is
// never kept (the item is drawn over the device alone then).

#include "core/sheet/sheet.h"

#include <QImage>
#include <QThreadPool>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

class QPainter;

namespace rollograph {
struct ItemFigure;
}

namespace rollograph::app {

inline constexpr int64_t kMaxLayerPixels = int64_t { 2048 } * 2048;

class ScreenLayers {
public:
    ScreenLayers();
    // Waits for the pictures still being made.
    ~ScreenLayers();
    ScreenLayers(const ScreenLayers&) = delete;
    ScreenLayers& operator=(const ScreenLayers&) = delete;

    // Starts making, on a worker, the picture that Paint will want of `item` under the
    // painter's transform (page millimetres to device), unless it is kept or too large.
    void Prepare(const QPainter& painter, const SheetItem& item, const std::shared_ptr<const ItemFigure>& figure);
    // Draws `item` with `figure` under the painter's transform, from its picture.
    void Paint(QPainter& painter, const SheetItem& item, const std::shared_ptr<const ItemFigure>& figure);
    // Drops the pictures that no Paint used since the last sweep.
    void Sweep();

private:
    struct Layer {
        std::shared_ptr<const ItemFigure> figure;
        Pen pen;
        uint8_t parts = 0;
        double m11 = 0, m12 = 0, m21 = 0, m22 = 0;  // the map's scale and turn
        double fx = 0, fy = 0;                      // and the fraction of a pixel it falls at
        std::shared_future<QImage> image;
        // The part of the item it holds, from the whole pixels of the map's offset.
        int left = 0, top = 0, width = 0, height = 0;
        bool used = true;
    };
    struct Placement;
    Layer* Find(const Placement& placed, const SheetItem& item, const std::shared_ptr<const ItemFigure>& figure);
    Layer& Make(const Placement& placed, const SheetItem& item, const std::shared_ptr<const ItemFigure>& figure);

    std::vector<std::unique_ptr<Layer>> layers_;
    QThreadPool pool_;
};

} // namespace rollograph::app
