/*
 * Writes the sheet's picture by letting the PNG writer pull rows one by one from a small cache of
 * drawn rows, with the sheet file's text attached.
 */
#include "core/sheet/sheet_png.h"

#include "core/figures/png_picture.h"
#include "core/sheet/sheet_file.h"
#include "core/sheet/sheet_raster.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace rollograph {

namespace {

// Rows drawn at a time: the raster's memory and the writer's buffer stay this small.
constexpr int kRowsAtATime = 64;

} // namespace

void WriteSheetPng(std::ostream& out, const Sheet& sheet, SheetFigures figures, int dpi)
{
    SheetRaster raster(sheet, figures, dpi);
    const RasterSize size = raster.Size();
    const std::size_t rowBytes = static_cast<std::size_t>(size.width) * 3;
    std::vector<uint8_t> rows(rowBytes * kRowsAtATime);
    int drawnFrom = 0, drawnTo = 0;
    const std::string text = WriteSheet(sheet);

    PngImage image;
    image.width = size.width;
    image.height = size.height;
    image.row = [&](int y, uint8_t* rgb) {
        // A row past the cache draws the next block starting at that row, so rows must be asked
        // for in rising order. A page 100 rows high is drawn as rows 0 to 63, then 64 to 99.
        if (y >= drawnTo) {
            drawnFrom = y;
            drawnTo = std::min(y + kRowsAtATime, size.height);
            raster.DrawRows(drawnFrom, drawnTo - drawnFrom, rows);
        }
        std::memcpy(rgb, rows.data() + rowBytes * static_cast<std::size_t>(y - drawnFrom), rowBytes);
    };
    image.keyword = kSheetPngKeyword;
    image.text = text;
    image.dotsPerInch = dpi;
    WritePng(out, image);
}

} // namespace rollograph
