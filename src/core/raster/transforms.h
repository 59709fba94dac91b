#pragma once
// Plane transforms in homogeneous coordinates. Points are row vectors: the image of P under M
// is P·M, and the product A·B applies A first. Every operation reads all of its inputs before it
// writes, so an output may be the same object as an input. Each matrix element and point
// component is accumulated term by term in extended precision and rounded to double after
// every addition. Arithmetic errors throw FpError (core/numbers/fp.h); what has been written
// before the error stays.

#include "core/numbers/fp.h"

#include <bit>
#include <cstdint>

namespace rollograph {

// x, y and the weight w. Points the mechanism places have w = 1.
struct TPoint3 {
    double x = 0, y = 0, w = 0;
    bool operator==(const TPoint3&) const = default;
};

// M[row][column]; every matrix built here has the third column (0, 0, 1).
struct TMatrix3 {
    double M[3][3] = { };
    bool operator==(const TMatrix3&) const = default;
};

// Q := P·M.
inline void Transform(const TPoint3& P, const TMatrix3& M, TPoint3& Q);
// Q1 := P1·M, then Q2 := P2·M, for P2 not the same object as Q1.
inline void TransformPair(const TPoint3& P1, const TPoint3& P2, const TMatrix3& M, TPoint3& Q1, TPoint3& Q2);
// The translation by (V.x, V.y); V.w is not read.
void Translation(TPoint3 V, TMatrix3& M);
// The rotation by phi radians about the origin, counter-clockwise. For |phi| >= 2^63 sine and
// cosine are both taken as 0.
void Rotation(double phi, TMatrix3& M);
// C := A·B.
void MatMul(const TMatrix3& A, const TMatrix3& B, TMatrix3& C);
// The rotation by phi about (S.x, S.y): translation(-S) · rotation(phi) · translation(S).
void RotationAbout(TPoint3 S, double phi, TMatrix3& M);
// One rolling step: the circle of radius B about S1 rolls the arc s along the fixed circle of
// radius A about S0, outside or inside. M is written only at the end, so a failing division
// (A = 0 or B = 0) leaves it unchanged.
void RollMotion(TPoint3 S0, TPoint3 S1, double A, double B, double s, bool inside, TMatrix3& M);

// What one call site of RollMotion computes alike frame after frame: both angles with their
// sines and cosines, and the turn about S0, while their inputs keep the same bits. A value is
// reused only for the very inputs it came from, so the motion is bit for bit the one computed
// afresh and fails where that fails. Scratch of an animation: a default one holds nothing.
struct RollSteps {
    struct Angle {
        uint64_t s = 0, r = 0;  // the bits of the arc and the radius it came from
        double phi = 0, sine = 0, cosine = 0;
        bool known = false;
    };
    // The first two rows of the motion, less its zeros, for the two angles with these bits.
    struct Rows {
        uint64_t phi1 = 0, phi2 = 0;
        double sum[2][2] = { };
        bool known = false;
    };
    Angle about0, aboutCarried;
    uint64_t centreX = 0, centreY = 0;  // the bits of S0 for `turn0`, with about0.phi
    double turnPhi = 0;
    TMatrix3 turn0;
    bool turnKnown = false;
    Rows rows;
    // Both angles, the turn's angle and the rows are those of the arc, the radii and the side
    // with these bits.
    uint64_t arc = 0, fixedRadius = 0, rollingRadius = 0;
    bool inside = false;
    bool kept = false;
};

// RollMotion, reusing what `steps` holds and keeping what it computes there.
void RollMotion(const TPoint3& S0, const TPoint3& S1, double A, double B, double s, bool inside, TMatrix3& M, RollSteps& steps);
// That RollMotion's usual case alone, which cannot fail: true, with M written (and the turn
// about S0 kept), when `steps` keeps the angles and rows for these arc, radii and side and every
// sum is finite. False, with M and `steps` untouched, when RollMotion would take its steps.
bool KeptRollMotion(const TPoint3& S0, const TPoint3& S1, double A, double B, double s, bool inside, TMatrix3& M, RollSteps& steps);
// TransformPair's usual case alone, which cannot fail: false, with Q1 and Q2 untouched, when
// TransformPair would take the two Transforms.
inline bool UsualTransformPair(const TPoint3& P1, const TPoint3& P2, const TMatrix3& M, TPoint3& Q1, TPoint3& Q2);

namespace transforms_detail {
// The checked computation of Transform, which fails where it must.
void TransformChecked(TPoint3 P, TMatrix3 M, TPoint3& Q);

// acc + a * b in extended precision, rounded to double without a check: a store that would
// fail gives an infinity or a NaN, which every later sum of finite terms keeps non-finite.
inline double Unchecked(double acc, double a, double b)
{
    return static_cast<double>(static_cast<Ext>(acc) + static_cast<Ext>(a) * static_cast<Ext>(b));
}

// The third column (+0, +0, 1) that every matrix built here has.
inline bool Affine(const TMatrix3& M)
{
    return std::bit_cast<uint64_t>(M.M[0][2]) == 0 && std::bit_cast<uint64_t>(M.M[1][2]) == 0 && M.M[2][2] == 1;
}
} // namespace transforms_detail

inline void Transform(const TPoint3& P, const TMatrix3& M, TPoint3& Q)
{
    // A placed point (w = 1) and an affine matrix, the usual case: the weight comes out 1
    // exactly, since x·(+0) and y·(+0) are zeros and a zero added to the +0 the sum starts from
    // is +0. The other two sums are formed term by term as the checked computation forms them;
    // finite results mean that no store on the way failed, else that computation runs and
    // fails where it must. Inline, since the animation transforms eight points a frame.
    using transforms_detail::Unchecked;
    if (P.w == 1 && transforms_detail::Affine(M)) {
        const double x = Unchecked(Unchecked(Unchecked(0.0, P.x, M.M[0][0]), P.y, M.M[1][0]), 1.0, M.M[2][0]);
        const double y = Unchecked(Unchecked(Unchecked(0.0, P.x, M.M[0][1]), P.y, M.M[1][1]), 1.0, M.M[2][1]);
        if (std::isfinite(x) && std::isfinite(y)) [[likely]] {
            Q = { x, y, 1 };
            return;
        }
    }
    transforms_detail::TransformChecked(P, M, Q);
}

inline bool UsualTransformPair(const TPoint3& P1, const TPoint3& P2, const TMatrix3& M, TPoint3& Q1, TPoint3& Q2)
{
    // Transform's usual case for both points, with one test for the four sums: v - v is +0
    // for a finite v and NaN else. Q1 is not P2, so writing both results at the end writes
    // what two Transforms write.
    using transforms_detail::Unchecked;
    if (P1.w != 1 || P2.w != 1 || !transforms_detail::Affine(M)) return false;
    const double x1 = Unchecked(Unchecked(Unchecked(0.0, P1.x, M.M[0][0]), P1.y, M.M[1][0]), 1.0, M.M[2][0]);
    const double y1 = Unchecked(Unchecked(Unchecked(0.0, P1.x, M.M[0][1]), P1.y, M.M[1][1]), 1.0, M.M[2][1]);
    const double x2 = Unchecked(Unchecked(Unchecked(0.0, P2.x, M.M[0][0]), P2.y, M.M[1][0]), 1.0, M.M[2][0]);
    const double y2 = Unchecked(Unchecked(Unchecked(0.0, P2.x, M.M[0][1]), P2.y, M.M[1][1]), 1.0, M.M[2][1]);
    if (((x1 - x1) + (y1 - y1)) + ((x2 - x2) + (y2 - y2)) != 0) [[unlikely]]
        return false;
    Q1 = { x1, y1, 1 };
    Q2 = { x2, y2, 1 };
    return true;
}

inline void TransformPair(const TPoint3& P1, const TPoint3& P2, const TMatrix3& M, TPoint3& Q1, TPoint3& Q2)
{
    // Anything but the usual case takes the two Transforms, which fail where they must.
    if (UsualTransformPair(P1, P2, M, Q1, Q2)) [[likely]]
        return;
    Transform(P1, M, Q1);
    Transform(P2, M, Q2);
}

} // namespace rollograph
