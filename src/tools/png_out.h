#pragma once
// Writes a plane's picture to a PNG file, without any window.

#include "core/mechanism/figure_format.h"
#include "core/raster/bitmap.h"

#include <string>
#include <string_view>

namespace rollograph::trace {

// Writes `bitmap` to `file` as a PNG, with `recipe` (UTF-8) in a text chunk keyed
// kRecipeKeyword unless it is empty. On failure returns false and says why in `why`.
bool WritePng(const Bitmap& bitmap, const std::string& file, std::string& why, std::string_view recipe = {});

} // namespace rollograph::trace
