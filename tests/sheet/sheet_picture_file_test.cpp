// Finding a sheet in a file's bytes: a sheet file's text, our PNG's text chunk in each of the
// forms a PNG may carry text, and hostile files (truncated, lengths beyond the data, wrong
// checksums, two sheets, compressed text past the cap) refused with a short reason.

#include "core/figures/png_format.h"
#include "core/recipe/recipe_format.h"
#include "core/sheet/sheet_file.h"
#include "core/sheet/sheet_picture_file.h"
#include "core/sheet/sheet_png.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {
namespace {

// The two lines end differently, one in CR LF and one in LF, so a finder that normalised line ends
// would fail the verbatim comparisons below.
const std::string kSheet = "rollograph-sheet 1\r\npage A4 portrait margin 10\n";

// PNG stores its integers most significant byte first, so 33 becomes the bytes 0, 0, 0, 33.
std::string BigEndian(uint32_t value)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((value >> shift) & 0xFF);
    return s;
}

// The length counts the data alone, while the checksum covers the type and the data. A chunk is
// therefore 12 bytes longer than its data, and one built here passes the checksum test whatever
// its content, so cases with bad content get as far as the text itself.
std::string Chunk(std::string_view type, std::string_view data)
{
    return BigEndian(static_cast<uint32_t>(data.size())) + std::string(type) + std::string(data)
           + BigEndian(PngChunkCrc(type, data));
}

std::string Deflated(std::string_view text)
{
    // compressBound gives the worst case, and compress2 then overwrites size with the length it
    // really used. Without the resize below, the unused zeros would follow the stream, which is
    // itself a refused case.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              static_cast<uLong>(text.size()), Z_BEST_SPEED);
    packed.resize(size);
    return packed;
}

// The five bytes after the keyword are its terminator, the compression flag, the compression
// method, and the terminators of an empty language tag and an empty translated keyword. The
// explicit length 5 is needed because a string built from the literal alone would stop at the
// first zero.
std::string Itxt(std::string_view keyword, std::string_view text, bool compressed = true)
{
    return Chunk("iTXt", std::string(keyword) + std::string(compressed ? "\0\x01\0\0\0" : "\0\0\0\0\0", 5)
                             + (compressed ? Deflated(text) : std::string(text)));
}

// A one-pixel PNG with `chunks` between its header and its data.
std::string Png(const std::vector<std::string>& chunks)
{
    std::string png(kPngSignature);
    // Width 1 and height 1, then 8 bits a sample, colour type 2 (RGB), and zeros for compression,
    // filter and interlace: 13 bytes of data, 25 with the chunk's frame.
    png += Chunk("IHDR", BigEndian(1) + BigEndian(1) + std::string("\x08\x02\0\0\0", 5));
    for (const std::string& c : chunks) png += c;
    // The single row is one filter byte and three samples, hence four zero bytes.
    png += Chunk("IDAT", Deflated(std::string(4, '\0')));
    return png + Chunk("IEND", "");
}

const std::string kSheetKey(kSheetPngKeyword);

struct FoundCase {
    const char* name;
    std::string bytes;
    std::string text;
};

// These tables are built at start-up from the strings above them, and objects in one file are
// initialised from top to bottom, so kSheet and kSheetKey must stay defined before them. A tEXt
// chunk has only the terminator between keyword and text; a zTXt chunk has a second zero, its
// compression method, before the packed text.
const FoundCase kFound[] = {
    { "plain_text", kSheet, kSheet },
    { "plain_magic_alone", "rollograph-sheet", "rollograph-sheet" },
    { "png_compressed", Png({ Itxt(kSheetKey, kSheet) }), kSheet },
    { "png_uncompressed", Png({ Itxt(kSheetKey, kSheet, false) }), kSheet },
    // Latin-1 text chunks read as UTF-8.
    { "png_text", Png({ Chunk("tEXt", kSheetKey + '\0' + "caf\xE9") }), "caf\xC3\xA9" },
    { "png_ztxt", Png({ Chunk("zTXt", kSheetKey + std::string(2, '\0') + Deflated("\xE9t\xE9")) }), "\xC3\xA9t\xC3\xA9" },
    { "png_beside_a_recipe", Png({ Itxt(kRecipeKeyword, "rollograph-recipe 1\n"), Itxt(kSheetKey, kSheet) }), kSheet },
};

class FindSheet : public ::testing::TestWithParam<FoundCase> { };

TEST_P(FindSheet, FindsTheTextVerbatim)
{
    // A successful search must clear the reason, which an initially empty string could not show.
    std::string why = "stale";
    const std::optional<std::string> text = FindSheetText(GetParam().bytes, why);
    ASSERT_TRUE(text) << why;
    EXPECT_EQ(*text, GetParam().text);
    EXPECT_EQ(why, "");
}

// The case's name becomes part of the test's name, so it must be unique in its table and keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, FindSheet, ::testing::ValuesIn(kFound),
                         [](const auto& info) { return std::string(info.param.name); });

// The reason is compared word for word, so rewording a message in the reader means changing it
// here too.
struct RefusedCase {
    const char* name;
    std::string bytes;
    const char* why;
};

// The bytes are taken by value, so the shared kGood stays whole for the other cases.
std::string WithByte(std::string bytes, std::size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

const std::string kGood = Png({ Itxt(kSheetKey, kSheet) });
// The sheet chunk's offset: after the signature and the 25 bytes of the header chunk.
constexpr std::size_t kTextChunk = 8 + 25;

// The cuts count back from the end: the closing IEND chunk is 12 bytes, so dropping 12 removes
// just that, and dropping 20 also takes 8 bytes of IDAT. At kTextChunk lies the top byte of the
// chunk's length: 0x70 gives a length PNG allows but the file cannot hold, while 0xFF exceeds
// PNG's limit of 2^31 - 1. Twelve bytes on, past length and type, is the fifth letter of the
// keyword, changed under an unchanged checksum. The cases built with Chunk have right checksums,
// so their refusal comes from the content.
const RefusedCase kRefused[] = {
    { "empty", "", "it is neither a Rollograph sheet nor a PNG picture of one" },
    { "a_recipe", "rollograph-recipe 1\nSetting\n", "it is neither a Rollograph sheet nor a PNG picture of one" },
    { "magic_run_on", "rollograph-sheets 1\n", "it is neither a Rollograph sheet nor a PNG picture of one" },
    { "signature_cut", std::string(kPngSignature.substr(0, 5)), "the PNG file is truncated" },
    { "cut_in_a_chunk", kGood.substr(0, kGood.size() - 20), "the PNG file is truncated" },
    { "no_end", kGood.substr(0, kGood.size() - 12), "the PNG file is truncated" },
    { "length_beyond_the_file", WithByte(kGood, kTextChunk, '\x70'), "the PNG file is truncated" },
    { "length_out_of_range", WithByte(kGood, kTextChunk, '\xFF'),
      "the PNG file is damaged (a chunk length is out of range)" },
    { "checksum", WithByte(kGood, kTextChunk + 12, 'X'), "the PNG file is damaged (a chunk checksum is wrong)" },
    { "two_sheets", Png({ Itxt(kSheetKey, kSheet), Itxt(kSheetKey, kSheet, false) }),
      "the PNG file holds more than one Rollograph sheet" },
    { "a_recipe_only", Png({ Itxt(kRecipeKeyword, "rollograph-recipe 1\n") }), "the PNG file holds no Rollograph sheet" },
    { "keyword_prefix", Png({ Itxt(kSheetKey + "s", kSheet) }), "the PNG file holds no Rollograph sheet" },
    { "stream_damaged", Png({ Chunk("iTXt", kSheetKey + std::string("\0\x01\0\0\0", 5) + "not zlib") }),
      "the sheet in the PNG file is damaged" },
    { "bytes_after_the_stream", Png({ Chunk("iTXt", kSheetKey + std::string("\0\x01\0\0\0", 5) + Deflated(kSheet) + "x") }),
      "the sheet in the PNG file is damaged" },
    { "not_utf8", Png({ Itxt(kSheetKey, kSheet + "\xC3(") }), "the sheet is not valid UTF-8" },
    { "plain_not_utf8", kSheet + "\xFF", "the sheet is not valid UTF-8" },
    { "unknown_compression", Png({ Chunk("iTXt", kSheetKey + std::string("\0\x02\0\0\0", 5) + kSheet) }),
      "the sheet in the PNG file is damaged" },
};

class RefuseSheet : public ::testing::TestWithParam<RefusedCase> { };

TEST_P(RefuseSheet, SaysWhy)
{
    std::string why;
    EXPECT_FALSE(FindSheetText(GetParam().bytes, why));
    EXPECT_EQ(why, GetParam().why);
    EXPECT_FALSE(ReadSheetBytes(GetParam().bytes, why));
    EXPECT_EQ(why, GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(Files, RefuseSheet, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FindSheetLimits, EveryCutOfAPngIsRefused)
{
    // Starts at 1 because empty input gets a different reason; even one byte of the signature
    // already counts as a truncated PNG.
    for (std::size_t size = 1; size < kGood.size(); ++size) {
        std::string why;
        EXPECT_FALSE(FindSheetText(std::string_view(kGood).substr(0, size), why)) << size;
        EXPECT_EQ(why, "the PNG file is truncated") << size;
    }
}

// Text up to the sheet file's cap is read, whether packed or not; a byte more is refused, and a
// compressed one without unpacking it all.
TEST(FindSheetLimits, TheSheetFilesCapHolds)
{
    std::string text(kMaxSheetFileBytes, 'x');
    // Replaces as many characters as it inserts, so the text stays exactly at the cap.
    text.replace(0, kSheet.size(), kSheet);
    std::string why;
    EXPECT_TRUE(FindSheetText(Png({ Itxt(kSheetKey, text) }), why)) << why;
    EXPECT_TRUE(FindSheetText(text, why)) << why;
    text += 'x';
    // A run of one letter packs to a small fraction of the cap, so it is the unpacked length that
    // is limited here.
    EXPECT_FALSE(FindSheetText(Png({ Itxt(kSheetKey, text) }), why));
    EXPECT_EQ(why, "the sheet is too long");
    EXPECT_FALSE(FindSheetText(Png({ Itxt(kSheetKey, text, false) }), why));
    EXPECT_EQ(why, "the sheet is too long");
    EXPECT_FALSE(FindSheetText(text, why));
    EXPECT_EQ(why, "the sheet file is larger than 24 MB");

    // Refused by its size before a byte past the signature is read.
    const auto huge = std::make_unique_for_overwrite<char[]>(kMaxSheetPictureBytes + 1);
    // Only the start of the buffer is filled, so that it looks like a PNG; the rest is left
    // uninitialised and must not be read.
    kGood.copy(huge.get(), kGood.size());
    EXPECT_FALSE(FindSheetText(std::string_view(huge.get(), kMaxSheetPictureBytes + 1), why));
    EXPECT_EQ(why, "the PNG file is larger than 256 MB");
}

TEST(FindSheetLimits, ASheetReadBackFailsAsTheReaderSays)
{
    // The text is found, but its version is refused when it is parsed. Comparing with ReadSheet's
    // own reason keeps this test independent of the wording, and the last check rules out two
    // empty reasons agreeing.
    std::string why;
    EXPECT_FALSE(ReadSheetBytes(Png({ Itxt(kSheetKey, "rollograph-sheet 9\n") }), why));
    std::string direct;
    EXPECT_FALSE(ReadSheet("rollograph-sheet 9\n", direct));
    EXPECT_EQ(why, direct);
    EXPECT_FALSE(why.empty());
}

} // namespace
} // namespace rollograph
