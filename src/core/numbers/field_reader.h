#pragma once
// The locale-independent decimal reader of every numeric field.
//
// Grammar: spaces* [+-]? (digits "." digits? | "." digits | digits) ([eE] [+-]? digits)? end.
// An empty text reads as 0. A text that is not well formed reads as its longest well-formed
// prefix ("10 " -> 10, "2,5" -> 2, "1e" -> 1), or 0 when it has none ("abc"). Never reports
// bad form. The value is built with a 64-bit mantissa and then rounded to double.

#include <cstdint>
#include <string>
#include <string_view>

namespace rollograph {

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
