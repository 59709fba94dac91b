#pragma once
// Readable names for the cases of parameterised tests, made from what each case holds, so that
// a test's name says what it tries and stays the same from run to run and build to build.

#include <cstdio>
#include <string>
#include <string_view>

namespace rollograph::support {

// `text` as a test name: letters and digits kept, "-" as "Minus", "." as "p", "+" as "Plus",
// anything else a single "_"; never empty, at most 48 characters.
inline std::string Identifier(std::string_view text)
{
    std::string name;
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            name += c;
        } else if (c == '-') {
            name += "Minus";
        } else if (c == '.') {
            name += 'p';
        } else if (c == '+') {
            name += "Plus";
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    if (name.size() > 48) name.resize(48);
    return name.empty() ? std::string("Empty") : name;
}

// A number as a test name, every digit that tells it apart: 1.5 gives "1p5", -1e+18 "Minus1e18".
inline std::string NumberName(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    std::string name;
    for (const char c : std::string_view(text)) {
        if (c != '+') name += c;
    }
    return Identifier(name == "inf" ? "Infinity" : name == "-inf" ? "-Infinity" : name);
}

} // namespace rollograph::support
