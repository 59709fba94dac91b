#pragma once
// Saved animations as files, for the program and the twin alike: SaveAnimation
// (core/animation/animation_export.h) written atomically (atomic_file.h), the encoded frames
// going to the temporary file as they come, so that a long animation's memory stays flat.

#include "core/animation/animation_export.h"

#include <string>
#include <string_view>

namespace rollograph::io {

class AtomicFile;

// Writes the animation of `recipe` to `path` in `format`. On failure false and `why`: the
// operating system's reason when the file refused a write ("no space left on device", "file
// too large"), else what SaveAnimation or the atomic write says; the file at `path` is then
// untouched. `progress` as SaveAnimation takes it: an exception from it leaves this function
// with the file at `path` untouched.
bool WriteAnimationFile(const std::string& path, std::string_view recipe, AnimationFormat format,
                        const AnimationOptions& options, std::string& why, ReplayProgress* progress = nullptr);

// The same into `file`, open and left for the caller to commit (files that take their names
// together); on failure `file` is to be discarded.
bool WriteAnimation(AtomicFile& file, std::string_view recipe, AnimationFormat format, const AnimationOptions& options,
                    std::string& why, ReplayProgress* progress = nullptr);

} // namespace rollograph::io
