#pragma once
// rollograph-trace run in-process (tools/trace_run.h), its two streams caught in temporary
// files that the test reads back.

#include "tools/trace_run.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace rollograph::support {

// A stream that a run writes and the test reads back.
class Captured {
public:
    Captured() : file_(std::tmpfile()) { }
    ~Captured()
    {
        if (file_ != nullptr) std::fclose(file_);
    }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    std::FILE* get() const { return file_; }
    std::string Text() const
    {
        std::string text;
        std::rewind(file_);
        char block[4096];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, file_)) > 0;) text.append(block, n);
        return text;
    }

private:
    std::FILE* file_;
};

struct TraceRan {
    int status = -1;
    std::string out, err;
};

inline TraceRan RunTraceInProcess(const std::vector<std::string>& args)
{
    const Captured out, err;
    TraceRan run;
    run.status = trace::RunTrace(args, { out.get(), err.get() });
    run.out = out.Text();
    run.err = err.Text();
    return run;
}

} // namespace rollograph::support
