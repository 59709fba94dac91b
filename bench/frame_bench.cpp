// One animation frame: the real Mechanism::Roll at three geometries, and the same figures drawn
// and erased with QPainter in not-xor mode on a 24-bit QImage.

#include "rig.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace rollograph::bench {
namespace {

// Runs Roll with a turn count it never reaches; every wait ends one timed frame. When the
// benchmark has its iterations, the end test is made to fail, so Roll ends after that frame.
class TimedHost final : public RollHost {
public:
    explicit TimedHost(benchmark::State& state) : state_(state) { }
    void ProcessEvents(Mechanism& m) override
    {
        m.Timer1Timer();
        if (!state_.KeepRunning()) {
            m.Draw2D.Turns = -1;
            finished_ = true;
        }
    }
    bool Finished() const { return finished_; }

private:
    benchmark::State& state_;
    bool finished_ = false;
};

// From the wait of one frame to the wait of the next: erase pass, adoption, end test, draw pass
// of the next frame, both motions and their six transforms.
void RollFrames(benchmark::State& state, Geometry geometry)
{
    Mechanism m;
    SetUp(m, geometry, "1e12");
    TimedHost host(state);
    m.Roll(host);
    if (!host.Finished()) state.SkipWithError("the animation ended before the benchmark");
}

void FrameOurs(benchmark::State& state) { RollFrames(state, Geometry::Default); }
void FrameOursHugeOffPlane(benchmark::State& state) { RollFrames(state, Geometry::HugeOffPlane); }
void FrameOursHugeCrossing(benchmark::State& state) { RollFrames(state, Geometry::HugeCrossing); }

QRect EllipseRect(const WheelPixels& w)
{
    const int left = std::min(w.xa, w.xb), right = std::max(w.xa, w.xb);
    const int top = std::min(w.ya, w.yb), bottom = std::max(w.ya, w.yb);
    return QRect(left, top, right - left, bottom - top);
}

void DrawWheel(QPainter& p, const WheelPixels& w)
{
    p.drawEllipse(EllipseRect(w));
    p.drawLine(w.l1x0, w.l1y0, w.l1x1, w.l1y1);
    p.drawLine(w.l2x0, w.l2y0, w.l2x1, w.l2y1);
}

// The same figures as a default frame, precomputed to pixels (QPainter gets the mapping and
// the transforms for free): draw pass with the trace segment, then erase pass.
void FrameQPainter(benchmark::State& state)
{
    const std::vector<FramePixels> frames = DefaultAnimationPixels();
    QImage image(500, 500, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setBrush(QBrush(Qt::white));
    const QPen green(QColor(0, 200, 0), 2), blue(QColor(0, 0, 200), 2), trace(QColor(0, 0, 0), 1);
    std::size_t i = 0;
    for (auto _ : state) {
        const FramePixels& f = frames[i];
        i = i + 1 == frames.size() ? 0 : i + 1;
        p.setPen(green);
        DrawWheel(p, f.wheel1);
        p.setPen(blue);
        DrawWheel(p, f.wheel2);
        p.setPen(trace);
        p.drawLine(f.tx0, f.ty0, f.tx1, f.ty1);
        p.setPen(green);
        DrawWheel(p, f.wheel1);
        p.setPen(blue);
        DrawWheel(p, f.wheel2);
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
}

// The parts of a frame, each on its own at the start configuration, to see where the time goes.
void PartWheel1(benchmark::State& state)
{
    Mechanism m;
    SetUp(m, Geometry::Default, "1");
    m.Draw2D.Pen().SetPenMode(PenMode::NotXor);
    for (auto _ : state) {
        m.DrawWheel1(m.Centre1, m.Mark1, 0, 200, 0);
        m.DrawWheel1(m.Centre1, m.Mark1, 0, 200, 0);
    }
}

void PartWheel2(benchmark::State& state)
{
    Mechanism m;
    SetUp(m, Geometry::Default, "1");
    m.Draw2D.Pen().SetPenMode(PenMode::NotXor);
    // A trace segment as long as one frame's: from a pen point one step back along the path.
    TPoint3 from = m.PenPrev;
    from.y -= 0.3;
    for (auto _ : state) {
        m.PenPrev = from;
        m.DrawWheel2(m.Centre2, m.Mark2, 0, 0, 200);
        m.DrawWheel2(m.Centre2, m.Mark2, 0, 0, 200);
    }
}

void PartMotions(benchmark::State& state)
{
    Mechanism m;
    SetUp(m, Geometry::Default, "1");
    const double step1 = 0.15707963267948966, step2 = -3 * 0.15707963267948966;
    for (auto _ : state) {
        TMatrix3& motion = m.Draw2D.Motion;
        RollMotion(m.Centre0, m.Centre1, m.RCourse, m.R1, step1, m.Inside1, motion);
        Transform(m.Centre1, motion, m.NextCentre1);
        Transform(m.Mark1, motion, m.NextMark1);
        Transform(m.Centre2, motion, m.CarriedCentre2);
        Transform(m.Mark2, motion, m.CarriedMark2);
        RollMotion(m.NextCentre1, m.CarriedCentre2, m.R1, m.R2, step2, m.Inside2, motion);
        Transform(m.CarriedCentre2, motion, m.NextCentre2);
        Transform(m.CarriedMark2, motion, m.NextMark2);
        benchmark::DoNotOptimize(m.NextMark2);
    }
}

} // namespace

BENCHMARK(FrameOurs)->Name("frame/ours/default")->MeasureProcessCPUTime();
BENCHMARK(FrameOursHugeOffPlane)->Name("frame/ours/huge_offplane")->MeasureProcessCPUTime();
BENCHMARK(FrameOursHugeCrossing)->Name("frame/ours/huge_crossing")->MeasureProcessCPUTime();
BENCHMARK(FrameQPainter)->Name("frame/qpainter/default")->MeasureProcessCPUTime();
BENCHMARK(PartWheel1)->Name("part/wheel1_draw_erase")->MeasureProcessCPUTime();
BENCHMARK(PartWheel2)->Name("part/wheel2_draw_erase")->MeasureProcessCPUTime();
BENCHMARK(PartMotions)->Name("part/motions_transforms")->MeasureProcessCPUTime();

} // namespace rollograph::bench
