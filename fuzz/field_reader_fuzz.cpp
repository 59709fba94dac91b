// Any bytes through the field reader: no crash, and exactly the value of the reading rules.
//
// The expected value comes from a slow, independent reader: walk the grammar
//   spaces* [+-]? (digits "." digits? | "." digits | digits) ([eE] [+-]? digits)?
// to find the longest well-formed prefix, let strtold (correctly rounded to the 64-bit
// mantissa) read that prefix, then round to double; an infinite double is the overflow error.
#include "core/numbers/field_reader.h"
#include "core/numbers/fp.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest prefix of `text` that is a well-formed number; 0 when there is none.
std::size_t WellFormedPrefix(std::string_view text)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t whole = 0;
    while (i < n && IsDigit(text[i])) ++i, ++whole;
    if (i < n && text[i] == '.') {
        std::size_t j = i + 1, fraction = 0;
        while (j < n && IsDigit(text[j])) ++j, ++fraction;
        if (whole == 0 && fraction == 0) return 0;  // a lone point is no number
        i = j;
    } else if (whole == 0) {
        return 0;
    }
    std::size_t best = i;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t digits = 0;
        while (j < n && IsDigit(text[j])) ++j, ++digits;
        if (digits > 0) best = j;
    }
    return best;
}

struct Expected {
    bool overflow = false;
    double value = 0;
};

Expected Reference(std::string_view text)
{
    const std::size_t length = WellFormedPrefix(text);
    if (length == 0) return { };
    const std::string prefix(text.substr(0, length));
    char* end = nullptr;
    errno = 0;
    const long double wide = std::strtold(prefix.c_str(), &end);
    if (end != prefix.c_str() + prefix.size()) {
        std::fprintf(stderr, "reference reader: strtold stopped early on \"%s\"\n", prefix.c_str());
        std::abort();
    }
    const double rounded = static_cast<double>(wide);
    if (std::isinf(rounded)) return { true, 0 };
    return { false, rounded };
}

void Show(std::string_view text)
{
    std::fputs("text (", stderr);
    std::fprintf(stderr, "%zu bytes): \"", text.size());
    const std::size_t shown = text.size() < 200 ? text.size() : 200;
    for (std::size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02X", c);
    }
    std::fputs(shown < text.size() ? "\"...\n" : "\"\n", stderr);
}

[[noreturn]] void Mismatch(std::string_view text, const Expected& expected, const char* got)
{
    Show(text);
    if (expected.overflow)
        std::fprintf(stderr, "expected: overflow\n");
    else
        std::fprintf(stderr, "expected: %.17g (%a)\n", expected.value, expected.value);
    std::fprintf(stderr, "got: %s\n", got);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Expected expected = Reference(text);
    char got[96];
    try {
        const double value = rollograph::ReadField(text);
        // Bit for bit: the sign of a zero is part of the value ("-0" reads as -0).
        if (!expected.overflow && std::memcmp(&value, &expected.value, sizeof value) == 0) return 0;
        std::snprintf(got, sizeof got, "%.17g (%a)", value, value);
    } catch (const rollograph::FpError& error) {
        if (expected.overflow && error.kind() == rollograph::FpError::Kind::Overflow
            && std::strcmp(error.what(), "Floating point overflow") == 0)
            return 0;
        std::snprintf(got, sizeof got, "FpError \"%s\"", error.what());
    }
    Mismatch(text, expected, got);
}
