/*
 * Checks how ReadField turns the text of a field into a double: the longest well-formed prefix
 * counts, whatever follows is ignored, and a text without such a prefix reads as 0. Tables of
 * texts and expected values feed one parameterized test, which compares results bit by bit. The
 * tables go from plain numbers through malformed texts to rounding ties and very long digit runs.
 * Two separate tests cover values too large for a double, which must throw, and independence from
 * the C locale.
 */
#include "core/numbers/field_reader.h"

#include "core/numbers/fp.h"
#include "core/locale_testing.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {
namespace {

// Compares representations, since == holds 0.0 and -0.0 to be equal and would let a lost sign
// through in rows such as "-0" and "-1e-400".
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Joins pieces; long texts are built from runs of one character.
std::string Cat(std::initializer_list<std::string_view> pieces)
{
    std::string out;
    // The views may point into temporaries such as the result of Repeat. Those live until the end
    // of the full expression that calls Cat, and the bytes are copied into out before then.
    for (const std::string_view piece : pieces) out.append(piece);
    return out;
}
// Parentheses select the constructor taking a count and a character; braces would be taken as a
// list of characters.
std::string Repeat(std::size_t count, char c) { return std::string(count, c); }

struct ReadCase {
    const char* name;
    // A std::string rather than a C string, so that a row can hold a NUL byte or a run built by
    // Repeat.
    std::string text;
    double value;
};

class ReadFieldTest : public testing::TestWithParam<ReadCase> { };

TEST_P(ReadFieldTest, ReadsTheLongestWellFormedPrefix)
{
    const ReadCase& c = GetParam();
    const double got = ReadField(c.text);
    EXPECT_TRUE(SameBits(got, c.value)) << '"' << c.text << "\" gave " << got << ", expected " << c.value;
}

// Rows supply their own test names, so each must be unique within its table and use only letters,
// digits and underscores.
std::string Name(const testing::TestParamInfo<ReadCase>& info) { return info.param.name; }

// The limits are approached from both sides. Half the smallest denormal is about 2.47e-324: a text
// just above it rounds up to 2^-1074, while 2e-324 falls to zero. Underflow is no error and keeps
// the sign, so -1e-400 gives -0.0. A zero mantissa stays zero however large its exponent.
INSTANTIATE_TEST_SUITE_P(WellFormed, ReadFieldTest,
    testing::Values(
        ReadCase { "empty", "", 0.0 },
        ReadCase { "integer", "10", 10.0 },
        ReadCase { "leading_spaces", "   10", 10.0 },
        ReadCase { "plus", "+10", 10.0 },
        ReadCase { "minus", "-10", -10.0 },
        ReadCase { "minus_zero", "-0", -0.0 },
        ReadCase { "point_without_fraction", "5.", 5.0 },
        ReadCase { "point_without_integer", ".5", 0.5 },
        ReadCase { "spaces_sign_point", "  -.5", -0.5 },
        ReadCase { "leading_zeros", "00012.50", 12.5 },
        ReadCase { "exponent", "1E2", 100.0 },
        ReadCase { "exponent_plus", "1e+2", 100.0 },
        ReadCase { "exponent_minus", "1e-2", 0.01 },
        ReadCase { "point_then_exponent", "1.e3", 1000.0 },
        ReadCase { "fraction_then_exponent", "-.25e1", -2.5 },
        ReadCase { "zero_with_huge_exponent", "0e999999999999999999999", 0.0 },
        ReadCase { "tenth", "0.1", 0.1 },
        ReadCase { "largest", "1.7976931348623157e308", DBL_MAX },
        ReadCase { "just_below_overflow_midpoint", "1.7976931348623158e308", DBL_MAX },
        ReadCase { "smallest_denormal", "4.9406564584124654e-324", std::ldexp(1.0, -1074) },
        ReadCase { "above_half_smallest_denormal", "2.4703282292062328e-324", std::ldexp(1.0, -1074) },
        ReadCase { "below_half_smallest_denormal", "2e-324", 0.0 },
        ReadCase { "underflow_keeps_sign", "-1e-400", -0.0 },
        ReadCase { "huge_negative_exponent", "1e-999999999999", 0.0 }),
    Name);

// Reading stops at the first character that cannot continue the number. An exponent counts only if
// a digit follows its optional sign, so "1e+-2" gives 1, while "1e1.5" gives 10. A sign with no
// digits after it yields plain 0.0, not -0.0, and the bitwise comparison checks that. Only spaces
// are skipped in front, not tabs or newlines.
INSTANTIATE_TEST_SUITE_P(Malformed, ReadFieldTest,
    testing::Values(
        ReadCase { "trailing_space", "10 ", 10.0 },
        ReadCase { "comma", "2,5", 2.0 },
        ReadCase { "exponent_without_digits", "1e", 1.0 },
        ReadCase { "exponent_sign_without_digits", "1e+", 1.0 },
        ReadCase { "exponent_minus_without_digits", "1e-x", 1.0 },
        ReadCase { "exponent_double_sign", "1e+-2", 1.0 },
        ReadCase { "fractional_exponent", "1e1.5", 10.0 },
        ReadCase { "trailing_letters", "1.5e3x", 1500.0 },
        ReadCase { "second_point", "1..2", 1.0 },
        ReadCase { "inner_space", " 1 2", 1.0 },
        ReadCase { "letters", "abc", 0.0 },
        ReadCase { "point_only", ".", 0.0 },
        ReadCase { "minus_only", "-", 0.0 },
        ReadCase { "plus_only", "+", 0.0 },
        ReadCase { "spaces_only", "   ", 0.0 },
        ReadCase { "sign_point", "-.", 0.0 },
        ReadCase { "point_exponent", ".e5", 0.0 },
        ReadCase { "space_after_sign", "- 5", 0.0 },
        ReadCase { "two_signs", "--5", 0.0 },
        ReadCase { "plus_minus", "+-5", 0.0 },
        ReadCase { "tab_is_not_a_space", "\t5", 0.0 },
        ReadCase { "newline_is_not_a_space", "\n5", 0.0 },
        ReadCase { "nan", "nan", 0.0 },
        ReadCase { "inf", "inf", 0.0 },
        ReadCase { "minus_infinity", "-infinity", 0.0 },
        ReadCase { "hex", "0x10", 0.0 },
        ReadCase { "hex_float", "0x1p3", 0.0 },
        ReadCase { "no_break_space_after", "5\xC2\xA0", 5.0 },
        ReadCase { "no_break_space_before", "\xC2\xA0" "5", 0.0 },
        ReadCase { "fullwidth_digit", "\xEF\xBC\x95", 0.0 },
        ReadCase { "arabic_indic_digit", "\xD9\xA1", 0.0 },
        ReadCase { "embedded_nul", std::string("7\0" "8", 3), 7.0 },
        ReadCase { "control_character", "\x01" "1", 0.0 }),
    Name);

// 1 + 2^-53 + 2^-64 is the midpoint between the extended values 1 + 2^-53 (even) and
// 1 + 2^-53 + 2^-63. The first rounding to 64 bits decides which side of the double midpoint
// 1 + 2^-53 the value lands on, so digits thousands of places down still count.
const std::string kExtendedMidpoint = "1.0000000000000001110765125711399292640635394491255283355712890625";
// The next double above 1.
const double kOneUp = 1.0 + std::ldexp(1.0, -52);

// At the exact midpoint the extended rounding ties down to 1 + 2^-53, and the second rounding ties
// to 1. A lone 1 after 3000 more zeros lifts the extended value to 1 + 2^-53 + 2^-63, past the
// double midpoint, so the result is kOneUp. Replacing the last 5 by 4 and a run of nines stays
// just below the midpoint and gives 1.
INSTANTIATE_TEST_SUITE_P(DoubleRounding, ReadFieldTest,
    testing::Values(
        // Correct rounding straight to double would give 1 + 2^-52; the extended value is
        // 1 + 2^-53, a tie that goes to the even 1.
        ReadCase { "above_double_midpoint_within_extended_half_ulp",
                   "1.0000000000000001110231494954629083427022351315827108919620513916015625", 1.0 },
        ReadCase { "extended_midpoint_ties_to_even", kExtendedMidpoint, 1.0 },
        ReadCase { "far_digit_above_extended_midpoint", Cat({ kExtendedMidpoint, Repeat(3000, '0'), "1" }), kOneUp },
        ReadCase { "far_digit_below_extended_midpoint",
                   Cat({ std::string_view(kExtendedMidpoint).substr(0, kExtendedMidpoint.size() - 1), "4",
                         Repeat(3000, '9') }),
                   1.0 },
        ReadCase { "far_digit_above_with_exponent",
                   Cat({ "0.01", std::string_view(kExtendedMidpoint).substr(2), Repeat(3000, '0'), "1e2" }), kOneUp }),
    Name);

// Digit count and exponent must be weighed together, as neither alone tells the size: a 1 in
// decimal place 100001 with exponent 100001 is exactly 1, and so is a 1 with 5000 zeros scaled by
// e-5000.
INSTANTIATE_TEST_SUITE_P(LongTexts, ReadFieldTest,
    testing::Values(
        ReadCase { "many_leading_zeros", Cat({ Repeat(100000, '0'), "1" }), 1.0 },
        ReadCase { "many_fraction_zeros_then_exponent", Cat({ ".", Repeat(100000, '0'), "1e100001" }), 1.0 },
        ReadCase { "many_digits_scaled_down", Cat({ "1", Repeat(5000, '0'), "e-5000" }), 1.0 },
        ReadCase { "many_digits_then_garbage", Cat({ "2", Repeat(5000, '0'), "e-5000 and more" }), 2.0 },
        ReadCase { "long_exponent", Cat({ "1e", Repeat(5000, '0'), "2" }), 100.0 },
        ReadCase { "tiny_denormal_from_long_text", Cat({ "0.", Repeat(323, '0'), "49406564584124654" }),
                   std::ldexp(1.0, -1074) }),
    Name);

TEST(ReadField, BeyondTheDoubleRangeIsOverflow)
{
    // The last text looks tiny but is not: its 1 stands in decimal place 10001, and e10400 makes
    // it 10^399.
    const std::vector<std::string> texts = { "1e309", "-1e309", "1.7976931348623159e308", "1e999999999999",
                                             "1e99999999999999999999999999", Cat({ "1", Repeat(400, '0') }),
                                             Cat({ "0.", Repeat(10000, '0'), "1e10400" }) };
    for (const std::string& text : texts) {
        try {
            (void)ReadField(text);
            // Reached only when ReadField returned. The failure is not fatal, so the remaining
            // texts are still tried.
            ADD_FAILURE() << text.substr(0, 40) << " did not fail";
        } catch (const FpError& e) {
            EXPECT_EQ(e.kind(), FpError::Kind::Overflow) << text.substr(0, 40);
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
    }
}

TEST(ReadField, IgnoresTheProcessLocale)
{
    // Qt sets the C locale from the environment; a comma locale must not change the reading.
    const CommaLocale comma;
    // Without a comma locale in force the checks below would pass without proving anything, so the
    // test reports itself as skipped.
    if (!comma.Active()) GTEST_SKIP() << "no comma locale installed";
    EXPECT_EQ(ReadField("2.5"), 2.5);
    // A reader that followed the locale, as strtod does, would give 2.5 here and stop at the point
    // in "2.5".
    EXPECT_EQ(ReadField("2,5"), 2.0);
    EXPECT_EQ(ReadField("-1.25e-1"), -0.125);
}

} // namespace
} // namespace rollograph
