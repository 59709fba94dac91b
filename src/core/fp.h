#pragma once
// Extended arithmetic. Every value is formed in `Ext` (long double: a 64-bit mantissa on
// x86-64) and rounded to double when it is stored. The three arithmetic errors are one
// exception type whose what() is the exact message the user sees (without a full stop).
// Every check happens before the store, so a failing value is never stored.

#include <cstdint>
#include <exception>

namespace rollograph {

using Ext = long double;

class FpError : public std::exception {
public:
    enum class Kind { Invalid, DivisionByZero, Overflow };

    explicit FpError(Kind kind) noexcept : kind_(kind) { }
    Kind kind() const noexcept { return kind_; }
    // "Invalid floating point operation", "Floating point division by zero",
    // "Floating point overflow".
    const char* what() const noexcept override;

private:
    Kind kind_;
};

// Rounds v to the nearest double. Throws Overflow when that double is infinite and
// Invalid when v is NaN. Underflow to a denormal or to zero is not an error.
double Store(Ext v);

// a / b in extended precision. Throws Invalid for 0/0 and DivisionByZero for x/0, x != 0.
Ext Divide(Ext a, Ext b);

// Nearest 32-bit integer, ties to even. Throws Invalid when that integer lies outside
// -2147483648 ... 2147483647, or when v is NaN.
int32_t ToPixel(Ext v);

} // namespace rollograph
