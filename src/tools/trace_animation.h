#pragma once
// The twin's animation outputs: --gif, --webm, --mp4 and --animated-svg FILE, paced and sized
// by --fps, --duration and --scale, written when the words are done from the recipe of the
// picture, through the same save as the program's "Save Animation…" (app/io/animation_file.h).

#include "core/animation/animation_export.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rollograph::trace {

struct AnimationOutputs {
    std::vector<std::pair<AnimationFormat, std::string>> files;  // in the order given
    AnimationOptions options;
};

// Reads the animation option at args[i] (and its value, "--fps 10" or "--fps=10"), advancing
// `i` past a separate value. Nothing when args[i] is no such option; false with `why` when it
// is one whose value is missing or wrong, or a file option given twice.
std::optional<bool> ParseAnimationOption(const std::vector<std::string_view>& args, std::size_t& i,
                                         AnimationOutputs& outputs, std::string& why);

// Writes every file of `outputs` from `recipe` (`recipe` empty: `recipeWhy` says why there is
// none), showing progress as the run does, under the run's frame budget. Returns 0, or 1 once a file cannot be written: the
// message, naming the file, has gone to standard error.
int WriteAnimations(const AnimationOutputs& outputs, const std::optional<std::string>& recipe,
                    const std::string& recipeWhy, int64_t maxFrames, bool showProgress);

} // namespace rollograph::trace
