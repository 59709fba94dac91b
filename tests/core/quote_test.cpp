// Quoting outside text in messages: what a hostile file or name could put on a terminal or in
// a message box comes out escaped and short.

#include "core/recipe/quote.h"

#include "core/numbers/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace rollograph {
namespace {

using namespace std::string_literals;

// Compares what Quote and QuotePath return with exact expected texts. A table of inputs runs
// through one parameterised test, which also holds each result to rules that don't depend on the
// table. Paths have a test of their own, since a long one loses its middle where other text loses
// its end.
const std::string kEllipsis = "\xE2\x80\xA6";

struct QuoteCase {
    const char* name;
    std::string text;
    std::string quoted;
};

class QuoteTest : public ::testing::TestWithParam<QuoteCase> { };

TEST_P(QuoteTest, EscapesAndCuts)
{
    const QuoteCase& c = GetParam();
    const std::string quoted = Quote(c.text);
    EXPECT_EQ(quoted, c.quoted);
    // Whatever the input: valid UTF-8, no control character, never long.
    EXPECT_TRUE(IsValidUtf8(quoted));
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and a kept
    // accented letter would count as a control character.
    for (const char ch : quoted) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << quoted;
    // A kept character takes up to four bytes of UTF-8, so sixty emoji make 240 bytes, and the
    // ellipsis adds three.
    EXPECT_LE(quoted.size(), 4 * kQuoteCharacters + kEllipsis.size());
}

// The s suffix keeps the bytes after the NUL, and literals are split where a hex escape would take
// in the next digit or letter. An escape counts by its written length: 30 x and seven escapes of
// four make 58, an eighth would make 62, so the cut comes before it.
INSTANTIATE_TEST_SUITE_P(
    Hostile, QuoteTest,
    ::testing::Values(
        QuoteCase { "Plain", "Setting", "Setting" },
        QuoteCase { "Empty", "", "" },
        QuoteCase { "RecipeEscapes", "a\\b\n\r\t", "a\\\\b\\n\\r\\t" },
        QuoteCase { "TerminalTitle", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07" },
        QuoteCase { "ClearScreenAndColour", "\x1B[2J\x1B[31mred", "\\x1B[2J\\x1B[31mred" },
        QuoteCase { "CarriageReturnOverprints", "ok\rFIGURE OK", "ok\\rFIGURE OK" },
        QuoteCase { "NulAndDelete", "a\0b\x7F"s, "a\\x00b\\x7F" },
        QuoteCase { "C1Control", "a\xC2\x9B" "31m", "a\\xC2\\x9B31m" },
        QuoteCase { "RightToLeftOverride", "gnp.\xE2\x80\xAEtxt", "gnp.\\xE2\\x80\\xAEtxt" },
        QuoteCase { "ZeroWidthAndByteOrderMark", "a\xE2\x80\x8B\xEF\xBB\xBF" "b", "a\\xE2\\x80\\x8B\\xEF\\xBB\\xBFb" },
        QuoteCase { "LineSeparator", "a\xE2\x80\xA8" "b", "a\\xE2\\x80\\xA8b" },
        QuoteCase { "InvalidUtf8", "a\xFF\xC3(\xED\xA0\x80", "a\\xFF\\xC3(\\xED\\xA0\\x80" },
        QuoteCase { "CutSequenceAtTheEnd", "ab\xE2\x88", "ab\\xE2\\x88" },
        QuoteCase { "PrintableUnicodeKept", "\xC3\xA9t\xC3\xA9 \xE2\x88\x9A\xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9 \xE2\x88\x9A\xF0\x9F\x98\x80" },
        QuoteCase { "MarkupKeptAsText", "<a href=\"https://example.org/x\">Click</a><h1>OK</h1>",
                    "<a href=\"https://example.org/x\">Click</a><h1>OK</h1>" },
        QuoteCase { "SixtyCharactersWhole", std::string(60, 'x'), std::string(60, 'x') },
        QuoteCase { "SixtyOneCut", std::string(61, 'x'), std::string(60, 'x') + kEllipsis },
        QuoteCase { "MegabyteCut", std::string(1 << 20, 'w'), std::string(60, 'w') + kEllipsis },
        QuoteCase { "WideCharactersCountAsOne", std::string(30, 'x') + std::string(30 * 4, '\xF0') , std::string(30, 'x') + "\\xF0\\xF0\\xF0\\xF0\\xF0\\xF0\\xF0" + kEllipsis },
        QuoteCase { "EmojiCountAsOne", [] { std::string s; for (int k = 0; k < 70; ++k) s += "\xF0\x9F\x98\x80"; return s; }(),
                    [] { std::string s; for (int k = 0; k < 60; ++k) s += "\xF0\x9F\x98\x80"; return s + "\xE2\x80\xA6"; }() },
        QuoteCase { "EscapeNeverCutInTwo", std::string(58, 'x') + "\x1B", std::string(58, 'x') + kEllipsis }),
    [](const ::testing::TestParamInfo<QuoteCase>& test) { return std::string(test.param.name); });

TEST(QuotePath, ShortPathsWholeLongOnesKeepTheirNameAtTheEnd)
{
    EXPECT_EQ(QuotePath("/home/alice/figure.png"), "/home/alice/figure.png");
    EXPECT_EQ(QuotePath("/tmp/\x1B[2J.png"), "/tmp/\\x1B[2J.png");
    const std::string longPath = "/home/alice/" + std::string(100, 'd') + "/figure-of-the-week.png";
    const std::string quoted = QuotePath(longPath);
    // The 135 characters come down to 60: 20 from the start, the ellipsis, and the last 39, of
    // which the name and its slash are 23.
    EXPECT_EQ(quoted, "/home/alice/dddddddd" + kEllipsis + std::string(16, 'd') + "/figure-of-the-week.png");
    EXPECT_TRUE(IsValidUtf8(QuotePath(std::string(200, '\xE9'))));
}

} // namespace
} // namespace rollograph
