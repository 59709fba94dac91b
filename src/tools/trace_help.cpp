/*
 * Puts together the text of --help, and supplies the usage and version lines. The help is a chain
 * of typed blocks with generated rows between them: the rows for pictures, animations and --from
 * are built from the format tables, and those for plots and sheets come from the files that read
 * these options. HelpText fixes the order of the pieces, and some blocks depend on it: the one
 * with --fps continues the list of animations, and the one with --closing follows the --from row.
 * Typed numbers and names do not follow the code, so a changed limit, word or default has to be
 * changed in the text as well.
 */
#include "tools/trace_help.h"

#include "core/animation/animation_formats.h"
#include "core/figures/picture_formats.h"
#include "tools/help_columns.h"
#include "tools/plot_options.h"
#include "tools/sheet_options.h"
#include "tools/messages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace rollograph::trace {
namespace {

// Kept here in its untranslated form and passed through _ by UsageLine at each call, so the
// language in force at that moment decides the wording.
constexpr const char* kUsage = N_("usage: rollograph-trace [OPTION]... [WORD]...   (--help for all words and options)");

// Two adjacent literals joined by the compiler, so ROLLOGRAPH_VERSION has to be defined as a
// quoted string: "1.2" would give "rollograph-trace 1.2", while a bare 1.2 would not compile.
constexpr std::string_view kVersion = "rollograph-trace " ROLLOGRAPH_VERSION;

constexpr std::string_view kHelp = R"(Usage: rollograph-trace [OPTION]... [WORD]...
  or:  rollograph-trace --help | --version
Run the control panel of Rollograph without windows: the words are what a user does at it.

Runs the words from left to right, as a user would work the control panel, on a
500 x 500 drawing plane. The edit fields start with the panel's start texts
(EditX1 -25, EditX2 25, EditY1 -25, EditY2 25, EditR0 10, EditR1 6, EditR2 2.5,
EditP 1.5, EditN 1, EditV1 1, EditV2 3), circle 1 outside the course, circle 2
inside circle 1, and both directions " +". Every word is checked before the first
one runs. Output goes to standard output, one line per event.

The words are those of a recipe, the text that a picture saved by the program or
by rollograph-trace carries so that it can be made again: one word per line after
the line "rollograph-recipe 1". On the command line a word's text is taken as
typed; in a recipe, backslash is written \\, control characters \n, \r, \t or
\xHH, and the noncharacters U+FFFE and U+FFFF, which the XML of an SVG or PDF
cannot hold, \uFFFE and \uFFFF (a recipe read takes \uHHHH for any character
but a surrogate).

Words:
  NAME=TEXT           Sets the text of the edit field NAME, one of EditX1 EditX2
                      EditY1 EditY2 EditR0 EditN EditR1 EditV1 EditR2 EditV2
                      EditP. Nothing is read until a handler reads it. The
                      panel's EditY2 cannot be typed into; EditY2=TEXT restores
                      the derived top as it stood.
  SetY2, SetY2:WxH    Derives the top of the world window from EditX1, EditX2
                      and EditY1, as leaving an x or y field does, for the
                      500 x 500 plane or for a plane window whose client area
                      is W x H pixels, and prints "EditY2 TEXT".
  SetUvnitrR1, SetUvnitrR2, SetSmysl1, SetSmysl2
                      Clicks the label that flips circle 1 or 2 between outside
                      and inside, or its turning direction, and prints the
                      label's new caption, e.g. "StaticText12 1.Circ In".
  Setting             The set-up command: clears the plane, reads every field,
                      maps the world window and draws the course and the start
                      configuration.
  Start               Runs the animation, each wait for the timer ending at
                      once. After each frame's draw pass it prints
                      "frame K X Y", K counted from 1 and X Y the pen point of
                      that pass, and when the animation has finished
                      "frames N travel T", T the arc that circle 1 has
                      travelled. Numbers have 17 significant digits.
  Undo, Redo          Undoes the last whole step, or redoes the last step
                      undone, as Ctrl+Z and Ctrl+Shift+Z do at the program's
                      windows: a step is a Setting, a Start with all that runs
                      during its animation, a toggle, a field's new text (with
                      the top it derives), a slider position. Undo during an
                      animation ends it where it stands and then undoes its
                      Start. Prints nothing; a word with nothing to undo or
                      redo does nothing.
  TrackBar1=N         Sets the pace slider to N, 1 (fastest) to 10. It changes
                      no pixel; a recipe keeps it to restore the panel.
  @K:WORD             Runs WORD inside the wait after the draw pass of frame K
                      (from 1) of the running animation, as a click during the
                      animation does. Prefixes nest, outermost first:
                      @K:@J:WORD runs in the wait of frame J of an animation
                      started in the wait of frame K. Words at the same place
                      run in their order; a word whose frame never comes (the
                      animation ended first, or none was started there) stops
                      the run.
  @K:Stop             Ends the running animations in the wait of frame K (with
                      any depth of prefixes) where they stand, their circles
                      left on the plane, as Stop (Escape) does at the program's
                      windows; each prints "frames K travel T" with the frame
                      it stood at. The words after it run at the top level.
  @K:Picture          Ends the running animations in the wait of frame K, as
                      @K:Stop does, where a picture taken during an animation
                      stood. The next Start takes the circles over.

An arithmetic error ends the word that caused it and prints the message the
program's error box would show, e.g. "error: Floating point division by zero.".
The words after it still run.

Options:
      --quiet          leave out the frame lines of Start
)";

// After the outputs of pictures, plots and animations.
constexpr std::string_view kHelpOptions = R"(      --fps N          each frame of the animation lasts 1/N s instead (N 1 to 50)
      --duration SECONDS
                       cap the animation at SECONDS (0, the default: no cap): a
                       longer one shows every k-th frame, always the first and
                       the last; the finished picture is held a second more
      --scale 1|2      the GIF's and the videos' pictures 500 or 1000 pixels a
                       side, each pixel enlarged whole; default 1
      --recipe FILE    when the words are done, write the recipe of the picture to
                       FILE: the words that made it, from the last set-up that
                       fixed the whole state on
)";

// After --from.
constexpr std::string_view kHelpAfterFrom = R"(      --closing        when the words are done, print after how many turns the
                       figure that the fields and toggles describe closes, worked
                       out exactly from the field texts: "closes TURNS turns K
                       frames" (TURNS a whole number or a fraction such as 7/2, K
                       the animation's frames; "closes 1 turn K frames"), "does not close within 100000
                       turns", or "cannot tell: REASON"
      --max-frames N   the frame budget: the run stops with an error, writing no
                       file, rather than draw more than N animation frames in all,
                       those of the --from replay included; an animation whose end
                       lies beyond the budget is refused as it starts unless a
                       word is to run in one of its waits. N is 1 to 10^12;
                       default 50000000. With a vector picture or --stats every
                       frame's pen point is held until they are written: 16
                       bytes a frame, so at most 800 MB at the default budget
                       (twice that for a moment while the list grows)
  -h, --help           display this help and exit
      --version        output version information and exit
)";

// Opens with a line break of its own, which makes the blank line after the sheet options; HelpText
// therefore adds none there. The exit statuses repeat in words what the run returns, such as
// kNotWritten and kOverBudget in a sheet's run, so a new cause of failure belongs in this list
// too. The examples are plain text that nothing here runs: after renaming a word or an option,
// look through them by hand.
constexpr std::string_view kHelpTail = R"(
Each option that takes a value stands once. An unknown word or option is refused
with the nearest known one, if one is near ("did you mean 'Setting'?"). An option
that serves only some outputs is refused without one of them: --fps and
--duration without an animation, --scale without a GIF or video, the page and
plot options without the outputs named above; so is --landscape without a paper.

Files:
--from reads only a regular file (a FIFO, a socket, a device or a folder is
refused at once) of at most 64 MiB, whose recipe is at most 1 MiB; a file with
more than one recipe is refused. Each output has a file of its own: two outputs
to one file (the same name, or names of the same file) are refused. Every
output's target is checked before the words run: its folder must exist and be
writable, and the target, if it exists, must not be a folder, a FIFO or a
device. The outputs are written all or none: each goes to a temporary file
beside its target, and the files take their names only once every one of them
is complete, so a failure (a full disk, a file-size limit) leaves every file
that was there untouched. While a run takes long and standard error is a
terminal, its progress is shown there.

Exit status:
  0   every word ran (errors of the mechanism included)
  1   an output file could not be written (a target that cannot be is found
      before anything runs): no file was written, or, should the files fail
      midway through taking their names, the message names those that did
  2   no arguments, an unknown word or option, an option given twice, an
      option that does not apply (see above), two outputs to one file, a page
      that cannot be laid out, or a --from, --gcode-profile, --sheet or
      --add-to-sheet file that cannot be read or holds no valid recipe, profile
      or sheet: nothing ran; or a word whose frame never comes, or a sheet's
      item whose recipe cannot run: the run stopped there
  3   the run would pass the frame budget (--max-frames): it stopped, and no
      file was written

Examples:
  $ rollograph-trace --quiet --png trace.png Setting Start
  $ rollograph-trace --quiet --png paused.png EditN=2 Setting Start @120:SetUvnitrR1 @300:Picture
  $ rollograph-trace --quiet --from paused.png --png again.png Start
  $ rollograph-trace --quiet --png stopped.png Setting Start @400:Stop
  $ rollograph-trace --quiet --svg figure.svg --pdf figure.pdf Setting Start
  $ rollograph-trace --quiet --page A4 --size 180 --pen 0.3 --pdf figure.pdf --stats Setting Start
  $ rollograph-trace --quiet --page A4 --size 180 --gcode figure.gcode Setting Start
  $ rollograph-trace --quiet --gif drawing.gif --duration 10 Setting Start
  $ rollograph-trace --quiet --recipe - Setting Start @50:Stop | rollograph-trace --from - --png again.png
  $ rollograph-trace --closing SetUvnitrR1 EditR0=11 EditR1=11 EditR2=3.5 EditP=1 EditV2=2
  $ rollograph-trace --quiet --add-to-sheet plot.rgsheet --pen-colour red-blue --place 60,80 --width 90 Setting Start
  $ rollograph-trace --sheet plot.rgsheet --svg plot.svg --gcode plot.gcode --stats
)";

// The outputs that are no plots, each from its format's row, and the animations together.
std::string OutputsHelp()
{
    // One row for each picture format that is not plotted, in the table's order, with the option
    // and the help text taken from the format's own row. Plotted formats are passed over, as
    // HelpText adds the help for plots as a section of its own.
    std::string help;
    for (const PictureFileFormat& format : PictureFileFormats())
        if (!format.plotted) help += OptionHelp(std::string(format.option) + " FILE", format.help);
    // Two lists filled side by side, so that the options and the kinds of file come out in the
    // same order. They hold strings of their own because the option is joined with " FILE" here,
    // and a view of that temporary would dangle.
    std::vector<std::string> options, kinds;
    for (const AnimationFileFormat& format : AnimationFileFormats()) {
        options.push_back(std::string(format.option) + " FILE");
        kinds.push_back(std::string(format.description));
    }
    // All animation formats share this one row: the options, joined by commas, stand in the option
    // column, and the kinds are named inside the description. A new format in the table shows up
    // in both places. The frame times of 20 to 200 ms are typed text.
    help += OptionHelp(EitherOf(options, ", "),
                       "when the words are done, write the animation of the picture's recipe to FILE, frame for "
                       "frame as the plane showed it from the last whole set-up on: " + EitherOf(kinds) +
                           "; the recipe goes in the file's comment. Each frame lasts what the slider said as it "
                           "was drawn (20 to 200 ms). The writers go back in the file: FILE cannot be -");
    return help;
}

// --from, with every format that carries the recipe.
std::string FromHelp()
{
    // Holds the names in the order they are first met, pictures before animations, which is the
    // order in which the sentence lists them.
    std::vector<std::string> names;
    // Adds a name only if it is not there yet, so that two rows of the tables with the same name,
    // or a picture and an animation format that share one, are mentioned once. The linear search
    // is enough for lists this short.
    const auto add = [&](std::string_view name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    };
    // Formats that do not carry the recipe are left out, because a file without one gives --from
    // nothing to replay.
    for (const PictureFileFormat& format : PictureFileFormats())
        if (format.carriesRecipe) add(format.name);
    // Every animation carries its recipe.
    for (const AnimationFileFormat& format : AnimationFileFormats()) add(format.name);
    // The recipe text and standard input are named in the fixed part of the sentence, since they
    // are no rows of a format table.
    return OptionHelp("--from FILE", "start from the recipe in FILE, replayed without output, and then run the "
                                     "words; FILE is a recipe text, or a " + EitherOf(names) +
                                         " file written by the program or by rollograph-trace; FILE - is "
                                         "standard input");
}

} // namespace

// The result is a view, so the text that _ returns must outlive the call; a string made for this
// one call would leave the view dangling.
std::string_view UsageLine() { return _(kUsage); }
// The returned view points into a string that lives until the program ends, so callers may keep
// it.
std::string_view HelpText()
{
    // Built at the first call and then reused. Being local, it is not built while other files'
    // globals are still being set up, which matters because the pieces read tables from elsewhere.
    // The blocks are turned into strings because a std::string and a string_view cannot be joined
    // with + directly. The two single line breaks make the blank lines before the plot and the
    // sheet sections; everywhere else a piece has to end its own last line, or the next row would
    // run on from it.
    static const std::string help = std::string(kHelp) + OutputsHelp() + std::string(kHelpOptions) + FromHelp() +
                                    std::string(kHelpAfterFrom) + "\n" +
                                    PlotOptionsHelp() + "\n" + SheetOptionsHelp() + std::string(kHelpTail);
    return help;
}
// Not passed through _, so the line reads the same in every language and a script can rely on its
// form.
std::string_view VersionLine() { return kVersion; }

} // namespace rollograph::trace
