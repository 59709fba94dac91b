#pragma once
// What plotting the trace would take, before paper and ink are committed: at the page setup's
// size and tolerance, the trace's plot paths (plot_paths.h) measured as the G-code draws them,
// from the page's lower-left corner, where the pen is taken to start, and back. Timed by the
// G-code profile (PageSetup::timedByProfile), the time is the G-code's own: each move at its
// feed rate and the dwell after every pen move; what the profile's own lines move is not
// counted.
//
// Peak overdraw: the page is cut into squares one pen width wide; a pass over a square is a
// stretch of a stroke from entering the square to leaving it, and the peak is the most passes
// any square sees. Passes sharing a square lie within 0.71 pen widths of its centre, so their
// ink lies on top of each other there: where the peak is high the paper gets soaked, or the
// pen digs in. A stroke that ends in the square it began in closes a loop: its last pass and
// its first count as one, so a circle drawn three times is three passes everywhere. Each
// segment visits only the squares it crosses, so the cost grows with the trace's length in pen
// widths; reading the peak takes one pass over the page's squares (at most 16.8 million, a
// page finer than that is counted square by square as visited).

#include "core/figures/page_setup.h"
#include "core/figures/plane_figures.h"
#include "core/figures/plot_paths.h"

#include <cstdint>
#include <string>

namespace rollograph {

struct PlotStatistics {
    double inkMm = 0;          // length drawn with the pen down
    double travelMm = 0;       // pen-up moves: to the first stroke, between strokes, and back
    int64_t penDowns = 0;      // strokes
    int64_t points = 0;        // points of all strokes, after simplification
    double speedMmPerS = 0;    // the page setup's, when not timed by the profile
    bool timedByProfile = false;
    double feedMmPerMin = 0, travelMmPerMin = 0;  // the profile's, when timed by it
    double seconds = 0;        // (ink + travel) / speed, or as the G-code runs
    int64_t peakOverdraw = 0;  // passes over one square (0 when nothing is drawn)
    PlotPoint peakAt;          // that square's centre, millimetres from the page's lower-left corner
    double penMm = 0;          // the squares' side
};

// The statistics of the trace of `figures` on the page of `setup`. Throws
// std::invalid_argument when the plane has no pixels or the page setup is not valid.
PlotStatistics MeasurePlot(const PlaneFigures& figures, const PageSetup& setup);

// One line each, "NAME: VALUE", for the twin and a dialog:
//   ink length: 1234.5 mm
//   pen-up travel: 12.3 mm
//   pen-downs: 3
//   points: 45678
//   plotting time: 4 min 07 s at 50 mm/s
//   (timed by the profile: "plotting time: 4 min 07 s at feed 1500, travel 3000 mm/min")
//   peak overdraw: 7 passes within 0.3 mm (at 105.2, 148.5 mm)
std::string StatisticsText(const PlotStatistics& stats);

// A plotting time as StatisticsText gives it: "47 s", "4 min 07 s", "2 h 05 min".
std::string DurationText(double seconds);

} // namespace rollograph
