// rollograph-trace: the control panel's words on the command line, without windows.

#include "io/atomic_file.h"
#include "tools/messages.h"
#include "tools/trace_outputs.h"
#include "tools/trace_run.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // A file-size limit is then a write error with its reason, not the end of the process.
    rollograph::io::IgnoreFileSizeSignal();
    rollograph::trace::RemoveTemporaryFilesOnSignals();
    rollograph::trace::UseMessageLanguage();
    // Each line goes out when it is complete, so a reader sees the frames as they come.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOLBF, sizeof buffer);
    return rollograph::trace::RunTrace(std::vector<std::string>(argv + 1, argv + argc), { stdout, stderr });
}
