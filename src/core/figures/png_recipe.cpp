#include "core/figures/png_recipe.h"

#include "core/figures/png_format.h"
#include "core/numbers/utf8.h"
#include "core/recipe/recipe.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <utility>

namespace rollograph {

namespace {

constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

constexpr std::string_view kTruncated = "the PNG file is truncated";

std::optional<std::string> Fail(std::string& why, std::string_view message)
{
    why = message;
    return std::nullopt;
}

std::optional<std::string> Damaged(std::string& why, const PngTextKind& kind)
{
    return Fail(why, "the " + std::string(kind.noun) + " in the PNG file is damaged");
}

std::uint32_t ReadBigEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

bool IsChunkType(std::string_view type)
{
    for (const char c : type)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

enum class Inflated { Ok, TooLong, Damaged };

// Unpacks one zlib stream that fills `stream` exactly into `out`, stopping as soon as the output
// passes `maxBytes`: a few hundred bytes can inflate to gigabytes. Bytes after the
// stream's end are damage: they could hide a second text.
Inflated Inflate(std::string_view stream, std::size_t maxBytes, std::string& out)
{
    z_stream z {};
    if (inflateInit(&z) != Z_OK) return Inflated::Damaged;
    // A chunk is at most 2^31 - 1 bytes, so its size fits zlib's counter.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::array<char, 16384> buffer;
    Inflated result = Inflated::Damaged;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        const int status = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = buffer.size() - z.avail_out;
        if (out.size() + produced > maxBytes) {
            result = Inflated::TooLong;
            break;
        }
        out.append(buffer.data(), produced);
        if (status == Z_STREAM_END) {
            if (z.avail_in == 0) result = Inflated::Ok;
            break;
        }
        // Z_BUF_ERROR: the input ended inside the stream; Z_NEED_DICT: a preset dictionary,
        // which a text chunk never uses; the rest: corrupt data.
        if (status != Z_OK) break;
    }
    inflateEnd(&z);
    return result;
}

std::optional<std::string> InflateText(std::string_view stream, const PngTextKind& kind, std::string& why)
{
    std::string text;
    switch (Inflate(stream, kind.maxBytes, text)) {
    case Inflated::Ok: return text;
    case Inflated::TooLong: return Fail(why, kind.tooLong);
    case Inflated::Damaged: break;
    }
    return Damaged(why, kind);
}

std::optional<std::string> Latin1ToUtf8(std::string_view latin1, const PngTextKind& kind, std::string& why)
{
    std::size_t size = latin1.size();
    for (const char c : latin1) size += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
    if (size > kind.maxBytes) return Fail(why, kind.tooLong);
    std::string text;
    text.reserve(size);
    for (const char c : latin1) AppendUtf8(text, static_cast<unsigned char>(c));
    return text;
}

// The text of a tEXt, zTXt or iTXt chunk, from the bytes that follow its keyword's NUL.
std::optional<std::string> DecodeTextChunk(std::string_view type, std::string_view rest, const PngTextKind& kind,
                                           std::string& why)
{
    if (type == "tEXt") return Latin1ToUtf8(rest, kind, why);
    if (type == "zTXt") {
        // Compression method 0 (zlib), then the stream.
        if (rest.empty() || rest[0] != 0) return Damaged(why, kind);
        const std::optional<std::string> latin1 = InflateText(rest.substr(1), kind, why);
        if (!latin1) return std::nullopt;
        return Latin1ToUtf8(*latin1, kind, why);
    }
    // iTXt: compression flag, compression method, language tag NUL, translated keyword NUL, text.
    if (rest.size() < 2) return Damaged(why, kind);
    const char flag = rest[0], method = rest[1];
    if (flag != 0 && flag != 1) return Damaged(why, kind);
    if (flag == 1 && method != 0) return Damaged(why, kind);
    rest.remove_prefix(2);
    for (int field = 0; field < 2; ++field) {
        const std::size_t end = rest.find('\0');
        if (end == std::string_view::npos) return Damaged(why, kind);
        rest.remove_prefix(end + 1);
    }
    if (flag == 1) return InflateText(rest, kind, why);
    if (rest.size() > kind.maxBytes) return Fail(why, kind.tooLong);
    return std::string(rest);
}

} // namespace

std::optional<std::string> FindPngRecipe(std::string_view bytes, std::string& why)
{
    return FindPngText(bytes, { kRecipeKeyword, "recipe", kMaxRecipeTextBytes, kRecipeTooLong }, why);
}

std::optional<std::string> FindPngText(std::string_view bytes, const PngTextKind& kind, std::string& why)
{
    if (bytes.size() < kPngSignature.size() && kPngSignature.starts_with(bytes)) return Fail(why, kTruncated);
    if (!bytes.starts_with(kPngSignature)) return Fail(why, "the PNG file is damaged (its signature is wrong)");
    std::string keyword(kind.keyword);
    keyword += '\0';
    // Walks every chunk from the signature to IEND, checking bounds, types and checksums; only
    // then is the one text chunk decoded.
    std::optional<std::pair<std::string_view, std::string_view>> found;  // chunk type, rest
    for (std::size_t at = kPngSignature.size();;) {
        // Length, type, data, checksum.
        if (bytes.size() - at < 8) return Fail(why, kTruncated);
        const std::uint32_t length = ReadBigEndian32(bytes, at);
        if (length > kMaxChunkLength) return Fail(why, "the PNG file is damaged (a chunk length is out of range)");
        if (bytes.size() - at - 8 < std::size_t { length } + 4) return Fail(why, kTruncated);
        const std::string_view type = bytes.substr(at + 4, 4);
        const std::string_view data = bytes.substr(at + 8, length);
        if (!IsChunkType(type)) return Fail(why, "the PNG file is damaged (a chunk type is not valid)");
        if (PngChunkCrc(type, data) != ReadBigEndian32(bytes, at + 8 + length))
            return Fail(why, "the PNG file is damaged (a chunk checksum is wrong)");
        if (at == kPngSignature.size() && type != "IHDR")
            return Fail(why, "the PNG file is damaged (it does not start with a header chunk)");
        if (type == "IEND") break;
        if ((type == "tEXt" || type == "zTXt" || type == "iTXt") && data.starts_with(keyword)) {
            if (found) return Fail(why, "the PNG file holds more than one Rollograph " + std::string(kind.noun));
            found.emplace(type, data.substr(keyword.size()));
        }
        at += std::size_t { length } + 12;
    }
    if (!found) return Fail(why, "the PNG file holds no Rollograph " + std::string(kind.noun));
    return DecodeTextChunk(found->first, found->second, kind, why);
}

} // namespace rollograph
