#pragma once
// The page a vector picture, a print or a plot is laid out on, and how the plane's figure sits
// on it. Lengths are millimetres. The figure is the plane's W x H pixel box, drawn
// figureWidthMm wide (the height follows, the pixels being square) and centred on the paper;
// the paper is a preset, a size of its own, or the figure's box with the margin all round.
// None of it changes the plane's pixels or the recipe.

#include "core/figures/gcode_profile.h"
#include "core/figures/picture_layers.h"

#include <optional>
#include <string>
#include <string_view>

namespace rollograph {

enum class Paper { Figure, A5, A4, A3, Letter, Legal, Custom };

inline constexpr double kMmPerInch = 25.4;
// The plane's 500 pixels at 96 per inch: the size every viewer gives an SVG of 500 pixels.
inline constexpr double kDefaultFigureWidthMm = 500 * kMmPerInch / 96;

struct PageSetup {
    Paper paper = Paper::Figure;
    double paperWidthMm = 210, paperHeightMm = 297;  // Paper::Custom's, as given
    double figureWidthMm = kDefaultFigureWidthMm;     // the plane's width on paper
    double marginMm = 0;                               // kept clear on every side
    double penMm = 0.3;                                // the trace's stroke width
    bool landscape = false;                            // the paper turned a quarter (not Paper::Figure)
    // The layers shown or drawn; nothing for the format's own choice (its row's, in
    // core/figures/picture_formats.h): every layer in SVG and PDF, the trace alone for plotters.
    std::optional<LayerSet> layers;
    double toleranceMm = 0.05;   // plotter formats: how far a simplified path may stray
    double speedMmPerS = 50;     // the statistics' plotting speed, unless timed by the profile
    GcodeProfile gcode;
    // The statistics time the plot at the G-code profile's feed rates and dwells, as its G-code
    // would run, instead of at speedMmPerS: when a profile is chosen or G-code is written.
    bool timedByProfile = false;

    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

// Where the figure lands on the page. Page coordinates are millimetres from the page's
// top-left corner, x right, y down.
struct PageLayout {
    double pageWidthMm = 0, pageHeightMm = 0;  // as laid, landscape applied
    double mmPerPixel = 0;                     // the figure's scale
    double figureLeftMm = 0, figureTopMm = 0;  // the plane's pixel (0, 0) corner on the page
    int planeWidth = 0, planeHeight = 0;       // the figure's box in plane pixels

    double FigureWidthMm() const { return planeWidth * mmPerPixel; }
    double FigureHeightMm() const { return planeHeight * mmPerPixel; }
};

// Checks every value of `setup` (finite and within its range: figure width 1 to 5000 mm,
// margin 0 to 1000 mm, pen 0.01 to 20 mm, tolerance 0 to 10 mm, speed 0.1 to 10000 mm/s,
// paper sides 10 to 10000 mm) and lays a W x H plane out on its page. On failure nothing, and
// `why` says which value is wrong or that the figure does not fit inside the margins.
std::optional<PageLayout> LayOutPage(const PageSetup& setup, int planeWidth, int planeHeight, std::string& why);

// The paper's name as the options and the dialog give it: "figure", "A4", "Letter", ...;
// "custom" for Paper::Custom.
std::string_view PaperName(Paper paper);
// The portrait size of a preset, in millimetres; nothing for Paper::Figure and Paper::Custom.
std::optional<std::pair<double, double>> PaperSize(Paper paper);

// Sets the paper of `setup` from its name (any case: "A4", "letter", "figure") or a size
// "WxHmm" or "WxH" in millimetres ("210x297mm"; W and H each 10 to 10000). On failure leaves
// `setup` as it was and says why.
bool ReadPaper(std::string_view text, PageSetup& setup, std::string& why);

// A length in millimetres: a plain number (core/figures/plain_number.h), with or without "mm".
std::optional<double> ReadMillimetres(std::string_view text);

// One line for a title or a status bar: "A4 portrait, figure 180 x 180 mm"; plain ASCII, so
// that a G-code comment can carry it.
std::string DescribePage(const PageSetup& setup, const PageLayout& layout);

} // namespace rollograph
