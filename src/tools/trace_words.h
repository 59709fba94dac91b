#pragma once
// The command line of rollograph-trace: the control panel's words (core/recipe/command.h, texts raw)
// among the options. The words run in a core Session, the panel without its windows; the help
// text that describes them is trace_help.h's.

#include "core/figures/picture_formats.h"
#include "core/recipe/command.h"
#include "core/recipe/frame_budget.h"
#include "core/recipe/session.h"
#include "tools/plot_options.h"
#include "tools/sheet_options.h"
#include "tools/trace_animation.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph::trace {

// The twin's names for the core's words and session.
using Word = Command;
using Output = SessionOutput;
using Interpreter = Session;

// Reads one word as a command-line argument. On failure returns nothing and says why.
std::optional<Word> ParseWord(std::string_view arg, std::string& why);

struct CommandLine {
    bool help = false;
    bool version = false;
    bool quiet = false;
    std::optional<std::string> png;     // the picture, with its recipe in a text chunk
    std::optional<std::string> recipe;  // the recipe text alone
    std::optional<std::string> from;    // the recipe (or figure file holding one) to start from
    // The figure as each vector picture or plot asked for (core/figures/picture_formats.h).
    std::map<VectorFormat, std::string> figures;
    std::optional<std::string> gcodeProfile;  // the G-code profile file
    std::optional<std::string> sheet;         // the sheet whose outputs are written, instead of words
    std::optional<std::string> addToSheet;    // the sheet the figure of the words joins
    SheetOptions sheetItem;                   // that figure's pen and place
    PlotOptions plot;                         // the page, layers, tolerance, speed, --stats
    AnimationOutputs animation;         // the animations (core/animation/animation_formats.h) and their pacing
    bool closing = false;               // print after how many turns the figure closes
    int64_t maxFrames = kDefaultFrameBudget;  // the frame budget of the whole run, --from included
    std::string toStandardOutput;       // the output option given "-", if any
    std::vector<Word> words;
    std::vector<int> positions;  // of each word among the arguments, from 1
};

// Reads the whole command line (without the program name): options may stand anywhere among
// the words, and --help or --version anywhere makes the rest unread. Every word is checked
// before any runs, and the page laid out (LayOutPage). Every option stands once, with the
// rules of its table: a file option's "-" is standard input for an input that allows it and
// standard output for one output that can stream; an unknown word or option is answered with
// the nearest known one; an option that does not apply (one that serves none of the outputs
// asked for, --landscape on the figure's own page) is refused. An empty line is refused. On
// failure returns nothing and says why.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string_view>& args, std::string& why);

} // namespace rollograph::trace
