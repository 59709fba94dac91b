#include "core/numbers/fp.h"

#include <cmath>

namespace rollograph {

const char* FpError::what() const noexcept
{
    switch (kind_) {
    case Kind::Invalid: return "Invalid floating point operation";
    case Kind::DivisionByZero: return "Floating point division by zero";
    case Kind::Overflow: return "Floating point overflow";
    }
    return "Invalid floating point operation";
}

namespace fp_detail {

void StoreFailed(Ext v)
{
    // The double was not finite: v was NaN, or it rounded to an infinity.
    throw FpError(std::isnan(v) ? FpError::Kind::Invalid : FpError::Kind::Overflow);
}

void DivideFailed(Ext a, Ext b)
{
    // The quotient was NaN or the divisor zero. A NaN operand is Invalid whatever the other
    // is; then 0/0 is Invalid and x/0 DivisionByZero; what remains is inf/inf, Invalid.
    if (std::isnan(a) || std::isnan(b)) throw FpError(FpError::Kind::Invalid);
    if (b == 0) throw FpError(a == 0 ? FpError::Kind::Invalid : FpError::Kind::DivisionByZero);
    throw FpError(FpError::Kind::Invalid);
}

void PixelFailed() { throw FpError(FpError::Kind::Invalid); }

} // namespace fp_detail

} // namespace rollograph
