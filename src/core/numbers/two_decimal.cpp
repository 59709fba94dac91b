#include "core/numbers/two_decimal.h"

#include "core/numbers/field_reader.h"
#include "core/numbers/fp.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace rollograph {

namespace {

// "d.ddd...e+XX" from to_chars: the digits without the point, and the exponent.
void SplitScientific(const char* first, const char* last, std::string& digits, int& exponent)
{
    digits.clear();
    const char* p = first;
    for (; p != last && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), last, exponent);
}

// d.ddd e+XX with trailing zeros of the mantissa dropped and at least two exponent digits,
// the style of to_chars.
std::string FormatScientific(uint64_t mantissa, int exponent)
{
    char digits[24] = {};
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, mantissa);
    (void)ec;
    std::size_t count = static_cast<std::size_t>(end - digits);
    exponent += static_cast<int>(count) - 1;
    while (count > 1 && digits[count - 1] == '0') --count;

    std::string out(1, digits[0]);
    if (count > 1) {
        out += '.';
        out.append(digits + 1, count - 1);
    }
    out += exponent < 0 ? "e-" : "e+";
    const int e = exponent < 0 ? -exponent : exponent;
    if (e < 10) out += '0';
    out += std::to_string(e);
    return out;
}

// The shortest exponent form that our own field reader turns back into magnitude.
std::string ExponentForm(double magnitude) { return ShortestTextReadingBack(magnitude, FormatScientific); }

// Adds one unit in the last place of a decimal text of digits and one point.
void IncrementDecimal(std::string& text)
{
    for (std::size_t k = text.size(); k-- > 0;) {
        if (text[k] == '.') continue;
        if (text[k] != '9') {
            ++text[k];
            return;
        }
        text[k] = '0';
    }
    text.insert(text.begin(), '1');
}

} // namespace

std::string TwoDecimals(double value)
{
    if (!std::isfinite(value)) {
        char buf[16];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        (void)ec;
        return std::string(buf, end);
    }
    // -0.0 is not negative and shows as "0.00".
    const std::string sign = value < 0 ? "-" : "";
    const double magnitude = std::fabs(value);

    if (magnitude >= 1e36) return sign + ExponentForm(magnitude);

    // First rounding: 18 significant digits, or 17 decimals below 10. to_chars with a
    // precision is exact and ignores the C locale.
    std::string whole, fraction;
    char buf[80];
    if (magnitude < 10) {
        const auto [end, ec] =
            std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, 17);
        (void)ec;
        char* const point = std::find(buf, end, '.');
        whole.assign(buf, point);
        fraction.assign(point + 1, end);
    } else {
        const auto [end, ec] =
            std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
        (void)ec;
        std::string digits;
        int exponent = 0;
        SplitScientific(buf, end, digits, exponent);
        const std::size_t wholeDigits = static_cast<std::size_t>(exponent) + 1;
        if (wholeDigits >= digits.size()) {
            whole = digits + std::string(wholeDigits - digits.size(), '0');
        } else {
            whole = digits.substr(0, wholeDigits);
            fraction = digits.substr(wholeDigits);
        }
    }
    while (fraction.size() < 3) fraction += '0';

    // Second rounding: half up at the second decimal of that digit string.
    std::string out = whole + '.' + fraction.substr(0, 2);
    if (fraction[2] >= '5') IncrementDecimal(out);
    return sign + out;
}

} // namespace rollograph
