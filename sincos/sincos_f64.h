// f64 sine and cosine: one fast path per function and class, written once
// for 2- and 4-lane registers.
//
//   full    bound 4 ulp;  sin 3.339 ulp at 89416.261648551503, cos 3.403 ulp
//           at -63585.719420681242
//   native  7e-9 absolute on the fast path, 1 ulp in the routine's lanes;
//           6.82e-9 at -98342.900456178104 (sin), 11774.74409256893 (cos)
//   (10 million arguments per function, docs/sweeps/sincos.md)
//
// Fast paths reduce |x| by the nearest multiple of pi (the cosine reduces
// pi/2 - |x|, choosing N from the rounded y = pi/2 - |x| but forming the
// remainder from |x| itself) with pi in parts whose products are exact, and
// evaluate an odd polynomial.  Full precision: pi in four parts, degree 15;
// a lane beyond the bound (sine |x| > 2^24, cosine |y| > 2^23) or NaN is
// flagged, the large path (sincos/reduce_f64.h: the sine reduces |x| and
// puts the sign back, the cosine reduces the signed x against its
// quarter-turned table) is blended into the flagged lanes, and only lanes
// with an all-ones exponent go on to the routine.  _native: pi in three
// parts, degree 9, no large path; every flagged lane goes to the routine.
//
// The full-precision sine's fast path and the sine's lane test are those of
// the f32 kernel (sincos/sine_fast.h).
//
// Every floating-point step is one f64 operation rounded to nearest, in the
// grouping written; relational compares are signalling in 128-bit registers
// and quiet in 256-bit ones, equality tests quiet.
#pragma once

#include "frame/frame.h"
#include "sincos/reduce_f64.h"
#include "sincos/sine_fast.h"
#include "sincos/sincos_routines.h"
#include "sincos_bp_f64_cos.h"    // generators/trig_tables.cpp
#include "sincos_bp_f64_sin.h"    // generators/trig_tables.cpp
#include "sincos_redbits_f64.h"   // generators/trig_tables.cpp

namespace nepa::fam {

namespace sincos_f64 {

// The row groups of the blocks; every block holds its own copy of each.
// The large path's tables (reduction bits, the function's breakpoints) and
// the exponent mask of the lanes left to the routine.
struct sin_large_rows {
    alignas(64) uint64_t RB[6144] = {NEPA_SINCOS_REDBITS_F64};
    alignas(64) uint64_t BP[2048] = {NEPA_SINCOS_BP_F64_SIN};
    Row emask = row64(0x7ff0000000000000);
};
struct cos_large_rows {
    alignas(64) uint64_t RB[6144] = {NEPA_SINCOS_REDBITS_F64};
    alignas(64) uint64_t BP[2048] = {NEPA_SINCOS_BP_F64_COS};
    Row emask = row64(0x7ff0000000000000);
};
// The bound of the fast path (sine 2^24, cosine 2^23), 1/pi and the shifter
// 1.5 * 2^52, which rounds to integers.
struct sin_range_rows {
    Row mag = row64(0x7fffffffffffffff), bound = rowd(0x1p+24), inv_pi = rowd(0x1.45f306dc9c883p-2), shifter = rowd(0x1.8p+52);
};
struct cos_range_rows {
    Row mag = row64(0x7fffffffffffffff), bound = rowd(0x1p+23), pio2 = rowd(0x1.921fb54442d18p+0), inv_pi = rowd(0x1.45f306dc9c883p-2);
    Row shifter = rowd(0x1.8p+52), half = rowd(0x1p-1);
};
// pi in parts whose products with N are exact (bar the last).
struct pi4_rows {
    Row P1 = rowd(0x1.921fb4p+1), P2 = rowd(0x1.4442dp-23), P3 = rowd(0x1.846988p-47), P4 = rowd(0x1.8cc51701b839ap-71);
};
struct pi3_rows {
    Row P1 = rowd(0x1.921fb4p+1), P2 = rowd(0x1.4442dp-23), P3 = rowd(0x1.8469898cc517p-47);
};

using sine::parity;

// Lanes with an all-ones exponent, from a magnitude.
template <class R> NEPA_INLINE R all_ones_exp(R a, const Row& emask) {
    const R e = ld<R>(emask);
    return v::cmp<_CMP_EQ_OQ>(v::band(a, e), e);
}

// The large path on xin, blended into the flagged lanes.
template <class R, class Blk> NEPA_INLINE R large_value(R xin, const Blk& c) {
    trig::Reduced<R> q = trig::f64::reduce(xin, c.RB);
    trig::f64::small(q, xin);
    const trig::Entry<R> t = trig::f64::entry<R>(c.BP, q.k);
    return trig::f64::rebuild(q, t, ld<R>(c.S3), ld<R>(c.S5), ld<R>(c.C2), ld<R>(c.C4), ld<R>(c.C6));
}

// The cosine's lane test: NOT(|pi/2 - |x|| <= bound), true for NaN.
template <class R, class Blk> NEPA_INLINE R cos_beyond(R x, const Blk& c) {
    const R y = ld<R>(c.pio2) - v::band(x, ld<R>(c.mag));
    return v::cmp_rel<_CMP_NLE_UQ>(v::band(y, ld<R>(c.mag)), ld<R>(c.bound));
}

} // namespace sincos_f64

template <class T, Cls C> struct sin;
template <class T, Cls C> struct cos;

// ---------------------------------------------------------------------------
// Full precision

namespace sincos_f64 {

// The blocks: the large path's rows, the breakpoint evaluation's, then the
// fast path's.
struct sin_full_block : sin_large_rows, trig::f64::rebuild_rows, sin_range_rows, pi4_rows {
    // sin r ~ r + r^3 (A3 + A5 r^2 + ... + A15 r^12) on |r| <= pi/2.
    Row A3 = rowd(-0x1.55555555554a8p-3), A5 = rowd(0x1.111111110a573p-7), A7 = rowd(-0x1.a01a019a659ddp-13);
    Row A9 = rowd(0x1.71de3806add1ap-19), A11 = rowd(-0x1.ae6355aaa4a53p-26), A13 = rowd(0x1.60e6bee01d83ep-33);
    Row A15 = rowd(-0x1.9f1517e9f65fp-41);
};
struct cos_full_block : cos_large_rows, trig::f64::rebuild_rows, cos_range_rows, pi4_rows {
    // sin r ~ r + r^3 (A3 + A5 r^2 + ... + A15 r^12) on |r| <= pi/2.
    Row A3 = rowd(-0x1.55555555554a7p-3), A5 = rowd(0x1.111111110a4a8p-7), A7 = rowd(-0x1.a01a019a5b87bp-13);
    Row A9 = rowd(0x1.71de38030feap-19), A11 = rowd(-0x1.ae63546002231p-26), A13 = rowd(0x1.60e6857a2f22p-33);
    Row A15 = rowd(-0x1.9f0d60811aac8p-41);
    Row one = rowd(0x1p+0);
};
inline constexpr sin_full_block sin_full{};
inline constexpr cos_full_block cos_full{};
// The polynomials' records (frame/poly.h).
inline constexpr auto sin_full_poly = approx::f64("sin f64 full", approx::Fn::sin, approx::pi / 2)
    .relative("1.8478556555e-16")
    .x(1).cs(3, 2, sin_full.A3, sin_full.A5, sin_full.A7, sin_full.A9, sin_full.A11, sin_full.A13, sin_full.A15);
inline constexpr auto cos_full_poly = approx::f64("cos f64 full", approx::Fn::sin, approx::pi / 2)
    .relative("1.9700245286e-16")
    .x(1).cs(3, 2, cos_full.A3, cos_full.A5, cos_full.A7, cos_full.A9, cos_full.A11, cos_full.A13, cos_full.A15);

} // namespace sincos_f64

template <> struct sin<double, Cls::full> {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = sincos_f64::sin_full;
        return sine::full(x, c, c.A15, c.A13, c.A11, c.A9, c.A7, c.A5, c.A3);
    }
    template <class R> NEPA_INLINE static R flags(R x) { return sine::beyond(x, sincos_f64::sin_full); }
    // |x| through the large path, the sign of x put back.
    template <class R> NEPA_INLINE static R settle(R fl, R& r, R x) {
        using namespace sincos_f64;
        const auto& c = sin_full;
        const R a = v::band(x, ld<R>(c.mag));
        const R rest = all_ones_exp(a, c.emask);
        const R y = v::bxor(large_value(a, c), v::andn(ld<R>(c.mag), x));
        r = v::if_then_else(fl, y, r);
        return rest;
    }
    // The width-16 kernel probes the stack before its slow path, by the size
    // the calling convention states; the slow path's frame lies within it.
    template <int W> static constexpr int probe_bytes() { return W == 16 ? 4208 : 0; }
    static constexpr auto routine = &sincos::sin_special;
};

template <> struct cos<double, Cls::full> {
    template <class R> NEPA_INLINE static R fast(R x) {
        using namespace sincos_f64;
        const auto& c = cos_full;
        const R a = v::band(x, ld<R>(c.mag));
        const R y = ld<R>(c.pio2) - a;
        const R unit = v::cmp<_CMP_EQ_OQ>(y, ld<R>(c.pio2));
        const R t = y * ld<R>(c.inv_pi);
        const R s = t + ld<R>(c.shifter);
        const R N = s - ld<R>(c.shifter);
        const R M = ld<R>(c.half) - N;
        R r = M * ld<R>(c.P1) - a;
        r = M * ld<R>(c.P2) + r;
        r = M * ld<R>(c.P3) + r;
        r = M * ld<R>(c.P4) + r;
        const R r2 = r * r;
        const R rs = v::bxor(r, parity(s));
        const R p = v::horner(r2, ld<R>(c.A15), ld<R>(c.A13), ld<R>(c.A11), ld<R>(c.A9), ld<R>(c.A7), ld<R>(c.A5), ld<R>(c.A3));
        const R w = r2 * rs;
        // |x| <= 2^-53: pi/2 - |x| rounds to pi/2 and the result is exactly 1.
        return v::if_then_else(unit, ld<R>(c.one), p * w + rs);
    }
    template <class R> NEPA_INLINE static R flags(R x) { return sincos_f64::cos_beyond(x, sincos_f64::cos_full); }
    // The signed x through the large path with the quarter-turned table.
    template <class R> NEPA_INLINE static R settle(R fl, R& r, R x) {
        using namespace sincos_f64;
        const auto& c = cos_full;
        const R y = ld<R>(c.pio2) - v::band(x, ld<R>(c.mag));
        const R rest = all_ones_exp(v::band(y, ld<R>(c.mag)), c.emask);
        r = v::if_then_else(fl, large_value(x, c), r);
        return rest;
    }
    static constexpr auto routine = &sincos::cos_special;
};


// ---------------------------------------------------------------------------
// _native

namespace sincos_f64 {

// sin r ~ r + r^3 (A3 + A5 r^2 + A7 r^4 + A9 r^6) on |r| <= pi/2.
struct odd9_rows {
    Row A3 = rowd(-0x1.55554ad3eaf1fp-3), A5 = rowd(0x1.110ea968a0185p-7), A7 = rowd(-0x1.9f67d9395d587p-13);
    Row A9 = rowd(0x1.5d4567512bbd5p-19);
};
struct sin_native_block : sin_range_rows, pi3_rows, odd9_rows {};
struct cos_native_block : cos_range_rows, pi3_rows, odd9_rows {
    Row one = rowd(0x1p+0);
};
inline constexpr sin_native_block sin_native{};
inline constexpr cos_native_block cos_native{};
inline constexpr auto native_poly = approx::f64("sin and cos f64 native", approx::Fn::sin, approx::pi / 2)
    .absolute("6.81933596689e-09")
    .x(1).cs(3, 2, sin_native.A3, sin_native.A5, sin_native.A7, sin_native.A9);

template <class R, class Blk> NEPA_INLINE R poly9(R r2, const Blk& c) {
    return v::horner(r2, ld<R>(c.A9), ld<R>(c.A7), ld<R>(c.A5), ld<R>(c.A3));
}

} // namespace sincos_f64

template <> struct sin<double, Cls::native> {
    template <class R> NEPA_INLINE static R fast(R x) {
        using namespace sincos_f64;
        const auto& c = sin_native;
        const R a = v::band(x, ld<R>(c.mag));
        const R sx = v::andn(ld<R>(c.mag), x);
        const R t = a * ld<R>(c.inv_pi) + ld<R>(c.shifter);
        const R N = t - ld<R>(c.shifter);
        const R r = ((a - N * ld<R>(c.P1)) - N * ld<R>(c.P2)) - N * ld<R>(c.P3);
        const R rs = v::bxor(r, parity(t));
        const R r2 = r * r;
        const R q = poly9(r2, c);
        return v::bxor(rs + (r2 * q) * rs, sx);
    }
    template <class R> NEPA_INLINE static R flags(R x) { return sine::beyond(x, sincos_f64::sin_native); }
    static constexpr auto routine = &sincos::sin_special;
};

template <> struct cos<double, Cls::native> {
    template <class R> NEPA_INLINE static R fast(R x) {
        using namespace sincos_f64;
        const auto& c = cos_native;
        const R a = v::band(x, ld<R>(c.mag));
        const R y = ld<R>(c.pio2) - a;
        const R unit = v::cmp<_CMP_EQ_OQ>(y, ld<R>(c.pio2));
        const R t = y * ld<R>(c.inv_pi) + ld<R>(c.shifter);
        const R N = t - ld<R>(c.shifter);
        const R M = ld<R>(c.half) - N;
        const R r = M * ld<R>(c.P3) + (M * ld<R>(c.P2) + (M * ld<R>(c.P1) - a));
        const R rs = v::bxor(r, parity(t));
        const R r2 = r * r;
        const R q = poly9(r2, c);
        return v::if_then_else(unit, ld<R>(c.one), rs + q * (r2 * rs));
    }
    template <class R> NEPA_INLINE static R flags(R x) { return sincos_f64::cos_beyond(x, sincos_f64::cos_native); }
    static constexpr auto routine = &sincos::cos_special;
};

} // namespace nepa::fam
