#include "core/recipe/frame_budget.h"

#include "core/numbers/fp.h"

#include <cmath>

namespace rollograph {

namespace {

// How far the travel after k frames may run ahead of k steps through rounding: each frame adds
// the step to a double rounded to nearest, which for k up to kMaxFrameBudget (travel below
// 2^38) errs by less than 2^-16 a frame, a 1/10000 of the step.
constexpr Ext kRoundingSlack = 1.001L;

} // namespace

FrameBudgetPassed::FrameBudgetPassed(int64_t budget)
    : std::runtime_error("the run would draw more than " + std::to_string(budget) +
                         (budget == 1 ? " animation frame" : " animation frames"))
{
}

FrameBudget::FrameBudget(int64_t maxFrames) : max_(maxFrames) { }

void FrameBudget::Frames(int64_t framesSoFar)
{
    if (framesSoFar > max_) throw FrameBudgetPassed(max_);
}

void FrameBudget::AnimationStarts(const Mechanism& mechanism, int64_t framesSoFar, int64_t wordsUntilFrame)
{
    const int64_t left = max_ - framesSoFar;
    if (wordsUntilFrame > left) throw FrameBudgetPassed(max_);
    if (wordsUntilFrame == 0 && RollsLongerThan(mechanism, left)) throw FrameBudgetPassed(max_);
}

bool RollsLongerThan(const Mechanism& mechanism, int64_t frames)
{
    // The animation ends after the frame whose travel passes the course's length times the
    // turns (Mechanism::Roll); each frame travels kStep1. A course that is not a number never
    // ends it.
    const Ext course = (kTwoPi * mechanism.RCourse) * static_cast<Ext>(mechanism.Draw2D.Turns);
    const Ext reach = static_cast<Ext>(frames) * static_cast<Ext>(kStep1) * kRoundingSlack;
    return !(course < reach);
}

int64_t RollsAtLeast(const Mechanism& mechanism)
{
    // While k frames' reach stays within the course, the end test cannot have ended the
    // animation: it draws the frame after the last such k. A course that is not a number or
    // infinite never ends it; a negative one ends it after its first frame.
    const Ext course = (kTwoPi * mechanism.RCourse) * static_cast<Ext>(mechanism.Draw2D.Turns);
    const Ext within = course / (static_cast<Ext>(kStep1) * kRoundingSlack);
    if (!(within < static_cast<Ext>(kMaxFrameBudget))) return kMaxFrameBudget;
    if (within < 0) return 1;
    return static_cast<int64_t>(std::floor(within)) + 1;
}

} // namespace rollograph
