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
    // radius and a number of turns can ask for more frames than an int holds.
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

class Mechanism {
public:
    Mechanism() = default;
    Mechanism(const Mechanism&) = delete;
    Mechanism& operator=(const Mechanism&) = delete;

    // The drawing plane everything is drawn on.
    Plane Draw2D;

    // Parameters, as the last set-up read them.
    double RCourse = 0, R1 = 0, R2 = 0, PenFactor = 0, V1 = 0, V2 = 0;
    // Options, and the tick flag of the animation's wait.
    bool Inside1 = false, Inside2 = false, Plus1 = false, Plus2 = false, Ticked = false;
    // Positions; all (0, 0, 0) until the first set-up.
    TPoint3 Centre0, Centre1, Mark1, Centre2, Mark2;
    TPoint3 NextCentre1, NextMark1, CarriedCentre2, CarriedMark2, NextCentre2, NextMark2;
    TPoint3 PenPrev, PenCur;
    // The running animation's steps and the arc it has travelled.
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
    // Roll ends as soon as its wait returns, drawing nothing more; it then returns 0. An
    // exception thrown by the host's ProcessEvents abandons the animation in its wait, with its
    // draw pass left on the plane: the next Roll takes those circles over, as one started
    // inside that wait would.
    int64_t Roll(RollHost& host);

    // A tick of the pacing timer.
    void Timer1Timer() { Ticked = true; }

    // Takes over the whole state of `other` (parameters, flags, positions, steps, the plane's
    // picture, mapping, values and pen) as if it had been reached here. Like a set-up, it ends
    // any animation waiting on this mechanism. The repaint request of this plane stays and is
    // asked to repaint everything.
    void Adopt(const Mechanism& other);

    // The observer told of every figure drawn from now on; null for none. Not owned.
    void SetDrawingObserver(DrawingObserver* observer) { observer_ = observer; }

private:
    void WaitTick(RollHost& host);

    // Counts set-ups and animation starts, so that an animation can tell that another command
    // has taken over the plane while it waited.
    uint64_t generation_ = 0;
    // True while an animation waits with its draw pass on the plane. An animation started in
    // that wait takes those circles over instead of drawing them a second time.
    bool drawPassShown_ = false;
    DrawingObserver* observer_ = nullptr;
};

} // namespace rollograph
