#pragma once
// The twin's animation outputs: --gif, --webm, --mp4 and --animated-svg FILE, paced and sized
// by --fps, --duration and --scale, written when the words are done from the recipe of the
// picture, through the same save as the program's "Save Animation…" (app/io/animation_file.h).

#include "io/atomic_file.h"
#include "core/animation/animation_export.h"

#include <cstdint>
#include <cstdio>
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

// The names of the options that pace and size the animations (--fps, --duration, --scale), for
// the command line's rules: each stands once, and a near miss is answered with the nearest name.
// The file options (--gif, ...) are the command line's own (trace_words.cpp).
const std::vector<std::string_view>& AnimationValueOptions();

// Reads the value of the option `name`, one of AnimationValueOptions(); `value` is nothing when
// the command line ended before it. On failure false, and `why` says what the option takes.
bool ReadAnimationValue(std::string_view name, std::optional<std::string_view> value, AnimationOptions& options,
                        std::string& why);

// Writes the `format` animation of `recipe` with the options of `outputs` into `file`, open and
// left for the caller to commit, under the run's frame budget, showing progress on `terminal`
// as the run does (run_progress.h). On failure false and `why` (`recipeWhy` when there is no
// recipe).
bool WriteAnimation(io::AtomicFile& file, AnimationFormat format, const AnimationOutputs& outputs,
                    const std::optional<std::string>& recipe, const std::string& recipeWhy, int64_t maxFrames,
                    std::FILE* terminal, std::string& why);

} // namespace rollograph::trace
