// The panel's words: what the grammar accepts, why it refuses, and the recipe line of a word
// reading back to the same word.

#include "core/recipe/command.h"

#include "support/param_names.h"

#include <gtest/gtest.h>

#include <string>

namespace rollograph {
namespace {

// One row of the table. Exactly one of why and formatted is set, and why picks the branch the test
// takes, so an accepted row needs a non-null formatted to compare with.
struct Case {
    // Being a C string, the word ends at its first NUL, so a row cannot hold a NUL byte inside a
    // word.
    const char* word;
    TextForm form;
    const char* why;        // a part of the reason, or nullptr when accepted
    const char* formatted;  // the recipe line when accepted
};

class CommandCase : public testing::TestWithParam<Case> { };

// A refused word must leave a reason containing the expected part. An accepted one is formatted,
// compared with the expected line and parsed once more, which must give an equal command.
TEST_P(CommandCase, ParsesOrSaysWhy)
{
    const Case& c = GetParam();
    std::string why;
    const std::optional<Command> command = ParseCommand(c.word, c.form, why);
    if (c.why != nullptr) {
        // The message is evaluated only when the assertion fails, which is when command holds a
        // value to format.
        ASSERT_FALSE(command) << FormatCommand(*command);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        return;
    }
    ASSERT_TRUE(command) << why;
    const std::string line = FormatCommand(*command);
    EXPECT_EQ(line, c.formatted);
    // The line is read as Escaped whatever form the case used, because FormatCommand writes
    // escapes. A raw a\b is written with two backslashes, and only the escaped reading turns them
    // back into one.
    const std::optional<Command> again = ParseCommand(line, TextForm::Escaped, why);
    ASSERT_TRUE(again) << why;
    // Commands are compared here, not their texts: SetY2:500x500 is written as plain SetY2, and
    // that shorter line must still read back as an equal command.
    EXPECT_EQ(*again, *command);
}

constexpr TextForm kRaw = TextForm::Raw, kEsc = TextForm::Escaped;

// Numbers are tried on both sides of their limits: @9223372036854775807 is the largest signed
// 64-bit value and is accepted, one more is refused, and so are @0 and the leading zero of @01.
// Some literals are split in two because a C++ hex escape takes every hex digit after it: without
// the split, \xBE followed by 2 would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandCase,
    testing::Values(
        Case { "Setting", kRaw, nullptr, "Setting" }, Case { "Start", kEsc, nullptr, "Start" },
        Case { "SetSmysl2", kRaw, nullptr, "SetSmysl2" }, Case { "SetY2", kRaw, nullptr, "SetY2" },
        Case { "SetY2:500x500", kRaw, nullptr, "SetY2" }, Case { "SetY2:600x400", kRaw, nullptr, "SetY2:600x400" },
        Case { "SetY2:0x0", kRaw, nullptr, "SetY2:0x0" }, Case { "TrackBar1=10", kRaw, nullptr, "TrackBar1=10" },
        Case { "EditY2=25.00", kRaw, nullptr, "EditY2=25.00" }, Case { "EditX1=", kRaw, nullptr, "EditX1=" },
        Case { "EditR0=a=b", kRaw, nullptr, "EditR0=a=b" },
        // Raw texts are escaped when written; escaped ones read to the same bytes.
        Case { "EditP=a\\b\tc\n\x01\x7F", kRaw, nullptr, "EditP=a\\\\b\\tc\\n\\x01\\x7F" },
        Case { "EditP=\\x41\\r\xC3\xA9", kEsc, nullptr, "EditP=A\\r\xC3\xA9" },
        // U+FFFE and U+FFFF, which XML cannot carry, as \u escapes; \u reads any other
        // character as itself.
        Case { "EditP=1\xEF\xBF\xBE" "2\xEF\xBF\xBF\xEF\xBF\xBD", kRaw, nullptr, "EditP=1\\uFFFE2\\uFFFF\xEF\xBF\xBD" },
        Case { "EditP=\\ufffe\\u00e9\\u0041\\uFFFF", kEsc, nullptr, "EditP=\\uFFFE\xC3\xA9" "A\\uFFFF" },
        Case { "@1:@9223372036854775807:Picture", kRaw, nullptr, "@1:@9223372036854775807:Picture" },
        Case { "@37:@12:EditN=@5:", kRaw, nullptr, "@37:@12:EditN=@5:" },
        Case { "@5:@2:Stop", kRaw, nullptr, "@5:@2:Stop" },
        // Refusals.
        Case { "setting", kRaw, "unknown word 'setting'; did you mean 'Setting'?", nullptr },
        Case { "Strat", kRaw, "did you mean 'Start'?", nullptr }, Case { "", kRaw, "unknown word", nullptr },
        Case { "EditQ=1", kRaw, "unknown edit field 'EditQ'", nullptr },
        Case { "editr0=1", kRaw, "did you mean 'EditR0'?", nullptr },
        Case { "Trackbar1=3", kRaw, "did you mean 'TrackBar1'?", nullptr },
        Case { "Stop", kRaw, "@K:Stop", nullptr },
        Case { "Picture", kRaw, "@K:Picture", nullptr }, Case { "@0:Start", kRaw, "@K:", nullptr },
        Case { "@01:Start", kRaw, "@K:", nullptr }, Case { "@9223372036854775808:Start", kRaw, "@K:", nullptr },
        Case { "@3Start", kRaw, "@K:", nullptr }, Case { "@3:", kRaw, "unknown word", nullptr },
        Case { "TrackBar1=0", kRaw, "1 to 10", nullptr }, Case { "TrackBar1=11", kRaw, "1 to 10", nullptr },
        Case { "TrackBar1=+3", kRaw, "1 to 10", nullptr }, Case { "SetY2:600", kRaw, "WxH", nullptr },
        Case { "SetY2:1048577x1", kRaw, "WxH", nullptr }, Case { "SetY2x", kRaw, "unknown word", nullptr },
        Case { "EditP=\\q", kEsc, "unknown escape", nullptr }, Case { "EditP=a\\", kEsc, "lone backslash", nullptr },
        Case { "EditP=\\x8F", kEsc, "\\x", nullptr }, Case { "EditP=\\x4", kEsc, "\\x", nullptr },
        Case { "EditP=\\uFFF", kEsc, "\\u", nullptr }, Case { "EditP=\\uD800", kEsc, "surrogate", nullptr },
        Case { "EditP=\\u12G4", kEsc, "\\u", nullptr },
        Case { "EditP=a\tb", kEsc, "control character", nullptr },
        Case { "EditP=\xC3", kRaw, "UTF-8", nullptr }, Case { "EditP=\xED\xA0\x80", kRaw, "UTF-8", nullptr },
        Case { "EditP=\xC0\xAF", kEsc, "UTF-8", nullptr }),
    // The case's place, then its word: words repeat in other forms.
    [](const auto& test) {
        // GoogleTest takes only letters, digits and underscores in these names, hence Identifier
        // around the word. The index keeps the names unique.
        return std::to_string(test.index) + (test.param.form == kRaw ? "_Raw_" : "_Escaped_") + support::Identifier(test.param.word);
    });

TEST(Command, NestingStopsAt32)
{
    std::string deep;
    // Each prefix adds one level, so deep holds exactly 32 of them and is accepted before Start.
    // The next call puts a 33rd in front and must be refused.
    for (int i = 0; i < 32; ++i) deep += "@1:";
    std::string why;
    EXPECT_TRUE(ParseCommand(deep + "Start", TextForm::Raw, why)) << why;
    EXPECT_FALSE(ParseCommand("@1:" + deep + "Start", TextForm::Raw, why));
    EXPECT_NE(why.find("deeper than 32"), std::string::npos) << why;
}

TEST(Command, FieldTextsUpTo64KiB)
{
    std::string why;
    // The limit counts the bytes after the equals sign: a text of exactly kMaxFieldTextBytes
    // passes although the whole word is longer by EditN=, and one more digit is refused.
    const std::string limit(kMaxFieldTextBytes, '1');
    EXPECT_TRUE(ParseCommand("EditN=" + limit, TextForm::Raw, why)) << why;
    EXPECT_FALSE(ParseCommand("EditN=" + limit + "1", TextForm::Raw, why));
    EXPECT_NE(why.find("64 KiB"), std::string::npos) << why;
}

} // namespace
} // namespace rollograph
