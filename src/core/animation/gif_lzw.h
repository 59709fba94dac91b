#pragma once
// The LZW compression of a GIF image's colour indices, as the format's image data: the minimum
// code size byte, the codes in sub-blocks of at most 255 bytes, and the empty block that ends
// them. Codes start one bit wider than the minimum code size and grow to 12 bits; a full code
// table is cleared and started again.

#include <cstdint>
#include <span>
#include <string>

namespace rollograph {

// The smallest minimum code size (2 to 8) whose codes hold every index up to `highest` (0-255).
int GifCodeSize(int highest);

// Appends the image data of `indices` (each below 2^codeSize, codeSize 2 to 8) to `out`. Stops
// and returns false, `out` then holding part of it, once `out` has grown past `limit` bytes.
bool AppendGifImageData(std::span<const uint8_t> indices, int codeSize, std::string& out,
                        std::size_t limit = SIZE_MAX);

} // namespace rollograph
