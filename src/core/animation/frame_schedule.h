#pragma once
// How long each frame of a saved animation lasts, and which frames a length cap leaves out.
//
// The rule:
//   The frames of a saved animation are, in order: the plane as it stood before each
//   animation started at the top level, the plane after the draw pass of every frame of every
//   animation (nested ones included), and last the finished picture. By default a frame lasts
//   what the slider said as it was drawn: 20 ms times its position, 20 to 200 ms (the recipe's
//   TrackBar1=N words; position 1 before the first of them). With a frame rate of F frames a
//   second (1 to 50), each frame lasts 1/F s instead. A length cap of D seconds shows every
//   k-th frame (the 1st, the (k+1)-th, the (2k+1)-th, ...) and always the last, with k the
//   smallest whole number for which the frames shown before the last, each lasting as above,
//   take at most D seconds together; when no k does, the first frame and the last. The last
//   frame, the finished picture, is held for one second, outside the cap.
//
// Times are whole ticks: 20 ms (50 a second) at the slider's pace, 1/F s at a frame rate F.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rollograph {

inline constexpr int kSliderTicksPerSecond = 50;  // a tick of 20 ms, the slider's unit
inline constexpr int kMinFps = 1, kMaxFps = 50;   // 50: the slider's fastest pace
inline constexpr double kMaxCapSeconds = 1e7;

// Consecutive frames drawn at one slider position (1 to 10).
struct SliderRun {
    int64_t frames = 0;
    int slider = 1;
    bool operator==(const SliderRun&) const = default;
};

struct TimingOptions {
    double seconds = 0;  // the length cap; 0 for none
    int fps = 0;         // the frame rate; 0 for the slider's pace
};

// Consecutive frames shown, each lasting `ticks`.
struct ShownRun {
    int64_t frames = 0;
    int64_t ticks = 0;
    bool operator==(const ShownRun&) const = default;
};

// From `start` up to `end`, in ticks.
struct TickSpan {
    int64_t start = 0, end = 0;
    bool operator==(const TickSpan&) const = default;
};

struct Schedule {
    int64_t frames = 0;        // of the animation, the finished picture included
    int64_t stride = 1;        // k: frame i is shown when i % k == 0, and the last always
    int64_t ticksPerSecond = kSliderTicksPerSecond;
    std::vector<ShownRun> shown;  // the frames shown, in order; the last run is the finished picture alone

    bool Shows(int64_t frame) const { return frame == frames - 1 || frame % stride == 0; }
    int64_t ShownFrames() const;
    int64_t TotalTicks() const;
    // When what frame `frame` (0 <= frame < frames) draws first stands on screen: the time of
    // the first frame shown at or after it, whose picture holds it.
    TickSpan Revealed(int64_t frame) const;
};

// Why `options` cannot be used (a cap that is negative, not a number or over kMaxCapSeconds; a
// frame rate outside kMinFps..kMaxFps), as a phrase a message can quote; nothing when they can.
std::optional<std::string> CheckTimingOptions(const TimingOptions& options);

// The schedule of an animation whose frames, the finished picture included, are `frames`, as
// runs in order (runs of no frames are skipped; at least one frame in all). `options` must
// pass CheckTimingOptions; throws std::invalid_argument otherwise, or without frames.
Schedule PlanSchedule(std::span<const SliderRun> frames, const TimingOptions& options);

} // namespace rollograph
