// The recipe text: its reader and writer.

#include "core/recipe/recipe.h"

#include "core/numbers/size_text.h"
#include "core/numbers/utf8.h"
#include "core/recipe/quote.h"

namespace rollograph {

namespace {

// Turns recipe text into commands and back. Reading checks size and encoding on the whole text
// first, then walks it line by line, handing each word to ParseCommand and stopping at the first
// fault with no partial result. Writing puts the same header in front of each command's formatted
// line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

std::optional<Recipe> ReadRecipe(std::string_view text, std::string& why)
{
    if (text.size() > kMaxRecipeTextBytes) {
        why = "the recipe is larger than " + SizeText(kMaxRecipeTextBytes);
        return std::nullopt;
    }
    if (!IsValidUtf8(text)) {
        why = "the recipe is not valid UTF-8";
        return std::nullopt;
    }
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

    Recipe recipe;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A final newline leaves nothing behind it, so it adds no empty last line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);

        if (number == 1) {
            if (line == kRecipeHeader) continue;
            // The size test guards the index after the keyword; "rollograph-recipe 2" is reported
            // as version '2'.
            why = StartsAsRecipe(line) && line.size() > kRecipeKeyword.size() && line[kRecipeKeyword.size()] == ' '
                      ? "line 1: recipe version '" + Quote(line.substr(kRecipeKeyword.size() + 1)) +
                            "' is not supported (this program reads version " + std::to_string(kRecipeVersion) + ")"
                      : "line 1: not a recipe: the first line must be '" + std::string(kRecipeHeader) + "'";
            return std::nullopt;
        }
        const std::size_t first = line.find_first_not_of(" \t");
        // IsBlank must come first: on a blank line `first` is npos and may not index.
        if (IsBlank(line) || line[first] == '#') continue;
        if (recipe.commands.size() == kMaxRecipeWords) {
            why = "line " + std::to_string(number) + ": more than " + std::to_string(kMaxRecipeWords) + " words";
            return std::nullopt;
        }
        std::string reason;
        std::optional<Command> command = ParseCommand(line, TextForm::Escaped, reason);
        if (!command) {
            why = "line " + std::to_string(number) + ": " + reason;
            return std::nullopt;
        }
        recipe.commands.push_back(std::move(*command));
        // Counts header, blank and comment lines too, so a word right after the header gets 2.
        recipe.lines.push_back(number);
    }
    // Reached with 0 only when no text remained; a header alone gives a recipe without commands.
    if (number == 0) {
        why = "the recipe is empty";
        return std::nullopt;
    }
    return recipe;
}

std::string WriteRecipe(std::span<const Command> commands)
{
    std::string out(kRecipeHeader);
    out += '\n';
    for (const Command& c : commands) {
        out += FormatCommand(c);
        out += '\n';
    }
    return out;
}

} // namespace rollograph
