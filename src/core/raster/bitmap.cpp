#include "core/raster/bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace rollograph {

void Bitmap::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        width_ = height_ = stride_ = 0;
        bits_.clear();
        return;
    }
    if (width == width_ && height == height_) return;

    // Rows are padded to whole 32-bit words, as in a device-independent bitmap.
    const long long stride = (3LL * width + 3) / 4 * 4;
    if (stride > INT_MAX) throw std::length_error("Bitmap::SetSize: row too long");
    const std::size_t rowBytes = static_cast<std::size_t>(stride);

    // New pixels are white; the padding bytes are kept at zero so that equal pictures
    // compare equal byte for byte.
    std::vector<uint8_t> bits(rowBytes * static_cast<std::size_t>(height), 0xFF);
    const std::size_t keep = 3 * static_cast<std::size_t>(std::min(width, width_));
    const int keepRows = std::min(height, height_);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bits.data() + static_cast<std::size_t>(y) * rowBytes;
        if (y < keepRows) std::memcpy(row, Row(y), keep);
        std::memset(row + 3 * static_cast<std::size_t>(width), 0, rowBytes - 3 * static_cast<std::size_t>(width));
    }

    bits_ = std::move(bits);
    width_ = width;
    height_ = height;
    stride_ = static_cast<int>(stride);
}

uint32_t Bitmap::Pixel(int x, int y) const
{
    const uint8_t* p = Row(y) + 3 * static_cast<std::size_t>(x);
    return static_cast<uint32_t>(p[2]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[0]) << 16;
}

} // namespace rollograph
