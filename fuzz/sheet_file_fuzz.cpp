// Any bytes as a sheet file: no crash, and either a sheet that passes CheckSheet and whose text
// reads back to an equal sheet, written again the same, or a short reason.
#include "core/sheet/sheet_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace rollograph;

[[noreturn]] void Fault(const char* what, std::string_view detail)
{
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size() > 200 ? 200 : detail.size()), detail.data());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<Sheet> sheet = ReadSheet(bytes, why);
    if (!sheet) {
        if (why.empty() || why.size() > 300) Fault("a refusal without a short reason", why);
        return 0;
    }
    if (!CheckSheet(*sheet, why)) Fault("a sheet read that its check refuses", why);
    const std::string text = WriteSheet(*sheet);
    if (!LooksLikeSheet(text)) Fault("a written sheet that does not look like one", text);
    const std::optional<Sheet> back = ReadSheet(text, why);
    if (!back) Fault("a written sheet that does not read back", why);
    if (!(*back == *sheet)) Fault("a sheet that reads back different", text);
    if (WriteSheet(*back) != text) Fault("a sheet that writes differently the second time", text);
    return 0;
}
