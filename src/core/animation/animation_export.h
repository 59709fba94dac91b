#pragma once
// Saving the animation of a recipe's figure: the recipe replayed on fresh windowless panels and
// every frame it shows (core/animation/frame_schedule.h) encoded as it comes, into a GIF, a
// WebM or MP4 video, or an SVG whose trace draws itself. The desktop program and the twin both
// save animations through this one call.

#include "core/animation/animation_formats.h"
#include "core/animation/animation_frames.h"
#include "core/animation/frame_schedule.h"
#include "core/animation/seekable_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace rollograph {

struct AnimationOptions {
    TimingOptions timing;
    int scale = 1;  // 1 or 2: GIF and video pictures 500 or 1000 pixels a side; the SVG ignores it
};

// Reads `recipeText` (core/recipe/recipe.h), replays it and writes its animation into `out`,
// which is empty, with `recipeText` as the file's recipe (GIF comment, the videos' "comment"
// tag, SVG metadata). The frames are encoded and written as they come: what is held does not
// grow with the animation's length.
//
// On failure returns false and `why` says what is wrong, as a phrase a message can quote: the
// options, "line N: REASON" for a word of the recipe, a recipe that draws no animation frame,
// the encoder's fault, or a write the file refused (whose own reason is the file's to give).
// Those found before the encoding starts leave `out` untouched; after that, `out` may hold part
// of a file and is to be discarded. `progress` is told of the frames of both replays, after
// every frame encoded too, of the count between them when it is an AnimationProgress, and once
// more when the file is complete; it may throw to cancel: the exception leaves this function.
bool SaveAnimation(std::string_view recipeText, AnimationFormat format, const AnimationOptions& options,
                   SeekableFile& out, std::string& why, ReplayProgress* progress = nullptr);

// The format a file's name asks for by its extension (AnimationFileFormatForName); nothing for
// any other name.
std::optional<AnimationFormat> AnimationFormatForName(std::string_view fileName);
// The extension of the format's files, with its dot: ".gif", ".webm", ".mp4", ".svg".
std::string AnimationExtension(AnimationFormat format);

// The phrase `why` gives for a recipe that draws no animation frame.
inline constexpr std::string_view kNoAnimationFrames = "the recipe draws no animation frame to save";

} // namespace rollograph
