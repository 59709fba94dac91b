#pragma once
// A 24-bit picture in memory. Pixel (x, y) occupies bytes B, G, R at Row(y)[3x], [3x+1],
// [3x+2]; row 0 is the top row; each row is padded to a multiple of 4 bytes (Stride()).
// Pixels that a resize adds are white.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rollograph {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height) { SetSize(width, height); }

    // Keeps the pixels the bitmap already had (anchored at the top-left), makes every new one
    // white. A width or height of 0 or less gives an empty bitmap, 0 x 0.
    void SetSize(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }

    // Row y, for 0 <= y < Height(); Stride() bytes of which the first 3 * Width() are pixels.
    uint8_t* Row(int y) { return bits_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_); }
    const uint8_t* Row(int y) const { return bits_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_); }
    const uint8_t* Bits() const { return bits_.data(); }

    // The colour of pixel (x, y) as R + 256 G + 65536 B.
    uint32_t Pixel(int x, int y) const;

    bool operator==(const Bitmap&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<uint8_t> bits_;
};

} // namespace rollograph
