// Replaying a recipe: a set-up and one animation of 400, 40,000 and 400,001 frames (EditN 1,
// 100 and 1000 with the start values) through a fresh session, as opening a figure and undo
// do, unseen (only what survives is drawn) and, for comparison, drawing every circle of every
// frame. The time per frame should stay flat: the replay adds nothing per frame that grows with
// the recipe. Then undo itself: the step after the 400,001-frame figure undone, from its kept
// state and by replaying that figure.

#include "core/recipe/panel.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"

#include <benchmark/benchmark.h>

#include <string>

namespace rollograph::bench {
namespace {

std::optional<Recipe> Figure(int64_t turns, std::string& why)
{
    return ReadRecipe("rollograph-recipe 1\nEditN=" + std::to_string(turns) + "\nSetting\nStart\n", why);
}

void Replay(benchmark::State& state)
{
    std::string why;
    const std::optional<Recipe> recipe = Figure(state.range(0), why);
    if (!recipe) {
        state.SkipWithError(why.c_str());
        return;
    }
    const bool unseen = state.range(1) != 0;
    int64_t frames = 0;
    for (auto _ : state) {
        Session session;
        session.panel().SetUnseen(unseen);
        if (session.Run(recipe->commands)) state.SkipWithError("the replay stopped");
        frames = session.Frames();
        benchmark::DoNotOptimize(session.mechanism().Draw2D.Image().Bits());
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(Replay)
    ->ArgNames({ "turns", "unseen" })
    ->ArgsProduct({ { 1, 100, 1000 }, { 1, 0 } })
    ->Unit(benchmark::kMillisecond);

// The 400,001-frame figure, then a toggle; each iteration undoes the toggle and, untimed,
// redoes it: from the kept state (kept: 1), or with no state kept, by replaying the figure
// (kept: 0), as undo does once the memory budget has dropped the state.
void UndoAfterLongFigure(benchmark::State& state)
{
    Panel panel;
    panel.SetKeptBudget(state.range(0) != 0 ? Panel::kDefaultKeptBudget : 0);
    panel.SetText(Field::EditN, "1000");
    panel.Setting();
    panel.Start();
    panel.Click(Toggle::SetSmysl1);
    for (auto _ : state) {
        if (!panel.Undo()) state.SkipWithError("nothing to undo");
        state.PauseTiming();
        if (!panel.Redo()) state.SkipWithError("nothing to redo");
        state.ResumeTiming();
    }
    state.counters["kept_bytes"] = static_cast<double>(panel.KeptBytes());
}

BENCHMARK(UndoAfterLongFigure)->ArgName("kept")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rollograph::bench
