// f64 paired sine and cosine: sincos (the cosine through cosval) and
// sincosreg (both returned) share one computation per class, written once
// for 2- and 4-lane registers.
//
//   full    bound 4 ulp;  sincosreg sines 3.442 ulp at -77768.435324730017,
//           cosines 3.514 ulp at -96600.937505291018
//   native  7e-9 absolute on the fast path, 1 ulp in the routine's lanes;
//           sines 6.82e-9 at -98342.900456178104, cosines 6.82e-9 at
//           0.054820600361785446
//   (10 million arguments, docs/sweeps/sincos.md)
//
// Fast path: |x| reduced by the nearest multiple N of pi (four parts at full
// precision, three in _native), the cosine by N +- 1/2 chosen from the sign
// of the two-part remainder, one odd polynomial evaluated twice (degree 15,
// or 9 in _native); the cosine of +-0 is forced to 1.  Lanes with |x| > 2^23
// or NaN are flagged.  Full precision blends in the large path
// (sincos/reduce_f64.h on |x|, both results from the breakpoint table, the
// cosine a quarter turn further on) and sends only infinities and NaNs on to
// the routine; _native sends every flagged lane.
//
// Every floating-point step is one f64 operation rounded to nearest, in the
// grouping written; relational compares are signalling in 128-bit registers
// and quiet in 256-bit ones, equality tests quiet.
#pragma once

#include "frame/frame.h"
#include "sincos/reduce_f64.h"
#include "sincospair/sincospair_routines.h"
#include "sincospair_bp_f64.h"       // generators/trig_tables.cpp
#include "sincospair_redbits_f64.h"  // generators/trig_tables.cpp

namespace nepa::fam {

namespace sincospair_f64 {

// Full precision: the large path's rows (reduction-bit table, 512 zero
// bytes, breakpoint table, rows 1 to 10), the breakpoint evaluation's (11 to
// 15), then the fast path's (16 to 42); rows that no step reads are carried
// in their places.
struct large_rows {
    alignas(64) uint64_t RB[6144] = {NEPA_SINCOSPAIR_REDBITS_F64};
    alignas(64) uint64_t zero[64] = {};
    alignas(64) uint64_t BP[2048] = {NEPA_SINCOSPAIR_BP_F64};
    Row mag = row64(0x7fffffffffffffff), near16 = rowd(0x1.000000e4db24cp+16), emask = row64(0x7ff0000000000000);
    Row k256pi = rowd(0x1.45f306dc9c883p+6), shifter2 = rowd(0x1.8p+52), idx = row64(0x1ff), quarter = row64(0x80);
    Row pi256a = rowd(0x1.921fb544p-7), pi256b = rowd(0x1.0b4611a6p-41), pi256c = rowd(0x1.3198a2e037073p-76);
};
struct full_block : large_rows, trig::f64::rebuild_rows {
    Row sign = row64(0x8000000000000000), mag2 = row64(0x7fffffffffffffff), bound = rowd(0x1p+23), pio2 = rowd(0x1.921fb54442d18p+0);
    Row inv_pi = rowd(0x1.45f306dc9c883p-2), shifter = rowd(0x1.8p+52), half = rowd(0x1p-1);
    // pi in parts whose products with N are exact (bar the last)
    Row P1 = rowd(0x1.921fb4p+1), P2 = rowd(0x1.4442dp-23), P3 = rowd(0x1.846988p-47), P4 = rowd(0x1.8cc51701b839ap-71);
    Row pi = rowd(0x1.921fb54442d18p+1), pi3b = rowd(0x1.1a62633145c06p-53), pi3c = rowd(0x1.c1cd129024e09p-106);
    Row pio2a = rowd(0x1.921fcp+0), pio2b = rowd(-0x1.5777ap-21), pio2c = rowd(-0x1.73dccp-43), pio2d = rowd(0x1.898cc51701b84p-64);
    // sin r ~ r + r^3 (A3 + A5 r^2 + ... + A15 r^12) on |r| <= pi/2.
    Row A3 = rowd(-0x1.55555555554a7p-3), A5 = rowd(0x1.111111110a4a6p-7), A5b = rowd(0x1.111111110a4aap-7), A7 = rowd(-0x1.a01a019a5b86dp-13);
    Row A9 = rowd(0x1.71de38030feap-19), A11 = rowd(-0x1.ae63546002231p-26), A13 = rowd(0x1.60e6857a2f22p-33), A15 = rowd(-0x1.9f0d60811aac8p-41);
    Row one = rowd(0x1p+0);
};
// _native: the fast path's rows (the large path's tables left out: no
// member reads them).
struct native_block {
    Row sign = row64(0x8000000000000000), bound = rowd(0x1p+23), pio2 = rowd(0x1.921fb54442d18p+0);
    Row inv_pi = rowd(0x1.45f306dc9c883p-2), shifter = rowd(0x1.8p+52), half = rowd(0x1p-1);
    // pi in parts whose products with N are exact (bar the last)
    Row P1 = rowd(0x1.921fb4p+1), P2 = rowd(0x1.4442dp-23), P3 = rowd(0x1.8469898cc517p-47);
    Row pi = rowd(0x1.921fb54442d18p+1), pilo = rowd(0x1.1a62633145c06p-53);
    // sin r ~ r + r^3 (A3 + A5 r^2 + A7 r^4 + A9 r^6) on |r| <= pi/2.
    Row A3 = rowd(-0x1.55554ad3eaf1fp-3), A5 = rowd(0x1.110ea968a0185p-7), A7 = rowd(-0x1.9f67d9395d587p-13), A9 = rowd(0x1.5d4567512bbd5p-19);
    Row one = rowd(0x1p+0);
};

inline constexpr full_block sincos_full{}, sincosreg_full{};
inline constexpr native_block sincos_native{}, sincosreg_native{};

// The polynomials' records (frame/poly.h).
inline constexpr auto full_poly = approx::f64("sincos sincosreg f64 full", approx::Fn::sin, approx::pi / 2)
    .relative("1.8642922928e-16")
    .x(1)
    .cs(3, 2, sincos_full.A3, sincos_full.A5, sincos_full.A7, sincos_full.A9, sincos_full.A11, sincos_full.A13,
        sincos_full.A15);
inline constexpr auto native_poly = approx::f64("sincos sincosreg f64 native", approx::Fn::sin, approx::pi / 2)
    .absolute("6.81933596689e-09")
    .x(1).cs(3, 2, sincos_native.A3, sincos_native.A5, sincos_native.A7, sincos_native.A9);

template <bool Reg, Cls C> constexpr const auto& blk() {
    if constexpr (C == Cls::full) {
        if constexpr (Reg) return sincosreg_full;
        else return sincos_full;
    } else if constexpr (Reg) {
        return sincosreg_native;
    } else {
        return sincos_native;
    }
}

template <class R> NEPA_INLINE R parity(R t) { return v::from_bits<R>(v::shl64<63>(v::bits(t))); }

// Width 1 sincos: lane 1 of the sine is +0.
template <int W, bool Reg, class R> NEPA_INLINE R own_sine(R r) {
    if constexpr (W == 1 && !Reg) return _mm_move_sd(_mm_setzero_pd(), r);
    else return r;
}

template <bool Reg, Cls C> struct core {
    static constexpr const auto& c = blk<Reg, C>();

    template <int W, class R> NEPA_INLINE static Pair<R, R> fast(R x) {
        const R sg = ld<R>(c.sign);
        const R a = v::andn(sg, x);
        const R s = v::band(x, sg);
        const R k = a * ld<R>(c.inv_pi) + ld<R>(c.shifter);
        const R N = k - ld<R>(c.shifter);
        const R p = parity(k);
        R u = a - N * ld<R>(c.P1);
        u = u - N * ld<R>(c.P2);
        R Rs = u - N * ld<R>(c.P3);
        const R M = v::bor(ld<R>(c.half), v::band(u, sg)) + N;
        R Rc = a - M * ld<R>(c.P1);
        Rc = Rc - M * ld<R>(c.P2);
        Rc = Rc - M * ld<R>(c.P3);
        if constexpr (C == Cls::full) {
            Rs = Rs - N * ld<R>(c.P4);
            Rc = Rc - M * ld<R>(c.P4);
        }
        auto P = [&](R r) NEPA_LAMBDA {
            const R w = r * r;
            R q;
            if constexpr (C == Cls::full) {
                q = ld<R>(c.A15) * w;
                q = q + ld<R>(c.A13);
                q = q * w;
                q = q + ld<R>(c.A11);
                q = q * w;
                q = q + ld<R>(c.A9);
                q = q * w;
            } else {
                q = ld<R>(c.A9) * w;
            }
            q = q + ld<R>(c.A7);
            q = q * w;
            q = q + ld<R>(c.A5);
            q = q * w;
            q = q + ld<R>(c.A3);
            q = q * w;
            q = q * r;
            return r + q;
        };
        const R sine = v::bxor(v::bxor(P(Rs), p), s);
        R cosine = v::bxor(v::bxor(P(Rc), p), v::andn(u, sg));
        cosine = v::if_then_else(v::cmp<_CMP_EQ_OQ>(x, s), ld<R>(c.one), cosine);
        return {own_sine<W, Reg>(sine), cosine};
    }

    template <class R> NEPA_INLINE static R flags(R x) {
        return v::cmp_rel<_CMP_NLE_UQ>(v::andn(ld<R>(c.sign), x), ld<R>(c.bound));
    }
};

// Full precision adds the large path on |x|: sine and cosine from entries k
// and k + 128 of the one table, the sine given the sign of x.
template <bool Reg> struct full : core<Reg, Cls::full> {
    static constexpr const auto& c = blk<Reg, Cls::full>();
    template <int W, class R> NEPA_INLINE static R settle(R fl, R& s, R& co, R x) {
        const R e = ld<R>(c.emask);
        const R a = v::andn(ld<R>(c.sign), x);
        const R rest = v::cmp<_CMP_EQ_OQ>(v::band(a, e), e);
        trig::Reduced<R> rd = trig::f64::reduce(a, c.RB);
        trig::f64::small(rd, a);
        const R r = rd.r, rl = rd.rlo;
        const R w = r * r;
        R cc = w * ld<R>(c.C6);
        cc = cc + ld<R>(c.C4);
        cc = w * cc;
        cc = cc + ld<R>(c.C2);
        const R cp = w * cc;
        R d = ld<R>(c.S5) * w;
        d = d + ld<R>(c.S3);
        d = w * d;
        const R sp = d * r;
        auto at = [&](const trig::Entry<R>& t) NEPA_LAMBDA {
            const R p1 = r * t.ch;
            const R s1 = p1 + t.sh;
            const R p2 = r * t.cl;
            const R s2 = p2 + s1;
            const R e2 = (s1 - s2) + p2;
            const R cs = t.cl + t.ch;
            const R g = (cs - t.sh * r) * rl + t.sl;
            R acc = sp * cs + g;
            acc = e2 + acc;
            acc = t.sh * cp + acc;
            const R e1 = (t.sh - s1) + p1;
            return (acc + e1) + s2;
        };
        const v::bits_of<R> ks = v::iand(rd.k, ld<v::bits_of<R>>(c.idx));
        const v::bits_of<R> kc = v::iand(v::add64(rd.k, ld<v::bits_of<R>>(c.quarter)), ld<v::bits_of<R>>(c.idx));
        const R ls = v::bxor(at(trig::f64::entry<R>(c.BP, ks)), v::band(x, ld<R>(c.sign)));
        const R lc = at(trig::f64::entry<R>(c.BP, kc));
        s = own_sine<W, Reg>(v::if_then_else(fl, ls, s));
        co = v::if_then_else(fl, lc, co);
        return rest;
    }
};

} // namespace sincospair_f64

template <class T, Cls C> struct sincos;
template <class T, Cls C> struct sincosreg;

template <> struct sincos<double, Cls::full> : sincospair_f64::full<false> {
    // The width-16 kernels probe the stack before their slow paths, by the
    // sizes the calling convention states; each slow path's frame lies
    // within its probe.
    template <int W> static constexpr int probe_bytes() { return W == 16 ? 4336 : 0; }
    static constexpr auto routine = &sincospair::sincos_special_case;
};
template <> struct sincosreg<double, Cls::full> : sincospair_f64::full<true> {
    template <int W> static constexpr int probe_bytes() { return W == 16 ? 4208 : 0; }
    static constexpr auto routine = &sincospair::sincosreg_special_case;
};
template <> struct sincos<double, Cls::native> : sincospair_f64::core<false, Cls::native> {
    static constexpr auto routine = &sincospair::sincos_special_case;
};
template <> struct sincosreg<double, Cls::native> : sincospair_f64::core<true, Cls::native> {
    static constexpr auto routine = &sincospair::sincosreg_special_case;
};

} // namespace nepa::fam
