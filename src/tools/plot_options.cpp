/*
 * Turns the page and plot options of the command line into PlotOptions and writes their help. One
 * table ties each value option to its name, its description and a reader that sets the matching
 * field. ReadPlotValue finds the row, lets it read the value into the caller's options, then has
 * WithinRange try the same value alone on a default page. Whether the options suit each other is
 * left to a later check, when all of them are known.
 */
#include "tools/plot_options.h"

#include "core/figures/picture_formats.h"
#include "core/figures/plain_number.h"
#include "core/recipe/quote.h"
#include "tools/help_columns.h"
#include "tools/messages.h"

#include <algorithm>
#include <cctype>

namespace rollograph::trace {

namespace {

std::string Lower(std::string_view text)
{
    // The lambda takes unsigned char because std::tolower is undefined for the negative values
    // that a plain char can hold outside ASCII.
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A value option: its name, what its value is, and how it sets the options.
struct ValueOption {
    std::string_view name;
    // Must view a whole string literal: ReadPlotValue passes its data() on as a C string, which
    // needs the closing null. The text is stored untranslated, and ValueRefused looks up the
    // translation.
    std::string_view takes;  // for the message when the value is missing or wrong
    // Returns false to refuse the value. `why` may stay empty, as it does for the plain numbers,
    // and the message then says only what the option takes. A plain function pointer is enough
    // because the lambdas below capture nothing.
    bool (*read)(std::string_view value, PlotOptions& options, std::string& why);
};

// Leaves `target` as it was when the text is not a length, so the default or an earlier value
// stands.
bool ReadLength(std::string_view value, double& target)
{
    const std::optional<double> mm = ReadMillimetres(value);
    if (!mm) return false;
    target = *mm;
    return true;
}

// A new row is picked up by PlotValueOptions and ReadPlotValue without further change, but its
// help must be added by hand in PlotOptionsHelp.
constexpr ValueOption kValueOptions[] = {
    { "--page", N_("a paper name (figure, A5, A4, A3, Letter, Legal) or a size WxHmm"),
      [](std::string_view v, PlotOptions& o, std::string& why) { return ReadPaper(v, o.page, why); } },
    { "--size", N_("the figure's width in millimetres"),
      [](std::string_view v, PlotOptions& o, std::string&) { return ReadLength(v, o.page.figureWidthMm); } },
    { "--margin", N_("the margin in millimetres"),
      [](std::string_view v, PlotOptions& o, std::string&) { return ReadLength(v, o.page.marginMm); } },
    { "--pen", N_("the pen's width in millimetres"),
      [](std::string_view v, PlotOptions& o, std::string&) { return ReadLength(v, o.page.penMm); } },
    { "--tolerance", N_("the tolerance in millimetres"),
      [](std::string_view v, PlotOptions& o, std::string&) { return ReadLength(v, o.page.toleranceMm); } },
    { "--speed", N_("the plotting speed in millimetres per second"),
      [](std::string_view v, PlotOptions& o, std::string&) {
          // The unit is optional and matched in lower case only: "50mm/s" and "50" both give 50.
          if (v.ends_with("mm/s")) v.remove_suffix(4);
          const std::optional<double> speed = ReadPlainNumber(v);
          if (speed) o.page.speedMmPerS = *speed;
          return speed.has_value();
      } },
    { "--layers", N_("a comma-separated list of background, course, circle-1, circle-2, trace, or all"),
      [](std::string_view v, PlotOptions& o, std::string& why) {
          const std::optional<LayerSet> layers = ReadLayerList(v, why);
          if (layers) o.page.layers = *layers;
          return layers.has_value();
      } },
};

// The value alone on the default page, checked against the range that LayOutPage holds it to,
// so that a value out of range is refused naming its option. (Whether the figure fits on the
// paper depends on several options, and is checked once all are read.)
bool WithinRange(std::string_view value, const ValueOption& option, std::string& why)
{
    // Fresh options keep the values read earlier out of the check, so that a fault in one of them
    // is not blamed on this option. The result of the read is ignored because the caller has just
    // read the same value with success.
    PlotOptions alone;
    option.read(value, alone, why);
    // This replaces even a paper just read for --page. A small paper is therefore not refused here
    // for a figure that a later --size may still make fit.
    alone.page.paper = Paper::Figure;
    // The ranges do not depend on the plane's size.
    return LayOutPage(alone.page, 1, 1, why).has_value();
}

} // namespace

std::optional<LayerSet> ReadLayerList(std::string_view text, std::string& why)
{
    // Stands for every layer only when it is the whole text; inside a list it is compared with the
    // layer ids like any other word.
    if (Lower(text) == "all") return kAllLayers;
    LayerSet set = 0;
    while (true) {
        // Without a comma `find` gives npos, and substr then takes all that is left. Blanks are
        // not trimmed, so "trace, course" fails on " course".
        const std::size_t comma = text.find(',');
        const std::string id = Lower(text.substr(0, comma));
        bool known = false;
        for (int i = 0; i < kPictureLayerCount; ++i) {
            const auto layer = static_cast<PictureLayer>(i);
            if (id == LayerId(layer)) {
                // Each layer is one bit joined by OR, so a repeated name changes nothing and the
                // order of the list is not kept.
                set |= LayerBit(layer);
                known = true;
            }
        }
        if (!known) {
            why = id.empty() ? std::string("an empty layer name") : "no layer '" + Quote(id) + "'";
            return std::nullopt;
        }
        if (comma == std::string_view::npos) return set;
        // After a trailing comma the text is empty but the loop runs once more, so "trace," is
        // refused for an empty layer name.
        text.remove_prefix(comma + 1);
    }
}

const std::vector<std::string_view>& PlotValueOptions()
{
    // Built on the first call and kept, so the returned reference stays valid. The views point at
    // the string literals of the table.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const ValueOption& o : kValueOptions) all.push_back(o.name);
        return all;
    }();
    return names;
}

bool ReadPlotValue(std::string_view name, std::optional<std::string_view> value, PlotOptions& options,
                   std::string& why)
{
    for (const ValueOption& o : kValueOptions) {
        if (o.name != name) continue;
        std::string reason;
        // The order matters: a missing value stops at the first test and leaves `reason` empty,
        // and WithinRange relies on the read before it having succeeded. The value is already in
        // `options` when its range is checked, so after a false return the caller must not count
        // on `options` being unchanged.
        if (value && o.read(*value, options, reason) && WithinRange(*value, o, reason)) return true;
        why = ValueRefused(o.name, o.takes.data(), value, reason);
        return false;
    }
    why = Format(_("unknown option '%1'"), { Quote(name) });
    return false;
}

std::string PlotOptionsHelp()
{
    // The ranges and defaults in the texts below are plain words, not taken from PageSetup or
    // LayOutPage, so a change there must be repeated here. The names of the formats do come from
    // the format table.
    std::vector<std::string_view> vectors, plotted, profiled, allLayers, traceLayer;
    std::string plotters;
    for (const PictureFileFormat& format : PictureFileFormats()) {
        if (!format.vector) continue;
        vectors.push_back(format.option);
        (format.defaultLayers == kAllLayers ? allLayers : traceLayer).push_back(format.kind);
        if (format.plotted) plotted.push_back(format.option);
        if (format.usesGcodeProfile) profiled.push_back(format.option);
    }
    std::vector<std::string_view> withStats = vectors;
    // Added last so that EitherOf puts " and " before it: two formats A and B give "A, B and
    // --stats".
    withStats.push_back("--stats");
    std::string help = Paragraph("Page and plot options (for " + EitherOf(withStats, " and ") +
                                 "; each is refused without one of the outputs it serves):");
    help += OptionHelp("--page NAME|WxHmm", "the paper: figure (the default: the figure's box with the margin all "
                                            "round), A5, A4, A3, Letter, Legal (any case), or a size such as "
                                            "200x250mm; the figure is centred on it");
    // The default width follows from the pixels: 500 / 96 is 5.2083 inches, and times 25.4 that is
    // 132.29 mm.
    help += OptionHelp("--size MM", "the figure's drawn width (the plane's 500 pixels), 1 to 5000; default 132.29 "
                                    "(500 pixels at 96 per inch)");
    help += OptionHelp("--margin MM", "kept clear on every side, 0 to 1000; default 0");
    help += OptionHelp("--pen MM", "the trace's stroke width, 0.01 to 20; default 0.3");
    help += OptionHelp("--landscape", "the paper turned a quarter; only with a --page other than figure (refused "
                                      "with the default page)");
    help += OptionHelp("--layers LIST", "the layers shown or drawn: a comma-separated list of background, course, "
                                        "circle-1, circle-2, trace, or all; default every layer in " +
                                            EitherOf(allLayers, " and ") + ", the trace alone in " +
                                            EitherOf(traceLayer, " and "));
    help += OptionHelp("--tolerance MM", EitherOf(plotted, ", ") + " and --stats: the farthest a plotted path, "
                                         "rounded to the format's units, strays from the figure, 0 to 10; default 0.05");
    help += OptionHelp("--speed MM/S", "the plotting speed for --stats without G-code, 0.1 to 10000; default 50");
    // A second walk, because the lists gathered by the first are already needed in the lines
    // above. The plotted formats appear in the table's order.
    for (const PictureFileFormat& format : PictureFileFormats())
        if (format.plotted) help += OptionHelp(std::string(format.option) + " FILE", format.help);
    help += OptionHelp("--gcode-profile FILE",
                       "the G-code profile for " + EitherOf(profiled) +
                           ": one \"key = value\" a line; '#' starts a comment, to the end of its line, wherever "
                           "it stands (so no G-code line holds a '#'); keys feed and travel (mm/min), dwell "
                           "(seconds after each pen move: 0, or 0.001 to 60), dwell_unit (what G4 P counts: s for "
                           "grbl and LinuxCNC, ms for Marlin), pen_up, pen_down, header, footer, pen_change (a "
                           "line of G-code each, pen_change's between the pens of a sheet; repeat the key for more "
                           "lines); at most 16 KiB; default feed 1500, travel 3000, dwell 0, dwell_unit s, pen_up G0 "
                           "Z5, pen_down G1 Z0 F600, header G21 G90, footer M2, pen_change M0");
    help += OptionHelp("--stats", "when the words are done, print the plot of the trace at the page's size, one "
                                  "line each: ink length, pen-up travel (from the page's lower-left corner and "
                                  "back), pen-downs, points after simplification, plotting time (at the speed, or "
                                  "with " + EitherOf(profiled) + " or --gcode-profile as the G-code runs: the "
                                  "profile's feed rates and dwells), and the peak overdraw (the most passes of the "
                                  "trace over one square a pen width wide)");
    return help;
}

} // namespace rollograph::trace
