#pragma once
// Finds the recipe text stored in a figure file the program wrote (or in a plain recipe file),
// from the file's bytes alone. The bytes are untrusted: every length is checked against the
// data, compressed text is unpacked under a cap, XML is read by a real parser that expands no
// entity, and nothing is decoded beyond the recipe.

#include "core/recipe/recipe.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rollograph {

// The largest figure file that is read at all. A recipe text taken from one is at most
// kMaxRecipeTextBytes long (core/recipe/recipe.h).
inline constexpr std::size_t kMaxFigureFileBytes = 64u << 20;

// Finds the recipe text in the bytes of a figure file: a PNG (png_recipe.h), an SVG or a PDF
// (xml_recipe.h), a saved animation, GIF, WebM or MP4 (animation_recipe.h), or a plain recipe
// text (starting "rollograph-recipe "). Returns the text,
// unparsed; on failure nothing, and `why` says what is wrong in a short phrase that a message
// can append to the file name. A file holding more than one recipe is refused.
//
// The format is decided by content, never by name. The text returned is valid UTF-8 of at most
// kMaxRecipeTextBytes bytes; `why` is cleared on success.
std::optional<std::string> FindRecipeText(std::string_view bytes, std::string& why);

// The recipe in the bytes of a figure file: FindRecipeText, then ReadRecipe. On failure nothing,
// and `why` says what is wrong, as those two say it.
std::optional<Recipe> ReadFigureRecipe(std::string_view bytes, std::string& why);

} // namespace rollograph
