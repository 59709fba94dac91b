// Numbering the frames of an animation as a session draws them, and handing on those shown.

#include "core/animation/animation_frames.h"

namespace rollograph {

void FrameTap::AnimationStarting(const Session& session)
{
    // An animation that fails before its first frame leaves no frame: the picture waits for
    // that first frame, and the next start replaces it.
    startPending_ = true;
    startSlider_ = session.Slider();
    if (schedule_ && schedule_->Shows(next_)) startPicture_ = session.mechanism().Draw2D.Image();
}

void FrameTap::FrameDrawn(const Session& session, int64_t)
{
    if (startPending_) {
        startPending_ = false;
        Add(startPicture_, startSlider_, false);
    }
    ++animationFrames_;
    Add(session.mechanism().Draw2D.Image(), session.Slider(), false);
}

void FrameTap::Finish(const Session& session)
{
    if (animationFrames_ == 0) return;
    Add(session.mechanism().Draw2D.Image(), session.Slider(), true);
}

void FrameTap::Add(const Bitmap& picture, int slider, bool finished)
{
    if (!runs_.empty() && runs_.back().slider == slider)
        ++runs_.back().frames;
    else
        runs_.push_back({ 1, slider });

    const int64_t index = next_++;
    if (!schedule_) return;
    // The last place is the finished picture's.
    if (finished != (index == schedule_->frames - 1) || index >= schedule_->frames)
        throw std::logic_error("the replay drew other frames than it counted");
    if (!schedule_->Shows(index)) return;
    const ShownRun& run = schedule_->shown[shownRun_];
    sink_->Frame({ picture, shown_, ticks_, run.ticks, finished });
    ++shown_;
    ticks_ += run.ticks;
    if (++shownInRun_ == run.frames) {
        ++shownRun_;
        shownInRun_ = 0;
    }
}

} // namespace rollograph
