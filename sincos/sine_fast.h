// The steps that the f32 and f64 sine kernels take alike: the fast path at
// full precision and the lane test on |x|.
//
// full(): |x| less the nearest multiple N of pi (times 1/pi, through the
// shifter 1.5 * 2^23 or 1.5 * 2^52, which rounds to integers; pi in four
// parts P1 to P4 whose products with N are exact, bar the last), the parity
// of N on the remainder r (|r| <= pi/2), the odd polynomial r + r^3 p(r^2)
// with p by Horner's scheme over the block's coefficients A from the highest
// (f32: A9 down to A3; f64: A15 down to A3), then the sign of x.
// beyond(): NOT(|x| <= bound), true for NaN.
//
// Every floating-point step is one operation of the element type rounded to
// nearest, in the grouping written; the relational compare is signalling in
// 128-bit registers and quiet in 256-bit ones.
#pragma once

#include "frame/frame.h"

namespace nepa::fam::sine {

// The parity of the integer that the shifter sum t carries, in the sign bit.
template <class R> NEPA_INLINE R parity(R t) {
    if constexpr (sizeof(typename v::reg<R>::elem) == 4) return v::from_bits<R>(v::shl32<31>(v::bits(t)));
    else return v::from_bits<R>(v::shl64<63>(v::bits(t)));
}

// a - N pi with pi in the block's four parts P1 to P4, one product and one
// subtraction a part, from the leading part down.
template <class R, class Blk> NEPA_INLINE R minus_pi4(R a, R N, const Blk& c) {
    R r = a - N * ld<R>(c.P1);
    r = r - N * ld<R>(c.P2);
    r = r - N * ld<R>(c.P3);
    return r - N * ld<R>(c.P4);
}

template <class R, class Blk, class... A> NEPA_INLINE R full(R x, const Blk& c, const A&... coeffs) {
    const R a = v::band(x, ld<R>(c.mag));
    const R sx = v::andn(ld<R>(c.mag), x);
    const R t = a * ld<R>(c.inv_pi) + ld<R>(c.shifter);
    const R N = t - ld<R>(c.shifter);
    const R r = minus_pi4(a, N, c);
    const R r2 = r * r;
    const R rs = v::bxor(r, parity(t));
    const R p = v::horner(r2, ld<R>(coeffs)...);
    const R y = (p * r2) * rs + rs;
    return v::bxor(y, sx);
}

template <class R, class Blk> NEPA_INLINE R beyond(R x, const Blk& c) {
    return v::cmp_rel<_CMP_NLE_UQ>(v::band(x, ld<R>(c.mag)), ld<R>(c.bound));
}

} // namespace nepa::fam::sine
