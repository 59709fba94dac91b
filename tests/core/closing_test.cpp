// The closing turns against the real animation's pen, the answers for each kind of figure and
// field, and the texts made of them.

#include "core/mechanism/closing.h"

#include "core/numbers/field_reader.h"
#include "core/mechanism_rig.h"

#include "support/param_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace rollograph {
namespace {

using testing_rig::Rig;
using testing_rig::TickingHost;

struct Flags {
    bool inside1 = false, inside2 = true, plus1 = true, plus2 = true;
};

// A figure: field texts over the start texts, and the four flags.
struct Figure {
    std::vector<std::pair<Field, std::string>> texts;
    Flags flags;
};

Figure Mechanism6(const char* R, const char* r1, const char* r2, const char* p, const char* v1,
                  const char* v2, Flags flags = {})
{
    return { { { Field::EditR0, R }, { Field::EditR1, r1 }, { Field::EditR2, r2 }, { Field::EditP, p },
               { Field::EditV1, v1 }, { Field::EditV2, v2 } },
             flags };
}

void Apply(Rig& rig, const Figure& figure)
{
    for (const auto& [field, text] : figure.texts) rig.fields[field] = text;
    rig.m.Inside1 = figure.flags.inside1;
    rig.m.Inside2 = figure.flags.inside2;
    rig.m.Plus1 = figure.flags.plus1;
    rig.m.Plus2 = figure.flags.plus2;
}

std::ostream& operator<<(std::ostream& os, const Figure& figure)
{
    for (const auto& [field, text] : figure.texts) {
        os << kFieldNames[static_cast<std::size_t>(field)] << "=\"" << text << "\" ";
    }
    return os << "in " << figure.flags.inside1 << figure.flags.inside2 << " plus " << figure.flags.plus1
              << figure.flags.plus2;
}

// The set-up and one animation with `turns` in the "No. of Turn" field; the host holds the
// frames drawn and their pen points.
TickingHost Animate(Rig& rig, const std::string& turns)
{
    rig.fields[Field::EditN] = turns;
    rig.m.CircleDraw(rig.fields);
    TickingHost host;
    rig.m.Roll(host);
    return host;
}

// The pen point after j frames of the real animation, for j = 0 ... count - 1 at least: the
// set-up, then one animation long enough.
std::vector<TPoint3> PenPath(Rig& rig, long count)
{
    // The animation runs while 2 pi R N is at least the arc travelled: N takes R's sign.
    const double R = ReadField(rig.fields[Field::EditR0]);
    const double turns = std::copysign(std::ceil(static_cast<double>(count) / (40 * std::fabs(R))) + 1, R);
    TickingHost host = Animate(rig, std::to_string(turns));
    EXPECT_GE(static_cast<long>(host.pens.size()), count);
    return std::move(host.pens);
}

double Distance(const TPoint3& p, const TPoint3& q) { return std::hypot(p.x - q.x, p.y - q.y); }

// The figure's size: the farthest its pen gets from the origin.
double Extent(const std::vector<TPoint3>& pens)
{
    double extent = 0;
    for (const TPoint3& p : pens) extent = std::max(extent, std::hypot(p.x, p.y));
    return extent;
}

// The pen's point of frame `i`, counted as the closing's frames are.
const TPoint3& At(const std::vector<TPoint3>& pens, long i) { return pens[static_cast<std::size_t>(i)]; }

// The first k > 0 after which the pen and its next few points are back where they started.
long FirstReturn(const std::vector<TPoint3>& pens, double tolerance)
{
    constexpr long kFollowing = 4;
    for (long k = 1; k + kFollowing <= static_cast<long>(pens.size()); ++k) {
        bool back = true;
        for (long j = 0; j < kFollowing && back; ++j) back = Distance(At(pens, k + j), At(pens, j)) <= tolerance;
        if (back) return k;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Against the animation: a brute-force search over its pen points finds the same frame count.

class AgreesWithAnimation : public ::testing::TestWithParam<Figure> { };

TEST_P(AgreesWithAnimation, FirstReturnOfThePen)
{
    Rig rig;
    Apply(rig, GetParam());
    const ClosingTurns closing = FindClosingTurns(rig.fields, rig.m);
    ASSERT_EQ(closing.kind, ClosingTurns::Kind::Closes) << ClosingLine(closing);
    const long k = closing.frames.get_si();

    const std::vector<TPoint3> pens = PenPath(rig, k + 5);
    EXPECT_EQ(FirstReturn(pens, 1e-7 * Extent(pens)), k) << ClosingLine(closing);
}

std::vector<Figure> AnimatedFigures()
{
    std::vector<Figure> figures;
    figures.push_back({});  // the start values: 3 turns, 1200 frames
    // Every flag combination of a figure whose answer depends on them (2 or 6 turns).
    for (int bits = 0; bits < 16; ++bits) {
        const Flags flags { (bits & 8) != 0, (bits & 4) != 0, (bits & 2) != 0, (bits & 1) != 0 };
        figures.push_back(Mechanism6("5", "3", "1.25", "0.8", "2", "1", flags));
    }
    const Flags bothInside { true, true, true, true };
    figures.push_back(Mechanism6("11", "11", "3.5", "1", "1", "2", bothInside));  // 7/2 turns
    figures.push_back(Mechanism6("6", "6", "5", "1", "1", "3", bothInside));      // 5/3 turns
    figures.push_back(Mechanism6("2.75", "1.5", "0.5", "1", "1", "2"));           // 110 frames a turn
    const Flags bothOutside { false, false, true, true };
    // Circle 2 is only carried (V2 = 0) and its centre and pen cancel: circle 1's centre alone.
    figures.push_back(Mechanism6("10", "6", "2", "-4", "1", "0", bothOutside));
    // Circle 2 turns a full turn per frame against circle 1, and its pen cancels its centre.
    figures.push_back(Mechanism6("10", "6", "0.075", "-81", "1", "3", bothOutside));
    figures.push_back(Mechanism6("-10", "6", "2.5", "1.5", "1", "3"));
    figures.push_back(Mechanism6("10", "6", "2.5", "1.5", "1", "-3", { false, true, false, true }));
    return figures;
}

// "StartValues", or the fields set (without "Edit"), then the four flags: "R0_5_R1_3_..._In1Out2Plus1Minus2".
std::string FigureName(const ::testing::TestParamInfo<Figure>& info)
{
    const Figure& f = info.param;
    std::string name = f.texts.empty() ? "StartValues" : "";
    for (const auto& [field, text] : f.texts)
        name += std::string(kFieldNames[static_cast<std::size_t>(field)]).substr(4) + "_" + support::Identifier(text) + "_";
    name += f.flags.inside1 ? "In1" : "Out1";
    name += f.flags.inside2 ? "In2" : "Out2";
    name += f.flags.plus1 ? "Plus1" : "Minus1";
    name += f.flags.plus2 ? "Plus2" : "Minus2";
    return name;
}

INSTANTIATE_TEST_SUITE_P(Figures, AgreesWithAnimation, ::testing::ValuesIn(AnimatedFigures()), FigureName);

// ---------------------------------------------------------------------------------------------
// The answers, as the twin prints them.

struct AnswerCase {
    const char* name;
    Figure figure;
    const char* line;
};

std::ostream& operator<<(std::ostream& os, const AnswerCase& c) { return os << c.name; }

class Answers : public ::testing::TestWithParam<AnswerCase> { };

TEST_P(Answers, Line)
{
    Rig rig;
    Apply(rig, GetParam().figure);
    EXPECT_EQ(ClosingLine(FindClosingTurns(rig.fields, rig.m)), GetParam().line) << GetParam().figure;
}

Figure WithText(Field field, const char* text) { return { { { field, text } }, {} }; }

Figure Toggled(bool inside1, bool inside2, bool plus1, bool plus2)
{
    return Mechanism6("5", "3", "1.25", "0.8", "2", "1", { inside1, inside2, plus1, plus2 });
}

const AnswerCase kAnswers[] = {
    { "StartValues", {}, "closes 3 turns 1200 frames" },
    // The flags: the direction of circle 1 against circle 2's and circle 1's side decide.
    { "OutOutMinusMinus", Toggled(false, false, false, false), "closes 6 turns 1200 frames" },
    { "OutOutMinusPlus", Toggled(false, false, false, true), "closes 2 turns 400 frames" },
    { "OutOutPlusMinus", Toggled(false, false, true, false), "closes 2 turns 400 frames" },
    { "OutOutPlusPlus", Toggled(false, false, true, true), "closes 6 turns 1200 frames" },
    { "OutInMinusMinus", Toggled(false, true, false, false), "closes 6 turns 1200 frames" },
    { "OutInMinusPlus", Toggled(false, true, false, true), "closes 2 turns 400 frames" },
    { "OutInPlusMinus", Toggled(false, true, true, false), "closes 2 turns 400 frames" },
    { "OutInPlusPlus", Toggled(false, true, true, true), "closes 6 turns 1200 frames" },
    { "InOutMinusMinus", Toggled(true, false, false, false), "closes 2 turns 400 frames" },
    { "InOutMinusPlus", Toggled(true, false, false, true), "closes 6 turns 1200 frames" },
    { "InOutPlusMinus", Toggled(true, false, true, false), "closes 6 turns 1200 frames" },
    { "InOutPlusPlus", Toggled(true, false, true, true), "closes 2 turns 400 frames" },
    { "InInMinusMinus", Toggled(true, true, false, false), "closes 2 turns 400 frames" },
    { "InInMinusPlus", Toggled(true, true, false, true), "closes 6 turns 1200 frames" },
    { "InInPlusMinus", Toggled(true, true, true, false), "closes 6 turns 1200 frames" },
    { "InInPlusPlus", Toggled(true, true, true, true), "closes 2 turns 400 frames" },
    // Circle 1's centre stays at the origin (R = r1 inside): turns need not be whole.
    { "SevenHalves", Mechanism6("11", "11", "3.5", "1", "1", "2", { true, true, true, true }),
      "closes 7/2 turns 1540 frames" },
    { "FiveThirds", Mechanism6("6", "6", "5", "1", "1", "3", { true, true, true, true }),
      "closes 5/3 turns 400 frames" },
    { "OneThird", Mechanism6("6", "6", "1", "1", "1", "3", { true, true, true, true }),
      "closes 1/3 turns 80 frames" },
    // Terms that vanish or merge.
    { "PenAtCentre", WithText(Field::EditP, "0"), "closes 3 turns 1200 frames" },
    { "EqualRadiiInside", Mechanism6("10", "3", "3", "1.5", "1", "3"), "closes 3 turns 1200 frames" },
    { "CircleTwoOnlyCarried", WithText(Field::EditV2, "0"), "closes 3 turns 1200 frames" },
    { "CarriedPenCancelsItsCentre", Mechanism6("10", "6", "2", "-4", "1", "0", { false, false, true, true }),
      "closes 1 turn 400 frames" },
    { "FullTurnPerFrameCancels",
      Mechanism6("10", "6", "0.075", "-81", "1", "3", { false, false, true, true }),
      "closes 1 turn 400 frames" },
    { "FullTurnPerFrameKept", Mechanism6("10", "6", "0.075", "1", "1", "3", { false, false, true, true }),
      "closes 3 turns 1200 frames" },
    { "CentreOfCircleOneFixed", Mechanism6("10", "10", "2", "0", "1", "3", { true, false, true, true }),
      "closes 1 turn 400 frames" },
    // Signs and spellings.
    { "NegativeCourse", WithText(Field::EditR0, "-10"), "closes 3 turns 1200 frames" },
    { "NegativeSpeed", WithText(Field::EditV2, "-3"), "closes 3 turns 1200 frames" },
    { "SpeedsScaled", Mechanism6("10", "6", "2.5", "1.5", "0.5", "1.5"), "closes 3 turns 1200 frames" },
    { "Spellings", Mechanism6(" +1e1", "6.", "25e-1", ".15E1", "1.000", "0003"),
      "closes 3 turns 1200 frames" },
    { "TurnsFieldNotRead", WithText(Field::EditN, "abc"), "closes 3 turns 1200 frames" },
    // The limit of 100000 turns, and beyond.
    { "AtTheLimit", Mechanism6("1", "100000", "1", "0", "1", "0", { false, false, true, true }),
      "closes 100000 turns 4000000 frames" },
    { "JustBeyondTheLimit", Mechanism6("1", "100000.5", "1", "0", "1", "0", { false, false, true, true }),
      "does not close within 100000 turns" },
    { "LongDecimalRadius", WithText(Field::EditR1, "6.0000007"), "does not close within 100000 turns" },
    { "PiAsCourse", WithText(Field::EditR0, "3.14159265358979"), "does not close within 100000 turns" },
    // What cannot be told.
    { "NotANumber", WithText(Field::EditR1, "6 cm"), "cannot tell: the radius of circle 1 is not a number" },
    { "TooLarge", WithText(Field::EditR0, "1e400"), "cannot tell: the radius of the course is too large" },
    { "NoWidth", { { { Field::EditX1, "5" }, { Field::EditX2, "5.0" } }, {} },
      "cannot tell: the world window has no width" },
    { "NoHeight", { { { Field::EditY1, "25" } }, {} }, "cannot tell: the world window has no height" },
    { "WindowOutOfRange", { { { Field::EditX1, "0" }, { Field::EditX2, "1e-320" } }, {} },
      "cannot tell: the world window is out of range" },
    { "ZeroCourse", WithText(Field::EditR0, "0"), "cannot tell: the radius of the course is zero" },
    { "EmptyCircleOne", WithText(Field::EditR1, ""), "cannot tell: the radius of circle 1 is zero" },
    { "CircleTwoBelowDoubles", WithText(Field::EditR2, "1e-400"),
      "cannot tell: the radius of circle 2 is zero" },
    { "ZeroSpeedOne", WithText(Field::EditV1, "-0.0"), "cannot tell: the speed of circle 1 is zero" },
    { "FigureTooLarge",
      { { { Field::EditX1, "-1e308" }, { Field::EditX2, "1e308" }, { Field::EditY1, "-1e308" },
          { Field::EditY2, "1e308" }, { Field::EditR0, "1e308" }, { Field::EditR1, "1e308" } },
        {} },
      "cannot tell: the figure is too large" },
    { "SpeedsOutOfProportion", Mechanism6("10", "6", "2.5", "1.5", "1e-300", "1e300"),
      "cannot tell: the speeds are out of proportion" },
    { "TurnsTooFar", WithText(Field::EditR2, "1e-20"), "cannot tell: a circle turns too far in one frame" },
    { "BeyondPixels", WithText(Field::EditR0, "1e9"),
      "cannot tell: the figure reaches beyond the pixel range" },
    { "PenAtTheFixedCentre", Mechanism6("10", "10", "10", "0", "1", "3", { true, true, true, true }),
      "cannot tell: the pen stands still" },
};

INSTANTIATE_TEST_SUITE_P(Figures, Answers, ::testing::ValuesIn(kAnswers),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ClosingFields, EachFieldThatIsNotANumberIsNamed)
{
    const std::pair<Field, const char*> named[] = {
        { Field::EditX1, "the left edge of the world window" },
        { Field::EditX2, "the right edge of the world window" },
        { Field::EditY1, "the bottom edge of the world window" },
        { Field::EditY2, "the top edge of the world window" },
        { Field::EditR0, "the radius of the course" },
        { Field::EditR1, "the radius of circle 1" },
        { Field::EditR2, "the radius of circle 2" },
        { Field::EditP, "the length of the pen" },
        { Field::EditV1, "the speed of circle 1" },
        { Field::EditV2, "the speed of circle 2" },
    };
    // Texts the field reader takes a prefix of, or nothing.
    for (const char* text : { "abc", "2,5", "1e", "1e+", "10 ", " ", "-", ".", "+.e1", "0x10", "1..2" }) {
        for (const auto& [field, meaning] : named) {
            Rig rig;
            rig.fields[field] = text;
            const ClosingTurns closing = FindClosingTurns(rig.fields, rig.m);
            EXPECT_EQ(closing.kind, ClosingTurns::Kind::CannotTell);
            EXPECT_EQ(closing.reason, std::string(meaning) + " is not a number") << '"' << text << '"';
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Random figures that close within 20 turns: the animation's pen is back after k frames and
// has not repeated before.

// A decimal text of n / 4 or n / 10 and the like: exact, six decimals.
std::string Decimal(long numerator, long denominator)
{
    return std::to_string(static_cast<double>(numerator) / static_cast<double>(denominator));
}

TEST(ClosingProperty, RandomFiguresCloseAfterKFramesAndNoSooner)
{
    std::mt19937 rng(20240611);
    const auto pick = [&rng](long lo, long hi) {
        return lo + static_cast<long>(rng() % static_cast<uint32_t>(hi - lo + 1));
    };
    int checked = 0;
    for (int attempt = 0; attempt < 400 && checked < 25; ++attempt) {
        // Drawn one by one, in a fixed order.
        const std::string R = Decimal(pick(4, 48), 4), r1 = Decimal(pick(1, 40), 4);
        const std::string r2 = Decimal(pick(1, 20), 4), p = Decimal(pick(-20, 20), 10);
        const std::string v1 = Decimal(pick(1, 4), 1), v2 = Decimal(pick(-6, 6), 2);
        const Flags flags { pick(0, 1) == 1, pick(0, 1) == 1, pick(0, 1) == 1, pick(0, 1) == 1 };
        const Figure figure =
            Mechanism6(R.c_str(), r1.c_str(), r2.c_str(), p.c_str(), v1.c_str(), v2.c_str(), flags);
        Rig rig;
        Apply(rig, figure);
        const ClosingTurns closing = FindClosingTurns(rig.fields, rig.m);
        if (closing.kind != ClosingTurns::Kind::Closes || closing.turns > 20 || closing.frames > 4000) {
            continue;
        }
        ++checked;

        const long k = closing.frames.get_si();
        const std::vector<TPoint3> pens = PenPath(rig, k + 1);
        const double size = Extent(pens);
        EXPECT_LE(Distance(At(pens, k), pens[0]), 1e-9 * size) << figure;
        const std::optional<std::string> text = TurnsFieldText(closing);
        ASSERT_TRUE(text.has_value()) << figure;
        Rig closed;
        Apply(closed, figure);
        EXPECT_EQ(Animate(closed, *text).frames, k + 1) << figure << ": \"" << *text << '"';
        for (long d = 1; d < k; ++d) {
            if (k % d != 0) continue;
            double apart = 0;
            for (long j = 0; j + d <= k; ++j) apart = std::max(apart, Distance(At(pens, j + d), At(pens, j)));
            EXPECT_GT(apart, 1e-6 * size) << figure << ": repeats after " << d << " of " << k << " frames";
        }
    }
    EXPECT_EQ(checked, 25);
}

// ---------------------------------------------------------------------------------------------
// Texts.

ClosingTurns Closes(const char* turns, long frames, double course = 10)
{
    ClosingTurns c;
    c.kind = ClosingTurns::Kind::Closes;
    c.turns = mpq_class(turns);
    c.turns.canonicalize();
    c.frames = frames;
    c.course = course;
    return c;
}

// Beyond the frames whose end test is worked out, the field text is the exact turns.
ClosingTurns ClosesUnchecked(const char* turns) { return Closes(turns, kClosingTextFrameLimit); }

TEST(ClosingTexts, LineAndTooltip)
{
    const ClosingTurns half = Closes("7/2", 1540), one = Closes("1", 400);
    ClosingTurns never;
    never.kind = ClosingTurns::Kind::NotWithinLimit;
    ClosingTurns unknown;
    unknown.reason = "the pen stands still";

    EXPECT_EQ(ClosingLine(half), "closes 7/2 turns 1540 frames");
    EXPECT_EQ(ClosingTooltip(half), "The figure closes after 7/2 turns (1540 frames).");
    EXPECT_EQ(ClosingTooltip(one), "The figure closes after 1 turn (400 frames).");
    EXPECT_EQ(ClosingLine(never), "does not close within 100000 turns");
    EXPECT_EQ(ClosingTooltip(never), "The figure does not close within 100000 turns.");
    EXPECT_EQ(ClosingLine(unknown), "cannot tell: the pen stands still");
    EXPECT_EQ(ClosingTooltip(unknown), "Cannot tell when the figure closes: the pen stands still.");
    EXPECT_FALSE(TurnsFieldText(never).has_value());
    EXPECT_FALSE(TurnsFieldText(unknown).has_value());
    // The end test compares 2 pi RCourse Turns: a negative course asks for negative turns.
    EXPECT_EQ(TurnsFieldText(Closes("7/2", kClosingTextFrameLimit, -11)), "-3.5");
}

TEST(ClosingTexts, UncheckedFieldTextIsExactOrTheShortestThatReadsBack)
{
    const std::pair<const char*, const char*> cases[] = {
        { "3", "3" },
        { "7/2", "3.5" },
        { "1/4", "0.25" },
        { "1/1024", "0.0009765625" },
        { "100000", "100000" },
        { "1/3", "0.3333333333333333" },
        { "10/3", "3.3333333333333335" },
        { "5/3", "1.6666666666666667" },
        { "22/7", "3.142857142857143" },
        { "100000/7", "14285.714285714286" },
        { "99999/11", "9090.818181818182" },
    };
    for (const auto& [turns, text] : cases) {
        EXPECT_EQ(TurnsFieldText(ClosesUnchecked(turns)), text) << turns;
    }
}

// The double nearest n / d, through a correctly rounding reader of a long exact decimal.
double NearestByStrtod(long n, long d)
{
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, 60);
    const mpz_class scaled = mpz_class(n) * power / d;
    return std::strtod((scaled.get_str() + "e-60").c_str(), nullptr);
}

TEST(ClosingTexts, UncheckedFieldTextReadsBackToTheNearestDouble)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        const long d = 1 + static_cast<long>(rng() % 5000);
        const long n = 1 + static_cast<long>(rng() % (100000 * static_cast<uint32_t>(d)));
        const std::string fraction = std::to_string(n) + "/" + std::to_string(d);
        const std::optional<std::string> text = TurnsFieldText(ClosesUnchecked(fraction.c_str()));
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(ReadField(*text), NearestByStrtod(n, d)) << fraction << " -> " << *text;
    }
}

// ---------------------------------------------------------------------------------------------
// The field text in the real animation: exactly k + 1 frames, whose last draw pass puts the pen
// back on its start point. The exact turns alone sometimes end the animation a frame early.

struct FieldTextCase {
    const char* name;
    Figure figure;
    const char* text;
    bool exactFallsShort;  // the exact turns give k frames, not k + 1
};

std::ostream& operator<<(std::ostream& os, const FieldTextCase& c) { return os << c.name; }

class FieldTextInTheAnimation : public ::testing::TestWithParam<FieldTextCase> {
protected:
    void SetUp() override
    {
        Apply(rig, GetParam().figure);
        closing = FindClosingTurns(rig.fields, rig.m);
        ASSERT_EQ(closing.kind, ClosingTurns::Kind::Closes) << ClosingLine(closing);
        k = closing.frames.get_si();
    }

    Rig rig;
    ClosingTurns closing;
    long k = 0;
};

TEST_P(FieldTextInTheAnimation, DrawsTheClosedFigure)
{
    const std::optional<std::string> text = TurnsFieldText(closing);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, GetParam().text);

    const TickingHost host = Animate(rig, *text);
    EXPECT_EQ(host.frames, k + 1) << ClosingLine(closing);
    ASSERT_EQ(static_cast<long>(host.pens.size()), k + 1);
    EXPECT_LE(Distance(At(host.pens, k), host.pens[0]), 1e-9 * Extent(host.pens));
}

TEST_P(FieldTextInTheAnimation, ExactTurnsAloneMayFallShort)
{
    const std::string turns = closing.turns.get_str();
    const std::string exact = *TurnsFieldText(Closes(turns.c_str(), kClosingTextFrameLimit, closing.course));
    const TickingHost host = Animate(rig, exact);
    EXPECT_EQ(host.frames, GetParam().exactFallsShort ? k : k + 1) << '"' << exact << '"';
}

const Flags kBothInside { true, true, true, true };

const FieldTextCase kFieldTexts[] = {
    { "StartValues", {}, "3", false },
    { "SevenHalves", Mechanism6("11", "11", "3.5", "1", "1", "2", kBothInside), "3.5", false },
    { "FiveThirds", Mechanism6("6", "6", "5", "1", "1", "3", kBothInside), "1.67", true },
    { "OneThird", Mechanism6("6", "6", "1", "1", "1", "3", kBothInside), "0.335", true },
    { "CourseTwoPointSevenFive", Mechanism6("2.75", "1.5", "0.5", "1", "1", "2"), "6", false },
    { "TwoTurns", Toggled(false, false, false, true), "2.002", true },
    { "OneTurn", Mechanism6("10", "6", "2", "-4", "1", "0", { false, false, true, true }), "1.001", true },
    { "NegativeCourse", Mechanism6("-10", "6", "2.5", "1.5", "1", "3"), "-3", false },
};

INSTANTIATE_TEST_SUITE_P(Figures, FieldTextInTheAnimation, ::testing::ValuesIn(kFieldTexts),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace rollograph
