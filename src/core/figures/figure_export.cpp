// Vector figures from recipes: replay without pixels, then the SVG or PDF writer.

#include "core/figures/figure_export.h"

#include "core/figures/pdf_picture.h"
#include "core/figures/plane_figures.h"
#include "core/recipe/recipe.h"
#include "core/figures/svg_picture.h"

#include <optional>
#include <stdexcept>

namespace rollograph {

void WriteFigure(std::ostream& out, VectorFormat format, const PlaneFigures& figures, std::string_view recipe)
{
    if (format == VectorFormat::Svg)
        WriteSvg(out, figures, recipe);
    else
        WritePdf(out, figures, recipe);
}

bool ExportFigure(std::string_view recipeText, VectorFormat format, std::ostream& out, std::string& why,
                  ReplayProgress* progress)
{
    const std::optional<Recipe> recipe = ReadRecipe(recipeText, why);
    if (!recipe) return false;

    Session session;
    Mechanism& mechanism = session.mechanism();
    // Only the geometry is wanted: the figures record it, the bitmap stays white.
    mechanism.Draw2D.SetRasterising(false);
    PlaneFigures figures(mechanism.Draw2D);
    mechanism.SetDrawingObserver(&figures);
    session.SetProgress(progress);
    if (!RunRecipe(session, *recipe, why)) return false;

    // Straight into `out`: the points are held once, by the figures. A writer refuses before
    // it writes anything, so a refusal still leaves `out` untouched.
    try {
        WriteFigure(out, format, figures, recipeText);
    } catch (const std::invalid_argument& e) {
        why = e.what();
        return false;
    }
    why.clear();
    return true;
}

} // namespace rollograph
