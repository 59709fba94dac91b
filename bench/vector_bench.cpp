// Vector pictures of a long figure: 400,000 frames (the start values with 1000 turns) replayed
// with the plane's rasterisation off into a PlaneFigures, then written as SVG or PDF. The
// output is counted and thrown away, so the times are the replay and the writers' own.

#include "core/mechanism/mechanism.h"
#include "core/mechanism/panel_logic.h"
#include "core/figures/pdf_picture.h"
#include "core/figures/plane_figures.h"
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

using Writer = void (*)(std::ostream&, const PlaneFigures&, std::string_view);

// The counters: the picture's size, and the frames and trace points it shows.
void Report(benchmark::State& state, const Replay& r, Writer write)
{
    CountingBuffer buffer;
    std::ostream out(&buffer);
    write(out, r.figures, kRecipe);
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
        WriteSvg(out, last->figures, kRecipe);
        benchmark::DoNotOptimize(buffer.bytes);
    }
    Report(state, *last, WriteSvg);
}

template <Writer Write>
void WriteOnly(benchmark::State& state)
{
    const Replay r;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        Write(out, r.figures, kRecipe);
        benchmark::DoNotOptimize(buffer.bytes);
    }
    Report(state, r, Write);
}

} // namespace

BENCHMARK(ReplayAndSvg)->Name("vector/replay_400k_frames_and_svg")->Unit(benchmark::kMillisecond);
BENCHMARK(WriteOnly<WriteSvg>)->Name("vector/svg_400k_frames")->Unit(benchmark::kMillisecond);
BENCHMARK(WriteOnly<WritePdf>)->Name("vector/pdf_400k_frames")->Unit(benchmark::kMillisecond);

} // namespace rollograph::bench
