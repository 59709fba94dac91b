#pragma once
// What a span generator drew (core/raster/line_spans.h, core/raster/ellipse_spans.h).

namespace rollograph::raster {

// Bounding box of what a generator emitted, half-open; empty when left >= right.
struct Extent {
    int left = 0, top = 0, right = 0, bottom = 0;
};

} // namespace rollograph::raster
