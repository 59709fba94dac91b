#include "core/numbers/two_decimal.h"

#include "core/numbers/field_reader.h"
#include "core/locale_testing.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace rollograph {
namespace {

struct TextCase {
    const char* name;
    double value;
    const char* text;
};

class TwoDecimalsTest : public testing::TestWithParam<TextCase> { };

TEST_P(TwoDecimalsTest, Shows)
{
    EXPECT_EQ(TwoDecimals(GetParam().value), GetParam().text) << GetParam().value;
}

std::string Name(const testing::TestParamInfo<TextCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Fixed, TwoDecimalsTest,
    testing::Values(
        TextCase { "zero", 0.0, "0.00" },
        TextCase { "negative_zero_is_not_negative", -0.0, "0.00" },
        TextCase { "ten", 10.0, "10.00" },
        TextCase { "minus_seventy_five", -75.0, "-75.00" },
        TextCase { "twenty_five", 25.0, "25.00" },
        TextCase { "two_thirds", 400.0 / 600.0, "0.67" },
        // Exact tie at the third decimal: half up.
        TextCase { "exact_tie_goes_up", 0.125, "0.13" },
        // Stored a little below: the 17-decimal rounding lifts them onto the tie.
        TextCase { "below_tie_lifted_by_first_rounding", 0.015, "0.02" },
        TextCase { "lifted_with_carry_into_units", 0.995, "1.00" },
        // Stored far enough below that 17 decimals keep them below.
        TextCase { "below_tie_stays_below", 2.675, "2.67" },
        TextCase { "one_point_oh_oh_five", 1.005, "1.00" },
        TextCase { "carry_to_two_digits", 9.999, "10.00" },
        TextCase { "carry_to_three_digits", 99.995, "100.00" },
        TextCase { "eighteen_digits_above_ten", 12.345, "12.35" },
        TextCase { "carry_past_nines", 999.9999, "1000.00" },
        TextCase { "negative_rounds_to_zero", -0.004, "-0.00" },
        TextCase { "negative_denormal", -std::ldexp(1.0, -1074), "-0.00" },
        TextCase { "positive_rounds_to_zero", 0.004, "0.00" },
        TextCase { "negative_carry", -9.999, "-10.00" },
        TextCase { "tiny_positive", 1e-300, "0.00" },
        // With 16 integer digits only two decimals survive the first rounding, which goes to
        // the even digit: ...0.125 -> ...0.12, ...0.375 -> ...0.38.
        TextCase { "first_rounding_tie_to_even_down", 1e15 + 0.125, "1000000000000000.12" },
        TextCase { "first_rounding_tie_to_even_up", 1e15 + 0.375, "1000000000000000.38" },
        TextCase { "integer_digits_beyond_eighteen", 1e35, "99999999999999996900000000000000000.00" },
        TextCase { "largest_fixed", std::nextafter(1e36, 0.0), "999999999999999895000000000000000000.00" }),
    Name);

INSTANTIATE_TEST_SUITE_P(Exponent, TwoDecimalsTest,
    testing::Values(
        TextCase { "threshold", 1e36, "1e+36" },
        TextCase { "negative_threshold", -1e36, "-1e+36" },
        TextCase { "with_fraction_digits", 1.5e300, "1.5e+300" },
        TextCase { "nine_digits", 123456789e30, "1.23456789e+38" },
        TextCase { "largest_double", DBL_MAX, "1.7976931348623157e+308" },
        // The reader rounds to 64 bits first. Here it takes a 16-digit text, one digit shorter
        // than correct rounding needs, to the same double...
        TextCase { "reader_accepts_a_shorter_text", 4.5444687401422793e+173, "4.544468740142279e+173" },
        // ...and here it turns the 16-digit text that correct rounding would accept into the
        // neighbouring double, so 17 digits are needed.
        TextCase { "reader_refuses_the_shortest_round_trip", 3.268675172706407e+282,
                   "3.2686751727064067e+282" }),
    Name);

// From 1e36 on the text must read back through the field reader to the very same double and
// be no longer than the shortest round-trip form.
TEST(TwoDecimals, ExponentFormReadsBackAndIsShortest)
{
    const double starts[] = { 1e36, 3.0e36, 7.777e100, 1e200, 1.2345678901234567e300, DBL_MAX / 3 };
    for (const double start : starts) {
        double v = start;
        for (int step = 0; step < 200; ++step, v = std::nextafter(v, DBL_MAX)) {
            const std::string text = TwoDecimals(v);
            const double back = ReadField(text);
            EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
            char shortest[64];
            const auto end = std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::scientific).ptr;
            EXPECT_LE(text.size(), static_cast<std::size_t>(end - shortest)) << text;
            const std::string negative = TwoDecimals(-v);
            EXPECT_EQ(negative, "-" + text);
        }
    }
}

TEST(TwoDecimals, IgnoresTheProcessLocale)
{
    const CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma locale installed";
    EXPECT_EQ(TwoDecimals(2.675), "2.67");
    EXPECT_EQ(TwoDecimals(1e15 + 0.375), "1000000000000000.38");
    EXPECT_EQ(TwoDecimals(1.5e300), "1.5e+300");
}

} // namespace
} // namespace rollograph
