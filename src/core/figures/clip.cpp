// Liang-Barsky for segments; for ellipses, the parameters where they meet the box's edges.

#include "core/figures/clip.h"

#include <algorithm>
#include <cmath>

namespace rollograph {

namespace {

// kTwoPi: core/mechanism/mechanism.h's, with a 64-bit mantissa.
constexpr Ext kPi = kTwoPi / 2;

enum class Edge { None, Left, Right, Top, Bottom };

PixelPoint Clamped(PixelPoint p, const PixelBox& box)
{
    return { std::clamp(p.x, box.left, box.right), std::clamp(p.y, box.top, box.bottom) };
}

// The point at t along a + t d, put exactly on `edge` (the rounding of the other coordinate
// can leave it a hair outside the box; it is clamped back).
PixelPoint OnEdge(PixelPoint a, Ext dx, Ext dy, Ext t, Edge edge, const PixelBox& box)
{
    PixelPoint p { static_cast<double>(a.x + t * dx), static_cast<double>(a.y + t * dy) };
    switch (edge) {
    case Edge::Left: p.x = box.left; break;
    case Edge::Right: p.x = box.right; break;
    case Edge::Top: p.y = box.top; break;
    case Edge::Bottom: p.y = box.bottom; break;
    case Edge::None: break;
    }
    return Clamped(p, box);
}

// The last arc of `e`, which has one at least.
EllipseArc& LastArc(ClippedEllipse& e) { return e.arcs[static_cast<std::size_t>(e.count - 1)]; }

} // namespace

ClippedSegment ClipSegment(PixelPoint a, PixelPoint b, const PixelBox& box)
{
    ClippedSegment out;
    const Ext dx = static_cast<Ext>(b.x) - a.x, dy = static_cast<Ext>(b.y) - a.y;
    Ext t0 = 0, t1 = 1;
    Edge in = Edge::None, leave = Edge::None;
    // Each edge as p t <= q: the segment's point at t is on the box's side of it.
    const struct {
        Ext p, q;
        Edge edge;
    } limits[] = {
        { -dx, static_cast<Ext>(a.x) - box.left, Edge::Left },
        { dx, static_cast<Ext>(box.right) - a.x, Edge::Right },
        { -dy, static_cast<Ext>(a.y) - box.top, Edge::Top },
        { dy, static_cast<Ext>(box.bottom) - a.y, Edge::Bottom },
    };
    for (const auto& l : limits) {
        if (l.p == 0) {
            if (l.q < 0) return out;
            continue;
        }
        const Ext r = l.q / l.p;
        if (l.p < 0) {
            if (r > t1) return out;
            if (r > t0) {
                t0 = r;
                in = l.edge;
            }
        } else {
            if (r < t0) return out;
            if (r < t1) {
                t1 = r;
                leave = l.edge;
            }
        }
    }
    // A segment that only touches the box (t0 == t1) shows nothing, unless it is a point inside.
    if (t0 == t1 && (dx != 0 || dy != 0)) return out;
    out.visible = true;
    out.cutFrom = t0 > 0;
    out.cutTo = t1 < 1;
    out.from = out.cutFrom ? OnEdge(a, dx, dy, t0, in, box) : a;
    out.to = out.cutTo ? OnEdge(a, dx, dy, t1, leave, box) : b;
    return out;
}

PixelPoint EllipseArc::At(Ext t) const
{
    return { static_cast<double>(centre.x + rx * std::cos(t)), static_cast<double>(centre.y + ry * std::sin(t)) };
}

ClippedEllipse ClipEllipse(PixelPoint centre, double rx, double ry, const PixelBox& box)
{
    ClippedEllipse out;
    const Ext cx = centre.x, cy = centre.y;
    if (cx - rx >= box.left && cx + rx <= box.right && cy - ry >= box.top && cy + ry <= box.bottom) {
        out.whole = true;
        out.count = 1;
        out.arcs[0] = { centre, rx, ry, 0, kTwoPi };
        return out;
    }
    if (cx + rx < box.left || cx - rx > box.right || cy + ry < box.top || cy - ry > box.bottom) return out;

    // Where the ellipse meets the lines of the four edges: x = X at t = +-acos((X - cx) / rx),
    // y = Y at t = asin((Y - cy) / ry) and pi minus that. The differences are exact in
    // extended precision for any pair of doubles in the plane's range, so the angles hold
    // for ellipses far larger than the box.
    std::array<Ext, 8> cuts;
    std::size_t n = 0;
    const auto add = [&](Ext t) {
        t = std::fmod(t, kTwoPi);
        if (t < 0) t += kTwoPi;
        cuts[n++] = t;
    };
    for (const double X : { box.left, box.right }) {
        const Ext u = (X - cx) / rx;
        if (u < -1 || u > 1) continue;
        const Ext t = std::acos(u);
        add(t);
        add(-t);
    }
    for (const double Y : { box.top, box.bottom }) {
        const Ext v = (Y - cy) / ry;
        if (v < -1 || v > 1) continue;
        const Ext t = std::asin(v);
        add(t);
        add(kPi - t);
    }
    // At most eight: sorted by insertion, equal ones made one.
    for (std::size_t i = 1; i < n; ++i) {
        for (std::size_t j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    }
    n = static_cast<std::size_t>(std::unique(cuts.begin(), cuts.begin() + n) - cuts.begin());

    const EllipseArc whole { centre, rx, ry, 0, kTwoPi };
    if (n == 0) {
        // No edge crossed: the ellipse is inside (on the edge, say), or it misses the box or
        // surrounds it.
        if (box.Contains(whole.At(0))) {
            out.whole = true;
            out.count = 1;
            out.arcs[0] = whole;
        }
        return out;
    }
    // Between two neighbouring cuts the ellipse is wholly inside or wholly outside: its middle
    // tells. Neighbouring arcs inside join, the last one with the first across t = 0.
    for (std::size_t i = 0; i < n; ++i) {
        const Ext from = cuts[i], to = i + 1 < n ? cuts[i + 1] : cuts[0] + kTwoPi;
        if (!box.Contains(whole.At((from + to) / 2))) continue;
        if (out.count > 0 && LastArc(out).to == from) {
            LastArc(out).to = to;
        } else {
            out.arcs[static_cast<std::size_t>(out.count++)] = { centre, rx, ry, from, to };
        }
    }
    if (out.count > 1 && LastArc(out).to == out.arcs[0].from + kTwoPi) {
        out.arcs[0].from = LastArc(out).from - kTwoPi;
        --out.count;
    }
    if (out.count == 1 && out.arcs[0].to - out.arcs[0].from >= kTwoPi) {
        out.whole = true;
        out.arcs[0] = whole;
    }
    return out;
}

} // namespace rollograph
