// The double-double arctangent of |y/x| that the atan2 and atan2pi routines,
// f32 and f64, share for their general case, placed in its quadrant.
//
// The magnitudes are scaled by one power of two, exactly: |y| into [1, 2)
// and |x| by the same factor (an f64 |y| in the subnormal or the top binade
// by 2^1022 or 2^-1022 instead).  The rounded quotient q = |y|/|x| picks the
// path.  Below 0.125, t = Y/X directly, atan(t) = t + t s Q(s); above, the
// breakpoint b of q reduces it: atan(Y/X) = atan(b) + atan(t) with
// t = (Y - X b)/(X + Y b), the products with b exact (b has three
// significant bits, the halves of X and Y at most 27), and atan(b) from the
// table in two parts.  The quotient is one double-double division: a 26-bit
// reciprocal of the divisor's high half, corrected to second order.  For
// x < 0 the angle is pi - atan.  Every step is one IEEE double operation
// rounded to nearest, in the order written.
#pragma once

#include <stdint.h>

#include "frame/poly.h"
#include "frame/scalar.h"
#include "invtrig/atan2_entry.h"
#include "invtrig/dd.h"

namespace nepa::invtrig {

// Q(s) = c1 + c2 s + ... + c7 s^6, atan(t) ~ t + t s Q(s), s = t^2, |t| <= 1/8.
// The breakpoint table above 0.125 leaves |t| below 0.112.
struct AtanSeries {
    double c7 = -0.06313688776899645;  // 0xbfb029bd34239994
    double c6 = 0.07683539769703819;   // 0x3fb3ab7c1048afd1
    double c5 = -0.0909079559611586;   // 0xbfb745be69cca475
    double c4 = 0.11111110301985087;   // 0x3fbc71c6f9b157d3
    double c3 = -0.1428571428262597;   // 0xbfc2492492382a27
    double c2 = 0.19999999999994408;   // 0x3fc99999999991bb
    double c1 = -0.3333333333333333;   // 0xbfd5555555555555
};
constexpr AtanSeries kAtan{};
// Its record (frame/poly.h).
constexpr auto atan2_poly = approx::f64("atan2 and atan2pi routines", approx::Fn::atan, 0.125)
    .relative("2.51879464078e-19")
    .x(1).vs(3, 2, kAtan.c1, kAtan.c2, kAtan.c3, kAtan.c4, kAtan.c5, kAtan.c6, kAtan.c7);

NEPA_INLINE double atan_q(double s) {
    return horner(s, kAtan.c7, kAtan.c6, kAtan.c5, kAtan.c4, kAtan.c3, kAtan.c2, kAtan.c1);
}

// An angle as a double-double hi + lo.
struct Angle {
    double hi, lo;
};

// s = a + b rounded and its rounding error e, s + e = a + b exactly, for
// either order of magnitudes.
NEPA_INLINE void two_sum(double a, double b, double& s, double& e) {
    s = a + b;
    const double v = b - s;
    e = (a + v) + (b - (s + v));
}

// a + b of two angles: the high parts summed exactly, the low parts added.
NEPA_INLINE Angle angle_sum(Angle a, Angle b) {
    double s, e;
    two_sum(a.hi, b.hi, s, e);
    return {s, (b.lo + e) + a.lo};
}

// a + p1 + p2, p1 + p2 a product split exactly (|p2| the smaller), with the
// sum's high half of 26 bits.
NEPA_INLINE Split sum_split(double a, double p1, double p2) {
    const double p = p1 + p2;
    double s, e;
    two_sum(p, a, s, e);
    const double h = split_hi(s);
    return {h, (e + ((p1 - p) + p2)) + (s - h)};
}

// n/d for n = n.h + n.l and d = d.h + d.l, n.h and d.h of at most 26 bits
// (their products with the 26-bit reciprocal exact): the quotient's rounded
// sum t and its halves h (26 bits) + l.
struct Quotient {
    double t, h, l;
};
NEPA_INLINE Quotient quotient(Split n, Split d) {
    const double r = split_hi(1.0 / d.h);
    const double e = (1.0 - d.h * r) - d.l * r;
    const double c = ((e + 1.0) * e) * r;
    const double A = r * n.h;
    const double B = ((c * n.l) + (n.h * c)) + (r * n.l);
    const double t = A + B;
    const double h = split_hi(t);
    return {t, h, ((A - t) + B) + (t - h)};
}

// atan(t) ~ t + t W, W = s Q(s), for t = t.h + t.l and s = v^2, v the
// rounded t.
NEPA_INLINE Angle atan_series(double v, Quotient t) {
    const double s = v * v;
    const Split w = split(s * atan_q(s));
    const double H = w.h * t.h;
    double hi, e;
    two_sum(t.h, H, hi, e);
    return {hi, (t.l + e) + (((w.l * t.l) + (w.h * t.l)) + (w.l * t.h))};
}

// atan2(|y|, x) in [0, pi] for the general case of a: y and x finite and
// nonzero, their exponents less than 54 apart.
// Each routine passes its own copy of the breakpoint table (atan(b_j) in two
// parts, pair j at 2j) and of the scale factors 2^1022 and 2^-1022.
template <class T>
NEPA_INLINE Angle atan2_dd(const Atan2Args& a, const uint64_t (&tab)[228], double p1022, double m1022) {
    constexpr bool f64 = sizeof(T) == 8;
    const double q = abs_of(a.y) / abs_of(a.x);
    double Y, X;
    if (f64 && a.ey == 0) {
        Y = abs_of(a.y) * p1022;
        X = abs_of(a.x) * p1022;
    } else if (f64 && a.ey >= 2046) {
        Y = abs_of(a.y) * m1022;
        X = abs_of(a.x) * m1022;
    } else {
        Y = from_bits<double>((bits(a.y) & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
        X = abs_of(a.x) * from_bits<double>(uint64_t(2046 - a.ey) << 52);
    }
    const Split xs = split(X), ys = split(Y);
    Angle r;
    if (q < 0.125) {
        r = atan_series(q, quotient(ys, xs));
    } else {
        int j;
        const double b = breakpoint(q, j);
        const Split n = sum_split(Y, (xs.h * b) * -1.0, (xs.l * b) * -1.0);
        const Split d = sum_split(X, ys.h * b, ys.l * b);
        const Quotient t = quotient(n, d);
        r = angle_sum({from_bits<double>(tab[2 * j]), from_bits<double>(tab[2 * j + 1])}, atan_series(t.t, t));
    }
    if (a.sx) r = {neg(r.hi), neg(r.lo)};
    return angle_sum(a.sx ? Angle{kPi.hi, kPi.lo} : Angle{0.0, 0.0}, r);
}

} // namespace nepa::invtrig
