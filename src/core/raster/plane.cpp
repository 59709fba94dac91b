#include "core/raster/plane.h"

#include "core/numbers/fp.h"

#include <cstring>

namespace rollograph {

namespace {

uint32_t CanvasColour(uint8_t R, uint8_t G, uint8_t B)
{
    return uint32_t { R } | uint32_t { G } << 8 | uint32_t { B } << 16;
}

} // namespace

void Plane::SetPlaneSize(int W, int H)
{
    // Setting the width and then the height keeps the same pixels and whitens the same new
    // ones as setting both at once.
    Picture.SetSize(W, H);
}

void Plane::SetRepaintRequest(std::function<void(const ChangedRects&)> request)
{
    repaint_ = std::move(request);
    changed_.Clear();
    canvas_.SetCover(repaint_ ? &changed_ : nullptr);
}

Plane& Plane::operator=(const Plane& other)
{
    PlaneState::operator=(other);
    unannounced_ = { 0, 0, Picture.Width(), Picture.Height() };
    RequestRepaint();
    return *this;
}

void Plane::SetWindow(double x1, double x2, double y1, double y2)
{
    const Ext W = Picture.Width();
    const Ext H = Picture.Height();
    // The differences stay in extended precision; each scale is stored before the next step.
    ScaleX = Store(Divide(W, static_cast<Ext>(x2) - static_cast<Ext>(x1)));
    ScaleY = Store(Divide(H, static_cast<Ext>(y2) - static_cast<Ext>(y1)));
    OffsetX = Store(-static_cast<Ext>(x1) * static_cast<Ext>(ScaleX));
    OffsetY = Store(static_cast<Ext>(y2) * static_cast<Ext>(ScaleY));
}

int32_t Plane::ScreenX(double x) const
{
    return ToPixel(static_cast<Ext>(ScaleX) * static_cast<Ext>(x) + static_cast<Ext>(OffsetX));
}

int32_t Plane::ScreenY(double y) const
{
    return ToPixel(static_cast<Ext>(OffsetY) - static_cast<Ext>(ScaleY) * static_cast<Ext>(y));
}

void Plane::FillPlane(uint8_t R, uint8_t G, uint8_t B)
{
    const int width = Picture.Width();
    const int height = Picture.Height();
    if (width <= 0 || height <= 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;

    // Only the pixel bytes of a row are written, never its padding. Without padding the rows
    // form one run and are filled as one.
    const bool contiguous = static_cast<std::size_t>(Picture.Stride()) == rowBytes;
    const std::size_t runBytes = contiguous ? rowBytes * static_cast<std::size_t>(height) : rowBytes;
    const int runs = contiguous ? 1 : height;

    if (R == G && G == B) {
        for (int y = 0; y < runs; ++y) std::memset(Picture.Row(y), R, runBytes);
    } else {
        // Sixteen pixels make 48 bytes, a whole number of 16-byte stores; every run starts at
        // a pixel boundary, so the pattern never needs shifting.
        uint8_t pattern[48];
        for (int i = 0; i < 48; i += 3) {
            pattern[i] = B;
            pattern[i + 1] = G;
            pattern[i + 2] = R;
        }
        for (int y = 0; y < runs; ++y) {
            uint8_t* p = Picture.Row(y);
            uint8_t* const end = p + runBytes;
            for (; end - p >= 48; p += 48) std::memcpy(p, pattern, 48);
            std::memcpy(p, pattern, static_cast<std::size_t>(end - p));
        }
    }

    unannounced_ = unannounced_.United(Rect { 0, 0, width, height });
}

void Plane::Line(TPoint3 P, TPoint3 Q, uint8_t R, uint8_t G, uint8_t B)
{
    canvas_.SetPenColor(CanvasColour(R, G, B));
    const int32_t y0 = ScreenY(P.y);
    const int32_t x0 = ScreenX(P.x);
    const int32_t y1 = ScreenY(Q.y);
    const int32_t x1 = ScreenX(Q.x);
    if (!rasterising_) return;
    canvas_.MoveTo(x0, y0);
    canvas_.LineTo(x1, y1);
    RequestRepaint();
}

void Plane::Circle(TPoint3 S, double r, uint8_t R, uint8_t G, uint8_t B)
{
    // Each corner coordinate is rounded to double (and checked) before it is mapped; all four
    // come before the canvas is touched.
    const Ext sx = S.x, sy = S.y, radius = r;
    const int32_t xa = ScreenX(Store(sx + radius));
    const int32_t ya = ScreenY(Store(sy + radius));
    const int32_t xb = ScreenX(Store(sx - radius));
    const int32_t yb = ScreenY(Store(sy - radius));
    canvas_.SetPenColor(CanvasColour(R, G, B));
    if (!rasterising_) return;
    canvas_.Ellipse(xa, ya, xb, yb);
    RequestRepaint();
}

void Plane::RequestRepaint()
{
    if (!repaint_) {
        // Nobody to tell: what changed is dropped, as below.
        canvas_.TakeDamage();
        changed_.Clear();
        unannounced_ = Rect { };
        return;
    }
    const Rect changed = canvas_.TakeDamage().United(unannounced_);
    changed_.Add(unannounced_);
    unannounced_ = Rect { };
    if (!changed.Empty()) repaint_(changed_);
    changed_.Clear();
}

} // namespace rollograph
