// f64 sine and cosine: one fast path per function and class, written once
// for 2- and 4-lane registers.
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
// Every floating-point step is one f64 operation rounded to nearest, in the
// grouping written; relational compares are signalling in 128-bit registers
// and quiet in 256-bit ones, equality tests quiet.
#pragma once

#include "frame/frame.h"
#include "sincos/reduce_f64.h"
#include "sincos/sincos_routines.h"

namespace nepa::fam {

namespace sincos_f64 {

constexpr Row rb(uint64_t b) { return row64(b); }
template <class R> NEPA_INLINE R f(const Row& r) { return ld<R>(r); }

// Rows shared in value by every f64 block (each block holds its own copies).
#define NEPA_SINCOS_F64_BREAKPOINT_ROWS                                                    \
    Row S3 = rb(0xbfc5555555554448), S5 = rb(0x3f81110fabb3551c);                          \
    Row C2 = rb(0xbfe0000000000000), C4 = rb(0x3fa5555555554ccf), C6 = rb(0xbf56c16ab163b2d7);

template <class R> NEPA_INLINE R parity(R t) { return v::from_bits<R>(v::shl64<63>(v::bits(t))); }

// Lanes with an all-ones exponent, from a magnitude.
template <class R> NEPA_INLINE R all_ones_exp(R a, const Row& emask) {
    const R e = f<R>(emask);
    return v::cmp<_CMP_EQ_OQ>(v::band(a, e), e);
}

// The large path on xin, blended into the flagged lanes.
template <class R, class Blk> NEPA_INLINE R large_value(R xin, const Blk& c) {
    trig::Reduced<R> q = trig::f64::reduce(xin, c.RB);
    trig::f64::small(q, xin);
    const trig::Entry<R> t = trig::f64::entry<R>(c.BP, q.k);
    return trig::f64::rebuild(q, t, f<R>(c.S3), f<R>(c.S5), f<R>(c.C2), f<R>(c.C4), f<R>(c.C6));
}

} // namespace sincos_f64

template <class T, Cls C> struct sin;
template <class T, Cls C> struct cos;

} // namespace nepa::fam
