// Finding the recipe in figure files: PNG files built chunk by chunk (with correct checksums
// unless a case breaks them on purpose), SVG and PDF-like texts, plain recipes, and the hostile
// variants of each: truncation, lying lengths, zlib bombs, broken references, near-miss names.

#include "core/animation/figure_file.h"

#include "support/crafted_figures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace rollograph {
namespace {

using namespace std::string_literals;
using namespace crafted;

// Checks FindRecipeText by giving it whole files held in memory and comparing the text, or the
// message, it returns. Three functions build tables of FigureCase entries, one for PNG, one for
// SVG and PDF, one for the rest, and a single parameterised test runs each entry. The separate
// tests below cover what a table states badly: the file size limit, each cut and each changed byte
// of one PNG, and random texts sent through the containers. Files are assembled by the helpers of
// the crafted namespace, and the tests share only constants, so they can run in any order.
constexpr std::string_view kRecipe = "rollograph-recipe 1\nEditR0=8\n@37:Start\n";
// Messages are compared as whole strings, so rewording one in the reader means changing it here
// too. This one covers a file that ends before its end chunk is complete, wherever the cut falls,
// and also a chunk length that reaches beyond the data.
const std::string kTruncated = "the PNG file is truncated";
// Expected when the chunk itself passes its checksum but its content cannot be read: a bad
// compression method or flag, a broken or overlong zlib stream, or a missing header field. Faults
// in the PNG structure have messages of their own.
const std::string kPngDamaged = "the recipe in the PNG file is damaged";
// Shared by the formats: the limit is on the recipe text, not on the container that holds it.
const std::string kTooLong = "the recipe is too long";
const std::string kNotUtf8 = "the recipe is not valid UTF-8";
const std::string kNotFigure = "not a figure file: neither a PNG, an SVG, a PDF, a GIF, a WebM, an MP4 nor a recipe";
const std::string kTwoInPng = "the PNG file holds more than one Rollograph recipe";

// ---- The table ----

struct FigureCase {
    // Becomes part of the test's name through CaseName, so it must be unique within its table and
    // hold only letters, digits and underscores, as GoogleTest demands.
    std::string name;
    std::string bytes;
    std::optional<std::string> text;  // the recipe text found, or nothing
    std::string why;                  // the message when nothing is found
};

// The message is set to "" because a successful search is expected to leave an empty one.
FigureCase Finds(std::string name, std::string bytes, std::string text) { return { name, bytes, text, "" }; }
// Uses nullopt and not "", since an empty recipe is a valid find, as the EmptyText and
// SvgEmptyElement cases show.
FigureCase Refuses(std::string name, std::string bytes, std::string why) { return { name, bytes, std::nullopt, why }; }

// A PNG whose byte at `at` (counted from the end when negative) is changed.
std::string Patched(std::string png, std::ptrdiff_t at, char value)
{
    // Counting from the end, -1 is the last byte: in a string of 100 bytes it gives index 99, and
    // -13 gives 87. The position must lie inside the string, as the index is not checked, and
    // `value` must differ from the byte already there, or the case would test an unchanged file.
    // The string is a copy, so the caller's stays as it was.
    png[at >= 0 ? static_cast<std::size_t>(at) : png.size() - static_cast<std::size_t>(-at)] = value;
    return png;
}

// A PNG whose recipe chunk declares `length` without changing anything else.
std::string WithLength(std::uint32_t length)
{
    const std::string prefix = kSignature + kHeader + kPixels;
    // substr(4) drops the chunk's true four-byte length and Be32 puts the given one in its place.
    // A PNG checksum covers the type and the data but not the length, so it still matches, and a
    // refusal has to come from the length itself. The cases use 0x7FFFFFFF, the largest length PNG
    // allows, and 0x80000000, the first one out of range.
    return prefix + Be32(length) + Text(kRecipe).substr(4) + kEnd;
}

// Cases for the three PNG text chunks and for the chunk walk around them. Each damaged file
// differs from a good one in one respect where it can, so that the expected message points to a
// single check.
std::vector<FigureCase> PngCases()
{
    // Twice the cap in one repeated letter, which deflates to a small fraction of that. The reader
    // has to stop on the size of the output, as the compressed size gives no hint of it.
    const std::string bomb(2 * kMaxRecipeTextBytes, 'a');
    // Exactly at the cap and so still accepted; `full + "a"` is the smallest text that is refused.
    // It does not begin with the recipe keyword either, which shows that text from a PNG chunk is
    // returned without a look at its first line.
    const std::string full(kMaxRecipeTextBytes, 'a');
    // tEXt and zTXt hold Latin-1, so the reader must convert them: byte E9 becomes C3 A9, B1
    // becomes C2 B1 and FF becomes C3 BF. Because each such byte turns into two,
    // Latin1GrowsPastTheCap needs only half the cap plus one of them to exceed the limit, which
    // therefore applies to the converted text.
    const std::string accents = "rollograph-recipe 1\nEditP=\xE9t\xE9 \xB1\xFF\n";  // Latin-1
    const std::string accentsUtf8 = "rollograph-recipe 1\nEditP=\xC3\xA9t\xC3\xA9 \xC2\xB1\xC3\xBF\n";
    // One three-byte and one four-byte UTF-8 character. Neither exists in Latin-1, so only iTXt
    // can carry this text.
    const std::string wide = "rollograph-recipe 1\nEditP=\xE2\x88\x9A\xF0\x9F\x98\x80\n";
    // The two-byte zlib header and eight bytes of data: a stream that starts correctly but has
    // neither an end nor a checksum.
    const std::string brokenStream = Compress(kRecipe).substr(0, 10);
    // Literals that contain a NUL need the s suffix, or they would end at it. A recipe after the
    // end chunk is ignored like other trailing bytes, while a complete recipe chunk without an end
    // chunk is refused. Two recipe chunks are reported as two even if the second cannot be
    // decompressed. The raw iTXt cases spell out the fields after the keyword: flag, method,
    // language and NUL, translated keyword and NUL. So "\2\0en\0\0" has flag 2, method 0, language
    // "en" and an empty translated keyword.
    return {
        Finds("TextChunk", Png({ Text(kRecipe) }), std::string(kRecipe)),
        Finds("TextChunkLatin1", Png({ Text(accents) }), accentsUtf8),
        Finds("CompressedTextChunk", Png({ ZText(kRecipe) }), std::string(kRecipe)),
        Finds("CompressedTextChunkLatin1", Png({ ZText(accents) }), accentsUtf8),
        Finds("InternationalText", Png({ IText(wide, false) }), wide),
        Finds("InternationalTextCompressed", Png({ IText(wide, true) }), wide),
        Finds("EmptyText", Png({ Text("") }), ""),
        Finds("NearMissKeywordsSkipped",
              Png({ Text("x", "rollograph-recipe2"), Text("x", "Rollograph-recipe"), Text("x", "rollograph-recip"),
                    Text("x", "Software"), Chunk("tEXt", "rollograph-recipe"), IText(kRecipe, false) }),
              std::string(kRecipe)),
        Finds("RecipeBeforePixels", kSignature + kHeader + Text(kRecipe) + kPixels + kEnd, std::string(kRecipe)),
        Finds("BytesAfterTheEndIgnored", Png({ Text(kRecipe) }) + "trailing junk", std::string(kRecipe)),
        Finds("InflatesToTheCap", Png({ ZText(full) }), full),

        Refuses("SignatureOnly", kSignature, kTruncated),
        Refuses("PartialSignature", kSignature.substr(0, 6), kTruncated),
        Refuses("SignatureLineEndsConverted", "\x89PNG\n\x1A\n"s + kHeader + kEnd,
                "the PNG file is damaged (its signature is wrong)"),
        // The recipe chunk's checksum ends 12 bytes before the end (the end chunk), its data 16.
        Refuses("ChecksumWrong", Patched(Png({ Text(kRecipe) }), -13, 'X'),
                "the PNG file is damaged (a chunk checksum is wrong)"),
        Refuses("DataChangedUnderChecksum", Patched(Png({ Text(kRecipe) }), -17, 'X'),
                "the PNG file is damaged (a chunk checksum is wrong)"),
        Refuses("CutInsideChunk", Png({ Text(kRecipe) }).substr(0, kSignature.size() + kHeader.size() + 20), kTruncated),
        Refuses("CutInsideLength", (kSignature + kHeader).append("\0\0"s), kTruncated),
        Refuses("NoEnd", kSignature + kHeader + Text(kRecipe), kTruncated),
        Refuses("LengthBeyondData", WithLength(1000), kTruncated),
        Refuses("LargestLengthBeyondData", WithLength(0x7FFFFFFF), kTruncated),
        Refuses("LengthOutOfRange", WithLength(0x80000000), "the PNG file is damaged (a chunk length is out of range)"),
        Refuses("LengthAllOnes", WithLength(0xFFFFFFFF), "the PNG file is damaged (a chunk length is out of range)"),
        Refuses("ChunkTypeNotLetters", Png({ Chunk("tE1t", Key() + std::string(kRecipe)) }),
                "the PNG file is damaged (a chunk type is not valid)"),
        Refuses("HeaderNotFirst", kSignature + Text(kRecipe) + kHeader + kEnd,
                "the PNG file is damaged (it does not start with a header chunk)"),
        Refuses("NoRecipe", Png({ Text("x", "Software") }), "the PNG file holds no Rollograph recipe"),
        Refuses("TwoRecipeChunks", Png({ Text("rollograph-recipe 1\n"), ZText(kRecipe) }), kTwoInPng),
        Refuses("TwoRecipesTheSecondDamaged", Png({ Text(kRecipe), Chunk("zTXt", Key() + "\0garbage"s) }), kTwoInPng),
        Refuses("TwoRecipesApart", kSignature + kHeader + IText(kRecipe, true) + kPixels + Text(kRecipe) + kEnd,
                kTwoInPng),
        Refuses("CompressedStreamWithTrailingBytes", Png({ Chunk("zTXt", Key() + '\0' + Compress(kRecipe) + "more") }),
                kPngDamaged),
        Refuses("InternationalStreamWithTrailingBytes",
                Png({ Chunk("iTXt", Key() + "\1\0\0\0"s + Compress(kRecipe) + Compress("Start\n")) }), kPngDamaged),
        Refuses("OnlyNearMisses", Png({ Text(kRecipe, "rollograph-recipe2"), Text(kRecipe, "Rollograph-recipe") }),
                "the PNG file holds no Rollograph recipe"),
        Refuses("RecipeAfterTheEnd", Png({}) + Text(kRecipe), "the PNG file holds no Rollograph recipe"),
        Refuses("RecipeInPrivateChunk", Png({ Chunk("roLl", Key() + std::string(kRecipe)) }),
                "the PNG file holds no Rollograph recipe"),
        Refuses("ZlibBomb", Png({ ZText(bomb) }), kTooLong),
        Refuses("ZlibBombInternational", Png({ IText(bomb, true) }), kTooLong),
        Refuses("OneByteOverTheCap", Png({ ZText(full + "a") }), kTooLong),
        Refuses("Latin1GrowsPastTheCap", Png({ Text(std::string(kMaxRecipeTextBytes / 2 + 1, '\xE9')) }), kTooLong),
        Refuses("UncompressedOverTheCap", Png({ IText(full + "a", false) }), kTooLong),
        Refuses("UnknownCompressionMethod", Png({ Chunk("zTXt", Key() + '\1' + Compress(kRecipe)) }), kPngDamaged),
        Refuses("CompressedChunkWithoutMethod", Png({ Chunk("zTXt", Key()) }), kPngDamaged),
        Refuses("StreamCut", Png({ Chunk("zTXt", Key() + '\0' + brokenStream) }), kPngDamaged),
        Refuses("StreamGarbage", Png({ Chunk("zTXt", Key() + "\0garbage, not zlib"s) }), kPngDamaged),
        Refuses("StreamChecksumWrong",
                Png({ Chunk("zTXt", Key() + '\0' + Patched(Compress(kRecipe), -1, '\x55')) }), kPngDamaged),
        Refuses("InternationalFlagUnknown", Png({ Chunk("iTXt", Key() + "\2\0en\0\0"s + std::string(kRecipe)) }),
                kPngDamaged),
        Refuses("InternationalMethodUnknown", Png({ Chunk("iTXt", Key() + "\1\1en\0\0"s + Compress(kRecipe)) }),
                kPngDamaged),
        Refuses("InternationalHeaderCut", Png({ Chunk("iTXt", Key() + "\0"s) }), kPngDamaged),
        Refuses("InternationalNoTranslatedKeyword", Png({ Chunk("iTXt", Key() + "\0\0en\0recipe"s) }), kPngDamaged),
        Refuses("InternationalNotUtf8", Png({ IText("rollograph-recipe 1\nEditP=\xE9t\xE9\n", false) }), kNotUtf8),
        Refuses("InternationalCompressedNotUtf8", Png({ IText("rollograph-recipe 1\n\xC0\xAF", true) }), kNotUtf8),
    };
}

// SVG and PDF share a table because both carry the recipe as the same namespaced XML element: in
// an SVG inside the root's own metadata, in a PDF inside the description of an XMP packet.
std::vector<FigureCase> XmlCases()
{
    const std::string svgNone = "the SVG file holds no Rollograph recipe";
    const std::string pdfNone = "the PDF file holds no Rollograph recipe";
    const std::string svgTwo = "the SVG file holds more than one Rollograph recipe";
    // Expected both for two recipes in one packet and for one recipe in each of two packets. The
    // reader does not choose between them, even when they are equal.
    const std::string pdfTwo = "the PDF file's metadata holds more than one Rollograph recipe";
    // Kept apart from svgNone: an element with the right name and namespace in the wrong place is
    // reported, whereas one with another name or namespace is passed over.
    const std::string svgMisplaced = "the SVG file holds a Rollograph recipe outside the picture's metadata";
    const std::string declares = "the SVG file declares entities or other markup of its own";
    const std::string markup = "the recipe in the SVG file holds markup, not only text";
    const auto svgMalformed = [](int line, const char* fault) {
        return "the SVG file is not well-formed XML (line " + std::to_string(line) + ": " + fault + ")";
    };
    // A document type that only names an external definition is accepted without being read. It
    // does change the message for &nbsp;: XML no longer counts an unknown entity as malformed when
    // an external definition might declare it, so that case expects a message of its own.
    const std::string doctype =
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">";
    // Entity a is 10 characters, b is eight of a (80) and c is eight of b (640). The expected
    // message is about the declarations, so the file is refused for declaring entities, whatever
    // size they would expand to.
    const std::string laughs = "<!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                               "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
    std::string deep;
    // The 300 elements are left open on purpose: the depth limit of 256 must be reported before
    // the parser gets to the end and finds the closing tags missing.
    for (int k = 0; k < 300; ++k) deep += "<g>";
    // Svg and Pdf take XML content, not plain text, so the first string is escaped and the second
    // is what it means. A literal CR LF comes back as one newline, but &#13; stays a CR. Elements
    // are matched by namespace and not by prefix. Cutting Svg("x") at "<svg" removes the XML
    // declaration so that a document type can go in front. The expected text "\xBF" "A" is split
    // in two because A is a hex digit and would otherwise join the escape.
    return {
        Finds("SvgPlain", Svg(kRecipe), std::string(kRecipe)),
        Finds("SvgNamedEntities", Svg("EditP=&amp;&lt;&gt;&quot;&apos;>"), "EditP=&<>\"'>"),
        Finds("SvgNumericReferences", Svg("&#65;&#x42;&#xe9;&#233;&#x1F600;&#10;&#13;&#x10FFFF;&#0065;"),
              "AB\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80\n\r\xF4\x8F\xBF\xBF" "A"),
        Finds("SvgCdataLiteral", Svg("a<![CDATA[&amp; </rollograph:recipe> <b>]]>z"), "a&amp; </rollograph:recipe> <b>z"),
        Finds("SvgCommentSkipped", Svg("a<!-- </rollograph:recipe> -->b"), "ab"),
        Finds("SvgLineEndsNormalised", Svg("a\r\nb\rc\n<![CDATA[d\r\ne]]>"), "a\nb\nc\nd\ne"),
        Finds("SvgByteOrderMark", "\xEF\xBB\xBF" + Svg("x"), "x"),
        Finds("SvgWithoutDeclaration", "  \n" + Svg("x").substr(Svg("x").find("<svg")), "x"),
        Finds("SvgOtherPrefix", SvgWith("<metadata><r:recipe xmlns:r=\"urn:rollograph:recipe\">x</r:recipe></metadata>"),
              "x"),
        Finds("SvgDefaultNamespace", SvgWith("<metadata><recipe xmlns=\"urn:rollograph:recipe\">x</recipe></metadata>"),
              "x"),
        Finds("SvgPrefixDeclaredOnTheRoot",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:rg=\"urn:rollograph:recipe\"><metadata>"
              "<rg:recipe>x</rg:recipe></metadata></svg>",
              "x"),
        Finds("SvgPrefixedSvg",
              "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"><s:metadata>" + RecipeElement("x") + "</s:metadata></s:svg>", "x"),
        Finds("SvgRecipeAttributesIgnored",
              SvgWith("<metadata><rollograph:recipe a=\"x>y\" b='>' xmlns:rollograph=\"urn:rollograph:recipe\">x"
                      "</rollograph:recipe \n></metadata>"),
              "x"),
        Finds("SvgEmptyElement",
              SvgWith("<metadata><rollograph:recipe xmlns:rollograph=\"urn:rollograph:recipe\"/></metadata>"), ""),
        Finds("SvgNearMissNamesSkipped",
              SvgWith("<metadata><rollograph:recipes xmlns:rollograph=\"urn:rollograph:recipe\">no</rollograph:recipes>"
                      "<o:recipe xmlns:o=\"urn:rollograph:recipes\">no</o:recipe>" + RecipeElement("yes") + "</metadata>"),
              "yes"),
        Finds("SvgExternalDoctypeNotRead", "<?xml version=\"1.0\"?>\n" + doctype + Svg("x").substr(Svg("x").find("<svg")),
              "x"),
        Finds("PdfXmp", Pdf(kRecipe), std::string(kRecipe)),
        Finds("PdfXmpEscaped", Pdf("EditP=a&amp;b&#x9;c"), "EditP=a&b\tc"),
        Finds("PdfXmpOtherPrefix", PdfWith({ Xmp("<r:recipe xmlns:r=\"urn:rollograph:recipe\">x</r:recipe>") }), "x"),
        Finds("PdfRdfWithoutXmpmeta",
              PdfWith({ "<?xpacket begin=\"\"?><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                        "<rdf:Description>" + RecipeElement("x") + "</rdf:Description></rdf:RDF><?xpacket end=\"r\"?>" }),
              "x"),
        Finds("PdfOtherPacketWithoutRecipe", PdfWith({ Xmp(""), Xmp(RecipeElement("x")), Xmp("<dc:a xmlns:dc=\"urn:dc\"/>") }),
              "x"),

        Refuses("SvgNoRecipe", SvgWith("<metadata/>"), svgNone),
        Refuses("SvgRecipeInComment", SvgWith("<metadata><!-- " + RecipeElement("x") + " --></metadata>"), svgNone),
        Refuses("SvgRecipeInAttribute",
                SvgWith("<metadata title=\"&lt;rollograph:recipe xmlns:rollograph='urn:rollograph:recipe'&gt;x\"/>"),
                svgNone),
        Refuses("SvgRecipeInProcessingInstruction", SvgWith("<metadata><?note " + RecipeElement("x") + "?></metadata>"), svgNone),
        Refuses("SvgRecipeInCdata", SvgWith("<metadata><![CDATA[" + RecipeElement("x") + "]]></metadata>"), svgNone),
        Refuses("SvgWrongNamespace",
                SvgWith("<metadata><rollograph:recipe xmlns:rollograph=\"urn:rollograph:recipes\">x</rollograph:recipe>"
                        "</metadata>"),
                svgNone),
        Refuses("SvgUndeclaredPrefix", SvgWith("<metadata><rollograph:recipe>x</rollograph:recipe></metadata>"),
                svgMalformed(2, "unbound prefix")),
        Refuses("SvgRecipeOutsideMetadata", SvgWith(RecipeElement("x")), svgMisplaced),
        Refuses("SvgRecipeInNestedMetadata", SvgWith("<g><metadata>" + RecipeElement("x") + "</metadata></g>"), svgMisplaced),
        Refuses("SvgRecipeInForeignMetadata",
                SvgWith("<o:metadata xmlns:o=\"urn:other\">" + RecipeElement("x") + "</o:metadata>"), svgMisplaced),
        Refuses("SvgRecipeInsideRecipe", Svg(RecipeElement("x")), markup),
        Refuses("SvgTwoRecipes", SvgWith("<metadata>" + RecipeElement("1") + RecipeElement("2") + "</metadata>"), svgTwo),
        Refuses("SvgTwoMetadata", SvgWith("<metadata>" + RecipeElement("1") + "</metadata><metadata>" + RecipeElement("1") + "</metadata>"),
                svgTwo),
        Refuses("SvgRecipeAfterTheEnd", Svg("x") + RecipeElement("x"), svgMalformed(5, "junk after document element")),
        Refuses("SvgEntityDeclared",
                "<!DOCTYPE svg [<!ENTITY r \"rollograph-recipe 1\">]>" + Svg("&r;").substr(Svg("&r;").find("<svg")),
                declares),
        Refuses("SvgBillionLaughs", laughs + Svg("&c;").substr(Svg("&c;").find("<svg")), declares),
        Refuses("SvgExternalEntity",
                "<!DOCTYPE svg [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + Svg("&x;").substr(Svg("&x;").find("<svg")),
                declares),
        Refuses("SvgAttributeDefaultsDeclared",
                "<!DOCTYPE svg [<!ATTLIST metadata xmlns:rollograph CDATA \"urn:rollograph:recipe\">]>"
                    + Svg("x").substr(Svg("x").find("<svg")),
                declares),
        Refuses("SvgUndefinedEntityBesideExternalDoctype",
                "<?xml version=\"1.0\"?>\n" + doctype + Svg("&nbsp;").substr(Svg("&nbsp;").find("<svg")),
                "the SVG file refers to an entity that is not defined"),
        Refuses("SvgUnknownEntity", Svg("&nbsp;"), svgMalformed(3, "undefined entity")),
        Refuses("SvgChildElement", Svg("a<b>c</b>"), markup),
        Refuses("SvgProcessingInstructionInRecipe", Svg("a<?b c?>"), markup),
        Refuses("XmlWithoutSvg", "<?xml version=\"1.0\"?><a><metadata>" + RecipeElement("x") + "</metadata></a>",
                "the file is XML, but not an SVG picture"),
        Refuses("SvgWithoutItsNamespace", "<svg><metadata>" + RecipeElement("x") + "</metadata></svg>",
                "the file is XML, but not an SVG picture"),
        Refuses("SvgAfterOtherText", "junk first " + Svg("x"), kNotFigure),
        Refuses("SvgUnterminatedElement", Svg(kRecipe).substr(0, Svg(kRecipe).find("</rollograph")),
                svgMalformed(6, "no element found")),
        Refuses("SvgCutInAStartTag", SvgWith("").substr(0, 60), svgMalformed(2, "unclosed token")),
        Refuses("SvgMismatchedTag", SvgWith("<metadata>" + RecipeElement("x") + "</metadta>"), svgMalformed(2, "mismatched tag")),
        Refuses("SvgUnterminatedCdata", Svg("<![CDATA[x"), svgMalformed(5, "unclosed CDATA section")),
        Refuses("SvgBareAmpersand", Svg("a & b"), svgMalformed(3, "not well-formed (invalid token)")),
        Refuses("SvgReferenceNul", Svg("&#0;"), svgMalformed(3, "reference to invalid character number")),
        Refuses("SvgReferenceSurrogate", Svg("&#xD800;"), svgMalformed(3, "reference to invalid character number")),
        Refuses("SvgReferenceBeyondUnicode", Svg("&#x110000;"), svgMalformed(3, "reference to invalid character number")),
        Refuses("SvgNotUtf8", Svg("EditP=\xE9t\xE9"), svgMalformed(3, "not well-formed (invalid token)")),
        Refuses("SvgBinaryJunk", Svg("x") + "\0\x01" + RecipeElement("y"), svgMalformed(5, "junk after document element")),
        Refuses("SvgNestedTooDeep", SvgWith(deep), "the SVG file nests its elements more than 256 deep"),
        Refuses("SvgTooLong", Svg(std::string(kMaxRecipeTextBytes + 1, 'a')), kTooLong),
        Refuses("SvgReferencesTooLong", Svg([] {
                    std::string many;
                    // The loop includes its upper bound, so there are cap / 4 + 1 references of
                    // four UTF-8 bytes each, which is just over the cap. With a cap of 1000 that
                    // would be 251 references and 1004 bytes.
                    for (std::size_t k = 0; k <= kMaxRecipeTextBytes / 4; ++k) many += "&#x1F600;";
                    return many;
                }()),
                kTooLong),
        Refuses("SvgCdataTooLong", Svg("<![CDATA[" + std::string(kMaxRecipeTextBytes + 1, 'a') + "]]>"), kTooLong),
        Refuses("PdfNoRecipe", "%PDF-1.7\n1 0 obj\n<< >>\nendobj\n%%EOF\n", pdfNone),
        Refuses("PdfRecipeOutsideAPacket", "%PDF-1.4\n" + RecipeElement("x") + "\n%%EOF\n", pdfNone),
        Refuses("PdfPacketWithoutRecipe", PdfWith({ Xmp("") }), pdfNone),
        Refuses("PdfRecipeOutsideTheDescription",
                PdfWith({ "<?xpacket begin=\"\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">" + RecipeElement("x")
                          + "</x:xmpmeta><?xpacket end=\"w\"?>" }),
                "the PDF file holds a Rollograph recipe outside the XMP description"),
        Refuses("PdfTwoRecipesInOnePacket", PdfWith({ Xmp(RecipeElement("1") + RecipeElement("1")) }), pdfTwo),
        Refuses("PdfIncrementalUpdate", PdfWith({ Xmp(RecipeElement("1")), Xmp(RecipeElement("2")) }), pdfTwo),
        Refuses("PdfPacketCutShort", PdfWith({ Xmp(RecipeElement("x")).substr(0, 120) }), "the PDF file's metadata is cut short"),
        Refuses("PdfPacketNotWellFormed", PdfWith({ Xmp(RecipeElement("a & b")) }),
                "the PDF file's metadata is not well-formed XML (line 1: not well-formed (invalid token))"),
    };
}

// Plain recipes, one small GIF, and files that are no figure at all. The last group matters
// because the format is decided by the first bytes: a leading space or a capital letter is enough
// to lose the match.
std::vector<FigureCase> OtherCases()
{
    // A plain recipe keeps its line ends and its version as they are; only a byte order mark is
    // dropped. The prefix "rollograph-recipe " is 18 bytes, so cap - 18 letters after it land
    // exactly on the cap. In the GIF, the six FF bytes are the two-colour table announced by 80,
    // and 14 (20 in decimal) is the length of the comment block, which must equal that of
    // "rollograph-recipe 1\n".
    return {
        Finds("PlainRecipe", std::string(kRecipe), std::string(kRecipe)),
        Finds("PlainRecipeByteOrderMarkDropped", "\xEF\xBB\xBF" + std::string(kRecipe), std::string(kRecipe)),
        Finds("PlainRecipeCrLf", "rollograph-recipe 1\r\nStart\r\n", "rollograph-recipe 1\r\nStart\r\n"),
        Finds("PlainRecipeOtherVersion", "rollograph-recipe 2\n", "rollograph-recipe 2\n"),
        Finds("PlainRecipeWithoutVersion", "rollograph-recipe\nStart\n", "rollograph-recipe\nStart\n"),
        Finds("PlainRecipeMentioningSvg", "rollograph-recipe 1\n# <svg>\n", "rollograph-recipe 1\n# <svg>\n"),
        Finds("PlainRecipeAtTheCap", "rollograph-recipe " + std::string(kMaxRecipeTextBytes - 18, 'a'),
              "rollograph-recipe " + std::string(kMaxRecipeTextBytes - 18, 'a')),

        Refuses("Empty", "", "the file is empty"),
        Refuses("PlainRecipeTooLong", "rollograph-recipe " + std::string(kMaxRecipeTextBytes, 'a'), kTooLong),
        Refuses("PlainRecipeOverlong", "rollograph-recipe 1\n\xC0\xAF", kNotUtf8),
        Refuses("PlainRecipeSurrogate", "rollograph-recipe 1\n\xED\xA0\x80", kNotUtf8),
        Refuses("PlainRecipeBeyondUnicode", "rollograph-recipe 1\n\xF4\x90\x80\x80", kNotUtf8),
        Refuses("PlainRecipeCutSequence", "rollograph-recipe 1\n\xE2\x88", kNotUtf8),
        Refuses("PlainRecipeStrayContinuation", "rollograph-recipe 1\n\x80", kNotUtf8),
        Refuses("PlainRecipeLatin1", "rollograph-recipe 1\nEditP=\xE9t\xE9\n", kNotUtf8),
        Refuses("KeywordNearMiss", "rollograph-recipes 1\n", kNotFigure),
        Refuses("KeywordCapitalised", "Rollograph-recipe 1\n", kNotFigure),
        Refuses("KeywordIndented", " rollograph-recipe 1\n", kNotFigure),
        Refuses("PlainText", "hello\n", kNotFigure),
        // A saved animation carries its recipe in a comment (the containers' own cases are
        // the animation recipe reader's).
        Finds("GifComment",
              "GIF89a\x01\x00\x01\x00\x80\x00\x00"s + std::string(6, '\xFF') + "\x21\xFE\x14" +
                  "rollograph-recipe 1\n" + "\x00;"s,
              "rollograph-recipe 1\n"),
        Refuses("GifTruncated", "GIF89a\x01\x00\x01\x00", "the GIF file is truncated"),
        Refuses("Jpeg", "\xFF\xD8\xFF\xE0\x00\x10JFIF", kNotFigure),
        Refuses("ShortPngLookalike", "\x89PN", kNotFigure),
        Refuses("PdfNotAtTheStart", " %PDF-1.4 " + Xmp(RecipeElement("x")), kNotFigure),
        Refuses("Nul", "\0"s, kNotFigure),
    };
}

// Listings name a case and its size: some cases are megabytes long.
void PrintTo(const FigureCase& c, std::ostream* out) { *out << c.name << " (" << c.bytes.size() << " bytes)"; }

// Needs no members: a case carries its whole input and the expected result.
class FigureFileTest : public ::testing::TestWithParam<FigureCase> { };

// Runs once for each entry of the three tables and checks both sides of the contract: a text comes
// with an empty message, and no text comes with exactly the expected one.
TEST_P(FigureFileTest, FindsTheRecipeOrSaysWhy)
{
    const FigureCase& c = GetParam();
    // Starts out non-empty so that a success which fails to clear the message is noticed.
    std::string why = "left from before";
    const std::optional<std::string> text = FindRecipeText(c.bytes, why);
    if (c.text) {
        // An assertion and not an expectation, because the next line dereferences the result.
        ASSERT_TRUE(text.has_value()) << why;
        EXPECT_EQ(*text, *c.text);
        EXPECT_EQ(why, "");
    } else {
        EXPECT_FALSE(text.has_value());
        EXPECT_EQ(why, c.why);
    }
}

// Gives readable test names in place of index numbers, so one case can be picked with a filter,
// for example Png/FigureFileTest.FindsTheRecipeOrSaysWhy/TextChunk.
std::string CaseName(const ::testing::TestParamInfo<FigureCase>& info) { return info.param.name; }

// The prefix is part of the test name, so a case name may recur in another table but not within
// its own.
INSTANTIATE_TEST_SUITE_P(Png, FigureFileTest, ::testing::ValuesIn(PngCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(SvgAndPdf, FigureFileTest, ::testing::ValuesIn(XmlCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Other, FigureFileTest, ::testing::ValuesIn(OtherCases()), CaseName);

// The file size limit applies before anything is looked at; a file at the limit is read.
TEST(FigureFileLimits, FileSize)
{
    std::string bytes = "rollograph-recipe 1\n";
    // Pads the 20-byte first line with '#' to exactly the file limit. The file still begins as a
    // plain recipe, so the complaint that the recipe is too long proves that its content was
    // looked at.
    bytes.resize(kMaxFigureFileBytes, '#');
    std::string why;
    EXPECT_FALSE(FindRecipeText(bytes, why).has_value());
    EXPECT_EQ(why, kTooLong);
    // One byte more, and the message changes from the recipe's length to the file's size.
    bytes += '#';
    EXPECT_FALSE(FindRecipeText(bytes, why).has_value());
    EXPECT_EQ(why, "the file is too large (more than 64 MiB)");
}

// Every cut of a PNG short of its end chunk is reported as truncated, never read.
TEST(FigureFilePng, EveryCutIsTruncated)
{
    const std::string png = Png({ ZText(kRecipe) });
    // Starts at 1 because an empty file has its own message, and stops one byte short of the whole
    // file, which would be valid.
    for (std::size_t size = 1; size < png.size(); ++size) {
        std::string why;
        const std::optional<std::string> text = FindRecipeText(std::string_view(png).substr(0, size), why);
        EXPECT_FALSE(text.has_value()) << size;
        // Fewer than four bytes are too few to recognise a PNG, so cuts of 1 to 3 bytes are
        // reported as no figure file. From 4 bytes on the file counts as a PNG that is cut short.
        EXPECT_EQ(why, size < 4 ? kNotFigure : kTruncated) << size;
    }
}

// Every byte of a PNG is covered by the signature, a chunk's checksum or the chunk walk: no
// single changed byte gives a text.
TEST(FigureFilePng, EveryChangedByteIsCaught)
{
    const std::string png = Png({ Text(kRecipe) });
    for (std::size_t at = 0; at < png.size(); ++at) {
        // Flips the lowest and the highest bit. The low bit can turn a letter into its neighbour,
        // such as t (0x74) into u (0x75), so the chunk type still looks valid and the checksum has
        // to catch it. The high bit makes ASCII bytes non-ASCII and, in the first byte of a
        // length, puts the length out of range.
        for (const int flip : { 0x01, 0x80 }) {
            const std::string changed = Patched(png, static_cast<std::ptrdiff_t>(at), static_cast<char>(png[at] ^ flip));
            std::string why;
            EXPECT_FALSE(FindRecipeText(changed, why).has_value()) << at << " ^ " << flip;
            // Only asks for some message, since which one is given depends on the part of the file
            // that was hit.
            EXPECT_FALSE(why.empty());
        }
    }
}

// Random recipe texts written into every container the way a writer escapes them come back
// unchanged.
TEST(FigureFileRoundTrip, EveryContainerGivesTheTextBack)
{
    // Characters that stress the escapes, the Latin-1 conversion and the UTF-8 encoder.
    const std::vector<std::string> pieces = {
        "a", "Z", "=", " ", "\n", "\r", "\t", "&", "<", ">", "\"", "'", "]]>", "]", ";", "#",
        "\xC3\xA9", "\xC2\xA0", "\xC3\xBF", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD",
    };
    // A fixed seed makes a failing round repeatable. The standard leaves the distributions'
    // algorithm open, so another standard library may produce other texts from it.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        std::string text = "rollograph-recipe 1\n";
        // Counts pieces, not bytes; 0 leaves the first line alone.
        const int length = std::uniform_int_distribution<int>(0, 60)(random);
        bool latin1Only = true;
        for (int k = 0; k < length; ++k) {
            // Pieces are added whole, so a multi-byte character is not split and the text stays
            // valid UTF-8.
            const std::string& piece = pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
            // A lead byte of C2 or C3 stands for U+0080 to U+00FF, the upper half of Latin-1. A
            // single piece beyond that, such as the one starting with E2, rules out the Latin-1
            // chunks for the whole round.
            latin1Only = latin1Only && (static_cast<unsigned char>(piece[0]) < 0x80 || piece[0] == '\xC3' || piece[0] == '\xC2');
            text += piece;
        }
        std::string escaped;  // &, <, > and CR escaped as a writer does; newlines stay
        // One pass over the original characters, so the & of an inserted "&lt;" is not escaped
        // again. A raw CR would come back as a newline, because XML normalises line ends, and a
        // raw > could complete "]]>", which XML forbids in text.
        for (const char c : text) {
            if (c == '&') escaped += "&amp;";
            else if (c == '<') escaped += "&lt;";
            else if (c == '>') escaped += "&gt;";
            else if (c == '\r') escaped += "&#13;";
            else escaped += c;
        }
        // The order gives the container number in a failure message: 0 plain, 1 SVG, 2 PDF, 3 and
        // 4 iTXt without and with compression. What follows depends on the text, so number 5 is
        // the CDATA form in one round and may be tEXt in another.
        std::vector<std::string> containers = { text, Svg(escaped), Pdf(escaped), Png({ IText(text, false) }),
                                                Png({ IText(text, true) }) };
        // Character references do not work inside CDATA, so a CR there could only be written raw
        // and would be read back as a newline.
        if (text.find('\r') == std::string::npos) {
            std::string split = text;  // "]]>" cannot stand inside one section
            // Ends the section after "]]" and opens a new one for ">". The replacement is 15
            // characters long and contains "]]>" itself, so the search must resume behind it or it
            // would not end. In "a]]>b" the match is at 1, and the next search starts at 16, on
            // the b.
            for (std::size_t at = split.find("]]>"); at != std::string::npos; at = split.find("]]>", at + 15))
                split.replace(at, 3, "]]]]><![CDATA[>");
            containers.push_back(Svg("<![CDATA[" + split + "]]>"));
        }
        // tEXt and zTXt cannot hold other characters, so these two containers are left out of
        // rounds that use them.
        if (latin1Only) {
            std::string latin1;
            for (std::size_t i = 0; i < text.size(); ++i) {
                // Unsigned, because where char is signed C3 would be negative and pass the test
                // for being below 0x80.
                const unsigned char c = static_cast<unsigned char>(text[i]);
                // Joins a two-byte sequence into one Latin-1 byte, the reverse of the reader's
                // conversion: C3 A9 gives (3 << 6) | 0x29, which is E9, and C2 A0 gives 0x80 |
                // 0x20, which is A0. The ++i consumes the second byte. This works only for lead
                // bytes C2 and C3, which latin1Only ensures.
                latin1 += c < 0x80 ? static_cast<char>(c) : static_cast<char>(((c & 0x03) << 6) | (text[++i] & 0x3F));
            }
            containers.push_back(Png({ Text(latin1) }));
            containers.push_back(Png({ ZText(latin1) }));
        }
        for (std::size_t k = 0; k < containers.size(); ++k) {
            std::string why;
            const std::optional<std::string> found = FindRecipeText(containers[k], why);
            // A container without a text ends the test, as there is nothing to compare. A wrong
            // text is only recorded, and the remaining containers are still tried.
            ASSERT_TRUE(found.has_value()) << "round " << round << ", container " << k << ": " << why;
            EXPECT_EQ(*found, text) << "round " << round << ", container " << k;
        }
    }
}

} // namespace
} // namespace rollograph
