/*
 * Picks a reader for a figure file by its leading bytes and returns the recipe text found.
 * FindRecipeText checks the file's size, lets FindText choose the reader, then applies the same
 * length and UTF-8 checks to whatever comes back. ReadFigureRecipe parses that text. A failure
 * travels up as nullopt, with the reason in `why`.
 */
#include "core/animation/figure_file.h"

#include "core/animation/animation_recipe.h"
#include "core/figures/png_format.h"
#include "core/figures/png_recipe.h"
#include "core/figures/xml_recipe.h"
#include "core/numbers/size_text.h"
#include "core/numbers/utf8.h"
#include "core/recipe/recipe_format.h"

namespace rollograph {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::optional<std::string> Fail(std::string& why, std::string_view message)
{
    why = message;
    return std::nullopt;
}

// XML starts with its declaration or its first markup, white space allowed before markup.
bool IsXml(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '<';
}

std::optional<std::string> FindText(std::string_view bytes, std::string& why)
{
    // Four bytes decide, so a PNG whose signature is damaged after them still goes to the PNG
    // reader, not to the refusal at the end.
    if (bytes.starts_with(kPngSignature.substr(0, 4))) return FindPngRecipe(bytes, why);
    if (bytes.starts_with("%PDF-")) return FindPdfRecipe(bytes, why);
    if (SniffAnimation(bytes)) return FindAnimationRecipeText(bytes, why);
    const std::string_view text = bytes.starts_with(kUtf8Bom) ? bytes.substr(kUtf8Bom.size()) : bytes;
    if (StartsAsRecipe(text)) {
        // Tested before the copy, so an overlong plain file is refused without being duplicated.
        if (text.size() > kMaxRecipeTextBytes) return Fail(why, kRecipeTooLong);
        return std::string(text);
    }
    // The parser is given the byte order mark too: it tells the encoding.
    if (IsXml(text)) return FindSvgRecipe(bytes, why);
    return Fail(why, "not a figure file: neither a PNG, an SVG, a PDF, a GIF, a WebM, an MP4 nor a recipe");
}

} // namespace

std::optional<std::string> FindRecipeText(std::string_view bytes, std::string& why)
{
    if (bytes.empty()) return Fail(why, "the file is empty");
    if (bytes.size() > kMaxFigureFileBytes) return Fail(why, "the file is too large (more than " + SizeText(kMaxFigureFileBytes) + ")");
    std::optional<std::string> text = FindText(bytes, why);
    // FindText or its reader has already set `why`.
    if (!text) return std::nullopt;
    if (text->size() > kMaxRecipeTextBytes) return Fail(why, kRecipeTooLong);
    if (!IsValidUtf8(*text)) return Fail(why, "the recipe is not valid UTF-8");
    // Drops text left from the caller's earlier use of `why`.
    why.clear();
    return text;
}

std::optional<Recipe> ReadFigureRecipe(std::string_view bytes, std::string& why)
{
    const std::optional<std::string> text = FindRecipeText(bytes, why);
    return text ? ReadRecipe(*text, why) : std::nullopt;
}

} // namespace rollograph
