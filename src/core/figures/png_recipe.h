#pragma once
// The recipe of a PNG figure: the text chunk (tEXt, zTXt or iTXt) keyed kRecipeKeyword. Every
// chunk from the signature to IEND is checked (bounds, type, checksum) before any is decoded;
// compressed text is unpacked under the recipe's size cap and must fill its chunk exactly.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rollograph {

// The recipe text of the PNG file `bytes` (starting with the PNG signature, or a part of it),
// as UTF-8. On failure nothing, and `why` says what is wrong in a short phrase that a message
// can append to the file's name. A file with more than one recipe chunk is refused.
std::optional<std::string> FindPngRecipe(std::string_view bytes, std::string& why);

// What another of our text chunks holds, and how a refusal names it.
struct PngTextKind {
    std::string_view keyword;  // the chunk's keyword
    std::string_view noun;     // "recipe", as in "the PNG file holds no Rollograph recipe"
    std::size_t maxBytes = 0;  // the text's cap, unpacked and as UTF-8
    std::string_view tooLong;  // the reason for a text beyond the cap
};

// The text of the one chunk keyed `kind.keyword`, read as FindPngRecipe reads the recipe's.
std::optional<std::string> FindPngText(std::string_view bytes, const PngTextKind& kind, std::string& why);

} // namespace rollograph
