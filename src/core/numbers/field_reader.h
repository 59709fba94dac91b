#pragma once
// The locale-independent decimal reader of every numeric field.
//
// Grammar: spaces* [+-]? (digits "." digits? | "." digits | digits) ([eE] [+-]? digits)? end.
// An empty text reads as 0. A text that is not well formed reads as its longest well-formed
// prefix ("10 " -> 10, "2,5" -> 2, "1e" -> 1), or 0 when it has none ("abc"). Never reports
// bad form. The value is built with a 64-bit mantissa and then rounded to double.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rollograph {

// A text's longest prefix in the grammar, in parts: the sign, the digits before and after the
// point (views into the text), the exponent (its digits capped, so that a huge one stays huge),
// and where the prefix ends. Nothing when the text has no such prefix (no digit before the
// exponent), which an empty text has neither.
struct DecimalPrefix {
    bool negative = false;
    std::string_view integer, fraction;
    int64_t exponent = 0;
    std::size_t end = 0;  // the prefix is text[0, end)
};
std::optional<DecimalPrefix> ParseDecimalPrefix(std::string_view text);

// Throws FpError Overflow when the value lies beyond the range of a double; a value below it
// gives 0 or a denormal without error.
double ReadField(std::string_view text);

// The shortest decimal, digits · 10^exponent, that ReadField turns back into `value` (finite,
// > 0), written by `format`. Each length from 1 to 17 digits tries the nearest decimal and its
// neighbours on either side: the reader rounds twice (to 64 bits, then to double), so it may
// accept a neighbour that correct rounding would not, or (rarely) refuse the nearest one.
// Seventeen digits always read back.
std::string ShortestTextReadingBack(double value, std::string (*format)(uint64_t digits, int exponent));

} // namespace rollograph
