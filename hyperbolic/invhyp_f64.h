// The two inline operations of the f64 asinh, acosh and atanh kernels: a
// square root seeded by the single-precision reciprocal-square-root
// approximation, and ln(1 + u) through the rounded-reciprocal log table.
// Every kernel runs them on its own constant block (rows and its own copy of
// the table); all arithmetic is f64, rounded to nearest, in the order
// written.  Compares use the signalling predicates on 128-bit registers and
// the quiet ones on 256-bit registers.
//
// sqrt_core: s_hi (29 significant bits) times the seed y truncated to 12 bits
// and S_hi y are exact; the defect e = 1 - (s_hi + s_lo) y^2 is corrected by
// n terms of the binomial series of (1 - e)^(-1/2).
//
// log1p_core: 1 + u as v_hi + v_lo (v_hi cut to 43 bits at full precision
// unless u < 2^-31), the significand scaled into [2^-10, 2^-9), its
// reciprocal approximation rounded to an integer R in [512, 1024], and
// ln(1 + u) = ln((hi + lo) F) + T[R - 512] + k ln 2 with (hi + lo) F = 1 + r,
// F = 2^(1013 - E) R exact.  On large lanes ln(w) + 31 ln 2 replaces it.
#pragma once

#include "hyperbolic/hyp_f64.h"

namespace nepa::fam::invhyp_f64 {

using namespace hyp_f64;

template <class R> NEPA_INLINE R mask(R a, const Row& m) { return v::band(a, ld<R>(m)); }


// The rows of the square-root core.
// (1 - e)^(-1/2) ~ 1 + e (b1 + b2 e + ... + b5 e^4), binomial, -0.00074 <= e <= 0.00172.
// (1 - e)^(-1/2) ~ 1 + e (b1 + b2 e) (acosh native), same e.
struct sqrt_rows {
    Row split29 = row64(0xffffffffff000000), trunc12 = row64(0xfffffe0000000000);
    Row b1 = rowd(0.5), b2 = rowd(0.375), b3 = rowd(0.3125);
    Row b4 = rowd(0x1.18p-2), b5 = rowd(0x1.f8p-3);
};
inline constexpr auto sqrt5_poly = approx::f64("asinh acosh f64, sqrt correction", approx::Fn::pow1p, -0.00074, 0.00172)
    .arg(0, -1).power(-1, 2).relative("5.8452499302299e-18")
    .x(0).cs(1, 1, sqrt_rows{}.b1, sqrt_rows{}.b2, sqrt_rows{}.b3, sqrt_rows{}.b4, sqrt_rows{}.b5);
inline constexpr auto sqrt2_poly = approx::f64("acosh f64 native, sqrt correction", approx::Fn::pow1p, -0.00074, 0.00172)
    .arg(0, -1).power(-1, 2).relative("1.5911667000267e-09")
    .x(0).cs(1, 1, sqrt_rows{}.b1, sqrt_rows{}.b2);
// The rows of the logarithm core (c4 and c5 read at full precision only).
struct log_rows {
    Row one = rowd(1.0), mag = row64(0x7fffffffffffffff), tiny31 = rowd(0x1p-31);
    Row trunc43 = row64(0xfffffffffffffc00), frac = row64(0x000fffffffffffff), e10 = rowd(0x1p-10);
    Row emask = row64(0x7ff0000000000000), p1013 = rowd(0x1p+1013), sw = rowd(724.0);
    Row b1023 = rowd(1023.0), b1022 = rowd(1022.0), ln2 = rowd(0x1.62e42fefa39efp-1);
    // ln(1 + r) ~ r + r^2 (c2 + c3 r + c4 r^2 + c5 r^3), |r| <= 0.875 * 2^-9.
    // ln(1 + r) ~ r + r^2 (c2 + c3 r) (native), same r.
    Row c2 = rowd(-0x1.ffffffffff81fp-2), c3 = rowd(0x1.55555555543c5p-2);
    Row c4 = rowd(-0x1.0000148058ee1p-2), c5 = rowd(0x1.9999cacdb4d0ap-3);
};
inline constexpr auto log_full_poly = approx::f64("asinh acosh atanh f64 full, ln", approx::Fn::ln1p, 0.875 * 0x1p-9)
    .absolute("1.8753108162424e-18")
    .x(1).cs(2, 1, log_rows{}.c2, log_rows{}.c3, log_rows{}.c4, log_rows{}.c5);
inline constexpr auto log_native_poly = approx::f64("asinh acosh atanh f64 native, ln", approx::Fn::ln1p, 0.875 * 0x1p-9)
    .absolute("2.1354364219851e-12")
    .x(1).cs(2, 1, log_rows{}.c2, log_rows{}.c3);
struct big_rows {
    Row big = rowd(0x1p+30), scale = rowd(0x1p-30), inc31 = rowd(31.0);
};

template <class R> struct Root { R S_hi, S_lo, p; };
template <int N, bool HasLow, class Bk, class R> NEPA_INLINE Root<R> sqrt_core(const Bk& c, R s, R s_low) {
    const R s_hi = mask(s, c.split29);
    R s_lo = s - s_hi;
    if constexpr (HasLow) s_lo = s_lo + s_low;
    const R y = mask(v::widen(v::rsqrt(v::narrow(s_hi)), R{}), c.trunc12);
    const R S_hi = s_hi * y, S_lo = s_lo * y;
    const R e = (ld<R>(c.one) - S_hi * y) - S_lo * y;
    R t;
    if constexpr (N == 5) {
        t = ld<R>(c.b5) * e;
        t = t + ld<R>(c.b4); t = t * e;
        t = t + ld<R>(c.b3); t = t * e;
        t = t + ld<R>(c.b2); t = t * e;
        t = t + ld<R>(c.b1);
    } else if constexpr (N == 4) {
        t = ld<R>(c.b4) * e;
        t = t + ld<R>(c.b3); t = t * e;
        t = t + ld<R>(c.b2); t = t * e;
        t = t + ld<R>(c.b1);
    } else {
        t = ld<R>(c.b2) * e;
        t = t + ld<R>(c.b1);
    }
    return {S_hi, S_lo, t * e};
}
// sqrt(s + s_low) - 1.
template <class Bk, class R> NEPA_INLINE R minus_one(const Bk& c, Root<R> q) {
    const R S = q.S_hi + q.S_lo;
    return (q.p * S + q.S_lo) + (q.S_hi - ld<R>(c.one));
}
// sqrt(s + s_low).
template <class R> NEPA_INLINE R plain(Root<R> q) {
    const R S = q.S_hi + q.S_lo;
    return S + S * q.p;
}

// ln(1 + u); with Big, ln(w) + 31 ln 2 on the lanes where `small` is clear.
template <bool Full, bool Big, bool Err, class Bk, class R>
NEPA_INLINE R log1p_core(const Bk& c, const uint64_t* T, R u, R small, R w) {
    const R one = ld<R>(c.one);
    const R m1 = v::max(one, u), m2 = v::min(one, u);
    const R vv = m1 + m2;
    R v_hi = vv;
    if constexpr (Full) v_hi = v::band(vv, v::bor(ld<R>(c.trunc43), v::cmp_rel<_CMP_LT_OQ>(mask(u, c.mag), ld<R>(c.tiny31))));
    const R v_lo = m2 + (m1 - v_hi);
    R hi = v_hi, lo = v_lo;
    if constexpr (Big) {
        hi = v::if_then_else(small, v_hi, w);
        lo = v::band(v_lo, small);
    }
    const R m = v::bor(mask(hi, c.frac), ld<R>(c.e10));
    const R Rr = v::round<_MM_FROUND_TO_NEAREST_INT>(v::widen(v::rcp(v::narrow(m)), R{}));
    const R E = v::i32_to_fp(v::shr32<20>(v::hiwords(hi)), R{});
    const R G = v::from_bits<R>(v::sub64(ldi<R>(c.p1013), v::bits(mask(hi, c.emask))));
    const R F = G * Rr;
    const R r_hi = hi * F - one;
    const R r_lo = lo * F;
    const R r = r_hi + r_lo;
    R Ei = E;
    if constexpr (Big) Ei = E + v::andn(small, ld<R>(c.inc31));
    const R B = v::bor(v::band(v::cmp_rel<_CMP_GT_OQ>(Rr, ld<R>(c.sw)), ld<R>(c.b1023)), ld<R>(c.b1022));
    const R k = Ei - B;
    const v::i128 off = v::sub32(v::shr32<8>(v::hiwords(Rr)), _mm_set1_epi32(0x408000));
    const R Tv = v::gather_f64<R>(T, off);
    const R r2 = r * r;
    if constexpr (Full) {
        const R A = ld<R>(c.c5) * r + ld<R>(c.c4);
        const R Bq = ld<R>(c.c3) * r + ld<R>(c.c2);
        const R Q = A * r2 + Bq;
        R P;
        if constexpr (Err) {
            const R err = r_lo - (r - r_hi);
            P = r + (r2 * Q + err);
        } else {
            P = r + r2 * Q;
        }
        return (P + Tv) + k * ld<R>(c.ln2);
    } else {
        const R Bq = ld<R>(c.c3) * r + ld<R>(c.c2);
        return Bq * r2 + ((r + Tv) + k * ld<R>(c.ln2));
    }
}

} // namespace nepa::fam::invhyp_f64
