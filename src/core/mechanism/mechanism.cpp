// The mechanism's commands: drawing both wheels, the set-up and the rolling animation.
//
// Every value is formed in extended precision and rounded to double once, when it is stored
// (core/numbers/fp.h). An arithmetic error ends the command where it arises; whatever was stored or
// drawn before it stays.

#include "core/mechanism/mechanism.h"

#include "core/mechanism/figure_format.h"

#include "core/numbers/field_reader.h"
#include "core/numbers/fp.h"

#include <algorithm>
#include <cmath>

namespace rollograph {

namespace {

// The double nearest pi/2: the quarter turn that gives a wheel's cross.
constexpr double kQuarterTurn = 1.5707963267948966;
// The fraction of a turn of circle 2 per frame.
constexpr Ext kFrameFraction = 0.025L;

constexpr TColor kCourseColour = Style(FigureKind::Course).colour;
constexpr TColor kWheel1Colour = Style(FigureKind::Circle1).colour;
constexpr TColor kWheel2Colour = Style(FigureKind::Circle2).colour;

// Pixels within this distance of the 32-bit range, and world values this large, are as near
// the edges as the unseen draw pass lets a frame's wheels come (Mechanism::WheelsSurelyDraw).
constexpr double kSafePixel = 2147483000.0;
constexpr double kFarValue = 1e300;

} // namespace

Mechanism::Cross Mechanism::TurnMark(TPoint3 centre, TPoint3 mark)
{
    TMatrix3 quarterTurn;
    RotationAbout(centre, kQuarterTurn, quarterTurn);
    Cross c;
    Transform(mark, quarterTurn, c.quarter);
    Transform(c.quarter, quarterTurn, c.opposite);
    Transform(c.opposite, quarterTurn, c.threeQuarter);
    return c;
}

namespace {

// On the ray from the centre through the mark, PenFactor times as far.
TPoint3 PenPoint(TPoint3 centre, TPoint3 mark, double penFactor)
{
    TPoint3 pen;
    pen.x = Store((static_cast<Ext>(mark.x) - centre.x) * static_cast<Ext>(penFactor) + centre.x);
    pen.y = Store((static_cast<Ext>(mark.y) - centre.y) * static_cast<Ext>(penFactor) + centre.y);
    pen.w = 1;
    return pen;
}

} // namespace

void Mechanism::DrawWheel1(TPoint3 centre, TPoint3 mark, uint8_t R, uint8_t G, uint8_t B)
{
    const Cross c = TurnMark(centre, mark);
    WheelFigure drawn { centre, R1, mark, c.opposite, c.quarter, c.threeQuarter, 0 };
    try {
        DrawWheel1Figure(centre, mark, c, { R, G, B }, drawn.parts);
    } catch (const FpError&) {
        // What the bitmap shows of the wheel stands in the figures too.
        if (observer_ && drawn.parts > 0) observer_->Wheel1(drawn, Draw2D.Pen().Mode());
        throw;
    }
    if (observer_) observer_->Wheel1(drawn, Draw2D.Pen().Mode());
}

void Mechanism::DrawWheel1Figure(TPoint3 centre, TPoint3 mark, const Cross& c, TColor colour, int& parts)
{
    Draw2D.Circle(centre, R1, colour.R, colour.G, colour.B);
    ++parts;
    Draw2D.Line(mark, c.opposite, colour.R, colour.G, colour.B);
    ++parts;
    Draw2D.Line(c.quarter, c.threeQuarter, colour.R, colour.G, colour.B);
    ++parts;
}

void Mechanism::DrawWheel2(TPoint3 centre, TPoint3 mark, uint8_t R, uint8_t G, uint8_t B)
{
    const Cross c = TurnMark(centre, mark);
    const TPoint3 pen = PenPoint(centre, mark, PenFactor);
    WheelFigure drawn { centre, R2, pen, c.opposite, c.quarter, c.threeQuarter, 0 };
    try {
        DrawWheel2Figure(centre, pen, c, { R, G, B }, drawn.parts);
    } catch (const FpError&) {
        if (observer_ && drawn.parts > 0) observer_->Wheel2(drawn, Draw2D.Pen().Mode());
        throw;
    }
    PenCur = pen;
    if (observer_) observer_->Wheel2(drawn, Draw2D.Pen().Mode());
    DrawTraceSegment();
}

void Mechanism::DrawWheel2Figure(TPoint3 centre, TPoint3 pen, const Cross& c, TColor colour, int& parts)
{
    Draw2D.Circle(centre, R2, colour.R, colour.G, colour.B);
    ++parts;
    Draw2D.Line(pen, c.opposite, colour.R, colour.G, colour.B);  // the pen arm
    ++parts;
    Draw2D.Line(c.quarter, c.threeQuarter, colour.R, colour.G, colour.B);
    ++parts;
}

void Mechanism::DrawTraceSegment()
{
    // The trace segment, thin and black. A failure here leaves the pen thin and PenPrev as it
    // was, so the next segment still starts where the last one ended.
    Canvas& canvas = Draw2D.Pen();
    canvas.SetPenWidth(1);
    Draw2D.Line(PenPrev, PenCur, 0, 0, 0);
    canvas.SetPenWidth(2);
    if (observer_) observer_->TraceSegment(PenPrev, PenCur, canvas.Mode());
    PenPrev = PenCur;
}

void Mechanism::CircleDraw(const FieldTexts& fields)
{
    // The plane is repainted from scratch: a waiting animation no longer owns anything on it.
    // Should the set-up fail before it fills the plane, the waiting frame's circles stand.
    Materialise();
    ++generation_;
    DrawPassShown = false;

    Canvas& canvas = Draw2D.Pen();
    canvas.SetPenMode(PenMode::Copy);
    Draw2D.FillPlane(255, 255, 255);
    if (observer_) observer_->Cleared();
    canvas.SetPenWidth(2);

    // Each value is stored as soon as it is read: an overflow in a later field leaves the
    // earlier ones new and the later ones old.
    Draw2D.X1 = ReadField(fields[Field::EditX1]);
    Draw2D.X2 = ReadField(fields[Field::EditX2]);
    Draw2D.Y1 = ReadField(fields[Field::EditY1]);
    Draw2D.Y2 = ReadField(fields[Field::EditY2]);
    Draw2D.SetWindow(Draw2D.X1, Draw2D.X2, Draw2D.Y1, Draw2D.Y2);

    RCourse = ReadField(fields[Field::EditR0]);
    R1 = ReadField(fields[Field::EditR1]);
    R2 = ReadField(fields[Field::EditR2]);
    PenFactor = ReadField(fields[Field::EditP]);
    Draw2D.Turns = ReadField(fields[Field::EditN]);
    V1 = ReadField(fields[Field::EditV1]);
    V2 = ReadField(fields[Field::EditV2]);

    Draw2D.CurColor = kCourseColour;
    Centre0 = { 0, 0, 1 };
    Draw2D.Circle(Centre0, RCourse, Draw2D.CurColor.R, Draw2D.CurColor.G, Draw2D.CurColor.B);
    if (observer_) observer_->Course(Centre0, RCourse, canvas.Mode());

    // Circle 1 touches the course at (RCourse, 0); its mark is the rim point opposite.
    const Ext rCourse = RCourse, r1 = R1, r2 = R2;
    if (!Inside1) {
        Centre1 = { Store(rCourse + r1), 0, 1 };
        Mark1 = { Store(rCourse + 2 * r1), 0, 1 };
    } else {
        Centre1 = { Store(rCourse - r1), 0, 1 };
        Mark1 = { Store(rCourse - 2 * r1), 0, 1 };
    }

    // Circle 2 touches circle 1 at circle 1's rim point on the positive x side; its mark is the
    // rim point opposite, and the pen point lies on the ray through the mark.
    const Ext penReach = static_cast<Ext>(PenFactor) * r2;
    if (!Inside2) {
        Centre2 = { Store((Centre1.x + r1) + r2), Centre1.y, 1 };
        Mark2 = { Store(Centre2.x + r2), Centre1.y, 1 };
        PenPrev = { Store(Centre2.x + penReach), Centre1.y, 1 };
    } else {
        Centre2 = { Store((Centre1.x + r1) - r2), Centre1.y, 1 };
        Mark2 = { Store(Centre2.x - r2), Centre1.y, 1 };
        PenPrev = { Store(Centre2.x - penReach), Centre1.y, 1 };
    }

    Draw2D.CurColor = kWheel1Colour;
    DrawWheel1(Centre1, Mark1, Draw2D.CurColor.R, Draw2D.CurColor.G, Draw2D.CurColor.B);
    Draw2D.CurColor = kWheel2Colour;
    DrawWheel2(Centre2, Mark2, Draw2D.CurColor.R, Draw2D.CurColor.G, Draw2D.CurColor.B);
}

int64_t Mechanism::Roll(RollHost& host)
{
    Materialise();
    const uint64_t mine = ++generation_;

    Draw2D.Pen().SetPenMode(PenMode::NotXor);
    Step1 = Plus1 ? kStep1 : -kStep1;
    Step2 = Store(Divide((-kTwoPi * V2) * kFrameFraction, V1));
    if (!Plus2) Step2 = -Step2;
    Travel = 0;

    // Started inside the wait of another animation, whose draw pass stands on the plane at
    // the current positions: exactly what this animation's first draw pass would draw, with an
    // empty trace segment, since PenPrev is already that pen point. Take those circles over, so
    // that this animation's first erase pass removes them.
    bool circlesShown = DrawPassShown;
    DrawPassShown = false;

    // However the animation ends, wheels left pending go on the bitmap: an error after the draw
    // pass, or an exception out of the wait, leaves them standing there.
    struct Pending {
        Mechanism& m;
        ~Pending() { m.Materialise(); }
    } pending { *this };

    const TColor wheel1 = kWheel1Colour, wheel2 = kWheel2Colour;
    // The arc to travel: what could change it (a set-up, a state taken over) ends this
    // animation first.
    const Ext course = (kTwoPi * RCourse) * static_cast<Ext>(Draw2D.Turns);
    for (int64_t frame = 1;; ++frame) {
        // The motion's usual case in its two halves around the draw pass, so that their long
        // chains of extended sums and the draw pass, which writes nothing the motion reads and
        // reads nothing it writes, run side by side. Any other case runs where the motion always
        // ran, after the host has seen the frame, and fails there.
        bool foreseen = CourseMotionAhead();
        if (!circlesShown && !PendingDrawPass()) {
            DrawWheel1(Centre1, Mark1, wheel1.R, wheel1.G, wheel1.B);
            DrawWheel2(Centre2, Mark2, wheel2.R, wheel2.G, wheel2.B);
        }
        foreseen = foreseen && WheelMotionAhead();
        circlesShown = false;
        host.FrameDrawn(*this, frame);
        if (!foreseen) Motion();

        // An exception out of the wait abandons the animation here: its draw pass stays on the
        // plane, and DrawPassShown stays true so that the next animation takes it over.
        DrawPassShown = true;
        WaitTick(host);
        // A set-up or another animation ran during the wait and has the plane now: this
        // animation ends here, drawing nothing more and adopting nothing, and leaves the
        // newcomer's draw pass alone (a state taken over keeps its own).
        if (generation_ != mine) return 0;
        DrawPassShown = false;

        if (pending_) {
            // Nothing that touched the plane ran in the wait: the erase pass would draw the
            // pending wheels once more, which cancels them, and its trace segment, from the pen
            // point to itself, covers nothing. The pen already stands as it would leave it.
            pending_ = false;
        } else {
            DrawWheel1(Centre1, Mark1, wheel1.R, wheel1.G, wheel1.B);
            DrawWheel2(Centre2, Mark2, wheel2.R, wheel2.G, wheel2.B);
        }

        Centre1 = NextCentre1;
        Mark1 = NextMark1;
        Centre2 = NextCentre2;
        Mark2 = NextMark2;
        Travel = Store(static_cast<Ext>(Travel) + Step1);
        if (course < std::fabs(static_cast<Ext>(Travel))) return frame;
    }
}

bool Mechanism::CourseMotionAhead()
{
    // Each step's usual case, exactly as Motion's steps take it; any other case is left to them.
    return KeptRollMotion(Centre0, Centre1, RCourse, R1, Step1, Inside1, Draw2D.Motion, courseSteps_)
        && UsualTransformPair(Centre1, Mark1, Draw2D.Motion, NextCentre1, NextMark1)
        && UsualTransformPair(Centre2, Mark2, Draw2D.Motion, CarriedCentre2, CarriedMark2);
}

bool Mechanism::WheelMotionAhead()
{
    return KeptRollMotion(NextCentre1, CarriedCentre2, R1, R2, Step2, Inside2, Draw2D.Motion, wheelSteps_)
        && UsualTransformPair(CarriedCentre2, CarriedMark2, Draw2D.Motion, NextCentre2, NextMark2);
}

void Mechanism::Motion()
{
    // Circle 1 rolls along the course and carries circle 2; then circle 2 rolls along circle 1
    // at its new place.
    RollMotion(Centre0, Centre1, RCourse, R1, Step1, Inside1, Draw2D.Motion, courseSteps_);
    TransformPair(Centre1, Mark1, Draw2D.Motion, NextCentre1, NextMark1);
    TransformPair(Centre2, Mark2, Draw2D.Motion, CarriedCentre2, CarriedMark2);
    RollMotion(NextCentre1, CarriedCentre2, R1, R2, Step2, Inside2, Draw2D.Motion, wheelSteps_);
    TransformPair(CarriedCentre2, CarriedMark2, Draw2D.Motion, NextCentre2, NextMark2);
}

void Mechanism::EndAnimations()
{
    Materialise();
    ++generation_;
}

Mechanism& Mechanism::operator=(const MechanismState& other)
{
    // Whatever waits on this mechanism no longer owns the plane, and what it left pending
    // belongs to the picture being replaced.
    ++generation_;
    pending_ = false;
    MechanismState::operator=(other);
    return *this;
}

bool Mechanism::WheelsSurelyDraw() const
{
    // Every point that drawing a wheel forms lies within the wheel's radius of its centre (the
    // circle's corners) or within the reach of its mark (the cross turns the mark about the
    // centre by quarter turns; the pen point lies PenFactor times as far along the mark's ray).
    // When all of them map far inside the pixel range and every value is far inside the double
    // range, no step of the draw pass can fail, so its arithmetic need not be done to learn
    // whether it would. The slack covers the roundings of the turns many times over, and the
    // few roundings of this test in double as well (a relative 2^-50 at most, against the
    // 648 pixels between kSafePixel and the end of the range). Every value read is finite, so
    // nothing here is NaN, and a bound that overflows is infinite and fails the test.
    const auto reach = [](TPoint3 centre, TPoint3 mark, double radius, double penFactor) {
        const double arm = std::max(std::fabs(mark.x - centre.x), std::fabs(mark.y - centre.y));
        return std::max(std::fabs(radius), arm * std::max(1.0, std::fabs(penFactor)));
    };
    const double reach1 = reach(Centre1, Mark1, R1, 1), reach2 = reach(Centre2, Mark2, R2, PenFactor);
    const double x = std::max({ std::fabs(Centre1.x) + reach1, std::fabs(Centre2.x) + reach2, std::fabs(PenPrev.x) });
    const double y = std::max({ std::fabs(Centre1.y) + reach1, std::fabs(Centre2.y) + reach2, std::fabs(PenPrev.y) });
    const Plane& p = Draw2D;
    return x < kFarValue && y < kFarValue
        && std::fabs(p.ScaleX) * x + std::fabs(p.OffsetX) < kSafePixel
        && std::fabs(p.ScaleY) * y + std::fabs(p.OffsetY) < kSafePixel;
}

bool Mechanism::PendingDrawPass()
{
    if (!unseen_ || Draw2D.Pen().Mode() != PenMode::NotXor || !WheelsSurelyDraw()) return false;
    // As DrawWheel1 and DrawWheel2 draw them, but the wheels only noted: what the draw pass
    // leaves besides pixels is the pen point, the trace segment and the pen as that leaves it.
    pendingWidth_ = static_cast<uint8_t>(Draw2D.Pen().PenWidth());
    pending_ = true;
    PenCur = PenPoint(Centre2, Mark2, PenFactor);
    DrawTraceSegment();
    return true;
}

void Mechanism::Materialise() noexcept
{
    if (!pending_) return;
    pending_ = false;
    // The wheels as the draw pass would have drawn them, with the pen it had then; the pen is
    // left as it stands now. They surely draw: the draw pass checked.
    const PenSettings now = Draw2D.PenState;
    Draw2D.Pen().SetPenWidth(pendingWidth_);
    const TColor wheel1 = kWheel1Colour, wheel2 = kWheel2Colour;
    const Cross c1 = TurnMark(Centre1, Mark1), c2 = TurnMark(Centre2, Mark2);
    int parts = 0;
    DrawWheel1Figure(Centre1, Mark1, c1, wheel1, parts);
    DrawWheel2Figure(Centre2, PenCur, c2, wheel2, parts);
    // The observer learns of them only now, as the bitmap does: wheels that cancel unseen cost
    // it nothing either.
    if (observer_) {
        const PenMode mode = Draw2D.Pen().Mode();
        observer_->Wheel1({ Centre1, R1, Mark1, c1.opposite, c1.quarter, c1.threeQuarter, 3 }, mode);
        observer_->Wheel2({ Centre2, R2, PenCur, c2.opposite, c2.quarter, c2.threeQuarter, 3 }, mode);
    }
    Draw2D.PenState = now;
}

void Mechanism::WaitTick(RollHost& host)
{
    Ticked = false;
    do {
        host.ProcessEvents(*this);
    } while (!Ticked);
}

} // namespace rollograph
