#pragma once
// Reading a file that anyone may have made. Only a regular file is read: its kind is checked
// on the open descriptor before a byte is read, so a FIFO, a socket, a device or a folder is
// refused at once instead of blocking. The buffer is sized to the file, never to the cap.

#include <cstddef>
#include <optional>
#include <string>

namespace rollograph::io {

// The bytes of the regular file at `path`, at most `cap` of them. On failure nothing, and
// `why` gives the fault in a short phrase in lower case that can follow the file's name and a
// colon: the operating system's reason ("no such file or directory", "permission denied"),
// "it is a folder", "it is a FIFO, not a regular file", "it is larger than 64 MiB", ...
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t cap, std::string& why);

} // namespace rollograph::io
