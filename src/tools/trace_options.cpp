/*
 * Lists the options that take a file or no value, and refuses a parsed command line in which an
 * option would have no effect. The tables of formats feed both the list of file options and the
 * rules, so a new format row brings its option into both. RefuseWhatDoesNotApply runs the checks
 * in order: what clashes with --sheet, --dpi without a sheet, --landscape on the figure's own
 * page, then the table of rules against the outputs asked for. The first check that fails sets
 * `why` and ends the run of checks, so the user reads one reason at a time.
 */
#include "tools/trace_options.h"

#include "core/animation/animation_formats.h"
#include "core/figures/picture_formats.h"
#include "core/sheet/sheet_formats.h"
#include "tools/help_columns.h"
#include "tools/messages.h"

#include <algorithm>

namespace rollograph::trace {

namespace {

// Lambdas without captures convert to the plain function pointer FlagOption::set, which lets this
// table be constexpr. What they set in `cl` is what the checks below read back.
constexpr FlagOption kFlagOptions[] = {
    { "--quiet", [](CommandLine& cl) { cl.quiet = true; } },
    { "--closing", [](CommandLine& cl) { cl.closing = true; } },
    { "--landscape", [](CommandLine& cl) { cl.plot.page.landscape = true; } },
    { "--stats", [](CommandLine& cl) { cl.plot.stats = true; } },
};

// The options of the item --add-to-sheet adds: the sheet options but --dpi.
std::vector<std::string_view> ItemOptions()
{
    // A vector of its own, so erasing --dpi leaves the sheet's list as it was. --dpi has a
    // separate rule, since it depends on the sheet's outputs and not on --add-to-sheet.
    std::vector<std::string_view> options = SheetValueOptions();
    options.erase(std::remove(options.begin(), options.end(), "--dpi"), options.end());
    return options;
}

// The options that serve only some outputs: given without any of them, they would do nothing,
// which the user is told of rather than left to find out.
struct ServesOnly {
    // One of `outputs` is enough to let all of `options` through.
    std::vector<std::string_view> options, outputs;
};
const std::vector<ServesOnly>& ServesOnlyRules()
{
    // Built on the first call and shared by later ones.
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
        // Takes its list by value: `vectors` itself must stay without --stats, because the
        // --layers rule uses it plain. --stats counts as an output here since the page and pen
        // options change what it reports on.
        const auto withStats = [](std::vector<std::string_view> outputs) {
            outputs.push_back("--stats");
            return outputs;
        };
        // The order matters to the user: the first unmet rule gives the message. With --fps and
        // --speed given and only --png asked for, both rules are unmet and --fps is the one named.
        return std::vector<ServesOnly> {
            { { "--fps", "--duration" }, animations },
            { { "--scale" }, scaled },
            { { "--page", "--size", "--margin", "--pen", "--landscape" }, withStats(vectors) },
            { { "--layers" }, vectors },
            { { "--tolerance" }, withStats(plotted) },
            { { "--speed" }, { "--stats" } },
            { { "--gcode-profile" }, withStats(profiled) },
            { ItemOptions(), { "--add-to-sheet" } },
            { { "--dpi" }, [] {
                 std::vector<std::string_view> dense;
                 for (const SheetFileFormat& format : SheetFileFormats())
                     if (format.usesDpi) dense.push_back(format.Picture().option);
                 return dense;
             }() },
        };
    }();
    return rules;
}

// A sheet run writes the sheet's outputs from its items' own recipes, on its own page.
bool RefuseWhatDoesNotGoWithSheet(const CommandLine& cl, const std::vector<std::string_view>& given, std::string& why)
{
    if (!cl.words.empty()) {
        why = _("--sheet takes no words: each item of the sheet holds its own recipe");
        return false;
    }
    // Options refused by name. The format tables add theirs below, so an output that gains a sheet
    // format leaves this list by itself.
    std::vector<std::string_view> refused = { "--page", "--size", "--margin", "--pen", "--layers", "--from",
                                              "--recipe", "--add-to-sheet" };
    for (const PictureFileFormat& format : PictureFileFormats())
        if (!SheetFileFormatOf(format.vector)) refused.push_back(format.option);
    for (const AnimationFileFormat& format : AnimationFileFormats()) refused.push_back(format.option);
    // The two calls must give iterators into one container, so AnimationValueOptions() has to
    // return a reference or a view, not a new vector each time.
    refused.insert(refused.end(), AnimationValueOptions().begin(), AnimationValueOptions().end());
    // The flags are read from their fields in `cl`, not from `given`, so they are added under
    // their option names to be searched like the rest. Coming last, they are named only if no
    // option in `given` is refused.
    std::vector<std::string_view> options = given;
    if (cl.plot.page.landscape) options.push_back("--landscape");
    if (cl.closing) options.push_back("--closing");
    refused.push_back("--landscape");
    refused.push_back("--closing");
    for (const std::string_view option : options) {
        if (std::find(refused.begin(), refused.end(), option) == refused.end()) continue;
        why = Format(_("%1 does not go with --sheet, which writes the sheet's outputs on its own page"), { option });
        return false;
    }
    std::vector<std::string_view> outputs;
    for (const SheetFileFormat& format : SheetFileFormats()) outputs.push_back(format.Picture().option);
    outputs.push_back("--stats");
    // A sheet output or --stats is enough; --sheet alone is refused, with the list of what could
    // be added.
    const bool writes = std::any_of(SheetFileFormats().begin(), SheetFileFormats().end(),
                                    [&](const SheetFileFormat& format) { return SheetOutputFile(cl, format); });
    if (!writes && !cl.plot.stats) {
        why = Format(_("--sheet writes nothing without %1"), { EitherOf(outputs) });
        return false;
    }
    for (const SheetFileFormat& format : SheetFileFormats()) {
        const std::string* file = SheetOutputFile(cl, format);
        // Standard output is a single stream and cannot hold one file for each pen.
        if (format.perPen && file && *file == "-") {
            why = Format(_("%1 with --sheet writes a file per pen: give it a file name"), { format.Picture().option });
            return false;
        }
    }
    return true;
}

} // namespace

// The pointer leads into `cl`, so it holds only while `cl` lives and that entry is unchanged. A
// format without a vector means the PNG.
const std::string* SheetOutputFile(const CommandLine& cl, const SheetFileFormat& format)
{
    if (!format.vector) return cl.png ? &*cl.png : nullptr;
    const auto file = cl.figures.find(*format.vector);
    return file == cl.figures.end() ? nullptr : &file->second;
}

const std::vector<FileOption>& FileOptions()
{
    // The order of these additions is the order the header promises to readers of the list.
    static const std::vector<FileOption> options = [] {
        std::vector<FileOption> all;
        for (const PictureFileFormat& format : PictureFileFormats()) {
            if (format.vector)
                all.push_back({ .name = format.option, .streams = true, .figure = format.vector });
            else
                all.push_back({ .name = format.option, .target = &CommandLine::png, .streams = true });
        }
        // Marking an option as `input` also keeps it out of the outputs that
        // RefuseWhatDoesNotApply collects, so reading a file never justifies another option.
        all.push_back({ .name = "--gcode-profile", .target = &CommandLine::gcodeProfile, .input = true });
        all.push_back({ .name = "--recipe", .target = &CommandLine::recipe, .streams = true });
        all.push_back({ .name = "--from", .target = &CommandLine::from, .streams = true, .input = true });
        all.push_back({ .name = "--sheet", .target = &CommandLine::sheet, .input = true });
        all.push_back({ .name = "--add-to-sheet", .target = &CommandLine::addToSheet });
        // The animation writers go back in the file they write: a file on disk, never a stream.
        for (const AnimationFileFormat& format : AnimationFileFormats())
            all.push_back({ .name = format.option, .animation = format.format });
        return all;
    }();
    return options;
}

std::span<const FlagOption> FlagOptions() { return kFlagOptions; }

// Refuses an option given (`given`, and the flags set in `cl`) that would do nothing: one that
// serves none of the outputs asked for, or --landscape on the figure's own page.
bool RefuseWhatDoesNotApply(const CommandLine& cl, const std::vector<std::string_view>& given, std::string& why)
{
    // Passing the sheet's checks is not the end: a sheet run goes on through the rules below,
    // where --dpi still needs an output that uses it.
    if (cl.sheet && !RefuseWhatDoesNotGoWithSheet(cl, given, why)) return false;
    // The rules table knows outputs but not whether there is a sheet, so it could let --dpi
    // through for a plain figure; this check comes first.
    if (!cl.sheet && std::find(given.begin(), given.end(), "--dpi") != given.end()) {
        why = _("--dpi does not apply without --sheet: a figure's PNG keeps the plane's pixels");
        return false;
    }
    // The figure's page is its own box: there is no paper to turn.
    if (cl.plot.page.landscape && cl.plot.page.paper == Paper::Figure) {
        // Only chooses the wording: the paper is Paper::Figure both when the user asked for it and
        // when no --page was given.
        const bool pageGiven = std::find(given.begin(), given.end(), "--page") != given.end();
        why = pageGiven ? _("--landscape does not apply to --page figure: the page is then the figure's box; give --page a paper to turn")
                        : _("--landscape does not apply without --page: the page is then the figure's box; give --page a paper to turn");
        return false;
    }
    // `options` are those that need a reason to be there, `outputs` those that can give one.
    // --landscape is the one flag added, so --quiet and --closing are held to no rule here.
    std::vector<std::string_view> options = given, outputs;
    if (cl.plot.page.landscape) options.push_back("--landscape");
    for (const FileOption& o : FileOptions()) {
        // The order of these tests matters: `target` is null for an animation or a figure, so it
        // may be followed only in the last branch.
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
    // With --speed and --png given, `outputs` holds only --png, the rule that wants --stats is
    // unmet, and --speed is refused. An unmet rule whose options were not given passes in silence.
    for (const ServesOnly& rule : ServesOnlyRules()) {
        if (std::any_of(rule.outputs.begin(), rule.outputs.end(), [&](auto o) { return among(outputs, o); })) continue;
        for (const std::string_view option : rule.options) {
            if (!among(options, option)) continue;
            why = Format(_("%1 does not apply without %2"), { option, EitherOf(rule.outputs) });
            return false;
        }
    }
    return true;
}

} // namespace rollograph::trace
