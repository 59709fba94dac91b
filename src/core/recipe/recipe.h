#pragma once
// The recipe: a UTF-8 text that reproduces a picture and the panel's state, one word of
// core/recipe/command.h per line after the header line "rollograph-recipe 1". Blank lines and lines
// starting with '#' are skipped; a line may end in "\r\n".

#include "core/recipe/command.h"
#include "core/recipe/recipe_format.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {

inline constexpr std::size_t kMaxRecipeTextBytes = 1u << 20;
inline constexpr std::size_t kMaxRecipeWords = 100000;
// Said of a recipe text longer than kMaxRecipeTextBytes, whatever holds it.
inline constexpr std::string_view kRecipeTooLong = "the recipe is too long";

struct Recipe {
    std::vector<Command> commands;
    std::vector<int> lines;  // the 1-based line of each command
};

// Reads a recipe text. On failure returns nothing and `why` says "line N: REASON" (or REASON
// alone for faults of the whole text: its size, its encoding). Checks the words' form and the
// limits (kMaxRecipeTextBytes, kMaxRecipeWords, kMaxCommandDepth, kMaxFieldTextBytes); whether
// the frames of the @-paths come shows only when the recipe is run.
std::optional<Recipe> ReadRecipe(std::string_view text, std::string& why);

// The header and one line per command, each ending in "\n".
std::string WriteRecipe(std::span<const Command> commands);

} // namespace rollograph
