#pragma once
// Test helper: which arithmetic error, if any, a call raises.

#include "core/numbers/fp.h"

#include <optional>

namespace rollograph {

template <class F>
std::optional<FpError::Kind> ErrorOf(F&& f)
{
    try {
        f();
    } catch (const FpError& e) {
        return e.kind();
    }
    return std::nullopt;
}

} // namespace rollograph
