/*
 * Turns the values of the table's sheet options into fields of SheetOptions and writes the help
 * for sheets. The table kValueOptions drives the reading: ReadSheetValue finds the row by name,
 * runs its reader on the caller's options, then has WithinRange read the same value into fresh
 * options and check it alone, as a sheet of one item. SheetValueOptions takes its names from the
 * same table, so a new row needs no second list here. The help is partly typed text and partly
 * built from the tables of sheet formats and palette colours.
 */
#include "tools/sheet_options.h"

#include "core/figures/page_setup.h"
#include "core/figures/plain_number.h"
#include "core/recipe/quote.h"
#include "core/sheet/sheet_formats.h"
#include "tools/help_columns.h"
#include "tools/messages.h"

#include <cmath>

namespace rollograph::trace {

namespace {

// A value option: its name, what its value is, and how it sets the item.
struct ValueOption {
    std::string_view name;
    std::string_view takes;  // for the message when the value is missing or wrong
    // Returns false when the text does not read as such a value. A captureless lambda converts to
    // this plain pointer, which lets the table be constexpr.
    bool (*read)(std::string_view value, SheetOptions& options);
};

// Leaves `target` as it was when the text is no number, so a default survives a failed read. The
// range is not looked at here: WithinRange does that.
bool ReadNumber(std::string_view value, double& target)
{
    const std::optional<double> number = ReadPlainNumber(value);
    if (number) target = *number;
    return number.has_value();
}

// As ReadNumber, but for a length, which comes back in millimetres.
bool ReadLength(std::string_view value, double& target)
{
    const std::optional<double> mm = ReadMillimetres(value);
    if (mm) target = *mm;
    return mm.has_value();
}

// Readers that only parse (the pen, the lengths, the turn) rely on WithinRange for their limits;
// --dpi tests its own, since the density is no part of the item that CheckSheet sees.
constexpr ValueOption kValueOptions[] = {
    { "--pen-colour", N_("a palette colour (black, red, blue, ...) or #RRGGBB, several joined by '-' for a gradient"),
      [](std::string_view v, SheetOptions& o) {
          const std::optional<std::vector<Colour>> colours = ReadPenColours(v);
          if (colours) o.item.pen.colours = *colours;
          return colours.has_value();
      } },
    { "--pen-width", N_("the pen's width in millimetres, 0.01 to 20"),
      [](std::string_view v, SheetOptions& o) { return ReadLength(v, o.item.pen.widthMm); } },
    { "--place", N_("the figure's centre on the page, X,Y in millimetres from its top-left corner"),
      [](std::string_view v, SheetOptions& o) {
          // Split at the first comma: "60,80" gives X 60 and Y 80. Without a comma neither length
          // is read.
          const std::size_t comma = v.find(',');
          // `placed` becomes true only when both halves read. X is stored before Y is tried, so
          // after a bad Y the item holds the new X while `placed` is false.
          o.placed = comma != std::string_view::npos && ReadLength(v.substr(0, comma), o.item.xMm) &&
                     ReadLength(v.substr(comma + 1), o.item.yMm);
          return o.placed;
      } },
    { "--rotate", N_("the figure's turn in degrees clockwise, -360 to 360"),
      [](std::string_view v, SheetOptions& o) { return ReadNumber(v, o.item.rotationDeg); } },
    { "--width", N_("the figure's width on the page in millimetres, 1 to 5000"),
      [](std::string_view v, SheetOptions& o) { return ReadLength(v, o.item.widthMm); } },
    { "--dpi", N_("a density from 72 to 1200 dots per inch"),
      [](std::string_view v, SheetOptions& o) {
          const std::optional<double> dpi = ReadPlainNumber(v);
          // Whole numbers only: 96.5 differs from its floor, 96, and is refused. The range test
          // has to come before the cast, because converting a double that int cannot hold is
          // undefined.
          if (!dpi || *dpi != std::floor(*dpi) || *dpi < kMinSheetDpi || *dpi > kMaxSheetDpi) return false;
          o.dpi = static_cast<int>(*dpi);
          return true;
      } },
};

// The item with the value alone, checked as a sheet checks its items, so that a value out of
// range is refused naming its option before anything runs.
bool WithinRange(std::string_view value, const ValueOption& option, std::string& why)
{
    // Fresh options keep the check to this one value: whatever earlier options put in the caller's
    // item cannot cause the refusal.
    SheetOptions alone;
    // The result is not tested because ReadSheetValue calls this only after the same reader took
    // the same text.
    option.read(value, alone);
    Sheet sheet;
    sheet.items.push_back(alone.item);
    if (CheckSheet(sheet, why)) return true;
    // "item 1: its width is ..." of the one item checked: the option is named instead.
    if (const std::size_t colon = why.find(": "); colon != std::string::npos) why.erase(0, colon + 2);
    return false;
}

} // namespace

std::optional<std::vector<Colour>> ReadPenColours(std::string_view text)
{
    // The parts between '-', joined again greedily: the longest run of parts that reads as one
    // colour is one ("dark-blue"), so that the palette's names may hold '-'.
    std::vector<std::string_view> parts;
    // A text without '-' gives one part, the whole of it, and an empty text one empty part, so
    // `parts` always holds something. "red-" gives "red" and an empty part.
    for (std::size_t from = 0;;) {
        const std::size_t dash = text.find('-', from);
        parts.push_back(text.substr(from, dash == std::string_view::npos ? std::string_view::npos : dash - from));
        if (dash == std::string_view::npos) break;
        from = dash + 1;
    }
    std::vector<Colour> colours;
    for (std::size_t i = 0; i < parts.size();) {
        std::size_t taken = 0;
        std::optional<Colour> colour;
        // Longest run first. If the palette held "dark-blue", then "dark-blue-red" would be tried
        // whole, then as "dark-blue", which is taken; the next round starts at "red".
        for (std::size_t j = parts.size(); j > i && !colour; --j) {
            // The parts are views into `text`, so their addresses give offsets in it, and the run
            // is cut out with its dashes: parts "dark" and "blue" of "dark-blue-red" span 0 to 5 +
            // 4 = 9.
            const std::size_t begin = static_cast<std::size_t>(parts[i].data() - text.data());
            const std::size_t end = static_cast<std::size_t>(parts[j - 1].data() - text.data()) + parts[j - 1].size();
            colour = ReadColour(text.substr(begin, end - begin));
            // Set on each try, but the loop stops at the first colour found, so the last value
            // belongs to that colour.
            taken = j - i;
        }
        // One part that starts no colour refuses the whole text, and so does a colour beyond
        // kMaxPenColours: none is silently dropped.
        if (!colour || colours.size() == kMaxPenColours) return std::nullopt;
        colours.push_back(*colour);
        i += taken;
    }
    return colours;
}

const std::vector<std::string_view>& SheetValueOptions()
{
    // Built once, at the first call. The names are views of the table's string literals, so they
    // stay valid for the whole run.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const ValueOption& o : kValueOptions) all.push_back(o.name);
        return all;
    }();
    return names;
}

bool ReadSheetValue(std::string_view name, std::optional<std::string_view> value, SheetOptions& options,
                    std::string& why)
{
    for (const ValueOption& o : kValueOptions) {
        if (o.name != name) continue;
        std::string reason;
        // The order matters: a missing value must not be dereferenced, and WithinRange counts on a
        // successful read. The reader writes to `options` before the range is checked, so after
        // false they may hold the refused value.
        if (value && o.read(*value, options) && WithinRange(*value, o, reason)) return true;
        // data() drops the view's length, so `takes` must view a text that ends in a NUL, as the
        // table's literals do. `reason` is empty unless the range check failed.
        why = ValueRefused(o.name, o.takes.data(), value, reason);
        return false;
    }
    why = Format(_("unknown option '%1'"), { Quote(name) });
    return false;
}

std::string SheetOptionsHelp()
{
    std::vector<std::string_view> outputs;
    for (const SheetFileFormat& format : SheetFileFormats()) outputs.push_back(format.Picture().option);
    std::string help = Paragraph(
        "Sheet options (a sheet: several figures, each drawn with a pen of its own, placed on one page; the "
        "file format is in README.md):");
    // The sizes and the frame limit are typed into the text, not taken from the constants that the
    // run uses; a changed limit has to be changed here too.
    help += OptionHelp("--sheet FILE",
                       "read the sheet in FILE (a regular file: a sheet file of at most 24 MiB, or a PNG picture "
                       "of a sheet written by the program or rollograph-trace, at most 256 MiB), replay every "
                       "visible item's recipe (within the frame budget, and at most 50000000 frames in all) "
                       "and write it as " +
                           EitherOf(outputs, " and ") +
                           " ask, or print --stats; no words, --from, --recipe, animations, page options or --closing go "
                           "with it; --tolerance, --speed and --gcode-profile apply as to a figure");
    // The same pass prints a row per format and collects those that plot, for the paragraph that
    // follows.
    std::vector<std::string_view> plotted;
    for (const SheetFileFormat& format : SheetFileFormats()) {
        help += OptionHelp(std::string(format.Picture().option) + " FILE", format.help);
        if (format.plots) plotted.push_back(format.Picture().option);
    }
    help += Paragraph("With --sheet, " + EitherOf(plotted, " and ") + " plot pen by pen: " +
                      std::string(kPlotColourNote) + ".");
    help += OptionHelp("--dpi N", "with --sheet, the density of " +
                                      [] {
                                          // Only the formats that use the density are named, so
                                          // the row follows the table when a format is added.
                                          std::vector<std::string_view> options;
                                          for (const SheetFileFormat& format : SheetFileFormats())
                                              if (format.usesDpi) options.push_back(format.Picture().option);
                                          return EitherOf(options);
                                      }() +
                                      "'s picture, dots per inch, 72 to 1200; default 96");
    help += OptionHelp("--stats", "with --sheet, print per pen and in all: ink length, pen-up travel (from the "
                                  "page's top-left corner and back), pen-downs and plotting time at --speed; then "
                                  "the pen-up travel in the items' own order, and what ordering the strokes saves");
    help += OptionHelp("--add-to-sheet FILE",
                       "when the words are done, add the figure they leave (its recipe, as --recipe writes it) "
                       "to the sheet in FILE as its top item, named \"Figure N\"; a FILE that does not exist "
                       "becomes a new sheet, A4 portrait with a 10 mm margin");
    help += OptionHelp("--pen-colour NAME|#RRGGBB", "the item's pen: a palette colour (" +
                                                        [] {
                                                            // The names come from the palette that the pen
                                                            // options read, so the help needs no edit when a
                                                            // colour is added.
                                                            std::vector<std::string_view> names;
                                                            for (const NamedColour& c : PenPalette())
                                                                names.push_back(c.name);
                                                            return EitherOf(names, ", ");
                                                        }() +
                                                        ") or #RRGGBB, any case; colours joined by '-' run along "
                                                        "the trace as a gradient (red-blue); default black");
    // The defaults in these rows are plain text. What applies when an option is absent is the
    // initial value in SheetItem, so the two have to be kept alike.
    help += OptionHelp("--pen-width MM", "the pen's width, 0.01 to 20; default 0.3");
    help += OptionHelp("--place X,Y", "the figure's centre, millimetres from the page's top-left corner, y down; "
                                      "default the page's centre");
    help += OptionHelp("--rotate DEG", "the figure turned clockwise, -360 to 360; default 0");
    help += OptionHelp("--width MM", "the figure's width on the page (the plane's whole width), 1 to 5000; "
                                     "default 100");
    return help;
}

} // namespace rollograph::trace
