// Drawing the two wheels: the pen point, the trace segment, drawing twice, and what an error
// at each step leaves.

#include "core/numbers/fp.h"
#include "core/mechanism_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace rollograph {
namespace {

using namespace testing_rig;

// The default world window on the 500 x 500 plane, the defaults' radii, pen width 2.
class WheelTest : public testing::Test {
protected:
    WheelTest()
    {
        m.Draw2D.SetPlaneSize(500, 500);
        m.Draw2D.SetWindow(-25, 25, -25, 25);
        m.R1 = 6;
        m.R2 = 2.5;
        m.PenFactor = 1.5;
        m.Draw2D.Pen().SetPenWidth(2);
    }

    Mechanism m;
};

TEST_F(WheelTest, PenPointIsFormedWithOneRounding)
{
    // (0.4 - 0.1) * 1.3 + 0.1 rounded once; in double steps it would end one unit higher.
    m.PenFactor = 1.3;
    m.PenPrev = { 0.1, 0, 1 };
    m.DrawWheel2({ 0.1, 0, 1 }, { 0.4, 0, 1 }, 0, 0, 200);
    EXPECT_EQ(m.PenCur.x, 0.49000000000000005);
    EXPECT_EQ(m.PenCur.y, 0);
    EXPECT_EQ(m.PenPrev.x, m.PenCur.x);
    EXPECT_EQ(m.PenPrev.y, m.PenCur.y);
    EXPECT_EQ(m.Draw2D.Pen().PenWidth(), 2);
}

struct PenCase {
    friend void PrintTo(const PenCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    double factor;
    double x, y;  // the pen point for centre (19.5, 1) and mark (17, 3)
};

class PenFactorTest : public WheelTest, public testing::WithParamInterface<PenCase> { };

TEST_P(PenFactorTest, PutsThePenOnTheRayThroughTheMark)
{
    const PenCase& c = GetParam();
    m.PenFactor = c.factor;
    m.DrawWheel2({ 19.5, 1, 1 }, { 17, 3, 1 }, 0, 0, 200);
    EXPECT_EQ(m.PenCur.x, c.x);
    EXPECT_EQ(m.PenCur.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(Wheels, PenFactorTest,
                         testing::Values(PenCase { "OnTheMark", 1, 17, 3 }, PenCase { "OnTheCentre", 0, 19.5, 1 },
                                         PenCase { "Opposite", -1, 22, -1 }, PenCase { "Beyond", 1.5, 15.75, 4 },
                                         PenCase { "Inside", 0.5, 18.25, 2 }),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(WheelTest, TraceSegmentIsThinAndBlack)
{
    // The pen point (15.75, 0) is pixel (408, 250); the segment comes from 20 pixels left.
    m.Draw2D.Pen().SetPenMode(PenMode::Copy);
    m.PenPrev = { 13.75, 0, 1 };
    m.DrawWheel2({ 19.5, 0, 1 }, { 17, 0, 1 }, 0, 0, 200);
    const Bitmap& b = m.Draw2D.Image();
    for (int x = 388; x < 408; ++x) {
        EXPECT_EQ(b.Pixel(x, 250), kBlack) << x;
        EXPECT_EQ(b.Pixel(x, 251), kWhite) << x;
        EXPECT_EQ(b.Pixel(x, 249), kWhite) << x;
    }
    EXPECT_EQ(b.Pixel(387, 250), kWhite);
    EXPECT_EQ(b.Pixel(408, 250), kBlue);  // the segment's last pixel is left to the pen arm
    EXPECT_EQ(m.Draw2D.Pen().PenWidth(), 2);
    EXPECT_EQ(m.PenPrev, m.PenCur);
}

struct Placement {
    friend void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }
    const char* name;
    TPoint3 centre, mark;
};

// A wheel on the set-up's picture, so that not-xor meets colours as well as white.
class DrawTwiceTest : public testing::TestWithParam<Placement> {
protected:
    DrawTwiceTest()
    {
        r.m.CircleDraw(r.fields);
        r.m.Draw2D.Pen().SetPenMode(PenMode::NotXor);
    }
    Rig r;
};

TEST_P(DrawTwiceTest, Wheel1LeavesThePlaneAsItWas)
{
    const Placement& c = GetParam();
    const Bitmap before = r.Picture();
    r.m.DrawWheel1(c.centre, c.mark, 0, 200, 0);
    EXPECT_NE(r.Picture(), before);
    // Other not-xor drawing in between changes nothing about the cancelling.
    r.m.Draw2D.Circle({ 3, 2, 1 }, 9, 255, 0, 0);
    r.m.DrawWheel1(c.centre, c.mark, 0, 200, 0);
    r.m.Draw2D.Circle({ 3, 2, 1 }, 9, 255, 0, 0);
    EXPECT_EQ(r.Picture(), before);
}

TEST_P(DrawTwiceTest, Wheel2LeavesOnlyItsTraceSegment)
{
    const Placement& c = GetParam();
    const TPoint3 from = r.m.PenPrev;

    // What the segment alone does to the picture.
    Rig expected;
    expected.m.CircleDraw(expected.fields);
    expected.m.Draw2D.Pen().SetPenMode(PenMode::NotXor);
    expected.m.Draw2D.Pen().SetPenWidth(1);

    r.m.DrawWheel2(c.centre, c.mark, 0, 0, 200);
    const TPoint3 pen = r.m.PenCur;
    r.m.DrawWheel2(c.centre, c.mark, 0, 0, 200);
    EXPECT_EQ(r.m.PenCur, pen);
    EXPECT_EQ(r.m.PenPrev, pen);

    expected.m.Draw2D.Line(from, pen, 0, 0, 0);
    EXPECT_EQ(r.Picture(), expected.Picture());
}

INSTANTIATE_TEST_SUITE_P(
    Wheels, DrawTwiceTest,
    testing::Values(Placement { "StartConfiguration", { 19.5, 0, 1 }, { 17, 0, 1 } },
                    Placement { "Turned", { 12.1, 9.4, 1 }, { 12.1 + 2.5 * 0.6, 9.4 + 2.5 * 0.8, 1 } },
                    Placement { "PartlyOffThePlane", { 24, -23, 1 }, { 26.5, -23, 1 } }),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(WheelTest, CrossingOfTheDiametersKeepsWhatLayBeneath)
{
    // Under not-xor the pixels both diameters cover are inverted twice.
    m.Draw2D.Pen().SetPenMode(PenMode::NotXor);
    m.DrawWheel1({ 16, 0, 1 }, { 22, 0, 1 }, 0, 200, 0);
    const Bitmap& b = m.Draw2D.Image();
    EXPECT_EQ(b.Pixel(410, 250), kWhite);
    EXPECT_EQ(b.Pixel(400, 250), kGreen);
    EXPECT_EQ(b.Pixel(410, 240), kGreen);
}

struct WheelFailure {
    friend void PrintTo(const WheelFailure& c, std::ostream* os) { *os << c.name; }
    const char* name;
    void (*arrange)(Mechanism& m);
    FpError::Kind kind;
    bool drew;       // the circle of the wheel is on the plane
    bool newPen;     // PenCur holds the new pen point
    int penWidth;
};

class WheelFailureTest : public WheelTest, public testing::WithParamInterface<WheelFailure> { };

TEST_P(WheelFailureTest, LeavesWhatWasDoneBeforeTheError)
{
    const WheelFailure& c = GetParam();
    m.Draw2D.Pen().SetPenMode(PenMode::Copy);
    const TPoint3 oldPen { -7, -7, 1 };
    const TPoint3 oldPrev { 15.75, 0, 1 };
    m.PenCur = oldPen;
    m.PenPrev = oldPrev;
    c.arrange(m);
    const TPoint3 prevBefore = m.PenPrev;

    try {
        m.DrawWheel2({ 19.5, 0, 1 }, { 17, 0, 1 }, 0, 0, 200);
        FAIL() << "no error";
    } catch (const FpError& e) {
        EXPECT_EQ(e.kind(), c.kind);
    }
    EXPECT_EQ(m.Draw2D.Image().Pixel(469, 250) == kBlue, c.drew);
    if (c.newPen) {
        EXPECT_EQ(m.PenCur, (TPoint3 { 15.75, 0, 1 }));
    } else {
        EXPECT_EQ(m.PenCur, oldPen);
    }
    EXPECT_EQ(m.PenPrev, prevBefore);
    EXPECT_EQ(m.Draw2D.Pen().PenWidth(), c.penWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Wheels, WheelFailureTest,
    testing::Values(
        WheelFailure { "PenPointOverflows", [](Mechanism& m) { m.PenFactor = 1e308; }, FpError::Kind::Overflow, false,
                       false, 2 },
        WheelFailure { "CircleOffTheIntegers", [](Mechanism& m) { m.R2 = 1e300; }, FpError::Kind::Invalid, false,
                       false, 2 },
        WheelFailure { "TraceStartOffTheIntegers", [](Mechanism& m) { m.PenPrev = { 1e300, 0, 1 }; },
                       FpError::Kind::Invalid, true, true, 1 }),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace rollograph
