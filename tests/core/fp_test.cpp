/*
 * Checks arithmetic on Ext values at its edges: narrowing to double with Store, dividing with
 * Divide, and rounding to int32 with ToPixel. The table tests run a call through ErrorOf, which
 * turns a thrown FpError into its kind and a normal return into nullopt, and compare the result
 * only where no error is expected. Two plain tests add the precision and range a quotient keeps
 * and a random comparison of ToPixel with std::nearbyint. The tables rely on an Ext with at least
 * 64 mantissa bits; with fewer, an input such as 1 + 2^-53 + 2^-63 would collapse into the tie it
 * is meant to miss.
 */
#include "core/numbers/fp.h"
#include "core/fp_testing.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace rollograph {
namespace {

using Kind = FpError::Kind;

// Compares representations, not values, because == calls 0.0 and -0.0 equal and would let a lost
// sign pass.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(FpError, TextsAreTheUserVisibleMessages)
{
    EXPECT_STREQ(FpError(Kind::Invalid).what(), "Invalid floating point operation");
    EXPECT_STREQ(FpError(Kind::DivisionByZero).what(), "Floating point division by zero");
    EXPECT_STREQ(FpError(Kind::Overflow).what(), "Floating point overflow");
    // Binding to a const reference keeps the temporary alive to the end of the test, and compiles
    // only while FpError converts to std::exception, so a general handler sees the same text.
    const std::exception& base = FpError(Kind::Overflow);
    EXPECT_STREQ(base.what(), "Floating point overflow");
}

// --- Store -------------------------------------------------------------------------------

struct StoreCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    Ext in;
    double out;  // when no error
    // An empty value means that Store has to return normally.
    std::optional<Kind> error;
};

class StoreTest : public testing::TestWithParam<StoreCase> { };

TEST_P(StoreTest, RoundsToNearestDoubleOrFails)
{
    const StoreCase& c = GetParam();
    double got = 0;
    // The lambda captures by reference so that the result gets out; if Store throws, got keeps its
    // 0 and is not looked at.
    EXPECT_EQ(ErrorOf([&] { got = Store(c.in); }), c.error);
    if (!c.error) {
        EXPECT_TRUE(SameBits(got, c.out)) << got << " vs " << c.out;
    }
}

// DBL_MAX is 2^1024 - 2^971, so its ulp is 2^971 and half of it 2^970. DBL_MAX plus this half lies
// midway to 2^1024, and since the mantissa of DBL_MAX is odd, the tie goes up and out of range; a
// quarter ulp more than DBL_MAX still rounds back to it.
const Ext kUlpHalfAtMax = std::ldexp(1.0L, 970);  // half an ulp of DBL_MAX

// The ties sit between neighbouring doubles near 1, which are 2^-52 apart: 1 + 2^-53 falls to the
// even 1, while 1 + 3 * 2^-53 rises to the even 1 + 2^-51. Results too small for a double become a
// zero that keeps its sign, without an error. Infinite input counts as Overflow, and NaN of either
// sign, quiet or signaling, as Invalid.
INSTANTIATE_TEST_SUITE_P(Cases, StoreTest,
    testing::Values(
        StoreCase { "exact", 1.5L, 1.5, { } },
        StoreCase { "below_half_ulp_rounds_down", 1.0L + std::ldexp(1.0L, -54), 1.0, { } },
        StoreCase { "tie_to_even_down", 1.0L + std::ldexp(1.0L, -53), 1.0, { } },
        StoreCase { "tie_to_even_up", 1.0L + 3 * std::ldexp(1.0L, -53), 1.0 + std::ldexp(1.0, -51), { } },
        StoreCase { "above_half_ulp_rounds_up", 1.0L + std::ldexp(1.0L, -53) + std::ldexp(1.0L, -63),
                    1.0 + std::ldexp(1.0, -52), { } },
        StoreCase { "negative_zero_kept", -0.0L, -0.0, { } },
        StoreCase { "denormal_is_no_error", std::ldexp(1.0L, -1074), std::ldexp(1.0, -1074), { } },
        StoreCase { "underflow_to_zero_is_no_error", std::ldexp(1.0L, -1100), 0.0, { } },
        StoreCase { "negative_underflow_keeps_sign", -std::ldexp(1.0L, -1100), -0.0, { } },
        StoreCase { "just_below_overflow_threshold", static_cast<Ext>(DBL_MAX) + kUlpHalfAtMax / 2, DBL_MAX, { } },
        StoreCase { "overflow_threshold_is_overflow", static_cast<Ext>(DBL_MAX) + kUlpHalfAtMax, 0, Kind::Overflow },
        StoreCase { "beyond_range", std::ldexp(1.0L, 2000), 0, Kind::Overflow },
        StoreCase { "beyond_range_negative", -std::ldexp(1.0L, 2000), 0, Kind::Overflow },
        StoreCase { "infinity", std::numeric_limits<Ext>::infinity(), 0, Kind::Overflow },
        StoreCase { "negative_infinity", -std::numeric_limits<Ext>::infinity(), 0, Kind::Overflow },
        StoreCase { "largest_extended", std::numeric_limits<Ext>::max(), 0, Kind::Overflow },
        StoreCase { "smallest_extended_denormal", std::numeric_limits<Ext>::denorm_min(), 0.0, { } },
        StoreCase { "nan_is_invalid", std::numeric_limits<Ext>::quiet_NaN(), 0, Kind::Invalid },
        StoreCase { "negative_nan_is_invalid", -std::numeric_limits<Ext>::quiet_NaN(), 0, Kind::Invalid },
        StoreCase { "signaling_nan_is_invalid", std::numeric_limits<Ext>::signaling_NaN(), 0, Kind::Invalid }),
    [](const auto& test) { return std::string(test.param.name); });

// --- Divide ------------------------------------------------------------------------------

struct DivideCase {
    const char* name;
    // Dividend first, then divisor.
    Ext a, b;
    std::optional<Kind> error;
};

class DivideErrorTest : public testing::TestWithParam<DivideCase> { };

TEST_P(DivideErrorTest, ClassifiesZeroDivisors)
{
    const DivideCase& c = GetParam();
    // The quotient is dropped because this table is about errors alone; infinity by 2 passes here
    // whatever value comes back.
    EXPECT_EQ(ErrorOf([&] { (void)Divide(c.a, c.b); }), c.error);
}

// NaN in either operand wins over a zero divisor, so NaN by zero is Invalid. Zero by zero and
// infinity by infinity are Invalid too, whatever the signs, while any other dividend over zero,
// infinity included, is DivisionByZero. Dividing 1 by 2^-1074 gives 2^1074, too big for a double
// but well inside the extended range, hence no error.
INSTANTIATE_TEST_SUITE_P(Cases, DivideErrorTest,
    testing::Values(
        DivideCase { "zero_by_zero", 0.0L, 0.0L, Kind::Invalid },
        DivideCase { "zero_by_negative_zero", 0.0L, -0.0L, Kind::Invalid },
        DivideCase { "negative_zero_by_zero", -0.0L, 0.0L, Kind::Invalid },
        DivideCase { "positive_by_zero", 1.0L, 0.0L, Kind::DivisionByZero },
        DivideCase { "negative_by_zero", -5.0L, 0.0L, Kind::DivisionByZero },
        DivideCase { "denormal_by_zero", std::ldexp(1.0L, -1074), 0.0L, Kind::DivisionByZero },
        DivideCase { "by_denormal_is_fine", 1.0L, std::ldexp(1.0L, -1074), std::nullopt },
        DivideCase { "zero_by_nonzero_is_fine", 0.0L, 3.0L, std::nullopt },
        DivideCase { "nan_is_invalid", std::numeric_limits<Ext>::quiet_NaN(), 1.0L, Kind::Invalid },
        DivideCase { "nan_divisor_is_invalid", 1.0L, std::numeric_limits<Ext>::quiet_NaN(), Kind::Invalid },
        DivideCase { "nan_by_zero_is_invalid", std::numeric_limits<Ext>::quiet_NaN(), 0.0L, Kind::Invalid },
        DivideCase { "positive_by_negative_zero", 1.0L, -0.0L, Kind::DivisionByZero },
        DivideCase { "infinity_by_zero", std::numeric_limits<Ext>::infinity(), 0.0L, Kind::DivisionByZero },
        DivideCase { "infinity_by_infinity", std::numeric_limits<Ext>::infinity(),
                     -std::numeric_limits<Ext>::infinity(), Kind::Invalid },
        DivideCase { "infinity_by_finite_is_no_error", std::numeric_limits<Ext>::infinity(), 2.0L, std::nullopt },
        DivideCase { "finite_by_infinity_is_no_error", 2.0L, std::numeric_limits<Ext>::infinity(), std::nullopt }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Divide, QuotientKeepsTheExtendedMantissa)
{
    const Ext q = Divide(1.0L, 3.0L);
    EXPECT_EQ(q, 1.0L / 3.0L);
    // A quotient that had passed through double would carry 53 mantissa bits and equal this value.
    EXPECT_NE(q, static_cast<Ext>(1.0 / 3.0));
    // Beyond the double range is no error yet: only a store checks that.
    EXPECT_EQ(Divide(static_cast<Ext>(DBL_MAX), 0.5L), static_cast<Ext>(DBL_MAX) * 2);
    // The quotient is just under 2^1025; the line above shows Divide returning it, so the overflow
    // here comes from Store.
    EXPECT_EQ(ErrorOf([] { (void)Store(Divide(static_cast<Ext>(DBL_MAX), 0.5L)); }), Kind::Overflow);
}

// --- ToPixel -----------------------------------------------------------------------------

struct PixelCase {
    const char* name;
    Ext in;
    int32_t out;
    // A flag is enough, since Invalid is the one kind expected from ToPixel, for NaN and
    // out-of-range values alike.
    bool invalid;
};

class ToPixelTest : public testing::TestWithParam<PixelCase> { };

TEST_P(ToPixelTest, NearestTiesToEvenWithinRange)
{
    const PixelCase& c = GetParam();
    int32_t got = 0;
    EXPECT_EQ(ErrorOf([&] { got = ToPixel(c.in); }), c.invalid ? std::optional(Kind::Invalid) : std::nullopt);
    if (!c.invalid) {
        EXPECT_EQ(got, c.out);
    }
}

// The range applies to the rounded value, which makes the two ends differ. 2147483647.5 ties to
// the even 2147483648 and is out, but -2147483648.5 ties to the even -2147483648 and is in. 0.5 +
// 2^-60 must give 1; narrowed to double first, it would become 0.5 and give 0. 2^64 + 2 would look
// like a valid 2 if only its low 64 bits were kept. The minimum is written as -2147483647 - 1
// because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Cases, ToPixelTest,
    testing::Values(
        PixelCase { "half_to_even_zero", 0.5L, 0, false },
        PixelCase { "one_and_a_half_to_two", 1.5L, 2, false },
        PixelCase { "two_and_a_half_to_two", 2.5L, 2, false },
        PixelCase { "minus_half_to_zero", -0.5L, 0, false },
        PixelCase { "minus_one_and_a_half", -1.5L, -2, false },
        PixelCase { "minus_two_and_a_half", -2.5L, -2, false },
        PixelCase { "just_above_half_in_extended", 0.5L + std::ldexp(1.0L, -60), 1, false },
        PixelCase { "just_below_half_in_extended", 0.5L - std::ldexp(1.0L, -60), 0, false },
        PixelCase { "largest", 2147483647.0L, 2147483647, false },
        PixelCase { "largest_plus_almost_half", 2147483647.5L - std::ldexp(1.0L, -32), 2147483647, false },
        PixelCase { "largest_plus_half_rounds_out", 2147483647.5L, 0, true },
        PixelCase { "smallest", -2147483648.0L, -2147483647 - 1, false },
        PixelCase { "smallest_minus_half_rounds_to_even_inside", -2147483648.5L, -2147483647 - 1, false },
        PixelCase { "smallest_minus_more_than_half", -2147483648.5L - std::ldexp(1.0L, -31), 0, true },
        PixelCase { "smallest_minus_less_than_half", -2147483648.5L + std::ldexp(1.0L, -31), -2147483647 - 1, false },
        PixelCase { "negative_zero", -0.0L, 0, false },
        PixelCase { "tiny", std::ldexp(1.0L, -16000), 0, false },
        PixelCase { "odd_plus_half_to_even_above", 1073741825.5L, 1073741826, false },
        PixelCase { "even_plus_half_to_even_below", -1073741824.5L, -1073741824, false },
        PixelCase { "just_past_int32", 2147483648.0L, 0, true },
        PixelCase { "two_to_the_63", std::ldexp(1.0L, 63), 0, true },
        PixelCase { "minus_two_to_the_63", -std::ldexp(1.0L, 63), 0, true },
        PixelCase { "two_to_the_64_plus_two", std::ldexp(1.0L, 64) + 2, 0, true },
        PixelCase { "huge", 1e30L, 0, true },
        PixelCase { "largest_extended", std::numeric_limits<Ext>::max(), 0, true },
        PixelCase { "infinity", std::numeric_limits<Ext>::infinity(), 0, true },
        PixelCase { "negative_infinity", -std::numeric_limits<Ext>::infinity(), 0, true },
        PixelCase { "nan", std::numeric_limits<Ext>::quiet_NaN(), 0, true }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ToPixel, RandomValuesRoundAsNearbyint)
{
    // Around zero, around both ends of the int32 range and far outside it, with every kind of
    // fraction an extended value can carry; the mantissa comes from raw generator bits.
    std::mt19937_64 rng(5151);
    // The second and third centres are the ties at the ends of the range, where a tiny offset
    // decides between a pixel and an error. Offsets stay below 2^33, about 8.6e9, so values around
    // 1e12 are out of range in every case.
    const Ext centres[] = { 0.0L, 2147483647.5L, -2147483648.5L, 1e12L };
    for (int i = 0; i < 100000; ++i) {
        const uint64_t bits = rng();
        const Ext centre = centres[bits % 4];
        // Shifting the draw right by one leaves 63 bits, which an Ext holds exactly. The exponent
        // runs from -30 to -99, so offsets range from billions down to less than 2^-36.
        const Ext offset = std::ldexp(static_cast<Ext>(rng() >> 1), -static_cast<int>((bits >> 2) % 70) - 30);
        const Ext v = (bits >> 9) & 1 ? centre + offset : centre - offset;
        // Rounds in the current rounding mode, which has to be the default, to nearest with ties
        // to even, for this to be the expected answer.
        const Ext r = std::nearbyint(v);
        // Tests r and not v: 2147483647.4 is above the largest int32 but rounds into range.
        const bool inRange = r >= -2147483648.0L && r <= 2147483647.0L;
        int32_t got = 0;
        const std::optional<Kind> error = ErrorOf([&] { got = ToPixel(v); });
        // ASSERT stops at the first mismatch instead of reporting up to 100000 of them. The value
        // is printed as a double, so one very close to a tie may show as the tie itself.
        ASSERT_EQ(error, inRange ? std::nullopt : std::optional(Kind::Invalid)) << static_cast<double>(v);
        if (inRange) {
            // The cast is defined only for values that fit int32_t, so it has to stay behind the
            // range test.
            ASSERT_EQ(got, static_cast<int32_t>(r)) << static_cast<double>(v);
        }
    }
}

} // namespace
} // namespace rollograph
