#pragma once
// The recipe of an SVG or PDF figure, read as XML with a namespace-aware parser (expat): the
// recipe is the element with local name kRecipeElement in the namespace kRecipeNamespace,
// whatever its prefix, and only at its place: a child of the <metadata> that is a child of the
// SVG's root, or of an rdf:Description of a PDF's XMP packet. Text that merely looks like it
// (in a comment, an attribute, a processing instruction, another namespace, binary data) is
// not a recipe. No DTD is read and no entity is defined: a DOCTYPE with declarations of its
// own is refused, as is a document with more than one recipe.

#include <optional>
#include <string>
#include <string_view>

namespace rollograph {

// The recipe text of an SVG document. On failure nothing, and `why` says what is wrong in a
// short phrase that a message can append to the file's name.
std::optional<std::string> FindSvgRecipe(std::string_view document, std::string& why);

// The recipe text of a PDF file, from the XMP packets found among its bytes (every one of them:
// a file may carry several metadata streams and incremental updates). Fails as FindSvgRecipe.
std::optional<std::string> FindPdfRecipe(std::string_view bytes, std::string& why);

} // namespace rollograph
