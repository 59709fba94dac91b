// The sheet's formats' table: each output's writer, and what the dialogs and the twin say of it.

#include "core/sheet/sheet_formats.h"

#include "core/sheet/sheet_plotter.h"
#include "core/sheet/sheet_svg.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace rollograph {

namespace {

// Rows are found by their `vector`, the first match winning, so each format may stand here once.
// SVG goes through a lambda because WriteSheetSvg takes no options; the other writers already have
// the SheetWriter signature.
const SheetFileFormat kFormats[] = {
    { .vector = VectorFormat::Svg,
      .write = [](std::ostream& out, const Sheet& sheet, SheetFigures figures,
                  const SheetOutputOptions&) { WriteSheetSvg(out, sheet, figures); },
      .help = "with --sheet, write the sheet as a vector picture at its page's size: an Inkscape layer per "
              "pen in the order of first use, named for AxiDraw and vpype (\"1 black 0.3 mm\", then \"!2 red "
              "0.5 mm\": the '!' pauses for the pen change), each item a group with its place, turn and size, "
              "and the sheet file in the picture's metadata" },
    { .vector = VectorFormat::Hpgl,
      .write = WriteSheetHpgl,
      .plots = true,
      .help = "with --sheet, write the sheet as HPGL: a pen per sheet pen in the order of first use (SP1, SP2, "
              "...; SP0 at the end), each pen's strokes ordered to cut pen-up travel" },
    { .vector = VectorFormat::Gcode,
      .write = WriteSheetGcode,
      .plots = true,
      .help = "with --sheet, write the sheet as G-code, pen after pen in the order of first use, each opened by "
              "a comment naming it and, after the first, the profile's pen_change lines (default M0, a pause "
              "for the pen change)" },
    { .vector = VectorFormat::ThetaRho,
      .write = WriteSheetThetaRho,
      .plots = true,
      .perPen = true,
      .help = "with --sheet, write a Theta-Rho pattern per pen, FILE's stem then -N-COLOUR.thr (rose-1-black.thr, "
              "rose-2-red.thr), rho 0 at the page's centre and 1 at its inscribed circle; FILE cannot be -" },
};

} // namespace

// A vector format is looked up by its value; a row without one stands for the bitmap row, found as
// the first picture format that has no `vector` either.
const PictureFileFormat& SheetFileFormat::Picture() const
{
    if (vector) return FileFormatOf(*vector);
    for (const PictureFileFormat& row : PictureFileFormats())
        if (!row.vector) return row;
    // The result is a reference, so there is no null to give back: a picture table without a
    // bitmap row is a programming error.
    throw std::logic_error("no bitmap row among the picture formats");
}

std::span<const SheetFileFormat> SheetFileFormats() { return kFormats; }

const SheetFileFormat* SheetFileFormatOf(std::optional<VectorFormat> format)
{
    for (const SheetFileFormat& row : kFormats)
        if (row.vector == format) return &row;
    return nullptr;
}

// Goes in two steps, so that extensions stay in the picture formats' table: the name gives a
// picture row, and that row's `vector` gives the sheet's row. Null comes from either step: an
// unknown extension, or a picture format that sheets have no row for.
const SheetFileFormat* SheetFileFormatForName(std::string_view fileName)
{
    const PictureFileFormat* picture = PictureFileFormatForName(fileName);
    return picture ? SheetFileFormatOf(picture->vector) : nullptr;
}

// Visible items of pens black, red, black give { black, red }, so red is pen 2. WriteSheetThetaRho
// picks its pen from this list by number, so a change of order here changes which pen each file
// holds.
std::vector<Pen> SheetPens(const Sheet& sheet)
{
    std::vector<Pen> pens;
    for (const SheetItem& item : sheet.items)
        if (item.visible && std::find(pens.begin(), pens.end(), item.pen) == pens.end()) pens.push_back(item.pen);
    return pens;
}

// Only the last extension is taken off, whatever it is, and the format's own put on: "a.b.txt"
// with pen 2 red gives "a.b-2-red.thr". The number keeps apart pens that share a first colour.
std::string PerPenFileName(std::string_view path, const SheetFileFormat& format, int number, const Pen& pen)
{
    // The pen must have at least one colour, as front() of an empty list is undefined.
    std::string colour = ColourName(pen.colours.front());
    colour.erase(std::remove(colour.begin(), colour.end(), '#'), colour.end());
    const std::filesystem::path file(path);
    // Empty for a bare file name, and then the result is a bare name too.
    std::filesystem::path named = file.parent_path();
    named /= file.stem().string() + "-" + std::to_string(number) + "-" + colour + "." +
             std::string(format.Picture().extensions.front());
    return named.string();
}

} // namespace rollograph
