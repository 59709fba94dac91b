#pragma once
// The figures as every vector picture draws them: placed on the bitmap's pixels and clipped to
// the plane's box. Coordinates stay in the plane's pixel frame (y down); each writer maps them
// to its page.
//
// The bitmap lights pixel k, which covers [k, k + 1) and has its centre at k + 1/2, for a point
// whose mapped coordinate p (plane_figures.h) rounds to k. So the pictures draw:
//   - the trace, one pixel wide: every point at p + 1/2 on both axes, the centre of the pixel it
//     lights when p is whole;
//   - the wheels' lines, two pixels wide (each pixel and its neighbour one further along the
//     minor axis, core/raster/line_spans.h): at p + 1/2 along the line's major axis and p + 1 along
//     the minor one; a line whose ends round to one pixel draws nothing there, nor here;
//   - circles: the bitmap's outline lies inside the rectangle the circle's corners round to, w
//     pixels thick, so the stroke's centre line is the ellipse about the mapped centre with
//     radii r - w/2 (r/2 for a circle smaller than its pen, which the bitmap fills).
// Then everything is clipped exactly to the plane's box [0, W] x [0, H] (clip.h): lines and the
// trace to their parts inside it, a circle whose bounding box is not inside it to its arcs
// inside it. No coordinate strays far from the page, however far the figure reaches.

#include "core/figures/clip.h"
#include "core/figures/page_setup.h"
#include "core/figures/picture_layers.h"
#include "core/figures/plane_figures.h"

#include <cstddef>

namespace rollograph {

// The points of one path element at most: a longer polyline goes on in the next element from
// where the last one ended. Far below what XML readers refuse in one attribute (libxml2:
// 10,000,000 bytes); an SVG path of this many points is about 60 KB.
inline constexpr std::size_t kMaxPathPoints = 4096;

// Receives the strokes of a layer.
class StrokeSink {
public:
    virtual ~StrokeSink() = default;
    // A polyline of at least two points: Begin at its first, To each further one, then End.
    virtual void Begin(PixelPoint p) = 0;
    virtual void To(PixelPoint p) = 0;
    virtual void End() = 0;
    // An arc of an ellipse, or when `whole` the whole ellipse (the arc from 0 to 2 pi).
    virtual void Ellipse(const EllipseArc& arc, bool whole) = 0;
    // The trace only, before the Begin or To that draws (what is inside the box of) the segment
    // ending at point `point` (>= 1) of run `run` of the figures' trace.
    virtual void Segment(std::size_t run, std::size_t point)
    {
        (void)run;
        (void)point;
    }
};

// A stroke sink that writes each polyline as paths of at most kMaxPathPoints points, a longer
// one going on in the next path from the point where the last one ended.
class PathWriter : public StrokeSink {
public:
    void Begin(PixelPoint p) final;
    void To(PixelPoint p) final;
    void End() final { EndPath(); }

protected:
    // A path starting at `p`; its point number `index` (from 1) at `p`; the path's end.
    virtual void StartPath(PixelPoint p) = 0;
    virtual void PathPoint(PixelPoint p, std::size_t index) = 0;
    virtual void EndPath() = 0;

private:
    std::size_t points_ = 0;
    PixelPoint last_;
};

// A cubic Bezier curve: from p0 to p3 with control points c1 and c2.
struct CubicBezier {
    PixelPoint p0, c1, c2, p3;
};

// How many equal pieces of `arc` (by t) stay within `tolerance` pixels of it, each at most a
// quarter turn: as cubic Bezier curves, or as straight chords. At least 1.
int BezierPieces(const EllipseArc& arc, double tolerance);
int ChordPieces(const EllipseArc& arc, double tolerance);
// Piece i (0 <= i < pieces) of `arc` split into `pieces` equal parts by t, as a Bezier curve.
CubicBezier BezierPiece(const EllipseArc& arc, int i, int pieces);

// The plane of `figures` laid out on the page of `setup` (LayOutPage). Throws
// std::invalid_argument saying why when it cannot be.
PageLayout LayOutFigures(const PlaneFigures& figures, const PageSetup& setup);

// The plane's box, [0, W] x [0, H].
PixelBox PlaneBox(const PlaneFigures& figures);

// Sends the strokes of `layer` to `sink`: for the course and the wheels each circle (its arcs)
// followed by its lines, for the trace each run in pieces where it leaves the box. The
// background has no strokes.
void DrawLayer(const PlaneFigures& figures, PictureLayer layer, StrokeSink& sink);

} // namespace rollograph
