#pragma once
// The rolling mechanism: its parameters, flags and positions, the drawing of both wheels, the
// set-up command and the rolling animation. World units throughout; the plane maps them.
//
// Handlers may run nested inside the animation's wait, on this same state: the host's event
// processing can call CircleDraw, Roll or a toggle while Roll waits.

#include "core/panel_logic.h"
#include "core/plane.h"
#include "core/transforms.h"

#include <cstdint>

namespace rollograph {

class Mechanism;

// What the animation needs of its surroundings.
class RollHost {
public:
    virtual ~RollHost() = default;
    // Processes pending events once; a timer tick among them runs Mechanism::Timer1Timer,
    // which sets Ticked. The headless host ticks at once.
    virtual void ProcessEvents(Mechanism& mechanism) = 0;
    // After the draw pass of each frame, frame counted from 1.
    virtual void FrameDrawn(Mechanism& mechanism, int frame)
    {
        (void)mechanism;
        (void)frame;
    }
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
    // Roll ends as soon as its wait returns, drawing nothing more; it then returns 0.
    int Roll(RollHost& host);

    // A tick of the pacing timer.
    void Timer1Timer() { Ticked = true; }

private:
    void WaitTick(RollHost& host);

    // Counts set-ups and animation starts, so that an animation can tell that another command
    // has taken over the plane while it waited.
    uint64_t generation_ = 0;
    // True while an animation waits with its draw pass on the plane. An animation started in
    // that wait takes those circles over instead of drawing them a second time.
    bool drawPassShown_ = false;
};

} // namespace rollograph
