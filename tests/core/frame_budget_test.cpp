// The frame budget of an unwatched replay: where a run stops, and that it stops before drawing
// what it cannot finish when nothing could end the animation sooner.

#include "core/recipe/frame_budget.h"

#include "support/words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rollograph {
namespace {

using support::Words;

struct BudgetCase {
    const char* name;
    std::vector<std::string> words;
    int64_t budget;
    bool passes;     // whether the run stops on the budget
    int64_t frames;  // frames drawn when the run ended or stopped
};

class FrameBudgetTest : public ::testing::TestWithParam<BudgetCase> { };

TEST_P(FrameBudgetTest, StopsWhereTheRunWouldPassIt)
{
    const BudgetCase& c = GetParam();
    Session session;
    FrameBudget budget(c.budget);
    session.SetProgress(&budget, 1);
    const std::vector<Command> words = Words(c.words);
    bool passed = false;
    try {
        EXPECT_FALSE(session.Run(words));
    } catch (const FrameBudgetPassed& e) {
        passed = true;
        EXPECT_EQ(e.what(), "the run would draw more than " + std::to_string(c.budget) + " animation frames");
    }
    EXPECT_EQ(passed, c.passes);
    EXPECT_EQ(session.Frames(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FrameBudgetTest,
    ::testing::Values(
        // The start values take 400 frames.
        BudgetCase { "WithinTheBudget", { "Setting", "Start" }, 400, false, 400 },
        BudgetCase { "OneFrameShortRefusedAtTheStart", { "Setting", "Start" }, 399, true, 0 },
        BudgetCase { "MillionsOfTurnsRefusedAtTheStart", { "EditN=1e12", "Setting", "Start" }, 50000000, true, 0 },
        BudgetCase { "SecondAnimationRefusedAtItsStart", { "Setting", "Start", "Start" }, 799, true, 400 },
        BudgetCase { "BothAnimationsWithin", { "Setting", "Start", "Start" }, 800, false, 800 },
        // A word in a wait may end the animation early, so it runs, counted frame by frame.
        BudgetCase { "PictureEndsItInTime", { "EditN=1e12", "Setting", "Start", "@100:Picture" }, 1000, false, 100 },
        BudgetCase { "NestedSetUpEndsItInTime", { "EditN=1e12", "Setting", "Start", "@100:Setting" }, 1000, false, 100 },
        BudgetCase { "ToggleDoesNotEndIt", { "EditN=1e12", "Setting", "Start", "@100:SetSmysl1" }, 1000, true, 1001 },
        BudgetCase { "WordBeyondTheBudgetRefusedAtTheStart", { "EditN=1e12", "Setting", "Start", "@2000:Picture" }, 1000,
                     true, 0 },
        BudgetCase { "NestedAnimationRefusedAtItsStart",
                     { "EditN=1e12", "Setting", "Start", "@10:Start", "@10:@5:Picture", "Start" }, 1000, true, 15 }),
    [](const ::testing::TestParamInfo<BudgetCase>& test) { return std::string(test.param.name); });

// The early refusal never refuses an animation that its end test ends within the budget: over
// a range of course lengths, it refuses exactly those that the counted run stops on too.
TEST(FrameBudget, RefusesAtTheStartOnlyWhatCountingWouldStop)
{
    for (const char* turns : { "0.5", "0.9975", "0.9976", "1", "1.0025", "2.5", "10" }) {
        Session counted, early;
        FrameBudget countedBudget(400), earlyBudget(400);
        counted.SetProgress(&countedBudget, 1);
        early.SetProgress(&earlyBudget, 1);
        ASSERT_FALSE(counted.Run(Words({ std::string("EditN=") + turns, "Setting" })));
        ASSERT_FALSE(early.Run(Words({ std::string("EditN=") + turns, "Setting" })));
        // Counting alone: a word in the wait keeps the start from refusing.
        bool countedPassed = false, earlyPassed = false;
        try {
            counted.Run(Words({ "Start", "@1:SetSmysl1" }));
        } catch (const FrameBudgetPassed&) {
            countedPassed = true;
        }
        try {
            early.Run(Words({ "Start" }));
        } catch (const FrameBudgetPassed&) {
            earlyPassed = true;
            EXPECT_EQ(early.Frames(), 0) << turns;
        }
        if (earlyPassed) {
            EXPECT_TRUE(countedPassed) << turns;
        }
    }
}

// The bound a progress is told as an animation starts: never above the frames its end test
// lets it draw, at most a thousandth below them; a negative course ends it after one frame, and
// a course past any budget is bounded by the largest.
TEST(FrameBudget, RollsAtLeastAsManyFramesAsItsBound)
{
    for (const char* turns : { "-1", "0", "0.5", "0.9975", "1", "1.0025", "2.5", "10", "1000" }) {
        Session s;
        ASSERT_FALSE(s.Run(Words({ std::string("EditN=") + turns, "Setting" })));
        const int64_t bound = RollsAtLeast(s.mechanism());
        ASSERT_FALSE(s.Run(Words({ "Start" })));
        EXPECT_LE(bound, s.Frames()) << turns;
        EXPECT_GE(bound * 1000, s.Frames() * 999) << turns;
    }
    Session s;
    ASSERT_FALSE(s.Run(Words({ "EditN=1e300", "Setting" })));
    EXPECT_EQ(RollsAtLeast(s.mechanism()), kMaxFrameBudget);
}

} // namespace
} // namespace rollograph
