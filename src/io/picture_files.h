#pragma once
// The files of the program and the twin alike: PNG pictures, SVG and PDF figures and recipe
// texts, each written atomically (atomic_file.h), and figure files read back for their recipe
// under the caps (file_read.h). Every failure comes with its reason, in lower case, to follow
// the file's name in a message; a failed write leaves the file at `path` untouched.

#include "core/figures/figure_export.h"
#include "core/figures/png_picture.h"
#include "core/recipe/recipe.h"
#include "io/standard_streams.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace rollograph {
class PlaneFigures;
}

namespace rollograph::io {

class AtomicFile;

// Where an output goes: the file at `path`, written atomically, or standard output (a command
// line's "-"), written whole, or an atomic file already open, filled but left for the caller to
// commit (files that take their names together). A file name converts to its destination.
struct Destination {
    Destination(std::string file) : path(std::move(file)) { }
    static Destination StandardOutput();
    static Destination Uncommitted(AtomicFile& file);
    std::string path;
    bool standardOutput = false;
    AtomicFile* open = nullptr;
};

// The picture as a PNG (core/figures/png_picture.h), with `recipe` unless it is empty.
bool WritePngFile(const Destination& path, const BgrRows& pixels, std::string_view recipe, std::string& why);

// The figures as a `format` picture at the page setup's size, with `recipe` inside where the
// format carries one, as WriteFigure (core/figures/figure_export.h) writes it; a failure to
// write the file is its `why` too.
ExportResult WriteFigureFile(const Destination& path, const PlaneFigures& figures, VectorFormat format,
                             const PageSetup& setup, std::string_view recipe, std::string_view recipeLeftOut = { });

// Whatever `write` puts into the stream (false, with its reason, when it refuses), as the
// writers here write theirs: for files of other kinds.
bool WriteStream(const Destination& path, const OstreamWriter& write, std::string& why);

// The recipe text alone.
bool WriteRecipeFile(const Destination& path, std::string_view recipe, std::string& why);

// The recipe held by the figure file at `path` (a PNG, SVG, PDF, GIF, WebM or MP4 the program
// wrote, or a recipe text): a regular file of at most kMaxFigureFileBytes, read and checked
// (core/animation/figure_file.h). On failure nothing, and `why` says what is wrong.
std::optional<Recipe> ReadFigureFile(const std::string& path, std::string& why);
// The same read from standard input, under the same cap.
std::optional<Recipe> ReadFigureStandardInput(std::string& why);

} // namespace rollograph::io
