// Reading the recipe back from the bytes of a GIF, an MP4 and a WebM: small files built block by
// block, box by box and element by element, each with the fault it shows.

#include "core/animation/animation_recipe.h"
#include "core/recipe/recipe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rollograph {
namespace {

using namespace std::string_literals;

// 34 bytes long, which the cut and size cases below depend on.
const std::string kRecipe = "rollograph-recipe 1\nSetting\nStart\n";

// The lowest `bytes` bytes of the value, highest first, as MP4 and Matroska write their sizes:
// BigEndian(300, 4) gives 00 00 01 2C. More than 8 bytes would shift past the value's width.
std::string BigEndian(uint64_t value, int bytes)
{
    std::string out;
    for (int k = bytes - 1; k >= 0; --k) out += static_cast<char>(value >> (8 * k) & 0xFF);
    return out;
}

// ---- GIF ----

// A 1 x 1 screen with a global table of two colours.
const std::string kGifHead = "GIF89a"s + "\x01\x00\x01\x00"s + "\x80\x00\x00"s + std::string(6, '\xFF');

// Data cut into sub-blocks of `chunk` bytes, then the terminator.
std::string SubBlocks(const std::string& data, std::size_t chunk = 255)
{
    std::string out;
    // `chunk` must be from 1 to 255: the length goes into one byte, and 0 would never advance. The
    // 34 bytes of kRecipe in chunks of 7 make four pieces of 7 and one of 6.
    for (std::size_t at = 0; at < data.size(); at += chunk) {
        const std::string piece = data.substr(at, chunk);
        out += static_cast<char>(piece.size());
        out += piece;
    }
    // A sub-block of length zero ends the list, so empty data gives the terminator alone.
    return out + '\0';
}

// The two bytes introduce a GIF comment extension. With a small `chunk` the recipe is split over
// several sub-blocks and has to be joined again before it can be recognised.
std::string Comment(const std::string& text, std::size_t chunk = 255) { return "\x21\xFE" + SubBlocks(text, chunk); }
// The literal needs its `s` suffix, as a plain one would end at the first zero byte. A recipe
// placed after this image is found only if the reader steps over the descriptor, the code size and
// the sub-blocks.
const std::string kImage = "\x2C\0\0\0\0\x01\0\x01\0\0"s + "\x02" + SubBlocks("\x02\x44\x01");
// The application extension that makes a GIF loop. 0x0B is the length, 11, of the name that
// follows; its data is another run of sub-blocks to step over.
const std::string kLoop = "\x21\xFF\x0BNETSCAPE2.0"s + SubBlocks("\x01\0\0"s);

// The semicolon is the GIF trailer, byte 0x3B; the NoTrailer case is put together without this
// function to leave it out.
std::string Gif(const std::string& blocks) { return kGifHead + blocks + ";"; }

// ---- MP4 ----

std::string Box(const std::string& type, const std::string& content) { return BigEndian(content.size() + 8, 4) + type + content; }
// The long form of an MP4 box: a size field of 1 says that the real size follows the type in 8
// bytes. The header is then 4 + 4 + 8 = 16 bytes, which that size includes.
std::string LargeBox(const std::string& type, const std::string& content)
{
    return BigEndian(1, 4) + type + BigEndian(content.size() + 16, 8) + content;
}
// The text follows 8 bytes, a type and a locale. Type 1 marks UTF-8 text; DataThatIsNotText passes
// 0 to have the same text passed over.
std::string Data(const std::string& text, uint32_t type = 1) { return Box("data", BigEndian(type, 4) + BigEndian(0, 4) + text); }
const std::string kHandler = Box("hdlr", std::string(8, '\0') + "mdirappl" + std::string(9, '\0'));
// moov/udta/meta(ISO: version and flags first)/ilst holding `items`.
std::string Movie(const std::string& items, bool isoMeta = true)
{
    // The ISO form of `meta` starts with 4 bytes of version and flags, and the QuickTime form goes
    // straight to its first child. A reader that assumed either would take the children of the
    // other from the wrong place.
    const std::string meta = (isoMeta ? std::string(4, '\0') : std::string()) + kHandler + Box("ilst", items);
    return Box("moov", Box("mvhd", std::string(100, '\0')) + Box("udta", Box("meta", meta)));
}
// 24 bytes of brands and version make a box of 32, so `moov` starts at byte 32 in the files built
// on it.
const std::string kFtyp = Box("ftyp", "isom\0\0\x02\0isomiso2avc1mp41"s);
const std::string kMdat = Box("mdat", std::string(40, '\x55'));
// The literal is in two parts because "c" is a hexadecimal digit and would be read as part of the
// escape. "\xA9too" needs no such split.
std::string CommentItem(const std::string& data) { return Box("\xA9" "cmt", data); }
std::string Mp4(const std::string& items) { return kFtyp + Movie(items) + kMdat; }

// ---- Matroska ----

// An element with a one-byte size, or an eight-byte one.
std::string Element(const std::string& id, const std::string& content)
{
    // A one-byte size is 0x80 plus the length, so the 7 bytes of "COMMENT" give 0x87. Length 127
    // would give 0xFF, which means an unknown size, so the long form starts there: a marker byte
    // 0x01 and 7 bytes of length.
    if (content.size() < 127) return id + static_cast<char>(0x80 | content.size()) + content;
    return id + "\x01" + BigEndian(content.size(), 7) + content;
}
// The EBML header with the document type "webm", 12 bytes in all.
const std::string kEbml = Element("\x1A\x45\xDF\xA3", Element("\x42\x82", "webm"));
// Kept apart from Webm() so that cases can write a segment's size by hand or fill it with
// something else.
const std::string kSegmentId = "\x18\x53\x80\x67", kTagsId = "\x12\x54\xC3\x67";
std::string SimpleTag(const std::string& name, const std::string& value)
{
    // A SimpleTag with one TagName and one TagString, the well-formed counterpart of SimpleTagOf.
    return Element("\x67\xC8", Element("\x45\xA3", name) + Element("\x44\x87", value));
}
// A SimpleTag of any number of names and strings, as a malformed file may hold.
std::string SimpleTagOf(const std::vector<std::string>& names, const std::vector<std::string>& values)
{
    std::string content;
    for (const std::string& name : names) content += Element("\x45\xA3", name);
    for (const std::string& value : values) content += Element("\x44\x87", value);
    return Element("\x67\xC8", content);
}
// The empty element is the tag's Targets, which in Matroska means that the tag applies to the
// whole segment.
std::string Tag(const std::string& simpleTags) { return Element("\x73\x73", Element("\x63\xC0", "") + simpleTags); }
// Segment information with a timestamp scale of 0x0F4240, 1,000,000 nanoseconds. It stands before
// the tags, so the reader has to step over it.
const std::string kInfo = Element("\x15\x49\xA9\x66", Element("\x2A\xD7\xB1", "\x0F\x42\x40"));
std::string Webm(const std::string& tags) { return kEbml + Element(kSegmentId, kInfo + Element(kTagsId, tags)); }

// One file and what reading it must give. `name` becomes part of the test's name, so it has to be
// letters and digits and unique within its suite.
struct Case {
    const char* name;
    std::string bytes;
    std::string expected;  // the recipe text, or the reason
    bool found;
};

// The suites below share this one test body, so a case is added by adding a line to a suite.
class FindRecipe : public ::testing::TestWithParam<Case> { };

TEST_P(FindRecipe, FindsTheRecipeOrSaysWhy)
{
    // Filled beforehand so that a success which leaves an old reason standing is caught by the
    // check for an empty `why`.
    std::string why = "left over";
    const std::optional<std::string> text = FindAnimationRecipeText(GetParam().bytes, why);
    if (GetParam().found) {
        // Stops the test here when there is no text, as the next line dereferences it.
        ASSERT_TRUE(text) << why;
        EXPECT_EQ(*text, GetParam().expected);
        EXPECT_EQ(why, "");
    } else {
        EXPECT_FALSE(text);
        EXPECT_EQ(why, GetParam().expected);
    }
}

// The recipe is the expected text unless a case gives another, as KeywordAlone and
// LongElementSizes do.
Case Found(const char* name, std::string bytes, std::string text = kRecipe) { return { name, std::move(bytes), std::move(text), true }; }
Case Refused(const char* name, std::string bytes, std::string why) { return { name, std::move(bytes), std::move(why), false }; }

// Over the limit by its first 21 bytes, whatever the limit is. It begins with a proper first line,
// so it is refused for its length and not for lacking the keyword.
const std::string kLong = "rollograph-recipe 1\n#" + std::string(kMaxRecipeTextBytes, 'x');

// The head is 19 bytes and the comment's introducer and first length 3 more, so the cut at 30
// leaves 8 bytes of text; the cut at 15 leaves 2 of the colour table's 6. UnknownBlock and
// NoTrailer hold a whole recipe and are still refused, so the reader must go on to the trailer
// after finding one. "rollograph-recipes" shows that the keyword has to end where it does, and C0
// 80 is an overlong form that UTF-8 forbids.
INSTANTIATE_TEST_SUITE_P(
    Gif, FindRecipe,
    ::testing::Values(
        Found("AfterTheLoopExtension", Gif(kLoop + Comment(kRecipe) + kImage)),
        Found("InSubBlocksOfAnySize", Gif(Comment(kRecipe, 7) + kImage)),
        Found("BesideAnotherComment", Gif(Comment("made by hand") + kImage + Comment(kRecipe))),
        Found("KeywordAlone", Gif(Comment("rollograph-recipe")), "rollograph-recipe"),
        Refused("OnlyOtherComments", Gif(Comment("rollograph-recipes 1") + kImage), "the GIF file holds no Rollograph recipe"),
        Refused("TwoRecipes", Gif(Comment(kRecipe) + kImage + Comment(kRecipe)), "the GIF file holds more than one Rollograph recipe"),
        Refused("CutInTheComment", Gif(Comment(kRecipe)).substr(0, 30), "the GIF file is truncated"),
        Refused("NoTrailer", kGifHead + Comment(kRecipe) + kImage, "the GIF file is truncated"),
        Refused("CutInTheColourTable", kGifHead.substr(0, 15), "the GIF file is truncated"),
        Refused("OldSignatureDamaged", "GIF88a" + Gif(Comment(kRecipe)).substr(6), "the GIF file is damaged (its signature is wrong)"),
        Refused("UnknownBlock", Gif(Comment(kRecipe) + "\x55"), "the GIF file is damaged (a block of an unknown kind)"),
        Refused("TooLong", Gif(Comment(kLong)), "the recipe is too long"),
        Refused("NotUtf8", Gif(Comment("rollograph-recipe 1\n\xC0\x80")), "the recipe is not valid UTF-8")),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

// LargeSizes strips the 8-byte header of `moov` and wraps the same content in the long one. A size
// of 0 lets the last box run to the end of the file. In BoxPastItsParent the inner box claims 100
// bytes where `moov` holds 20; in DataBoxTooShort 4 of the 8 bytes before the text are there. The
// cut at 60 falls inside `moov`, which starts at 32.
INSTANTIATE_TEST_SUITE_P(
    Mp4, FindRecipe,
    ::testing::Values(
        Found("InTheCommentItem", Mp4(CommentItem(Data(kRecipe)))),
        Found("BesideOtherItems", Mp4(Box("\xA9too", Data("Lavf59")) + CommentItem(Data(kRecipe)))),
        Found("QuickTimeMetaWithoutVersion", kFtyp + Movie(CommentItem(Data(kRecipe)), false) + kMdat),
        Found("LargeSizes", kFtyp + LargeBox("moov", Movie(CommentItem(Data(kRecipe))).substr(8)) + kMdat),
        Found("LastBoxToTheEnd", kFtyp + Movie(CommentItem(Data(kRecipe))) + BigEndian(0, 4) + "mdat" + "xyz"),
        Refused("DataThatIsNotText", Mp4(CommentItem(Data(kRecipe, 0))), "the MP4 file holds no Rollograph recipe"),
        Refused("NoComment", Mp4(Box("\xA9too", Data("Lavf59"))), "the MP4 file holds no Rollograph recipe"),
        Refused("TwoRecipes", Mp4(CommentItem(Data(kRecipe) + Data(kRecipe))), "the MP4 file holds more than one Rollograph recipe"),
        Refused("BoxPastItsParent", kFtyp + Box("moov", BigEndian(100, 4) + "udta" + std::string(12, '\0')) + kMdat,
                "the MP4 file is damaged (a box runs past its parent)"),
        Refused("CutShort", Mp4(CommentItem(Data(kRecipe))).substr(0, 60), "the MP4 file is truncated"),
        Refused("BoxShorterThanItsHeader", kFtyp + BigEndian(4, 4) + "moov", "the MP4 file is damaged (a box is shorter than its header)"),
        Refused("DataBoxTooShort", Mp4(CommentItem(Box("data", "\0\0\0\x01"s))), "the MP4 file is damaged (a data box is too short)"),
        Refused("TooLong", Mp4(CommentItem(Data(kLong))), "the recipe is too long")),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

// An 8-byte size of 01 and seven FF is an unknown size, which a segment may have with its tags
// still found. CutShort keeps 40 of 90 bytes. In ElementPastItsParent the tag claims 5 bytes and
// has 2, and its literal is split because "a" and "b" are hexadecimal digits. An id starting with
// a zero byte has no length marker. The last two cases bound the ambiguity rule: a doubled string
// is passed over in a tag that is not COMMENT, or when neither string is a recipe.
INSTANTIATE_TEST_SUITE_P(
    WebM, FindRecipe,
    ::testing::Values(
        Found("InTheCommentTag", Webm(Tag(SimpleTag("COMMENT", kRecipe)))),
        Found("NameInAnyCase", Webm(Tag(SimpleTag("ENCODER", "Lavf59") + SimpleTag("Comment", kRecipe)))),
        Found("SegmentOfUnknownSize", kEbml + kSegmentId + "\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF" + kInfo + Element(kTagsId, Tag(SimpleTag("COMMENT", kRecipe)))),
        Found("LongElementSizes", Webm(Tag(SimpleTag("COMMENT", kRecipe + std::string(200, '#')))), kRecipe + std::string(200, '#')),
        Refused("OtherTagsOnly", Webm(Tag(SimpleTag("TITLE", kRecipe))), "the WebM file holds no Rollograph recipe"),
        Refused("TwoRecipes", Webm(Tag(SimpleTag("COMMENT", kRecipe)) + Tag(SimpleTag("COMMENT", kRecipe))),
                "the WebM file holds more than one Rollograph recipe"),
        // Nothing after an element of unknown size inside the segment can be found.
        Refused("AfterAClusterOfUnknownSize", kEbml + Element(kSegmentId, "\x1F\x43\xB6\x75\xFF" + Element(kTagsId, Tag(SimpleTag("COMMENT", kRecipe)))),
                "the WebM file holds no Rollograph recipe"),
        Refused("CutShort", Webm(Tag(SimpleTag("COMMENT", kRecipe))).substr(0, 40), "the WebM file is truncated"),
        Refused("ElementPastItsParent", kEbml + Element(kSegmentId, Element(kTagsId, "\x73\x73\x85" "ab")),
                "the WebM file is damaged (an element runs past its parent)"),
        Refused("IdOfNoLength", kEbml + Element(kSegmentId, "\0\x81\0"s), "the WebM file is damaged (an element is malformed)"),
        Refused("TooLong", Webm(Tag(SimpleTag("COMMENT", kLong))), "the recipe is too long"),
        // Matroska allows one name and one string a tag; readers differ on which of two they take.
        Refused("TwoRecipesInOneTag", Webm(Tag(SimpleTagOf({ "COMMENT" }, { kRecipe, "rollograph-recipe 1\nSetting\n" }))),
                "the WebM file is ambiguous (a COMMENT tag holds two strings or names)"),
        Refused("RecipeBesideAnotherString", Webm(Tag(SimpleTagOf({ "COMMENT" }, { "made by hand", kRecipe }))),
                "the WebM file is ambiguous (a COMMENT tag holds two strings or names)"),
        Refused("RecipeUnderTwoNames", Webm(Tag(SimpleTagOf({ "TITLE", "COMMENT" }, { kRecipe }))),
                "the WebM file is ambiguous (a COMMENT tag holds two strings or names)"),
        Found("TwoStringsOfAnotherTag", Webm(Tag(SimpleTagOf({ "TITLE" }, { kRecipe, kRecipe }) + SimpleTag("COMMENT", kRecipe)))),
        Found("TwoCommentsWithoutARecipe", Webm(Tag(SimpleTagOf({ "COMMENT" }, { "a", "b" }) + SimpleTag("COMMENT", kRecipe))))),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

// Bytes that match no container get a message naming the three kinds, not one of the damage
// messages; an empty input is among them.
INSTANTIATE_TEST_SUITE_P(
    Other, FindRecipe,
    ::testing::Values(Refused("Empty", "", "not an animation file: neither a GIF, a WebM nor an MP4"),
                      Refused("Png", "\x89PNG\r\n\x1A\n", "not an animation file: neither a GIF, a WebM nor an MP4")),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

TEST(SniffAnimation, TellsTheContainersByTheirFirstBytes)
{
    // The opening bytes are enough: the MP4 and WebM samples are a lone first box and a lone
    // header, with no movie or segment behind them. Plain recipe text must give nothing, as it is
    // no container.
    EXPECT_EQ(SniffAnimation(Gif("")), AnimationContainer::Gif);
    EXPECT_EQ(SniffAnimation(kFtyp), AnimationContainer::Mp4);
    EXPECT_EQ(SniffAnimation(kEbml), AnimationContainer::WebM);
    EXPECT_EQ(SniffAnimation("rollograph-recipe 1\n"), std::nullopt);
}

} // namespace
} // namespace rollograph
