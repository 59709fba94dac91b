// The timing rule as a table: which frames a cap shows and how long each lasts.

#include "core/animation/frame_schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace rollograph {
namespace {

struct Case {
    const char* name;
    std::vector<SliderRun> frames;
    TimingOptions options;
    int64_t stride;
    int64_t ticksPerSecond;
    std::vector<ShownRun> shown;
};

class PlanScheduleCases : public ::testing::TestWithParam<Case> { };

TEST_P(PlanScheduleCases, ShowsTheFramesTheRuleSays)
{
    const Case& c = GetParam();
    const Schedule s = PlanSchedule(c.frames, c.options);
    EXPECT_EQ(s.stride, c.stride);
    EXPECT_EQ(s.ticksPerSecond, c.ticksPerSecond);
    EXPECT_EQ(s.shown, c.shown);
    if (c.options.seconds > 0 && s.stride < s.frames - 1) {
        // Within the cap, but for the hold of the finished picture.
        const double held = static_cast<double>(s.TotalTicks() - s.ticksPerSecond) / static_cast<double>(s.ticksPerSecond);
        EXPECT_LE(held, c.options.seconds);
    }
}

// 102 frames: the default figure at a quarter turn (a start picture, 100 frames, the finished one).
const std::vector<SliderRun> kQuarterTurn { { 102, 1 } };

INSTANTIATE_TEST_SUITE_P(
    Rule, PlanScheduleCases,
    ::testing::Values(
        Case { "SliderPaceShowsEveryFrame", kQuarterTurn, {}, 1, 50, { { 101, 1 }, { 1, 50 } } },
        // The finished picture's own slider does not count: it is held a second.
        Case { "SliderMovesMidway", { { 9, 1 }, { 13, 4 } }, {}, 1, 50, { { 9, 1 }, { 12, 4 }, { 1, 50 } } },
        Case { "FrameRateReplacesTheSlider", { { 4, 3 }, { 7, 10 } }, { 0, 30 }, 1, 30, { { 10, 1 }, { 1, 30 } } },
        // 101 frames before the last, 25 ticks allowed: every 5th (21 frames) fits, every 4th (26) not.
        Case { "CapShowsEveryKthFrame", kQuarterTurn, { 0.5, 0 }, 5, 50, { { 21, 1 }, { 1, 50 } } },
        Case { "CapAlreadyMet", kQuarterTurn, { 10, 0 }, 1, 50, { { 101, 1 }, { 1, 50 } } },
        Case { "CapExactlyMet", kQuarterTurn, { 2.02, 0 }, 1, 50, { { 101, 1 }, { 1, 50 } } },
        // 400,001 frames and 30 s: 1500 ticks hold 1499 frames shown every 267th.
        Case { "LongFigureToThirtySeconds", { { 400003, 1 } }, { 30, 0 }, 267, 50, { { 1499, 1 }, { 1, 50 } } },
        Case { "CapWithAFrameRate", kQuarterTurn, { 1, 10 }, 11, 10, { { 10, 1 }, { 1, 10 } } },
        // Even the first frame alone is longer than the cap: the first and the last.
        Case { "CapShorterThanAFrame", { { 102, 2 } }, { 0.01, 0 }, 101, 50, { { 1, 2 }, { 1, 50 } } },
        // Every 2nd frame would land on the slow ones (1 + 10 + 1 ticks); every 3rd fits (1 + 1).
        Case { "SmallestStrideThatFitsNotTheFirstGuess", { { 2, 1 }, { 1, 10 }, { 2, 1 }, { 1, 10 }, { 1, 7 } },
               { 0.06, 0 }, 3, 50, { { 2, 1 }, { 1, 50 } } },
        Case { "RunsOfNoFramesAreSkipped", { { 0, 5 }, { 3, 2 }, { 0, 9 } }, {}, 1, 50, { { 2, 2 }, { 1, 50 } } },
        Case { "OnlyTheFinishedPicture", { { 1, 6 } }, { 1, 0 }, 1, 50, { { 1, 50 } } }),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

TEST(Schedule, RevealedGivesTheTimeOfTheFirstFrameShownThatHoldsAFramesDrawing)
{
    const Schedule s = PlanSchedule(kQuarterTurn, { 0.5, 0 });  // every 5th frame, 1 tick each
    EXPECT_EQ(s.Revealed(0), (TickSpan { 0, 1 }));
    EXPECT_EQ(s.Revealed(1), (TickSpan { 1, 2 }));
    EXPECT_EQ(s.Revealed(5), (TickSpan { 1, 2 }));
    EXPECT_EQ(s.Revealed(7), (TickSpan { 2, 3 }));
    EXPECT_EQ(s.Revealed(100), (TickSpan { 20, 21 }));
    // Frame 100 is shown (a multiple of 5): 99 shows there; the finished picture holds the rest.
    EXPECT_EQ(s.Revealed(99), (TickSpan { 20, 21 }));
    EXPECT_EQ(s.Revealed(101), (TickSpan { 21, 71 }));
    EXPECT_TRUE(s.Shows(100) && s.Shows(101) && !s.Shows(99));
    EXPECT_EQ(s.ShownFrames(), 22);
    EXPECT_EQ(s.TotalTicks(), 71);
}

TEST(Schedule, OptionsOutsideTheirRangesAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const TimingOptions bad : { TimingOptions { -1, 0 }, TimingOptions { nan, 0 }, TimingOptions { 1e8, 0 },
                                     TimingOptions { 0, -1 }, TimingOptions { 0, 51 } }) {
        EXPECT_TRUE(CheckTimingOptions(bad)) << bad.seconds << " s, " << bad.fps << " fps";
        EXPECT_THROW(PlanSchedule(kQuarterTurn, bad), std::invalid_argument);
    }
    for (const TimingOptions good : { TimingOptions { 0, 0 }, TimingOptions { 1e7, 1 }, TimingOptions { 0.001, 50 } })
        EXPECT_FALSE(CheckTimingOptions(good)) << good.seconds << " s, " << good.fps << " fps";
    EXPECT_THROW(PlanSchedule({}, {}), std::invalid_argument);
}

} // namespace
} // namespace rollograph
