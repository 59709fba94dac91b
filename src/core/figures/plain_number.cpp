#include "core/figures/plain_number.h"

#include <charconv>
#include <cmath>

namespace rollograph {

std::optional<double> ReadPlainNumber(std::string_view text)
{
    // from_chars would also read "inf", "nan" and hexadecimal digits after "0x"-less forms;
    // only digits, one point, a sign and an exponent are let through.
    if (text.empty()) return std::nullopt;
    for (const char c : text) {
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed) return std::nullopt;
    }
    if (text[0] == '+') return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace rollograph
