#pragma once
// The screen's pictures of the Sheet's items, kept from one repaint to the next: an item is
// rasterised (app/sheet_strokes.h) once at a zoom, and every later repaint (a scroll, the
// selection, another item moved, a figure arriving) puts the kept picture down. A picture is
// the item's, its figure's and its pen's at the scale and turn of its transform to the device
// and the fraction of a pixel where it falls; scrolling by whole pixels keeps it, a zoom or an
// edit of the item makes a new one. Pictures no repaint used since the last sweep go; one
// larger than kMaxLayerPixels is never kept (the item is drawn over the device alone then).

#include "core/sheet/sheet.h"

#include <QImage>
#include <QTransform>

#include <cstddef>
#include <cstdint>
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
    // Draws `item` with `figure` under the painter's transform (page millimetres to device).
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
        QImage image;
        int left = 0, top = 0;  // the image's corner from the whole pixels of the map's offset
        bool used = true;
    };
    std::vector<Layer> layers_;
};

} // namespace rollograph::app
