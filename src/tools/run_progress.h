#pragma once
// The twin's watch over a run: the frame budget (core/recipe/frame_budget.h), and, on a terminal
// (the run's standard error when it is one), a progress line once the run has taken a second,
// updated a few times a second and erased when the run ends.

#include "core/recipe/frame_budget.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace rollograph::trace {

class RunProgress final : public FrameBudget {
public:
    // Shows progress on `terminal`, or nowhere when it is null.
    RunProgress(int64_t maxFrames, std::FILE* terminal);
    ~RunProgress() override;
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    void Frames(int64_t framesSoFar) override;
    void Word() override;
    // Erases the progress line, if one is shown, before the run's own messages.
    void Done();

private:
    using Clock = std::chrono::steady_clock;
    void Tick();

    std::FILE* terminal_;
    int shownWidth_ = 0;  // of the progress line on the terminal, 0 for none
    int64_t frames_ = 0;
    int64_t words_ = 0;
    uint32_t sinceCheck_ = 0;
    Clock::time_point start_ = Clock::now();
    Clock::time_point next_ = start_ + std::chrono::seconds(1);
};

} // namespace rollograph::trace
