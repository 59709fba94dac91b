#pragma once
// A G-code profile file (core/figures/gcode_profile.h), read as every untrusted file is: a
// regular file of at most kMaxGcodeProfileBytes, then checked line by line.

#include "core/figures/gcode_profile.h"

#include <optional>
#include <string>

namespace rollograph::io {

// The profile in the file at `path`. On failure nothing, and `why` gives the fault in lower case
// to follow the file's name: the file's own ("it is a folder", "it is larger than 16 KiB") or
// its content's ("line 3: feed must be from 1 to 100000").
std::optional<GcodeProfile> ReadGcodeProfileFile(const std::string& path, std::string& why);

} // namespace rollograph::io
