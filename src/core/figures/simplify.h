#pragma once
// Fewer points for a polyline, never moving it by more than a tolerance: Ramer-Douglas-Peucker,
// with two conditions for replacing a stretch of points by the chord between its ends: every
// point lies within the tolerance of the chord (the segment, not its line), and the points
// advance along the chord without turning back. So the old path can be followed along the new
// one, in order, never more than the tolerance apart (their Frechet distance is within it): a
// stroke that goes back over itself stays a stroke that goes back over itself, as the pen and
// the ink know it. The first and the last point always stay, and so does every 256th, which
// bounds the time a path takes by its length, whatever its shape.

#include "core/figures/plane_figures.h"

#include <cstddef>
#include <span>
#include <vector>

namespace rollograph {

// Every path is simplified in windows of this many segments, whose ends stay: a path may be
// handed over a window at a time, each starting at the last one's end, with the same result.
inline constexpr std::size_t kSimplifyWindow = 256;

// Appends the points of `path` that stay, in order, to `out`. `tolerance` >= 0, in the points'
// own units; 0 drops only points that lie on the way between their neighbours that stay.
void SimplifyPath(std::span<const PixelPoint> path, double tolerance, std::vector<PixelPoint>& out);

} // namespace rollograph
