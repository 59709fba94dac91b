#pragma once
// The whole of rollograph-trace as a function: the command line read (trace_words.h), every
// output's target checked, the words run, the outputs written all or none (trace_outputs.h)
// and the run's last lines printed, with the messages and exit status the program has.

#include <cstdio>
#include <string>
#include <vector>

namespace rollograph::trace {

// Where a run writes. A file output given "-" (--png -, ...) goes to the process's standard
// output whatever `out` is (io/standard_streams.h), and --from - reads the process's standard
// input.
struct TraceStreams {
    // The run's lines, --help and --version; best line-buffered, so that a reader sees each
    // frame as it comes.
    std::FILE* out = stdout;
    // The messages, "rollograph-trace: " before each; the progress line where this is a
    // terminal.
    std::FILE* err = stderr;
};

// The exit statuses RunTrace returns, as --help lists them.
inline constexpr int kDone = 0;
inline constexpr int kNotWritten = 1;
inline constexpr int kRefused = 2;
inline constexpr int kOverBudget = 3;

// Runs the command line `args` (without the program name) and returns the exit status: 0 done,
// 1 an output or the run's lines could not be written, 2 a usage error or an input or word that
// cannot run, 3 the frame budget passed. Both streams are flushed before it returns. The
// process's own set-up (io::IgnoreFileSizeSignal, RemoveTemporaryFilesOnSignals) is main()'s.
int RunTrace(const std::vector<std::string>& args, const TraceStreams& streams);

} // namespace rollograph::trace
