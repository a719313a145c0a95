// Special-case routines of the f64 power functions: pow, powr, pown, rootn.
//
// Each settles the special operands by its own ordered case analysis and
// computes every other lane by one general method in double precision
// (legacy SSE2, no x87): log2|x| in three table stages plus a degree-4
// polynomial, carried as a head and a tail; the product with the exponent
// split into exact head products; 2^z from a 128-step table and a degree-5
// polynomial, scaled into the normal range, or through 2^-200 for results
// below it.  Each operation is one rounded double operation in the order
// written.
#include "pow/pow.h"

#include "frame/poly.h"
#include "frame/scalar.h"
#include "frame/status.h"
#include "pow/pow_routine_common.h"
#include "pow_tables.h"  // generators/pow_tables.cpp

namespace nepa::powroot {

namespace {

NEPA_INLINE uint32_t hi(double v) { return uint32_t(bits(v) >> 32); }
NEPA_INLINE bool neg(double v) { return bits(v) >> 63; }

// The tables and constants of one routine (each routine keeps its own copy).
struct consts {
    uint64_t s1[99] = {NEPA_POW_STAGE1};
    uint64_t s2[99] = {NEPA_POW_STAGE2};
    uint64_t s3[387] = {NEPA_POW_STAGE3};
    uint64_t E[256] = {NEPA_POW_EXP2_PAIRS_128};
    double sgn[2] = {1.0, -1.0};
    double p200 = 0x1p+200, m200 = 0x1p-200;
    double p1023 = 0x1p+1023, m1022 = 0x1p-1022;
    double sh = 52776558133248.0, C = 134217729.0, R30 = 0x1.715474p+0;
    // log2(1 + w/R30) ~ w + w (c1 + c2 w + c3 w^2 + c4 w^3), |w| <= 2.22e-5.
    double c1 = 0x1.9c3a6966457e8p-24, c2 = -0x1.62e4346694107p-2, c3 = 0x1.47fd462b6dee1p-3, c4 = -0x1.550472a9012d8p-4;
    // 2^r ~ 1 + r (d1 + d2 r + ... + d5 r^4), |r| <= 2^-8.
    double d1 = 0x1.62e42fefa39efp-1, d2 = 0x1.ebfbdff82c58fp-3, d3 = 0x1.c6b08d704a0cp-5;
    double d4 = 0x1.3b2ab6fba4e77p-7, d5 = 0x1.5d87fe78a6731p-10;

    NEPA_INLINE double R1(int j) const { return from_bits<double>(s1[j]); }
    NEPA_INLINE double L1h(int j) const { return from_bits<double>(s1[33 + 2 * j]); }
    NEPA_INLINE double L1l(int j) const { return from_bits<double>(s1[34 + 2 * j]); }
    NEPA_INLINE double R2(int j) const { return from_bits<double>(s2[j]); }
    NEPA_INLINE double L2h(int j) const { return from_bits<double>(s2[33 + 2 * j]); }
    NEPA_INLINE double L2l(int j) const { return from_bits<double>(s2[34 + 2 * j]); }
    NEPA_INLINE double R3(int j) const { return from_bits<double>(s3[j]); }
    NEPA_INLINE double L3h(int j) const { return from_bits<double>(s3[129 + 2 * j]); }
    NEPA_INLINE double L3l(int j) const { return from_bits<double>(s3[130 + 2 * j]); }
    NEPA_INLINE double Eh(int j) const { return from_bits<double>(E[2 * j]); }
    NEPA_INLINE double El(int j) const { return from_bits<double>(E[2 * j + 1]); }
};
// The polynomials' records (frame/poly.h), on the rows every copy holds.
constexpr auto log2_poly = approx::f64("pow f64 routines, log2", approx::Fn::log2_1p, 2.22e-5)
    .arg(0, 0x1.715474p+0).relative("9.0404752188e-21")
    .x(1).vs(1, 1, consts{}.c1, consts{}.c2, consts{}.c3, consts{}.c4);
constexpr auto exp2_poly = approx::f64("pow f64 routines, exp2", approx::Fn::exp2, 0x1p-8)
    .relative("6.361729489655e-19")
    .x(0).vs(1, 1, consts{}.d1, consts{}.d2, consts{}.d3, consts{}.d4, consts{}.d5);
constexpr consts k_pow{}, k_powr{}, k_pown{}, k_rootn{};

enum class Fn { pow, powr, pown, rootn };

// |x|^y times sgn (rootn: |x|^(1/n), y = 1/N), for finite x other than 0 and
// +-1 and finite non-zero y.
template <Fn F> NEPA_INLINE double general(const consts& k, double x, double y, double N, double sgn) {
    // A. log2 a in three stages.
    double a = from_bits<double>(bits(x) & 0x7fffffffffffffffull);
    int c = 0;
    if (exp_field(a) == 0) {
        a = a * k.p200;
        c = -200;
    }
    const int ki = (int32_t(hi(a) - 0x3fe7c000u) >> 20) + c;
    const double m = from_bits<double>((bits(a) & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
    const double K = double(ki);
    const int j1 = int(((hi(m) & 0xfc000u) + 0x4000u) >> 15);
    const double u1 = k.R1(j1) * m;
    const int j2 = int(((hi(u1) & 0xfc00u) + 0x400u) >> 11);
    const double u2 = u1 * k.R2(j2);
    const double s1 = K + k.L1h(j1);
    const double q2 = k.R1(j1) * k.R2(j2);
    const double s2 = s1 + k.L2h(j2);
    const int j3 = int(((hi(u2) & 0xff0u) + 0x10u) >> 5);
    const double u3 = u2 * k.R3(j3);
    const double lo = (k.L2l(j2) + k.L3l(j3)) + k.L1l(j1);
    const double q3 = q2 * k.R3(j3);
    const double s3 = s2 + k.L3h(j3);
    const double v = u3 - k.R30;
    const Split<double> ms = split(k.C, m), qs = split(k.C, q3);
    const double d = ((((ms.h * qs.h) - u3) + (qs.h * ms.l)) + (ms.h * qs.l)) + (ms.l * qs.l);
    const double S = s3 + v;
    const double e4 = (s3 - S) + v;
    // B. Results far outside the range, and results that round to +-1.
    const int es = exp_field(y) + exp_field(S);
    if (es >= 2057) {
        const double g = neg(y) == neg(S) ? opaque(k.p1023) : opaque(k.m1022);
        return (g * g) * sgn;
    }
    if (es <= 1984) return sgn * (1.0 + opaque(k.m1022));
    // C. log2 a = h + el.
    const double w = v + d;
    const double lo2 = lo + (d + e4);
    const double p = ((((k.c4 * w) + k.c3) * w + k.c2) * w + k.c1) * w;
    const double h1 = S + p;
    const double e5 = (S - h1) + p;
    const double h = lo2 + h1;
    const double e6 = (h1 - h) + lo2;
    const double el = e6 + e5;
    // D. z + tl = y log2 a.
    const Split<double> hs = split(k.C, h);
    double z, tl;
    if constexpr (F != Fn::rootn) {
        const Split<double> ys = split(k.C, y);
        const double ty = el * y;
        const double cr = ((ys.l * hs.l) + (ys.h * hs.l)) + (hs.h * ys.l);
        tl = ty + cr;
        z = ys.h * hs.h;
    } else {
        const double yh = split(k.C, y).h;
        const double e = 1.0 - (N * yh);
        const double ylo = ((e + 1.0) * e) * yh;
        const double ty = el * y;
        const double cr = ((ylo * hs.l) + (yh * hs.l)) + (hs.h * ylo);
        tl = ty + cr;
        z = yh * hs.h;
    }
    // E. 2^z = 2^i 2^(j/128 + r).
    const double Nsh = k.sh + z;
    const int32_t ni = int32_t(uint32_t(bits(Nsh)));
    const int j = ni & 0x7f, i = ni >> 7;
    const double r = tl + (z - (Nsh - k.sh));
    const double qe = ((((k.d5 * r + k.d4) * r + k.d3) * r + k.d2) * r + k.d1) * r;
    const double f1 = (qe * k.Eh(j)) + k.El(j);
    const double Fv = f1 + k.Eh(j);
    // F. Scaling.
    const int X = exp_field(Fv) + i - 1023;
    const double tiny = opaque(k.m1022) * opaque(k.m1022);
    const double g = from_bits<double>(uint64_t((i + 1223) & 0x7ff) << 52);
    if (X >= 1024) return sgn * (opaque(k.p1023) * opaque(k.p1023));
    if (X >= -1022) return sgn * from_bits<double>((bits(Fv) & 0x800fffffffffffffull) | uint64_t((exp_field(Fv) + i) & 0x7ff) << 52);
    if (X >= -1032) {
        const double fe = (k.Eh(j) - Fv) + f1;
        const Split<double> fs = split(k.C, Fv);
        if constexpr (F == Fn::powr) {
            const double mm = k.m200 * 1.0;
            return (((fs.h * g) * mm) + (mm * ((fe + fs.l) * g))) + tiny;
        } else {
            return ((sgn * k.m200) * ((fs.h * g) + ((fe + fs.l) * g))) + tiny;
        }
    }
    // The sign goes on last, after `tiny`: a magnitude that rounds to zero
    // then keeps the sign of x (-0 + +0 would give +0).
    if (X >= -1084) return sgn * ((k.m200 * (Fv * g)) + tiny);
    return sgn * tiny;
}

} // namespace

int pow_special(const double* px, const double* py, double* r) {
    double x, y;
    memcpy(&x, px, 8);
    memcpy(&y, py, 8);
    const consts& k = k_pow;
    if (bits(x) == 0x3ff0000000000000ull || y == 0.0) {
        put(r, 1.0);
        return ok;
    }
    if (is_nan(x) || is_nan(y)) {
        put(r, add_ord(x, y));
        return ok;
    }
    const int cls = int_class(y);
    const double sgn = k.sgn[cls & int(neg(x))];
    if (x == 0.0) {
        if (y > 0) {
            put(r, sgn * (x * x));
            return ok;
        }
        put(r, sgn / (x * x));
        return domain;
    }
    const bool xinf = exp_field(x) == 0x7ff, yinf = exp_field(y) == 0x7ff;
    if (x == -1.0 && (cls != 0 || yinf)) {
        put(r, cls == 1 ? -1.0 : 1.0);
        return ok;
    }
    if (xinf || yinf) {
        if (exp_field(x) >= 1023) put(r, y > 0 ? (y * (x * x)) * sgn : 0.0 * sgn);
        else put(r, y > 0 ? 0.0 : y * y);
        return ok;
    }
    if (neg(x) && cls == 0) {
        put(r, default_nan<double>());
        return domain;
    }
    put(r, general<Fn::pow>(k, x, y, 0, sgn));
    return ok;
}

int pown_special(const double* px, const int32_t* pn, double* r) {
    double x;
    int32_t n;
    memcpy(&x, px, 8);
    memcpy(&n, pn, 4);
    const consts& k = k_pown;
    const double y = double(n);
    const int cls = (n & 1) ? 1 : 2;
    const double sgn = k.sgn[cls & int(neg(x))];
    if (bits(x) == 0x3ff0000000000000ull || n == 0) {
        put(r, 1.0);
        return ok;
    }
    if (is_nan(x)) {
        put(r, add_ord(x, y));
        return ok;
    }
    if (x == 0.0) {
        if (n > 0) {
            put(r, sgn * (x * x));
            return ok;
        }
        put(r, sgn / (x * x));
        return domain;
    }
    if (x == -1.0) {
        put(r, cls == 1 ? -1.0 : 1.0);
        return ok;
    }
    if (exp_field(x) == 0x7ff) {
        put(r, n > 0 ? (y * (x * x)) * sgn : 0.0 * sgn);
        return ok;
    }
    put(r, general<Fn::pown>(k, x, y, 0, sgn));
    return ok;
}

int powr_special(const double* px, const double* py, double* r) {
    double x, y;
    memcpy(&x, px, 8);
    memcpy(&y, py, 8);
    const consts& k = k_powr;
    const bool xinf = exp_field(x) == 0x7ff && !is_nan(x), yinf = exp_field(y) == 0x7ff && !is_nan(y);
    if (is_nan(x)) {
        put(r, default_nan<double>());
        return ok;
    }
    if (xinf && neg(x)) {
        put(r, default_nan<double>());
        return domain;
    }
    if (xinf && y == 0.0) {
        put(r, default_nan<double>());
        return ok;
    }
    if (x == 0.0) {
        if (y == 0.0) put(r, default_nan<double>());
        else if (yinf) put(r, neg(y) ? 1.0 / opaque(0.0) : 0.0);
        else if (is_nan(y)) {
            if (neg(x)) {
                put(r, default_nan<double>());
                return domain;
            }
            put(r, add_ord(x, y));
        } else put(r, y < 0 ? 1.0 / opaque(0.0) : 0.0);
        return ok;
    }
    if (bits(x) == 0x3ff0000000000000ull) {
        put(r, exp_field(y) != 0x7ff ? 1.0 : default_nan<double>());
        return ok;
    }
    if (neg(x)) {
        put(r, default_nan<double>());
        return domain;
    }
    if (y == 0.0) {
        put(r, 1.0);
        return ok;
    }
    if (is_nan(y)) {
        put(r, add_ord(x, y));
        return ok;
    }
    if (xinf || yinf) {
        if (exp_field(x) < 1023) put(r, neg(y) ? 1.0 / opaque(0.0) : 0.0);
        else put(r, y > 0 ? 1.0 / opaque(0.0) : 0.0);
        return ok;
    }
    put(r, general<Fn::powr>(k, x, y, 0, 1.0));
    return ok;
}

int rootn_special(const double* px, const int32_t* pn, double* r) {
    double x;
    int32_t n;
    memcpy(&x, px, 8);
    memcpy(&n, pn, 4);
    const consts& k = k_rootn;
    const double N = double(n);
    const double y = 1.0 / opaque(N);
    const bool odd = n & 1;
    if (n == 0) {
        put(r, default_nan<double>());
        return ok;
    }
    if (x == 0.0) {
        if (!odd) put(r, n < 0 ? 1.0 / opaque(0.0) : 0.0);
        else put(r, n < 0 ? 1.0 / x : x);
        return ok;
    }
    const bool xinf = exp_field(x) == 0x7ff && !is_nan(x);
    if (xinf && odd) {
        put(r, n < 0 ? 1.0 / x : x);
        return ok;
    }
    double s = 1.0;
    if (neg(x)) {
        if (!odd) {
            put(r, default_nan<double>());
            return ok;
        }
        x = -x;
        s = -1.0;
    }
    if (bits(x) == 0x3ff0000000000000ull) {
        put(r, 1.0 * s);
        return ok;
    }
    if (is_nan(x)) {
        put(r, add_ord(x, y) * s);
        return ok;
    }
    if (xinf) {
        put(r, n > 0 ? x : 0.0);
        return ok;
    }
    put(r, general<Fn::rootn>(k, x, y, N, 1.0) * s);
    return ok;
}

} // namespace nepa::powroot
