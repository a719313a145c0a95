// Special-case routines of atan2, f32 and f64.
//
// Each computes atan2(y, x) of one lane from scratch in double-double
// arithmetic: the quotient of the magnitudes, reduced against a breakpoint
// b from the arctangent table (atan(q) = atan(b) + atan((q - b)/(1 + q b)))
// or, below 0.125, taken directly by the polynomial, then placed in its
// quadrant.  The f32 routine widens its arguments exactly, runs the same
// steps and rounds once at the end.  Every step is one IEEE double operation
// rounded to nearest, in the order written.  Always status 0.
#include "frame/status.h"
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

    // General case.
    const double mhi = sx ? kPi.hi : 0.0, mlo = sx ? kPi.lo : 0.0;
    const double q = abs_of(Y) / abs_of(X);
    double Ya;
    int k;
    if (!f32 && ey == 0) {
        Ya = abs_of(Y) * k2p1022;
        k = -1022;
    } else if (!f32 && ey >= 2046) {
        Ya = abs_of(Y) * k2m1022;
        k = 1022;
    } else {
        Ya = from_bits<double>((bits(Y) & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
        k = ey - 1023;
    }
    const double Xa = abs_of(X) * from_bits<double>(uint64_t((1023 - k) & 0x7ff) << 52);

    double Rhi, Rlo;
    if (q < 0.125) {
        const Split xs = split(Xa), ys = split(Ya);
        const double r = split_hi(1.0 / xs.h);
        const double e = (1.0 - xs.h * r) - xs.l * r;
        const double c = ((e + 1.0) * e) * r;
        const double A = r * ys.h;
        const double B = ((c * ys.l) + (ys.h * c)) + (r * ys.l);
        const double S1 = A + B;
        const double Qh = split_hi(S1);
        const double Ql = ((A - S1) + B) + (S1 - Qh);
        const double s = q * q;
        const double W = atan_q(s) * s;
        const Split ws = split(W);
        const double H = ws.h * Qh;
        Rhi = H + Qh;
        const double G = H - Rhi;
        Rlo = (Ql + ((Qh + G) + (H - (Rhi + G)))) + (((ws.l * Ql) + (ws.h * Ql)) + (ws.l * Qh));
    } else {
        int j;
        const double b = breakpoint(q, j);
        const Split xs = split(Xa);
        const double Pl = (xs.l * b) * -1.0;
        const double Pm = (xs.h * b) * -1.0 + Pl;
        const double N = Ya + Pm;
        const double V = Ya - N;
        const double Nh = split_hi(N);
        const double Nl = ((((Pm + V) + (Ya - (N + V))) + (((xs.h * b) * -1.0 - Pm) + Pl)) + (N - Nh));
        const Split ys = split(Ya);
        const double YB = (ys.h * b) + (ys.l * b);
        const double Ds = Xa + YB;
        const double w = Xa - Ds;
        const double Dh = split_hi(Ds);
        const double Dl = ((((YB + w) + (Xa - (Ds + w))) + (((ys.h * b) - YB) + (ys.l * b))) + (Ds - Dh));
        const double r = split_hi(1.0 / Dh);
        const double e = (1.0 - Dh * r) - Dl * r;
        const double c = ((e + 1.0) * e) * r;
        const double A = r * Nh;
        const double B = ((c * Nl) + (Nh * c)) + (Nl * r);
        const double Th = A + B;
        const double Tl = (A - Th) + B;
        const double s = Th * Th;
        const double W = s * atan_q(s);
        const double Th2 = split_hi(Th);
        const double Tl2 = Tl + (Th - Th2);
        const Split ws = split(W);
        const double H = ws.h * Th2;
        const double Ra = H + Th2;
        const double G = H - Ra;
        const double Rb = (Tl2 + ((Th2 + G) + (H - (Ra + G)))) + (((ws.l * Tl2) + (ws.h * Tl2)) + (ws.l * Th2));
        const double thi = from_bits<double>(tab[2 * j]), tlo = from_bits<double>(tab[2 * j + 1]);
        Rhi = thi + Ra;
        const double V2 = Ra - Rhi;
        const double E2 = (V2 + thi) + (Ra - (Rhi + V2));
        Rlo = (Rb + E2) + tlo;
    }
    if (sx) {
        Rhi = with_sign(Rhi, 1);
        Rlo = neg(Rlo);
    }
    const double U = mhi + Rhi;
    const double V = Rhi - U;
    const double m2 = mhi + V;
    const double Z = Rhi - (U + V);
    const double L = ((m2 + Z) + Rlo) + mlo;
    return finish(rp, U + L, sy);
}

} // namespace

int atan2_f32_special(const float* y, const float* x, float* r) { return atan2_routine(y, x, r); }
int atan2_f64_special(const double* y, const double* x, double* r) { return atan2_routine(y, x, r); }

} // namespace nepa::invtrig
