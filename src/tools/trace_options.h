#pragma once
// The twin's options as the command line (trace_words.h) reads them: those that take a file,
// from the tables of formats (core/figures/picture_formats.h, core/animation/animation_formats.h)
// and a few more; the flags; and the rule that refuses an option serving none of the outputs
// asked for.

#include "core/sheet/sheet_formats.h"
#include "tools/trace_words.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph::trace {

// An option that takes a file name. Each may stand once. "-" is standard input for an input
// and standard output for an output that `streams` (one at most); for the others, an error.
struct FileOption {
    std::string_view name;
    std::optional<std::string> CommandLine::*target = nullptr;  // null for a figure or an animation
    bool streams = false;
    bool input = false;
    std::optional<VectorFormat> figure = std::nullopt;        // one of CommandLine::figures
    std::optional<AnimationFormat> animation = std::nullopt;  // one of CommandLine::animation's files
};

// The pictures' and plots' options in their table's order, --gcode-profile, --recipe, --from,
// --sheet, --add-to-sheet, then the animations'.
const std::vector<FileOption>& FileOptions();

// An option that takes no value, and what it sets.
struct FlagOption {
    std::string_view name;
    void (*set)(CommandLine& cl);
};
std::span<const FlagOption> FlagOptions();

// The file the command line gives the sheet output `format`, or null.
const std::string* SheetOutputFile(const CommandLine& cl, const SheetFileFormat& format);

// Refuses an option given (`given`, and the flags set in `cl`) that would do nothing: one that
// serves none of the outputs asked for ("--speed does not apply without --stats"),
// --landscape on the figure's own page, or what does not go with --sheet (words, the figure's
// page, an output no sheet is written to; a per-pen output to standard output). On failure false, and `why` says so.
bool RefuseWhatDoesNotApply(const CommandLine& cl, const std::vector<std::string_view>& given, std::string& why);

} // namespace rollograph::trace
