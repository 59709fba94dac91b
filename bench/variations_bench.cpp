// The Variations window's grid: the 25 cells of the start figure's neighbourhood (EditN 3, so
// each cell draws its closed 3-turn figure of 1200 frames; R2 across in steps of 0.5, P down in
// steps of 0.25) made and replayed from their recipes into their 500 x 500 planes, the cells
// shared out over 1 or 2 threads as the window's workers take them. Wall-clock time.

#include "core/recipe/panel.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"
#include "core/recipe/variations.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rollograph::bench {
namespace {

void VariationsGrid(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    Panel panel;
    panel.SetText(Field::EditN, "3");
    const std::vector<VariedField> varied = { { Field::EditR2, "0.5" }, { Field::EditP, "0.25" } };
    int64_t frames = 0;
    for (auto _ : state) {
        std::string why;
        const std::optional<Variations> grid = MakeVariations(panel, panel.fields(), varied, 5, why);
        if (!grid) throw std::runtime_error("the bench's grid is refused: " + why);
        std::atomic<std::size_t> next { 0 };
        std::atomic<int64_t> drawn { 0 };
        const auto work = [&] {
            for (std::size_t i = next++; i < grid->cells.size(); i = next++) {
                std::string fault;
                const std::optional<Recipe> recipe = ReadRecipe(grid->cells[i].recipe, fault);
                Session session;
                if (!recipe || !RunRecipe(session, *recipe, fault)) continue;
                benchmark::DoNotOptimize(session.mechanism().Draw2D.Image().Bits());
                drawn += session.Frames();
            }
        };
        std::vector<std::thread> workers;
        for (int t = 1; t < threads; ++t) workers.emplace_back(work);
        work();
        for (std::thread& worker : workers) worker.join();
        frames = drawn;
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(VariationsGrid)->ArgName("threads")->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rollograph::bench
