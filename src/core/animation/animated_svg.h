#pragma once
// The figure as an SVG whose trace draws itself: the picture the static SVG writer makes of the
// plane at the end (course, the circles where they stand at the end, the trace), with each path
// of the trace revealed along its length by a SMIL animation of its stroke-dashoffset, timed as
// the schedule times the frames: the segments a frame drew are drawn on while the first frame
// shown that holds them is on screen (a frame the cap leaves out shows in the next one), so
// that at the end of each frame shown the trace stands as in the GIF's frame, at any pace. Key
// times are kept where the pace along a path changes (within a quarter of a pixel). The whole
// repeats, as the GIF loops. A viewer without animation (or rsvg-convert) shows the finished
// picture: the animation's values are not the attributes'.

#include "core/animation/animation_frames.h"
#include "core/animation/frame_schedule.h"
#include "core/figures/plane_figures.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

namespace rollograph {

// Told of the figures as the plane draws them: passes them on to `figures` and notes, for
// each point of the trace, the frame of `frames` that drew the segment ending there.
class TraceTimes final : public DrawingObserver {
public:
    // Frame indices, as the frame tap numbers them, one for each point of a run of the trace
    // (the first point's is its segment's, as the second point's).
    using Run = std::vector<int64_t>;

    // Both must outlive this.
    TraceTimes(PlaneFigures& figures, const FrameTap& frames) : figures_(figures), frames_(frames) { }

    void Cleared() override;
    void Course(TPoint3 centre, double radius, PenMode mode) override { figures_.Course(centre, radius, mode); }
    void Wheel1(const WheelFigure& wheel, PenMode mode) override { figures_.Wheel1(wheel, mode); }
    void Wheel2(const WheelFigure& wheel, PenMode mode) override { figures_.Wheel2(wheel, mode); }
    void TraceSegment(TPoint3 from, TPoint3 to, PenMode mode) override;

    // One for each run of the figures' trace, in order.
    std::span<const Run> Runs() const { return runs_; }

private:
    PlaneFigures& figures_;
    const FrameTap& frames_;
    std::vector<Run> runs_;
};

// Writes the animated picture. `runs` from the TraceTimes that `figures` were gathered through;
// `schedule` from the same frames. Throws std::invalid_argument as WriteSvg does.
void WriteAnimatedSvg(std::ostream& out, const PlaneFigures& figures, std::span<const TraceTimes::Run> runs,
                      const Schedule& schedule, std::string_view recipe);

} // namespace rollograph
