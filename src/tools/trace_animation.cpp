#include "tools/trace_animation.h"

#include "app/io/animation_file.h"
#include "core/recipe/quote.h"
#include "tools/run_progress.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace rollograph::trace {
namespace {

struct FileOption {
    std::string_view name;
    AnimationFormat format;
    const char* kind;  // as the messages name the file
};
constexpr std::array<FileOption, 4> kFiles = { {
    { "--gif", AnimationFormat::Gif, "GIF" },
    { "--webm", AnimationFormat::WebM, "WebM" },
    { "--mp4", AnimationFormat::Mp4, "MP4" },
    { "--animated-svg", AnimationFormat::Svg, "animated SVG" },
} };

// The value of option `name` at args[i]: after '=' in the same argument, else the next one.
// Nothing when args[i] is not that option.
std::optional<std::string_view> ValueOf(std::string_view name, const std::vector<std::string_view>& args,
                                        std::size_t& i)
{
    const std::string_view arg = args[i];
    if (arg == name) return i + 1 < args.size() ? args[++i] : std::string_view();
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') return arg.substr(name.size() + 1);
    return std::nullopt;
}

template <typename Number>
bool Whole(std::string_view text, Number& n)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

} // namespace

std::optional<bool> ParseAnimationOption(const std::vector<std::string_view>& args, std::size_t& i,
                                         AnimationOutputs& outputs, std::string& why)
{
    for (const FileOption& o : kFiles) {
        const std::optional<std::string_view> value = ValueOf(o.name, args, i);
        if (!value) continue;
        if (value->empty()) {
            why = std::string(o.name) + " needs a file name";
            return false;
        }
        for (const auto& [format, file] : outputs.files) {
            if (format == o.format) {
                why = std::string(o.name) + " is given twice";
                return false;
            }
        }
        outputs.files.emplace_back(o.format, std::string(*value));
        return true;
    }
    if (const std::optional<std::string_view> value = ValueOf("--fps", args, i)) {
        int fps = 0;
        if (!Whole(*value, fps) || fps < kMinFps || fps > kMaxFps) {
            why = "--fps takes a number of frames a second from 1 to 50";
            return false;
        }
        outputs.options.timing.fps = fps;
        return true;
    }
    if (const std::optional<std::string_view> value = ValueOf("--duration", args, i)) {
        double seconds = -1;
        if (!Whole(*value, seconds) || !std::isfinite(seconds) || seconds < 0 || seconds > kMaxCapSeconds) {
            why = "--duration takes a number of seconds from 0 (no limit) to 10000000";
            return false;
        }
        outputs.options.timing.seconds = seconds;
        return true;
    }
    if (const std::optional<std::string_view> value = ValueOf("--scale", args, i)) {
        if (*value != "1" && *value != "2") {
            why = "--scale takes 1 or 2";
            return false;
        }
        outputs.options.scale = *value == "1" ? 1 : 2;
        return true;
    }
    return std::nullopt;
}

int WriteAnimations(const AnimationOutputs& outputs, const std::optional<std::string>& recipe,
                    const std::string& recipeWhy, int64_t maxFrames, bool showProgress)
{
    for (const auto& [format, file] : outputs.files) {
        const FileOption* option = nullptr;
        for (const FileOption& o : kFiles)
            if (o.format == format) option = &o;
        std::string why = recipeWhy;
        bool written = false;
        if (recipe) {
            // The recipe ran within the budget already: each of its replays here stays within it.
            RunProgress progress(maxFrames, showProgress);
            written = io::WriteAnimationFile(file, *recipe, format, outputs.options, why, &progress);
            progress.Done();
        }
        if (!written) {
            std::fprintf(stderr, "rollograph-trace: cannot write the %s file '%s': %s\n", option->kind,
                         QuotePath(file).c_str(), why.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace rollograph::trace
