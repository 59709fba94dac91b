#pragma once
// About how large a vector picture of a figure comes out, from the points of its trace, before
// it is written: so that a save can say that a figure of millions of frames makes a file of
// tens of megabytes, and ask first.

#include "core/figures/figure_export.h"

#include <cstdint>

namespace rollograph {

// A picture whose estimate passes this many bytes (20 MB) is confirmed before it is written.
inline constexpr uint64_t kLargeFigureBytes = 20'000'000;

// The bytes of a `format` picture whose trace has `tracePoints` points (one per animation frame
// drawn since the plane was last cleared; negative counts as none). An estimate for a trace
// that does not retrace itself, within a factor of two of the file written; a figure that runs
// over the same curve again compresses far better in PDF.
uint64_t EstimatedFigureBytes(VectorFormat format, int64_t tracePoints);

} // namespace rollograph
