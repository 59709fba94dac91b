#pragma once
// A limit on the animation frames that a run may draw, for a replay that nobody watches: a
// recipe may ask for more frames than anyone would wait for (a figure of 10^12 frames takes
// weeks), and with vector output every frame's point is held in memory.
//
// Installed as the session's progress, told of every frame (Session::SetProgress(budget, 1)).
// The run stops with FrameBudgetPassed as soon as it would pass the budget: at once when an
// animation starts whose end test lies beyond the frames left, with no word of the run to run
// in its waits before that (nothing but an arithmetic error could end it sooner), or when a
// word is to run in the wait of a frame beyond them; else as the first frame past the budget
// is drawn.

#include "core/recipe/session.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace rollograph {

inline constexpr int64_t kDefaultFrameBudget = 50'000'000;
// The largest budget: beyond it the early refusal's bound on rounding no longer holds.
inline constexpr int64_t kMaxFrameBudget = 1'000'000'000'000;

// Thrown out of Session::Run when the run would pass the budget. what(): "the run would draw
// more than N animation frames".
class FrameBudgetPassed : public std::runtime_error {
public:
    explicit FrameBudgetPassed(int64_t budget);
};

class FrameBudget : public ReplayProgress {
public:
    // `maxFrames` from 1 to kMaxFrameBudget.
    explicit FrameBudget(int64_t maxFrames);

    void Frames(int64_t framesSoFar) override;
    void AnimationStarts(const Mechanism& mechanism, int64_t framesSoFar, int64_t wordsUntilFrame) override;

    int64_t MaxFrames() const { return max_; }

private:
    int64_t max_;
};

// Whether an animation of `mechanism` starting now would draw more than `frames` frames before
// its end test ends it, if nothing else ended it first.
bool RollsLongerThan(const Mechanism& mechanism, int64_t frames);

// The frames, from 1 to kMaxFrameBudget, that an animation of `mechanism` starting now draws
// at least before its end test ends it, if nothing else ends it first: at most one in a
// thousand fewer than it draws, through the rounding of its travel. In O(1), for a progress.
int64_t RollsAtLeast(const Mechanism& mechanism);

} // namespace rollograph
