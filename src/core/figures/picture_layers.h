#pragma once
// The layers of a vector picture, bottom first: the plane's white background, then one per kind
// of figure. A set of layers says which are shown (SVG, PDF) or drawn (the plotter formats).

#include "core/mechanism/figure_format.h"

#include <cstdint>
#include <string_view>

namespace rollograph {

enum class PictureLayer { Background, Course, Circle1, Circle2, Trace };
inline constexpr int kPictureLayerCount = 5;

// The layer's name as a user sees it ("Circle 1") and its id in an SVG ("circle-1").
constexpr std::string_view LayerLabel(PictureLayer layer)
{
    return layer == PictureLayer::Background ? "Background" : Style(static_cast<FigureKind>(static_cast<int>(layer) - 1)).label;
}
constexpr std::string_view LayerId(PictureLayer layer)
{
    return layer == PictureLayer::Background ? "background" : Style(static_cast<FigureKind>(static_cast<int>(layer) - 1)).id;
}

// A set of layers, one bit each.
using LayerSet = uint8_t;
constexpr LayerSet LayerBit(PictureLayer layer) { return static_cast<LayerSet>(1u << static_cast<int>(layer)); }
constexpr bool Contains(LayerSet set, PictureLayer layer) { return (set & LayerBit(layer)) != 0; }
inline constexpr LayerSet kAllLayers = (1u << kPictureLayerCount) - 1;
inline constexpr LayerSet kTraceLayer = LayerBit(PictureLayer::Trace);

} // namespace rollograph
