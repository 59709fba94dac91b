#pragma once
// Exact clipping to a box: the part of a segment inside it, and the arcs of an axis-aligned
// ellipse inside it. Coordinates are the plane's pixel frame (y down); the box is closed.
// Figures may reach anywhere in the 32-bit pixel range and far beyond a page; the parts that
// come out lie on or inside the box, with the cut ends exactly on its edges.

#include "core/figures/plane_figures.h"
#include "core/numbers/fp.h"

#include <array>

namespace rollograph {

struct PixelBox {
    double left = 0, top = 0, right = 0, bottom = 0;

    bool Contains(PixelPoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

// The part of the segment from `a` to `b` inside `box`. `visible` is false when no point of the
// segment is inside; otherwise `from` and `to` are the ends of that part, in the segment's
// direction, each either the segment's own end (when it lies inside) or a point on the edge
// where it crosses.
struct ClippedSegment {
    bool visible = false;
    bool cutFrom = false, cutTo = false;  // whether each end was cut at an edge
    PixelPoint from, to;
};
ClippedSegment ClipSegment(PixelPoint a, PixelPoint b, const PixelBox& box);

// The points centre + (rx cos t, ry sin t) for t from `from` to `to`, from < to <= from + 2 pi.
// The angle is in extended precision: on an ellipse of radius 2e9 pixels, a double's step in
// t would move the point by more than a millionth of a pixel.
struct EllipseArc {
    PixelPoint centre;
    double rx = 0, ry = 0;
    Ext from = 0, to = 0;

    PixelPoint At(Ext t) const;
};

// The ellipse with centre `centre` and radii rx, ry > 0 against `box`: `whole` when it lies
// inside; else the arcs inside, in order of t (none when it misses the box or surrounds it).
struct ClippedEllipse {
    bool whole = false;
    int count = 0;
    std::array<EllipseArc, 8> arcs;
};
ClippedEllipse ClipEllipse(PixelPoint centre, double rx, double ry, const PixelBox& box);

} // namespace rollograph
