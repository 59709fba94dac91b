#pragma once
// A figure's vector picture, at the size the page setup gives it, from what stands on a plane
// or from a recipe replayed on a fresh windowless panel whose plane keeps no pixels. The
// desktop program and the twin both save through here.

#include "core/figures/page_setup.h"
#include "core/figures/plane_figures.h"
#include "core/recipe/session.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace rollograph {

// SVG and PDF carry every layer (the page setup's hidden ones hidden) and the recipe.
enum class VectorFormat { Svg, Pdf };

// How a picture came out. On failure nothing was written to the stream and `why` says what is
// wrong. A picture written may still come with a `warning` for the user, as a PNG's does when
// its recipe is left out.
struct ExportResult {
    bool written = false;
    std::string why;
    std::string warning;

    explicit operator bool() const { return written; }
};

// Writes the figures standing on a plane (the twin's, whose observer saw everything) with
// `recipe` as the picture's recipe. An empty `recipe` with a non-empty `recipeLeftOut` (why the
// recipe could not be made) writes the picture without one and warns "the recipe is left out
// (REASON)". A recipe XML cannot carry (a field text's noncharacter, written raw) is carried as
// it reads, its words written again with their escapes; one that cannot be read is left out with
// a warning.
ExportResult WriteFigure(std::ostream& out, const PlaneFigures& figures, VectorFormat format, const PageSetup& setup,
                         std::string_view recipe, std::string_view recipeLeftOut = { });

// Reads `recipeText` (core/recipe/recipe.h), replays it and writes the figure it leaves, with
// `recipeText` as the figure's recipe, as WriteFigure does. A recipe that cannot run fails with
// "line N: REASON" for its word. `progress` is told of the replay's frames and may throw to
// cancel: the exception leaves this function, with nothing written.
ExportResult ExportFigure(std::string_view recipeText, VectorFormat format, const PageSetup& setup, std::ostream& out,
                          ReplayProgress* progress = nullptr);

} // namespace rollograph
