#include "core/transforms.h"

#include "core/fp.h"

#include <cmath>

namespace rollograph {

namespace {

// acc + a * b with the product and the sum in extended precision, rounded once to double.
inline double Accumulate(double acc, double a, double b)
{
    return Store(static_cast<Ext>(acc) + static_cast<Ext>(a) * static_cast<Ext>(b));
}

constexpr double kTwoTo63 = 9223372036854775808.0;

} // namespace

void Transform(TPoint3 P, TMatrix3 M, TPoint3& Q)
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
    double s = 0, c = 0;
    if (!(std::fabs(phi) >= kTwoTo63)) {
        s = Store(std::sin(static_cast<Ext>(phi)));
        c = Store(std::cos(static_cast<Ext>(phi)));
    }
    M = TMatrix3 { };
    M.M[0][0] = c;
    M.M[0][1] = s;
    M.M[1][0] = -s;
    M.M[1][1] = c;
    M.M[2][2] = 1;
}

void MatMul(TMatrix3 A, TMatrix3 B, TMatrix3& C)
{
    // A and B are copies, so C may be either of the caller's matrices.
    C = TMatrix3 { };
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) C.M[i][j] = Accumulate(C.M[i][j], A.M[i][k], B.M[k][j]);
}

void RotationAbout(TPoint3 S, double phi, TMatrix3& M)
{
    TPoint3 T { -S.x, -S.y, S.w };
    TMatrix3 move, turn;
    Translation(T, move);
    Rotation(phi, turn);
    MatMul(move, turn, M);
    T.x = -T.x;
    T.y = -T.y;
    Translation(T, move);
    MatMul(M, move, M);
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
