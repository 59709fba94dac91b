// The picture formats' table: what each writes, how large, and how the user picks it.

#include "core/figures/picture_formats.h"

#include "core/figures/gcode_picture.h"
#include "core/figures/hpgl_picture.h"
#include "core/figures/pdf_picture.h"
#include "core/figures/svg_picture.h"
#include "core/figures/theta_rho_picture.h"

#include <algorithm>
#include <stdexcept>

namespace rollograph {

namespace {

// The per-point rates are what each writer puts down for a point of a trace that does not
// retrace itself, measured; the fixed part is the header, the course, the wheels, the recipe.
const PictureFileFormat kFormats[] = {
    { .vector = std::nullopt,
      .kind = "PNG",
      .name = "PNG",
      .noun = "image",
      .extensions = { "png", "" },
      .option = "--png",
      .mediaType = "image/png",
      .carriesRecipe = true,
      .help = "when the words are done, write the plane's picture to FILE as a PNG, with the recipe of the "
              "picture in a text chunk with the keyword rollograph-recipe; FILE - is standard output, as for "
              "every other picture and plot and --recipe (one of them at most: the run's lines and --stats "
              "then go to standard error)" },
    { .vector = VectorFormat::Svg,
      .kind = "SVG",
      .name = "SVG",
      .noun = "image",
      .extensions = { "svg", "" },
      .option = "--svg",
      .mediaType = "image/svg+xml",
      .carriesRecipe = true,
      .fixedBytes = 3'000,
      .bytesPerPoint = 14,  // " L 123.45 678.90", two decimals each
      .write = [](std::ostream& out, const PlaneFigures& figures, const PageSetup& setup,
                  std::string_view recipe) { WriteSvg(out, figures, setup, recipe); },
      .help = "when the words are done, write what stands on the plane as a vector picture at the page's "
              "size (see the page options below): the background, the course, circle 1, circle 2 and the "
              "trace (every segment since the plane was last cleared, through the exact pen points), each in "
              "a layer of its own, and the recipe in the picture's metadata; a recipe that cannot be carried "
              "is left out, and standard error says so" },
    { .vector = VectorFormat::Pdf,
      .kind = "PDF",
      .name = "PDF",
      .noun = "document",
      .extensions = { "pdf", "" },
      .option = "--pdf",
      .mediaType = "application/pdf",
      .carriesRecipe = true,
      .fixedBytes = 3'000,
      .bytesPerPoint = 6,  // as SVG's, in a deflated content stream
      .write = WritePdf,
      .fitsPage = FitsPdfPage,
      .help = "the same as a one-page PDF document, its layers optional content groups" },
    { .vector = VectorFormat::Hpgl,
      .kind = "HPGL",
      .name = "HP-GL",
      .noun = "plot",
      .extensions = { "hpgl", "plt" },
      .option = "--hpgl",
      .mediaType = "application/vnd.hp-hpgl",
      .plotted = true,
      .defaultLayers = kTraceLayer,
      .fixedBytes = 1'000,
      .bytesPerPoint = 10,  // "1234,5678," in plotter units
      .write = [](std::ostream& out, const PlaneFigures& figures, const PageSetup& setup,
                  std::string_view) { WriteHpgl(out, figures, setup); },
      .help = "write the figure as HPGL: IN, a pen per layer (SP1 the trace, SP2 the course, SP3 circle 1, "
              "SP4 circle 2), PU/PD in absolute plotter units (40 per mm) from the page's lower-left corner; "
              "rounding to the units alone strays up to 0.018 mm" },
    { .vector = VectorFormat::Gcode,
      .kind = "G-code",
      .name = "G-code",
      .noun = "program",
      .extensions = { "gcode", "nc" },
      .option = "--gcode",
      .mediaType = "text/x-gcode",
      .plotted = true,
      .usesGcodeProfile = true,
      .defaultLayers = kTraceLayer,
      .fixedBytes = 2'000,
      .bytesPerPoint = 20,  // "G1 X123.456 Y78.901" a line
      .write = [](std::ostream& out, const PlaneFigures& figures, const PageSetup& setup,
                  std::string_view) { WriteGcode(out, figures, setup); },
      .help = "write the figure as G-code: millimetres, absolute moves, from the page's lower-left corner "
              "and back to it, the pen lifted, lowered and fed as the profile says" },
    { .vector = VectorFormat::ThetaRho,
      .kind = "Theta-Rho",
      .name = "Theta-Rho",
      .noun = "pattern",
      .extensions = { "thr", "" },
      .option = "--thr",
      .mediaType = "text/plain",
      .plotted = true,
      .defaultLayers = kTraceLayer,
      .fixedBytes = 300,
      .bytesPerPoint = 18,  // "-123.45678 0.12345" a line
      .write = [](std::ostream& out, const PlaneFigures& figures, const PageSetup& setup,
                  std::string_view) { WriteThetaRho(out, figures, setup); },
      .help = "write the figure for a sand table as Theta-Rho: one \"theta rho\" pair a line, theta in "
              "radians and continuous across turns, rho from 0 at the centre of the figure's box to 1 at its "
              "inscribed circle, the table's edge (the corners beyond are drawn along the edge); the paths "
              "of every layer drawn join into one, from the first point to the last" },
};

// Folds ASCII letters only and passes every other byte through, so the result does not depend on
// the locale, as std::tolower's would.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

// Builds the filter from the row alone, with one pattern for each extension in use: the HPGL row
// gives "HP-GL plot (*.hpgl *.plt)" and the PNG row "PNG image (*.png)".
std::string PictureFileFormat::Filter() const
{
    std::string filter = std::string(name) + " " + std::string(noun) + " (";
    for (const std::string_view extension : extensions) {
        // An empty slot belongs to a format with a single extension; without this test it would
        // add a bare "*." to the filter.
        if (extension.empty()) continue;
        // The text still ends in the opening bracket until the first pattern is added, so only
        // later patterns get a space before them. The bracket is already there, so back() has a
        // character to read.
        if (filter.back() != '(') filter += ' ';
        filter += "*.";
        filter += extension;
    }
    return filter + ")";
}

// Takes the extension without its dot and in any case. Only the argument is folded, so the table's
// own extensions have to be in lower case: a row with "SVG" would match nothing, not even "SVG".
bool PictureFileFormat::HasExtension(std::string_view extension) const
{
    return std::any_of(extensions.begin(), extensions.end(), [&](std::string_view own) {
        // The test for an empty slot matters for a name such as "drawing.", whose extension is
        // empty too and would otherwise match the first row with an unused slot. The sizes are
        // compared before std::equal, which reads as many characters from `extension` as `own`
        // has.
        return !own.empty() && own.size() == extension.size() &&
               std::equal(own.begin(), own.end(), extension.begin(), [](char a, char b) { return a == Lower(b); });
    });
}

// The span looks into a table that lives as long as the program, so callers may keep it and
// pointers to its rows.
std::span<const PictureFileFormat> PictureFileFormats() { return kFormats; }

// Finds the row by its format and not by position, so rows can be moved without touching this. The
// PNG row has no vector format, and an empty optional equals no VectorFormat, so it is never
// returned here.
const PictureFileFormat& FileFormatOf(VectorFormat format)
{
    for (const PictureFileFormat& row : kFormats)
        if (row.vector == format) return row;
    // Reached only when a VectorFormat has been added without a row in the table. A reference must
    // be returned, so there is no null answer to give as PictureFileFormatForName does.
    throw std::logic_error("a vector format without its row");
}

// Null means that the name has no dot or that no row knows its extension, so the caller has to
// test the result before using it.
const PictureFileFormat* PictureFileFormatForName(std::string_view fileName)
{
    // The last dot counts, so "wheel.v2.svg" is an SVG. A dot in a folder's name does no harm:
    // "plots.svg/figure" gives "svg/figure", which matches no row.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return nullptr;
    const std::string_view extension = fileName.substr(dot + 1);
    // The first row that matches wins, so an extension should stand in one row only; in a second
    // row it would never be found.
    for (const PictureFileFormat& row : kFormats)
        if (row.HasExtension(extension)) return &row;
    return nullptr;
}

} // namespace rollograph
