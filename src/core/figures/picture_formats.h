#pragma once
// Every format a figure's picture is saved in, one row each, once: what the save dialog, the
// twin's options and --help, the size estimate and the export know of it. A new format is its
// writer and a row here.

#include "core/figures/page_setup.h"
#include "core/figures/picture_layers.h"
#include "core/figures/plane_figures.h"

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace rollograph {

// The formats drawn from the figures on the plane (PNG, the other row, keeps the pixels).
enum class VectorFormat { Svg, Pdf, Hpgl, Gcode, ThetaRho };

// Writes the figures at the page's size to `out`; `recipe` is the recipe to carry, empty for a
// format that carries none. Throws std::invalid_argument, writing nothing, when the plane has
// no pixels or the page setup is not valid; the stream's own failures are left in its state.
using FigureWriter = void (*)(std::ostream& out, const PlaneFigures& figures, const PageSetup& setup,
                              std::string_view recipe);

struct PictureFileFormat {
    std::optional<VectorFormat> vector;  // none: the bitmap's pixels (PNG)
    std::string_view kind;  // as the twin's messages name a file of it: "PNG", "HPGL"
    std::string_view name;  // as the dialogs name it: "PNG", "HP-GL"
    std::string_view noun;  // the save dialog's filter's noun: "image", "plot"
    // Lower case, without the dot; the first is the one proposed, an empty one is unused.
    std::array<std::string_view, 2> extensions;
    std::string_view option;     // the twin's output option: "--png"
    std::string_view mediaType;  // "image/png"
    bool carriesRecipe = false;  // opening the file brings the figure back
    // Drawn as the plotter paths (plot_paths.h): the page's tolerance applies.
    bool plotted = false;
    // Timed and written by the page's G-code profile.
    bool usesGcodeProfile = false;
    LayerSet defaultLayers = kAllLayers;  // shown or drawn when the page setup names none
    uint64_t fixedBytes = 0;              // about: the header, the course, the wheels, the recipe
    uint64_t bytesPerPoint = 0;           // about: one point of the trace
    FigureWriter write = nullptr;         // null for PNG
    // Whether a page can be written at all, checked before a long replay; null: every page.
    bool (*fitsPage)(const PageLayout& page, std::string& why) = nullptr;
    // The twin's --help for the option: what writing FILE does, one paragraph.
    std::string_view help;

    // The save dialog's filter, "NAME NOUN (*.EXTENSION ...)": "PNG image (*.png)",
    // "HP-GL plot (*.hpgl *.plt)".
    std::string Filter() const;
    // Whether `extension` (without the dot, any case) is one of the format's.
    bool HasExtension(std::string_view extension) const;
};

// PNG first, then the vector formats in VectorFormat's order.
std::span<const PictureFileFormat> PictureFileFormats();
const PictureFileFormat& FileFormatOf(VectorFormat format);
// The format whose extension ends `fileName` after a dot, in any case; null for any other name.
const PictureFileFormat* PictureFileFormatForName(std::string_view fileName);

} // namespace rollograph
