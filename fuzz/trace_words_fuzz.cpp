// Word sequences through the twin's interpreter: no crash, no hang, and no error line but the
// three arithmetic messages.
//
// The input is split at line ends into at most kMaxWords words, each read by ParseWord as a
// command-line argument would be; words that do not parse are dropped. The animation has no
// frame limit of its own (its length follows the course radius times the number of turns, and
// a course too long for the travelled arc to reach never ends), so a "Start" runs only when
// the set-up state promises at most the frames left in this input's budget.
#include "tools/trace_words.h"

#include "core/mechanism/mechanism.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace rollograph;

constexpr std::size_t kMaxWords = 64;
constexpr long kFrameBudget = 60;  // frames per input, over all its animations

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

class CheckedLines : public trace::Output {
public:
    void Line(std::string_view line) override
    {
        if (line.starts_with("error: ")) {
            if (line != "error: Invalid floating point operation."
                && line != "error: Floating point division by zero."
                && line != "error: Floating point overflow.")
                Fail("unexpected error line: " + std::string(line));
        } else if (line.starts_with("frame ")) {
            ++frames;
        }
    }
    long frames = 0;
};

// Frames the next animation will draw: the loop ends after the first frame whose travelled arc
// (pi/20 a frame) exceeds 2 pi RCourse Turns; at least one. -1 when beyond any budget, or when
// the arc could not get there (past 2^52 steps an added step no longer changes the sum).
long FramesAhead(const Mechanism& m)
{
    const long double course = 6.283185307179586477L * m.RCourse * m.Draw2D.Turns;
    if (!(course >= 0)) return 1;
    const long double frames = std::floor(course / 0.15707963267948966L) + 2;
    return frames > kFrameBudget ? -1 : static_cast<long>(frames);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    std::vector<trace::Word> words;
    std::size_t begin = 0;
    while (begin <= input.size() && words.size() < kMaxWords) {
        std::size_t end = input.find('\n', begin);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view arg = input.substr(begin, end - begin);
        args.push_back(arg);
        std::string why;
        if (std::optional<trace::Word> word = trace::ParseWord(arg, why)) {
            words.push_back(std::move(*word));
        } else if (why.empty()) {
            Fail("ParseWord refused a word without saying why: " + std::string(arg));
        }
        begin = end + 1;
    }
    // The command-line reader sees the same arguments; it must not crash either.
    std::string why;
    (void)trace::ParseCommandLine(args, why);

    CheckedLines out;
    trace::Interpreter interpreter(out, /*quiet=*/false);
    long budget = kFrameBudget;
    for (const trace::Word& word : words) {
        if (word.kind == trace::Word::Kind::Start) {
            const long ahead = FramesAhead(interpreter.mechanism());
            if (ahead < 0 || ahead > budget) continue;
            const long before = out.frames;
            interpreter.Run(word);
            const long drawn = out.frames - before;
            if (drawn > ahead)
                Fail("an animation drew " + std::to_string(drawn) + " frames, expected at most " +
                     std::to_string(ahead));
            budget -= ahead;
        } else {
            interpreter.Run(word);
        }
        const Bitmap& image = interpreter.mechanism().Draw2D.Image();
        if (image.Width() != trace::Interpreter::kPlaneSize || image.Height() != trace::Interpreter::kPlaneSize)
            Fail("the plane changed its size");
    }
    return 0;
}
