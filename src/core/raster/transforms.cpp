#include "core/raster/transforms.h"

#include "core/numbers/fp.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace rollograph {

namespace {

// acc + a * b with the product and the sum in extended precision, rounded once to double.
inline double Accumulate(double acc, double a, double b)
{
    return Store(static_cast<Ext>(acc) + static_cast<Ext>(a) * static_cast<Ext>(b));
}

using transforms_detail::Affine;
using transforms_detail::Unchecked;

constexpr double kTwoTo63 = 9223372036854775808.0;

// The stored sine and cosine of a rotation angle.
struct SinCos {
    double s = 0, c = 0;
};

// The last few angles whose sine and cosine were computed, keyed by the angle's bits, so that
// -0 and +0 are different keys. An animation turns by the same few angles in every frame: the
// quarter turn of each wheel's cross and the fixed rolling steps of both circles, at most five
// in all. Each entry holds exactly what the computation gave, so a hit returns the same bits.
// The empty key is the bits of +infinity, an angle that never reaches the lookup.
class AngleCache {
public:
    const SinCos* Find(uint64_t key) const
    {
        for (int i = 0; i < kSize; ++i)
            if (keys_[i] == key) return &values_[i];
        return nullptr;
    }
    void Add(uint64_t key, SinCos value)
    {
        keys_[next_] = key;
        values_[next_] = value;
        next_ = (next_ + 1) % kSize;
    }

private:
    static constexpr int kSize = 8;
    static constexpr uint64_t kEmpty = std::bit_cast<uint64_t>(std::numeric_limits<double>::infinity());
    uint64_t keys_[kSize] = { kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty };
    SinCos values_[kSize] = { };
    int next_ = 0;
};

constinit thread_local AngleCache angleCache;

// Sine and cosine of phi in extended precision, each stored; both 0 for |phi| >= 2^63 (and
// for the infinities). A NaN angle throws Invalid at the sine's store.
SinCos SineCosine(double phi)
{
    if (std::fabs(phi) >= kTwoTo63) return { };
    const uint64_t key = std::bit_cast<uint64_t>(phi);
    AngleCache& cache = angleCache;
    if (const SinCos* hit = cache.Find(key)) return *hit;
    SinCos sc;
    sc.s = Store(std::sin(static_cast<Ext>(phi)));
    sc.c = Store(std::cos(static_cast<Ext>(phi)));
    cache.Add(key, sc);
    return sc;
}

void RotationMatrix(SinCos sc, TMatrix3& M)
{
    M = TMatrix3 { };
    M.M[0][0] = sc.c;
    M.M[0][1] = sc.s;
    M.M[1][0] = -sc.s;
    M.M[1][1] = sc.c;
    M.M[2][2] = 1;
}

// The bottom row of RotationAbout for a finite centre, in closed form; false when either element
// is not finite, that is when the full computation would fail somewhere.
//
// With a = -S.x, b = -S.y, the product translation(-S) · rotation is
//     (  c   s  0 )
//     ( -s   c  0 )
//     ( p20 p21 1 ),  p20 = ((0 + a·c) + b·(-s)) + 1·0,  p21 = ((0 + a·s) + b·c) + 1·0,
// and times translation(S) it gives the same first two rows and the bottom row
//     ( ((0 + p20·1) + p21·0) + 1·S.x,  ((0 + p20·0) + p21·1) + 1·S.y,  1 ).
// Every term not written out in the full accumulation is a product with an exact 0 or 1 of
// finite operands, and such a term changes a stored sum v only as v + 0.0 does: it turns -0
// into +0 and keeps everything else. So the rows hold c + 0.0, s + 0.0 and (-s) + 0.0, and the
// zeros are +0. The remaining sums are formed exactly as in the accumulation, in extended
// precision and stored one by one. p20 and p21 keep their + 0.0: a product too small for a
// double is not zero in extended precision, its sum can round to -0, and only the exact zero
// term after it makes that +0 before S.x or S.y (perhaps -0 itself) is added.
//
// Nothing can fail before the last two sums: |a·c|, |a·s| <= DBL_MAX. An infinite or NaN sum
// stays infinite or NaN through the later additions of finite terms, so finite last sums mean
// that no store on the way failed.
//
// Without the checks, a centre that is not finite gives a bottom row that is not finite: sums
// and products keep an infinity or a NaN, or turn it into a NaN, and never into a finite value.
void TurnRow(double x, double y, SinCos sc, double& m20, double& m21)
{
    // The negations are taken in extended precision, where they are as exact as in double, and
    // p20 and p21 add their + 0.0 there too: a double's value plus an exact zero is that value,
    // a -0 becoming +0, in either precision. None of the sums goes through the SSE registers.
    const Ext a = -static_cast<Ext>(x), b = -static_cast<Ext>(y), s = sc.s, c = sc.c, ns = -static_cast<Ext>(sc.s);
    const double u0 = static_cast<double>(static_cast<Ext>(0.0) + a * c);
    const double u1 = static_cast<double>(static_cast<Ext>(0.0) + a * s);
    const Ext p20 = static_cast<Ext>(static_cast<double>(static_cast<Ext>(u0) + b * ns)) + 0.0L;
    const Ext p21 = static_cast<Ext>(static_cast<double>(static_cast<Ext>(u1) + b * c)) + 0.0L;
    m20 = static_cast<double>(p20 + static_cast<Ext>(x));
    m21 = static_cast<double>(p21 + static_cast<Ext>(y));
}

bool FiniteTurnRow(TPoint3 S, SinCos sc, double& m20, double& m21)
{
    if (!std::isfinite(S.x) || !std::isfinite(S.y)) return false;
    TurnRow(S.x, S.y, sc, m20, m21);
    return std::isfinite(m20) && std::isfinite(m21);
}

// The first two rows of RotationAbout's matrix, whatever the centre (see above).
void TurnRows(SinCos sc, TMatrix3& M)
{
    M.M[0][0] = sc.c + 0.0;
    M.M[0][1] = sc.s + 0.0;
    M.M[0][2] = 0;
    M.M[1][0] = -sc.s + 0.0;
    M.M[1][1] = sc.c + 0.0;
    M.M[1][2] = 0;
}

// RotationAbout for a finite centre; false, with M untouched, when the full computation would
// fail somewhere.
bool FiniteRotationAbout(TPoint3 S, SinCos sc, TMatrix3& M)
{
    double m20 = 0, m21 = 0;
    if (!FiniteTurnRow(S, sc, m20, m21)) return false;
    TurnRows(sc, M);
    M.M[2][0] = m20;
    M.M[2][1] = m21;
    M.M[2][2] = 1;
    return true;
}

} // namespace

void transforms_detail::TransformChecked(TPoint3 P, TMatrix3 M, TPoint3& Q)
{
    // P and M are copies, so Q may be either of the caller's objects.
    const double p[3] = { P.x, P.y, P.w };
    Q = TPoint3 { };
    double* const q[3] = { &Q.x, &Q.y, &Q.w };
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) *q[j] = Accumulate(*q[j], p[k], M.M[k][j]);
}

void Translation(TPoint3 V, TMatrix3& M)
{
    M = TMatrix3 { };
    M.M[0][0] = 1;
    M.M[1][1] = 1;
    M.M[2][0] = V.x;
    M.M[2][1] = V.y;
    M.M[2][2] = 1;
}

void Rotation(double phi, TMatrix3& M)
{
    RotationMatrix(SineCosine(phi), M);
}

namespace {

// The product accumulated term by term with every store checked: fails where it must.
[[gnu::noinline]] void CheckedMatMul(TMatrix3 A, TMatrix3 B, TMatrix3& C)
{
    // A and B are copies, so C may be either of the caller's matrices.
    C = TMatrix3 { };
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) C.M[i][j] = Accumulate(C.M[i][j], A.M[i][k], B.M[k][j]);
}

// Whether all six are finite: v - v is +0 for a finite v and NaN for an infinite or NaN one.
bool AllFinite(double a, double b, double c, double d, double e, double f)
{
    return ((a - a) + (b - b)) + ((c - c) + (d - d)) + ((e - e) + (f - f)) == 0;
}

} // namespace

void MatMul(const TMatrix3& A, const TMatrix3& B, TMatrix3& C)
{
    // Two affine matrices, the usual case: the product's third column is (+0, +0, 1) exactly,
    // since its sums start from +0, add the zeros A[i][k]·(+0) and end with A[i][2]·1, itself
    // +0 or 1. The other six elements are formed term by term as the checked product forms
    // them; finite results mean that no store on the way failed, else the checked product runs
    // and fails where it must. In the first two rows the last term is A[i][2]·B[2][j] with
    // A[i][2] = +0: a zero with B[2][j]'s sign, B[2][j] being finite whenever the bottom row
    // is. Added to a stored sum it leaves a non-zero sum as it is and gives a zero sum the
    // sign that the rounding of an exact zero gives it, in double as in extended precision.
    if (Affine(A) && Affine(B)) {
        const double z0 = std::copysign(0.0, B.M[2][0]), z1 = std::copysign(0.0, B.M[2][1]);
        const auto sum = [&](int i, int j) { return Unchecked(Unchecked(0.0, A.M[i][0], B.M[0][j]), A.M[i][1], B.M[1][j]); };
        const double c00 = sum(0, 0) + z0, c01 = sum(0, 1) + z1;
        const double c10 = sum(1, 0) + z0, c11 = sum(1, 1) + z1;
        const double c20 = Unchecked(sum(2, 0), A.M[2][2], B.M[2][0]);
        const double c21 = Unchecked(sum(2, 1), A.M[2][2], B.M[2][1]);
        if (AllFinite(c00, c01, c10, c11, c20, c21)) [[likely]] {
            C = TMatrix3 { { { c00, c01, 0 }, { c10, c11, 0 }, { c20, c21, 1 } } };
            return;
        }
    }
    CheckedMatMul(A, B, C);
}

namespace {

// The full computation of RotationAbout, which also fails where it must and leaves M as far
// as it got.
[[gnu::noinline]] void FullRotationAbout(TPoint3 S, SinCos sc, TMatrix3& M)
{
    TPoint3 T { -S.x, -S.y, S.w };
    TMatrix3 move, turn;
    Translation(T, move);
    RotationMatrix(sc, turn);
    MatMul(move, turn, M);
    T.x = -T.x;
    T.y = -T.y;
    Translation(T, move);
    MatMul(M, move, M);
}

void RotationAbout(TPoint3 S, SinCos sc, TMatrix3& M)
{
    if (!FiniteRotationAbout(S, sc, M)) [[unlikely]]
        FullRotationAbout(S, sc, M);
}

// Store(Divide(s, r)) with its sine and cosine, kept in `angle`, which is reused when it came
// from the same bits.
const RollSteps::Angle& Angle(double s, double r, RollSteps::Angle& angle)
{
    const uint64_t sBits = std::bit_cast<uint64_t>(s), rBits = std::bit_cast<uint64_t>(r);
    if (!angle.known || angle.s != sBits || angle.r != rBits) {
        const double stored = Store(Divide(s, r));
        const SinCos sc = SineCosine(stored);
        angle = { sBits, rBits, stored, sc.s, sc.c, true };
    }
    return angle;
}

} // namespace

void RotationAbout(TPoint3 S, double phi, TMatrix3& M)
{
    // A NaN angle fails here, before M is touched.
    RotationAbout(S, SineCosine(phi), M);
}

namespace {

// The first two rows of m1 · m2 for m1 and m2 rotations about points, before the zeros that the
// bottom row of m2 adds: they depend on the two angles alone, so they are kept while both
// angles keep their bits.
const RollSteps::Rows& ProductRows(const TMatrix3& m1, const TMatrix3& m2, double phi1, double phi2, RollSteps::Rows& rows)
{
    const uint64_t bits1 = std::bit_cast<uint64_t>(phi1), bits2 = std::bit_cast<uint64_t>(phi2);
    if (!rows.known || rows.phi1 != bits1 || rows.phi2 != bits2) {
        const auto sum = [&](int i, int j) { return Unchecked(Unchecked(0.0, m1.M[i][0], m2.M[0][j]), m1.M[i][1], m2.M[1][j]); };
        rows = { bits1, bits2, { { sum(0, 0), sum(0, 1) }, { sum(1, 0), sum(1, 1) } }, true };
    }
    return rows;
}

} // namespace

namespace {

// RollMotion after its first angle, a0, step by step as RollMotion below; the turn about S0 is
// the same matrix while S0 and its angle are the same bits (S0.w is not read), and its first
// two rows while the angle is. True when the product's first two rows are kept for both
// angles, which the usual way keeps.
bool SteppedMotion(const TPoint3& S0, const TPoint3& S1, double B, double s1, const RollSteps::Angle& a0, TMatrix3& M, RollSteps& steps)
{
    const uint64_t x = std::bit_cast<uint64_t>(S0.x), y = std::bit_cast<uint64_t>(S0.y);
    const uint64_t phi0 = std::bit_cast<uint64_t>(a0.phi);
    if (!steps.turnKnown || steps.centreX != x || steps.centreY != y || std::bit_cast<uint64_t>(steps.turnPhi) != phi0) {
        const bool sameAngle = steps.turnKnown && std::bit_cast<uint64_t>(steps.turnPhi) == phi0;
        steps.turnKnown = false;
        const SinCos sc0 { a0.sine, a0.cosine };
        double m20 = 0, m21 = 0;
        if (sameAngle && FiniteTurnRow(S0, sc0, m20, m21)) {
            steps.turn0.M[2][0] = m20;
            steps.turn0.M[2][1] = m21;
        } else {
            RotationAbout(S0, sc0, steps.turn0);
        }
        steps.centreX = x;
        steps.centreY = y;
        steps.turnPhi = a0.phi;
        steps.turnKnown = true;
    }
    const TMatrix3& m1 = steps.turn0;
    TPoint3 carried;
    Transform(S1, m1, carried);
    const RollSteps::Angle& a1 = Angle(s1, B, steps.aboutCarried);
    const SinCos sc1 { a1.sine, a1.cosine };

    // M := m1 · m2, m2 the turn about `carried`, as MatMul forms the product of two affine
    // matrices: m2's first two rows are those of every turn by its angle, so the product's
    // first two rows are those kept for the two angles, plus the zeros that MatMul adds there
    // (with the signs of m2's bottom row); only the bottom row is summed anew. The first two
    // rows are sums of two products of sines and cosines, always finite, so finite bottom
    // sums mean that MatMul would not fail. Else the two steps run in full and fail where they
    // must.
    TMatrix3 m2;
    double m20 = 0, m21 = 0;
    if (FiniteTurnRow(carried, sc1, m20, m21)) [[likely]] {
        TurnRows(sc1, m2);
        const RollSteps::Rows& rows = ProductRows(m1, m2, a0.phi, a1.phi, steps.rows);
        const double c20 = Unchecked(Unchecked(Unchecked(0.0, m1.M[2][0], m2.M[0][0]), m1.M[2][1], m2.M[1][0]), 1.0, m20);
        const double c21 = Unchecked(Unchecked(Unchecked(0.0, m1.M[2][0], m2.M[0][1]), m1.M[2][1], m2.M[1][1]), 1.0, m21);
        if (std::isfinite(c20) && std::isfinite(c21)) [[likely]] {
            const double z0 = std::copysign(0.0, m20), z1 = std::copysign(0.0, m21);
            M = TMatrix3 { { { rows.sum[0][0] + z0, rows.sum[0][1] + z1, 0 },
                             { rows.sum[1][0] + z0, rows.sum[1][1] + z1, 0 },
                             { c20, c21, 1 } } };
            return true;
        }
    }
    RotationAbout(carried, sc1, m2);
    MatMul(m1, m2, M);
    return false;
}

// The steps of SteppedMotion in an animation's usual frame, when both angles, the turn's angle
// and the product's first two rows are kept for the motion's arc and radii (steps.kept) and S1
// is a placed point: the same sums, unchecked, and one test at the end. The motion's last two
// sums take in, through sums and products, every value formed before them, and an infinity or
// a NaN anywhere stays one to the end; so finite last sums mean that no store on the way
// failed, and the values are those that the steps store. Then M, the turn's bottom row and its
// centre are written; else nothing is, and false tells the caller to take the steps, which
// fail where they must.
bool KeptMotion(const TPoint3& S0, const TPoint3& S1, TMatrix3& M, RollSteps& steps)
{
    if (S1.w != 1) return false;
    const RollSteps::Angle& a0 = steps.about0;
    const RollSteps::Angle& a1 = steps.aboutCarried;
    const RollSteps::Rows& rows = steps.rows;
    const TMatrix3& m1 = steps.turn0;
    const uint64_t x = std::bit_cast<uint64_t>(S0.x), y = std::bit_cast<uint64_t>(S0.y);
    const bool moved = steps.centreX != x || steps.centreY != y;
    double t20 = m1.M[2][0], t21 = m1.M[2][1];
    if (moved) TurnRow(S0.x, S0.y, SinCos { a0.sine, a0.cosine }, t20, t21);
    const double cx = Unchecked(Unchecked(Unchecked(0.0, S1.x, m1.M[0][0]), S1.y, m1.M[1][0]), 1.0, t20);
    const double cy = Unchecked(Unchecked(Unchecked(0.0, S1.x, m1.M[0][1]), S1.y, m1.M[1][1]), 1.0, t21);
    double m20 = 0, m21 = 0;
    TurnRow(cx, cy, SinCos { a1.sine, a1.cosine }, m20, m21);
    const double b00 = a1.cosine + 0.0, b01 = a1.sine + 0.0, b10 = -a1.sine + 0.0;
    const double c20 = Unchecked(Unchecked(Unchecked(0.0, t20, b00), t21, b10), 1.0, m20);
    const double c21 = Unchecked(Unchecked(Unchecked(0.0, t20, b01), t21, b00), 1.0, m21);
    if (!std::isfinite(c20) || !std::isfinite(c21)) [[unlikely]]
        return false;
    if (moved) {
        steps.turn0.M[2][0] = t20;
        steps.turn0.M[2][1] = t21;
        steps.centreX = x;
        steps.centreY = y;
    }
    // The zeros with the signs of m20 and m21, which are finite here, as their products with
    // +0; formed and added in extended precision, where adding a zero is exact as in double,
    // so that m20 and m21 need not come back as a pair from where they were stored.
    const Ext z0 = static_cast<Ext>(m20) * 0.0L, z1 = static_cast<Ext>(m21) * 0.0L;
    M = TMatrix3 { { { static_cast<double>(rows.sum[0][0] + z0), static_cast<double>(rows.sum[0][1] + z1), 0 },
                     { static_cast<double>(rows.sum[1][0] + z0), static_cast<double>(rows.sum[1][1] + z1), 0 },
                     { c20, c21, 1 } } };
    return true;
}

} // namespace

bool KeptRollMotion(const TPoint3& S0, const TPoint3& S1, double A, double B, double s, bool inside, TMatrix3& M, RollSteps& steps)
{
    return steps.kept && steps.arc == std::bit_cast<uint64_t>(s) && steps.fixedRadius == std::bit_cast<uint64_t>(A) &&
        steps.rollingRadius == std::bit_cast<uint64_t>(B) && steps.inside == inside && KeptMotion(S0, S1, M, steps);
}

void RollMotion(const TPoint3& S0, const TPoint3& S1, double A, double B, double s, bool inside, TMatrix3& M, RollSteps& steps)
{
    if (KeptRollMotion(S0, S1, A, B, s, inside, M, steps)) [[likely]]
        return;
    const uint64_t sBits = std::bit_cast<uint64_t>(s), aBits = std::bit_cast<uint64_t>(A), bBits = std::bit_cast<uint64_t>(B);
    // The steps themselves; what they keep is told whole only once they have all run.
    steps.kept = false;
    const RollSteps::Angle& a0 = Angle(s, A, steps.about0);
    if (SteppedMotion(S0, S1, B, inside ? -s : s, a0, M, steps)) {
        steps.arc = sBits;
        steps.fixedRadius = aBits;
        steps.rollingRadius = bBits;
        steps.inside = inside;
        steps.kept = true;
    }
}

void RollMotion(TPoint3 S0, TPoint3 S1, double A, double B, double s, bool inside, TMatrix3& M)
{
    TMatrix3 m1, m2;
    RotationAbout(S0, Store(Divide(s, A)), m1);
    TPoint3 carried;
    Transform(S1, m1, carried);
    RotationAbout(carried, Store(Divide(inside ? -s : s, B)), m2);
    MatMul(m1, m2, M);
}

} // namespace rollograph
