#pragma once
// A byte count as the program's messages give a limit: "64 MiB", "1 MiB", "512 KiB",
// "100 bytes". A message about a limit is built from the limit's constant with it, so that the
// message follows the constant.

#include <cstddef>
#include <string>

namespace rollograph {

// Whole mebibytes or kibibytes where the count is a multiple of one, else bytes.
std::string SizeText(std::size_t bytes);

} // namespace rollograph
