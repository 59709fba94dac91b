#pragma once
// Figure files built byte by byte for the tests of the readers: PNG files chunk by chunk (with
// correct checksums unless a test breaks them on purpose), SVG documents and PDF-like files
// with XMP packets, each shaped as the program writes it or bent the way a hostile author would.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph::crafted {

using namespace std::string_literals;

inline const std::string kSignature = "\x89PNG\r\n\x1A\n";

// ---- Building PNG files ----

inline std::string Be32(std::uint32_t v)
{
    return { static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v) };
}

inline std::uint32_t Crc(std::string_view typeAndData)
{
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), static_cast<uInt>(typeAndData.size())));
}

inline std::string Chunk(std::string_view type, std::string_view data)
{
    const std::string body = std::string(type) + std::string(data);
    return Be32(static_cast<std::uint32_t>(data.size())) + body + Be32(Crc(body));
}

inline std::string Compress(std::string_view text)
{
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
             static_cast<uLong>(text.size()));
    out.resize(size);
    return out;
}

inline const std::string kHeader = Chunk("IHDR", Be32(1) + Be32(1) + "\x08\x00\x00\x00\x00"s);
inline const std::string kPixels = Chunk("IDAT", Compress("\0\0"s));
inline const std::string kEnd = Chunk("IEND", "");

// A one-pixel grey PNG with the given chunks between its pixels and its end.
inline std::string Png(const std::vector<std::string>& chunks)
{
    std::string png = kSignature + kHeader + kPixels;
    for (const std::string& chunk : chunks) png += chunk;
    return png + kEnd;
}

inline std::string Key(std::string_view keyword = "rollograph-recipe") { return std::string(keyword) + '\0'; }

inline std::string Text(std::string_view latin1, std::string_view keyword = "rollograph-recipe")
{
    return Chunk("tEXt", Key(keyword) + std::string(latin1));
}

inline std::string ZText(std::string_view latin1) { return Chunk("zTXt", Key() + '\0' + Compress(latin1)); }

inline std::string IText(std::string_view utf8, bool compressed)
{
    const std::string text = compressed ? Compress(utf8) : std::string(utf8);
    return Chunk("iTXt", Key() + (compressed ? '\1' : '\0') + '\0' + "de\0"s + "Rezept\0"s + text);
}

// ---- Building SVG and PDF texts ----

inline constexpr std::string_view kSvgOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"500\" height=\"500\">";
inline constexpr std::string_view kRecipeOpen = "<rollograph:recipe xmlns:rollograph=\"urn:rollograph:recipe\">";
inline constexpr std::string_view kRecipeClose = "</rollograph:recipe>";

// An SVG document whose root holds `inside`.
inline std::string SvgWith(std::string_view inside)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(kSvgOpen) + std::string(inside) + "</svg>\n";
}

// The recipe element around `content`.
inline std::string RecipeElement(std::string_view content)
{
    return std::string(kRecipeOpen) + std::string(content) + std::string(kRecipeClose);
}

// An SVG as the program writes it, with `content` as its recipe element's content.
inline std::string Svg(std::string_view content) { return SvgWith("\n<metadata>" + RecipeElement(content) + "</metadata>\n"); }

// An XMP packet whose rdf:Description holds `inside`.
inline std::string Xmp(std::string_view inside)
{
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\">"
        + std::string(inside) + "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

// A PDF-like file holding the given metadata streams (its objects, in order).
inline std::string PdfWith(const std::vector<std::string>& streams)
{
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    int object = 1;
    for (const std::string& stream : streams) {
        pdf += std::to_string(object++) + " 0 obj\n<< /Type /Metadata /Subtype /XML /Length "
            + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream\nendobj\n";
    }
    return pdf + "9 0 obj\n<< /Filter /FlateDecode /Length 3 >>\nstream\nx\x9C\x03\nendstream\n%%EOF\n";
}

// A PDF with one XMP packet whose recipe element holds `content`.
inline std::string Pdf(std::string_view content) { return PdfWith({ Xmp(RecipeElement(content)) }); }

// ---- Recipes ----

// A sound recipe that draws no frame and yet takes long: ten fields of 64 KiB that every one
// of its `setUps` set-ups reads again (some 40 s for 41,000 of them, in 1 MiB).
inline std::string SlowWordsRecipe(int setUps = 41000)
{
    std::string recipe = "rollograph-recipe 1\n";
    for (const char* field : { "EditX1", "EditX2", "EditY1", "EditR0", "EditR1", "EditR2", "EditP", "EditN", "EditV1",
                               "EditV2" })
        recipe += std::string(field) + "=1." + std::string(65533, '2') + "\n";
    for (int k = 0; k < setUps; ++k) recipe += "Setting\n";
    return recipe;
}

} // namespace rollograph::crafted
