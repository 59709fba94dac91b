/*
 * Runs zlib's crc32 over the type and then the data, carrying the running value across, as if they
 * were joined.
 */
#include "core/figures/png_format.h"

#include <zlib.h>

namespace rollograph {

std::uint32_t PngChunkCrc(std::string_view type, std::string_view data)
{
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), static_cast<uInt>(type.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    return static_cast<std::uint32_t>(crc);
}

} // namespace rollograph
