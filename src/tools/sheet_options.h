#pragma once
// The twin's options for sheets (core/sheet/sheet.h): --sheet FILE writes a sheet's outputs
// from the table of sheet formats (core/sheet/sheet_formats.h), --add-to-sheet FILE appends the
// figure of the words, drawn with --pen-colour and --pen-width, placed with --place, --rotate
// and --width. The command line (trace_words.h) finds the option and its value.

#include "core/sheet/sheet.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph::trace {

// The item --add-to-sheet adds (the files of --sheet and --add-to-sheet are the command line's).
struct SheetOptions {
    SheetItem item;       // the figure's pen and place; no name or recipe yet
    bool placed = false;  // --place given, else the page's centre
};

// The names of the options that take a value (--pen-colour, ...), for the command line's rules.
const std::vector<std::string_view>& SheetValueOptions();

// Reads the value of the option `name`, one of SheetValueOptions(); `value` is nothing when the
// command line ended before it. On failure false, and `why` names the option and what it takes.
bool ReadSheetValue(std::string_view name, std::optional<std::string_view> value, SheetOptions& options,
                    std::string& why);

// A pen's colours: a palette name or "#rrggbb", several joined by '-' for a gradient ("red-blue",
// "navy-#00aa00"; a name holding '-' is taken whole). On failure nothing.
std::optional<std::vector<Colour>> ReadPenColours(std::string_view text);

// The lines of --help for the sheet options and the sheet outputs.
std::string SheetOptionsHelp();

} // namespace rollograph::trace
