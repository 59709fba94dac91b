#pragma once
// Writes a plane's picture to a PNG file, without any window.

#include "core/bitmap.h"

#include <string>

namespace rollograph::trace {

// Writes `bitmap` to `file` as a PNG. On failure returns false and says why in `why`.
bool WritePng(const Bitmap& bitmap, const std::string& file, std::string& why);

} // namespace rollograph::trace
