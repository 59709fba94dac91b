#pragma once
// What Save Picture and Copy Picture take of the plane: a snapshot of the bitmap, pixel for
// pixel, not what the window shows, with the recipe that draws it again.

#include "app/page_settings.h"
#include "core/raster/bitmap.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace rollograph::app {

// What is being saved: the plane as it stood when the user confirmed the save, independent of it afterwards.
struct PictureSnapshot {
    PictureSnapshot(QImage shown = { }, std::string recipeText = { }, int64_t frameCount = -1, PageSettings pageSettings = { })
        : image(std::move(shown)), recipe(std::move(recipeText)), frames(frameCount), page(std::move(pageSettings))
    {
    }

    QImage image;        // the bitmap's pixels, Format_BGR888; null for an empty bitmap
    std::string recipe;  // the recipe text (core/recipe/recipe.h); empty when there is none
    int64_t frames;      // the frames the recipe's replay draws (Panel::RecipeFrames); -1: unknown
    PageSettings page;   // the vector formats' page (app/page_settings.h)
};

// Takes the snapshot when the save dialog is confirmed.
using SnapshotSource = std::function<PictureSnapshot()>;

// A copy of the bitmap's pixels as an image (Format_BGR888), independent of the bitmap. An
// empty bitmap gives a null image.
QImage PictureImage(const Bitmap& bitmap);

// Whether every pixel of the bitmap is white: nothing is drawn, and a save proposes no name
// from a figure.
bool IsBlank(const Bitmap& bitmap);

// The snapshot of the bitmap as it stands, with `recipe`.
PictureSnapshot TakeSnapshot(const Bitmap& bitmap, std::string recipe = { });

} // namespace rollograph::app
