// The period step of sinpi and cospi, f32 and f64, every register width:
// the nearest integer n of a = |x| (sinpi), or of a + 1/2 (cospi), leaves
// through the shifter S = 1.5 * 2^m added and subtracted; the fraction
// f = a - n, or a - (n - 1/2), is exact, and the parity of n (the shifter
// sum's lowest bit) is moved to the sign bit, by the element type's shift.
#pragma once

#include "frame/frame.h"

namespace nepa::fam::pitrig {

template <class R> struct Fraction {
    R f;    // the exact fraction
    R par;  // the parity of n on the sign bit
};

template <bool Cos, class R> NEPA_INLINE Fraction<R> fraction(R a, const Row& half, const Row& S) {
    R t, fr;
    if constexpr (Cos) {
        const R u = a + ld<R>(half);
        t = u + ld<R>(S);
        const R n = t - ld<R>(S);
        const R m = n - ld<R>(half);
        fr = a - m;
    } else {
        t = a + ld<R>(S);
        const R n = t - ld<R>(S);
        fr = a - n;
    }
    if constexpr (sizeof(typename v::reg<R>::elem) == 4) return {fr, v::from_bits<R>(v::shl32<31>(v::bits(t)))};
    else return {fr, v::from_bits<R>(v::shl64<63>(v::bits(t)))};
}

} // namespace nepa::fam::pitrig
