// Any bytes as a figure file: no crash, no read out of bounds, and either a recipe text that is
// valid UTF-8 within the size cap, or a short reason.
//
// Random bytes almost never carry correct PNG chunk checksums, which would stop every input at
// the first chunk. So a PNG input is also tried with the checksum of each chunk that fits in
// the data recomputed, which lets mutations reach the text chunks and their zlib streams.
#include "core/animation/figure_file.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// An independent check of well-formed UTF-8, by code point.
bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
        if (length == 0 || text.size() - i < length) return false;
        std::uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

[[noreturn]] void Fault(const char* what, std::string_view detail)
{
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size() > 200 ? 200 : detail.size()),
                 detail.data());
    std::abort();
}

void Check(std::string_view bytes)
{
    std::string why;
    const std::optional<std::string> text = rollograph::FindRecipeText(bytes, why);
    if (text) {
        if (text->size() > rollograph::kMaxRecipeTextBytes) Fault("recipe text over the cap", *text);
        if (!IsUtf8(*text)) Fault("recipe text is not valid UTF-8", *text);
        if (!why.empty()) Fault("reason given with a text", why);
    } else if (why.empty() || why.size() > 160 || why.back() == '.' || why.find('\n') != std::string::npos) {
        Fault("missing or malformed reason", why);
    }
}

// The bytes with every complete chunk's checksum made right, walking as a reader would.
std::string WithChecksumsFixed(std::string_view bytes)
{
    std::string fixed(bytes);
    for (std::size_t at = 8; fixed.size() - at >= 12;) {
        std::uint32_t length = 0;
        for (std::size_t k = 0; k < 4; ++k) length = (length << 8) | static_cast<unsigned char>(fixed[at + k]);
        if (length > fixed.size() - at - 12) break;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(fixed.data() + at + 4), length + 4);
        for (std::size_t k = 0; k < 4; ++k) fixed[at + 8 + length + k] = static_cast<char>(crc >> (24 - 8 * k));
        at += std::size_t { length } + 12;
    }
    return fixed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    if (bytes.size() > 8 && bytes.starts_with("\x89PNG")) Check(WithChecksumsFixed(bytes));
    return 0;
}
