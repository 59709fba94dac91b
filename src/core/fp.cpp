#include "core/fp.h"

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

double Store(Ext v)
{
    if (std::isnan(v)) throw FpError(FpError::Kind::Invalid);
    // The conversion rounds to nearest under the default rounding mode; anything at or past
    // DBL_MAX plus half an ulp becomes infinite, and so does an infinite v.
    const double d = static_cast<double>(v);
    if (std::isinf(d)) throw FpError(FpError::Kind::Overflow);
    return d;
}

Ext Divide(Ext a, Ext b)
{
    if (std::isnan(a) || std::isnan(b)) throw FpError(FpError::Kind::Invalid);
    if (b == 0) throw FpError(a == 0 ? FpError::Kind::Invalid : FpError::Kind::DivisionByZero);
    const Ext q = a / b;
    if (std::isnan(q)) throw FpError(FpError::Kind::Invalid);  // inf / inf
    return q;
}

int32_t ToPixel(Ext v)
{
    if (std::isnan(v)) throw FpError(FpError::Kind::Invalid);
    // Rounded exactly in extended precision (ties to even under the default mode), then the
    // rounded value is range-checked: 2147483647.5 becomes 2147483648 and fails, while
    // -2147483648.5 becomes -2147483648 and passes.
    const Ext r = std::nearbyint(v);
    if (r < -2147483648.0L || r > 2147483647.0L) throw FpError(FpError::Kind::Invalid);
    return static_cast<int32_t>(r);
}

} // namespace rollograph
