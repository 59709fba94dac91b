// The plane's primitives beside what Qt or the C library offers for the same pixels: a circle
// of radius 60 px with a 2-px pen, a long line 1 and 2 px wide, all in not-xor mode, and the
// fill of the whole 500 x 500 plane.

#include "core/raster/plane.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace rollograph::bench {
namespace {

// A 500 x 500 plane under the default window (10 px per world unit, origin at pixel 250, 250).
void SetUpPlane(Plane& plane, int penWidth)
{
    plane.SetPlaneSize(500, 500);
    plane.SetWindow(-25, 25, -25, 25);
    plane.Pen().SetPenWidth(penWidth);
    plane.Pen().SetPenMode(PenMode::NotXor);
}

struct QtPlane {
    QImage image { 500, 500, QImage::Format_RGB888 };
    QPainter painter;

    explicit QtPlane(int penWidth)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        painter.setBrush(QBrush(Qt::white));
        painter.setPen(QPen(QColor(0, 200, 0), penWidth));
    }
    ~QtPlane()
    {
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
};

void CircleOurs(benchmark::State& state)
{
    Plane plane;
    SetUpPlane(plane, 2);
    for (auto _ : state) plane.Circle({ 0, 0, 1 }, 6.0, 0, 200, 0);
}

void CircleQPainter(benchmark::State& state)
{
    QtPlane qt(2);
    for (auto _ : state) qt.painter.drawEllipse(190, 190, 120, 120);
}

// From world (-20, -13) to (21, 17): pixels (50, 380) to (460, 80), 410 columns by 300 rows.
constexpr TPoint3 kLineFrom { -20, -13, 1 }, kLineTo { 21, 17, 1 };

void LineOurs(benchmark::State& state)
{
    Plane plane;
    SetUpPlane(plane, static_cast<int>(state.range(0)));
    for (auto _ : state) plane.Line(kLineFrom, kLineTo, 0, 200, 0);
}

void LineQPainter(benchmark::State& state)
{
    QtPlane qt(static_cast<int>(state.range(0)));
    for (auto _ : state) qt.painter.drawLine(50, 380, 460, 80);
}

void FillOurs(benchmark::State& state)
{
    Plane plane;
    SetUpPlane(plane, 2);
    for (auto _ : state) {
        plane.FillPlane(255, 255, 255);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * plane.Image().Stride() * plane.Image().Height());
}

// The same bytes as the plane's bitmap: 500 rows of 1500 bytes.
void FillMemset(benchmark::State& state)
{
    std::vector<uint8_t> bytes(1500 * 500);
    benchmark::DoNotOptimize(bytes.data());
    for (auto _ : state) {
        std::memset(bytes.data(), 255, bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

} // namespace

BENCHMARK(CircleOurs)->Name("circle/ours")->MeasureProcessCPUTime();
BENCHMARK(CircleQPainter)->Name("circle/qpainter")->MeasureProcessCPUTime();
BENCHMARK(LineOurs)->Name("line/ours")->ArgName("px")->Arg(1)->Arg(2)->MeasureProcessCPUTime();
BENCHMARK(LineQPainter)->Name("line/qpainter")->ArgName("px")->Arg(1)->Arg(2)->MeasureProcessCPUTime();
BENCHMARK(FillOurs)->Name("fill/ours")->MeasureProcessCPUTime();
BENCHMARK(FillMemset)->Name("fill/memset")->MeasureProcessCPUTime();

} // namespace rollograph::bench
