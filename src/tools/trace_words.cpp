#include "tools/trace_words.h"

#include "core/recipe/near_miss.h"
#include "core/recipe/quote.h"
#include "tools/help_columns.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <charconv>

namespace rollograph::trace {

namespace {

// The options that take a file name. Each may stand once. "-" is standard input for an input
// and standard output for an output that `streams` (one at most); for the others, an error.
struct FileOption {
    std::string_view name;
    std::optional<std::string> CommandLine::*target = nullptr;  // null for a figure or an animation
    bool streams = false;
    bool input = false;
    std::optional<VectorFormat> figure = std::nullopt;        // one of CommandLine::figures
    std::optional<AnimationFormat> animation = std::nullopt;  // one of CommandLine::animation's files
};

// The pictures' and plots' options from their table, then the rest.
const std::vector<FileOption>& FileOptions()
{
    static const std::vector<FileOption> options = [] {
        std::vector<FileOption> all;
        for (const PictureFileFormat& format : PictureFileFormats()) {
            if (format.vector)
                all.push_back({ .name = format.option, .streams = true, .figure = format.vector });
            else
                all.push_back({ .name = format.option, .target = &CommandLine::png, .streams = true });
        }
        all.push_back({ .name = "--gcode-profile", .target = &CommandLine::gcodeProfile, .input = true });
        all.push_back({ .name = "--recipe", .target = &CommandLine::recipe, .streams = true });
        all.push_back({ .name = "--from", .target = &CommandLine::from, .streams = true, .input = true });
        // The animation writers go back in the file they write: a file on disk, never a stream.
        for (const AnimationFileFormat& format : AnimationFileFormats())
            all.push_back({ .name = format.option, .animation = format.format });
        return all;
    }();
    return options;
}

// The options that take no value.
struct FlagOption {
    std::string_view name;
    void (*set)(CommandLine& cl);
};
constexpr FlagOption kFlagOptions[] = {
    { "--quiet", [](CommandLine& cl) { cl.quiet = true; } },
    { "--closing", [](CommandLine& cl) { cl.closing = true; } },
    { "--landscape", [](CommandLine& cl) { cl.plot.page.landscape = true; } },
    { "--stats", [](CommandLine& cl) { cl.plot.stats = true; } },
};

// The options that serve only some outputs: given without any of them, they would do nothing,
// which the user is told of rather than left to find out.
struct ServesOnly {
    std::vector<std::string_view> options, outputs;
};
const std::vector<ServesOnly>& ServesOnlyRules()
{
    static const std::vector<ServesOnly> rules = [] {
        std::vector<std::string_view> animations, scaled, vectors, plotted, profiled;
        for (const AnimationFileFormat& format : AnimationFileFormats()) {
            animations.push_back(format.option);
            if (format.scaled) scaled.push_back(format.option);
        }
        for (const PictureFileFormat& format : PictureFileFormats()) {
            if (format.vector) vectors.push_back(format.option);
            if (format.plotted) plotted.push_back(format.option);
            if (format.usesGcodeProfile) profiled.push_back(format.option);
        }
        const auto withStats = [](std::vector<std::string_view> outputs) {
            outputs.push_back("--stats");
            return outputs;
        };
        return std::vector<ServesOnly> {
            { { "--fps", "--duration" }, animations },
            { { "--scale" }, scaled },
            { { "--page", "--size", "--margin", "--pen", "--landscape" }, withStats(vectors) },
            { { "--layers" }, vectors },
            { { "--tolerance" }, withStats(plotted) },
            { { "--speed" }, { "--stats" } },
            { { "--gcode-profile" }, withStats(profiled) },
        };
    }();
    return rules;
}

// Refuses an option given (`given`, and the flags set in `cl`) that would do nothing: one that
// serves none of the outputs asked for, or --landscape on the figure's own page.
bool RefuseWhatDoesNotApply(const CommandLine& cl, const std::vector<std::string_view>& given, std::string& why)
{
    // The figure's page is its own box: there is no paper to turn.
    if (cl.plot.page.landscape && cl.plot.page.paper == Paper::Figure) {
        const bool pageGiven = std::find(given.begin(), given.end(), "--page") != given.end();
        why = std::string("--landscape does not apply ") + (pageGiven ? "to --page figure" : "without --page") +
              ": the page is then the figure's box; give --page a paper to turn";
        return false;
    }
    std::vector<std::string_view> options = given, outputs;
    if (cl.plot.page.landscape) options.push_back("--landscape");
    for (const FileOption& o : FileOptions()) {
        const bool present = o.animation ? std::any_of(cl.animation.files.begin(), cl.animation.files.end(),
                                                       [&](const auto& f) { return f.first == *o.animation; })
                             : o.figure  ? cl.figures.contains(*o.figure)
                                         : !o.input && (cl.*(o.target)).has_value();
        if (present) outputs.push_back(o.name);
    }
    if (cl.plot.stats) outputs.push_back("--stats");
    const auto among = [](const std::vector<std::string_view>& names, std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const ServesOnly& rule : ServesOnlyRules()) {
        if (std::any_of(rule.outputs.begin(), rule.outputs.end(), [&](auto o) { return among(outputs, o); })) continue;
        for (const std::string_view option : rule.options) {
            if (!among(options, option)) continue;
            why = std::string(option) + " does not apply without " + EitherOf(rule.outputs);
            return false;
        }
    }
    return true;
}

constexpr std::string_view kMaxFrames = "--max-frames";
constexpr std::string_view kInformationOptions[] = { "--help", "-h", "--version" };

bool IsPlotValue(std::string_view name)
{
    const auto& names = PlotValueOptions();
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
    std::vector<std::string_view> names(std::begin(kInformationOptions), std::end(kInformationOptions));
    for (const FileOption& o : FileOptions()) names.push_back(o.name);
    for (const FlagOption& o : kFlagOptions) names.push_back(o.name);
    names.push_back(kMaxFrames);
    names.insert(names.end(), PlotValueOptions().begin(), PlotValueOptions().end());
    names.insert(names.end(), AnimationValueOptions().begin(), AnimationValueOptions().end());
    return names;
}

// Reads the --max-frames count.
bool ReadFrameBudget(std::string_view value, int64_t& n)
{
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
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
        why = "no words and no options: nothing to do";
        return std::nullopt;
    }
    // Asking for help or the version wins over everything else on the line.
    for (const std::string_view arg : args) {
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
                why = "argument " + std::to_string(i + 1) + ": " + why;
                return std::nullopt;
            }
            cl.words.push_back(std::move(*w));
            cl.positions.push_back(static_cast<int>(i + 1));
            continue;
        }
        const std::size_t eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        std::optional<std::string_view> value;
        if (eq != std::string_view::npos) value = arg.substr(eq + 1);

        const auto flag = std::find_if(std::begin(kFlagOptions), std::end(kFlagOptions),
                                       [&](const FlagOption& o) { return o.name == name; });
        const auto file = std::find_if(FileOptions().begin(), FileOptions().end(),
                                       [&](const FileOption& o) { return o.name == name; });
        const bool information = std::find(std::begin(kInformationOptions), std::end(kInformationOptions), name) !=
                                 std::end(kInformationOptions);
        if (flag != std::end(kFlagOptions) || information) {
            if (value) {
                why = "option '" + std::string(name) + "' takes no value";
                return std::nullopt;
            }
            if (flag != std::end(kFlagOptions)) flag->set(cl);
            continue;
        }
        const bool plot = IsPlotValue(name), animation = IsAnimationValue(name);
        if (file == FileOptions().end() && name != kMaxFrames && !plot && !animation) {
            why = "unknown option '" + Quote(name) + "'" + DidYouMean(name, OptionNames());
            return std::nullopt;
        }
        if (std::find(given.begin(), given.end(), name) != given.end()) {
            why = std::string(name) + " is given twice: it takes one value";
            return std::nullopt;
        }
        given.push_back(name);
        if (!value && i + 1 < args.size()) value = args[++i];
        if (name == kMaxFrames) {
            int64_t n = 0;
            if (!value || !ReadFrameBudget(*value, n)) {
                why = "--max-frames takes a number of frames from 1 to 1000000000000";
                return std::nullopt;
            }
            cl.maxFrames = n;
            continue;
        }
        if (plot || animation) {
            if (!(plot ? ReadPlotValue(name, value, cl.plot, why)
                       : ReadAnimationValue(name, value, cl.animation.options, why)))
                return std::nullopt;
            continue;
        }
        if (!value || value->empty()) {
            why = std::string(name) + " needs a file name";
            return std::nullopt;
        }
        if (*value == "-") {
            if (!file->streams) {
                why = std::string(name) + (file->input ? " cannot read standard input" : " cannot write to standard output") +
                      ": give it a file name";
                return std::nullopt;
            }
            if (!file->input) {
                if (!cl.toStandardOutput.empty()) {
                    why = "only one output can go to standard output, and " + cl.toStandardOutput + " has it";
                    return std::nullopt;
                }
                cl.toStandardOutput = std::string(name);
            }
        }
        if (file->animation)
            cl.animation.files.emplace_back(*file->animation, *value);
        else if (file->figure)
            cl.figures[*file->figure] = std::string(*value);
        else
            cl.*(file->target) = std::string(*value);
    }
    if (!RefuseWhatDoesNotApply(cl, given, why)) return std::nullopt;
    if (!LayOutPage(cl.plot.page, Session::kPlaneSize, Session::kPlaneSize, why)) {
        why = "--page, --size and --margin: " + why;
        return std::nullopt;
    }
    return cl;
}

} // namespace rollograph::trace
