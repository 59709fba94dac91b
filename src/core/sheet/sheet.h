#pragma once
// A sheet: several figures, each given by its recipe and drawn with a pen of its own, placed on
// one page. Lengths are millimetres; page coordinates run from the page's top-left corner, x
// right, y down (as core/figures/page_setup.h's PageLayout). Nothing here replays a recipe: an
// item's strokes are core/sheet/item_figure.h's.

#include "core/figures/page_setup.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {

// An sRGB colour, 8 bits a channel.
struct Colour {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// "#rrggbb", lower case.
std::string ColourHex(Colour colour);

// The palette of named pens, in the order the program offers them; "black" first.
struct NamedColour {
    std::string_view name;  // lower case ASCII, no blank: "black", "red", "dark-blue"
    Colour colour;
};
std::span<const NamedColour> PenPalette();
// A palette name (any case) or "#rrggbb" (any case); nothing for anything else.
std::optional<Colour> ReadColour(std::string_view text);
// The palette's name of `colour`, or its "#rrggbb".
std::string ColourName(Colour colour);

inline constexpr double kMinPenWidthMm = 0.01, kMaxPenWidthMm = 20;
inline constexpr std::size_t kMaxPenColours = 16;

// What an item draws with. A pen of two or more colours runs through them along the trace by
// its length, evenly spaced, from the first at the trace's start to the last at its end; the
// course and the circles take the first colour. Plotters take the first colour alone.
struct Pen {
    std::vector<Colour> colours { Colour { } };  // 1 to kMaxPenColours
    double widthMm = 0.3;                        // kMinPenWidthMm to kMaxPenWidthMm
    double opacity = 1;                          // 0 to 1

    // The palette name of the first colour or its "#rrggbb", with the width: "black 0.3 mm",
    // "#12ab34 0.5 mm"; a gradient adds its other colours: "red-blue 0.3 mm".
    std::string Label() const;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// The colour at `fraction` (clamped to 0..1) of the trace's length: linear between the two
// neighbouring colours in sRGB, rounded to the nearest value.
Colour PenColourAt(const Pen& pen, double fraction);

// The parts of a figure an item draws, one bit each.
enum ItemPart : uint8_t { kItemTrace = 1, kItemCourse = 2, kItemCircles = 4 };

inline constexpr double kMinItemWidthMm = 1, kMaxItemWidthMm = 5000;
inline constexpr std::size_t kMaxItemNameBytes = 200;

struct SheetItem {
    std::string name;    // UTF-8, one line, at most kMaxItemNameBytes
    std::string recipe;  // the recipe text (core/recipe/recipe.h), verbatim
    Pen pen;
    uint8_t parts = kItemTrace;  // ItemPart bits; at least one
    double xMm = 105, yMm = 148.5;  // the figure box's centre on the page
    double rotationDeg = 0;         // clockwise as seen on the page, -360 to 360
    double widthMm = 100;           // the plane's whole width on the page
    bool visible = true;

    friend bool operator==(const SheetItem&, const SheetItem&) = default;
};

// The paper: a preset or a size of its own (never Paper::Figure), turned a quarter when
// landscape, with a margin kept clear on every side (for fitting, not clipping).
struct SheetPage {
    Paper paper = Paper::A4;
    double paperWidthMm = 210, paperHeightMm = 297;  // Paper::Custom's, as given
    bool landscape = false;
    double marginMm = 10;

    // The page's width and height as laid, landscape applied.
    double WidthMm() const;
    double HeightMm() const;
    friend bool operator==(const SheetPage&, const SheetPage&) = default;
};

// What a sheet may hold, in all; the file reader and every edit hold to them.
inline constexpr std::size_t kMaxSheetItems = 1000;
inline constexpr std::size_t kMaxSheetRecipeBytes = std::size_t { 16 } << 20;
inline constexpr int64_t kMaxSheetFrames = 50'000'000;  // replayed, over all items

struct Sheet {
    SheetPage page;
    std::vector<SheetItem> items;  // in drawing order, bottom first

    friend bool operator==(const Sheet&, const Sheet&) = default;
};

// Checks every value of `sheet` against its range and the limits above (the recipes' words are
// read when they are replayed); false with `why` naming the item ("item 3: pen width 30 mm is
// beyond 20 mm") on the first fault.
bool CheckSheet(const Sheet& sheet, std::string& why);

} // namespace rollograph
