#pragma once
// The twin's sheets: --sheet FILE, a sheet's outputs written from its items' recipes, and the
// sheet that --add-to-sheet reads and writes back with the figure of the words on top.

#include "io/picture_files.h"
#include "core/sheet/sheet.h"
#include "tools/trace_run.h"
#include "tools/trace_words.h"

#include <optional>
#include <string>

namespace rollograph::trace {

// Runs a command line with --sheet: reads the sheet (a regular file of at most
// kMaxSheetFileBytes), replays each visible item's recipe once for every item holding it,
// within the frame budget (--max-frames, and kMaxSheetFrames in all), writes every output all or
// none, a per-pen output as a file per pen (PerPenFileName), and prints --stats. Returns
// RunTrace's exit status.
int RunSheet(const CommandLine& cl, const TraceStreams& streams);

// The sheet --add-to-sheet adds to: the one in the file at `path`, read as --sheet reads it, or
// a new one (A4, the default page) where no file is. On failure nothing, and `why` names the file
// and the fault.
std::optional<Sheet> SheetToAddTo(const std::string& path, std::string& why);

// Writes `sheet` with the figure of `recipe` added on top, named "Figure N" (N its place from
// the bottom), with the pen and place of `item` (the page's centre unless placed). On failure
// false and `why` (a sheet that would break its limits: CheckSheet's reason).
bool WriteSheetWithFigure(const io::Destination& to, Sheet sheet, const std::string& recipe, const SheetOptions& item,
                          std::string& why);

} // namespace rollograph::trace
