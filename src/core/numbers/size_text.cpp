/*
 * Names a size in the largest unit that divides it exactly, so nothing is rounded: 1536 stays
 * "1536 bytes".
 */
#include "core/numbers/size_text.h"

namespace rollograph {

std::string SizeText(std::size_t bytes)
{
    constexpr std::size_t kKiB = std::size_t { 1 } << 10, kMiB = std::size_t { 1 } << 20;
    // Without the lower bound, 0 would read "0 MiB".
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

} // namespace rollograph
