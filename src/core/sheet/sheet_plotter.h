#pragma once
// The sheet for pen plotters and sand tables, from its pen plans (pen_plan.h: pen by pen in
// the order of first use, each pen's strokes ordered to cut travel), in page millimetres from
// the page's lower-left corner, x right and y up, the plotters' own frame. A plotter draws each
// pen in its first colour. The plans are simplified to the tolerance less what rounding to the
// format's units may add, as the figure's plotter formats are (core/figures/plot_paths.h).
//
// HP-GL: "IN;", then for each pen "SP n;" (its number) and its strokes as PU/PD in plotter
// units (core/figures/hpgl_picture.h), "PU;SP0;" at the end. HP-GL has no comment a plotter is
// sure to skip, so the file says nothing of the colours.
//
// G-code: comment lines naming the sheet and saying that each pen plots in its first colour,
// the profile's header and pen-up lines, then for each pen a comment line "; pen N: LABEL"
// (the Label without '#', which LinuxCNC reads as a parameter even near a comment), for every
// pen but the first followed by the profile's pen_change lines (default M0, a pause until the
// pen is changed and the program resumed), and the pen's strokes as WriteGcode moves them
// (core/figures/gcode_picture.h); then the return to the lower-left corner and the footer.
//
// Theta-Rho: one pen a file (SheetOutputOptions::pen): '#' comment lines (the file, the pen,
// its first colour, the scale), then its strokes joined into one path as
// core/figures/theta_rho_picture.h writes them, rho 0 at the page's centre and 1 at the circle
// inscribed in the page. A pen no visible item draws with leaves the comment lines alone.

#include "core/sheet/sheet_formats.h"

#include <ostream>

namespace rollograph {

void WriteSheetHpgl(std::ostream& out, const Sheet& sheet, SheetFigures figures, const SheetOutputOptions& options);
void WriteSheetGcode(std::ostream& out, const Sheet& sheet, SheetFigures figures, const SheetOutputOptions& options);
// Throws std::invalid_argument, writing nothing, for a pen number the sheet does not have.
void WriteSheetThetaRho(std::ostream& out, const Sheet& sheet, SheetFigures figures,
                        const SheetOutputOptions& options);

} // namespace rollograph
