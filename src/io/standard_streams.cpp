/*
 * Moves whole byte strings through standard input and output with raw system calls, repeating
 * those that a signal interrupts. Reading gathers blocks up to a cap, while writing collects
 * everything in memory before the first byte leaves.
 */
#include "io/standard_streams.h"

#include "core/numbers/size_text.h"
#include "io/file_read.h"
#include "io/os_error.h"

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <unistd.h>

namespace rollograph::io {

std::optional<std::string> ReadStandardInput(std::size_t cap, std::string& why)
{
    std::string bytes;
    char block[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = OsReason(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        // Checked before the append, so `bytes` never outgrows the cap: with a cap of 100000 and
        // 65536 bytes held, a block of 40000 is refused. Input of exactly `cap` bytes passes.
        if (bytes.size() + static_cast<std::size_t>(n) > cap) {
            why = "it is larger than " + SizeText(cap);
            return std::nullopt;
        }
        bytes.append(block, static_cast<std::size_t>(n));
    }
    why.clear();
    return bytes;
}

bool WriteStandardOutput(const OstreamWriter& write, std::string& why)
{
    std::ostringstream gathered;
    if (!write(gathered, why)) return false;
    const std::string bytes = std::move(gathered).str();
    // Whatever stdio holds goes first, so the bytes keep their place in the stream.
    if (std::fflush(stdout) != 0) {
        why = OsReason(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = OsReason(errno);
            return false;
        }
        // A pipe may take only part of the bytes, so the next call goes on from `done`.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace rollograph::io
