#pragma once
// What a figure is made of, as the plane draws it and as every picture file names it: the four
// kinds of figure with their colours, layer names and ids, and the keyword and XML name under
// which a picture carries its recipe.

#include "core/raster/plane.h"

#include <array>
#include <string_view>

namespace rollograph {

enum class FigureKind { Course, Circle1, Circle2, Trace };
inline constexpr int kFigureKindCount = 4;

struct FigureStyle {
    FigureKind kind;
    TColor colour;            // as drawn on the plane
    std::string_view label;   // the layer's name, as a user sees it: "Circle 1"
    std::string_view id;      // the layer's id in an SVG: "circle-1"
    int strokeWidth;          // pixels
};

// In drawing order, bottom first; indexed by FigureKind.
inline constexpr std::array<FigureStyle, kFigureKindCount> kFigureStyles { {
    { FigureKind::Course, { 255, 0, 0 }, "Course", "course", 2 },
    { FigureKind::Circle1, { 0, 200, 0 }, "Circle 1", "circle-1", 2 },
    { FigureKind::Circle2, { 0, 0, 200 }, "Circle 2", "circle-2", 2 },
    { FigureKind::Trace, { 0, 0, 0 }, "Trace", "trace", 1 },
} };

constexpr const FigureStyle& Style(FigureKind kind) { return kFigureStyles[static_cast<std::size_t>(kind)]; }


} // namespace rollograph
