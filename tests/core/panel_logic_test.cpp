/*
 * Checks the panel's logic by calling it directly on a Mechanism, a Plane and a set of field
 * texts, with no window involved. The start texts and flags are pinned first, since later tests
 * build on them. SetY2 is then run over tables of inputs, once for its results and once for what
 * it leaves behind when the arithmetic fails. The last tests flip each toggle twice from the start
 * flags and compare the flag, the caption and the other flags.
 */
#include "core/numbers/field_reader.h"
#include "core/numbers/fp.h"
#include "core/mechanism/mechanism.h"
#include "core/mechanism/panel_logic.h"
#include "core/raster/plane.h"

#include <gtest/gtest.h>

#include <string>

namespace rollograph {
namespace {

TEST(FieldTexts, StartWithThePanelTexts)
{
    const FieldTexts f;
    EXPECT_EQ(f[Field::EditX1], "-25");
    EXPECT_EQ(f[Field::EditX2], "25");
    EXPECT_EQ(f[Field::EditY1], "-25");
    EXPECT_EQ(f[Field::EditY2], "25");
    EXPECT_EQ(f[Field::EditR0], "10");
    EXPECT_EQ(f[Field::EditR1], "6");
    EXPECT_EQ(f[Field::EditR2], "2.5");
    EXPECT_EQ(f[Field::EditP], "1.5");
    EXPECT_EQ(f[Field::EditN], "1");
    EXPECT_EQ(f[Field::EditV1], "1");
    EXPECT_EQ(f[Field::EditV2], "3");
}

TEST(StartFlags, MatchTheStartCaptions)
{
    Mechanism m;
    // Given a known value first, so the last check shows that SetStartFlags does not raise this
    // flag along with the others.
    m.Ticked = false;
    SetStartFlags(m);
    EXPECT_FALSE(m.Inside1);
    EXPECT_TRUE(m.Inside2);
    EXPECT_TRUE(m.Plus1);
    EXPECT_TRUE(m.Plus2);
    EXPECT_FALSE(m.Ticked);
}

struct Y2Case {
    // Becomes the suffix of the test's name, so it must be unique in its table and hold only
    // letters, digits or underscores.
    const char* name;
    const char* x1;
    const char* x2;
    const char* y1;
    int width, height;
    const char* text;
};

class SetY2Test : public testing::TestWithParam<Y2Case> { };

TEST_P(SetY2Test, DerivesTheTopForEqualScales)
{
    const Y2Case& c = GetParam();
    Plane plane;
    FieldTexts f;
    f[Field::EditX1] = c.x1;
    f[Field::EditX2] = c.x2;
    f[Field::EditY1] = c.y1;
    // Not a number, so the expected text can only come from the other three fields and the client
    // size.
    f[Field::EditY2] = "unchanged";

    EXPECT_EQ(SetY2(plane, f, c.width, c.height), c.text);
    EXPECT_EQ(plane.X1, ReadField(c.x1));
    EXPECT_EQ(plane.X2, ReadField(c.x2));
    EXPECT_EQ(plane.Y1, ReadField(c.y1));
    // The plane's mapping is left for the next set-up.
    EXPECT_EQ(plane.ScaleX, 0);
    EXPECT_EQ(plane.OffsetY, 0);
}

// The expected top is Y1 + (X2 - X1) * height / width, to two decimals. ResizedClient gives 0 + 1
// * 400 / 600 = 0.67; Mirrored has a span of -50, so -25 - 50 = -75.00. NegativeZero gives -0.004,
// which rounds to zero but keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Panel, SetY2Test,
    testing::Values(Y2Case { "Defaults", "-25", "25", "-25", 500, 500, "25.00" },
                    Y2Case { "FromZero", "0", "10", "0", 500, 500, "10.00" },
                    Y2Case { "Mirrored", "25", "-25", "-25", 500, 500, "-75.00" },
                    Y2Case { "ResizedClient", "0", "1", "0", 600, 400, "0.67" },
                    Y2Case { "EmptyLeftIsZero", "", "10", "0", 500, 500, "10.00" },
                    Y2Case { "RoundsHalfUp", "0", "0.125", "0", 500, 500, "0.13" },
                    Y2Case { "NegativeZero", "0.004", "0", "0", 500, 500, "-0.00" }),
    [](const auto& test) { return std::string(test.param.name); });

struct Y2Failure {
    const char* name;
    const char* x1;
    const char* x2;
    const char* y1;
    int width;
    FpError::Kind kind;
    // How many of X1, X2, Y1 were stored before the failure.
    int stored;
};

class SetY2FailureTest : public testing::TestWithParam<Y2Failure> { };

TEST_P(SetY2FailureTest, KeepsTopAndLaterFields)
{
    const Y2Failure& c = GetParam();
    Plane plane;
    // A marker for "not stored": no case may use 7 as a field value, or a stored field would count
    // as untouched.
    plane.X1 = plane.X2 = plane.Y1 = plane.Y2 = 7;
    FieldTexts f;
    f[Field::EditX1] = c.x1;
    f[Field::EditX2] = c.x2;
    f[Field::EditY1] = c.y1;

    try {
        SetY2(plane, f, c.width, 500);
        // Leaves the test body at once, so the checks below run only after an FpError was caught.
        FAIL() << "no error";
    } catch (const FpError& e) {
        EXPECT_EQ(e.kind(), c.kind);
    }
    EXPECT_EQ(plane.Y2, 7);
    // Fields are stored in the order X1, X2, Y1, so one count describes them. RightFieldOverflows
    // has a count of 1: X1 becomes 1, while X2 and Y1 stay 7.
    EXPECT_EQ(plane.X1 != 7, c.stored >= 1);
    EXPECT_EQ(plane.X2 != 7, c.stored >= 2);
    EXPECT_EQ(plane.Y1 != 7, c.stored >= 3);
}

// Three cases read all their fields and fail in the derivation: the span 1e308 - -1e308 exceeds a
// double, 10 over width 0 is a division by zero, and 0 over 0 is invalid.
INSTANTIATE_TEST_SUITE_P(
    Panel, SetY2FailureTest,
    testing::Values(Y2Failure { "TopBeyondRange", "-1e308", "1e308", "0", 500, FpError::Kind::Overflow, 3 },
                    Y2Failure { "RightFieldOverflows", "1", "1e400", "0", 500, FpError::Kind::Overflow, 1 },
                    Y2Failure { "ZeroClientWidth", "0", "10", "1", 0, FpError::Kind::DivisionByZero, 3 },
                    Y2Failure { "ZeroWidthAndSpan", "5", "5", "1", 0, FpError::Kind::Invalid, 3 }),
    [](const auto& test) { return std::string(test.param.name); });

struct ToggleCase {
    Toggle toggle;
    const char* handler;
    const char* label;
    const char* startCaption;
    // A pointer to member lets one test body read whichever flag the case names, through
    // m.*c.flag.
    bool Mechanism::*flag;
    bool start;
    const char* captionTrue;
    const char* captionFalse;
};

class ToggleTest : public testing::TestWithParam<ToggleCase> { };

TEST_P(ToggleTest, FlipsItsFlagAndCaptionsTheNewValue)
{
    const ToggleCase& c = GetParam();
    EXPECT_EQ(Info(c.toggle).handler, c.handler);
    EXPECT_EQ(Info(c.toggle).label, c.label);
    EXPECT_EQ(Info(c.toggle).startCaption, c.startCaption);

    Mechanism m;
    SetStartFlags(m);
    ASSERT_EQ(m.*c.flag, c.start);
    // Taken before the first flip. Two flips restore the tested flag too, so all four values can
    // be compared at the end.
    const bool others[] = { m.Inside1, m.Inside2, m.Plus1, m.Plus2 };

    const std::string first(RunToggle(m, c.toggle));
    EXPECT_EQ(m.*c.flag, !c.start);
    // The caption describes the value after the flip: SetUvnitrR1 starts false, so the first run
    // returns "1.Circ In" and the second "1.Circ Out".
    EXPECT_EQ(first, !c.start ? c.captionTrue : c.captionFalse);

    const std::string second(RunToggle(m, c.toggle));
    EXPECT_EQ(m.*c.flag, c.start);
    EXPECT_EQ(second, c.start ? c.captionTrue : c.captionFalse);
    // Back at the start value, but not with the start caption's blank after the period.
    if (c.toggle == Toggle::SetUvnitrR1 || c.toggle == Toggle::SetUvnitrR2) {
        EXPECT_NE(second, c.startCaption);
    }

    const bool after[] = { m.Inside1, m.Inside2, m.Plus1, m.Plus2 };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], others[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Panel, ToggleTest,
    testing::Values(
        ToggleCase { Toggle::SetUvnitrR1, "SetUvnitrR1", "StaticText12", "1. Circ Out", &Mechanism::Inside1, false,
                     "1.Circ In", "1.Circ Out" },
        ToggleCase { Toggle::SetUvnitrR2, "SetUvnitrR2", "StaticText3", "2. Circ In", &Mechanism::Inside2, true,
                     "2.Circ In", "2.Circ Out" },
        ToggleCase { Toggle::SetSmysl1, "SetSmysl1", "StaticText18", " +", &Mechanism::Plus1, true, " +", " -" },
        ToggleCase { Toggle::SetSmysl2, "SetSmysl2", "StaticText19", " +", &Mechanism::Plus2, true, " +", " -" }),
    [](const auto& test) { return std::string(test.param.handler); });

TEST(Toggle, MovesNothingAndDrawsNothing)
{
    Mechanism m;
    SetStartFlags(m);
    // The outside position for the default radii, 10 + 6. Placing the wheel anew after the flip
    // would change it.
    m.Centre1 = { 16, 0, 1 };
    RunToggle(m, Toggle::SetUvnitrR1);
    EXPECT_EQ(m.Centre1, (TPoint3 { 16, 0, 1 }));
    // No set-up has run, so the image still has no width; a toggle that prepared the plane for
    // drawing would give it one.
    EXPECT_EQ(m.Draw2D.Image().Width(), 0);
}

} // namespace
} // namespace rollograph
