// tan, f32 and f64: one fast path and one large path for both element types
// and every register width, instantiated by the kernels (tan_f32.cpp,
// tan_f32_reduced.cpp, tan_f64.cpp); Rc is the reciprocal approximation of
// the large path (the processor's in the kernels).
//
//   f32 full                bound 5 ulp;     3.944 ulp at 0xc5ec763b, all 2^32 inputs
//   f32 native, half, rm    one kernel; half bound 8192 ulp; 923.5 ulp at
//                           0x45d1d93c, all 2^32 inputs
//   f64 full                bound 5 ulp;     3.459 ulp over 10 million arguments
//   f64 native              1e-10 relative;  3.05e-11 over 10 million arguments,
//                           7.9e-11 at 91553.863907240549
//   (docs/sweeps/tanpi.md)
//
// Short path, every lane: |x| less the nearest multiple k of pi/2 (pi/2 in
// parts whose products with k are exact, bar the last), and a rational
// P/Q ~ tan r on |r| <= pi/4; for odd k the quotient is taken the other way
// round, -cot r = -Q/P, so no quotient ever meets a zero divisor.  The sign
// of the result is the parity of k XOR the sign of x.  It serves |x| up to
// 8256 (f32) or 128000 (f64); lanes beyond, and NaN lanes, are flagged.
//
// Large path, run over the whole vector when a lane is flagged and kept in
// the flagged lanes: the signed x is placed in the turn by the large-argument
// reduction (the bits of 1/2pi for its exponent), as a multiple of 1/256
// (f32) or 1/512 (f64) of a turn and a remainder y in radians; the turn
// index modulo the tangent's period (128 or 256 breakpoints) picks the entry
// of the tangent breakpoint table, which is evaluated at y.  The reduction
// carries the sign of x, so no sign is applied afterwards.  Only the
// infinities and NaNs then remain for the routine.
//
// Every step is one operation of the element type rounded to nearest even,
// in the order written.  Relational compares are the signalling form on
// 128-bit registers and the quiet form on 256-bit registers.
#pragma once

#include "sincos/reduce_f32.h"
#include "sincos/reduce_f64.h"
#include "tanpi/tan_eval.h"
#include "tanpi/tanpi.h"

#include "tan_redbits_f32.h"  // generators/trig_tables.cpp
#include "tan_redbits_f64.h"  // generators/trig_tables.cpp
#include "tan_table.h"        // generators/tan_table.cpp

namespace nepa::fam {

namespace tan_paths {

// One block per element type and class; the reduced f32 classes (native,
// half, rm) hold the same values in three blocks of their own.
template <class T, Cls C> struct block;
template <Cls C> struct block<float, C> {
    static constexpr bool full = C == Cls::full;
    alignas(64) uint32_t RB[768] = {NEPA_TAN_REDBITS_F32};
    Row bound = rowf(0x1.02p+13f);            // 8256
    Row S = rowf(0x1.8p+23f);                 // 1.5 * 2^23
    Row two_over_pi = rowf(0x1.45f306p-1f);
    // pi/2 in parts: C1 + C2 + C3 (+ C4 at full precision)
    Row C1 = rowf(0x1.92p+0f);
    Row C2 = rowf(0x1.fb4p-12f);
    Row C3 = full ? rowf(0x1.444p-24f) : rowf(0x1.4442d2p-24f);
    Row C4 = rowf(0x1.68c234p-39f);           // full precision only
    // tan r ~ r (p0 + p1 r^2) / (q0 + q1 r^2 + q2 r^4) on |r| <= pi/4.
    Row p0 = rowf(0x1.fffff8p-1f);
    Row p1 = rowf(-0x1.886768p-4f);
    Row q0 = rowf(0x1.fffff8p-1f);
    Row q1 = rowf(-0x1.b76f56p-2f);
    Row q2 = rowf(0x1.3e66d6p-7f);
    Row two = rowf(0x1p+1f);                  // reduced classes only
    Row mag = row32(0x7fffffff);
    Row sign = row32(0x80000000);
    Row expmask = row32(0x7f800000);
    alignas(64) uint32_t T[1280] = {NEPA_TAN_TABLE_F32};
};
template <Cls C> struct block<double, C> {
    static constexpr bool full = C == Cls::full;
    alignas(64) uint64_t RB[6144] = {NEPA_TAN_REDBITS_F64};
    Row mag = row64(0x7fffffffffffffffull);
    Row two_over_pi = rowd(0x1.45f306dc9c883p-1);
    Row S = rowd(0x1.8p+52);                  // 1.5 * 2^52
    // pi/2 in parts: C1 + C2 + C3
    Row C1 = full ? rowd(0x1.921fb5444p+0) : rowd(0x1.921fb4p+0);
    Row C2 = full ? rowd(0x1.68c234c4cp-39) : rowd(0x1.4442dp-24);
    Row C3 = full ? rowd(0x1.98a2e03707345p-77) : rowd(0x1.8469898cc517p-48);
    // tan r ~ N/Q on |r| <= pi/4.  Full precision: N = r (r2 ((NC3 r2 + NC2)
    // r2 + NC1)) + r and Q = ((DC3 r2 + DC2) r2 + DC1) r2 + 1; native: N = r
    // ((NC2 r2 + NC1) r2 + NC0) and Q = (DC2 r2 + DC1) r2 + DC0.
    Row NC0 = rowd(0x1.27e949512aa02p+0);     // native only
    Row NC1 = full ? rowd(-0x1.06b97be36d389p-3) : rowd(-0x1.079ff5bf6a4dfp-3);
    Row NC2 = full ? rowd(0x1.6fc6fdce5d301p-9) : rowd(0x1.45c936ed9193ap-10);
    Row NC3 = rowd(-0x1.f637dce2a38p-18);     // full only
    Row DC0 = rowd(0x1.27e949510e8dep+0);     // native only
    Row DC1 = full ? rowd(-0x1.d8b213470beeep-2) : rowd(-0x1.072e2e400ec37p-1);
    Row DC2 = full ? rowd(0x1.7e7b68ac28a56p-6) : rowd(0x1.2e825cc67d22p-6);
    Row DC3 = rowd(-0x1.b525b03bc92a6p-13);   // full only
    Row one = rowd(0x1p+0);
    Row bound = rowd(0x1.f4p+16);             // 128000
    Row expmask = row64(0x7ff0000000000000ull);
    Row sign = row64(0x8000000000000000ull);
    alignas(64) uint64_t T[3328] = {NEPA_TAN_TABLE_F64};
};
template <class T, Cls C> inline constexpr block<T, C> blk{};
// The rationals' records (frame/poly.h).
inline constexpr auto tanf_poly = approx::f32("tan f32", approx::Fn::tan, approx::pi / 4)
    .relative("2.689e-08")
    .cs(1, 2, block<float, Cls::full>{}.p0, block<float, Cls::full>{}.p1).over()
    .cs(0, 2, block<float, Cls::full>{}.q0, block<float, Cls::full>{}.q1, block<float, Cls::full>{}.q2);
inline constexpr auto tan_full_poly = approx::f64("tan f64 full", approx::Fn::tan, approx::pi / 4)
    .relative("2.7988789e-17")
    .x(1).cs(3, 2, block<double, Cls::full>{}.NC1, block<double, Cls::full>{}.NC2, block<double, Cls::full>{}.NC3)
    .over().x(0)
    .cs(2, 2, block<double, Cls::full>{}.DC1, block<double, Cls::full>{}.DC2, block<double, Cls::full>{}.DC3);
inline constexpr auto tan_native_poly = approx::f64("tan f64 native", approx::Fn::tan, approx::pi / 4)
    .relative("2.208721995e-11")
    .cs(1, 2, block<double, Cls::native>{}.NC0, block<double, Cls::native>{}.NC1, block<double, Cls::native>{}.NC2)
    .over()
    .cs(0, 2, block<double, Cls::native>{}.DC0, block<double, Cls::native>{}.DC1, block<double, Cls::native>{}.DC2);

// The steps that differ between the element types: pi/2 in four parts or
// three, the parity of k moved to the sign bit, the rational and its
// quotient, and the large path's reduction and entry evaluation.
template <class T> struct elem;
template <> struct elem<float> {
    template <Cls C> static constexpr bool four_parts = C == Cls::full;
    template <class I> NEPA_INLINE static I parity(I K) { return v::shl32<31>(K); }
    // P ~ r, Q ~ 1, P/Q ~ tan r.
    template <Cls C, class R, class B> NEPA_INLINE static Pair<R, R> rational(R r, const B& c) {
        const R z = r * r;
        const R P = r * ((ld<R>(c.p1) * z) + ld<R>(c.p0));
        const R Q = (z * ((ld<R>(c.q2) * z) + ld<R>(c.q1))) + ld<R>(c.q0);
        return {P, Q};
    }
    // Full precision divides; the reduced classes take the reciprocal
    // approximation of den with one Newton step.
    template <Cls C, class R, class B> NEPA_INLINE static R quotient(R num, R den, const B& c) {
        if constexpr (C == Cls::full) {
            return num / den;
        } else {
            const R y0 = v::rcp(den);
            const R y = y0 * (ld<R>(c.two) - y0 * den);
            return y * num;
        }
    }
    template <class R> NEPA_INLINE static trig::Reduced<R> reduce(R x, const uint32_t* rb) { return trig::f32::reduce(x, rb); }
    template <class I> NEPA_INLINE static I period(I k) { return v::iand(k, v::splat32<I>(127)); }
    template <Cls C, class Rc, class F, class R> NEPA_INLINE static R eval(const F& t, R y, R d) {
        if constexpr (C == Cls::full) return tantab::eval_f32_full<Rc>(t, y, d);
        else return tantab::eval_f32_reduced<Rc>(t, y, d);
    }
    static constexpr auto routine = &tanpi::tanf_special;
};
template <> struct elem<double> {
    template <Cls C> static constexpr bool four_parts = false;
    template <class I> NEPA_INLINE static I parity(I K) { return v::shl64<63>(K); }
    // N ~ r, Q ~ 1 (native: both scaled by NC0 ~ DC0), N/Q ~ tan r.
    template <Cls C, class R, class B> NEPA_INLINE static Pair<R, R> rational(R r, const B& c) {
        const R r2 = r * r;
        if constexpr (C == Cls::full) {
            const R N = r * (r2 * ((ld<R>(c.NC3) * r2 + ld<R>(c.NC2)) * r2 + ld<R>(c.NC1))) + r;
            const R Q = ((ld<R>(c.DC3) * r2 + ld<R>(c.DC2)) * r2 + ld<R>(c.DC1)) * r2 + ld<R>(c.one);
            return {N, Q};
        } else {
            const R N = r * ((ld<R>(c.NC2) * r2 + ld<R>(c.NC1)) * r2 + ld<R>(c.NC0));
            const R Q = (ld<R>(c.DC2) * r2 + ld<R>(c.DC1)) * r2 + ld<R>(c.DC0);
            return {N, Q};
        }
    }
    template <Cls C, class R, class B> NEPA_INLINE static R quotient(R num, R den, const B&) { return num / den; }
    template <class R> NEPA_INLINE static trig::Reduced<R> reduce(R x, const uint64_t* rb) { return trig::f64::reduce(x, rb); }
    template <class I> NEPA_INLINE static I period(I k) { return v::iand(k, v::splat64<I>(255)); }
    template <Cls C, class Rc, class F, class R> NEPA_INLINE static R eval(const F& t, R y, R d) {
        return tantab::eval_f64(t, y, tantab::recip_split<Rc>(d));
    }
    static constexpr auto routine = &tanpi::tan_special;
};

template <class T, Cls C, class Rc = tantab::HwRcp> struct path {
    static constexpr const block<T, C>& c = blk<T, C>;
    using E = elem<T>;

    template <class R> NEPA_INLINE static R fast(R x) {
        const R a = v::band(x, ld<R>(c.mag));
        const R sx = v::band(x, ld<R>(c.sign));
        const R K = a * ld<R>(c.two_over_pi) + ld<R>(c.S);
        const R k = K - ld<R>(c.S);
        R r = ((a - k * ld<R>(c.C1)) - k * ld<R>(c.C2)) - k * ld<R>(c.C3);
        if constexpr (E::template four_parts<C>) r = r - k * ld<R>(c.C4);
        const R odd = v::from_bits<R>(E::parity(v::bits(K)));  // parity of k in the sign bit
        const R sign = v::bxor(odd, sx);
        const Pair<R, R> pq = E::template rational<C>(r, c);
        const R num = v::if_then_else(odd, pq.b, pq.a), den = v::if_then_else(odd, pq.a, pq.b);
        return v::bxor(E::template quotient<C>(num, den, c), sign);
    }

    // Beyond the short path's bound, and NaN.
    template <class R> NEPA_INLINE static R flags(R x) {
        const R a = v::band(x, ld<R>(c.mag));
        return v::cmp_rel<_CMP_NLE_UQ>(a, ld<R>(c.bound));
    }

    // The large path for every lane.
    template <class R> NEPA_INLINE static R large(R x) {
        const trig::Reduced<R> q = E::reduce(x, c.RB);
        const R y = q.r + q.rlo;
        const auto t = tantab::fetch(reinterpret_cast<const T*>(c.T), E::period(q.k));
        const R d = t[tantab::D_hi] - y;
        return E::template eval<C, Rc>(t, y, d);
    }
    // Kept where flagged; the infinities and NaNs remain.
    template <class F, class R> NEPA_INLINE static F settle(F fl, R& r, R x) {
        r = v::if_then_else(fl, large(x), r);
        const R em = ld<R>(c.expmask);
        return v::cmp<_CMP_EQ_OQ>(v::band(x, em), em);
    }
    static constexpr auto routine = E::routine;
};

} // namespace tan_paths

} // namespace nepa::fam
