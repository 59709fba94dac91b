// The timing rule of saved animations: which frames a cap shows, and how long each lasts.

#include "core/animation/frame_schedule.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rollograph {

namespace {

// Frames [begin, end) before the last, each lasting `ticks`.
struct Span {
    int64_t begin = 0, end = 0;
    int64_t ticks = 0;
};

// How many of 0, k, 2k, ... lie below `x` (x >= 0): ceil(x / k).
int64_t MultiplesBelow(int64_t x, int64_t k) { return x / k + (x % k != 0); }

// The ticks of the frames shown before the last with stride k, or anything above `cap` once
// the sum passes it. Walks the spans, or, when fewer frames are shown than there are spans,
// finds each frame shown by bisection.
int64_t ShownTicks(std::span<const Span> spans, int64_t k, int64_t cap)
{
    const int64_t beforeLast = spans.back().end;
    const int64_t shown = MultiplesBelow(beforeLast, k);
    int64_t sum = 0;
    if (shown < static_cast<int64_t>(spans.size()) / 16) {
        for (int64_t j = 0; j < shown && sum <= cap; ++j) {
            const int64_t frame = j * k;
            const auto span = std::upper_bound(spans.begin(), spans.end(), frame,
                                               [](int64_t f, const Span& s) { return f < s.begin; }) - 1;
            sum += span->ticks;
        }
        return sum;
    }
    for (const Span& s : spans) {
        sum += (MultiplesBelow(s.end, k) - MultiplesBelow(s.begin, k)) * s.ticks;
        if (sum > cap) break;
    }
    return sum;
}

// The smallest stride whose frames shown before the last take at most `cap` ticks, or the
// stride that shows only the first of them.
int64_t SmallestStride(std::span<const Span> spans, int64_t cap)
{
    const int64_t beforeLast = spans.back().end;
    if (ShownTicks(spans, 1, cap) <= cap) return 1;
    int64_t least = spans.front().ticks;
    for (const Span& s : spans) least = std::min(least, s.ticks);
    if (cap < least) return beforeLast;
    // Each frame shown lasts at least `least`, so no stride below this one can fit; when every
    // frame lasts the same, it is the answer.
    int64_t k = MultiplesBelow(beforeLast, cap / least);
    while (k < beforeLast && ShownTicks(spans, k, cap) > cap) ++k;
    return std::min(k, beforeLast);
}

} // namespace

int64_t Schedule::ShownFrames() const
{
    int64_t n = 0;
    for (const ShownRun& r : shown) n += r.frames;
    return n;
}

int64_t Schedule::TotalTicks() const
{
    int64_t n = 0;
    for (const ShownRun& r : shown) n += r.frames * r.ticks;
    return n;
}

TickSpan Schedule::Revealed(int64_t frame) const
{
    // A frame left out by the stride first shows in the next one shown, the last at the latest.
    int64_t shownBefore = std::min(MultiplesBelow(frame, stride), ShownFrames() - 1);
    if (frame == frames - 1) shownBefore = ShownFrames() - 1;
    int64_t start = 0;
    for (const ShownRun& r : shown) {
        if (shownBefore < r.frames) return { start + shownBefore * r.ticks, start + (shownBefore + 1) * r.ticks };
        shownBefore -= r.frames;
        start += r.frames * r.ticks;
    }
    return { start, start };
}

std::optional<std::string> CheckTimingOptions(const TimingOptions& options)
{
    if (!(options.seconds >= 0) || options.seconds > kMaxCapSeconds) {
        return "the length must be a number of seconds from 0 (no limit) to " +
               std::to_string(static_cast<int64_t>(kMaxCapSeconds));
    }
    if (options.fps != 0 && (options.fps < kMinFps || options.fps > kMaxFps)) {
        return "the frame rate must be " + std::to_string(kMinFps) + " to " + std::to_string(kMaxFps) +
               " frames a second";
    }
    return std::nullopt;
}

Schedule PlanSchedule(std::span<const SliderRun> frames, const TimingOptions& options)
{
    if (const std::optional<std::string> why = CheckTimingOptions(options)) throw std::invalid_argument(*why);
    Schedule schedule;
    schedule.ticksPerSecond = options.fps != 0 ? options.fps : kSliderTicksPerSecond;
    for (const SliderRun& r : frames) schedule.frames += r.frames;
    if (schedule.frames < 1) throw std::invalid_argument("an animation has at least one frame");

    // The frames before the last, as spans of equal length.
    const int64_t beforeLast = schedule.frames - 1;
    std::vector<Span> spans;
    for (int64_t begin = 0; const SliderRun& r : frames) {
        const int64_t end = std::min(begin + r.frames, beforeLast);
        const int64_t ticks = options.fps != 0 ? 1 : r.slider;
        if (end <= begin) continue;
        if (!spans.empty() && spans.back().ticks == ticks)
            spans.back().end = end;
        else
            spans.push_back({ begin, end, ticks });
        begin = end;
    }

    if (!spans.empty() && options.seconds > 0) {
        const long double cap = std::floor(static_cast<long double>(options.seconds) * schedule.ticksPerSecond);
        schedule.stride = SmallestStride(spans, static_cast<int64_t>(cap));
    }
    const int64_t k = schedule.stride;
    for (const Span& s : spans) {
        const int64_t shown = MultiplesBelow(s.end, k) - MultiplesBelow(s.begin, k);
        if (shown == 0) continue;
        if (!schedule.shown.empty() && schedule.shown.back().ticks == s.ticks)
            schedule.shown.back().frames += shown;
        else
            schedule.shown.push_back({ shown, s.ticks });
    }
    schedule.shown.push_back({ 1, schedule.ticksPerSecond });
    return schedule;
}

} // namespace rollograph
