// Vector pictures of a long figure: 400,000 frames (the start values with 1000 turns) replayed
// with the plane's rasterisation off into a PlaneFigures, then written as SVG, PDF, HP-GL or
// G-code at the default page setup, or measured for the plot statistics. The output is counted
// and thrown away, so the times are the replay and the writers' own.

#include "core/mechanism/mechanism.h"
#include "core/mechanism/panel_logic.h"
#include "core/figures/gcode_picture.h"
#include "core/figures/hpgl_picture.h"
#include "core/figures/pdf_picture.h"
#include "core/figures/plane_figures.h"
#include "core/figures/plot_statistics.h"
#include "core/figures/svg_picture.h"
#include "rig.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace rollograph::bench {
namespace {

constexpr const char* kRecipe = "rollograph-recipe 1\nEditN=1000\nSetting\nStart\n";

struct Replay {
    Mechanism m;
    PlaneFigures figures { m.Draw2D };
    int64_t frames = 0;

    Replay()
    {
        struct Immediate final : RollHost {
            void ProcessEvents(Mechanism& mechanism) override { mechanism.Timer1Timer(); }
        } host;
        SetStartFlags(m);
        m.Draw2D.SetPlaneSize(500, 500);
        m.Draw2D.SetRasterising(false);
        m.SetDrawingObserver(&figures);
        FieldTexts fields;
        fields[Field::EditN] = std::string("1000");
        m.CircleDraw(fields);
        frames = m.Roll(host);
    }
};

// Every format through one signature: SVG and PDF carry the recipe, the plotter formats none.
using Writer = void (*)(std::ostream&, const PlaneFigures&);
void Svg(std::ostream& out, const PlaneFigures& f) { WriteSvg(out, f, PageSetup(), kRecipe); }
void Pdf(std::ostream& out, const PlaneFigures& f) { WritePdf(out, f, PageSetup(), kRecipe); }
void Hpgl(std::ostream& out, const PlaneFigures& f) { WriteHpgl(out, f, PageSetup()); }
void Gcode(std::ostream& out, const PlaneFigures& f) { WriteGcode(out, f, PageSetup()); }

// The counters: the picture's size, and the frames and trace points it shows.
void Report(benchmark::State& state, const Replay& r, Writer write)
{
    CountingBuffer buffer;
    std::ostream out(&buffer);
    write(out, r.figures);
    state.counters["bytes"] = static_cast<double>(buffer.bytes);
    state.counters["frames"] = static_cast<double>(r.frames);
    state.counters["points"] = static_cast<double>(r.figures.PointCount());
}

void ReplayAndSvg(benchmark::State& state)
{
    std::unique_ptr<Replay> last;
    for (auto _ : state) {
        last = std::make_unique<Replay>();
        CountingBuffer buffer;
        std::ostream out(&buffer);
        Svg(out, last->figures);
        benchmark::DoNotOptimize(buffer.bytes);
    }
    Report(state, *last, Svg);
}

template <Writer Write>
void WriteOnly(benchmark::State& state)
{
    const Replay r;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        Write(out, r.figures);
        benchmark::DoNotOptimize(buffer.bytes);
    }
    Report(state, r, Write);
}

// The plot statistics of the trace, peak overdraw and all; the counters give what they found.
void Statistics(benchmark::State& state)
{
    const Replay r;
    PlotStatistics stats;
    for (auto _ : state) {
        stats = MeasurePlot(r.figures, PageSetup());
        benchmark::DoNotOptimize(stats.peakOverdraw);
    }
    state.counters["ink_mm"] = stats.inkMm;
    state.counters["points"] = static_cast<double>(stats.points);
    state.counters["overdraw"] = static_cast<double>(stats.peakOverdraw);
}

} // namespace

BENCHMARK(ReplayAndSvg)->Name("vector/replay_400k_frames_and_svg")->Unit(benchmark::kMillisecond);
BENCHMARK(WriteOnly<Svg>)->Name("vector/svg_400k_frames")->Unit(benchmark::kMillisecond);
BENCHMARK(WriteOnly<Pdf>)->Name("vector/pdf_400k_frames")->Unit(benchmark::kMillisecond);
BENCHMARK(WriteOnly<Hpgl>)->Name("vector/hpgl_400k_frames")->Unit(benchmark::kMillisecond);
BENCHMARK(WriteOnly<Gcode>)->Name("vector/gcode_400k_frames")->Unit(benchmark::kMillisecond);
BENCHMARK(Statistics)->Name("vector/stats_400k_frames")->Unit(benchmark::kMillisecond);

} // namespace rollograph::bench
