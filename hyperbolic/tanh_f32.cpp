// tanh, f32, full precision and native (the native class runs the same
// steps on its own, equal constant block).
//
// The exponent and the top four stored fraction bits of |x| select one of
// 134 cubics in a = |x| (pieces of 1/16 binade from 2^-5 to 8, of 0.5 from
// 8 to 10, one below 2^-5 and the constant 1 from 10 up); the cubic is
// evaluated in f64 and rounded once to f32, and the sign of x is ORed back,
// so tanh is odd bit for bit.  Flag, index and magnitude all come from the
// masked bit pattern by integer steps.
//
// Evaluating in f64 doubles the register width: widths 1 and 2 evaluate two
// lanes in one 128-bit register, widths 3 and 4 four lanes in one 256-bit
// register, widths 8 and 16 each group of four lanes in its own.
//
// NaN, the infinities and magnitudes from 1.0625 * 2^127 up go to the
// special-case routine.
//
// Classes: tanhf full precision, bound 5 ulp, 1.0265 ulp at 0x4006d5d2 over
// all 2^32 inputs at width 16 (docs/sweeps/hyperbolic.md); native the same
// steps.  The cubics are minimax fits per piece (generators/hyperbolic_tables.cpp).
#include "frame/frame.h"
#include "hyperbolic/hyperbolic.h"
#include "module/kernels.h"

#include "hyperbolic_tables.h"  // generators/hyperbolic_tables.cpp

namespace nepa::fam {

namespace tanh_f32 {


template <Cls C> struct block {
    alignas(64) uint64_t T[536] = {NEPA_TANHF_CUBICS_134};
    Row sign = row32(0x80000000), mag = row32(0x7fffffff), idx = row32(0x7ff80000);
    Row bound = row32(0x7f000000), base = row32(0x3cf80000), limit = row32(0x04280000);
};
template <Cls C> inline constexpr block<C> blk{};

// Byte offsets of the entries: (clamp(m - base, 0, limit)) >> 14.
template <Cls C> NEPA_INLINE v::i128 offsets(v::i128 xb) {
    const auto& c = blk<C>;
    const v::i128 m = v::iand(xb, ld<v::i128>(c.idx));
    v::i128 d = v::sub32(m, ld<v::i128>(c.base));
    d = v::max_i32(d, v::zero<v::i128>());
    d = v::min_i32(d, ld<v::i128>(c.limit));
    return v::shr32<14>(d);
}

// The cubic on lanes 0-1 (128-bit evaluation) or 0-3 (256-bit) of a 4-lane unit.
template <Cls C, bool Wide> NEPA_INLINE v::f32x4 eval4(v::f32x4 x) {
    const auto& c = blk<C>;
    const v::f32x4 ax = v::andn(ld<v::f32x4>(c.sign), x);
    const v::i128 off = offsets<C>(v::bits(x));
    // The cubic's coefficients c0 .. c3 of each lane's piece, at its byte
    // offset, and its value in f64 rounded once to f32.
    using D = std::conditional_t<Wide, v::f64x4, v::f64x2>;
    const auto k = v::fetch<D, 4>(c.T, v::words<v::reg<D>::lanes>(off));
    const D a = v::widen(ax, D{});
    const v::f32x4 r = v::narrow(((k[3] * a + k[2]) * a + k[1]) * a + k[0]);
    return v::bor(r, v::band(ld<v::f32x4>(c.sign), x));
}

template <Cls Cl> struct path {
    static constexpr bool ymm_at(int w) { return w == 3 || w == 4; }
    template <int W> NEPA_INLINE static v::f32x4 fast(v::f32x4 x) { return eval4<Cl, (W >= 3)>(x); }
    template <int W> NEPA_INLINE static v::f32x8 fast(v::f32x8 x) {
        const v::f32x4 lo = eval4<Cl, true>(v::lo(x));
        const v::f32x4 hi = eval4<Cl, true>(v::hi(x));
        return v::join(lo, hi);
    }
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) {
        const auto& c = blk<Cl>;
        return v::gt32(v::iand(v::bits(x), ld<v::bits_of<R>>(c.idx)), ld<v::bits_of<R>>(c.bound));
    }
    static constexpr auto routine = &hyperbolic::tanhf_special;
};

} // namespace tanh_f32

template <class T, Cls C> struct tanh;
template <> struct tanh<float, Cls::full> : tanh_f32::path<Cls::full> {};
template <> struct tanh<float, Cls::native> : tanh_f32::path<Cls::native> {};

} // namespace nepa::fam

NEPA_EXPORTS_TANH_F32(NEPA_DEFINE_KERNELS)
