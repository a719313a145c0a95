// The table-driven exponentials in f64 of the scalar special-case routines
// (f32 and f64 exp, expm1, exp2 and exp10, sinh and cosh, erfc's exp(-y^2)):
//
//   x = (64 q + j) ln 2/64 + r,  |r| <= ln 2/128,  e^x = 2^q 2^(j/64) e^r,
//
// the multiple of ln 2/64 found through the shifter 1.5 * 2^52, ln 2/64 taken
// off in two parts, and e^r - 1 = r + r^2 P(r).  exp10 reduces the same way
// by log10 2/64, exp2 by 1/64 (the shifter 1.5 * 2^46 leaves r exact), and
// both take 10^r - 1 and 2^r - 1 as r P(r), their linear coefficient (ln 10,
// ln 2) stored.  How 2^(j/64) is tabled and combined with e^r, and how 2^q
// is applied, is each routine's own (its table's low part relative or plain,
// a double-length product, the scaling of its result range).  Every routine
// keeps its own copy of the constants.
//
// The reduction constants are copied as given: C the f64 nearest to 64/ln 2
// (64 log2 10), L1 ln 2/64 (log10 2/64) rounded to 37 significant bits (its
// low 16 bits zero: n L1 is exact for |n| <= 2^16), L2 the f64 nearest to the
// rest; tests/test_poly_errors.cpp checks each rule in MPFR.
#pragma once

#include <stdint.h>

#include "frame/poly.h"
#include "frame/scalar.h"

namespace nepa {

struct ExpCore {
    double C = 0x1.71547652b82fep+6;     // 64/ln 2
    double S = 0x1.8p+52;                // 1.5 * 2^52
    double L1 = 0x1.62e42fefap-7;        // ln 2/64, high part (its low 17 fraction bits are zero)
    double L2 = 0x1.cf79abc9e3b3ap-46;   // ln 2/64, low part
    // e^r - 1 ~ r + r^2 (1/2 + a4 r + a3 r^2 + a2 r^3 + a1 r^4) on |r| <= ln 2/128.
    double a4 = 0x1.55555555548f8p-3;
    double a3 = 0x1.5555555558fccp-5;
    double a2 = 0x1.111123aaf20d3p-7;
    double a1 = 0x1.6c16a1c2a3ffdp-10;
    double half = 0.5;
};
// Its record (frame/poly.h).
constexpr auto exp_core_poly = approx::f64("exp core, e^r - 1", approx::Fn::expm1, approx::ln2 / 128)
    .relative("2.6145612379985e-19").absolute("7.348e-22")
    .x(1).vs(2, 1, ExpCore{}.half, ExpCore{}.a4, ExpCore{}.a3, ExpCore{}.a2, ExpCore{}.a1);

// exp10: x = (64 q + j) log10 2/64 + r, |r| <= log10 2/128, 10^x = 2^q 2^(j/64) 10^r.
struct Exp10Core {
    double C = 0x1.a934f0979a371p+7;     // 64 log2 10
    double S = 0x1.8p+52;                // 1.5 * 2^52
    double L1 = 0x1.34413509fp-8;        // log10 2/64, high part (its low 16 fraction bits are zero)
    double L2 = 0x1.e7fbcc47c4acdp-46;   // log10 2/64, low part
    // 10^r - 1 ~ r (c1 + c2 r + ... + c5 r^4) on |r| <= log10(2)/128: 1 + r P(r) for 10^r
    double c1 = 0x1.26bb1bbb55515p+1;
    double c2 = 0x1.53524c73cd20ap+1;
    double c3 = 0x1.0470591e2bc1p+1;
    double c4 = 0x1.2bd77b840f0bfp+0;
    double c5 = 0x1.1427c87c70a85p-1;
};
// Its record, as 1 + r P(r) against 10^r.
constexpr auto exp10_core_poly = approx::f64("exp10 core, 10^r", approx::Fn::exp10, approx::log10_2 / 128)
    .relative("1.4873570272156e-18")
    .x(0).vs(1, 1, Exp10Core{}.c1, Exp10Core{}.c2, Exp10Core{}.c3, Exp10Core{}.c4, Exp10Core{}.c5);

// exp2: x = (64 q + j)/64 + r, |r| <= 1/128, 2^x = 2^q 2^(j/64) 2^r.
struct Exp2Core {
    double S = 0x1.8p+46;  // 1.5 * 2^46: rounds to multiples of 1/64
    // 2^r - 1 ~ r (c1 + c2 r + ... + c5 r^4) on |r| <= 1/128: 1 + r P(r) for 2^r
    double c1 = 0x1.62e42fefa39efp-1;
    double c2 = 0x1.ebfbdff82a23ap-3;
    double c3 = 0x1.c6b08d7076268p-5;
    double c4 = 0x1.3b2ad33f8b48bp-7;
    double c5 = 0x1.5d870c4d8440ap-10;
};
// Its record, as 1 + r P(r) against 2^r.
constexpr auto exp2_core_poly = approx::f64("exp2 core, 2^r", approx::Fn::exp2, 0x1p-7)
    .relative("1.4152657534665e-18")
    .x(0).vs(1, 1, Exp2Core{}.c1, Exp2Core{}.c2, Exp2Core{}.c3, Exp2Core{}.c4, Exp2Core{}.c5);

// x reduced: N the nearest integer to x 64/ln b (the low word of t = x C + S,
// two roundings), n the same as a double, r1 = x - n L1 (exact) and
// r = r1 - n L2; for exp2 (S = 1.5 2^46), n = N/64 and r1 = r = x - n (exact).
struct ExpReduced {
    int32_t N;
    double n, r1, r;
};
NEPA_INLINE ExpReduced exp_reduce(double x, double C, double S, double L1, double L2) {
    const double t = x * C + S;
    ExpReduced e;
    e.N = int32_t(uint32_t(bits(t)));
    e.n = t - S;
    e.r1 = x - e.n * L1;
    e.r = e.r1 - e.n * L2;
    return e;
}
NEPA_INLINE ExpReduced exp_reduce(const ExpCore& k, double x) { return exp_reduce(x, k.C, k.S, k.L1, k.L2); }
NEPA_INLINE ExpReduced exp_reduce(const Exp10Core& k, double x) { return exp_reduce(x, k.C, k.S, k.L1, k.L2); }
NEPA_INLINE ExpReduced exp_reduce(const Exp2Core& k, double x) {
    const double t = x + k.S;
    ExpReduced e;
    e.N = int32_t(uint32_t(bits(t)));
    e.n = t - k.S;
    e.r1 = e.r = x - e.n;
    return e;
}

// r^2 P(r): e^r - 1 less its linear term.
NEPA_INLINE double expm1_tail(const ExpCore& k, double r) {
    return horner(r, k.a1, k.a2, k.a3, k.a4, k.half) * r * r;
}

// r P(r): 10^r - 1 or 2^r - 1.
NEPA_INLINE double expb_m1(double r, double c1, double c2, double c3, double c4, double c5) {
    return horner(r, c5, c4, c3, c2, c1) * r;
}
NEPA_INLINE double expb_m1(const Exp10Core& k, double r) { return expb_m1(r, k.c1, k.c2, k.c3, k.c4, k.c5); }
NEPA_INLINE double expb_m1(const Exp2Core& k, double r) { return expb_m1(r, k.c1, k.c2, k.c3, k.c4, k.c5); }

} // namespace nepa
