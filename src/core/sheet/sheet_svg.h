#pragma once
// The sheet as an SVG picture for Inkscape and pen plotters (AxiDraw, vpype): the page at its
// size, width and height in millimetres and a viewBox of millimetres. One Inkscape layer per
// pen, in the pens' order (SheetPens), labelled with the pen's number and Label: "1 black
// 0.3 mm", then "!2 red 0.5 mm", ...: the number picks the layer for AxiDraw's and vpype's
// "layer N", and the '!' before every layer after the first makes AxiDraw pause for the pen
// change. In a layer, each visible item of that pen, bottom first, is a group (id made from the
// item's name, see ItemSvgId; inkscape:label its name) whose transform is TransformOf's matrix
// and whose strokes are in the plane's pixel frame: stroke width the pen's width over the
// scale, round caps and joins, the pen's opacity on the group (so a stroke crossing itself is
// no darker). A gradient pen draws its trace as consecutive pieces along its length, each in
// PenColourAt of its middle: as many pieces between two colours as their largest channel
// difference, so that neighbouring pieces differ by at most 2 in any channel. Paths hold at
// most kMaxPathPoints points, a longer stroke going on in the next from where the last ended.
// The sheet file (WriteSheet) is carried in <metadata> as
// <rollograph:sheet xmlns:rollograph="urn:rollograph:sheet">, left out when its text holds a
// character XML cannot carry.

#include "core/sheet/pen_plan.h"
#include "core/sheet/sheet.h"

#include <ostream>
#include <set>
#include <string>
#include <string_view>

namespace rollograph {

inline constexpr std::string_view kSheetSvgNamespace = "urn:rollograph:sheet";
inline constexpr std::string_view kSheetSvgElement = "sheet";

// An XML id for the item named `name` that no id in `used` has yet (added to it): the name's
// ASCII letters, digits, '-' and '_', every other run of bytes between them as one '_'; "item"
// when nothing is left, "item-" before it when it would not start with a letter or '_'; then
// "-2", "-3", ... after an id taken already. The layers' ids are "pen-N".
std::string ItemSvgId(std::string_view name, std::set<std::string>& used);

// Writes the picture to `out`. Throws std::invalid_argument, writing nothing, when `figures`
// does not hold one entry per item. Items hidden or without a figure are left out.
void WriteSheetSvg(std::ostream& out, const Sheet& sheet, SheetFigures figures);

} // namespace rollograph
