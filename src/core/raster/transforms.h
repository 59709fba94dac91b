#pragma once
// Plane transforms in homogeneous coordinates. Points are row vectors: the image of P under M
// is P·M, and the product A·B applies A first. Every operation takes its inputs by value, so
// an output may be the same object as an input. Each matrix element and point component is
// accumulated term by term in extended precision and rounded to double after every addition.
// Arithmetic errors throw FpError (core/numbers/fp.h); what has been written before the error stays.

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
void Transform(TPoint3 P, TMatrix3 M, TPoint3& Q);
// The translation by (V.x, V.y); V.w is not read.
void Translation(TPoint3 V, TMatrix3& M);
// The rotation by phi radians about the origin, counter-clockwise. For |phi| >= 2^63 sine and
// cosine are both taken as 0.
void Rotation(double phi, TMatrix3& M);
// C := A·B.
void MatMul(TMatrix3 A, TMatrix3 B, TMatrix3& C);
// The rotation by phi about (S.x, S.y): translation(-S) · rotation(phi) · translation(S).
void RotationAbout(TPoint3 S, double phi, TMatrix3& M);
// One rolling step: the circle of radius B about S1 rolls the arc s along the fixed circle of
// radius A about S0, outside or inside. M is written only at the end, so a failing division
// (A = 0 or B = 0) leaves it unchanged.
void RollMotion(TPoint3 S0, TPoint3 S1, double A, double B, double s, bool inside, TMatrix3& M);

} // namespace rollograph
