#include "core/raster/transforms.h"

#include "core/numbers/fp.h"
#include "core/fp_testing.h"

#include "support/param_names.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <iomanip>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace rollograph {

void PrintTo(const TPoint3& p, std::ostream* os)
{
    *os << std::setprecision(17) << "(" << p.x << ", " << p.y << ", " << p.w << ")";
}

void PrintTo(const TMatrix3& m, std::ostream* os)
{
    *os << std::setprecision(17);
    for (int i = 0; i < 3; ++i)
        *os << (i ? " / " : "") << m.M[i][0] << ", " << m.M[i][1] << ", " << m.M[i][2];
}

namespace {

using Kind = FpError::Kind;

TMatrix3 Rows(std::initializer_list<std::initializer_list<double>> rows)
{
    TMatrix3 m;
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (const double v : row) m.M[i][j++] = v;
        ++i;
    }
    return m;
}

const TMatrix3 kIdentity = Rows({ { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } });
const double kTwoTo63 = std::ldexp(1.0, 63);

bool SameBits(const TMatrix3& a, const TMatrix3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A matrix with nothing special about it, for the aliasing checks.
TMatrix3 Generic()
{
    return Rows({ { 0.8, 0.6, 0 }, { -0.6, 0.8, 0 }, { 3.25, -1.5, 1 } });
}

// --- Transform and Translation ------------------------------------------------------------

struct TranslateCase {
    const char* name;
    TPoint3 point;
    TPoint3 by;
    TPoint3 image;
};

class TranslateTest : public testing::TestWithParam<TranslateCase> { };

TEST_P(TranslateTest, AddsTheOffsetRoundedOnce)
{
    const TranslateCase& c = GetParam();
    TMatrix3 m;
    Translation(c.by, m);
    TPoint3 q { 7, 7, 7 };
    Transform(c.point, m, q);
    EXPECT_EQ(q, c.image);
}

INSTANTIATE_TEST_SUITE_P(Cases, TranslateTest,
    testing::Values(
        TranslateCase { "simple", { 1, 2, 1 }, { 10, -20, 99 }, { 11, -18, 1 } },
        TranslateCase { "weight_of_offset_is_not_read", { 0.5, 0.25, 1 }, { 2, 4, 0 }, { 2.5, 4.25, 1 } },
        // 1 + (2^-53 + 2^-105): the sum is formed with 64 bits (1 + 2^-53, a tie) and then
        // rounded to the even double 1; a plain double sum would give 1 + 2^-52.
        TranslateCase { "sum_rounded_through_extended",
                        { 1, 0, 1 }, { std::ldexp(1.0, -53) + std::ldexp(1.0, -105), 0, 0 }, { 1, 0, 1 } },
        TranslateCase { "direction_is_not_moved", { 3, -4, 0 }, { 1e6, 1e6, 1 }, { 3, -4, 0 } }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Transform, ProductIsNotRoundedBeforeItIsAdded)
{
    // Q.x = fl(fl(0 + (-1)(1)) + (1 + 2^-30)^2): the product 1 + 2^-29 + 2^-60 enters the sum
    // unrounded, so the 2^-60 survives the cancellation.
    const double a = 1 + std::ldexp(1.0, -30);
    TMatrix3 m = kIdentity;
    m.M[1][0] = a;
    TPoint3 q;
    Transform({ -1, a, 0 }, m, q);
    EXPECT_EQ(q.x, std::ldexp(1.0, -29) + std::ldexp(1.0, -60));
}

TEST(Transform, DirectionIgnoresTheBottomRow)
{
    TMatrix3 m;
    RotationAbout({ 5, 7, 1 }, std::numbers::pi / 2, m);
    TMatrix3 r;
    Rotation(std::numbers::pi / 2, r);
    TPoint3 turned, plain;
    Transform({ 2, 3, 0 }, m, turned);
    Transform({ 2, 3, 0 }, r, plain);
    EXPECT_EQ(turned, plain);
    EXPECT_EQ(turned.w, 0);
}

TEST(Transform, OutputMayBeTheInput)
{
    const TMatrix3 m = Generic();
    TPoint3 p { 1.25, -2.5, 1 };
    TPoint3 expected;
    Transform(p, m, expected);
    Transform(p, m, p);
    EXPECT_EQ(p, expected);
}

TEST(Transform, OverflowLeavesTheOutputPartlyComputed)
{
    TMatrix3 m = kIdentity;
    m.M[1][0] = 1;  // Q.x = x + y
    TPoint3 q { 7, 7, 7 };
    EXPECT_EQ(ErrorOf([&] { Transform({ DBL_MAX, DBL_MAX, 1 }, m, q); }), Kind::Overflow);
    // The output was cleared first; Q.x holds its first term, the failing sum is not stored.
    EXPECT_EQ(q, (TPoint3 { DBL_MAX, 0, 0 }));

    TPoint3 p { DBL_MAX, DBL_MAX, 1 };
    EXPECT_EQ(ErrorOf([&] { Transform(p, m, p); }), Kind::Overflow);
    EXPECT_EQ(p, (TPoint3 { DBL_MAX, 0, 0 }));
}

// --- Rotation -----------------------------------------------------------------------------

class RotationTest : public testing::TestWithParam<double> { };

TEST_P(RotationTest, HasTheRotationShape)
{
    const double phi = GetParam();
    TMatrix3 m;
    Rotation(phi, m);
    EXPECT_NEAR(m.M[0][0], std::cos(phi), 1e-16);
    EXPECT_NEAR(m.M[0][1], std::sin(phi), 1e-16);
    EXPECT_EQ(std::signbit(m.M[1][0]), !std::signbit(m.M[0][1]));  // exact negation
    EXPECT_EQ(m.M[1][0], -m.M[0][1]);
    EXPECT_EQ(m.M[1][1], m.M[0][0]);
    EXPECT_EQ(m.M[0][2], 0);
    EXPECT_EQ(m.M[1][2], 0);
    EXPECT_EQ(m.M[2][0], 0);
    EXPECT_EQ(m.M[2][1], 0);
    EXPECT_EQ(m.M[2][2], 1);
}

INSTANTIATE_TEST_SUITE_P(Angles, RotationTest,
    testing::Values(std::numbers::pi / 2, -std::numbers::pi / 2, 1.0, -3.0, 1e10, -1e18,
                    std::nextafter(kTwoTo63, 0.0), -std::nextafter(kTwoTo63, 0.0)),
    [](const auto& test) { return support::NumberName(test.param); });

TEST(Rotation, RepeatedAnglesGiveTheBitsOfAFreshComputation)
{
    // More distinct angles than are remembered, revisited in an order that makes some of them
    // come back after they were forgotten; +0 and -0 differ in the sign of the sine.
    const std::vector<double> angles = { 1.5707963267948966, 0.015707963267948967, -0.026179938779914945,
                                         0.0, -0.0, 1.0, -3.0, 1e10, 2.5, -2.5, 1e-300, -1e-300, 0.5 };
    std::vector<std::size_t> order;
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < angles.size(); ++i) order.push_back((i * static_cast<std::size_t>(2 * round + 1)) % angles.size());
    for (std::size_t i = 0; i < angles.size(); ++i) order.push_back(i % 2 ? 0 : i);
    for (const std::size_t i : order) {
        const double phi = angles[i];
        const double s = static_cast<double>(std::sin(static_cast<Ext>(phi)));
        const double c = static_cast<double>(std::cos(static_cast<Ext>(phi)));
        const TMatrix3 expected = Rows({ { c, s, 0 }, { -s, c, 0 }, { 0, 0, 1 } });
        TMatrix3 m;
        Rotation(phi, m);
        EXPECT_TRUE(SameBits(m, expected)) << "angle " << phi;
    }
}

TEST(Rotation, NanAngleIsInvalidEveryTime)
{
    for (int i = 0; i < 3; ++i) {
        TMatrix3 m = Generic();
        EXPECT_EQ(ErrorOf([&] { Rotation(std::numeric_limits<double>::quiet_NaN(), m); }), Kind::Invalid);
        EXPECT_EQ(m, Generic());
    }
}

TEST(Rotation, ZeroIsExactlyTheIdentity)
{
    TMatrix3 m;
    Rotation(0, m);
    EXPECT_EQ(m, kIdentity);
}

TEST(Rotation, PositiveAngleTurnsCounterClockwise)
{
    TMatrix3 m;
    Rotation(std::numbers::pi / 2, m);
    TPoint3 q;
    Transform({ 1, 0, 1 }, m, q);
    EXPECT_NEAR(q.x, 0, 1e-15);
    EXPECT_EQ(q.y, 1);
    EXPECT_EQ(q.w, 1);
}

class HugeAngleTest : public testing::TestWithParam<double> { };

TEST_P(HugeAngleTest, SineAndCosineAreZero)
{
    TMatrix3 m;
    Rotation(GetParam(), m);
    EXPECT_EQ(m, Rows({ { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 1 } }));

    RotationAbout({ 3.5, -2, 1 }, GetParam(), m);
    EXPECT_EQ(m, Rows({ { 0, 0, 0 }, { 0, 0, 0 }, { 3.5, -2, 1 } }));
    TPoint3 q;
    Transform({ 100, 200, 1 }, m, q);
    EXPECT_EQ(q, (TPoint3 { 3.5, -2, 1 }));
}

INSTANTIATE_TEST_SUITE_P(Angles, HugeAngleTest,
    testing::Values(kTwoTo63, -kTwoTo63, 1e19, DBL_MAX, std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()),
    [](const auto& test) { return support::NumberName(test.param); });

// --- MatMul -------------------------------------------------------------------------------

TEST(MatMul, AccumulatesTermsInIndexOrder)
{
    // Row (1, 2^-53, 2^-53) times column (1, 1, 1): 1 + 2^-53 ties back to 1 twice; adding the
    // two small terms first would give 1 + 2^-52.
    const double tiny = std::ldexp(1.0, -53);
    const TMatrix3 a = Rows({ { 1, tiny, tiny }, { 0, 1, 0 }, { 0, 0, 1 } });
    const TMatrix3 b = Rows({ { 1, 0, 0 }, { 1, 1, 0 }, { 1, 0, 1 } });
    TMatrix3 c;
    MatMul(a, b, c);
    EXPECT_EQ(c.M[0][0], 1);
}

TEST(MatMul, AppliesTheLeftFactorFirst)
{
    TMatrix3 shift, turn, both;
    Translation({ 1, 0, 1 }, shift);
    Rotation(std::numbers::pi / 2, turn);
    MatMul(shift, turn, both);
    TPoint3 q;
    Transform({ 0, 0, 1 }, both, q);  // moved to (1, 0), then turned to (0, 1)
    EXPECT_NEAR(q.x, 0, 1e-15);
    EXPECT_EQ(q.y, 1);
}

TEST(MatMul, OutputMayBeEitherInput)
{
    const TMatrix3 a = Generic();
    TMatrix3 b;
    RotationAbout({ -4, 9, 1 }, 0.3, b);
    TMatrix3 expected;
    MatMul(a, b, expected);

    TMatrix3 left = a;
    MatMul(left, b, left);
    EXPECT_EQ(left, expected);

    TMatrix3 right = b;
    MatMul(a, right, right);
    EXPECT_EQ(right, expected);

    TMatrix3 square = a, expectedSquare;
    MatMul(a, a, expectedSquare);
    MatMul(square, square, square);
    EXPECT_EQ(square, expectedSquare);
}

TEST(MatMul, OverflowLeavesTheOutputPartlyComputed)
{
    // Elements are finished in the order i, k, j; C[1][1] fails at its first term, after row 0
    // and C[1][0]'s first term have been stored.
    TMatrix3 a = kIdentity;
    a.M[0][0] = 2;
    a.M[1][0] = DBL_MAX;
    TMatrix3 b = kIdentity;
    b.M[0][1] = 2;
    TMatrix3 c = Rows({ { 9, 9, 9 }, { 9, 9, 9 }, { 9, 9, 9 } });
    EXPECT_EQ(ErrorOf([&] { MatMul(a, b, c); }), Kind::Overflow);
    EXPECT_EQ(c, Rows({ { 2, 4, 0 }, { DBL_MAX, 0, 0 }, { 0, 0, 0 } }));
}

// --- RotationAbout ------------------------------------------------------------------------

class RotationAboutTest : public testing::TestWithParam<TPoint3> { };

TEST_P(RotationAboutTest, ZeroAngleIsExactlyTheIdentity)
{
    TMatrix3 m = Generic();
    RotationAbout(GetParam(), 0, m);
    EXPECT_EQ(m, kIdentity);
}

TEST_P(RotationAboutTest, KeepsTheRotationBlockAndThirdColumn)
{
    const double phi = 2.345;
    TMatrix3 m, r;
    RotationAbout(GetParam(), phi, m);
    Rotation(phi, r);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_EQ(m.M[i][j], r.M[i][j]) << i << j;
    EXPECT_EQ(m.M[0][2], 0);
    EXPECT_EQ(m.M[1][2], 0);
    EXPECT_EQ(m.M[2][2], 1);
}

TEST_P(RotationAboutTest, CentreStaysPut)
{
    const TPoint3 s = GetParam();
    TMatrix3 m;
    RotationAbout(s, -0.7, m);
    TPoint3 q;
    Transform({ s.x, s.y, 1 }, m, q);
    const double scale = std::fmax(1, std::fmax(std::fabs(s.x), std::fabs(s.y)));
    EXPECT_NEAR(q.x, s.x, 1e-14 * scale);
    EXPECT_NEAR(q.y, s.y, 1e-14 * scale);
    EXPECT_EQ(q.w, 1);
}

INSTANTIATE_TEST_SUITE_P(Centres, RotationAboutTest,
    testing::Values(TPoint3 { 0, 0, 1 }, TPoint3 { 16, 0, 1 }, TPoint3 { -3.75, 12.5, 1 },
                    TPoint3 { 1e300, -1e-300, 1 }, TPoint3 { 0.1, 0.2, 0 }),
    [](const auto& test) {
        const TPoint3& c = test.param;
        return "X" + support::NumberName(c.x) + "_Y" + support::NumberName(c.y) + "_W" + support::NumberName(c.w);
    });

TEST(RotationAbout, TurnsAboutTheCentre)
{
    TMatrix3 m;
    RotationAbout({ 1, 1, 1 }, std::numbers::pi / 2, m);
    TPoint3 q;
    Transform({ 2, 1, 1 }, m, q);
    EXPECT_NEAR(q.x, 1, 1e-15);
    EXPECT_NEAR(q.y, 2, 1e-15);
}

// RotationAbout as its definition spells it out: the plain products of the three matrices.
// Returns the error, if any; M is left as those products leave it.
std::optional<Kind> ByDefinition(TPoint3 S, double phi, TMatrix3& M)
{
    return ErrorOf([&] {
        TMatrix3 there, turn, back;
        Translation({ -S.x, -S.y, S.w }, there);
        Rotation(phi, turn);
        Translation(S, back);
        MatMul(there, turn, M);
        MatMul(M, back, M);
    });
}

void ExpectAsDefined(TPoint3 S, double phi)
{
    TMatrix3 got = Rows({ { 9, 9, 9 }, { 9, 9, 9 }, { 9, 9, 9 } }), expected = got;
    const std::optional<Kind> gotError = ErrorOf([&] { RotationAbout(S, phi, got); });
    const std::optional<Kind> expectedError = ByDefinition(S, phi, expected);
    EXPECT_EQ(gotError, expectedError) << testing::PrintToString(S) << " angle " << phi;
    EXPECT_TRUE(SameBits(got, expected))
        << testing::PrintToString(S) << " angle " << phi << "\n got      " << testing::PrintToString(got)
        << "\n expected " << testing::PrintToString(expected);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kDenormal = std::ldexp(1.0, -1074);

struct AboutCase {
    const char* name;
    TPoint3 centre;
    double phi;
};

class RotationAboutDefinitionTest : public testing::TestWithParam<AboutCase> { };

TEST_P(RotationAboutDefinitionTest, MatchesTheProductsBitForBit)
{
    ExpectAsDefined(GetParam().centre, GetParam().phi);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotationAboutDefinitionTest,
    testing::Values(
        AboutCase { "negative_zero_centre_zero_angle", { -0.0, -0.0, 1 }, 0.0 },
        AboutCase { "negative_zero_centre_negative_zero_angle", { -0.0, -0.0, 1 }, -0.0 },
        AboutCase { "zero_centre_negative_zero_angle", { 0.0, 0.0, 1 }, -0.0 },
        // The products underflow to zeros whose sign survives into the bottom row only while
        // no exact zero has been added to them.
        AboutCase { "denormal_centre", { kDenormal, -kDenormal, 1 }, 0.5 },
        AboutCase { "denormal_x_negative_zero_y", { kDenormal, -0.0, 1 }, 1e-10 },
        AboutCase { "negative_zero_x_denormal_y", { -0.0, -kDenormal, 1 }, -1e-10 },
        AboutCase { "denormal_centre_quarter_turn", { -kDenormal, kDenormal, 0 }, 1.5707963267948966 },
        // A bottom-row sum that rounds to -0, then meets a centre coordinate of -0: the exact
        // zero term added in between makes it +0 first, and +0 + -0 is +0.
        AboutCase { "first_column_sum_rounds_to_negative_zero", { -0.0, -kDenormal, 1 }, 0.5 },
        AboutCase { "second_column_sum_rounds_to_negative_zero", { kDenormal, -0.0, 1 }, 3.0 },
        AboutCase { "huge_angle", { 3.5, -0.0, 1 }, 1e19 },
        AboutCase { "huge_angle_negative_zero_centre", { -0.0, -0.0, 1 }, -1e19 },
        AboutCase { "largest_centre_overflows", { DBL_MAX, DBL_MAX, 1 }, 0.7 },
        AboutCase { "largest_centre_overflows_second_column", { DBL_MAX, -DBL_MAX, 1 }, 0.7 },
        AboutCase { "largest_centre_exact", { DBL_MAX, -DBL_MAX, 1 }, 0.0 },
        AboutCase { "largest_x_quarter_turn", { DBL_MAX, 0, 1 }, 1.5707963267948966 },
        AboutCase { "infinite_x", { kInf, 1, 1 }, 0.3 },
        AboutCase { "infinite_y_zero_angle", { 1, -kInf, 1 }, 0.0 },
        AboutCase { "infinite_y_huge_angle", { 1, -kInf, 1 }, 1e19 },
        AboutCase { "nan_x", { kNan, 0, 1 }, 0.3 },
        AboutCase { "nan_y_huge_angle", { 0, kNan, 1 }, -1e19 },
        AboutCase { "nan_angle", { 1, 2, 1 }, kNan },
        AboutCase { "nan_weight_is_not_read", { 1, 2, kNan }, 0.3 }),
    [](const auto& test) { return std::string(test.param.name); });

// A coordinate from the classes where the shortcuts of a closed form would show: zeros of both
// signs, denormals whose products underflow, ordinary values, values near the double limit,
// infinities and NaN. Built from raw bits of the generator, so the sequence is the same
// everywhere.
double RandomCoordinate(std::mt19937_64& rng)
{
    const uint64_t bits = rng();
    const double sign = bits & 1 ? -1.0 : 1.0;
    const double unit = 1 + static_cast<double>(bits >> 12) * 0x1p-52;  // in [1, 2)
    switch ((bits >> 1) % 12) {
    case 0: return sign * 0.0;
    case 1: return sign * std::ldexp(static_cast<double>((bits >> 20) % 4 + 1), -1074);
    case 2: return sign * std::ldexp(static_cast<double>((bits >> 20) % 1000 + 1), -1074);
    case 3: return sign * std::ldexp(unit, -1022 + static_cast<int>((bits >> 4) % 100));
    case 4: return sign * DBL_MAX / unit;
    case 5: return sign * std::ldexp(unit, 1000 + static_cast<int>((bits >> 4) % 24));
    case 6: return (bits >> 4) % 4 == 0 ? kNan : sign * kInf;
    default: return sign * std::ldexp(unit, static_cast<int>((bits >> 4) % 40) - 20);
    }
}

double RandomAngle(std::mt19937_64& rng)
{
    const uint64_t bits = rng();
    const double sign = bits & 1 ? -1.0 : 1.0;
    const double unit = 1 + static_cast<double>(bits >> 12) * 0x1p-52;
    switch ((bits >> 1) % 8) {
    case 0: return sign * 0.0;
    case 1: return sign * 1.5707963267948966;
    case 2: return sign * std::ldexp(unit, -1074 + static_cast<int>((bits >> 4) % 1000));  // tiny sine
    case 3: return (bits >> 4) % 3 == 0 ? kNan : sign * std::ldexp(unit, 62 + static_cast<int>((bits >> 4) % 3));
    default: return sign * std::ldexp(unit, static_cast<int>((bits >> 4) % 8) - 4);
    }
}

TEST(RotationAbout, RandomCentresAndAnglesMatchTheProductsBitForBit)
{
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 200000; ++i) {
        const double x = RandomCoordinate(rng), y = RandomCoordinate(rng);
        const double phi = RandomAngle(rng);
        ExpectAsDefined({ x, y, 1 }, phi);
        if (HasFailure()) break;
    }
}

// Transform and MatMul as defined, term by term with every sum checked and stored, for the
// affine matrices and placed points that they take a shorter way with.
void DefinedTransform(TPoint3 P, TMatrix3 M, TPoint3& Q)
{
    const double p[3] = { P.x, P.y, P.w };
    Q = TPoint3 { };
    double* const q[3] = { &Q.x, &Q.y, &Q.w };
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) *q[j] = Store(static_cast<Ext>(*q[j]) + static_cast<Ext>(p[k]) * M.M[k][j]);
}

void DefinedMatMul(TMatrix3 A, TMatrix3 B, TMatrix3& C)
{
    C = TMatrix3 { };
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                C.M[i][j] = Store(static_cast<Ext>(C.M[i][j]) + static_cast<Ext>(A.M[i][k]) * B.M[k][j]);
}

TMatrix3 RandomAffine(std::mt19937_64& rng)
{
    TMatrix3 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) m.M[i][j] = RandomCoordinate(rng);
    m.M[2][2] = 1;
    return m;
}

// Bit for bit, errors and the output left behind by one included.
TEST(Transforms, AffineShortWaysMatchTheDefinitionBitForBit)
{
    std::mt19937_64 rng(20251216);
    for (int i = 0; i < 200000 && !HasFailure(); ++i) {
        const TPoint3 p { RandomCoordinate(rng), RandomCoordinate(rng), 1 };
        const TMatrix3 a = RandomAffine(rng), b = RandomAffine(rng);
        TPoint3 q { 7, 7, 7 }, want { 7, 7, 7 };
        const auto error = ErrorOf([&] { Transform(p, a, q); });
        EXPECT_EQ(error, ErrorOf([&] { DefinedTransform(p, a, want); }));
        EXPECT_EQ(std::memcmp(&q, &want, sizeof q), 0) << ::testing::PrintToString(p) << " by "
                                                       << ::testing::PrintToString(a);
        TMatrix3 c = kIdentity, wantC = kIdentity;
        EXPECT_EQ(ErrorOf([&] { MatMul(a, b, c); }), ErrorOf([&] { DefinedMatMul(a, b, wantC); }));
        EXPECT_EQ(std::memcmp(&c, &wantC, sizeof c), 0) << ::testing::PrintToString(a) << " times "
                                                        << ::testing::PrintToString(b);
    }
}

// --- RollMotion ---------------------------------------------------------------------------

struct RollCase {
    const char* name;
    TPoint3 s1;
    bool inside;
    TPoint3 centreImage;   // image of S1
    TPoint3 contactImage;  // image of the contact point (10, 0)
};

class RollMotionTest : public testing::TestWithParam<RollCase> { };

TEST_P(RollMotionTest, RollsWithoutSlipping)
{
    // Circle of radius 6 on the circle of radius 10 about the origin, a quarter of the way
    // round: the arc 5 pi.
    const RollCase& c = GetParam();
    TMatrix3 m;
    RollMotion({ 0, 0, 1 }, c.s1, 10, 6, 5 * std::numbers::pi, c.inside, m);
    TPoint3 centre, contact;
    Transform(c.s1, m, centre);
    Transform({ 10, 0, 1 }, m, contact);
    EXPECT_NEAR(centre.x, c.centreImage.x, 1e-13);
    EXPECT_NEAR(centre.y, c.centreImage.y, 1e-13);
    EXPECT_EQ(centre.w, 1);
    EXPECT_NEAR(contact.x, c.contactImage.x, 1e-13);
    EXPECT_NEAR(contact.y, c.contactImage.y, 1e-13);
    EXPECT_EQ(contact.w, 1);
}

INSTANTIATE_TEST_SUITE_P(Examples, RollMotionTest,
    testing::Values(
        RollCase { "outside", { 16, 0, 1 }, false, { 0, 16, 1 }, { 3, 16 + 3 * std::numbers::sqrt3, 1 } },
        RollCase { "inside", { 4, 0, 1 }, true, { 0, 4, 1 }, { 3, 4 - 3 * std::numbers::sqrt3, 1 } }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RollMotion, NoStepIsExactlyTheIdentity)
{
    for (const bool inside : { false, true }) {
        TMatrix3 m = Generic();
        RollMotion({ 1.5, -2, 1 }, { 9.25, 3, 1 }, 10, 6, 0, inside, m);
        EXPECT_EQ(m, kIdentity);
    }
}

struct RollFailure {
    const char* name;
    double A, B, s;
    bool inside;
    Kind kind;
};

class RollFailureTest : public testing::TestWithParam<RollFailure> { };

TEST_P(RollFailureTest, LeavesTheMotionUnchanged)
{
    const RollFailure& c = GetParam();
    const TMatrix3 before = Generic();
    TMatrix3 m = before;
    std::optional<Kind> error = ErrorOf([&] { RollMotion({ 0, 0, 1 }, { 16, 0, 1 }, c.A, c.B, c.s, c.inside, m); });
    EXPECT_EQ(error, c.kind);
    EXPECT_EQ(m, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, RollFailureTest,
    testing::Values(
        RollFailure { "fixed_radius_zero", 0, 6, 1, false, Kind::DivisionByZero },
        RollFailure { "fixed_radius_zero_no_step", 0, 6, 0, false, Kind::Invalid },
        RollFailure { "rolling_radius_zero", 10, 0, 1, false, Kind::DivisionByZero },
        RollFailure { "rolling_radius_zero_inside", 10, 0, -1, true, Kind::DivisionByZero },
        RollFailure { "rolling_radius_zero_no_step", 10, 0, 0, true, Kind::Invalid },
        RollFailure { "angle_beyond_double_range", 1e-300, 6, 1e300, false, Kind::Overflow },
        RollFailure { "second_angle_beyond_double_range", 1e300, 1e-300, 1e300, true, Kind::Overflow }),
    [](const auto& test) { return std::string(test.param.name); });

// The motion with what repeats kept in RollSteps, over calls whose inputs change now and then
// (a toggle in a wait flips `inside` or the arc's sign; a new set-up moves the centre and the
// radii, some to 0): bit for bit the motion computed afresh, and the same error where that
// fails, with the motion left as it was.
TEST(RollMotion, KeptStepsGiveTheMotionComputedAfresh)
{
    std::mt19937 rng(91);
    const auto pick = [&](std::initializer_list<double> values) {
        return values.begin()[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(rng)];
    };
    RollSteps steps;
    TPoint3 s0 { 0, 0, 1 }, s1 { 16, 0, 1 };
    double A = 10, B = 6, s = 0.15707963267948966;
    bool inside = false;
    int failures = 0;
    for (int call = 0; call < 400; ++call) {
        if (std::bernoulli_distribution(0.2)(rng)) {
            switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
            case 0: inside = !inside; break;
            case 1: s = -s; break;
            case 2: s0 = { pick({ 0.0, -0.0, 1.5, -3.25 }), pick({ 0.0, 2.0 }), 1 }; break;
            case 3: A = pick({ 10, 4, 0, 1e-300, -0.0 }); break;
            case 4: B = pick({ 6, 2.5, 0, 1e-300 }); break;
            }
        }
        TMatrix3 fresh = Generic(), kept = Generic();
        const std::optional<Kind> freshError = ErrorOf([&] { RollMotion(s0, s1, A, B, s, inside, fresh); });
        const std::optional<Kind> keptError = ErrorOf([&] { RollMotion(s0, s1, A, B, s, inside, kept, steps); });
        ASSERT_EQ(keptError, freshError) << "call " << call;
        ASSERT_TRUE(SameBits(kept, fresh)) << "call " << call;
        if (freshError) ++failures;
        else Transform(s1, fresh, s1);
        if (!std::isfinite(s1.x) || std::fabs(s1.x) > 1e6) s1 = { 16, 0, 1 };
    }
    EXPECT_GT(failures, 10);
}

} // namespace
} // namespace rollograph

namespace rollograph {
namespace {

bool SameBits(const TPoint3& a, const TPoint3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Two points through one matrix at once: bit for bit what two Transforms write, the first
// output included when the second point fails. The usual case alone takes placed points
// through an affine matrix to finite results, and writes nothing otherwise.
struct PairCase {
    const char* name;
    TPoint3 p1, p2;
    TMatrix3 m;
    bool usual;
};

class TransformPairTest : public testing::TestWithParam<PairCase> { };

TEST_P(TransformPairTest, WritesWhatTwoTransformsWrite)
{
    const PairCase& c = GetParam();
    TPoint3 one1 { 7, 7, 7 }, one2 { 8, 8, 8 }, pair1 = one1, pair2 = one2, usual1 = one1, usual2 = one2;
    const std::optional<Kind> oneError = ErrorOf([&] {
        Transform(c.p1, c.m, one1);
        Transform(c.p2, c.m, one2);
    });
    const std::optional<Kind> pairError = ErrorOf([&] { TransformPair(c.p1, c.p2, c.m, pair1, pair2); });
    EXPECT_EQ(pairError, oneError);
    EXPECT_TRUE(SameBits(pair1, one1)) << testing::PrintToString(pair1);
    EXPECT_TRUE(SameBits(pair2, one2)) << testing::PrintToString(pair2);

    ASSERT_EQ(UsualTransformPair(c.p1, c.p2, c.m, usual1, usual2), c.usual);
    EXPECT_TRUE(SameBits(usual1, c.usual ? one1 : TPoint3 { 7, 7, 7 })) << testing::PrintToString(usual1);
    EXPECT_TRUE(SameBits(usual2, c.usual ? one2 : TPoint3 { 8, 8, 8 })) << testing::PrintToString(usual2);
}

const TMatrix3 kTurnAndMove = Rows({ { 0.6, 0.8, 0 }, { -0.8, 0.6, 0 }, { 3.5, -2.25, 1 } });

INSTANTIATE_TEST_SUITE_P(Cases, TransformPairTest,
    testing::Values(
        PairCase { "placed", { 1.5, -2, 1 }, { -1e-310, 1e-310, 1 }, kTurnAndMove, true },
        PairCase { "zeros_keep_their_sign", { -0.0, -0.0, 1 }, { 0, -0.0, 1 }, Rows({ { 1, 0, 0 }, { 0, 1, 0 }, { -0.0, -0.0, 1 } }), true },
        PairCase { "first_overflows", { DBL_MAX, DBL_MAX, 1 }, { 1, 1, 1 }, kTurnAndMove, false },
        PairCase { "second_overflows", { 1, 1, 1 }, { -DBL_MAX, DBL_MAX, 1 }, kTurnAndMove, false },
        PairCase { "second_is_nan", { 1, 1, 1 }, { std::nan(""), 0, 1 }, kTurnAndMove, false },
        PairCase { "second_not_placed", { 1, 1, 1 }, { 2, 3, 0.5 }, kTurnAndMove, false },
        PairCase { "matrix_not_affine", { 1, 1, 1 }, { 2, 3, 1 }, Rows({ { 1, 0, 0.5 }, { 0, 1, 0 }, { 0, 0, 1 } }), false }),
    [](const auto& test) { return std::string(test.param.name); });

// A motion whose angles and rows are all kept, then points that make it fail at each of its
// steps (the turn about S0, the point it carries, the turn about that point) or leave the
// usual way: the same error and motion as computed afresh, and the motion after it as well.
// The usual case alone takes none of them, and leaves the motion and what is kept as they
// were; the points after them it takes, with the motion computed afresh.
struct KeptFailure {
    const char* name;
    TPoint3 s0, s1;
    double s = 0.15707963267948966;
    bool usual = false;
};

class KeptFailureTest : public testing::TestWithParam<KeptFailure> { };

TEST_P(KeptFailureTest, FailsAsTheMotionComputedAfresh)
{
    const KeptFailure& c = GetParam();
    const double A = 10, B = 6, s = c.s;
    RollSteps steps;
    TMatrix3 kept = Generic();
    RollMotion({ 0, 0, 1 }, { 16, 0, 1 }, A, B, s, false, kept, steps);
    RollMotion({ 0.5, 0, 1 }, { 16, 0, 1 }, A, B, s, false, kept, steps);

    // After a failure the steps keep nothing until they run whole again.
    bool usual = c.usual;
    for (const std::pair<TPoint3, TPoint3>& points : { std::pair { c.s0, c.s1 }, std::pair { TPoint3 { 0.25, 1, 1 }, TPoint3 { 15, 1, 1 } } }) {
        const TPoint3 s0 = points.first, s1 = points.second;
        TMatrix3 fresh = Generic();
        const std::optional<Kind> freshError = ErrorOf([&] { RollMotion(s0, s1, A, B, s, false, fresh); });

        const TMatrix3 turn = steps.turn0;
        const uint64_t centreX = steps.centreX, centreY = steps.centreY;
        TMatrix3 ahead = Generic();
        ASSERT_EQ(KeptRollMotion(s0, s1, A, B, s, false, ahead, steps), usual);
        EXPECT_TRUE(SameBits(ahead, usual ? fresh : Generic())) << testing::PrintToString(ahead);
        if (!usual) {
            EXPECT_TRUE(SameBits(steps.turn0, turn));
            EXPECT_EQ(steps.centreX, centreX);
            EXPECT_EQ(steps.centreY, centreY);
        }
        usual = !freshError;

        kept = Generic();
        const std::optional<Kind> keptError = ErrorOf([&] { RollMotion(s0, s1, A, B, s, false, kept, steps); });
        EXPECT_EQ(keptError, freshError);
        EXPECT_TRUE(SameBits(kept, fresh)) << testing::PrintToString(kept) << " against " << testing::PrintToString(fresh);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptFailureTest,
    testing::Values(
        KeptFailure { "centre_infinite", { std::numeric_limits<double>::infinity(), 0, 1 }, { 16, 0, 1 } },
        KeptFailure { "centre_nan", { 0, std::nan(""), 1 }, { 16, 0, 1 } },
        KeptFailure { "turn_overflows", { DBL_MAX, -DBL_MAX, 1 }, { 16, 0, 1 } },
        KeptFailure { "carried_point_overflows", { 0, 0, 1 }, { DBL_MAX, DBL_MAX, 1 } },
        KeptFailure { "carried_point_infinite", { 0, 0, 1 }, { -std::numeric_limits<double>::infinity(), 0, 1 } },
        KeptFailure { "second_turn_overflows", { -1.7e308, -1.2e308, 1 }, { -1.7e308, -1.2e308, 1 }, 3 },
        KeptFailure { "carried_point_not_placed", { 0, 0, 1 }, { 16, 2, 0 } },
        KeptFailure { "zeros", { -0.0, -0.0, 1 }, { -0.0, -0.0, 1 }, 0.15707963267948966, true }),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace rollograph
