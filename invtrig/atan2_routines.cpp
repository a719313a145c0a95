// Special-case routines of atan2, f32 and f64.
//
// Each computes atan2(y, x) of one lane from scratch in double-double
// arithmetic (invtrig/atan2_dd.h: the quotient of the magnitudes, reduced
// against a breakpoint from the arctangent table or, below 0.125, taken
// directly by the polynomial, then placed in its quadrant), with the sign of
// y.  The f32 routine widens its arguments exactly, runs the same steps and
// rounds once at the end.  Every step is one IEEE double operation
// rounded to nearest, in the order written.  Always status 0.
#include "frame/status.h"
#include "invtrig/atan2_dd.h"
#include "invtrig/atan2_entry.h"
#include "invtrig/dd.h"
#include "invtrig/invtrig.h"
#include "invtrig_tables.h"  // generators/invtrig_tables.cpp

namespace nepa::invtrig {

namespace {

constexpr double k2p1022 = 4.49423283715579e+307, k2m1022 = 2.2250738585072014e-308;

template <class T> NEPA_INLINE int finish(T* rp, double R, unsigned sy) {
    R = with_sign(R, sy);
    if constexpr (sizeof(T) == 4) put(rp, float(R));
    else put(rp, R);
    return ok;
}

template <class T> int atan2_routine(const T* yp, const T* xp, T* rp) {
    // Each element type's routine holds its own copy of the table.
    static constexpr uint64_t tab[228] = {NEPA_ATAN_BREAKPOINTS};
    constexpr bool f32 = sizeof(T) == 4;

    Atan2Args a;
    if (atan2_entry(yp, xp, rp, a, [&](QuarterTurn q) { finish(rp, q.k == 0 ? 0.0 : sum(q.hi, q.lo), a.sy); }))
        return ok;
    const double Y = a.y, X = a.x;
    const unsigned sy = a.sy, sx = a.sx;
    const int ey = a.ey, ex = a.ex;

    const int D = ey - ex;
    if (D <= -54) {  // |y| far below |x|
        if (sx) return finish(rp, sum(kPi.hi, kPi.lo), sy);
        const double q = abs_of(Y) / abs_of(X);
        double R;
        if constexpr (f32) {
            const float qT = float(q);
            R = exp_field(qT) == 0 ? double(qT * qT) + q : q * (1.0 + q);
        } else {
            R = exp_field(q) == 0 ? q * q + q : q * (1.0 + q);
        }
        return finish(rp, R, sy);
    }
    if (D >= 74) return finish(rp, sum(kPio2.hi, kPio2.lo), sy);
    if (D >= 54) return finish(rp, (kPio2.lo - X / abs_of(Y)) + kPio2.hi, sy);

    const Angle t = atan2_dd<T>(a, tab, k2p1022, k2m1022);
    return finish(rp, t.hi + t.lo, sy);
}

} // namespace

int atan2_f32_special(const float* y, const float* x, float* r) { return atan2_routine(y, x, r); }
int atan2_f64_special(const double* y, const double* x, double* r) { return atan2_routine(y, x, r); }

} // namespace nepa::invtrig
