#pragma once
// The core's texts (UTF-8, std::string) as the windows show them.

#include <QString>

#include <string_view>

namespace rollograph::app {

inline QString CoreText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace rollograph::app
