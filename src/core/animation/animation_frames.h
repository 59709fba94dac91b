#pragma once
// The frames of a recipe's animation, as a session replays it: the plane before each animation
// started at the top level, the plane after every frame's draw pass (nested animations
// included), and the finished picture (core/animation/frame_schedule.h states the rule). A
// replay is run twice: once without pixels to count the frames and learn their slider
// positions, then with pixels, handing the frames the schedule shows to an encoder one at a
// time. Nothing holds more than the plane and, while an animation starts, one copy of it.

#include "core/animation/frame_schedule.h"
#include "core/raster/bitmap.h"
#include "core/recipe/session.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace rollograph {

// An encoder's failure (a library refusing, a picture a format cannot hold), as a phrase a
// message can quote.
class AnimationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One frame shown, as an encoder receives it.
struct AnimationFrame {
    const Bitmap& picture;  // the plane's pixels; valid during the call only
    int64_t index = 0;      // among the frames shown, from 0
    int64_t start = 0;      // when it starts, in the schedule's ticks
    int64_t ticks = 0;      // how long it lasts
    bool last = false;      // the finished picture
};

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Each frame shown, in order. May throw AnimationError, or anything to cancel.
    virtual void Frame(const AnimationFrame& frame) = 0;
};

// A replay's progress while an animation is saved: Frames() counts the frames of the
// animations, as the session does, first for the counting replay, then, after Counted(), again
// from the start for the drawing one. Either may throw to cancel.
class AnimationProgress : public ReplayProgress {
public:
    // The counting replay has ended: the drawing one will report up to `frames`.
    virtual void Counted(int64_t frames) { (void)frames; }
};

// Set as a session's frame observer for one run of a recipe. Counting (no schedule) it learns
// the frames; drawing, it hands those `schedule` shows to `sink`, the finished picture at
// Finish().
class FrameTap final : public FrameObserver {
public:
    FrameTap() = default;
    // `schedule` from a counting tap of the same recipe; both must outlive this.
    FrameTap(const Schedule& schedule, FrameSink& sink) : schedule_(&schedule), sink_(&sink) { }

    void AnimationStarting(const Session& session) override;
    void FrameDrawn(const Session& session, int64_t frame) override;
    // After the run: the finished picture, when any animation drew a frame. Throws
    // std::logic_error when the frames differ from the schedule's.
    void Finish(const Session& session);

    // The index the next frame of the animation will have, counting the picture of an
    // animation that is starting.
    int64_t Next() const { return next_ + (startPending_ ? 1 : 0); }
    // Frames drawn by the animations so far.
    int64_t AnimationFrames() const { return animationFrames_; }
    // The slider of every frame so far, in runs; after Finish(), the finished picture included.
    const std::vector<SliderRun>& Runs() const { return runs_; }

private:
    void Add(const Bitmap& picture, int slider, bool finished);

    const Schedule* schedule_ = nullptr;
    FrameSink* sink_ = nullptr;
    int64_t next_ = 0;
    int64_t animationFrames_ = 0;
    std::vector<SliderRun> runs_;
    bool startPending_ = false;
    int startSlider_ = kMinSlider;
    Bitmap startPicture_;       // the plane as the pending animation starts, when it is shown
    std::size_t shownRun_ = 0;  // where the next frame shown stands in the schedule
    int64_t shownInRun_ = 0;
    int64_t shown_ = 0;
    int64_t ticks_ = 0;
};

} // namespace rollograph
