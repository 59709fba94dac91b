#pragma once
// The twin's watch over a run: the frame budget (core/recipe/frame_budget.h), and, when standard
// error is a terminal, a progress line there once the run has taken a second, updated a few
// times a second and erased when the run ends. Nothing is shown when standard error is a file
// or a pipe.

#include "core/recipe/frame_budget.h"

#include <chrono>
#include <cstdint>

namespace rollograph::trace {

class RunProgress final : public FrameBudget {
public:
    // Shows progress only when `show` (standard error is a terminal).
    RunProgress(int64_t maxFrames, bool show);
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

    bool show_;
    int shownWidth_ = 0;  // of the progress line on the terminal, 0 for none
    int64_t frames_ = 0;
    int64_t words_ = 0;
    uint32_t sinceCheck_ = 0;
    Clock::time_point start_ = Clock::now();
    Clock::time_point next_ = start_ + std::chrono::seconds(1);
};

} // namespace rollograph::trace
