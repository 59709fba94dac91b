#include "core/figures/picture_text.h"

#include <charconv>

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

std::string DecimalText(double value, int decimals)
{
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string_view digits(text, static_cast<std::size_t>(result.ptr - text));
    if (digits.find('.') != std::string_view::npos) {
        while (digits.ends_with('0')) digits.remove_suffix(1);
        if (digits.ends_with('.')) digits.remove_suffix(1);
    }
    if (digits == "-0") digits = "0";
    return std::string(digits);
}

PictureSink& PictureSink::Decimal(double value, int decimals)
{
    buffer_ += DecimalText(value, decimals);
    return *this;
}

void PictureSink::Flush()
{
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    passed_ += buffer_.size();
    buffer_.clear();
}

} // namespace rollograph
