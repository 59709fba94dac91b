#pragma once
// Unsigned 128-bit integers for the pixel arithmetic of lines and ellipses: products of 64-bit
// coordinates that may exceed 2^63 are exact in them.

#include <cstdint>

namespace rollograph::raster {

__extension__ typedef unsigned __int128 U128;

namespace detail {

inline U128 Sq(int64_t v) { return static_cast<U128>(static_cast<uint64_t>(v)) * static_cast<uint64_t>(v); }

} // namespace detail

} // namespace rollograph::raster
