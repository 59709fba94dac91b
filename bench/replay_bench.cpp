// Replaying a recipe: a set-up and one animation of 400, 40,000 and 400,000 frames (EditN 1,
// 100 and 1000 with the start values) through a fresh session, as opening a figure does. The
// time per frame should stay flat: the replay adds nothing per frame that grows with the
// recipe.

#include "core/recipe/recipe.h"
#include "core/recipe/session.h"

#include <benchmark/benchmark.h>

#include <string>

namespace rollograph::bench {
namespace {

void Replay(benchmark::State& state)
{
    const std::string text = "rollograph-recipe 1\nEditN=" + std::to_string(state.range(0)) + "\nSetting\nStart\n";
    std::string why;
    const std::optional<Recipe> recipe = ReadRecipe(text, why);
    if (!recipe) {
        state.SkipWithError(why.c_str());
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        Session session;
        if (session.Run(recipe->commands)) state.SkipWithError("the replay stopped");
        frames = session.Frames();
        benchmark::DoNotOptimize(session.mechanism().Draw2D.Image().Bits());
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(Replay)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rollograph::bench
