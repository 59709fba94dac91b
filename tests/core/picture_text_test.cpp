// The writers' numbers: fixed decimals, rounded as the exact binary value rounds, ties to even.

#include "core/figures/picture_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>
#include <string>

namespace rollograph {
namespace {

std::string Number(double value)
{
    std::ostringstream out;
    PictureSink sink(out);
    sink.Number(value);
    sink.Flush();
    return out.str();
}

TEST(PictureText, NumberRoundsTheExactValue)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0.00" },
        { -0.0, "-0.00" },
        { -0.001, "-0.00" },                   // the sign stays on what rounds to zero
        { 0.005, "0.01" },                     // a hair above the half, though value * 100 is 0.5
        { 2.675, "2.67" },                     // a hair below the half
        { -1.005, "-1.00" },
        { 0.125, "0.12" },                     // exact ties, to even
        { 0.375, "0.38" },
        { 499.995, "500.00" },                 // carried into the whole part
        { 1e13, "10000000000000.00" },
        { 123456789012345.67, "123456789012345.67" },  // past exact hundredths
        { 5e-324, "0.00" },
    };
    for (const Case& c : cases) EXPECT_EQ(Number(c.value), c.text) << c.value;
}

// to_chars's fixed precision, trailing zeros dropped as DecimalText drops them.
std::string Trimmed(double value, int decimals)
{
    char text[400];
    std::string digits(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr);
    if (digits.find('.') != std::string::npos) {
        while (digits.ends_with('0')) digits.pop_back();
        if (digits.ends_with('.')) digits.pop_back();
    }
    return digits == "-0" ? "0" : digits;
}

TEST(PictureText, NumbersAgreeWithFixedPrecision)
{
    // Thousandths and half-hundredths across a plane and beyond: the ties and near-ties.
    for (int i = -700000; i <= 700000; i += 7) {
        for (const double value : { i / 1000.0, i / 200.0, i / 20000.0, i * 1e7 / 3 }) {
            char text[400];
            const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
            ASSERT_EQ(Number(value), std::string(text, result.ptr)) << value;
            for (const int decimals : { 0, 3, 4, 6 }) ASSERT_EQ(DecimalText(value, decimals), Trimmed(value, decimals)) << value;
        }
    }
}

} // namespace
} // namespace rollograph
