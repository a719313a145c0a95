// The two inline operations of the f32 asinh, acosh and atanh kernels: a
// square root seeded by the reciprocal-square-root approximation, and
// ln(1 + u) for u in high and low parts.  Every kernel runs them on its own
// constant block; all arithmetic is f32, rounded to nearest, in the order
// written.
//
// sqrt_core: the radicand's high part y_hi has at most 8 significant bits
// and the seed r is truncated to 8 bits, so y_hi r, y_hi r^2 and 1 - y_hi r^2
// are exact; the defect e = 1 - (y_hi + y_lo) r^2 is corrected by 1 or 3
// terms of the binomial series of (1 - e)^(-1/2).  Any approximation within
// 1.5 * 2^-12 keeps |e| below about 2^-6.
//
// log1p_core: 1 + u as v + lo by an exact two-sum, then the reduction of v
// to m 2^k with m in [2/3, 4/3) on its bit pattern, f = (m - 1) + lo 2^-k and
// ln(1 + f) = f + f^2 p(f).  On large lanes ln(w) + 31 ln 2 replaces it.
#pragma once

#include "frame/frame.h"

namespace nepa::fam::invhyp_f32 {

template <class R> NEPA_INLINE R mask(R a, const Row& m) { return v::band(a, ld<R>(m)); }

// Rows of the cores, by name, in any block that has them.
template <int Terms, class Bk, class R> NEPA_INLINE R sqrt_correction(const Bk& c, R e) {
    if constexpr (Terms == 3) {
        R t = e * ld<R>(c.b3);
        t = t + ld<R>(c.b2);
        t = t * e;
        t = t + ld<R>(c.half);
        return e * t;
    } else {
        return e * ld<R>(c.half);
    }
}

template <class R> struct Seeded { R A, B, corr; };
template <int Terms, class Bk, class R> NEPA_INLINE Seeded<R> sqrt_seeded(const Bk& c, R y_hi, R y_lo) {
    const R r = mask(v::rsqrt(y_hi), c.trunc8);
    const R A = y_hi * r;
    const R B = r * y_lo;
    const R e = (ld<R>(c.one) - r * A) - r * B;
    const R cc = sqrt_correction<Terms>(c, e);
    const R S = A + B;
    return {A, B, S * cc};
}
// sqrt(y_hi + y_lo).
template <int Terms, class Bk, class R> NEPA_INLINE R sqrt_plain(const Bk& c, R y_hi, R y_lo) {
    const Seeded<R> s = sqrt_seeded<Terms>(c, y_hi, y_lo);
    return (s.A + s.B) + s.corr;
}
// sqrt(y_hi + y_lo) - 1 as hi + lo.
template <class R> struct Two { R hi, lo; };
template <int Terms, class Bk, class R> NEPA_INLINE Two<R> sqrt_minus_one(const Bk& c, R y_hi, R y_lo) {
    const Seeded<R> s = sqrt_seeded<Terms>(c, y_hi, y_lo);
    const R q = s.B + s.corr;
    const R A1 = s.A - ld<R>(c.one);
    const R Dhi = A1 + q;
    return {Dhi, q + (A1 - Dhi)};
}

// ln(1 + u_hi + u_lo) (u_lo only where HasLo); with Big, ln(w) + 31 ln 2 on
// the lanes where `small` is clear.
template <bool Full, bool Big, bool HasLo, class Bk, class R>
NEPA_INLINE R log1p_core(const Bk& c, R u_hi, R u_lo, R small, R w) {
    const R one = ld<R>(c.one);
    const R m1 = v::max(one, u_hi), m2 = v::min(one, u_hi);
    const R vv = m1 + m2;
    const R E = m2 + (m1 - vv);
    R lo = E;
    if constexpr (HasLo) lo = E + u_lo;
    R hi = vv;
    if constexpr (Big) {
        hi = v::if_then_else(small, vv, w);
        lo = v::band(lo, small);
    }
    const v::bits_of<R> t = v::sub32(v::bits(hi), ldi<R>(c.twothirds));
    const v::bits_of<R> k = v::sar32<23>(t);
    const R m = v::from_bits<R>(v::add32(v::iand(t, ldi<R>(c.frac)), ldi<R>(c.twothirds)));
    const R P = v::from_bits<R>(v::sub32(ldi<R>(c.one), v::shl32<23>(k)));
    R K = v::i32_to_fp(k, R{});
    if constexpr (Big) K = v::if_then_else(small, K, K + ld<R>(c.inc31));
    const R fr = (m - one) + lo * P;
    R p;
    if constexpr (Full) {
        p = fr * ld<R>(c.c9) + ld<R>(c.c8);
        p = p * fr + ld<R>(c.c7);
        p = p * fr + ld<R>(c.c6);
        p = p * fr + ld<R>(c.c5);
        p = p * fr + ld<R>(c.c4);
        p = p * fr + ld<R>(c.c3);
        p = p * fr + ld<R>(c.c2);
    } else {
        p = fr * ld<R>(c.c5) + ld<R>(c.c4);
        p = p * fr + ld<R>(c.c3);
        p = p * fr + ld<R>(c.c2);
    }
    R g = fr * p;
    g = fr * g;
    const R l1 = fr + g;
    return K * ld<R>(c.ln2) + l1;
}

// The polynomial rows of each class.
struct poly_full {
    // ln(1 + f) ~ f + f^2 (c2 + c3 f + ... + c9 f^7), |f| <= 1/3.
    Row c2 = rowf(-0.5f), c3 = rowf(0x1.555528p-2f), c4 = rowf(-0x1.000b1cp-2f), c5 = rowf(0x1.99c32p-3f);
    Row c6 = rowf(-0x1.515a6ep-3f), c7 = rowf(0x1.1f9624p-3f), c8 = rowf(-0x1.35b3c6p-3f), c9 = rowf(0x1.1b09dap-3f);
};
struct poly_native {
    // ln(1 + f) ~ f + f^2 (c2 + c3 f + c4 f^2 + c5 f^3), |f| <= 1/3.
    Row c2 = rowf(-0.5f), c3 = rowf(0x1.54e2cp-2f), c4 = rowf(-0x1.11d1fcp-2f), c5 = rowf(0x1.c25266p-3f);
};
// The rows of the logarithm core.
struct log_rows {
    Row one = rowf(1.0f), twothirds = rowf(0x1.555556p-1f), frac = row32(0x007fffff), ln2 = rowf(0x1.62e43p-1f);
};
// The rows of the large-argument path and of the square root.
struct big_rows {
    Row big = rowf(0x1p+30f), scale = rowf(0x1p-30f), inc31 = rowf(31.0f);
};
// (1 - e)^(-1/2) ~ 1 + e (1/2 + 3/8 e + 5/16 e^2), binomial, -2^-10 <= e <= 0.0165.
// (1 - e)^(-1/2) ~ 1 + e/2 (acosh native), same e.
struct sqrt_rows {
    Row trunc8 = row32(0xffff0000), half = rowf(0.5f), b2 = rowf(0.375f), b3 = rowf(0.3125f);
};

// The polynomials' records (frame/poly.h).
inline constexpr auto log_full_poly = approx::f32("asinh acosh atanh f32 full, ln", approx::Fn::ln1p, 1.0 / 3)
    .relative("3.7461e-08").absolute("1.5150e-08")
    .x(1)
    .cs(2, 1, poly_full{}.c2, poly_full{}.c3, poly_full{}.c4, poly_full{}.c5, poly_full{}.c6, poly_full{}.c7,
        poly_full{}.c8, poly_full{}.c9);
inline constexpr auto log_native_poly = approx::f32("asinh acosh atanh f32 native, ln", approx::Fn::ln1p, 1.0 / 3)
    .relative("1.001112e-04").absolute("4.05913e-05")
    .x(1).cs(2, 1, poly_native{}.c2, poly_native{}.c3, poly_native{}.c4, poly_native{}.c5);
inline constexpr auto sqrt3_poly = approx::f32("asinh acosh f32 full, sqrt correction", approx::Fn::pow1p, -0x1p-10, 0.0165)
    .arg(0, -1).power(-1, 2).relative("2.04024e-08")
    .x(0).cs(1, 1, sqrt_rows{}.half, sqrt_rows{}.b2, sqrt_rows{}.b3);
inline constexpr auto sqrt1_poly = approx::f32("acosh f32 native, sqrt correction", approx::Fn::pow1p, -0x1p-10, 0.0165)
    .arg(0, -1).power(-1, 2).relative("1.026605e-04")
    .x(0).c(sqrt_rows{}.half, 1);

} // namespace nepa::fam::invhyp_f32
