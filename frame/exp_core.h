// The table-driven exponential in f64 of the scalar special-case routines
// (f32 exp and expm1, sinh and cosh, erfc's exp(-y^2)):
//
//   x = (64 q + j) ln 2/64 + r,  |r| <= ln 2/128,  e^x = 2^q 2^(j/64) e^r,
//
// the multiple of ln 2/64 found through the shifter 1.5 * 2^52, ln 2/64 taken
// off in two parts, and e^r - 1 = r + r^2 P(r).  How 2^(j/64) is tabled and
// combined with e^r, and how 2^q is applied, is each routine's own (its
// table's low part relative or plain, a double-length product, the scaling
// of its result range).  Every routine keeps its own copy of the constants.
#pragma once

#include <stdint.h>

#include "frame/scalar.h"

namespace nepa {

struct ExpCore {
    double C = 0x1.71547652b82fep+6;     // 64/ln 2
    double S = 0x1.8p+52;                // 1.5 * 2^52
    double L1 = 0x1.62e42fefap-7;        // ln 2/64, high part (its low 17 fraction bits are zero)
    double L2 = 0x1.cf79abc9e3b3ap-46;   // ln 2/64, low part
    // e^r - 1 ~ r + r^2 (1/2 + a4 r + a3 r^2 + a2 r^3 + a1 r^4) on |r| <= ln 2/128: relative error 2^-61.7,
    // 7.4e-22 of e^r.
    double a4 = 0x1.55555555548f8p-3;
    double a3 = 0x1.5555555558fccp-5;
    double a2 = 0x1.111123aaf20d3p-7;
    double a1 = 0x1.6c16a1c2a3ffdp-10;
    double half = 0.5;
};

// x reduced: N the nearest integer to x 64/ln 2 (the low word of t = x C + S,
// two roundings), n the same as a double, r1 = x - n L1 (exact) and
// r = r1 - n L2.
struct ExpReduced {
    int32_t N;
    double n, r1, r;
};
NEPA_INLINE ExpReduced exp_reduce(const ExpCore& k, double x) {
    const double t = x * k.C + k.S;
    ExpReduced e;
    e.N = int32_t(uint32_t(bits(t)));
    e.n = t - k.S;
    e.r1 = x - e.n * k.L1;
    e.r = e.r1 - e.n * k.L2;
    return e;
}

// r^2 P(r): e^r - 1 less its linear term.
NEPA_INLINE double expm1_tail(const ExpCore& k, double r) {
    double p = k.a1 * r + k.a2;
    p = p * r + k.a3;
    p = p * r + k.a4;
    p = p * r + k.half;
    p = p * r;
    return p * r;
}

} // namespace nepa
