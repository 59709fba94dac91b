#pragma once
// A figure's strokes rasterised for the screen, in device pixels: each segment a capsule (a
// line with round ends) of the pen's width, anti-aliased by its distance to the pixel's
// centre; where strokes overlap, a pixel keeps the strongest coverage, so the joints of a
// polyline neither gap nor darken, and the colour of the stroke that gave it (a gradient's
// piece). A pen thinner than a pixel is a pixel-wide line as much fainter. Much faster than a
// general stroker for figures of tens of thousands of short segments, which is what a Sheet
// redraws; the printed page takes the exact paths instead (app/sheet_painter.h).

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QTransform>

#include <cstdint>
#include <vector>

namespace rollograph {
struct ItemFigure;
struct SheetItem;
}

namespace rollograph::app {

class StrokeLayer {
public:
    // Starts a layer over `area` (device pixels), clear, for a pen `widthPx` wide.
    void Reset(const QRect& area, double widthPx);
    const QRect& Area() const { return area_; }

    // The segment from `a` to `b` (device pixels) in `colour` (its alpha ignored).
    void Segment(QPointF a, QPointF b, QRgb colour);

    // The layer as a premultiplied image of Area()'s size, every coverage times `opacity`.
    QImage Image(double opacity) const;

private:
    QRect area_;
    double radius_ = 0.5;  // of the capsule, pixels
    double scale_ = 1;     // coverage's factor: a thinner pen's fainter line
    std::vector<uint8_t> coverage_;
    std::vector<QRgb> colour_;
};

// The item's parts with its pen, its figure's points mapped by `toDevice` (plane pixels to
// device pixels), rasterised over `area` (device pixels): a premultiplied image of its size.
// Points closer than half a pixel to the last one kept are merged (the eye cannot tell), and
// segments outside the area are passed over.
QImage RasteriseItem(const SheetItem& item, const ItemFigure& figure, const QTransform& toDevice, const QRect& area);

} // namespace rollograph::app
