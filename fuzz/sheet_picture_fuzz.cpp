// Any bytes as a sheet's file: no crash, no read out of bounds, and either a sheet text within
// the cap, valid UTF-8, that ReadSheetBytes takes or refuses with a reason, or a short reason.
//
// Random bytes almost never carry correct PNG chunk checksums, which would stop every input at
// the first chunk. So a PNG input is also tried with the checksum of each chunk that fits in
// the data recomputed, which lets mutations reach the text chunks and their zlib streams.
#include "core/numbers/utf8.h"
#include "core/sheet/sheet_file.h"
#include "core/sheet/sheet_picture_file.h"

#include <zlib.h>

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

bool GoodReason(const std::string& why)
{
    return !why.empty() && why.size() <= 160 && why.back() != '.' && why.find('\n') == std::string::npos;
}

void Check(std::string_view bytes)
{
    std::string why;
    const std::optional<std::string> text = rollograph::FindSheetText(bytes, why);
    if (!text) {
        if (!GoodReason(why)) Fault("missing or malformed reason", why);
        return;
    }
    if (text->size() > rollograph::kMaxSheetFileBytes) Fault("sheet text over the cap", *text);
    if (!rollograph::IsValidUtf8(*text)) Fault("sheet text is not valid UTF-8", *text);
    if (!why.empty()) Fault("reason given with a text", why);
    const std::optional<rollograph::Sheet> sheet = rollograph::ReadSheetBytes(bytes, why);
    if (sheet) {
        if (!rollograph::CheckSheet(*sheet, why)) Fault("a sheet read fails its own check", why);
    } else if (why.empty()) {
        Fault("a sheet refused without a reason", *text);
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
