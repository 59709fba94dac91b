#include "core/figures/picture_text.h"

#include <charconv>
#include <string_view>

namespace rollograph {

PictureSink::PictureSink(std::ostream& out) : out_(out)
{
    buffer_.reserve(kChunk + 4096);
}

PictureSink& PictureSink::Number(double value)
{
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
