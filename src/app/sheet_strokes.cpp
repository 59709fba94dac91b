#include "app/sheet_strokes.h"

#include "app/sheet_figures.h"
#include "core/sheet/item_figure.h"
#include "core/sheet/sheet.h"

#include <algorithm>
#include <cmath>

namespace rollograph::app {
namespace {

// The faintest a line gets for a pen far thinner than a pixel, that it stays in sight.
constexpr double kFaintest = 0.2;
// How close two points may come before the later is merged, in device pixels.
constexpr double kMergePx = 0.5;

} // namespace

void StrokeLayer::Reset(const QRect& area, double widthPx)
{
    area_ = area;
    radius_ = std::max(widthPx, 1.0) / 2;
    scale_ = widthPx < 1 ? std::max(widthPx, kFaintest) : 1;
    const auto pixels = static_cast<std::size_t>(std::max(0, area.width())) * static_cast<std::size_t>(std::max(0, area.height()));
    coverage_.assign(pixels, 0);
    colour_.resize(pixels);
}

void StrokeLayer::Segment(QPointF a, QPointF b, QRgb colour)
{
    // In the layer's pixels; a pixel (x, y) has its centre at (x + 0.5, y + 0.5).
    const double ax = a.x() - area_.left(), ay = a.y() - area_.top();
    const double bx = b.x() - area_.left(), by = b.y() - area_.top();
    const double reach = radius_ + 0.5;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - reach)));
    const int x1 = std::min(area_.width() - 1, static_cast<int>(std::ceil(std::max(ax, bx) + reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(ay, by) - reach)));
    const int y1 = std::min(area_.height() - 1, static_cast<int>(std::ceil(std::max(ay, by) + reach)));
    if (x0 > x1 || y0 > y1) return;
    // Single precision is ample within a layer of a few thousand pixels, and twice as fast.
    const float fax = static_cast<float>(ax), fay = static_cast<float>(ay);
    const float dx = static_cast<float>(bx - ax), dy = static_cast<float>(by - ay);
    const float length2 = dx * dx + dy * dy;
    const float inverse = length2 > 0 ? 1 / length2 : 0;
    const float freach = static_cast<float>(reach);
    const float reach2 = freach * freach;
    // Within this distance of the segment a pixel is covered whole.
    const float solid = std::max(0.0f, freach - 1);
    const float solid2 = solid * solid;
    const float full = static_cast<float>(255 * scale_);
    const auto strongest = static_cast<uint8_t>(full + 0.5f);
    const auto width = static_cast<std::size_t>(area_.width());
    for (int y = y0; y <= y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f - fay;
        const std::size_t row = static_cast<std::size_t>(y) * width;
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f - fax;
            const float t = std::clamp((px * dx + py * dy) * inverse, 0.0f, 1.0f);
            const float ex = px - t * dx, ey = py - t * dy;
            const float d2 = ex * ex + ey * ey;
            if (d2 >= reach2) continue;
            const uint8_t value = d2 <= solid2 ? strongest : static_cast<uint8_t>((freach - std::sqrt(d2)) * full + 0.5f);
            const std::size_t at = row + static_cast<std::size_t>(x);
            // The later stroke takes a pixel it covers as much as the earlier did: its colour
            // shows where a gradient's pieces meet.
            if (value >= coverage_[at] && value > 0) {
                coverage_[at] = value;
                colour_[at] = colour;
            }
        }
    }
}

QImage StrokeLayer::Image(double opacity) const
{
    QImage image(area_.size(), QImage::Format_ARGB32_Premultiplied);
    const int alphaScale = static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 256));
    for (int y = 0; y < area_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(area_.width());
        for (int x = 0; x < area_.width(); ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x);
            const int alpha = (coverage_[at] * alphaScale) >> 8;
            if (alpha == 0) {
                line[x] = 0;
                continue;
            }
            const QRgb c = colour_[at];
            line[x] = qRgba(qRed(c) * alpha / 255, qGreen(c) * alpha / 255, qBlue(c) * alpha / 255, alpha);
        }
    }
    return image;
}

QImage RasteriseItem(const SheetItem& item, const ItemFigure& figure, const QTransform& toDevice, const QRect& area)
{
    const double deviceWidth = item.pen.widthMm / TransformOf(item, figure.planeWidth, figure.planeHeight).Scale()
                               * std::sqrt(std::abs(toDevice.determinant()));
    const double reach = std::max(deviceWidth, 1.0) / 2 + 1;
    // One layer's memory, reused from one item and one repaint to the next.
    static thread_local StrokeLayer layer;
    layer.Reset(area, deviceWidth);
    const QRectF seen = QRectF(area).adjusted(-reach, -reach, reach, reach);
    const int pieces = FigurePaths::kTracePieces;
    std::vector<QRgb> colours;
    for (int k = 0; k < pieces; ++k) {
        const Colour c = PenColourAt(item.pen, (k + 0.5) / pieces);
        colours.push_back(qRgb(c.r, c.g, c.b));
    }
    const Colour first = item.pen.colours.front();
    const QRgb plain = qRgb(first.r, first.g, first.b);
    const bool gradient = item.pen.colours.size() > 1;
    const double merge = kMergePx * kMergePx;
    for (const ItemStroke& stroke : figure.strokes) {
        if (!(item.parts & stroke.part)) continue;
        // The course and the circles take the pen's first colour.
        const bool along = gradient && stroke.part == kItemTrace && figure.traceLengthPx > 0;
        const auto map = [&](std::size_t i) { return toDevice.map(QPointF(figure.points[i].x, figure.points[i].y)); };
        QPointF last = map(stroke.begin);
        std::size_t lastIndex = stroke.begin;
        for (std::size_t i = stroke.begin + 1; i < stroke.end; ++i) {
            const QPointF p = map(i);
            const double dx = p.x() - last.x(), dy = p.y() - last.y();
            if (dx * dx + dy * dy < merge && i + 1 < stroke.end) continue;
            const bool inside = std::max(p.x(), last.x()) >= seen.left() && std::min(p.x(), last.x()) <= seen.right()
                                && std::max(p.y(), last.y()) >= seen.top() && std::min(p.y(), last.y()) <= seen.bottom();
            if (inside) {
                QRgb colour = plain;
                if (along) {
                    const double at = figure.along[lastIndex] / figure.traceLengthPx;
                    colour = colours[static_cast<std::size_t>(std::clamp(static_cast<int>(at * pieces), 0, pieces - 1))];
                }
                layer.Segment(last, p, colour);
            }
            last = p;
            lastIndex = i;
        }
    }
    return layer.Image(item.pen.opacity);
}

} // namespace rollograph::app
