// Vector figures from what stands on a plane or from recipes: the replay without pixels, the
// recipe a picture can carry, and the writers.

#include "core/figures/figure_export.h"

#include "core/figures/xml_text.h"
#include "core/recipe/recipe.h"

#include <memory>
#include <stdexcept>

namespace rollograph {

namespace {

// The recipe a picture can carry: `recipe` itself when XML can carry it, else its words written
// again (their escapes cover every character XML cannot carry); empty, and why, when neither.
std::string CarriedRecipe(std::string_view recipe, std::string& leftOut)
{
    if (IsXmlText(recipe)) return std::string(recipe);
    std::string why;
    if (const std::optional<Recipe> read = ReadRecipe(recipe, why)) {
        std::string again = WriteRecipe(read->commands);
        if (IsXmlText(again) && ReadRecipe(again, why)) return again;
    }
    leftOut = why;
    return { };
}

} // namespace

// The bitmap is left white: only the geometry is wanted.
FigureReplay::FigureReplay()
{
    session.mechanism().Draw2D.SetRasterising(false);
    session.mechanism().SetDrawingObserver(&figures);
}

std::unique_ptr<FigureReplay> ReplayFigure(std::string_view recipeText, std::string& why, ReplayProgress* progress)
{
    const std::optional<Recipe> recipe = ReadRecipe(recipeText, why);
    if (!recipe) return nullptr;
    auto replay = std::make_unique<FigureReplay>();
    replay->session.SetProgress(progress);
    if (!RunRecipe(replay->session, *recipe, why)) return nullptr;
    return replay;
}

ExportResult WriteFigure(std::ostream& out, const PlaneFigures& figures, VectorFormat format, const PageSetup& setup,
                         std::string_view recipe, std::string_view recipeLeftOut)
{
    ExportResult result;
    const PictureFileFormat& row = FileFormatOf(format);
    std::string leftOut(recipeLeftOut);
    const std::string carried = row.carriesRecipe ? CarriedRecipe(recipe, leftOut) : std::string();
    // A writer refuses before it writes anything, so a refusal still leaves `out` untouched.
    try {
        row.write(out, figures, setup, carried);
    } catch (const std::invalid_argument& e) {
        result.why = e.what();
        return result;
    }
    result.written = true;
    if (row.carriesRecipe && carried.empty() && !leftOut.empty()) result.warning = "the recipe is left out (" + leftOut + ")";
    return result;
}

ExportResult ExportFigure(std::string_view recipeText, VectorFormat format, const PageSetup& setup, std::ostream& out,
                          ReplayProgress* progress)
{
    ExportResult result;
    // A page that cannot be laid out is refused before a long replay.
    const std::optional<PageLayout> page = LayOutPage(setup, Session::kPlaneSize, Session::kPlaneSize, result.why);
    const PictureFileFormat& row = FileFormatOf(format);
    if (!page || (row.fitsPage && !row.fitsPage(*page, result.why))) return result;
    // Straight into `out` afterwards: the points are held once, by the figures.
    const std::unique_ptr<FigureReplay> replay = ReplayFigure(recipeText, result.why, progress);
    if (!replay) return result;
    return WriteFigure(out, replay->figures, format, setup, recipeText);
}

std::optional<PlotStatistics> MeasureFigure(std::string_view recipeText, const PageSetup& setup, std::string& why,
                                            ReplayProgress* progress)
{
    if (!LayOutPage(setup, Session::kPlaneSize, Session::kPlaneSize, why)) return std::nullopt;
    const std::unique_ptr<FigureReplay> replay = ReplayFigure(recipeText, why, progress);
    if (!replay) return std::nullopt;
    try {
        return MeasurePlot(replay->figures, setup);
    } catch (const std::invalid_argument& e) {
        why = e.what();
        return std::nullopt;
    }
}

} // namespace rollograph
