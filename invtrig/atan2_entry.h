// The first steps of the atan2 and atan2pi routines, f32 and f64: the
// arguments quieted by a product with 1 in their own precision, a NaN
// result, the widening to f64, the cases whose angle is a constant (an
// infinity, a zero).  The routines differ only in how they deliver a
// constant angle: atan2 as the angle itself, atan2pi as the angle over pi
// (the f32 routine through the f64 angle times 1/pi, the f64 routine as the
// exact quarter).
#pragma once

#include <stdint.h>

#include "frame/scalar.h"
#include "invtrig/dd.h"

namespace nepa::invtrig {

// y and x as f64 with their sign bits and exponent fields.
struct Atan2Args {
    double y, x;
    unsigned sy, sx;
    int ey, ex;
};

// The angles that infinities and zeros give, before the sign of y: k pi/4
// for k = 0 .. 4, as the f64 sums of the two parts.
struct QuarterTurn {
    int k;
    double hi, lo;
};
constexpr QuarterTurn kZero = {0, 0.0, 0.0};
constexpr QuarterTurn kPio4 = {1, 0.7853981633974483, 3.061616997868383e-17};
constexpr QuarterTurn kPio2 = {2, 1.5707963267948966, 6.123233995736766e-17};
constexpr QuarterTurn k3Pio4 = {3, 2.356194490192345, 9.184850993605148e-17};
constexpr QuarterTurn kPi = {4, 3.141592653589793, 1.2246467991473532e-16};

// Settles the NaN and constant cases, writing the slot (a constant through
// `give`, called with the quarter turn); returns false when the general
// steps take over with `a`.
template <class T, class Give> NEPA_INLINE bool atan2_entry(const T* yp, const T* xp, T* rp, Atan2Args& a, Give give) {
    const T y1 = *yp * opaque(T(1)), x1 = *xp * opaque(T(1));  // quiets a signalling NaN
    if (is_nan(y1) || is_nan(x1)) {
        put(rp, T(y1 + x1));
        return true;
    }
    a.y = y1;
    a.x = x1;
    a.sy = unsigned(bits(a.y) >> 63);
    a.sx = unsigned(bits(a.x) >> 63);
    a.ey = exp_field(a.y);
    a.ex = exp_field(a.x);
    if (a.ey == 0x7ff) {
        if (a.ex != 0x7ff) give(kPio2);
        else give(a.sx ? k3Pio4 : kPio4);
        return true;
    }
    if (a.ex == 0x7ff || a.y == 0.0) {  // zeros: the kernels settle these lanes themselves
        give(a.sx ? kPi : kZero);
        return true;
    }
    if (a.x == 0.0) {
        give(kPio2);
        return true;
    }
    return false;
}

// The f64 sum of a constant's two parts, formed at run time.
NEPA_INLINE double sum(double hi, double lo) { return opaque(hi) + lo; }

} // namespace nepa::invtrig
