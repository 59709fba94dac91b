#include "app/picture_snapshot.h"

#include <algorithm>
#include <cstddef>

namespace rollograph::app {

QImage PictureImage(const Bitmap& bitmap)
{
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return QImage();
    // A view onto the rows (B, G, R per pixel, Stride() apart), then a copy of its own.
    const QImage view(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888);
    return view.copy();
}

bool IsBlank(const Bitmap& bitmap)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* row = bitmap.Bits() + std::ptrdiff_t(y) * bitmap.Stride();
        if (!std::all_of(row, row + std::ptrdiff_t(bitmap.Width()) * 3, [](uint8_t byte) { return byte == 0xFF; }))
            return false;
    }
    return true;
}

PictureSnapshot TakeSnapshot(const Bitmap& bitmap, std::string recipe)
{
    return PictureSnapshot { PictureImage(bitmap), std::move(recipe) };
}

} // namespace rollograph::app
