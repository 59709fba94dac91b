#include "core/canvas.h"

#include <cstring>

namespace rollograph {

namespace {

// Writes pixels and spans in one mix mode, chosen once per figure. In not-xor mode
// new = ~(c ^ old) = old ^ ~c, so both modes write a fixed byte pattern: copied or XORed.
template <PenMode Mode>
class Painter {
public:
    Painter(Bitmap& bitmap, uint32_t colour)
        : bits_(bitmap.Row(0)), stride_(static_cast<std::size_t>(bitmap.Stride()))
    {
        uint8_t b = static_cast<uint8_t>(colour >> 16), g = static_cast<uint8_t>(colour >> 8),
                r = static_cast<uint8_t>(colour);
        if constexpr (Mode == PenMode::NotXor) {
            b = static_cast<uint8_t>(~b);
            g = static_cast<uint8_t>(~g);
            r = static_cast<uint8_t>(~r);
        }
        pixel_[0] = b;
        pixel_[1] = g;
        pixel_[2] = r;
        // 24 bytes = 8 pixels = 3 words: the pattern lines up with every span's first pixel.
        uint8_t bytes[24];
        for (int i = 0; i < 24; ++i) bytes[i] = pixel_[i % 3];
        std::memcpy(words_, bytes, sizeof bytes);
    }

    void operator()(int x, int y)
    {
        uint8_t* p = At(x, y);
        Put(p, pixel_[0], pixel_[1], pixel_[2]);
    }

    // Pen-coloured pixels [a, b) of row y.
    void Outline(int y, int a, int b)
    {
        uint8_t* p = At(a, y);
        uint8_t* const end = p + 3 * static_cast<std::size_t>(b - a);
        // Copies in locals: the stores through p may alias the members.
        const uint8_t c0 = pixel_[0], c1 = pixel_[1], c2 = pixel_[2];
        if (end - p >= 24) {
            const uint64_t w0 = words_[0], w1 = words_[1], w2 = words_[2];
            for (; end - p >= 24; p += 24) {
                uint64_t w[3];
                if constexpr (Mode == PenMode::NotXor) {
                    std::memcpy(w, p, 24);
                    w[0] ^= w0;
                    w[1] ^= w1;
                    w[2] ^= w2;
                } else {
                    w[0] = w0;
                    w[1] = w1;
                    w[2] = w2;
                }
                std::memcpy(p, w, 24);
            }
        }
        for (; p != end; p += 3) Put(p, c0, c1, c2);
    }

    // White pixels [a, b) of row y: the brush. Only copy mode paints it.
    void Fill(int y, int a, int b) { std::memset(At(a, y), 0xFF, 3 * static_cast<std::size_t>(b - a)); }

private:
    uint8_t* At(int x, int y) const { return bits_ + static_cast<std::size_t>(y) * stride_ + 3 * static_cast<std::size_t>(x); }

    static void Put(uint8_t* p, uint8_t c0, uint8_t c1, uint8_t c2)
    {
        if constexpr (Mode == PenMode::NotXor) {
            p[0] ^= c0;
            p[1] ^= c1;
            p[2] ^= c2;
        } else {
            p[0] = c0;
            p[1] = c1;
            p[2] = c2;
        }
    }

    uint8_t* bits_;
    std::size_t stride_;
    uint8_t pixel_[3];
    uint64_t words_[3];
};

Rect ToRect(const raster::Extent& e) { return { e.left, e.top, e.right, e.bottom }; }

} // namespace

void Canvas::LineTo(int32_t x, int32_t y)
{
    const int32_t x0 = x_, y0 = y_;
    x_ = x;
    y_ = y;
    const int w = bitmap_.Width(), h = bitmap_.Height();
    if (w <= 0 || h <= 0) return;
    raster::Extent drawn;
    if (mode_ == PenMode::Copy)
        drawn = raster::Line(x0, y0, x, y, width_, w, h, Painter<PenMode::Copy>(bitmap_, colour_));
    else
        drawn = raster::Line(x0, y0, x, y, width_, w, h, Painter<PenMode::NotXor>(bitmap_, colour_));
    damage_ = damage_.United(ToRect(drawn));
}

void Canvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int w = bitmap_.Width(), h = bitmap_.Height();
    if (w <= 0 || h <= 0) return;
    raster::Extent drawn;
    // The brush is white: in not-xor mode it would leave every pixel as it is, so the inside
    // is skipped there.
    if (mode_ == PenMode::Copy)
        drawn = raster::Ellipse(x1, y1, x2, y2, width_, true, w, h, ellipseRows_,
                                Painter<PenMode::Copy>(bitmap_, colour_));
    else
        drawn = raster::Ellipse(x1, y1, x2, y2, width_, false, w, h, ellipseRows_,
                                Painter<PenMode::NotXor>(bitmap_, colour_));
    damage_ = damage_.United(ToRect(drawn));
}

} // namespace rollograph
