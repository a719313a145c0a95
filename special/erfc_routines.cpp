// Special-case routines of f32 and f64 erfc.
//
// Scalar IEEE double arithmetic (legacy SSE2), rounded to nearest, one
// operation per step in the order written.  Values move through memory and
// SSE registers only, never through the x87 stack.  The kernels pass NaN,
// +infinity and the arguments at or above their flag bounds; the routines
// settle these by tests at entry.  The f32 routine evaluates erfc at the one
// flagged argument whose result is not +0 (0x4120ddfb, giving 2^-149) in
// double-double arithmetic: erfc(y) exp(y^2) by a polynomial about 12 times
// exp(-y^2), rounded to f32 once at the end.
#include "special/special_routines.h"

#include "frame/exp_core.h"
#include "frame/poly.h"
#include "frame/scalar.h"
#include "frame/status.h"
#include "special_tables.h"

namespace nepa::special {

namespace {

// The square of the double just above the smallest normal, which rounds to
// +0: underflow and inexact, raised at run time.
NEPA_INLINE double tiny_squared() { const double t = opaque(from_bits<double>(0x0010000000000001ull)); return t * t; }

// Veltkamp's split: hi has at most 26 significant bits, hi + lo = a exactly.
NEPA_INLINE void split(double a, double& hi, double& lo) {
    const Split<double> s = nepa::split(from_bits<double>(0x41a0000002000000ull), a);  // 2^27 + 1
    hi = s.h, lo = s.l;
}

// The interval row that serves 2^(13/4) - 1 <= y < the underflow bound,
// about the centre 12: {shift, a0..a5 as high and low pairs, a6..a15}.  The
// kernels pass no argument that reads another row.
constexpr uint64_t ROW13[23] = {
    0xc028000000000000, 0x3fa7fd46c5c1371a, 0x3c5bbf78ae3bfe44, 0xbf6fc477c1306384, 0xbbfbef63025a9643,
    0x3f34f67e1102c8bb, 0x3be19bb7977b1858, 0xbefb93124914d09b, 0xbbaa84f0592540a0, 0x3ec211bde6afb869,
    0x3b70ab01398f93e4, 0xbe87b520d02886ae, 0xbb3b5949960dc01c, 0x3e4dbf0d51e6c042, 0xbe1883b01633dba4,
    0xbdb70bdfe352a9e8, 0xbdc9a05de87e3636, 0xbda542cb74d5438c, 0xbd829cec08d290a5, 0xbd5572acceea5ba5,
    0xbd227cc303e8d3a2, 0xbce384f9bb1794e9, 0xbc95d838986c2eaa,
};
// Its record (frame/poly.h): P(u) = a0 + a1 u + ... + a15 u^15 ~ erfc(y) e^(y^2),
// u = y - 12, over the row's interval 2^(13/4) - 1 <= y < 2^(14/4) - 1.
constexpr approx::Poly row13_record() {
    approx::Poly p = approx::f64("erfc f32 routine, row 13", approx::Fn::erfcx, 0x1.106fe0a31b715p+3 - 12,
                                 0x1.4a09e667f3bcdp+3 - 12)
        .arg(12, 1).relative("2.255734039073474e-20");
    for (int i = 0; i < 6; ++i) p = p.v(from_bits<double>(ROW13[1 + 2 * i]), i).v(from_bits<double>(ROW13[2 + 2 * i]), i);
    for (int i = 6; i < 16; ++i) p = p.v(from_bits<double>(ROW13[7 + i]), i);
    return p;
}
constexpr approx::Poly row13_poly = row13_record();
// 2^(j/64) as {high part of 26 bits, low part}.
constexpr uint64_t POW2[128] = {NEPA_POW2_TRUNC26_64};
// The exponential's reduction and polynomial (frame/exp_core.h).
constexpr ExpCore EXP{};

// erfc(y) for the arguments of row 13, as a double before the final rounding.
double erfc_row13(double y) {
    const double* row = reinterpret_cast<const double*>(ROW13);
    const double sk = row[0];
    // Reduced argument u = y - 12 as a double-double.
    const double u_hi = y + sk;
    const double t = y - u_hi;
    const double u_lo = (t + sk) + (y - (u_hi + t));
    double u_hh, u_hl;
    split(u_hi, u_hh, u_hl);
    const double u_t = u_hl + u_lo;
    // The tail a6 .. a15 in plain double.
    double p = row[22];
    for (int i = 21; i >= 13; --i) p = p * u_hi + row[i];
    p = p * u_hi;
    // a5 .. a0 in double-double.
    double S_hi = row[11] + p;
    double S_lo = (p + (row[11] - S_hi)) + row[12];
    for (int i = 4; i >= 0; --i) {
        double S_hh, S_hl;
        split(S_hi, S_hh, S_hl);
        const double S_t = S_hl + S_lo;
        const double P_hi = S_hh * u_hh;
        const double P_lo = (S_t * u_t + S_hh * u_t) + S_t * u_hh;
        const double ah = row[1 + 2 * i], al = row[2 + 2 * i];
        S_hi = P_hi + ah;
        S_lo = (((ah - S_hi) + P_hi) + P_lo) + al;
    }
    const double R_hi = S_hi + S_lo;
    const double R_lo = (S_hi - R_hi) + S_lo;
    // exp(-y^2) as a double-double times 2^-f.
    double R_hh, R_hl;
    split(R_hi, R_hh, R_hl);
    const double R_t = R_lo + R_hl;
    double y_h, y_l;
    split(y, y_h, y_l);
    const double m = (y_h * y_h) * -1.0;
    const double e = (y_l * y_l + y_h * y_l) + y_h * y_l;
    // The reduction of m by multiples of ln 2/64 with r = r1 - n L2 carried
    // in two parts, then e^(r - e) - 1 on their leading sum.
    const ExpReduced x = exp_reduce(EXP, m);
    const int j = x.N & 63, fe = x.N >> 6;
    const double b = (-x.n) * EXP.L2;
    const double r_hi = x.r;  // r1 + b
    const double t1 = x.r1 - r_hi;
    const double r_lo = (b + t1) + (x.r1 - (r_hi + t1));
    const double g = -1.0 * e;
    const double s_hi = r_hi + g;
    const double t2 = r_hi - s_hi;
    const double s_lo = (g + t2) + (r_hi - (s_hi + t2));
    const double e_lo = r_lo + s_lo;
    const double Q = expm1_tail(EXP, s_hi);
    const double E_hi = s_hi + Q;
    const double E_lo = (Q - E_hi) + s_hi;
    double E_hh, E_hl;
    split(E_hi, E_hh, E_hl);
    const double E_t = (E_lo + E_hl) + e_lo;
    const double T_hi = from_bits<double>(POW2[2 * j]), T_lo = from_bits<double>(POW2[2 * j + 1]);
    const double z = T_hi * E_hh;
    const double G_hi = T_hi + z;
    const double G_p = (T_lo * E_t + E_t * T_hi) + E_hh * T_lo;
    const double t3 = z - G_hi;
    const double err = (t3 + T_hi) + (z - (G_hi + t3));
    const double G_lo = G_p + (err + T_lo);
    double G_hh, G_hl;
    split(G_hi, G_hh, G_hl);
    const double G_t = G_lo + G_hl;
    const double H_hi = R_hh * G_hh;
    const double H_lo = (G_t * R_t + G_t * R_hh) + G_hh * R_t;
    return (H_lo + H_hi) * pow2(fe);
}

} // namespace

// f32: NaN, +infinity and x >= 0x4120ddfb.  Of the arguments that the
// kernels never pass, -infinity gives 2 and every finite x below row 13's
// interval (8.513657 and below, negative x included) the default NaN with
// status 1.
int erfcf_special(const float* px, float* pr) {
    const uint32_t xb = get_bits(px);
    const float xf = *px;
    if ((xb & 0x7f800000u) == 0x7f800000u) {
        if (xb == 0xff800000u) { put(pr, 2.0f); return ok; }
        put(pr, (xb & 0x007fffffu) ? opaque(xf) * xf : 0.0f);
        return ok;
    }
    const double x0 = double(xf);
    if (!(from_bits<double>(0x40241bbf700dc3fbull) > x0)) {
        put(pr, float(tiny_squared()));
        return underflow;
    }
    const double y = x0 < 0 ? -x0 : x0;
    double v = y + 1.0;
    v = v * v;
    v = v * v;
    const int k = exp_field(v) - 1023;
    if (k != 13 || x0 < 0) {
        put(pr, float(default_nan<double>()));
        return domain;
    }
    put(pr, float(erfc_row13(y)));
    return ok;
}

// f64: NaN, +infinity and x >= 27.226017111108366.  Of the arguments that
// the kernels never pass, -infinity gives 2 and every finite x below the
// bound the default NaN with status 1.
int erfc_special(const double* px, double* pr) {
    const uint64_t xb = get_bits(px);
    const double x = *px;
    double r;
    int st = ok;
    if ((xb & 0x7ff0000000000000ull) == 0x7ff0000000000000ull) {
        if (xb & 0x000fffffffffffffull) r = opaque(x) * x;
        else r = (xb >> 63) ? 2.0 : 0.0;
    } else if (!(from_bits<double>(0x403b39dc41e48bfdull) > x)) {
        r = tiny_squared();
        st = underflow;
    } else {
        r = default_nan<double>();
        st = domain;
    }
    put(pr, r);
    return st;
}

} // namespace nepa::special
