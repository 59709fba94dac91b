#pragma once
// A figure's picture in any vector format, at the size the page setup gives it, from what
// stands on a plane or from a recipe replayed on a fresh windowless panel whose plane keeps no
// pixels; and the plot statistics of either. The desktop program and the twin both save,
// print and measure through here.

#include "core/figures/page_setup.h"
#include "core/figures/picture_formats.h"
#include "core/figures/plane_figures.h"
#include "core/figures/plot_statistics.h"
#include "core/recipe/session.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace rollograph {

// How a picture came out. On failure nothing was written to the stream and `why` says what is
// wrong. A picture written may still come with a `warning` for the user, as a PNG's does when
// its recipe is left out.
struct ExportResult {
    bool written = false;
    std::string why;
    std::string warning;

    explicit operator bool() const { return written; }
};

// Writes the figures standing on a plane (the twin's, whose observer saw everything) in
// `format` (its row in core/figures/picture_formats.h says which layers it draws and whether
// it carries the recipe), with `recipe` as the picture's recipe. An empty `recipe` with a non-empty `recipeLeftOut` (why the
// recipe could not be made) writes the picture without one and warns "the recipe is left out
// (REASON)". A recipe XML cannot carry (a field text's noncharacter, written raw) is carried as
// it reads, its words written again with their escapes; one that cannot be read is left out with
// a warning.
ExportResult WriteFigure(std::ostream& out, const PlaneFigures& figures, VectorFormat format, const PageSetup& setup,
                         std::string_view recipe, std::string_view recipeLeftOut = { });

// The figures a recipe leaves on a fresh windowless panel, whose plane keeps no pixels: what
// printing draws. Not copyable: the figures watch the session's plane.
struct FigureReplay {
    Session session;
    PlaneFigures figures { session.mechanism().Draw2D };

    FigureReplay();
    FigureReplay(const FigureReplay&) = delete;
    FigureReplay& operator=(const FigureReplay&) = delete;
};

// Reads `recipeText` and replays it. On failure nothing, and `why` says "line N: REASON" for the
// word that could not run. `progress` as for ExportFigure.
std::unique_ptr<FigureReplay> ReplayFigure(std::string_view recipeText, std::string& why,
                                           ReplayProgress* progress = nullptr);

// Reads `recipeText` (core/recipe/recipe.h), replays it and writes the figure it leaves, with
// `recipeText` as the figure's recipe, as WriteFigure does. A recipe that cannot run fails with
// "line N: REASON" for its word. `progress` is told of the replay's frames and may throw to
// cancel: the exception leaves this function, with nothing written.
ExportResult ExportFigure(std::string_view recipeText, VectorFormat format, const PageSetup& setup, std::ostream& out,
                          ReplayProgress* progress = nullptr);

// The plot statistics of the figure `recipeText` draws, replayed as ExportFigure replays it.
// On failure nothing, and `why` says what is wrong.
std::optional<PlotStatistics> MeasureFigure(std::string_view recipeText, const PageSetup& setup, std::string& why,
                                            ReplayProgress* progress = nullptr);

} // namespace rollograph
