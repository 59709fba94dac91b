#pragma once
// Shared set-up of the benchmarks: a mechanism set up the way the control panel does it, the
// figures of the default animation reduced to pixels, for drawing them with QPainter, and a
// stream that only counts what is written to it.

#include "core/mechanism/mechanism.h"
#include "core/mechanism/panel_logic.h"
#include "core/raster/plane.h"
#include "core/raster/transforms.h"

#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

namespace rollograph::bench {

// Counts the bytes written to it and keeps none.
class CountingBuffer final : public std::streambuf {
public:
    std::streamsize bytes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        bytes += n;
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) ++bytes;
        return traits_type::not_eof(c);
    }
};

// The geometries the frame benchmarks run.
enum class Geometry {
    Default,      // the panel's start texts
    HugeOffPlane, // course and both circles of radius 1e6, start flags: nothing falls on the plane
    HugeCrossing, // course 2e6, circle 1 (1e6) inside it: its rim always runs through the middle
                  // of the plane, top to bottom, with its diameter through the mark across it
};

// Start-up and "Setting" with the given geometry and `turns` in EditN; the plane is 500 x 500.
inline void SetUp(Mechanism& m, Geometry geometry, const char* turns)
{
    m.Draw2D.SetPlaneSize(500, 500);
    SetStartFlags(m);
    FieldTexts f;
    f[Field::EditN] = std::string(turns);
    switch (geometry) {
    case Geometry::Default:
        break;
    case Geometry::HugeOffPlane:
        f[Field::EditR0] = std::string("1000000");
        f[Field::EditR1] = std::string("1000000");
        f[Field::EditR2] = std::string("1000000");
        break;
    case Geometry::HugeCrossing:
        // A circle of half the course's radius rolling inside it keeps its rim on the course's
        // centre, so the figure stays on the plane however long the run.
        f[Field::EditR0] = std::string("2000000");
        f[Field::EditR1] = std::string("1000000");
        f[Field::EditR2] = std::string("1000000");
        m.Inside1 = true;
        m.Inside2 = false;
        break;
    }
    m.CircleDraw(f);
}

// One wheel as pixels: the circle's rectangle corners and its two lines.
struct WheelPixels {
    int32_t xa, ya, xb, yb;           // Circle's corners, as the plane hands them to the canvas
    int32_t l1x0, l1y0, l1x1, l1y1;   // mark (or pen point) to the opposite point
    int32_t l2x0, l2y0, l2x1, l2y1;   // quarter point to three-quarter point
};

struct FramePixels {
    WheelPixels wheel1, wheel2;
    int32_t tx0, ty0, tx1, ty1;       // the trace segment of the draw pass
};

inline WheelPixels ToPixels(const Plane& plane, TPoint3 c, TPoint3 p, TPoint3 from, double r)
{
    TMatrix3 quarter;
    RotationAbout(c, 1.5707963267948966, quarter);
    TPoint3 q1, q2, q3;
    Transform(p, quarter, q1);
    Transform(q1, quarter, q2);
    Transform(q2, quarter, q3);
    return { plane.ScreenX(c.x + r), plane.ScreenY(c.y + r), plane.ScreenX(c.x - r), plane.ScreenY(c.y - r),
             plane.ScreenX(from.x), plane.ScreenY(from.y), plane.ScreenX(q2.x), plane.ScreenY(q2.y),
             plane.ScreenX(q1.x), plane.ScreenY(q1.y), plane.ScreenX(q3.x), plane.ScreenY(q3.y) };
}

// The figures of every frame of the default animation (400 frames), taken from the real
// mechanism while it rolls.
inline std::vector<FramePixels> DefaultAnimationPixels()
{
    struct Recorder final : RollHost {
        std::vector<FramePixels> frames;
        TPoint3 prevPen;
        void ProcessEvents(Mechanism& m) override { m.Timer1Timer(); }
        void FrameDrawn(Mechanism& m, int64_t) override
        {
            const Plane& p = m.Draw2D;
            FramePixels f;
            f.wheel1 = ToPixels(p, m.Centre1, m.Mark1, m.Mark1, m.R1);
            f.wheel2 = ToPixels(p, m.Centre2, m.Mark2, m.PenCur, m.R2);
            f.tx0 = p.ScreenX(prevPen.x);
            f.ty0 = p.ScreenY(prevPen.y);
            f.tx1 = p.ScreenX(m.PenCur.x);
            f.ty1 = p.ScreenY(m.PenCur.y);
            frames.push_back(f);
            prevPen = m.PenCur;
        }
    };
    Mechanism m;
    SetUp(m, Geometry::Default, "1");
    Recorder host;
    host.prevPen = m.PenPrev;
    m.Roll(host);
    return std::move(host.frames);
}

} // namespace rollograph::bench
