// tanpi, f32 and f64, full precision and native: one fast path for both
// element types and every register width, instantiated by the kernels
// (tanpi_f32.cpp, tanpi_f64.cpp); Rc is the reciprocal approximation (the
// processor's in the kernels).
//
//   f32 full    bound 6 ulp;  1.908 ulp at 0x3efeb37f, all 2^32 inputs
//   f32 native  no bound;     4.629 ulp over 2 million arguments, 7.0 with the
//                             reciprocal modelled at either end of its error
//   f64 full    bound 6 ulp;  3.835 ulp over 10 million arguments
//   f64 native  5e-9 rel.;    4.75e-9 relative over 10 million arguments
//   (docs/sweeps/tanpi.md)
//
// The argument is reduced exactly in two steps: the nearest multiple of a
// whole number of periods (512 in f32, 256 in f64) leaves through the
// shifter 1.5 * 2^32 (below 2^31) or 1.5 * 2^60 (below 2^59) -- every value
// beyond is an even integer and reduces to +0 -- then the rest is rounded to
// a multiple j/N (N = 128 or 256) through the shifter 1.5 * 2^16 or
// 1.5 * 2^44, whose pattern carries j: j mod N indexes the tangent breakpoint
// table, and the next bit, the parity of floor(j/N), gives the signs of the
// exact results.  The exact rest f times pi is the table's y.  Integers
// (f = 0 in entry 0) give a zero with the sign of the parity XOR x's,
// half-integers (f = 0 in entry N/2) an infinity with the parity's sign;
// only infinities and NaNs are flagged for the routine.
//
// f32 evaluates the entry in full (two-part reciprocal, compensated sums) or
// reduced form by the class.  f64 takes the single-precision reciprocal
// approximation of D - y rounded to f32, refined by the series
// c (1 + e + ... + e^4); full precision evaluates the rest to y^7, native to
// y^3 with the linear coefficient summed first.
//
// Every step is one operation of the element type rounded to nearest even,
// in the order written.  The compares with 2^31 and 2^59 are the signalling
// form on 128-bit registers and the quiet form on 256-bit registers.
#pragma once

#include "tanpi/tan_eval.h"
#include "tanpi/tanpi.h"

#include "tan_table.h"  // generators/tan_table.cpp

namespace nepa::fam {

namespace tanpi_paths {

// One block per element type and class.
template <class T, Cls C> struct block;
template <Cls C> struct block<float, C> {
    alignas(64) uint32_t T[1280] = {NEPA_TAN_TABLE_F32};
    Row mag = row32(0x7fffffff);
    Row expmask = row32(0x7f800000);
    Row periods = rowf(0x1p31f);        // from here up every float is an even integer
    Row S_periods = rowf(0x1.8p32f);    // 1.5 * 2^32: rounds below 2^31 to multiples of 512
    Row S_steps = rowf(0x1.8p16f);      // 1.5 * 2^16: rounds to multiples of 1/128
    Row sign = row32(0x80000000);
    Row pi = rowf(0x1.921fb6p+1f);
    Row quarter = rowf(0x1.921fb6p+0f); // pi/2: D_hi of entry 0
    Row imask = row32(0x0000007f);
};
template <Cls C> struct block<double, C> {
    alignas(64) uint64_t T[3328] = {NEPA_TAN_TABLE_F64};
    Row mag = row64(0x7fffffffffffffffull);
    Row expmask = row64(0x7ff0000000000000ull);
    Row periods = rowd(0x1p59);         // from here up every double is an even integer
    Row S_periods = rowd(0x1.8p60);     // 1.5 * 2^60: rounds below 2^59 to multiples of 256
    Row S_steps = rowd(0x1.8p44);       // 1.5 * 2^44: rounds to multiples of 1/256
    Row sign = row64(0x8000000000000000ull);
    Row pi = rowd(0x1.921fb54442d18p+1);
    Row quarter = rowd(0x1.921fb54442d18p+0); // pi/2: D_hi of entry 0
    Row imask = row64(0x00000000000000ffull);
};
template <class T, Cls C> inline constexpr block<T, C> blk{};

// The steps that differ between the element types: the parity bit of the
// step shifter's pattern moved to the sign bit, and the entry's evaluation.
template <class T> struct elem;
template <> struct elem<float> {
    template <class I> NEPA_INLINE static I parity(I u) { return v::shl32<24>(u); }
    template <Cls C, class Rc, class F, class R> NEPA_INLINE static R eval(const F& t, R y, R d) {
        if constexpr (C == Cls::full) return tantab::eval_f32_full<Rc>(t, y, d);
        else return tantab::eval_f32_reduced<Rc>(t, y, d);
    }
    static constexpr auto routine = &tanpi::tanpif_special;
};
template <> struct elem<double> {
    template <class I> NEPA_INLINE static I parity(I u) { return v::shl64<55>(u); }
    template <Cls C, class Rc, class F, class R> NEPA_INLINE static R eval(const F& t, R y, R d) {
        const R q = tantab::recip_plain<Rc>(d);
        if constexpr (C == Cls::full) return tantab::eval_f64(t, y, q);
        else return tantab::eval_f64_short(t, y, q);
    }
    static constexpr auto routine = &tanpi::tanpi_special;
};

template <class T, Cls C, class Rc = tantab::HwRcp> struct path {
    static constexpr const block<T, C>& c = blk<T, C>;
    using E = elem<T>;

    template <class R> NEPA_INLINE static R fast(R x) {
        const R a = v::band(x, ld<R>(c.mag));
        const R sp = v::band(v::cmp_rel<_CMP_LT_OQ>(a, ld<R>(c.periods)), ld<R>(c.S_periods));
        const R r = x - ((sp + x) - sp);
        const R u = ld<R>(c.S_steps) + r;
        const v::bits_of<R> ub = v::bits(u);
        const v::bits_of<R> idx = v::iand(ub, ld<v::bits_of<R>>(c.imask));
        const R par = v::band(v::from_bits<R>(E::parity(ub)), ld<R>(c.sign));
        const R b = u - ld<R>(c.S_steps);
        const R fr = r - b;
        const R y = fr * ld<R>(c.pi);
        const R zero = v::bxor(par, v::band(x, ld<R>(c.sign)));
        const R inf = v::bor(par, ld<R>(c.expmask));
        const auto t = tantab::fetch(reinterpret_cast<const T*>(c.T), idx);
        const R d = t[tantab::D_hi] - y;
        const R whole = v::band(v::cmp<_CMP_EQ_OQ>(y, v::zero<R>()), v::cmp<_CMP_EQ_OQ>(d, ld<R>(c.quarter)));
        const R half = v::band(v::cmp<_CMP_EQ_OQ>(d, v::zero<R>()), v::cmp<_CMP_NEQ_OQ>(t[tantab::S], v::zero<R>()));
        R res = E::template eval<C, Rc>(t, y, d);
        res = v::if_then_else(whole, zero, res);
        return v::if_then_else(half, inf, res);
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        const R em = ld<R>(c.expmask);
        return v::cmp<_CMP_EQ_OQ>(v::band(x, em), em);
    }
    static constexpr auto routine = E::routine;
};

} // namespace tanpi_paths

} // namespace nepa::fam
