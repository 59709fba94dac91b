#include "tools/trace_animation.h"

#include "io/animation_file.h"
#include "core/recipe/quote.h"
#include "tools/run_progress.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rollograph::trace {
namespace {

// The file's kind as the messages name it.
const char* Kind(AnimationFormat format)
{
    switch (format) {
    case AnimationFormat::Gif: return "GIF";
    case AnimationFormat::WebM: return "WebM";
    case AnimationFormat::Mp4: return "MP4";
    case AnimationFormat::Svg: return "animated SVG";
    }
    return "animation";
}

template <typename Number>
bool Whole(std::string_view text, Number& n)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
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
    const std::string_view text = value.value_or(std::string_view());
    if (name == "--fps") {
        int fps = 0;
        if (!Whole(text, fps) || fps < kMinFps || fps > kMaxFps) {
            why = "--fps takes a number of frames a second from 1 to 50";
            return false;
        }
        options.timing.fps = fps;
        return true;
    }
    if (name == "--duration") {
        double seconds = -1;
        if (!Whole(text, seconds) || !std::isfinite(seconds) || seconds < 0 || seconds > kMaxCapSeconds) {
            why = "--duration takes a number of seconds from 0 (no limit) to 10000000";
            return false;
        }
        options.timing.seconds = seconds;
        return true;
    }
    if (name == "--scale") {
        if (text != "1" && text != "2") {
            why = "--scale takes 1 or 2";
            return false;
        }
        options.scale = text == "1" ? 1 : 2;
        return true;
    }
    why = "unknown option '" + Quote(name) + "'";
    return false;
}

int WriteAnimations(const AnimationOutputs& outputs, const std::optional<std::string>& recipe,
                    const std::string& recipeWhy, int64_t maxFrames, bool showProgress)
{
    for (const auto& [format, file] : outputs.files) {
        std::string why = recipeWhy;
        bool written = false;
        if (recipe) {
            // The recipe ran within the budget already: each of its replays here stays within it.
            RunProgress progress(maxFrames, showProgress);
            written = io::WriteAnimationFile(file, *recipe, format, outputs.options, why, &progress);
            progress.Done();
        }
        if (!written) {
            std::fprintf(stderr, "rollograph-trace: cannot write the %s file '%s': %s\n", Kind(format),
                         QuotePath(file).c_str(), why.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace rollograph::trace
