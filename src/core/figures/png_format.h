#pragma once
// What the PNG writer and the reader of a PNG's recipe share of the format: the signature, the
// big-endian numbers and the chunks' checksum.

#include <cstdint>
#include <string_view>

namespace rollograph {

inline constexpr std::string_view kPngSignature { "\x89PNG\r\n\x1A\n", 8 };

// The CRC-32 a chunk ends in, of its type and data.
std::uint32_t PngChunkCrc(std::string_view type, std::string_view data);

} // namespace rollograph
