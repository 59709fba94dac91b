// Any bytes as the XML of an SVG figure or of a PDF's XMP packet: no crash, no read out of
// bounds, no unbounded memory, and either a recipe text that is valid UTF-8 within the size cap,
// or one short line saying why not.
//
// The bytes are read three ways: as an SVG document, as a PDF's bytes, and wrapped in an XMP
// packet inside a PDF, so that mutations of the packet's XML reach the parser even when they
// lose the packet's own markers.
#include "core/figures/xml_recipe.h"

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

void Check(const std::optional<std::string>& text, const std::string& why)
{
    if (text) {
        if (text->size() > rollograph::kMaxRecipeTextBytes) Fault("recipe text over the cap", *text);
        if (!rollograph::IsValidUtf8(*text)) Fault("recipe text is not valid UTF-8", *text);
    } else if (why.empty() || why.size() > 160 || why.find('\n') != std::string::npos) {
        Fault("missing or malformed reason", why);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    std::optional<std::string> text = rollograph::FindSvgRecipe(bytes, why);
    Check(text, why);
    why.clear();
    text = rollograph::FindPdfRecipe(bytes, why);
    Check(text, why);
    why.clear();
    const std::string packet = "%PDF-1.4\n<?xpacket begin=\"\"?>" + std::string(bytes) + "<?xpacket end=\"w\"?>\n";
    text = rollograph::FindPdfRecipe(packet, why);
    Check(text, why);
    return 0;
}
