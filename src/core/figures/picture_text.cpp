#include "core/figures/picture_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace rollograph {

PictureSink::PictureSink(std::ostream& out) : out_(out)
{
    buffer_.reserve(kChunk + 4096);
}

namespace {

// Wide enough for any double in fixed notation with the decimals the writers use.
using DecimalBuffer = char[400];

// `value` with `decimals` (0 to 9) fixed decimals, rounded as to_chars rounds its exact binary
// value (to nearest, ties to even), in `text`; to_chars's own where that cannot be told
// quickly: a tie, or too large for the scaled value to be held exactly. The writers format two
// numbers a point, and to_chars with a precision took as long as the rest of a picture.
std::string_view Fixed(DecimalBuffer& text, double value, int decimals)
{
    static constexpr double kScale[] = { 1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9 };
    static constexpr uint64_t kUnits[] = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000 };
    if (decimals >= 0 && decimals <= 9 && std::fabs(value) * kScale[decimals] < 1e15) {
        const double scale = kScale[decimals];
        double scaled = std::nearbyint(value * scale);
        // Exact while the scaled value's bits lie within 53 of the units'; where not, rounded
        // monotonically, so a rest that stays off a half is on the right side of it.
        const double rest = std::fma(value, scale, -scaled);
        if (std::fabs(rest) != 0.5) {
            if (rest > 0.5) scaled += 1;
            if (rest < -0.5) scaled -= 1;
            const auto n = static_cast<uint64_t>(std::fabs(scaled));
            char* p = text;
            if (std::signbit(value)) *p++ = '-';
            p = std::to_chars(p, text + sizeof text, n / kUnits[decimals]).ptr;
            if (decimals > 0) {
                *p++ = '.';
                uint64_t fraction = n % kUnits[decimals];
                for (int i = decimals - 1; i >= 0; --i) {
                    p[i] = static_cast<char>('0' + fraction % 10);
                    fraction /= 10;
                }
                p += decimals;
            }
            return { text, static_cast<std::size_t>(p - text) };
        }
    }
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return { text, static_cast<std::size_t>(result.ptr - text) };
}

// `value` as DecimalText gives it, in `text`.
std::string_view Decimals(DecimalBuffer& text, double value, int decimals)
{
    std::string_view digits = Fixed(text, value, decimals);
    if (digits.find('.') != std::string_view::npos) {
        while (digits.ends_with('0')) digits.remove_suffix(1);
        if (digits.ends_with('.')) digits.remove_suffix(1);
    }
    if (digits == "-0") digits = "0";
    return digits;
}

} // namespace

PictureSink& PictureSink::Number(double value)
{
    DecimalBuffer text;
    buffer_ += Fixed(text, value, 2);
    return *this;
}

std::string DecimalText(double value, int decimals)
{
    DecimalBuffer text;
    return std::string(Decimals(text, value, decimals));
}

PictureSink& PictureSink::Decimal(double value, int decimals)
{
    // Straight into the buffer: the plots write two of these a point.
    DecimalBuffer text;
    buffer_ += Decimals(text, value, decimals);
    return *this;
}

void PictureSink::Flush()
{
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    passed_ += buffer_.size();
    buffer_.clear();
}

} // namespace rollograph
