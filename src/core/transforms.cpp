#include "core/transforms.h"

#include "core/fp.h"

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
    RotationMatrix(SineCosine(phi), M);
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
    // A NaN angle fails here, before M is touched.
    const SinCos sc = SineCosine(phi);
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
