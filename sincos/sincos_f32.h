// f32 sine and cosine: one fast path per function and class, written once
// for 4- and 8-lane registers, and one large path for every class.
//
//   full              bound 4 ulp;  sin 2.581 ulp at 0xc3914288, cos 2.517 ulp
//                     at 0xc2e8a3b7
//   native, half, rm  one computation; absolute error 1.6e-4 up to 10000 (half
//                     also 8192 ulp), the full kernel's bits beyond; sin
//                     1.505e-4 (2524.7 ulp) at 0xc5fdeca2, cos 1.512e-4
//                     (2536.3 ulp) at 0xc47127b2
//   (all 2^32 inputs, docs/sweeps/sincos.md)
//
// Fast paths reduce by the nearest multiple of pi (the cosine by an odd
// multiple of pi/2, from x + pi/2) with pi in parts whose products are exact,
// and evaluate an odd polynomial; they serve |x| <= 10000.  A lane beyond
// that, or NaN, is flagged; the large path (sincos/reduce_f32.h, the signed x
// against the function's own breakpoint table, turned a quarter for the
// cosine) then runs over the whole unit and is blended into the flagged
// lanes, and only lanes with an all-ones exponent go on to the routine.
//
// The full-precision sine's fast path and the lane test are those of the f64
// kernels (sincos/sine_fast.h).
//
// Every floating-point step is one f32 operation rounded to nearest, in the
// grouping written; relational compares are signalling in 128-bit registers
// and quiet in 256-bit ones, equality tests quiet.
#pragma once

#include "frame/frame.h"
#include "sincos/reduce_f32.h"
#include "sincos/sine_fast.h"
#include "sincos/sincos_routines.h"
#include "sincos_bp_f32_cos.h"    // generators/trig_tables.cpp
#include "sincos_bp_f32_sin.h"    // generators/trig_tables.cpp
#include "sincos_redbits_f32.h"   // generators/trig_tables.cpp

namespace nepa::fam {

namespace sincos_f32 {

// The row groups of the blocks; every block holds its own copy of each.
// The large path's tables: the reduction bits and the function's breakpoints.
struct sin_tables {
    alignas(64) uint32_t RB[768] = {NEPA_SINCOS_REDBITS_F32};
    alignas(64) uint32_t BP[1024] = {NEPA_SINCOS_BP_F32_SIN};
};
struct cos_tables {
    alignas(64) uint32_t RB[768] = {NEPA_SINCOS_REDBITS_F32};
    alignas(64) uint32_t BP[1024] = {NEPA_SINCOS_BP_F32_COS};
};
// The lane mask: beyond 10000, and the lanes with an all-ones exponent.
struct range_rows {
    Row mag = row32(0x7fffffff), bound = rowf(0x1.388p+13f), emask = row32(0x7f800000);
};
// sin r ~ r + r^3 (A3 + A5 r^2 + A7 r^4 + A9 r^6) on |r| <= pi/2.
struct odd9_rows {
    Row A3 = rowf(-0x1.55554cp-3f), A5 = rowf(0x1.110eccp-7f), A7 = rowf(-0x1.9f6ffep-13f), A9 = rowf(0x1.5dbdfp-19f);
};
// sin r ~ K1 r + K3 r^3 + K5 r^5 on |r| <= pi/2, the sine's K3 or the
// cosine's.
template <bool Cos> struct odd5_rows {
    Row K1 = rowf(0x1.fff0f8p-1f), K3 = Cos ? rowf(-0x1.53ce7ep-3f) : rowf(-0x1.53ce5ep-3f), K5 = rowf(0x1.f08a48p-8f);
};
// 1/pi and the shifter 1.5 * 2^23, which rounds to integers.
struct shift_rows {
    Row inv_pi = rowf(0x1.45f306p-2f), shifter = rowf(0x1.8p+23f);
};
struct cos_rows {
    Row pio2 = rowf(0x1.921fb6p+0f), half = rowf(0x1p-1f), one = rowf(0x1p+0f);
};

// Full precision; reduced accuracy (_native, _half, _rm compute alike, each
// from its own copy).  The large path's reconstruction reads S1 S2 C1 C2.
struct sin_full_block : sin_tables, range_rows, trig::f32::rebuild_rows, trig::f32::pi4_rows, odd9_rows, shift_rows {};
struct cos_full_block : cos_tables, range_rows, trig::f32::rebuild_rows, trig::f32::pi4_rows, odd9_rows, shift_rows, cos_rows {};
struct sin_reduced_block : sin_tables, range_rows, trig::f32::rebuild_rows, trig::f32::pi3_rows, odd5_rows<false>, shift_rows {};
struct cos_reduced_block : cos_tables, range_rows, trig::f32::rebuild_rows, trig::f32::pi3_rows, odd5_rows<true>, shift_rows, cos_rows {};

inline constexpr sin_full_block sin_full{};
inline constexpr cos_full_block cos_full{};
inline constexpr sin_reduced_block sin_native{}, sin_half{}, sin_rm{};
inline constexpr cos_reduced_block cos_native{}, cos_half{}, cos_rm{};
// The polynomials' records (frame/poly.h).
inline constexpr auto odd9_poly = approx::f32("sin and cos f32 full", approx::Fn::sin, approx::pi / 2)
    .relative("3.932e-08")
    .x(1).cs(3, 2, sin_full.A3, sin_full.A5, sin_full.A7, sin_full.A9);
inline constexpr auto sin_odd5_poly = approx::f32("sin f32 native, half and rm", approx::Fn::sin, approx::pi / 2)
    .absolute("1.50329e-04")
    .cs(1, 2, sin_native.K1, sin_native.K3, sin_native.K5);
inline constexpr auto cos_odd5_poly = approx::f32("cos f32 native, half and rm", approx::Fn::sin, approx::pi / 2)
    .absolute("1.51012e-04")
    .cs(1, 2, cos_native.K1, cos_native.K3, cos_native.K5);

template <Cls C> constexpr const auto& sin_blk() {
    if constexpr (C == Cls::full) return sin_full;
    else if constexpr (C == Cls::native) return sin_native;
    else if constexpr (C == Cls::half) return sin_half;
    else return sin_rm;
}
template <Cls C> constexpr const auto& cos_blk() {
    if constexpr (C == Cls::full) return cos_full;
    else if constexpr (C == Cls::native) return cos_native;
    else if constexpr (C == Cls::half) return cos_half;
    else return cos_rm;
}

using sine::parity;

// The large path, blended into the flagged lanes; returns the lanes with an
// all-ones exponent, which alone go on to the routine.
template <class R, class Blk> NEPA_INLINE R large(R fl, R& r, R x, const Blk& c) {
    const R e = ld<R>(c.emask);
    const R rest = v::cmp<_CMP_EQ_OQ>(v::band(v::band(x, ld<R>(c.mag)), e), e);
    trig::Reduced<R> q = trig::f32::reduce(x, c.RB);
    trig::f32::small(q, x);
    const trig::Entry<R> t = trig::f32::entry<R>(c.BP, q.k);
    const R y = trig::f32::rebuild(q, t, ld<R>(c.S1), ld<R>(c.S2), ld<R>(c.C1), ld<R>(c.C2));
    r = v::if_then_else(fl, y, r);
    return rest;
}

} // namespace sincos_f32

template <class T, Cls C> struct sin;
template <class T, Cls C> struct cos;

template <Cls C> struct sin<float, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        using namespace sincos_f32;
        const auto& c = sin_blk<C>();
        if constexpr (C == Cls::full) {
            return sine::full(x, c, c.A9, c.A7, c.A5, c.A3);
        } else {
            const R a = v::band(x, ld<R>(c.mag));
            const R sx = v::andn(ld<R>(c.mag), x);
            const R t = a * ld<R>(c.inv_pi) + ld<R>(c.shifter);
            const R N = t - ld<R>(c.shifter);
            const R r = ((a - N * ld<R>(c.P1)) - N * ld<R>(c.P2)) - N * ld<R>(c.P3);
            const R r2 = r * r;
            const R rs = v::bxor(r, parity(t));
            R q = r2 * ld<R>(c.K5);
            q = q + ld<R>(c.K3);
            q = r2 * q;
            q = rs * q;
            const R p = q + rs * ld<R>(c.K1);
            return v::bxor(p, sx);
        }
    }
    template <class R> NEPA_INLINE static R flags(R x) { return sine::beyond(x, sincos_f32::sin_blk<C>()); }
    template <class R> NEPA_INLINE static R settle(R fl, R& r, R x) { return sincos_f32::large(fl, r, x, sincos_f32::sin_blk<C>()); }
    static constexpr auto routine = &sincos::sinf_special;
};

template <Cls C> struct cos<float, C> {
    template <class R> NEPA_INLINE static R fast(R x) {
        using namespace sincos_f32;
        const auto& c = cos_blk<C>();
        const R y = x + ld<R>(c.pio2);
        const R u = y * ld<R>(c.inv_pi) + ld<R>(c.shifter);
        const R N = u - ld<R>(c.shifter);
        const R M = N - ld<R>(c.half);
        R res;
        if constexpr (C == Cls::full) {
            const R r = sine::minus_pi4(x, M, c);
            const R r2 = r * r;
            const R rs = v::bxor(r, parity(u));
            const R p = ((ld<R>(c.A9) * r2 + ld<R>(c.A7)) * r2 + ld<R>(c.A5)) * r2 + ld<R>(c.A3);
            res = p * (r2 * rs) + rs;
        } else {
            const R r = ((x - M * ld<R>(c.P1)) - M * ld<R>(c.P2)) - M * ld<R>(c.P3);
            const R r2 = r * r;
            const R rs = v::bxor(r, parity(u));
            R q = ld<R>(c.K5) * r2;
            q = q + ld<R>(c.K3);
            q = q * (rs * r2);
            res = q + rs * ld<R>(c.K1);
        }
        // |x| < 2^-24: x + pi/2 rounds to pi/2, and the result is exactly 1.
        return v::if_then_else(v::cmp<_CMP_EQ_OQ>(y, ld<R>(c.pio2)), ld<R>(c.one), res);
    }
    template <class R> NEPA_INLINE static R flags(R x) { return sine::beyond(x, sincos_f32::cos_blk<C>()); }
    template <class R> NEPA_INLINE static R settle(R fl, R& r, R x) { return sincos_f32::large(fl, r, x, sincos_f32::cos_blk<C>()); }
    static constexpr auto routine = &sincos::cosf_special;
};

} // namespace nepa::fam
