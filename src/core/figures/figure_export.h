#pragma once
// A recipe's picture as a vector figure: the recipe replayed on a fresh windowless panel whose
// plane keeps no pixels, its figures gathered as they are drawn, then written as SVG or PDF
// with the recipe inside. The desktop program and the twin both save vector pictures so.

#include "core/recipe/session.h"

#include <ostream>
#include <string>
#include <string_view>

namespace rollograph {

class PlaneFigures;

enum class VectorFormat { Svg, Pdf };

// Writes `figures` to `out` as a `format` picture with `recipe` inside (svg_picture.h,
// pdf_picture.h); throws as those writers do.
void WriteFigure(std::ostream& out, VectorFormat format, const PlaneFigures& figures, std::string_view recipe);

// Reads `recipeText` (core/recipe/recipe.h), replays it and writes the figure it leaves to `out`,
// with `recipeText` as the figure's recipe. On failure returns false and `why` says what is
// wrong ("line N: REASON" for a word of the recipe, or the writer's fault); `out` then holds
// nothing of it. `progress` is told of the replay's frames and may throw to cancel: the
// exception leaves this function, with nothing written.
bool ExportFigure(std::string_view recipeText, VectorFormat format, std::ostream& out, std::string& why,
                  ReplayProgress* progress = nullptr);

} // namespace rollograph
