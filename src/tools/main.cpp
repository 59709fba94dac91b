// rollograph-trace: the control panel's words on the command line, without windows.

#include "tools/png_out.h"
#include "tools/trace_words.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using rollograph::trace::Output;

class StdoutLines : public Output {
public:
    void Line(std::string_view line) override
    {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    namespace trace = rollograph::trace;

    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string why;
    const std::optional<trace::CommandLine> cl = trace::ParseCommandLine(args, why);
    if (!cl) {
        std::fprintf(stderr, "rollograph-trace: %s\n%.*s\n", why.c_str(),
                     static_cast<int>(trace::UsageLine().size()), trace::UsageLine().data());
        return 2;
    }
    if (cl->help) {
        std::fwrite(trace::HelpText().data(), 1, trace::HelpText().size(), stdout);
        return 0;
    }

    // Each line goes out when it is complete, so a reader sees the frames as they come.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOLBF, sizeof buffer);

    StdoutLines out;
    trace::Interpreter interpreter(out, cl->quiet);
    interpreter.Run(cl->words);
    std::fflush(stdout);

    if (cl->png && !trace::WritePng(interpreter.mechanism().Draw2D.Image(), *cl->png, why)) {
        std::fprintf(stderr, "rollograph-trace: cannot write the PNG file '%s': %s\n", cl->png->c_str(),
                     why.c_str());
        return 1;
    }
    return 0;
}
