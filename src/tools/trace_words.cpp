/*
 * Turns the arguments into one CommandLine, or into the reason why they cannot be read. A first
 * pass looks for a request for help or the version and ends the reading there. The second goes
 * from left to right and sorts the arguments into words, flags and options with a value, matching
 * option names against tables. Rules that need the whole line, such as which options apply, wait
 * until that pass is over. The first failure ends the reading with its message in `why`.
 */
#include "tools/trace_words.h"

#include "core/recipe/near_miss.h"
#include "core/recipe/quote.h"
#include "tools/trace_options.h"
#include "tools/messages.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <charconv>

namespace rollograph::trace {

namespace {

// Handled by name, not through a table: OptionNames adds it by hand, and so does the check for
// unknown options in ParseCommandLine.
constexpr std::string_view kMaxFrames = "--max-frames";
constexpr std::string_view kInformationOptions[] = { "--help", "-h", "--version" };

bool IsPlotValue(std::string_view name)
{
    const auto& names = PlotValueOptions();
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsSheetValue(std::string_view name)
{
    const auto& names = SheetValueOptions();
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsAnimationValue(std::string_view name)
{
    const auto& names = AnimationValueOptions();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Every option's name, for "did you mean".
std::vector<std::string_view> OptionNames()
{
    // A kind of option left out here would still be read, but a misspelling of it would get no
    // suggestion.
    std::vector<std::string_view> names(std::begin(kInformationOptions), std::end(kInformationOptions));
    for (const FileOption& o : FileOptions()) names.push_back(o.name);
    for (const FlagOption& o : FlagOptions()) names.push_back(o.name);
    names.push_back(kMaxFrames);
    names.insert(names.end(), PlotValueOptions().begin(), PlotValueOptions().end());
    names.insert(names.end(), AnimationValueOptions().begin(), AnimationValueOptions().end());
    names.insert(names.end(), SheetValueOptions().begin(), SheetValueOptions().end());
    return names;
}

// Reads the --max-frames count.
bool ReadFrameBudget(std::string_view value, int64_t& n)
{
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole value must be the number: "10x" stops short of the end and " 10" does not start. A
    // count too large for int64_t comes back with an error code, so it is refused before the range
    // is looked at.
    return !value.empty() && ec == std::errc() && end == value.data() + value.size() && n >= 1 &&
           n <= kMaxFrameBudget;
}

} // namespace

std::optional<Word> ParseWord(std::string_view arg, std::string& why)
{
    return ParseCommand(arg, TextForm::Raw, why);
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string_view>& args, std::string& why)
{
    CommandLine cl;
    if (args.empty()) {
        why = _("no words and no options: nothing to do");
        return std::nullopt;
    }
    // Asking for help or the version wins over everything else on the line.
    for (const std::string_view arg : args) {
        // Only the bare spelling counts, even where another option would take it as its value:
        // `--png --help` shows the help. `--help=x` passes by and is refused in the second pass.
        if (arg == "--help" || arg == "-h") {
            cl.help = true;
            return cl;
        }
        if (arg == "--version") {
            cl.version = true;
            return cl;
        }
    }
    std::vector<std::string_view> given;  // the options with a value, each allowed once
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Words never start with "-": anything that does is an option.
        if (!arg.starts_with('-')) {
            std::optional<Word> w = ParseWord(arg, why);
            if (!w) {
                why = Format(_("argument %1: %2"), { std::to_string(i + 1), why });
                return std::nullopt;
            }
            cl.words.push_back(std::move(*w));
            // Kept in step with `words`, so that a word that fails while running can be traced
            // back to its argument. For `--max-frames 50 Setting Start` the positions are 3 and 4.
            cl.positions.push_back(static_cast<int>(i + 1));
            continue;
        }
        const std::size_t eq = arg.find('=');
        // Only the first '=' splits: `--png=a=b.png` names the file a=b.png. Without one, the name
        // is the whole argument; `--png=` leaves a value that is present but empty.
        const std::string_view name = arg.substr(0, eq);
        std::optional<std::string_view> value;
        if (eq != std::string_view::npos) value = arg.substr(eq + 1);

        const auto flag = std::find_if(FlagOptions().begin(), FlagOptions().end(),
                                       [&](const FlagOption& o) { return o.name == name; });
        const auto file = std::find_if(FileOptions().begin(), FileOptions().end(),
                                       [&](const FileOption& o) { return o.name == name; });
        // The bare forms have returned above, so an information option found here carries an '='
        // and is refused for its value.
        const bool information = std::find(std::begin(kInformationOptions), std::end(kInformationOptions), name) !=
                                 std::end(kInformationOptions);
        if (flag != FlagOptions().end() || information) {
            if (value) {
                why = Format(_("option '%1' takes no value"), { name });
                return std::nullopt;
            }
            if (flag != FlagOptions().end()) flag->set(cl);
            continue;
        }
        const bool plot = IsPlotValue(name), animation = IsAnimationValue(name), sheet = IsSheetValue(name);
        if (file == FileOptions().end() && name != kMaxFrames && !plot && !animation && !sheet) {
            why = Format(_("unknown option '%1'"), { Quote(name) }) + DidYouMean(name, OptionNames());
            return std::nullopt;
        }
        // Looked at before the value is taken, so a repeat is told as a repeat even when nothing
        // follows it. The name alone is compared, so `--png=a --png b` is refused too.
        if (std::find(given.begin(), given.end(), name) != given.end()) {
            why = Format(_("%1 is given twice: it takes one value"), { name });
            return std::nullopt;
        }
        given.push_back(name);
        // The next argument is taken whatever it starts with, so "-" and negative numbers can be
        // values. Moving `i` keeps it from being read again as a word or an option.
        if (!value && i + 1 < args.size()) value = args[++i];
        if (name == kMaxFrames) {
            int64_t n = 0;
            if (!value || !ReadFrameBudget(*value, n)) {
                why = _("--max-frames takes a number of frames from 1 to 1000000000000");
                return std::nullopt;
            }
            cl.maxFrames = n;
            continue;
        }
        if (plot || animation || sheet) {
            // The value may still be missing here, when the option ends the line; the readers get
            // the optional as it is and have to deal with that.
            if (!(plot        ? ReadPlotValue(name, value, cl.plot, why)
                  : animation ? ReadAnimationValue(name, value, cl.animation.options, why)
                              : ReadSheetValue(name, value, cl.sheetItem, why)))
                return std::nullopt;
            continue;
        }
        if (!value || value->empty()) {
            why = Format(_("%1 needs a file name"), { name });
            return std::nullopt;
        }
        if (*value == "-") {
            if (!file->streams) {
                why = Format(file->input ? _("%1 cannot read standard input: give it a file name")
                                         : _("%1 cannot write to standard output: give it a file name"),
                             { name });
                return std::nullopt;
            }
            // Inputs do not compete for standard output, so `--from -` and `--png -` pass this
            // check together.
            if (!file->input) {
                if (!cl.toStandardOutput.empty()) {
                    why = Format(_("only one output can go to standard output, and %1 has it"), { cl.toStandardOutput });
                    return std::nullopt;
                }
                // TraceRun also goes by this: when it is set, the run's lines move to standard
                // error and stay out of the file's bytes.
                cl.toStandardOutput = std::string(name);
            }
        }
        // An entry with neither `animation` nor `figure` must have `target` set, as that is the
        // member filled. Animations pile up in a list, while figures are kept one to a format.
        if (file->animation)
            cl.animation.files.emplace_back(*file->animation, *value);
        else if (file->figure)
            cl.figures[*file->figure] = std::string(*value);
        else
            cl.*(file->target) = std::string(*value);
    }
    // An option may stand before the output it serves, so whether it applies is known only now.
    if (!RefuseWhatDoesNotApply(cl, given, why)) return std::nullopt;
    if (!LayOutPage(cl.plot.page, Session::kPlaneSize, Session::kPlaneSize, why)) {
        why = Format(_("--page, --size and --margin: %1"), { why });
        return std::nullopt;
    }
    return cl;
}

} // namespace rollograph::trace
