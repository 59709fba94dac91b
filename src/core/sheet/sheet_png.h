#pragma once
// The sheet as a PNG picture: its page drawn by core/sheet/sheet_raster.h, 8-bit RGB, with the
// density in a pHYs chunk (so that the picture prints at the page's size) and the sheet file
// (core/sheet/sheet_file.h) in a compressed iTXt chunk keyed kSheetPngKeyword, so that the
// picture opens again as the sheet (core/sheet/sheet_picture_file.h).

#include "core/sheet/pen_plan.h"
#include "core/sheet/sheet.h"

#include <ostream>
#include <string_view>

namespace rollograph {

inline constexpr std::string_view kSheetPngKeyword = "rollograph-sheet";

// Writes the picture of `sheet` at `dpi` (kMinSheetDpi to kMaxSheetDpi) to `out`, the figures
// index for index with the items. Throws std::invalid_argument, writing nothing, when the raster
// refuses the density or the page's size (SheetRasterSize). The stream's own failures are left
// in its state.
void WriteSheetPng(std::ostream& out, const Sheet& sheet, SheetFigures figures, int dpi);

} // namespace rollograph
