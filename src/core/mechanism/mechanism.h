#pragma once
// The rolling mechanism: its parameters, flags and positions, the drawing of both wheels, the
// set-up command and the rolling animation. World units throughout; the plane maps them.
//
// Handlers may run nested inside the animation's wait, on this same state: the host's event
// processing can call CircleDraw, Roll or a toggle while Roll waits.

#include "core/mechanism/panel_logic.h"
#include "core/raster/plane.h"
#include "core/raster/transforms.h"

#include <cstdint>

namespace rollograph {

class Mechanism;

// The arc circle 1 rolls along the course in one frame: the double nearest pi/20.
inline constexpr double kStep1 = 0.15707963267948966;
// 2 pi with a 64-bit mantissa, as the frame steps and the animation's end test use it.
inline constexpr long double kTwoPi = 6.283185307179586477L;

// What the animation needs of its surroundings.
class RollHost {
public:
    virtual ~RollHost() = default;
    // Processes pending events once; a timer tick among them runs Mechanism::Timer1Timer,
    // which sets Ticked. The headless host ticks at once.
    virtual void ProcessEvents(Mechanism& mechanism) = 0;
    // After the draw pass of each frame, frame counted from 1. The count is 64-bit: a course
    // radius and a number of turns can ask for more frames than an int holds. It may look at the
    // mechanism and its plane, and throw, but changes neither positions, parameters nor flags:
    // the frame's motion may be formed before it is called. Commands run in ProcessEvents.
    virtual void FrameDrawn(Mechanism& mechanism, int64_t frame)
    {
        (void)mechanism;
        (void)frame;
    }
};

// One wheel as drawn: its circle and its two lines, in world coordinates. For circle 1 the lines
// are its two diameters; for circle 2 the first is the pen arm (pen point to the rim point
// opposite the mark) and the second its other diameter. `parts` counts what was drawn, in
// that order: 3 for the whole wheel, fewer when drawing failed part-way (1: the circle alone).
struct WheelFigure {
    TPoint3 centre;
    double radius = 0;
    TPoint3 line1From, line1To, line2From, line2To;
    int parts = 3;
};

// Told of what the mechanism draws on its plane, in world coordinates and with the pen mode it
// was drawn in: each figure once drawn, and a wheel whose drawing failed part-way with the
// parts that stand (then the error goes on). Tells nothing the bitmap does not already show;
// it lets a picture be described as figures instead of pixels.
class DrawingObserver {
public:
    virtual ~DrawingObserver() = default;
    // The set-up has filled the plane white: nothing drawn before stands on it any more.
    virtual void Cleared() = 0;
    // The course: a circle of `radius` about `centre`.
    virtual void Course(TPoint3 centre, double radius, PenMode mode) = 0;
    virtual void Wheel1(const WheelFigure& wheel, PenMode mode) = 0;
    virtual void Wheel2(const WheelFigure& wheel, PenMode mode) = 0;
    // A segment of the pen's trace, from `from` to `to`, black and one pixel wide.
    virtual void TraceSegment(TPoint3 from, TPoint3 to, PenMode mode) = 0;
};

// Everything the mechanism holds that the picture and later commands depend on, compared and
// copied whole: the plane, the parameters as the last set-up read them, the flags and the
// positions. What a frame computes on its way (the steps, the arc travelled, the next
// positions) is the animation's own scratch and is not part of it.
struct MechanismState {
    // The drawing plane everything is drawn on.
    Plane Draw2D;
    double RCourse = 0, R1 = 0, R2 = 0, PenFactor = 0, V1 = 0, V2 = 0;
    bool Inside1 = false, Inside2 = false, Plus1 = false, Plus2 = false;
    // Positions; all (0, 0, 0) until the first set-up.
    TPoint3 Centre0, Centre1, Mark1, Centre2, Mark2;
    TPoint3 PenPrev, PenCur;
    // A draw pass stands on the plane at the current positions: an animation waits, or one
    // was stopped in its wait. The next animation takes those circles over instead of drawing
    // them a second time.
    bool DrawPassShown = false;

    bool operator==(const MechanismState&) const = default;
};

class Mechanism : public MechanismState {
public:
    Mechanism() = default;
    // A copy holds the same state; no animation waits on it and it has no observer.
    Mechanism(const Mechanism& other) : MechanismState(other) { }
    // Takes over the whole state of `other` as if it had been reached here. Like a set-up, it
    // ends any animation waiting on this mechanism. The plane's repaint request stays and is
    // asked to repaint everything; the observer stays.
    Mechanism& operator=(const MechanismState& other);
    Mechanism& operator=(const Mechanism& other) { return *this = static_cast<const MechanismState&>(other); }

    // The tick flag of the animation's wait.
    bool Ticked = false;
    // The running animation's scratch: the next positions of the frame, its steps and the arc
    // it has travelled.
    TPoint3 NextCentre1, NextMark1, CarriedCentre2, CarriedMark2, NextCentre2, NextMark2;
    double Step1 = 0, Step2 = 0, Travel = 0;

    // Circle 1 (radius R1) with its two diameters, in the current pen mode.
    void DrawWheel1(TPoint3 centre, TPoint3 mark, uint8_t R, uint8_t G, uint8_t B);
    // Circle 2 (radius R2) with pen arm and second diameter, then the black trace segment from
    // PenPrev to the new pen point; leaves PenCur = PenPrev = that point and the pen width 2.
    void DrawWheel2(TPoint3 centre, TPoint3 mark, uint8_t R, uint8_t G, uint8_t B);

    // The set-up command ("Setting"): clears the plane, reads the eleven fields, maps the world
    // window, draws the course and the start configuration in copy mode.
    void CircleDraw(const FieldTexts& fields);

    // The animation ("Start"): frames until circle 1 has gone Turns times around the course.
    // Returns the number of frames drawn. An animation interrupted by a nested CircleDraw or
    // Roll (or a state taken over) ends as soon as its wait returns, drawing nothing more; it
    // then returns 0. An exception thrown by the host's ProcessEvents abandons the animation in
    // its wait, with its draw pass left on the plane: the next Roll takes those circles over,
    // as one started inside that wait would.
    int64_t Roll(RollHost& host);

    // Ends every animation waiting on this mechanism where it stands, its draw pass left on the
    // plane, as a picture taken in that wait leaves it: each returns as soon as its wait does.
    void EndAnimations();

    // A tick of the pacing timer.
    void Timer1Timer() { Ticked = true; }

    // The observer told of every figure drawn from now on; null for none. Not owned.
    void SetDrawingObserver(DrawingObserver* observer) { observer_ = observer; }

    // Unseen (off by default): nothing looks at the plane while an animation waits, unless it
    // calls Materialise first. The circles a frame's draw pass puts down and its erase pass
    // takes away again cancel exactly (both draw by inverting), so an unseen animation draws
    // only the trace and leaves the circles of the waiting frame pending; the bitmap comes out
    // bit for bit as if they had been drawn. The observer sees the figures as the bitmap does:
    // it is told of the pending wheels when Materialise draws them.
    void SetUnseen(bool unseen) { unseen_ = unseen; }
    // Puts the pending circles of a waiting frame on the bitmap, and tells the observer of them,
    // which must not throw here. The set-up and the animation do so themselves before they
    // draw; anything else that reads or draws on the plane, or reads the observer's figures,
    // while an unseen animation waits calls it first.
    void Materialise() noexcept;

private:
    // A wheel's mark turned by one, two and three quarter turns about its centre, each turn
    // applied to the point before it.
    struct Cross {
        TPoint3 quarter, opposite, threeQuarter;
    };
    static Cross TurnMark(TPoint3 centre, TPoint3 mark);
    // The wheels' circles and lines, counting in `parts` those drawn whole (a failing one
    // throws), and the trace segment from PenPrev to PenCur.
    void DrawWheel1Figure(TPoint3 centre, TPoint3 mark, const Cross& c, TColor colour, int& parts);
    void DrawWheel2Figure(TPoint3 centre, TPoint3 pen, const Cross& c, TColor colour, int& parts);
    void DrawTraceSegment();

    // The frame's motion in its usual case, which cannot fail (kept steps, finite sums), in its
    // two halves: circle 1 along the course, carrying circle 2 (NextCentre1, NextMark1 and the
    // carried points), then circle 2 along circle 1 (Draw2D.Motion, NextCentre2, NextMark2);
    // the very values Motion stores. False when Motion's steps are to run; those store again,
    // with the same values, whatever these stored before they stopped.
    bool CourseMotionAhead();
    bool WheelMotionAhead();
    // The frame's motion step by step, failing where it must: the next positions and the motion
    // of circle 2 in Draw2D.Motion.
    void Motion();

    void WaitTick(RollHost& host);
    // The draw pass of an unseen frame: the pen point and its trace segment now, the wheels
    // pending. False, with nothing done, when a wheel could fail to draw somewhere: then the
    // frame draws in full.
    bool PendingDrawPass();
    bool WheelsSurelyDraw() const;

    // Counts set-ups, animation starts and states taken over, so that an animation can tell
    // that another command has taken over the plane while it waited.
    uint64_t generation_ = 0;
    // The angles and the course's turn that each frame's two rolling motions repeat.
    RollSteps courseSteps_, wheelSteps_;
    DrawingObserver* observer_ = nullptr;
    bool unseen_ = false;
    // The waiting frame's wheels are not on the bitmap yet; they were to be drawn with this
    // pen width.
    bool pending_ = false;
    uint8_t pendingWidth_ = 2;
};

} // namespace rollograph
