// The field reader under texts no one types on purpose: very long texts, non-ASCII bytes,
// control characters, exponents far beyond the double range, and other languages' number
// syntax. Each gives the value of its longest well-formed prefix, or the overflow error;
// none may crash or take more than linear time.

#include "core/numbers/field_reader.h"
#include "core/numbers/fp.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace rollograph {
namespace {

// Runs ReadField over tables of awkward texts, each paired with the exact double it must give or
// with the overflow error. The tables are built with Reads and Overflows and grouped into suites
// by kind of text, and one parameterised test body serves them all. That body takes one of two
// paths: it demands an FpError of kind Overflow, or it compares the result bit for bit. ShowText
// supplies the readable form of a text for traces and listings, since the raw texts can be 100,000
// bytes long or hold unprintable bytes.
constexpr std::size_t kLong = 100'000;
// Kept as text and without an exponent, so that digits appended by a case carry on its fraction.
constexpr const char* kDoubleRoundingMidpoint =
    "1.0000000000000001110765125711399292640635394491255283355712890625";

struct HostileCase {
    std::string name;
    std::string text;
    bool overflow;  // the reader must throw "Floating point overflow"
    double value;   // otherwise exactly this double, sign of zero included
};

// Builds a case that must give a value; -0.0 and 0 are different expectations here.
HostileCase Reads(std::string name, std::string text, double value) { return { name, text, false, value }; }
// Builds a case that must throw; its value of 0 is a filler that the test never looks at.
HostileCase Overflows(std::string name, std::string text) { return { name, text, true, 0 }; }

std::string Repeat(char c, std::size_t count = kLong) { return std::string(count, c); }

// Shows at most the first 40 bytes, with those outside printable ASCII written as \xHH, and adds
// the full length if anything was cut. A text of 100,002 bytes thus ends in "... (100002 bytes)",
// while one of exactly 40 bytes has no such ending.
std::string ShowText(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size() && i < 40; ++i) {
        // Plain char may be signed. Without the cast a byte such as 0xC2 would be negative, and
        // the shift below would index before the start of kHex.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            // High half first, then low: 0xC2 gives 'C' and then '2'.
            shown += kHex[c >> 4];
            shown += kHex[c & 15];
        }
    }
    if (text.size() > 40) shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

// Test listings show the case by its text, cut short, not by its bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << '"' << ShowText(c.text) << '"'; }

class HostileFieldTest : public ::testing::TestWithParam<HostileCase> { };

TEST_P(HostileFieldTest, ReadsTheValueOfItsWellFormedPrefix)
{
    const HostileCase& c = GetParam();
    SCOPED_TRACE("text: \"" + ShowText(c.text) + "\"");
    if (c.overflow) {
        try {
            const double v = ReadField(c.text);
            // Reached only if ReadField returned. The failure is recorded with the value that was
            // read, which shows whether the reader saturated or wrapped.
            ADD_FAILURE() << "read " << v << " instead of overflowing";
        } catch (const FpError& e) {
            EXPECT_EQ(e.kind(), FpError::Kind::Overflow);
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
        // An overflow case has no value to compare, so the rest of the test does not apply to it.
        return;
    }
    double v = 0;
    // Stops the test on a throw. Otherwise v would still be 0 and would pass as correct in the
    // many cases that expect 0.
    ASSERT_NO_THROW(v = ReadField(c.text));
    // Compares the bits because 0.0 == -0.0 holds for doubles: "-1e-400" must keep its sign bit,
    // and "1e-400" must not have one.
    EXPECT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(c.value))
        << "read " << v << ", expected " << c.value;
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique
// within a suite, so the names are CamelCase words and not the texts themselves.
std::string CaseName(const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; }

// Several texts have a mantissa far outside the double range that the exponent brings back: 1
// followed by 100,000 zeros, times 10^-100000, is 1, and 25 in decimal places 100,000 and 100,001,
// times 10^100000, is 2.5. A reader that overflowed or flushed to zero before applying the
// exponent would fail them.
INSTANTIATE_TEST_SUITE_P(LongTexts, HostileFieldTest,
    ::testing::ValuesIn(std::vector<HostileCase> {
        Overflows("HundredThousandDigits", Repeat('1')),
        Reads("HundredThousandLeadingZeros", Repeat('0') + "42", 42),
        Reads("HundredThousandZerosAfterThePoint", "0." + Repeat('0') + "1", 0),
        Reads("HundredThousandThrees", "0." + Repeat('3'), 1.0 / 3.0),
        Reads("HundredThousandNinesRoundUpToOne", "0." + Repeat('9'), 1),
        Reads("LongMantissaScaledBackByExponent", "1" + Repeat('0') + "e-100000", 1),
        Reads("LongFractionScaledUpByExponent", "0." + Repeat('0', kLong - 1) + "25e100000", 2.5),
        // 1 + 2^-53 + 2^-64: exactly halfway between two neighbouring 64-bit mantissas, the
        // lower of which is itself halfway between two doubles. Ties go to even at both
        // roundings, to 1; a non-zero digit anywhere after it tips both roundings up.
        Reads("DigitFarPastTheMidpointTipsTheRounding", kDoubleRoundingMidpoint + Repeat('0') + "1",
              1.0000000000000002),
        Reads("ZerosPastTheMidpointChangeNothing", kDoubleRoundingMidpoint + Repeat('0'), 1),
        Reads("HundredThousandLeadingSpaces", Repeat(' ') + "7.5", 7.5),
        Reads("HundredThousandTrailingSpaces", "7.5" + Repeat(' '), 7.5),
        Reads("HundredThousandSpacesAlone", Repeat(' '), 0),
        Reads("HundredThousandPoints", Repeat('.'), 0),
        Reads("HundredThousandSigns", Repeat('-'), 0),
        Reads("TrailingGarbageOfHundredThousandBytes", "3" + Repeat('x'), 3),
        Overflows("HundredThousandDigitExponent", "1e" + Repeat('9')),
        Reads("HundredThousandDigitNegativeExponent", "1e-" + Repeat('9'), 0),
        Reads("HundredThousandDigitNegativeExponentOfMinus", "-1e-" + Repeat('9'), -0.0),
        Reads("ZeroWithHundredThousandDigitExponent", "0e" + Repeat('9'), 0),
        Reads("ExponentWithHundredThousandLeadingZeros", "1e+" + Repeat('0') + "5", 1e5),
    }),
    CaseName);

// The exponents 4294967297 and 18446744073709551617 are 2^32 + 1 and 2^64 + 1. Kept in a wrapping
// integer of that width they would become 1, and "1e4294967297" would read as 10 instead of
// overflowing. A zero mantissa stays zero whatever its exponent. At the bottom of the range, the
// two texts around 2.47e-324 lie on either side of half the smallest denormal, so one rounds up to
// it and the other down to 0.
INSTANTIATE_TEST_SUITE_P(Exponents, HostileFieldTest,
    ::testing::ValuesIn(std::vector<HostileCase> {
        Reads("LargestDouble", "1.7976931348623157e308", DBL_MAX),
        Reads("JustBelowTheOverflowRounding", "1.7976931348623158e308", DBL_MAX),
        Overflows("JustBeyondTheDoubleRange", "1.8e308"),
        Overflows("TenToThe309", "1e309"),
        Overflows("NegativeBeyondTheRange", "-1e309"),
        Overflows("BeyondTheExtendedRange", "1e4933"),
        Overflows("ExponentBeyondThirtyTwoBits", "1e4294967297"),
        Overflows("ExponentBeyondSixtyFourBits", "1e18446744073709551617"),
        Reads("SmallestNormal", "2.2250738585072014e-308", DBL_MIN),
        Reads("SmallestDenormal", "4.9406564584124654e-324", 4.9406564584124654e-324),
        Reads("JustAboveHalfTheSmallestDenormal", "2.4703282292062328e-324", 4.9406564584124654e-324),
        Reads("JustBelowHalfTheSmallestDenormal", "2.4703282292062327e-324", 0),
        Reads("UnderflowToZero", "1e-400", 0),
        Reads("UnderflowKeepsTheSign", "-1e-400", -0.0),
        Reads("UnderflowBeyondThirtyTwoBits", "1e-4294967297", 0),
        Reads("ZeroWithHugeExponent", "0e999999999", 0),
        Reads("ZeroFractionWithHugeExponent", "0.000e999999999", 0),
        Reads("MinusZero", "-0", -0.0),
        Reads("HugeMantissaTimesTinyExponent", "1" + Repeat('0', 400) + "e-400", 1),
        Reads("ExponentLetterWithoutDigits", "1e", 1),
        Reads("ExponentSignWithoutDigits", "1e+", 1),
        Reads("ExponentFollowedBySpace", "2e 5", 2),
        Reads("CapitalExponent", "2E3", 2000),
        Reads("PointBeforeExponent", "1.e5", 1e5),
    }),
    CaseName);

// The number ends at the first character that cannot continue it: "0x1A" gives the 0 before the x,
// and "12x34" gives 12. If no digit comes before that point, the value is 0, as for "nan" or
// "+-5". A leading zero does not mean octal, so "0777" is 777.
INSTANTIATE_TEST_SUITE_P(OtherNumberSyntax, HostileFieldTest,
    ::testing::ValuesIn(std::vector<HostileCase> {
        Reads("Nan", "nan", 0),
        Reads("NanUpper", "NAN", 0),
        Reads("NanWithPayload", "nan(0x7)", 0),
        Reads("Inf", "inf", 0),
        Reads("MinusInfinity", "-Infinity", 0),
        Reads("Hexadecimal", "0x1A", 0),
        Reads("HexadecimalUpper", "0X10", 0),
        Reads("HexadecimalFloat", "0x1p3", 0),
        Reads("HexadecimalWithDigitsBeforeX", "12x34", 12),
        Reads("DecimalComma", "2,5", 2),
        Reads("ThousandsSeparator", "1,000", 1),
        Reads("DoubleSign", "+-5", 0),
        Reads("SignThenSpace", "- 5", 0),
        Reads("DoublePoint", "1.2.3", 1.2),
        Reads("LonePoint", ".", 0),
        Reads("PointExponent", ".e5", 0),
        Reads("SignedPointOnly", "-.", 0),
        Reads("Octal", "0777", 777),
        Reads("Binary", "0b101", 0),
        Reads("Underscores", "1_000", 1),
    }),
    CaseName);

// Bytes above 0x7F are never digits, spaces or signs here, so they end a number or keep it from
// starting. Literals such as "\xC2\xA0" "5" are split because a hex escape takes in every hex
// digit that follows it, and the 5 would become part of the escape.
INSTANTIATE_TEST_SUITE_P(NonAscii, HostileFieldTest,
    ::testing::ValuesIn(std::vector<HostileCase> {
        Reads("FullwidthDigits", "\xEF\xBC\x91\xEF\xBC\x92", 0),
        Reads("ArabicIndicDigit", "\xD9\xA3", 0),
        Reads("NoBreakSpaceBefore", "\xC2\xA0" "5", 0),
        Reads("NoBreakSpaceAfter", "5\xC2\xA0", 5),
        Reads("UnicodeMinus", "\xE2\x88\x92" "5", 0),
        Reads("UnicodeMinusInside", "5\xE2\x88\x92" "3", 5),
        Reads("VulgarHalf", "\xC2\xBD", 0),
        Reads("Superscript", "2\xC2\xB2", 2),
        Reads("InvalidUtf8", "\xFF\xFE" "1", 0),
        Reads("InvalidUtf8After", "1\xFF", 1),
        Reads("ByteOrderMark", "\xEF\xBB\xBF" "7", 0),
        Reads("HighBytesOnly", std::string(1000, '\x80'), 0),
    }),
    CaseName);

// Leading spaces are skipped, as the long texts show, but tabs, line ends and other control
// characters are not, so "\t5" reads as 0. Texts with a NUL pass their length, since a std::string
// made from a bare literal would end at the first NUL.
INSTANTIATE_TEST_SUITE_P(ControlCharacters, HostileFieldTest,
    ::testing::ValuesIn(std::vector<HostileCase> {
        Reads("TabBefore", "\t5", 0),
        Reads("TabAfter", "5\t", 5),
        Reads("NewlineBefore", "\n5", 0),
        Reads("NewlineAfter", "5\n", 5),
        Reads("CarriageReturnLineFeed", "\r\n", 0),
        Reads("NulInside", std::string("1\0" "2", 3), 1),
        Reads("NulFirst", std::string("\0" "5", 2), 0),
        Reads("NulsOnly", std::string(64, '\0'), 0),
        Reads("Delete", "\x7F" "5", 0),
        Reads("EscapeSequence", "\x1B[31m5", 0),
        Reads("BellAfterExponentMark", "3e\a", 3),
        Reads("VerticalTabBefore", "\v1", 0),
        Reads("FormFeedBefore", "\f1", 0),
    }),
    CaseName);

} // namespace
} // namespace rollograph
