// f32 paired sine and cosine: sincos (the cosine through cosval) and
// sincosreg (both returned) share one computation per class, written once
// for 4- and 8-lane registers.
//
//   full        bound 4 ulp;  sincosreg sines 2.860 ulp at 0x40f8f933,
//               cosines 2.861 ulp at 0x460ca30a
//   native, rm  one computation; absolute error 1.6e-4 up to 10000, the full
//               kernel's bits beyond; sines and cosines 1.505e-4 (2524.7 ulp)
//               at 0x45fdeca2 and 0xc4e61a56
//   (all 2^32 inputs, sincos computing the bits of sincosreg;
//   docs/sweeps/sincos.md)
//
// Fast path: |x| reduced by the nearest multiple N of pi (pi in four parts at
// full precision, three in the reduced class), the cosine by N +- 1/2 chosen
// from the sign of the two-part remainder, one odd polynomial for both
// (degree 9, or degree 5 with a linear coefficient in the reduced class); the
// cosine of +-0 is forced to 1.  Lanes with |x| > 10000 or NaN are flagged;
// the large path (sincos/reduce_f32.h on |x|, then both results from the
// breakpoint table, the cosine a quarter turn further on) is blended into
// them, and only infinities and NaNs go on to the routine.
//
// Every floating-point step is one f32 operation rounded to nearest, in the
// grouping written; relational compares are signalling in 128-bit registers
// and quiet in 256-bit ones, equality tests quiet.
#pragma once

#include "frame/frame.h"
#include "sincos/reduce_f32.h"
#include "sincospair/sincospair_routines.h"
#include "sincospair_bp_f32.h"       // generators/trig_tables.cpp
#include "sincospair_redbits_f32.h"  // generators/trig_tables.cpp

namespace nepa::fam {

namespace sincospair_f32 {


// The row groups of the blocks; every block holds its own copy of each.
// The large path's tables (reduction bits, breakpoints) and the lane mask:
// beyond 10000, and the lanes with an all-ones exponent.
struct large_rows {
    alignas(64) uint32_t RB[768] = {NEPA_SINCOSPAIR_REDBITS_F32};
    alignas(64) uint32_t BP[1024] = {NEPA_SINCOSPAIR_BP_F32};
    Row mag = row32(0x7fffffff), bound = rowf(0x1.388p+13f), emask = row32(0x7f800000);
};
// The breakpoint index mask, the quarter turn from the sine's entry to the
// cosine's, and the sign bit.
struct entry_rows {
    Row idx = row32(0x000000ff), quarter = row32(0x00000040), sign = row32(0x80000000);
};
// sin r ~ r + r^3 (A3 + A5 r^2 + A7 r^4 + A9 r^6) on |r| <= pi/2.
struct odd9_rows {
    Row A3 = rowf(-0x1.55554ep-3f), A5 = rowf(0x1.110ed4p-7f), A7 = rowf(-0x1.9f6ffep-13f), A9 = rowf(0x1.5dbdfp-19f);
};
// sin r ~ A1 r + A3 r^3 + A5 r^5 on |r| <= pi/2.
struct odd5_rows {
    Row A1 = rowf(0x1.fff0f8p-1f), A3 = rowf(-0x1.53ce5ep-3f), A5 = rowf(0x1.f08a48p-8f);
};
// 1/pi, the shifter 1.5 * 2^23 (rounds to integers), 1/2 and 1.
struct shift_rows {
    Row inv_pi = rowf(0x1.45f306p-2f), shifter = rowf(0x1.8p+23f), half = rowf(0x1p-1f), one = rowf(0x1p+0f);
};

// The blocks; the large path reads S1 S2 C1 C2.
struct full_block : large_rows, trig::f32::rebuild_rows, entry_rows, trig::f32::pi4_rows, odd9_rows, shift_rows {};
struct reduced_block : large_rows, trig::f32::rebuild_rows, entry_rows, trig::f32::pi3_rows, odd5_rows, shift_rows {};

inline constexpr full_block sincos_full{}, sincosreg_full{};
inline constexpr reduced_block sincos_native{}, sincos_rm{}, sincosreg_native{};

// The polynomials' records (frame/poly.h).
inline constexpr auto odd9_poly = approx::f32("sincos sincosreg f32 full", approx::Fn::sin, approx::pi / 2)
    .relative("6.146e-08")
    .x(1).cs(3, 2, sincos_full.A3, sincos_full.A5, sincos_full.A7, sincos_full.A9);
inline constexpr auto odd5_poly = approx::f32("sincos sincosreg f32 native and rm", approx::Fn::sin, approx::pi / 2)
    .absolute("1.50329e-04")
    .cs(1, 2, sincos_native.A1, sincos_native.A3, sincos_native.A5);

template <bool Reg, Cls C> constexpr const auto& blk() {
    if constexpr (C == Cls::full) {
        if constexpr (Reg) return sincosreg_full;
        else return sincos_full;
    } else if constexpr (Reg) {
        return sincosreg_native;
    } else if constexpr (C == Cls::native) {
        return sincos_native;
    } else {
        return sincos_rm;
    }
}

template <class R> NEPA_INLINE R parity(R t) { return v::from_bits<R>(v::shl32<31>(v::bits(t))); }

// Width 1: lanes 1 to 3 of the results are zero.
template <int W, class R> NEPA_INLINE R own_lanes(R r) {
    if constexpr (W == 1) return _mm_blend_ps(_mm_setzero_ps(), r, 1);
    else return r;
}

// The shared computation of one class.
template <bool Reg, Cls C> struct core {
    static constexpr const auto& c = blk<Reg, C>();

    template <int W, class R> NEPA_INLINE static Pair<R, R> fast(R x) {
        const R sg = ld<R>(c.sign);
        const R a = v::band(x, ld<R>(c.mag));
        const R sx = v::band(x, sg);
        const R t = a * ld<R>(c.inv_pi) + ld<R>(c.shifter);
        const R q = parity(t);
        const R N = t - ld<R>(c.shifter);
        R s, co;
        if constexpr (C == Cls::full) {
            const R r1 = a - N * ld<R>(c.P1);
            const R r2 = r1 - N * ld<R>(c.P2);
            const R r3 = r2 - N * ld<R>(c.P3);
            const R rs = r3 - N * ld<R>(c.P4);
            const R h = v::band(r2, sg);
            const R M = N + v::bxor(ld<R>(c.half), h);
            const R u1 = a - M * ld<R>(c.P1);
            const R u2 = u1 - M * ld<R>(c.P2);
            const R u3 = u2 - M * ld<R>(c.P3);
            const R rc = u3 - M * ld<R>(c.P4);
            const R vs = v::bxor(rs, q);
            const R vc = v::bxor(v::bxor(rc, q), v::bxor(h, sg));
            auto P = [&](R y) NEPA_LAMBDA {
                const R z = y * y;
                R p = z * ld<R>(c.A9);
                p = p + ld<R>(c.A7);
                p = p * z;
                p = p + ld<R>(c.A5);
                p = p * z;
                p = p + ld<R>(c.A3);
                p = p * z;
                p = p * y;
                return p + y;
            };
            s = v::bxor(P(vs), sx);
            co = P(vc);
        } else {
            const R tt = (a - N * ld<R>(c.P1)) - N * ld<R>(c.P2);
            const R r = tt - N * ld<R>(c.P3);
            const R y = v::bxor(r, q);
            auto P = [&](R w) NEPA_LAMBDA {
                const R z = w * w;
                const R p = ((ld<R>(c.A5) * z + ld<R>(c.A3)) * z) * w;
                return p + w * ld<R>(c.A1);
            };
            s = v::bxor(P(y), sx);
            const R h = v::band(tt, sg);
            const R M = N + v::bxor(ld<R>(c.half), h);
            const R m = ((a - M * ld<R>(c.P1)) - M * ld<R>(c.P2)) - M * ld<R>(c.P3);
            co = P(v::bxor(m, v::bxor(v::bxor(sg, h), q)));
        }
        // x equal to its sign alone: +-0, whose cosine is exactly 1.
        co = v::if_then_else(v::cmp<_CMP_EQ_OQ>(x, sx), ld<R>(c.one), co);
        return {own_lanes<W>(s), own_lanes<W>(co)};
    }

    template <class R> NEPA_INLINE static R flags(R x) {
        return v::cmp_rel<_CMP_NLE_UQ>(v::band(x, ld<R>(c.mag)), ld<R>(c.bound));
    }

    // The large path on |x|: sine and cosine from entries k and k + 64 of the
    // one table, the sine given the sign of x; blended into the flagged lanes.
    template <int W, class R> NEPA_INLINE static R settle(R fl, R& s, R& co, R x) {
        const R e = ld<R>(c.emask);
        const R a = v::band(x, ld<R>(c.mag));
        const R rest = v::cmp<_CMP_EQ_OQ>(v::band(a, e), e);
        trig::Reduced<R> rd = trig::f32::reduce(a, c.RB);
        trig::f32::small(rd, a);
        const R r = rd.r, rl = rd.rlo;
        const R z = r * r;
        const R sp = r * (z * ((z * ld<R>(c.S2)) + ld<R>(c.S1)));
        const R cp = z * ((z * ld<R>(c.C2)) + ld<R>(c.C1));
        auto at = [&](const trig::Entry<R>& t) NEPA_LAMBDA {
            const R p1 = r * t.ch, p2 = r * t.cl;
            const R s1 = t.sh + p1;
            const R s2 = p2 + s1;
            const R err = (p1 + (t.sh - s1)) + (p2 + (s1 - s2));
            const R g = (t.cl + t.ch) - (r * t.sh);
            const R qq = ((cp * t.sh) + (t.sl + (rl * g))) + (sp * g);
            return s2 + (err + qq);
        };
        const v::bits_of<R> ks = v::iand(rd.k, ld<v::bits_of<R>>(c.idx));
        const v::bits_of<R> kc = v::iand(v::add32(rd.k, ld<v::bits_of<R>>(c.quarter)), ld<v::bits_of<R>>(c.idx));
        const R ls = v::bxor(at(trig::f32::entry<R>(c.BP, ks)), v::band(x, ld<R>(c.sign)));
        const R lc = at(trig::f32::entry<R>(c.BP, kc));
        s = own_lanes<W>(v::if_then_else(fl, ls, s));
        co = own_lanes<W>(v::if_then_else(fl, lc, co));
        return rest;
    }
};

} // namespace sincospair_f32

template <class T, Cls C> struct sincos;
template <class T, Cls C> struct sincosreg;

template <Cls C> struct sincos<float, C> : sincospair_f32::core<false, C> {
    static constexpr auto routine = &sincospair::sincosf_special_case;
};
template <Cls C> struct sincosreg<float, C> : sincospair_f32::core<true, C> {
    static constexpr auto routine = &sincospair::sincosregf_special_case;
};

} // namespace nepa::fam
