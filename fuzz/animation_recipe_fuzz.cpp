// Any bytes as a saved animation: no crash, no read out of bounds, and either a recipe text
// that is valid UTF-8 within the size cap, or a short reason.
//
// The seeds are the program's own GIF, MP4 and WebM of a short figure (the video frames cut
// out: the reader never looks at them) and a few written by hand: a GIF with two comments, a
// QuickTime-style meta box, a Matroska segment of unknown size, a COMMENT tag with two strings.
#include "core/animation/animation_recipe.h"
#include "core/numbers/utf8.h"
#include "core/recipe/recipe.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fault(const char* what, std::string_view detail)
{
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size() > 200 ? 200 : detail.size()),
                 detail.data());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<std::string> text = rollograph::FindAnimationRecipeText(bytes, why);
    if (text) {
        if (text->size() > rollograph::kMaxRecipeTextBytes) Fault("recipe text over the cap", *text);
        if (!rollograph::IsValidUtf8(*text)) Fault("recipe text is not valid UTF-8", *text);
        if (!text->starts_with("rollograph-recipe")) Fault("a comment that is not a recipe", *text);
        if (!why.empty()) Fault("reason given with a text", why);
    } else if (why.empty() || why.size() > 100 || why.back() == '.') {
        Fault("missing or malformed reason", why);
    }
    return 0;
}
