/*
 * Reads the values of --fps, --duration and --scale into AnimationOptions, and writes one
 * animation by replaying the picture's recipe. A value is stored only after it passes its check,
 * so a refused one leaves the options unchanged. WriteAnimation needs the recipe that the finished
 * run left, and passes the caller's reason on when there is none.
 */
#include "tools/trace_animation.h"

#include "io/animation_file.h"
#include "core/recipe/quote.h"
#include "tools/run_progress.h"
#include "tools/messages.h"

#include <charconv>
#include <cmath>

namespace rollograph::trace {
namespace {

template <typename Number>
bool Whole(std::string_view text, Number& n)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be used up: "12x" stops at the x and "25.5" read as an int at the point,
    // and both are refused. A number too large for the type is refused through `ec`.
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

} // namespace

const std::vector<std::string_view>& AnimationValueOptions()
{
    static const std::vector<std::string_view> names = { "--fps", "--duration", "--scale" };
    return names;
}

bool ReadAnimationValue(std::string_view name, std::optional<std::string_view> value, AnimationOptions& options,
                        std::string& why)
{
    // A missing value is treated as an empty text, which none of the options accepts, so it gets
    // the same message as a wrong one.
    const std::string_view text = value.value_or(std::string_view());
    if (name == "--fps") {
        int fps = 0;
        if (!Whole(text, fps) || fps < kMinFps || fps > kMaxFps) {
            why = _("--fps takes a number of frames a second from 1 to 50");
            return false;
        }
        options.timing.fps = fps;
        return true;
    }
    if (name == "--duration") {
        double seconds = -1;
        // from_chars also reads "inf" and "nan", hence the test for a finite number.
        if (!Whole(text, seconds) || !std::isfinite(seconds) || seconds < 0 || seconds > kMaxCapSeconds) {
            why = _("--duration takes a number of seconds from 0 (no limit) to 10000000");
            return false;
        }
        options.timing.seconds = seconds;
        return true;
    }
    if (name == "--scale") {
        if (text != "1" && text != "2") {
            why = _("--scale takes 1 or 2");
            return false;
        }
        options.scale = text == "1" ? 1 : 2;
        return true;
    }
    why = Format(_("unknown option '%1'"), { Quote(name) });
    return false;
}

bool WriteAnimation(io::AtomicFile& file, AnimationFormat format, const AnimationOutputs& outputs,
                    const std::optional<std::string>& recipe, const std::string& recipeWhy, int64_t maxFrames,
                    std::FILE* terminal, std::string& why)
{
    if (!recipe) {
        why = recipeWhy;
        return false;
    }
    // The recipe ran within the budget already: its replay here stays within it.
    RunProgress progress(maxFrames, terminal);
    const bool written = io::WriteAnimation(file, *recipe, format, outputs.options, why, &progress);
    // Clears the progress line before the caller prints a message, as `why` may be about to be
    // shown.
    progress.Done();
    return written;
}

} // namespace rollograph::trace
