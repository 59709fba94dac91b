// The rolling animation: frames, steps, the trace it leaves, its errors, and what a set-up or
// another animation run inside its wait leaves on the plane.

#include "core/numbers/fp.h"
#include "core/mechanism_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace rollograph {
namespace {

using namespace testing_rig;

// The start configuration with only the trace through `pens` on top, each segment from the
// pen point before it: what an animation must leave behind.
Bitmap StartWithTrace(const FieldTexts& fields, bool inside1, bool inside2, const std::vector<TPoint3>& pens)
{
    Rig r;
    r.fields = fields;
    r.m.Inside1 = inside1;
    r.m.Inside2 = inside2;
    r.m.CircleDraw(r.fields);
    r.m.Draw2D.Pen().SetPenMode(PenMode::NotXor);
    r.m.Draw2D.Pen().SetPenWidth(1);
    TPoint3 from = r.m.PenPrev;
    for (const TPoint3& p : pens) {
        r.m.Draw2D.Line(from, p, 0, 0, 0);
        from = p;
    }
    return r.Picture();
}

double SumOfSteps(int frames, double step)
{
    double travel = 0;
    for (int i = 0; i < frames; ++i) travel = Store(static_cast<Ext>(travel) + step);
    return travel;
}

// A host that, in the wait of one chosen frame, runs a handler on the same mechanism, as the
// desktop's event processing would, and reports its arithmetic errors instead of passing them on.
class NestingHost : public TickingHost {
public:
    NestingHost(int atFrame, std::function<void(Mechanism&)> handler)
        : atFrame_(atFrame), handler_(std::move(handler))
    {
    }
    void ProcessEvents(Mechanism& mechanism) override
    {
        if (frames == atFrame_ && !ran_) {
            ran_ = true;
            try {
                handler_(mechanism);
            } catch (const FpError&) {
                ++errors;
            }
        }
        mechanism.Timer1Timer();
    }
    int errors = 0;

private:
    int atFrame_;
    bool ran_ = false;
    std::function<void(Mechanism&)> handler_;
};

TEST(Roll, DefaultsRun400FramesAndLeave399Segments)
{
    Rig r;
    r.m.CircleDraw(r.fields);
    const TPoint3 startPen = r.m.PenPrev;
    TickingHost host;

    EXPECT_EQ(r.m.Roll(host), 400);
    ASSERT_EQ(host.pens.size(), 400u);
    EXPECT_EQ(host.frames, 400);
    EXPECT_EQ(r.m.Travel, SumOfSteps(400, 0.15707963267948966));

    // The first frame's segment is empty; every later one is not.
    EXPECT_EQ(host.pens[0].x, startPen.x);
    EXPECT_EQ(host.pens[0].y, startPen.y);
    for (std::size_t k = 1; k < host.pens.size(); ++k) EXPECT_NE(host.pens[k], host.pens[k - 1]) << k;

    // The final position is adopted but not drawn: PenPrev is the last pen point drawn.
    EXPECT_EQ(r.m.PenPrev, host.pens.back());
    EXPECT_EQ(r.m.Draw2D.Pen().Mode(), PenMode::NotXor);

    // No circle is left anywhere: the start configuration and the trace, nothing else.
    EXPECT_EQ(r.Picture(), StartWithTrace(r.fields, false, true, host.pens));
}

TEST(Roll, FirstWaitShowsTheStartConfigurationBlankedOut)
{
    // The first draw pass covers the set-up's own circles in not-xor, so they vanish while the
    // first frame waits, and the erase pass brings them back.
    Rig r;
    r.m.CircleDraw(r.fields);
    const Bitmap start = r.Picture();
    std::vector<uint32_t> seen;
    NestingHost host(1, [&](Mechanism& m) {
        const Bitmap& b = m.Draw2D.Image();
        seen = { b.Pixel(400, 250), b.Pixel(445, 240), b.Pixel(408, 250), b.Pixel(150, 250) };
    });
    r.m.Draw2D.Turns = 0;
    EXPECT_EQ(r.m.Roll(host), 1);
    // Circle 1's diameter and circle 2's upright diameter are gone; where the pen arm lay over
    // circle 1's diameter the green shows through; the course stays.
    EXPECT_EQ(seen, (std::vector<uint32_t> { kWhite, kWhite, kGreen, kRed }));
    EXPECT_EQ(r.Picture(), start);
}

TEST(Roll, SecondStartContinuesTheTraceWithoutAGap)
{
    Rig r;
    r.m.CircleDraw(r.fields);
    TickingHost first, second;
    r.m.Roll(first);
    const TPoint3 lastDrawn = r.m.PenPrev;
    EXPECT_EQ(r.m.Roll(second), 400);

    // The second animation's first frame draws the segment to the final position's pen point.
    EXPECT_NE(second.pens.front(), lastDrawn);
    std::vector<TPoint3> pens = first.pens;
    pens.insert(pens.end(), second.pens.begin(), second.pens.end());
    EXPECT_EQ(r.Picture(), StartWithTrace(r.fields, false, true, pens));
}

TEST(Roll, KeepsTheDistancesOfTheSetUp)
{
    for (const bool inside1 : { false, true }) {
        for (const bool inside2 : { false, true }) {
            Rig r;
            r.m.Inside1 = inside1;
            r.m.Inside2 = inside2;
            r.m.CircleDraw(r.fields);
            const double d1 = std::hypot(r.m.Centre1.x, r.m.Centre1.y);
            const double d2 = std::hypot(r.m.Centre2.x - r.m.Centre1.x, r.m.Centre2.y - r.m.Centre1.y);
            TickingHost host;
            r.m.Roll(host);
            EXPECT_NEAR(std::hypot(r.m.Centre1.x, r.m.Centre1.y), d1, 1e-9);
            EXPECT_NEAR(std::hypot(r.m.Mark1.x - r.m.Centre1.x, r.m.Mark1.y - r.m.Centre1.y), 6, 1e-9);
            EXPECT_NEAR(std::hypot(r.m.Centre2.x - r.m.Centre1.x, r.m.Centre2.y - r.m.Centre1.y), d2, 1e-9);
            EXPECT_NEAR(std::hypot(r.m.Mark2.x - r.m.Centre2.x, r.m.Mark2.y - r.m.Centre2.y), 2.5, 1e-9);
            EXPECT_EQ(r.m.Centre1.w, 1);
            EXPECT_EQ(r.m.Mark2.w, 1);
        }
    }
}

struct StepCase {
    bool plus1, plus2;
    double step1, step2;
};

class StepTest : public testing::TestWithParam<StepCase> { };

TEST_P(StepTest, SignsFollowTheDirections)
{
    const StepCase& c = GetParam();
    Rig r;
    r.m.CircleDraw(r.fields);
    r.m.Plus1 = c.plus1;
    r.m.Plus2 = c.plus2;
    TickingHost host;
    r.m.Roll(host);
    EXPECT_EQ(r.m.Step1, c.step1);
    EXPECT_EQ(r.m.Step2, c.step2);
    // The travelled arc counts in either direction.
    EXPECT_EQ(host.frames, 400);
}

// Step2 = ((-2 pi V2) 0.025) / V1 rounded once: for V2 = 3, V1 = 1 the double nearest -0.15 pi.
INSTANTIATE_TEST_SUITE_P(Roll, StepTest,
                         testing::Values(StepCase { true, true, 0.15707963267948966, -0.47123889803846897 },
                                         StepCase { false, true, -0.15707963267948966, -0.47123889803846897 },
                                         StepCase { true, false, 0.15707963267948966, 0.47123889803846897 },
                                         StepCase { false, false, -0.15707963267948966, 0.47123889803846897 }),
                         [](const auto& test) {
                             return std::string(test.param.plus1 ? "Plus1" : "Minus1") + (test.param.plus2 ? "Plus2" : "Minus2");
                         });

TEST(Roll, StepsUseTheExtendedConstants)
{
    // V2 / V1 = 1/3: with 64-bit intermediates and one rounding the step is
    // -0.05235987755982989; in double steps it would come out as -0.052359877559829883.
    Rig r;
    r.fields[Field::EditV1] = "3";
    r.fields[Field::EditV2] = "1";
    r.fields[Field::EditN] = "0";
    r.m.CircleDraw(r.fields);
    TickingHost host;
    r.m.Roll(host);
    EXPECT_EQ(r.m.Step2, -0.05235987755982989);
}

struct StartFailure {
    friend void PrintTo(const StartFailure& c, std::ostream* os) { *os << c.name; }
    const char* name;
    bool setUp;
    double v1, v2;
    FpError::Kind kind;
};

class StartFailureTest : public testing::TestWithParam<StartFailure> { };

TEST_P(StartFailureTest, StopsBeforeTheFirstFrame)
{
    const StartFailure& c = GetParam();
    Rig r;
    if (c.setUp) r.m.CircleDraw(r.fields);
    r.m.V1 = c.v1;
    r.m.V2 = c.v2;
    r.m.Plus1 = false;
    r.m.Step1 = 1;
    r.m.Step2 = 2;
    r.m.Travel = 3;
    const Bitmap before = r.Picture();
    TickingHost host;

    try {
        r.m.Roll(host);
        FAIL() << "no error";
    } catch (const FpError& e) {
        EXPECT_EQ(e.kind(), c.kind);
    }
    EXPECT_EQ(r.m.Step1, -0.15707963267948966);
    EXPECT_EQ(r.m.Step2, 2);
    EXPECT_EQ(r.m.Travel, 3);
    EXPECT_EQ(host.frames, 0);
    EXPECT_EQ(r.Picture(), before);
    EXPECT_EQ(r.m.Draw2D.Pen().Mode(), PenMode::NotXor);
}

INSTANTIATE_TEST_SUITE_P(
    Roll, StartFailureTest,
    testing::Values(StartFailure { "ZeroSpeed1", true, 0, 3, FpError::Kind::DivisionByZero },
                    StartFailure { "BothSpeedsZero", true, 0, 0, FpError::Kind::Invalid },
                    StartFailure { "BeforeAnySetUp", false, 0, 0, FpError::Kind::Invalid },
                    StartFailure { "HugeRatio", true, 1e-300, 1e300, FpError::Kind::Overflow }),
    [](const auto& test) { return std::string(test.param.name); });

struct FrameFailure {
    friend void PrintTo(const FrameFailure& c, std::ostream* os) { *os << c.name; }
    const char* name;
    Field field;
    const char* text;
    const char* v2;
    FpError::Kind kind;
};

class FrameFailureTest : public testing::TestWithParam<FrameFailure> { };

TEST_P(FrameFailureTest, LeavesTheFirstDrawPassOnThePlane)
{
    const FrameFailure& c = GetParam();
    Rig r;
    r.fields[c.field] = c.text;
    r.fields[Field::EditV2] = c.v2;
    r.m.CircleDraw(r.fields);
    const TPoint3 centre1 = r.m.Centre1, mark2 = r.m.Mark2;

    // The set-up's picture with one not-xor draw pass over it.
    Rig expected;
    expected.fields = r.fields;
    expected.m.CircleDraw(expected.fields);
    expected.m.Draw2D.Pen().SetPenMode(PenMode::NotXor);
    expected.m.DrawWheel1(expected.m.Centre1, expected.m.Mark1, 0, 200, 0);
    expected.m.DrawWheel2(expected.m.Centre2, expected.m.Mark2, 0, 0, 200);

    TickingHost host;
    try {
        r.m.Roll(host);
        FAIL() << "no error";
    } catch (const FpError& e) {
        EXPECT_EQ(e.kind(), c.kind);
    }
    EXPECT_EQ(host.frames, 1);
    EXPECT_EQ(r.m.Centre1, centre1);
    EXPECT_EQ(r.m.Mark2, mark2);
    EXPECT_EQ(r.m.Travel, 0);
    EXPECT_EQ(r.Picture(), expected.Picture());
}

INSTANTIATE_TEST_SUITE_P(
    Roll, FrameFailureTest,
    testing::Values(FrameFailure { "CourseZero", Field::EditR0, "0", "3", FpError::Kind::DivisionByZero },
                    FrameFailure { "Radius1Zero", Field::EditR1, "0", "3", FpError::Kind::DivisionByZero },
                    FrameFailure { "Radius2Zero", Field::EditR2, "0", "3", FpError::Kind::DivisionByZero },
                    FrameFailure { "Radius2AndSpeed2Zero", Field::EditR2, "0", "0", FpError::Kind::Invalid }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Roll, NoTurnsOrANegativeCourseGiveOneFrame)
{
    for (const auto& [field, text] : { std::pair { Field::EditN, "0" }, std::pair { Field::EditN, "-2" },
                                       std::pair { Field::EditR0, "-10" } }) {
        Rig r;
        r.fields[field] = text;
        r.m.CircleDraw(r.fields);
        const Bitmap start = r.Picture();
        const TPoint3 centre1 = r.m.Centre1;
        TickingHost host;
        EXPECT_EQ(r.m.Roll(host), 1) << text;
        // One step further on, not shown: the picture is the set-up's again.
        EXPECT_NE(r.m.Centre1, centre1);
        EXPECT_EQ(r.m.Travel, 0.15707963267948966);
        EXPECT_EQ(r.Picture(), start);
    }
}

struct NestedSetUp {
    friend void PrintTo(const NestedSetUp& c, std::ostream* os) { *os << c.name; }
    const char* name;
    int atFrame;
    std::vector<std::pair<Field, const char*>> edits;
    bool toggleInside1;
    bool fails;
};

class NestedSetUpTest : public testing::TestWithParam<NestedSetUp> { };

TEST_P(NestedSetUpTest, EndsTheAnimationWithTheFreshPicture)
{
    const NestedSetUp& c = GetParam();
    Rig r;
    r.m.CircleDraw(r.fields);
    FieldTexts nested = r.fields;
    for (const auto& [field, text] : c.edits) nested[field] = text;

    TPoint3 centre1AtWait;
    double travelAtWait = 0;
    NestingHost host(c.atFrame, [&](Mechanism& m) {
        centre1AtWait = m.Centre1;
        travelAtWait = m.Travel;
        if (c.toggleInside1) RunToggle(m, Toggle::SetUvnitrR1);
        m.CircleDraw(nested);
    });
    EXPECT_EQ(r.m.Roll(host), 0);
    EXPECT_EQ(host.frames, c.atFrame);
    EXPECT_EQ(host.errors, c.fails ? 1 : 0);
    EXPECT_EQ(r.m.Travel, travelAtWait);
    EXPECT_EQ(travelAtWait, SumOfSteps(c.atFrame - 1, 0.15707963267948966));

    if (c.fails) {
        // A white plane, and the positions the animation held when it was interrupted.
        EXPECT_EQ(CountPixels(r.Picture(), kWhite), 500 * 500);
        EXPECT_EQ(r.m.Centre1, centre1AtWait);
        return;
    }
    // Exactly a fresh set-up's state and picture.
    Rig fresh;
    fresh.fields = nested;
    fresh.m.Inside1 = r.m.Inside1;
    fresh.m.CircleDraw(fresh.fields);
    EXPECT_EQ(r.Picture(), fresh.Picture());
    EXPECT_EQ(r.m.Centre1, fresh.m.Centre1);
    EXPECT_EQ(r.m.Mark1, fresh.m.Mark1);
    EXPECT_EQ(r.m.Centre2, fresh.m.Centre2);
    EXPECT_EQ(r.m.Mark2, fresh.m.Mark2);
    EXPECT_EQ(r.m.PenPrev, fresh.m.PenPrev);
    EXPECT_EQ(r.m.R1, fresh.m.R1);
    EXPECT_EQ(r.m.Draw2D.Pen().Mode(), PenMode::Copy);
}

INSTANTIATE_TEST_SUITE_P(
    Roll, NestedSetUpTest,
    testing::Values(NestedSetUp { "FirstWait", 1, {}, false, false },
                    NestedSetUp { "LaterWait", 37, {}, false, false },
                    NestedSetUp { "LastWait", 400, {}, false, false },
                    NestedSetUp { "NewRadiiAndSide", 12, { { Field::EditR1, "4" }, { Field::EditP, "2" } }, true, false },
                    NestedSetUp { "FailingSetUp", 12, { { Field::EditX2, "-25" } }, false, true }),
    [](const auto& test) { return std::string(test.param.name); });

class NestedStartTest : public testing::TestWithParam<int> { };

TEST_P(NestedStartTest, LeavesNoCirclesBehind)
{
    const int atFrame = GetParam();
    Rig r;
    r.m.CircleDraw(r.fields);
    TickingHost inner;
    int64_t innerFrames = -1;
    NestingHost outer(atFrame, [&](Mechanism& m) { innerFrames = m.Roll(inner); });

    EXPECT_EQ(r.m.Roll(outer), 0);
    EXPECT_EQ(outer.frames, atFrame);
    EXPECT_EQ(innerFrames, 400);
    EXPECT_EQ(r.m.Travel, SumOfSteps(400, 0.15707963267948966));

    // The inner animation went on from the interrupted frame's position; the plane holds the
    // start configuration and one unbroken trace through both animations' pen points.
    std::vector<TPoint3> pens = outer.pens;
    pens.insert(pens.end(), inner.pens.begin(), inner.pens.end());
    EXPECT_EQ(inner.pens.front(), outer.pens.back());
    EXPECT_EQ(r.Picture(), StartWithTrace(r.fields, false, true, pens));
    EXPECT_EQ(r.m.PenPrev, inner.pens.back());
}

INSTANTIATE_TEST_SUITE_P(Roll, NestedStartTest, testing::Values(1, 5, 400),
                         [](const auto& test) { return "AtFrame" + std::to_string(test.param); });

TEST(Roll, StartNestedTwoDeepLeavesNoCirclesBehind)
{
    Rig r;
    r.m.CircleDraw(r.fields);
    TickingHost innermost;
    NestingHost middle(3, [&](Mechanism& m) { m.Roll(innermost); });
    NestingHost outer(9, [&](Mechanism& m) { m.Roll(middle); });

    EXPECT_EQ(r.m.Roll(outer), 0);
    std::vector<TPoint3> pens = outer.pens;
    pens.insert(pens.end(), middle.pens.begin(), middle.pens.end());
    pens.insert(pens.end(), innermost.pens.begin(), innermost.pens.end());
    EXPECT_EQ(innermost.frames, 400);
    EXPECT_EQ(r.Picture(), StartWithTrace(r.fields, false, true, pens));
}

TEST(Roll, StartAfterASetUpInTheSameWaitDrawsAfresh)
{
    // The set-up repaints the plane, so the animation started after it has no circles to
    // take over and draws its own first pass.
    Rig r;
    r.m.CircleDraw(r.fields);
    TickingHost inner;
    NestingHost outer(7, [&](Mechanism& m) {
        m.CircleDraw(r.fields);
        m.Roll(inner);
    });
    EXPECT_EQ(r.m.Roll(outer), 0);
    EXPECT_EQ(inner.frames, 400);
    EXPECT_EQ(r.Picture(), StartWithTrace(r.fields, false, true, inner.pens));
}

TEST(Roll, TogglesInTheWaitLetTheAnimationGoOn)
{
    Rig r;
    r.m.CircleDraw(r.fields);
    NestingHost host(3, [](Mechanism& m) {
        RunToggle(m, Toggle::SetSmysl1);
        RunToggle(m, Toggle::SetUvnitrR2);
    });
    EXPECT_EQ(r.m.Roll(host), 400);
    // The direction applies from the next start; the side from the next frame.
    EXPECT_EQ(r.m.Step1, 0.15707963267948966);
    EXPECT_FALSE(r.m.Plus1);
    EXPECT_FALSE(r.m.Inside2);
}

// Thrown out of a wait to leave the animation there, as a replay that stops at a picture does.
struct LeaveTheWait { };

class AbandonedWaitTest : public testing::TestWithParam<int> { };

TEST_P(AbandonedWaitTest, TheNextStartTakesTheCirclesOver)
{
    // Leaving the wait of frame K and starting again draws exactly what a start nested in that
    // wait draws: the interrupted frame's circles are taken over, not drawn a second time.
    const int atFrame = GetParam();
    Rig left;
    left.m.CircleDraw(left.fields);
    NestingHost leaving(atFrame, [](Mechanism&) { throw LeaveTheWait {}; });
    EXPECT_THROW(left.m.Roll(leaving), LeaveTheWait);
    TickingHost again;
    EXPECT_EQ(left.m.Roll(again), 400);

    Rig nested;
    nested.m.CircleDraw(nested.fields);
    TickingHost inner;
    NestingHost outer(atFrame, [&](Mechanism& m) { m.Roll(inner); });
    nested.m.Roll(outer);

    EXPECT_EQ(left.Picture(), nested.Picture());
    EXPECT_EQ(left.m.PenPrev, nested.m.PenPrev);
    EXPECT_EQ(again.pens, inner.pens);
}

INSTANTIATE_TEST_SUITE_P(Roll, AbandonedWaitTest, testing::Values(1, 37, 400),
                         [](const auto& test) { return "AtFrame" + std::to_string(test.param); });

TEST(Roll, AdoptingAnotherMechanismEndsTheWaitingAnimation)
{
    // A figure worked out elsewhere replaces the one on the plane, and the animation waiting
    // underneath stops drawing, as after a set-up.
    Rig elsewhere;
    elsewhere.fields[Field::EditR1] = "3";
    elsewhere.m.CircleDraw(elsewhere.fields);
    TickingHost host;
    elsewhere.m.Roll(host);

    Rig r;
    r.m.CircleDraw(r.fields);
    Rect repainted;
    r.m.Draw2D.SetRepaintRequest([&](const Rect& changed) { repainted = repainted.United(changed); });
    NestingHost outer(5, [&](Mechanism& m) {
        m = elsewhere.m;
        repainted = {};
    });
    EXPECT_EQ(r.m.Roll(outer), 0);
    // The whole state, one assignment: picture, pen, mapping, parameters and positions.
    EXPECT_TRUE(r.m == elsewhere.m);
    EXPECT_EQ(r.m.R1, 3);
    EXPECT_EQ(r.m.Draw2D.Pen().Mode(), PenMode::NotXor);
    EXPECT_TRUE(repainted.Empty()) << "the interrupted animation drew after the adoption";

    Rig fresh;
    fresh.m.Draw2D.SetRepaintRequest([&](const Rect& changed) { repainted = repainted.United(changed); });
    fresh.m = elsewhere.m;
    EXPECT_EQ(repainted, (Rect { 0, 0, 500, 500 }));
}

} // namespace
} // namespace rollograph
