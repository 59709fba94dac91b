#pragma once
// The operating system's reason for a failed call, as the messages quote it.

#include <string>

namespace rollograph::io {

// strerror's text for `error` with its first letter in lower case, so that it can follow a
// file's name: "no space left on device", "permission denied".
std::string OsReason(int error);

} // namespace rollograph::io
