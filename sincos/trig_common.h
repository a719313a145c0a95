// Pieces shared by the large-argument reductions of the trigonometric
// kernels: the reduced argument, a breakpoint-table entry, 32 x 32 -> 64-bit
// products on 256 bits, and the treatment of tiny and NaN lanes.
#pragma once

#include "frame/kernel.h"
#include "frame/simd.h"

namespace nepa::trig {


// An argument reduced to a breakpoint index k (in the low bits of each
// lane's integer, as the rounding shifter left it) and a remainder in
// radians, r + rlo.
template <class R> struct Reduced {
    v::bits_of<R> k;
    R r, rlo;
};

// One entry of a breakpoint table per lane: the cosine of the breakpoint in
// a high part ch (zero or a power of two) and a low part cl, its sine in sh
// and sl.
template <class R> struct Entry {
    R cl, ch, sh, sl;
};
// The entries of the two halves of 256-bit lanes, joined field by field.
template <class H> NEPA_INLINE auto join(const Entry<H>& a, const Entry<H>& b) {
    return Entry<decltype(v::join(a.cl, b.cl))>{v::join(a.cl, b.cl), v::join(a.ch, b.ch), v::join(a.sh, b.sh), v::join(a.sl, b.sl)};
}

// The three words a lane of a reduction-bit entry for 256-bit lanes: each
// half read by read(half, w0, w1, w2), the halves' words joined.
template <class Read> NEPA_INLINE void words_of_halves(Read read, v::i256 at, v::i256& w0, v::i256& w1, v::i256& w2) {
    v::i128 a0, a1, a2, b0, b1, b2;
    read(v::lo(at), a0, a1, a2);
    read(v::hi(at), b0, b1, b2);
    w0 = v::join(a0, b0);
    w1 = v::join(a1, b1);
    w2 = v::join(a2, b2);
}

// Unsigned products of the low 32 bits of each 64-bit lane.
NEPA_INLINE v::i128 mul_u32(v::i128 a, v::i128 b) { return _mm_mul_epu32(a, b); }
NEPA_INLINE v::i256 mul_u32(v::i256 a, v::i256 b) {
    return v::join(_mm_mul_epu32(v::lo(a), v::lo(b)), _mm_mul_epu32(v::hi(a), v::hi(b)));
}

// After either reduction, tiny and NaN lanes: r = x, rlo = +0 where
// |x| <= 2^-20; r = rlo = +0 where x is NaN (both ordered compares false);
// k stays.
template <class R> NEPA_INLINE void small(Reduced<R>& q, R x) {
    using T = typename v::reg<R>::elem;
    R mag;
    if constexpr (sizeof(T) == 4) mag = v::splat32<R>(0x7fffffffu);
    else mag = v::splat64<R>(0x7fffffffffffffffull);
    const R ax = v::band(x, mag);
    const R tiny = v::splat<R>(T(0x1p-20));
    const R le = v::cmp_rel<_CMP_LE_OQ>(ax, tiny);
    const R gt = v::cmp_rel<_CMP_GT_OQ>(ax, tiny);
    q.r = v::bor(v::band(gt, q.r), v::band(le, x));
    q.rlo = v::band(gt, q.rlo);
}

} // namespace nepa::trig
