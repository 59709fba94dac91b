#pragma once
// The text of the derived top of the world window: fixed point with two decimals.
//
// The magnitude is first rounded to 18 significant digits (17 decimals below 10), then that
// digit string is rounded half up at the second decimal: 0.125 -> "0.13", 2.675 -> "2.67".
// Every negative value gets a "-", also one that rounds to zero (-0.004 -> "-0.00").
// From 1e36 on the shortest exponent form that reads back to the same double is used.

#include <string>

namespace rollograph {

std::string TwoDecimals(double value);

} // namespace rollograph
