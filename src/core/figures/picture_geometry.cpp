// The pixel-centre rule and the clipping, applied to what stands on the plane.

#include "core/figures/picture_geometry.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

namespace rollograph {

namespace {

constexpr double kHalf = 0.5;
constexpr Ext kQuarterTurn = 1.5707963267948966192313216916397514L;
// A whole ellipse in pieces of a forty-thousandth of a turn is within any tolerance asked for.
constexpr Ext kMaxPieces = 40000;

PixelPoint Offset(PixelPoint p, double dx, double dy) { return { p.x + dx, p.y + dy }; }

// A two-pixel line from `a` to `b` (mapped, unrounded) as the picture draws it.
void WideLine(PixelPoint a, PixelPoint b, const PixelBox& box, StrokeSink& sink)
{
    const double dx = std::rint(b.x) - std::rint(a.x), dy = std::rint(b.y) - std::rint(a.y);
    if (dx == 0 && dy == 0) return;
    // The bitmap's partner pixels lie one further along the minor axis; x is the major axis
    // when |dx| = |dy|.
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const double ox = xMajor ? kHalf : 2 * kHalf, oy = xMajor ? 2 * kHalf : kHalf;
    const ClippedSegment s = ClipSegment(Offset(a, ox, oy), Offset(b, ox, oy), box);
    if (!s.visible) return;
    sink.Begin(s.from);
    sink.To(s.to);
    sink.End();
}

void Circle(const PixelWheel& w, int pen, const PixelBox& box, StrokeSink& sink)
{
    // An empty corner rectangle draws nothing on the bitmap.
    if (std::rint(w.centre.x + w.rx) == std::rint(w.centre.x - w.rx)) return;
    if (std::rint(w.centre.y + w.ry) == std::rint(w.centre.y - w.ry)) return;
    const double half = pen / 2.0;
    const double rx = std::max(w.rx - half, w.rx / 2), ry = std::max(w.ry - half, w.ry / 2);
    const ClippedEllipse e = ClipEllipse(w.centre, rx, ry, box);
    for (std::size_t i = 0; i < static_cast<std::size_t>(e.count); ++i) sink.Ellipse(e.arcs[i], e.whole);
}

void Wheels(std::span<const PixelWheel> wheels, FigureKind kind, const PixelBox& box, StrokeSink& sink)
{
    const int pen = Style(kind).strokeWidth;
    for (const PixelWheel& w : wheels) {
        Circle(w, pen, box, sink);
        if (w.lines >= 1) WideLine(w.line1From, w.line1To, box, sink);
        if (w.lines >= 2) WideLine(w.line2From, w.line2To, box, sink);
    }
}

void Trace(const PlaneFigures& figures, const PixelBox& box, StrokeSink& sink)
{
    for (std::size_t r = 0; r < figures.RunCount(); ++r) {
        const std::span<const PixelPoint> run = figures.Run(r);
        bool open = false;
        PixelPoint a = Offset(run[0], kHalf, kHalf);
        bool aInside = box.Contains(a);
        for (std::size_t i = 1; i < run.size(); ++i) {
            const PixelPoint b = Offset(run[i], kHalf, kHalf);
            const bool bInside = box.Contains(b);
            sink.Segment(r, i);
            if (aInside && bInside) {
                // The usual case, without a division.
                if (!open) sink.Begin(a);
                sink.To(b);
                open = true;
            } else {
                const ClippedSegment s = ClipSegment(a, b, box);
                if (!s.visible) {
                    if (open) sink.End();
                    open = false;
                } else {
                    if (open && s.cutFrom) sink.End();
                    if (!open || s.cutFrom) sink.Begin(s.from);
                    sink.To(s.to);
                    open = !s.cutTo;
                    if (s.cutTo) sink.End();
                }
            }
            a = b;
            aInside = bInside;
        }
        if (open) sink.End();
    }
}

} // namespace

void PathWriter::Begin(PixelPoint p)
{
    StartPath(p);
    points_ = 1;
    last_ = p;
}

void PathWriter::To(PixelPoint p)
{
    if (points_ == kMaxPathPoints) {
        EndPath();
        Begin(last_);
    }
    PathPoint(p, points_++);
    last_ = p;
}

int BezierPieces(const EllipseArc& arc, double tolerance)
{
    // A cubic with the usual tangent lengths strays from a circular arc of angle a by at most
    // 1.82e-5 a^6 of the radius (2.7e-4 for a quarter turn); an ellipse is the unit circle
    // stretched by rx and ry, so by the larger radius.
    const Ext radius = std::max(arc.rx, arc.ry);
    const Ext span = arc.to - arc.from;
    const Ext step = std::min<Ext>(kQuarterTurn, std::pow(tolerance / (1.9e-5L * radius), 1.0L / 6));
    return static_cast<int>(std::clamp<Ext>(std::ceil(span / step), 1, kMaxPieces));
}

int ChordPieces(const EllipseArc& arc, double tolerance)
{
    // A chord over the angle a strays from the circle by r (1 - cos(a / 2)).
    const Ext radius = std::max(arc.rx, arc.ry);
    const Ext span = arc.to - arc.from;
    const Ext step = tolerance >= radius ? kQuarterTurn : std::min<Ext>(kQuarterTurn, 2 * std::acos(1 - tolerance / radius));
    return static_cast<int>(std::clamp<Ext>(std::ceil(span / step), 1, kMaxPieces));
}

CubicBezier BezierPiece(const EllipseArc& arc, int i, int pieces)
{
    const Ext span = (arc.to - arc.from) / pieces;
    const Ext a = arc.from + span * i, b = i + 1 == pieces ? arc.to : a + span;
    const Ext k = 4.0L / 3 * std::tan((b - a) / 4);
    const PixelPoint p0 = arc.At(a), p3 = arc.At(b);
    // The tangents, d/dt (rx cos t, ry sin t), scaled by k.
    const Ext ax = -k * arc.rx * std::sin(a), ay = k * arc.ry * std::cos(a);
    const Ext bx = -k * arc.rx * std::sin(b), by = k * arc.ry * std::cos(b);
    return { p0,
             { static_cast<double>(p0.x + ax), static_cast<double>(p0.y + ay) },
             { static_cast<double>(p3.x - bx), static_cast<double>(p3.y - by) },
             p3 };
}

PageLayout LayOutFigures(const PlaneFigures& figures, const PageSetup& setup)
{
    std::string why;
    const std::optional<PageLayout> layout = LayOutPage(setup, figures.Width(), figures.Height(), why);
    if (!layout) throw std::invalid_argument(why);
    return *layout;
}

PixelBox PlaneBox(const PlaneFigures& figures)
{
    return { 0, 0, static_cast<double>(figures.Width()), static_cast<double>(figures.Height()) };
}

void DrawLayer(const PlaneFigures& figures, PictureLayer layer, StrokeSink& sink)
{
    const PixelBox box = PlaneBox(figures);
    switch (layer) {
    case PictureLayer::Background: return;
    case PictureLayer::Course: Wheels(figures.Courses(), FigureKind::Course, box, sink); return;
    case PictureLayer::Circle1: Wheels(figures.Wheels1(), FigureKind::Circle1, box, sink); return;
    case PictureLayer::Circle2: Wheels(figures.Wheels2(), FigureKind::Circle2, box, sink); return;
    case PictureLayer::Trace: Trace(figures, box, sink); return;
    }
}

} // namespace rollograph
