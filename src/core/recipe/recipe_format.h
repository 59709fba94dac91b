#pragma once
// The recipe format's constants, written once: the keyword that opens every recipe and keys it
// in a PNG's text chunk, the version this program reads and writes, the header line they make,
// and the XML element that carries a recipe in an SVG's metadata and a PDF's XMP packet.

#include <array>
#include <string_view>

namespace rollograph {

inline constexpr std::string_view kRecipeKeyword = "rollograph-recipe";
inline constexpr int kRecipeVersion = 1;

namespace recipe_format {
constexpr std::array<char, kRecipeKeyword.size() + 2> HeaderLine()
{
    std::array<char, kRecipeKeyword.size() + 2> line { };
    for (std::size_t i = 0; i < kRecipeKeyword.size(); ++i) line[i] = kRecipeKeyword[i];
    line[kRecipeKeyword.size()] = ' ';
    line[kRecipeKeyword.size() + 1] = static_cast<char>('0' + kRecipeVersion);
    return line;
}
inline constexpr std::array<char, kRecipeKeyword.size() + 2> kHeaderLine = HeaderLine();
} // namespace recipe_format

// "rollograph-recipe 1": a recipe's first line.
inline constexpr std::string_view kRecipeHeader { recipe_format::kHeaderLine.data(), recipe_format::kHeaderLine.size() };

// The element: local name kRecipeElement in the namespace kRecipeNamespace, written with the
// prefix kRecipePrefix.
inline constexpr std::string_view kRecipeNamespace = "urn:rollograph:recipe";
inline constexpr std::string_view kRecipeElement = "recipe";
inline constexpr std::string_view kRecipePrefix = "rollograph";

// Whether `text` (a comment, a file's text) is a recipe, of any version: the keyword, then
// white space or nothing. The keyword alone on its line is one still, which the recipe reader
// refuses with a better message than "not a recipe".
constexpr bool StartsAsRecipe(std::string_view text)
{
    if (!text.starts_with(kRecipeKeyword)) return false;
    const std::string_view next = text.substr(kRecipeKeyword.size());
    return next.empty() || next[0] == ' ' || next[0] == '\t' || next[0] == '\r' || next[0] == '\n';
}

} // namespace rollograph
