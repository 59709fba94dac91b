#pragma once
// Numbers in the settings of pages and plots, as a user types them and as files hold them:
// strict and locale-independent, unlike the panel's forgiving field reader.

#include <optional>
#include <string_view>

namespace rollograph {

// A decimal number and nothing else: an optional "-", digits with an optional "." and more
// digits, an optional exponent ("1e3"). No spaces, no "+", no hexadecimal, no "inf" or "nan";
// the value must be finite. Nothing when `text` is not one.
std::optional<double> ReadPlainNumber(std::string_view text);

} // namespace rollograph
