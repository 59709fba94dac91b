#pragma once
// Every output a sheet is written to, one row each, once: the row of the figure's format it is
// (core/figures/picture_formats.h: its names, extensions, the twin's option and media type are
// written there alone) and the sheet's writer. The Sheet window's export dialog and the twin's
// --sheet options and --help are made from it. A new output is a writer and a row here.

#include "core/figures/gcode_profile.h"
#include "core/figures/picture_formats.h"
#include "core/sheet/pen_plan.h"
#include "core/sheet/sheet.h"

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {

// The densities a sheet's raster picture is written at, dots per inch.
inline constexpr int kMinSheetDpi = 72, kMaxSheetDpi = 1200, kDefaultSheetDpi = 96;

// How a sheet is written; each format takes what it needs.
struct SheetOutputOptions {
    double toleranceMm = 0.05;  // the plotted formats': how far a path may stray, 0 to 10
    GcodeProfile gcode;         // G-code's speeds, pen lines and pauses between pens
    int dpi = kDefaultSheetDpi; // the raster's, kMinSheetDpi to kMaxSheetDpi
    int pen = 1;                // a per-pen format's pen, from 1 as SheetPens numbers them
};

// Writes the sheet, its items' figures index for index with its items (null for an item left
// out), to `out`. Throws std::invalid_argument, writing nothing, when the figures do not match
// the items or an option is out of range; the stream's own failures are left in its state.
using SheetWriter = void (*)(std::ostream& out, const Sheet& sheet, SheetFigures figures,
                             const SheetOutputOptions& options);

// What the dialogs and --help say of every format that plots.
inline constexpr std::string_view kPlotColourNote =
    "a plotter draws each pen in its first colour: a gradient pen plots in its first colour alone";

struct SheetFileFormat {
    std::optional<VectorFormat> vector;  // its figure format's row; none: the PNG row
    SheetWriter write = nullptr;
    // Drawn from the pen plans (core/sheet/pen_plan.h), pen by pen, each in its first colour:
    // the file says so in a comment where the format has comments, and kPlotColourNote is shown.
    bool plots = false;
    // One file a pen (SheetOutputOptions::pen), named by PerPenFileName.
    bool perPen = false;
    bool usesDpi = false;       // written at SheetOutputOptions::dpi
    std::string_view help;      // the twin's --help for the option with --sheet, one paragraph

    // The figure format's row.
    const PictureFileFormat& Picture() const;
};

// In the figure formats' order.
std::span<const SheetFileFormat> SheetFileFormats();
// The row of the figure format `format` (none: PNG); null when sheets are not written in it.
const SheetFileFormat* SheetFileFormatOf(std::optional<VectorFormat> format);
// The format whose extension ends `fileName` after a dot, in any case; null for any other name.
const SheetFileFormat* SheetFileFormatForName(std::string_view fileName);

// The pens of the sheet's visible items, in the order each is first used, bottom item first:
// the plans' numbering (PlanPens), pen 1 first. Pens are the same when equal.
std::vector<Pen> SheetPens(const Sheet& sheet);

// The file of pen `number` (from 1) of a per-pen format given `path`: the path's stem, then
// "-N-" and the pen's first colour (its palette name, or its hex digits without '#'), then the
// format's first extension: "out/rose.thr", pen 2 red, gives "out/rose-2-red.thr".
std::string PerPenFileName(std::string_view path, const SheetFileFormat& format, int number, const Pen& pen);

} // namespace rollograph
