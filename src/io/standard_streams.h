#pragma once
// The process's standard input and output as a file's source or destination, for a command
// line's "-": read under the same cap as a file, written whole or not at all.

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace rollograph::io {

// Standard input read to its end, at most `cap` bytes. On failure nothing, and `why` gives the
// operating system's reason or "it is larger than …", in lower case.
std::optional<std::string> ReadStandardInput(std::size_t cap, std::string& why);

// Writes to standard output whatever `write` puts into the stream. The bytes are gathered
// first, so a writer that refuses (false, with its reason) or throws writes nothing. On a
// failed write false, and `why` gives the operating system's reason ("broken pipe").
using OstreamWriter = std::function<bool(std::ostream& out, std::string& why)>;
bool WriteStandardOutput(const OstreamWriter& write, std::string& why);

} // namespace rollograph::io
