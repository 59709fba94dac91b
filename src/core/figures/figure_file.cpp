#include "core/figures/figure_file.h"

#include "core/mechanism/figure_format.h"
#include "core/numbers/utf8.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <utility>

namespace rollograph {

namespace {

constexpr std::string_view kKeyword = kRecipeKeyword;
constexpr std::string_view kPngSignature { "\x89PNG\r\n\x1A\n", 8 };
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kStartTag = "<rollograph:recipe";
constexpr std::string_view kEndTag = "</rollograph:recipe";
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

constexpr std::string_view kTooLong = "the recipe is too long";
constexpr std::string_view kPngTruncated = "the PNG file is truncated";
constexpr std::string_view kPngRecipeDamaged = "the recipe in the PNG file is damaged";
constexpr std::string_view kXmlRecipeDamaged = "the recipe in the file is damaged";

std::optional<std::string> Fail(std::string& why, std::string_view message)
{
    why = message;
    return std::nullopt;
}

// A copy of text stored as it is, refused before copying when it is too long.
std::optional<std::string> Take(std::string_view text, std::string& why)
{
    if (text.size() > kMaxRecipeTextBytes) return Fail(why, kTooLong);
    return std::string(text);
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// ---- PNG ----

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

// Unpacks one complete zlib stream into `out`, stopping as soon as the output passes
// kMaxRecipeTextBytes: a few hundred bytes can inflate to gigabytes.
Inflated Inflate(std::string_view stream, std::string& out)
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
        if (out.size() + produced > kMaxRecipeTextBytes) {
            result = Inflated::TooLong;
            break;
        }
        out.append(buffer.data(), produced);
        if (status == Z_STREAM_END) {
            result = Inflated::Ok;
            break;
        }
        // Z_BUF_ERROR: the input ended inside the stream; Z_NEED_DICT: a preset dictionary,
        // which a text chunk never uses; the rest: corrupt data.
        if (status != Z_OK) break;
    }
    inflateEnd(&z);
    return result;
}

std::optional<std::string> InflateText(std::string_view stream, std::string& why)
{
    std::string text;
    switch (Inflate(stream, text)) {
    case Inflated::Ok: return text;
    case Inflated::TooLong: return Fail(why, kTooLong);
    case Inflated::Damaged: break;
    }
    return Fail(why, kPngRecipeDamaged);
}

std::optional<std::string> Latin1ToUtf8(std::string_view latin1, std::string& why)
{
    std::size_t size = latin1.size();
    for (const char c : latin1) size += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
    if (size > kMaxRecipeTextBytes) return Fail(why, kTooLong);
    std::string text;
    text.reserve(size);
    for (const char c : latin1) AppendUtf8(text, static_cast<unsigned char>(c));
    return text;
}

// The text of a tEXt, zTXt or iTXt chunk, from the bytes that follow its keyword's NUL.
std::optional<std::string> DecodeTextChunk(std::string_view type, std::string_view rest, std::string& why)
{
    if (type == "tEXt") return Latin1ToUtf8(rest, why);
    if (type == "zTXt") {
        // Compression method 0 (zlib), then the stream.
        if (rest.empty() || rest[0] != 0) return Fail(why, kPngRecipeDamaged);
        const std::optional<std::string> latin1 = InflateText(rest.substr(1), why);
        if (!latin1) return std::nullopt;
        return Latin1ToUtf8(*latin1, why);
    }
    // iTXt: compression flag, compression method, language tag NUL, translated keyword NUL, text.
    if (rest.size() < 2) return Fail(why, kPngRecipeDamaged);
    const char flag = rest[0], method = rest[1];
    if (flag != 0 && flag != 1) return Fail(why, kPngRecipeDamaged);
    if (flag == 1 && method != 0) return Fail(why, kPngRecipeDamaged);
    rest.remove_prefix(2);
    for (int field = 0; field < 2; ++field) {
        const std::size_t end = rest.find('\0');
        if (end == std::string_view::npos) return Fail(why, kPngRecipeDamaged);
        rest.remove_prefix(end + 1);
    }
    if (flag == 1) return InflateText(rest, why);
    return Take(rest, why);
}

// Walks every chunk from the signature to IEND, checking bounds, types and checksums, then
// decodes the first text chunk with the recipe's keyword.
std::optional<std::string> FromPng(std::string_view bytes, std::string& why)
{
    if (bytes.size() < kPngSignature.size() && kPngSignature.starts_with(bytes)) return Fail(why, kPngTruncated);
    if (!bytes.starts_with(kPngSignature)) return Fail(why, "the PNG file is damaged (its signature is wrong)");
    std::string recipeKeyword(kKeyword);
    recipeKeyword += '\0';
    std::optional<std::pair<std::string_view, std::string_view>> recipe;  // chunk type, rest
    for (std::size_t at = kPngSignature.size();;) {
        // Length, type, data, checksum.
        if (bytes.size() - at < 8) return Fail(why, kPngTruncated);
        const std::uint32_t length = ReadBigEndian32(bytes, at);
        if (length > kMaxChunkLength) return Fail(why, "the PNG file is damaged (a chunk length is out of range)");
        if (bytes.size() - at - 8 < std::size_t { length } + 4) return Fail(why, kPngTruncated);
        const std::string_view type = bytes.substr(at + 4, 4);
        const std::string_view data = bytes.substr(at + 8, length);
        if (!IsChunkType(type)) return Fail(why, "the PNG file is damaged (a chunk type is not valid)");
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        if (crc != ReadBigEndian32(bytes, at + 8 + length))
            return Fail(why, "the PNG file is damaged (a chunk checksum is wrong)");
        if (at == kPngSignature.size() && type != "IHDR")
            return Fail(why, "the PNG file is damaged (it does not start with a header chunk)");
        if (type == "IEND") break;
        if (!recipe && (type == "tEXt" || type == "zTXt" || type == "iTXt") && data.starts_with(recipeKeyword))
            recipe.emplace(type, data.substr(recipeKeyword.size()));
        at += std::size_t { length } + 12;
    }
    if (!recipe) return Fail(why, "the PNG file holds no Rollograph recipe");
    return DecodeTextChunk(recipe->first, recipe->second, why);
}

// ---- SVG and PDF ----

int DigitValue(char c, unsigned base)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes the reference at the start of `text` ('&' ... ';') onto `out`; returns its length,
// or 0 when it is not one of the five named entities nor a character reference to a Unicode
// scalar value other than NUL.
std::size_t AppendReference(std::string& out, std::string_view text)
{
    const std::size_t semicolon = text.find(';', 1);
    if (semicolon == std::string_view::npos) return 0;
    const std::string_view name = text.substr(1, semicolon - 1);
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        { "amp", '&' }, { "lt", '<' }, { "gt", '>' }, { "quot", '"' }, { "apos", '\'' },
    };
    for (const auto& [entity, c] : kNamed) {
        if (name == entity) {
            out += c;
            return semicolon + 1;
        }
    }
    if (name.size() < 2 || name[0] != '#') return 0;
    const unsigned base = name[1] == 'x' ? 16 : 10;
    const std::size_t first = base == 16 ? 2 : 1;
    if (first == name.size()) return 0;
    std::uint32_t value = 0;
    for (std::size_t k = first; k < name.size(); ++k) {
        const int digit = DigitValue(name[k], base);
        if (digit < 0) return 0;
        value = value * base + static_cast<std::uint32_t>(digit);
        if (value > 0x10FFFF) return 0;
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    AppendUtf8(out, value);
    return semicolon + 1;
}

// Appends literal text with its line ends made "\n", as an XML reader does; false once the
// text passes kMaxRecipeTextBytes.
bool AppendLiteral(std::string& out, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
        if (out.size() > kMaxRecipeTextBytes) return false;
    }
    return true;
}

// Where the first recipe start tag begins: the name followed by white space, '>' or '/' (or
// the end of the data, which leaves the tag unterminated); npos when there is none.
std::size_t FindStartTag(std::string_view bytes)
{
    for (std::size_t at = bytes.find(kStartTag); at != std::string_view::npos; at = bytes.find(kStartTag, at + 1)) {
        const std::size_t next = at + kStartTag.size();
        if (next == bytes.size() || IsXmlSpace(bytes[next]) || bytes[next] == '>' || bytes[next] == '/') return at;
    }
    return std::string_view::npos;
}

// The element's content up to its end tag, unescaped: references, CDATA sections taken
// literally, comments skipped. Any child element or processing instruction is damage.
std::optional<std::string> XmlContent(std::string_view content, std::string& why)
{
    constexpr std::string_view kCdata = "<![CDATA[", kComment = "<!--";
    std::string out;
    std::size_t i = 0;
    while (i < content.size()) {
        const std::size_t markup = content.find_first_of("&<", i);
        if (!AppendLiteral(out, content.substr(i, markup - i))) return Fail(why, kTooLong);
        if (markup == std::string_view::npos) break;
        const std::string_view rest = content.substr(markup);
        if (rest[0] == '&') {
            const std::size_t length = AppendReference(out, rest);
            if (length == 0) return Fail(why, kXmlRecipeDamaged);
            if (out.size() > kMaxRecipeTextBytes) return Fail(why, kTooLong);
            i = markup + length;
        } else if (rest.starts_with(kCdata)) {
            const std::size_t end = rest.find("]]>", kCdata.size());
            if (end == std::string_view::npos) return Fail(why, kXmlRecipeDamaged);
            if (!AppendLiteral(out, rest.substr(kCdata.size(), end - kCdata.size()))) return Fail(why, kTooLong);
            i = markup + end + 3;
        } else if (rest.starts_with(kComment)) {
            const std::size_t end = rest.find("-->", kComment.size());
            if (end == std::string_view::npos) return Fail(why, kXmlRecipeDamaged);
            i = markup + end + 3;
        } else if (rest.starts_with(kEndTag)) {
            std::size_t j = kEndTag.size();
            while (j < rest.size() && IsXmlSpace(rest[j])) ++j;
            if (j < rest.size() && rest[j] == '>') return out;
            break;
        } else {
            break;
        }
    }
    return Fail(why, kXmlRecipeDamaged);
}

std::optional<std::string> FromXml(std::string_view bytes, std::string_view noRecipe, std::string& why)
{
    const std::size_t start = FindStartTag(bytes);
    if (start == std::string_view::npos) return Fail(why, noRecipe);
    // The start tag ends at the first '>' outside its quoted attribute values.
    char quote = 0;
    std::size_t at = start + kStartTag.size();
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    if (at == bytes.size()) return Fail(why, kXmlRecipeDamaged);
    if (bytes[at - 1] == '/') return std::string();  // <rollograph:recipe ... />
    return XmlContent(bytes.substr(at + 1), why);
}

// ---- Telling the formats apart ----

bool IsPlainRecipe(std::string_view text)
{
    if (!text.starts_with(kKeyword)) return false;
    // The word alone on its line is still a recipe, one the recipe reader refuses with a
    // better message than "not a figure file".
    const std::string_view next = text.substr(kKeyword.size());
    return next.empty() || next[0] == ' ' || next[0] == '\t' || next[0] == '\r' || next[0] == '\n';
}

bool IsXml(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsXmlSpace(text[i])) ++i;
    const std::string_view head = text.substr(i);
    return head.starts_with("<?xml") || head.starts_with("<svg") || head.starts_with("<!--")
        || head.starts_with("<!DOCTYPE") || text.find("<svg") != std::string_view::npos;
}

std::optional<std::string> FindText(std::string_view bytes, std::string& why)
{
    if (bytes.starts_with("\x89PNG")) return FromPng(bytes, why);
    if (bytes.starts_with("%PDF-")) return FromXml(bytes, "the PDF file holds no Rollograph recipe", why);
    const std::string_view text = bytes.starts_with(kUtf8Bom) ? bytes.substr(kUtf8Bom.size()) : bytes;
    if (IsPlainRecipe(text)) return Take(text, why);
    if (IsXml(text)) return FromXml(text, "the SVG file holds no Rollograph recipe", why);
    return Fail(why, "not a figure file: neither a PNG, an SVG, a PDF nor a recipe");
}

} // namespace

std::optional<std::string> FindRecipeText(std::string_view bytes, std::string& why)
{
    if (bytes.empty()) return Fail(why, "the file is empty");
    if (bytes.size() > kMaxFigureFileBytes) return Fail(why, "the file is too large (more than 64 MiB)");
    std::optional<std::string> text = FindText(bytes, why);
    if (!text) return std::nullopt;
    if (text->size() > kMaxRecipeTextBytes) return Fail(why, kTooLong);
    if (!IsValidUtf8(*text)) return Fail(why, "the recipe is not valid UTF-8");
    why.clear();
    return text;
}

std::optional<Recipe> ReadFigureRecipe(std::string_view bytes, std::string& why)
{
    const std::optional<std::string> text = FindRecipeText(bytes, why);
    return text ? ReadRecipe(*text, why) : std::nullopt;
}

} // namespace rollograph
