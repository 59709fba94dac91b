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

// `value` in hundredths, rounded as to_chars rounds its exact binary value (to nearest, ties to
// even), in `text`; false when that cannot be told quickly: a tie, or too large for the
// hundredths to be held exactly. The writers format two numbers a point, and to_chars's fixed
// precision took as long as the rest of a picture.
bool QuickHundredths(double value, char (&text)[32], std::size_t& length)
{
    if (!(std::fabs(value) < 1e13)) return false;
    double hundredths = std::nearbyint(value * 100);
    // Exact: the product's bits lie within 53 of the integer's.
    const double rest = std::fma(value, 100, -hundredths);
    // A rest rounded to a half may not be a tie at all: left to to_chars.
    if (std::fabs(rest) == 0.5) return false;
    if (rest > 0.5) hundredths += 1;
    if (rest < -0.5) hundredths -= 1;
    auto n = static_cast<uint64_t>(std::fabs(hundredths));
    char* p = text;
    if (std::signbit(value)) *p++ = '-';
    p = std::to_chars(p, text + sizeof text, n / 100).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + n % 100 / 10);
    *p++ = static_cast<char>('0' + n % 10);
    length = static_cast<std::size_t>(p - text);
    return true;
}

} // namespace

PictureSink& PictureSink::Number(double value)
{
    char quick[32];
    std::size_t length = 0;
    if (QuickHundredths(value, quick, length)) {
        buffer_.append(quick, length);
        return *this;
    }
    // Wide enough for any double in fixed notation with two decimals.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    buffer_.append(text, result.ptr);
    return *this;
}

namespace {

// Wide enough for any double in fixed notation with the decimals the writers use.
using DecimalBuffer = char[400];

// `value` as DecimalText gives it, in `text`.
std::string_view Decimals(DecimalBuffer& text, double value, int decimals)
{
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string_view digits(text, static_cast<std::size_t>(result.ptr - text));
    if (digits.find('.') != std::string_view::npos) {
        while (digits.ends_with('0')) digits.remove_suffix(1);
        if (digits.ends_with('.')) digits.remove_suffix(1);
    }
    if (digits == "-0") digits = "0";
    return digits;
}

} // namespace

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
