// The set-up command: what it stores, what it draws, and what a failing step leaves.

#include "core/numbers/fp.h"
#include "core/mechanism_rig.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace rollograph {
namespace {

using namespace testing_rig;

TEST(SetUp, DefaultsGiveTheWorkedExample)
{
    Rig r;
    r.m.CircleDraw(r.fields);
    const Mechanism& m = r.m;
    const Plane& p = m.Draw2D;

    EXPECT_EQ(p.ScaleX, 10);
    EXPECT_EQ(p.ScaleY, 10);
    EXPECT_EQ(p.OffsetX, 250);
    EXPECT_EQ(p.OffsetY, 250);
    EXPECT_EQ(p.Turns, 1);
    EXPECT_EQ(m.RCourse, 10);
    EXPECT_EQ(m.R1, 6);
    EXPECT_EQ(m.R2, 2.5);
    EXPECT_EQ(m.PenFactor, 1.5);
    EXPECT_EQ(m.V1, 1);
    EXPECT_EQ(m.V2, 3);

    EXPECT_EQ(m.Centre0, (TPoint3 { 0, 0, 1 }));
    EXPECT_EQ(m.Centre1, (TPoint3 { 16, 0, 1 }));
    EXPECT_EQ(m.Mark1, (TPoint3 { 22, 0, 1 }));
    EXPECT_EQ(m.Centre2, (TPoint3 { 19.5, 0, 1 }));
    EXPECT_EQ(m.Mark2, (TPoint3 { 17, 0, 1 }));
    EXPECT_EQ(m.PenPrev.x, 15.75);
    EXPECT_EQ(m.PenPrev.y, 0);
    EXPECT_EQ(m.PenCur.x, 15.75);
    EXPECT_EQ(m.PenCur.y, 0);
    EXPECT_EQ(p.ScreenX(m.PenPrev.x), 408);  // 407.5 goes to the even neighbour

    EXPECT_EQ(p.CurColor, (TColor { 0, 0, 200 }));
    EXPECT_EQ(p.Pen().PenWidth(), 2);
    EXPECT_EQ(p.Pen().Mode(), PenMode::Copy);

    // The line through the centres: the course's ring, then circle 1's diameter from its left
    // rim up to the pen point, where circle 2's white disc begins and the blue pen arm runs on
    // to circle 2's right rim; the last pixel is the green diameter's first, at the mark.
    const std::vector<std::pair<int, uint32_t>> row250 = {
        { 0, kWhite }, { 150, kRed }, { 152, kWhite }, { 348, kRed }, { 350, kGreen },
        { 408, kBlue }, { 470, kGreen }, { 471, kWhite },
    };
    EXPECT_EQ(RowRuns(r.Picture(), 250), row250);

    // Circle 1's upright diameter, crossed by the pen arm two pixels wide.
    const Bitmap& b = r.Picture();
    for (int y = 190; y < 310; ++y) EXPECT_EQ(b.Pixel(410, y), y == 250 || y == 251 ? kBlue : kGreen) << y;
    EXPECT_EQ(b.Pixel(410, 189), kWhite);
    EXPECT_EQ(b.Pixel(410, 310), kWhite);
    // Circle 2's upright diameter from row 275 to 226, capped by its rim at 225.
    for (int y = 225; y <= 275; ++y) EXPECT_EQ(b.Pixel(445, y), kBlue) << y;
    // The course's inside is white; nothing is black, since the trace segment is empty.
    EXPECT_EQ(b.Pixel(250, 250), kWhite);
    EXPECT_EQ(CountPixels(b, kBlack), 0);
}

struct Placement {
    friend void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }
    const char* name;
    bool inside1, inside2;
    double centre1, mark1, centre2, mark2, pen;
    int penColumn;
    // The column next to the pen point on the side away from the pen arm, or -1 when the pen
    // point is off the plane.
    int beyondPen;
};

class PlacementTest : public testing::TestWithParam<Placement> { };

TEST_P(PlacementTest, PlacesByTheInsideFlags)
{
    const Placement& c = GetParam();
    Rig r;
    r.m.Inside1 = c.inside1;
    r.m.Inside2 = c.inside2;
    r.m.CircleDraw(r.fields);
    const Mechanism& m = r.m;

    EXPECT_EQ(m.Centre1, (TPoint3 { c.centre1, 0, 1 }));
    EXPECT_EQ(m.Mark1, (TPoint3 { c.mark1, 0, 1 }));
    EXPECT_EQ(m.Centre2, (TPoint3 { c.centre2, 0, 1 }));
    EXPECT_EQ(m.Mark2, (TPoint3 { c.mark2, 0, 1 }));
    EXPECT_EQ(m.PenPrev, (TPoint3 { c.pen, 0, 1 }));
    EXPECT_EQ(m.PenCur.x, c.pen);
    EXPECT_EQ(m.Draw2D.ScreenX(c.pen), c.penColumn);

    const Bitmap& b = r.Picture();
    if (c.beyondPen >= 0) {
        EXPECT_EQ(b.Pixel(c.penColumn, 250), kBlue);
        EXPECT_NE(b.Pixel(c.beyondPen, 250), kBlue);
    } else {
        EXPECT_EQ(b.Pixel(499, 250), kBlue);  // the pen arm runs off the plane
    }
}

INSTANTIATE_TEST_SUITE_P(
    SetUp, PlacementTest,
    testing::Values(Placement { "OutOut", false, false, 16, 22, 24.5, 27, 28.25, 532, -1 },
                    Placement { "OutIn", false, true, 16, 22, 19.5, 17, 15.75, 408, 407 },
                    Placement { "InOut", true, false, 4, -2, 12.5, 15, 16.25, 412, 413 },
                    Placement { "InIn", true, true, 4, -2, 7.5, 5, 3.75, 288, 287 }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SetUp, MirroredWindowDrawsWithoutError)
{
    Rig r;
    r.fields[Field::EditX1] = "25";
    r.fields[Field::EditX2] = "-25";
    r.m.CircleDraw(r.fields);
    EXPECT_EQ(r.m.Draw2D.ScaleX, -10);
    EXPECT_EQ(r.m.Draw2D.ScreenX(r.m.PenPrev.x), 92);  // 92.5 to the even neighbour
    EXPECT_EQ(r.Picture().Pixel(92, 250), kBlue);
}

TEST(SetUp, RepeatedGivesTheSameStateAndPicture)
{
    Rig a, b;
    a.m.CircleDraw(a.fields);
    b.m.CircleDraw(b.fields);
    b.m.CircleDraw(b.fields);
    EXPECT_EQ(a.Picture(), b.Picture());
    EXPECT_EQ(a.m.Centre2, b.m.Centre2);
    EXPECT_EQ(a.m.Mark2, b.m.Mark2);
    EXPECT_EQ(a.m.PenPrev, b.m.PenPrev);
}

TEST(SetUp, AfterAnAnimationStartsAfresh)
{
    Rig fresh, rolled;
    fresh.m.CircleDraw(fresh.fields);
    rolled.m.CircleDraw(rolled.fields);
    TickingHost host;
    rolled.m.Roll(host);
    ASSERT_NE(rolled.Picture(), fresh.Picture());

    // The pen has moved far from the start, yet no trace line joins the two.
    rolled.m.CircleDraw(rolled.fields);
    EXPECT_EQ(rolled.Picture(), fresh.Picture());
    EXPECT_EQ(rolled.m.Draw2D.Pen().Mode(), PenMode::Copy);
    EXPECT_EQ(rolled.m.Centre1, fresh.m.Centre1);
    EXPECT_EQ(rolled.m.PenPrev, fresh.m.PenPrev);
}

TEST(SetUp, EmptyRadiusIsZeroWithoutError)
{
    Rig r;
    r.fields[Field::EditR1] = "";
    EXPECT_NO_THROW(r.m.CircleDraw(r.fields));
    EXPECT_EQ(r.m.R1, 0);
    EXPECT_EQ(r.m.Centre1, (TPoint3 { 10, 0, 1 }));
    EXPECT_EQ(r.m.Mark1, (TPoint3 { 10, 0, 1 }));
}

TEST(SetUp, ZeroPenFactorPutsThePenOnTheCentre)
{
    Rig r;
    r.fields[Field::EditP] = "0";
    r.m.CircleDraw(r.fields);
    EXPECT_EQ(r.m.PenPrev.x, r.m.Centre2.x);
    EXPECT_EQ(r.m.PenCur.x, r.m.Centre2.x);
}

// What the state held before the failing set-up, to tell old values from new ones.
struct Snapshot {
    explicit Snapshot(const Mechanism& m)
        : scaleX(m.Draw2D.ScaleX), scaleY(m.Draw2D.ScaleY), offsetX(m.Draw2D.OffsetX),
          offsetY(m.Draw2D.OffsetY), x1(m.Draw2D.X1), x2(m.Draw2D.X2), y1(m.Draw2D.Y1), y2(m.Draw2D.Y2),
          turns(m.Draw2D.Turns), colour(m.Draw2D.CurColor), rCourse(m.RCourse), r1(m.R1), r2(m.R2),
          penFactor(m.PenFactor), v1(m.V1), v2(m.V2), centre1(m.Centre1), mark1(m.Mark1), centre2(m.Centre2),
          mark2(m.Mark2), penPrev(m.PenPrev)
    {
    }
    double scaleX, scaleY, offsetX, offsetY, x1, x2, y1, y2, turns;
    TColor colour;
    double rCourse, r1, r2, penFactor, v1, v2;
    TPoint3 centre1, mark1, centre2, mark2, penPrev;
};

struct SetupFailure {
    friend void PrintTo(const SetupFailure& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::vector<std::pair<Field, const char*>> edits;
    FpError::Kind kind;
    void (*check)(const Snapshot& old, const Mechanism& m);
};

class SetupFailureTest : public testing::TestWithParam<SetupFailure> { };

// Every failing set-up here follows one with another course radius and world window, so
// that old and new values differ; it reads the start texts but for its edits.
TEST_P(SetupFailureTest, LeavesWhatTheEarlierStepsStored)
{
    const SetupFailure& c = GetParam();
    Rig r;
    r.fields[Field::EditR0] = "9";
    r.fields[Field::EditX2] = "24";
    r.fields[Field::EditY1] = "-24";
    r.m.CircleDraw(r.fields);
    const Snapshot old(r.m);

    r.fields = FieldTexts();
    for (const auto& [field, text] : c.edits) r.fields[field] = text;
    try {
        r.m.CircleDraw(r.fields);
        FAIL() << "no error";
    } catch (const FpError& e) {
        EXPECT_EQ(e.kind(), c.kind);
    }
    EXPECT_EQ(r.m.Draw2D.Pen().Mode(), PenMode::Copy);
    EXPECT_EQ(r.m.Draw2D.Pen().PenWidth(), 2);
    c.check(old, r.m);
}

void ExpectOldParameters(const Snapshot& old, const Mechanism& m)
{
    EXPECT_EQ(m.RCourse, old.rCourse);
    EXPECT_EQ(m.R1, old.r1);
    EXPECT_EQ(m.V1, old.v1);
    EXPECT_EQ(m.Draw2D.Turns, old.turns);
    EXPECT_EQ(m.Draw2D.CurColor, old.colour);
    EXPECT_EQ(m.Centre1, old.centre1);
    EXPECT_EQ(m.Mark2, old.mark2);
    EXPECT_EQ(m.PenPrev, old.penPrev);
}

void ExpectWhite(const Mechanism& m) { EXPECT_EQ(testing_rig::CountPixels(m.Draw2D.Image(), kWhite), 500 * 500); }

INSTANTIATE_TEST_SUITE_P(
    SetUp, SetupFailureTest,
    testing::Values(
        SetupFailure { "EqualLeftAndRight",
                       { { Field::EditX1, "5" }, { Field::EditX2, "5" } },
                       FpError::Kind::DivisionByZero,
                       [](const Snapshot& old, const Mechanism& m) {
                           ExpectWhite(m);
                           EXPECT_EQ(m.Draw2D.X1, 5);
                           EXPECT_EQ(m.Draw2D.X2, 5);
                           EXPECT_EQ(m.Draw2D.Y1, -25);
                           EXPECT_EQ(m.Draw2D.Y2, 25);
                           EXPECT_EQ(m.Draw2D.ScaleX, old.scaleX);
                           EXPECT_EQ(m.Draw2D.ScaleY, old.scaleY);
                           EXPECT_EQ(m.Draw2D.OffsetX, old.offsetX);
                           EXPECT_EQ(m.Draw2D.OffsetY, old.offsetY);
                           ExpectOldParameters(old, m);
                       } },
        SetupFailure { "EqualBottomAndTop",
                       { { Field::EditX2, "75" }, { Field::EditY1, "25" } },
                       FpError::Kind::DivisionByZero,
                       [](const Snapshot& old, const Mechanism& m) {
                           ExpectWhite(m);
                           EXPECT_EQ(m.Draw2D.ScaleX, 5);  // stored before the y scale failed
                           EXPECT_EQ(m.Draw2D.ScaleY, old.scaleY);
                           EXPECT_EQ(m.Draw2D.OffsetX, old.offsetX);
                           EXPECT_EQ(m.Draw2D.OffsetY, old.offsetY);
                           ExpectOldParameters(old, m);
                       } },
        SetupFailure { "BottomOverflows",
                       { { Field::EditX1, "-30" }, { Field::EditY1, "1e400" } },
                       FpError::Kind::Overflow,
                       [](const Snapshot& old, const Mechanism& m) {
                           ExpectWhite(m);
                           EXPECT_EQ(m.Draw2D.X1, -30);
                           EXPECT_EQ(m.Draw2D.X2, 25);
                           EXPECT_EQ(old.y1, -24);
                           EXPECT_EQ(m.Draw2D.Y1, old.y1);
                           EXPECT_EQ(m.Draw2D.Y2, old.y2);
                           EXPECT_EQ(m.Draw2D.ScaleX, old.scaleX);
                           ExpectOldParameters(old, m);
                       } },
        SetupFailure { "SpeedOverflows",
                       { { Field::EditX1, "-50" }, { Field::EditR1, "5" }, { Field::EditV1, "1e400" } },
                       FpError::Kind::Overflow,
                       [](const Snapshot& old, const Mechanism& m) {
                           ExpectWhite(m);
                           EXPECT_EQ(m.Draw2D.ScaleX, 500.0 / 75);  // the new window is mapped
                           EXPECT_EQ(m.RCourse, 10);
                           EXPECT_EQ(m.R1, 5);
                           EXPECT_EQ(m.Draw2D.Turns, 1);
                           EXPECT_EQ(m.V1, old.v1);
                           EXPECT_EQ(m.V2, old.v2);
                           EXPECT_EQ(m.Draw2D.CurColor, old.colour);
                           EXPECT_EQ(m.Centre1, old.centre1);
                       } },
        SetupFailure { "CourseOffTheIntegers",
                       { { Field::EditR0, "1e300" } },
                       FpError::Kind::Invalid,
                       [](const Snapshot& old, const Mechanism& m) {
                           ExpectWhite(m);
                           EXPECT_EQ(m.RCourse, 1e300);
                           EXPECT_EQ(m.V2, 3);
                           EXPECT_EQ(m.Draw2D.CurColor, (TColor { 255, 0, 0 }));
                           EXPECT_EQ(m.Centre0, (TPoint3 { 0, 0, 1 }));
                           // Circles 1 and 2 are neither placed nor drawn.
                           EXPECT_EQ(m.Centre1, old.centre1);
                           EXPECT_EQ(m.PenPrev, old.penPrev);
                       } },
        SetupFailure { "Circle1OffTheIntegers",
                       { { Field::EditR1, "1e300" } },
                       FpError::Kind::Invalid,
                       [](const Snapshot& old, const Mechanism& m) {
                           // The course is drawn and the start configuration stored; the
                           // drawing stops at circle 1.
                           EXPECT_EQ(m.Draw2D.Image().Pixel(150, 250), kRed);
                           EXPECT_EQ(m.Draw2D.CurColor, (TColor { 0, 200, 0 }));
                           EXPECT_EQ(m.Centre1, (TPoint3 { 1e300, 0, 1 }));
                           EXPECT_EQ(m.Centre2.x, 2e300);
                           EXPECT_EQ(m.PenPrev.x, 2e300);
                           EXPECT_EQ(m.PenCur, old.penPrev);  // circle 2 was not drawn
                       } }),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace rollograph
