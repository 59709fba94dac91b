#pragma once
// A snapshot written to a file in one of the picture formats (core/figures/picture_formats.h),
// through the io layer's atomic file: the file at the path is replaced only once the new one is
// complete, and a failure anywhere leaves whatever was there before. Each returns an empty
// string on success, otherwise the reason.

#include "app/picture_snapshot.h"
#include "core/figures/picture_formats.h"
#include "core/recipe/session.h"

#include <QImage>
#include <QString>

#include <string>

namespace rollograph::app {

// Writes `image` to `path` as PNG, with `recipe` in a text chunk unless it is empty. A null
// image is refused.
QString WritePng(const QImage& image, const QString& path, const std::string& recipe = { });

// Writes the snapshot's recipe, replayed, to `path` in `format`, at the snapshot's page, with
// the layers and recipe the format's row says. A snapshot without a recipe is refused; a format
// that uses the G-code profile reads the page's profile file first, and one that cannot be used
// fails naming its file. `progress` is told of the replay's frames, and once more just before
// the file takes its name; an exception from it leaves this function with the file at `path`
// untouched. Safe on any thread.
QString WriteVectorPicture(const PictureSnapshot& snapshot, const QString& path, VectorFormat format,
                           ReplayProgress* progress = nullptr);

} // namespace rollograph::app
