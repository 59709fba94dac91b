#pragma once
// Extended arithmetic. Every value is formed in `Ext` (long double: a 64-bit mantissa on
// x86-64) and rounded to double when it is stored. The three arithmetic errors are one
// exception type whose what() is the exact message the user sees (without a full stop).
// Every check happens before the store, so a failing value is never stored.
//
// Store, Divide and ToPixel run many times per animation frame, so their usual case is inline
// here: one conversion or operation and one test. Only a failure leaves it, through a call
// that works out which error it is and throws.

#include <cmath>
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

namespace fp_detail {
// The throwing halves of the functions below, out of line. Each is called only when its
// inline half has found a failure, and throws the error that failure is.
[[noreturn]] void StoreFailed(Ext v);
[[noreturn]] void DivideFailed(Ext a, Ext b);
[[noreturn]] void PixelFailed();
} // namespace fp_detail

// Rounds v to the nearest double. Throws Overflow when that double is infinite and
// Invalid when v is NaN. Underflow to a denormal or to zero is not an error.
inline double Store(Ext v)
{
    // The conversion rounds to nearest under the default rounding mode; anything at or past
    // DBL_MAX plus half an ulp becomes infinite, and so does an infinite v. A NaN stays NaN,
    // so one test on the double catches both errors.
    const double d = static_cast<double>(v);
    if (!std::isfinite(d)) [[unlikely]]
        fp_detail::StoreFailed(v);
    return d;
}

// a / b in extended precision. Throws Invalid for 0/0 and DivisionByZero for x/0, x != 0.
inline Ext Divide(Ext a, Ext b)
{
    // A NaN operand, 0/0 and inf/inf all give a NaN quotient; x/0 is the one other failure.
    const Ext q = a / b;
    if (std::isnan(q) || b == 0) [[unlikely]]
        fp_detail::DivideFailed(a, b);
    return q;
}

// Nearest 32-bit integer, ties to even. Throws Invalid when that integer lies outside
// -2147483648 ... 2147483647, or when v is NaN.
inline int32_t ToPixel(Ext v)
{
    // Rounded exactly in extended precision (ties to even under the default mode), then the
    // rounded value is range-checked: 2147483647.5 becomes 2147483648 and fails, while
    // -2147483648.5 becomes -2147483648 and passes. rint rounds as nearbyint does and differs
    // only in raising the inexact flag, which nothing here reads; nearbyint's saving and
    // restoring of the floating-point environment cost far more than the rounding itself.
    const Ext r = std::rint(v);
    if (!(r >= -2147483648.0L && r <= 2147483647.0L)) [[unlikely]]
        fp_detail::PixelFailed();  // also a NaN, which fails both comparisons
    // r is a whole number in the int32 range, so the double holds it exactly and the
    // truncating conversion returns it unchanged.
    return static_cast<int32_t>(static_cast<double>(r));
}

} // namespace rollograph
