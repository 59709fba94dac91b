#include "core/numbers/field_reader.h"

#include "core/numbers/fp.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rollograph {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Significant digits handed to strtold. Every midpoint between neighbouring long doubles whose
// rounding can still show in the final double (magnitudes from about 2^-1077 up to the double
// range) has fewer than 830 significant digits, so cutting the digits here and standing in a
// single non-zero digit for the rest ("sticky" digit) never changes the double we return.
constexpr std::size_t kMaxDigits = 1100;
// Beyond these decimal magnitudes the result is known without converting.
constexpr int64_t kOverflowMagnitude = 310;    // value >= 10^309: beyond any double
constexpr int64_t kUnderflowMagnitude = -330;  // value < 10^-330: rounds to zero
// The exponent's digits stop counting here; the value is decided long before.
constexpr int64_t kExponentCap = 1'000'000'000'000'000;

} // namespace

std::optional<DecimalPrefix> ParseDecimalPrefix(std::string_view text)
{
    DecimalPrefix d;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';

    // Mantissa: digits, optionally a point and more digits; at least one digit on either side.
    const std::size_t intBegin = i;
    while (i < n && IsDigit(text[i])) ++i;
    d.integer = text.substr(intBegin, i - intBegin);
    if (i < n && text[i] == '.') {
        std::size_t j = i + 1;
        while (j < n && IsDigit(text[j])) ++j;
        if (!d.integer.empty() || j > i + 1) {
            d.fraction = text.substr(i + 1, j - i - 1);
            i = j;
        }
    }
    if (d.integer.empty() && d.fraction.empty()) return std::nullopt;

    // Exponent: taken only when complete ("1e" and "1e+" read as "1").
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) expNegative = text[j++] == '-';
        const std::size_t expBegin = j;
        int64_t e = 0;
        while (j < n && IsDigit(text[j])) {
            if (e < kExponentCap) e = e * 10 + (text[j] - '0');
            ++j;
        }
        if (j > expBegin) {
            d.exponent = expNegative ? -e : e;
            i = j;
        }
    }
    d.end = i;
    return d;
}

double ReadField(std::string_view text)
{
    // Whatever follows the prefix is ignored.
    const std::optional<DecimalPrefix> parsed = ParseDecimalPrefix(text);
    if (!parsed) return 0.0;  // no well-formed prefix
    const bool negative = parsed->negative;
    const int64_t exponent = parsed->exponent;

    // Collect the significant digits: value = 0.d1 d2 d3 ... * 10^magnitude, d1 != 0.
    char buffer[kMaxDigits + 48];
    std::size_t pos = 0;
    if (negative) buffer[pos++] = '-';
    std::size_t kept = 0;
    bool dropped = false;  // a non-zero digit beyond the kept ones
    bool seenNonZero = false;
    int64_t magnitude = 0;
    auto take = [&](char c) {
        if (kept < kMaxDigits) {
            buffer[pos++] = c;
            ++kept;
        } else if (c != '0') {
            dropped = true;
        }
    };
    for (const char c : parsed->integer) {
        if (!seenNonZero && c == '0') continue;
        seenNonZero = true;
        ++magnitude;
        take(c);
    }
    for (const char c : parsed->fraction) {
        if (!seenNonZero) {
            if (c == '0') {
                --magnitude;
                continue;
            }
            seenNonZero = true;
        }
        take(c);
    }
    if (!seenNonZero) return negative ? -0.0 : 0.0;

    magnitude += exponent;
    if (magnitude >= kOverflowMagnitude) throw FpError(FpError::Kind::Overflow);
    if (magnitude <= kUnderflowMagnitude) return negative ? -0.0 : 0.0;

    if (dropped) {
        buffer[pos++] = '1';
        ++kept;
    }
    // Integer mantissa and exponent only: no decimal point, so the C library's locale has
    // nothing to act on.
    const long long scale = static_cast<long long>(magnitude) - static_cast<long long>(kept);
    std::snprintf(buffer + pos, sizeof buffer - pos, "e%lld", scale);

    const Ext wide = std::strtold(buffer, nullptr);  // correctly rounded to 64 bits
    const double value = static_cast<double>(wide);  // and then to double
    if (std::isinf(value)) throw FpError(FpError::Kind::Overflow);
    return value;
}

std::string ShortestTextReadingBack(double value, std::string (*format)(uint64_t digits, int exponent))
{
    const auto readsBack = [value](const std::string& text) {
        try {
            const double back = ReadField(text);
            return std::memcmp(&back, &value, sizeof back) == 0;
        } catch (const FpError&) {
            return false;
        }
    };
    uint64_t power = 1;  // 10^(p-1), the smallest p-digit number
    uint64_t nearest = 0;
    int exponent = 0;
    for (int p = 1; p <= 17; ++p, power *= 10) {
        // "d.ddde-XX": the digits as one integer, and the power of ten of its last digit.
        char buf[64];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, p - 1);
        (void)ec;
        nearest = 0;
        const char* k = buf;
        for (; k != end && *k != 'e'; ++k)
            if (IsDigit(*k)) nearest = nearest * 10 + static_cast<uint64_t>(*k - '0');
        exponent = 0;
        std::from_chars(k + 1 + (k[1] == '+' ? 1 : 0), end, exponent);
        exponent -= p - 1;
        for (const uint64_t candidate : { nearest, nearest - 1, nearest + 1 }) {
            if (candidate < power || candidate >= power * 10) continue;  // tried at another length
            std::string text = format(candidate, exponent);
            if (readsBack(text)) return text;
        }
    }
    return format(nearest, exponent);
}

} // namespace rollograph
