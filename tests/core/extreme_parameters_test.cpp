// Radii, windows, pen factors and speeds anywhere from 1e-300 to 1e300 (and the ends of the
// double range): the set-up and a few frames of the animation either draw, clipped to the
// plane, or end the command with one of the three arithmetic messages. Nothing else may
// happen, and the next ordinary set-up draws exactly what it draws on a fresh mechanism.

#include "core/numbers/fp.h"
#include "core/mechanism/mechanism.h"
#include "core/mechanism/panel_logic.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace rollograph {
namespace {

// Each wait ends at once, as in the headless twin.
class ImmediateHost : public RollHost {
public:
    void ProcessEvents(Mechanism& mechanism) override { mechanism.Timer1Timer(); }
};

constexpr int kPlaneSize = 500;
// The animations below are set up to end after about five frames.
constexpr int kFrameLimit = 10;

bool IsArithmeticMessage(const char* text)
{
    return std::strcmp(text, "Invalid floating point operation") == 0
        || std::strcmp(text, "Floating point division by zero") == 0
        || std::strcmp(text, "Floating point overflow") == 0;
}

std::string Text(double v)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// A number of turns that lets circle 1 travel about four steps along a course of radius r
// (one frame when r is 0 or the product comes out negative).
std::string FewFramesOfTurns(double r)
{
    if (r == 0 || !std::isfinite(1 / (10 * std::fabs(r)))) return "1";
    return Text(std::fmin(1 / (10 * std::fabs(r)), 1e300));
}

// The panel's start texts with the world window's top equal to its right edge, as the panel
// derives it for the default window.
struct Rig {
    Mechanism mechanism;
    FieldTexts fields;
    ImmediateHost host;

    Rig()
    {
        SetStartFlags(mechanism);
        mechanism.Draw2D.SetPlaneSize(kPlaneSize, kPlaneSize);
    }

    void SetWindow(double halfWidth)
    {
        fields[Field::EditX1] = Text(-halfWidth);
        fields[Field::EditX2] = Text(halfWidth);
        fields[Field::EditY1] = Text(-halfWidth);
        fields[Field::EditY2] = Text(halfWidth);
    }

    // Set-up, then (if the set-up went through) the animation. Each command either completes
    // or ends with an arithmetic error; anything else fails the test.
    void SetUpAndRoll()
    {
        bool setUp = false;
        try {
            mechanism.CircleDraw(fields);
            setUp = true;
        } catch (const FpError& e) {
            EXPECT_TRUE(IsArithmeticMessage(e.what())) << "set-up: " << e.what();
        }
        ASSERT_EQ(mechanism.Draw2D.Image().Width(), kPlaneSize);
        ASSERT_EQ(mechanism.Draw2D.Image().Height(), kPlaneSize);
        if (!setUp) return;
        try {
            const int64_t frames = mechanism.Roll(host);
            EXPECT_GE(frames, 1);
            EXPECT_LE(frames, kFrameLimit);
        } catch (const FpError& e) {
            EXPECT_TRUE(IsArithmeticMessage(e.what())) << "animation: " << e.what();
        }
    }
};

// The picture of the ordinary set-up on a fresh mechanism.
const Bitmap& DefaultPicture()
{
    static const Bitmap picture = [] {
        Rig rig;
        rig.mechanism.CircleDraw(rig.fields);
        return rig.mechanism.Draw2D.Image();
    }();
    return picture;
}

// Whatever an extreme run left behind, the next ordinary set-up starts afresh.
void ExpectOrdinarySetUpRecovers(Rig& rig)
{
    SetStartFlags(rig.mechanism);
    const FieldTexts defaults;
    ASSERT_NO_THROW(rig.mechanism.CircleDraw(defaults));
    EXPECT_TRUE(rig.mechanism.Draw2D.Image() == DefaultPicture())
        << "the ordinary set-up after an extreme one drew a different picture";
}

// The ends and the middle of the double range, both signs, and the values whose figures
// land near the ends of the 32-bit pixel range under the default window (10 pixels a unit).
const std::vector<double> kExtremes = {
    0, 5e-324, 1e-300, 1e-150, 1e-8, 1, 1e8, 2e8, 2.2e8, 1e150, 1e300, DBL_MAX,
    -5e-324, -1e-300, -1, -2e8, -1e300, -DBL_MAX,
};

const std::vector<double> kPositiveExtremes = { 5e-324, 1e-300, 1e-150, 1e-8, 1, 1e8, 1e150, 1e300, DBL_MAX };

// --- One parameter at a time, the others at the panel's start values, in all four
// outside/inside combinations. Each test runs the whole range of one parameter.

enum class Parameter { CourseRadius, Radius1, Radius2, PenFactor, Speed1, Speed2, WindowHalfWidth };

class OneExtremeParameterTest : public ::testing::TestWithParam<Parameter> { };

TEST_P(OneExtremeParameterTest, DrawsOrEndsWithAnArithmeticMessage)
{
    const Parameter parameter = GetParam();
    for (const double value : kExtremes) {
        for (const bool inside1 : { false, true }) {
            for (const bool inside2 : { false, true }) {
                SCOPED_TRACE(::testing::Message() << "value " << value << ", Inside1 " << inside1
                                                  << ", Inside2 " << inside2);
                Rig rig;
                rig.mechanism.Inside1 = inside1;
                rig.mechanism.Inside2 = inside2;
                rig.fields[Field::EditN] = FewFramesOfTurns(10);
                switch (parameter) {
                case Parameter::CourseRadius:
                    rig.fields[Field::EditR0] = Text(value);
                    rig.fields[Field::EditN] = FewFramesOfTurns(value);
                    break;
                case Parameter::Radius1: rig.fields[Field::EditR1] = Text(value); break;
                case Parameter::Radius2: rig.fields[Field::EditR2] = Text(value); break;
                case Parameter::PenFactor: rig.fields[Field::EditP] = Text(value); break;
                case Parameter::Speed1: rig.fields[Field::EditV1] = Text(value); break;
                case Parameter::Speed2: rig.fields[Field::EditV2] = Text(value); break;
                case Parameter::WindowHalfWidth: rig.SetWindow(value); break;
                }
                rig.SetUpAndRoll();
                ExpectOrdinarySetUpRecovers(rig);
            }
        }
    }
}

std::string ParameterName(const ::testing::TestParamInfo<Parameter>& info)
{
    static const char* const kNames[] = { "CourseRadius", "Radius1", "Radius2", "PenFactor",
                                          "Speed1", "Speed2", "WindowHalfWidth" };
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Grid, OneExtremeParameterTest,
    ::testing::Values(Parameter::CourseRadius, Parameter::Radius1, Parameter::Radius2, Parameter::PenFactor,
                      Parameter::Speed1, Parameter::Speed2, Parameter::WindowHalfWidth),
    ParameterName);

// --- Two parameters whose ratio decides the figure's size in pixels or the pen's reach. Each
// test takes one value of the first and runs the whole range of the second.

std::string IndexName(const ::testing::TestParamInfo<double>& info) { return "value" + std::to_string(info.index); }

// All three radii equal, in a window of the given half-width.
class RadiusAgainstWindowTest : public ::testing::TestWithParam<double> { };

TEST_P(RadiusAgainstWindowTest, DrawsOrEndsWithAnArithmeticMessage)
{
    const double halfWidth = GetParam();
    for (const double radius : kExtremes) {
        SCOPED_TRACE(::testing::Message() << "window half-width " << halfWidth << ", radii " << radius);
        Rig rig;
        rig.SetWindow(halfWidth);
        for (Field f : { Field::EditR0, Field::EditR1, Field::EditR2 }) rig.fields[f] = Text(radius);
        rig.fields[Field::EditN] = FewFramesOfTurns(radius);
        rig.SetUpAndRoll();
        ExpectOrdinarySetUpRecovers(rig);
    }
}

INSTANTIATE_TEST_SUITE_P(Grid, RadiusAgainstWindowTest, ::testing::ValuesIn(kPositiveExtremes), IndexName);

// The radius of circle 2 against the pen factor: the pen point lies PenFactor * R2 from the
// centre of circle 2.
class PenAgainstRadiusTest : public ::testing::TestWithParam<double> { };

TEST_P(PenAgainstRadiusTest, DrawsOrEndsWithAnArithmeticMessage)
{
    const double radius2 = GetParam();
    for (const double penFactor : kExtremes) {
        SCOPED_TRACE(::testing::Message() << "R2 " << radius2 << ", pen factor " << penFactor);
        Rig rig;
        rig.fields[Field::EditR2] = Text(radius2);
        rig.fields[Field::EditP] = Text(penFactor);
        rig.fields[Field::EditN] = FewFramesOfTurns(10);
        rig.SetUpAndRoll();
        ExpectOrdinarySetUpRecovers(rig);
    }
}

INSTANTIATE_TEST_SUITE_P(Grid, PenAgainstRadiusTest, ::testing::ValuesIn(kExtremes), IndexName);

// --- World windows that are not symmetric about the origin: far off-centre, inverted,
// degenerate, or at the ends of the range. The derived top is computed first, as leaving the
// x and y fields does; the set-up then uses it when it could be derived.

struct WindowCase {
    const char* name;
    double x1, x2, y1;
};

class ExtremeWindowTest : public ::testing::TestWithParam<WindowCase> { };

TEST_P(ExtremeWindowTest, DerivesTheTopAndDrawsOrEndsWithAnArithmeticMessage)
{
    const WindowCase& c = GetParam();
    Rig rig;
    rig.fields[Field::EditX1] = Text(c.x1);
    rig.fields[Field::EditX2] = Text(c.x2);
    rig.fields[Field::EditY1] = Text(c.y1);
    rig.fields[Field::EditN] = FewFramesOfTurns(10);
    try {
        const std::string top = SetY2(rig.mechanism.Draw2D, rig.fields, kPlaneSize, kPlaneSize);
        EXPECT_FALSE(top.empty());
        rig.fields[Field::EditY2] = top;
    } catch (const FpError& e) {
        EXPECT_TRUE(IsArithmeticMessage(e.what())) << "derived top: " << e.what();
    }
    rig.SetUpAndRoll();
    ExpectOrdinarySetUpRecovers(rig);
}

INSTANTIATE_TEST_SUITE_P(Windows, ExtremeWindowTest,
    ::testing::Values(
        WindowCase { "WholeRange", -DBL_MAX, DBL_MAX, -DBL_MAX },
        WindowCase { "WholeRangeInverted", DBL_MAX, -DBL_MAX, DBL_MAX },
        WindowCase { "Degenerate", 1e300, 1e300, 0 },
        WindowCase { "DegenerateAtZero", 0, 0, 0 },
        WindowCase { "FarOffCentre", 1e300, 1.0000000000000002e300, 1e300 },
        WindowCase { "FarOffCentreNegative", -1e300, -9.9999999999999997e299, -1e300 },
        WindowCase { "NarrowAboutTheOrigin", -1e-300, 1e-300, -1e-300 },
        WindowCase { "DenormalWidth", 0, 5e-324, 0 },
        WindowCase { "DenormalWidthFarUp", 0, 5e-324, 1e300 },
        WindowCase { "HugeWidthTinyOffset", -1e300, 1e300, 1e-300 },
        WindowCase { "OneSidedHuge", 0, DBL_MAX, 0 },
        WindowCase { "TopOverflows", -1e308, 1e308, 1e308 }),
    [](const ::testing::TestParamInfo<WindowCase>& test) { return std::string(test.param.name); });

} // namespace
} // namespace rollograph
