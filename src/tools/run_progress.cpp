#include "tools/run_progress.h"

namespace rollograph::trace {
namespace {

// The clock is read every so many frames or words, so that watching costs nothing measurable.
constexpr uint32_t kCheckEvery = 4096;
constexpr auto kUpdate = std::chrono::milliseconds(250);

} // namespace

RunProgress::RunProgress(int64_t maxFrames, std::FILE* terminal) : FrameBudget(maxFrames), terminal_(terminal) { }

RunProgress::~RunProgress() { Done(); }

void RunProgress::Frames(int64_t framesSoFar)
{
    FrameBudget::Frames(framesSoFar);
    frames_ = framesSoFar;
    Tick();
}

void RunProgress::Word()
{
    ++words_;
    Tick();
}

void RunProgress::Tick()
{
    if (terminal_ == nullptr || ++sinceCheck_ < kCheckEvery) return;
    sinceCheck_ = 0;
    const Clock::time_point now = Clock::now();
    if (now < next_) return;
    next_ = now + kUpdate;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
    const int width = std::fprintf(terminal_, "\rrollograph-trace: %lld of at most %lld frames, %lld words, %lld s",
                                   static_cast<long long>(frames_), static_cast<long long>(MaxFrames()),
                                   static_cast<long long>(words_), static_cast<long long>(seconds));
    std::fflush(terminal_);
    if (width > 0) shownWidth_ = width;
}

void RunProgress::Done()
{
    if (shownWidth_ == 0) return;
    // Blanks over the line, then back to its start.
    std::fprintf(terminal_, "\r%*s\r", shownWidth_, "");
    std::fflush(terminal_);
    shownWidth_ = 0;
}

} // namespace rollograph::trace
