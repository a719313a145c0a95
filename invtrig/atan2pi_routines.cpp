// Special-case routines of atan2pi, f32 and f64.
//
// atan2(y, x)/pi of one lane from scratch: the arctangent of the quotient of
// the magnitudes in double-double arithmetic (invtrig/atan2_dd.h: the
// polynomial alone below 0.125, the breakpoint table above), placed in its
// quadrant, then scaled by 1/pi: in one f64 product rounded to f32 by the f32
// routine, in two parts by the f64 routine, which also scales tiny quotients
// by 2^82 so that only the final scaling enters the subnormal range.  Every
// step is one IEEE double operation rounded to nearest, in the order
// written.  Always status 0.
#include "frame/status.h"
#include "invtrig/atan2_dd.h"
#include "invtrig/atan2_entry.h"
#include "invtrig/dd.h"
#include "invtrig/invtrig.h"
#include "invtrig_tables.h"  // generators/invtrig_tables.cpp

namespace nepa::invtrig {

namespace {

constexpr double kInvPi = 0.31830988618379069;
constexpr double kIPH = 0.31830988824367523, kIPL = -2.0598845603958264e-09;
constexpr double k2p1022 = 4.4942328371557898e+307, k2m1022 = 2.2250738585072014e-308;
constexpr double k2p82 = 4.8357032784585167e+24, k2m82 = 2.0679515313825692e-25;

// The f32 routine's delivery: W with the sign of y, times 1/pi, to f32.
NEPA_INLINE int give32(float* rp, double W, unsigned sy) {
    put(rp, float(with_sign(W, sy) * kInvPi));
    return ok;
}
NEPA_INLINE int give64(double* rp, double v, unsigned sy) {
    put(rp, with_sign(v, sy));
    return ok;
}

template <class T> int atan2pi_routine(const T* yp, const T* xp, T* rp) {
    // Each element type's routine holds its own copy of the table.
    static constexpr uint64_t tab[228] = {NEPA_ATAN_BREAKPOINTS};
    constexpr bool f32 = sizeof(T) == 4;

    Atan2Args a;
    // Constant angles: f32 through W = hi + lo of the angle, f64 as the
    // exact quarter.
    auto angle = [&](QuarterTurn q) {
        if constexpr (f32) return give32(rp, sum(q.hi, q.lo), a.sy);
        else return give64(rp, 0.25 * q.k, a.sy);
    };
    if (atan2_entry(yp, xp, rp, a, angle)) return ok;
    const double y = a.y, x = a.x;
    const unsigned sy = a.sy, sx = a.sx;
    const int Ey = a.ey, Ex = a.ex;

    const int k = Ey - Ex;
    if (k <= -54) {  // tiny ratio
        if (sx) return angle(kPi);
        if constexpr (f32) {
            const double R = abs_of(y) / abs_of(x);
            const float Rf = float(R);
            const double W = exp_field(Rf) == 0 ? double(Rf * Rf) + R : R * (1.0 + R);
            return give32(rp, W, sy);
        } else {
            double Y = abs_of(y), X = abs_of(x), iph = kIPH, ipl = kIPL;
            if (Ey <= 53) {
                Y = Y * k2p82;
                iph = kIPH * k2m82;
                ipl = kIPL * k2m82;
            }
            const Split ys = split(Y);
            const bool xscaled = Ex >= 2017;
            if (xscaled) X = X * k2m82;
            const Split xs = split(X);
            const double rho = 1.0 / xs.h;
            double rh = split_hi(rho);
            const double e = (1.0 - xs.h * rh) - xs.l * rh;
            double ka = ((e + 1.0) * e) * rh;
            double Q0 = ys.h * rh;
            double Qc = ((ys.l * ka) + (ka * ys.h)) + rh * ys.l;
            double Q = Q0 + Qc;
            double Ql = Qc + (Q0 - Q);
            const double p = (xscaled ? Q * k2m82 : Q) * iph;
            const bool qscaled = exp_field(p) <= 60;
            if (qscaled) {
                rh = rh * k2p82;
                ka = ka * k2p82;
                Q0 = ys.h * rh;
                Qc = ((ys.l * ka) + (ys.h * ka)) + rh * ys.l;
                Q = Q0 + Qc;
                Ql = Qc + (Q0 - Q);
            }
            const Split qs = split(Q);
            const double Qt = Ql + qs.l;
            double r = iph * qs.h + (((ipl * Qt) + (qs.h * ipl)) + iph * Qt);
            if (qscaled) r = r * k2m82;
            if (xscaled) r = r * k2m82;
            return give64(rp, r, sy);
        }
    }
    if (k >= 54) {  // huge ratio
        if (k >= 74) return angle(kPio2);
        const double u = kPio2.lo - x / abs_of(y);
        if constexpr (f32) return give32(rp, u + kPio2.hi, sy);
        else return give64(rp, kPio2.hi * kIPH + (((kIPL * u) + (kPio2.hi * kIPL)) + u * kIPH), sy);
    }

    const Angle t = atan2_dd<T>(a, tab, k2p1022, k2m1022);
    if constexpr (f32) {
        return give32(rp, t.hi + t.lo, sy);
    } else {
        const Split us = split(t.hi);
        const double Lt = t.lo + us.l;
        return give64(rp, kIPH * us.h + (((kIPL * Lt) + (kIPL * us.h)) + kIPH * Lt), sy);
    }
}

} // namespace

int atan2pi_f32_special(const float* y, const float* x, float* r) { return atan2pi_routine(y, x, r); }
int atan2pi_f64_special(const double* y, const double* x, double* r) { return atan2pi_routine(y, x, r); }

} // namespace nepa::invtrig
