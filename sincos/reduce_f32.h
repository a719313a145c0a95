// The single-precision large-argument reduction and its breakpoint
// reconstruction, written once for f32x4 and f32x8 and applied by every f32
// kernel that reduces arguments of any size (sine, cosine, the paired
// sine-cosine, the tangent), each with its own copies of the tables.
//
// The 24-bit significand m of x is multiplied by 96 bits of 1/2pi aligned to
// the exponent of x (reduction-bit table: 256 entries of three u32 words,
// most significant first, entry e = floor(2^(e-54)/2pi) mod 2^96) with 16-bit
// limbs, so that every product fits 32 bits; the product's fraction of a turn
// is rounded to 1/256 turn (breakpoint index k) and the rest, in three exact
// pieces, is turned into radians r + rlo.  The sign of x enters the
// reduction: -x gives the index (256 - k) mod 256 and the negated remainder.
//
// reduce():  steps up to r, rlo (every lane, every bit pattern; lanes of
//            exponent 255 give meaningless values);
// small():   |x| <= 2^-20 takes r = x, rlo = +0, and NaN lanes r = rlo = +0
//            (one for both element types, in sincos/trig_common.h);
// entry():   entry k of a 256-entry breakpoint table {Cl, Sh, Sl, Ch};
// rebuild(): sin(B_k + r + rlo) from the entry and the reconstruction's four
//            coefficients (cosine: the quarter-turned table).
// Every floating-point step is one f32 operation, rounded to nearest, in the
// grouping written.
#pragma once

#include <stdint.h>

#include "frame/rows.h"
#include "sincos/trig_common.h"

namespace nepa::trig::f32 {

namespace detail {

// The 12-byte entry e of the reduction-bit table, word by word.
NEPA_INLINE void words(const uint32_t* t, v::i128 e, v::i128& w0, v::i128& w1, v::i128& w2) {
    const v::i128 off = _mm_add_epi32(_mm_slli_epi32(e, 3), _mm_slli_epi32(e, 2));
    w0 = v::gather_words(t, off);
    w1 = v::gather_words(t + 1, off);
    w2 = v::gather_words(t + 2, off);
}
NEPA_INLINE void words(const uint32_t* t, v::i256 e, v::i256& w0, v::i256& w1, v::i256& w2) {
    words_of_halves([t](v::i128 h, v::i128& a, v::i128& b, v::i128& c) NEPA_LAMBDA { words(t, h, a, b, c); }, e, w0, w1, w2);
}

// Entry k (16 bytes, fields stored Cl, Sh, Sl, Ch) of four lanes.
NEPA_INLINE Entry<v::f32x4> entry4(const uint32_t* t, v::i128 k) {
    const auto f = v::fetch<v::f32x4, 4>(t, v::words<4>(v::shl32<4>(k)));
    return {f[0], f[3], f[1], f[2]};
}

} // namespace detail

// The reconstruction's corrections on |r| <= pi/256 (half a breakpoint step):
// sin r - r ~ r^3 (S1 + S2 r^2) and cos r - 1 ~ r^2 (C1 + C2 r^2), their
// errors those of sin r and cos r.
// A group of rows for the blocks of the kernels that rebuild.
struct rebuild_rows {
    Row S1 = rowf(-0x1.555556p-3f), S2 = rowf(0x1.1110b8p-7f), C1 = rowf(-0x1p-1f), C2 = rowf(0x1.5554f8p-5f);
};
// Their records (frame/poly.h).
inline constexpr auto rebuild_sin_poly = approx::f32("sin f32 reconstruction", approx::Fn::sin, approx::pi / 256)
    .relative("7.4831e-13")
    .x(1).cs(3, 2, rebuild_rows{}.S1, rebuild_rows{}.S2);
inline constexpr auto rebuild_cos_poly = approx::f32("cos f32 reconstruction", approx::Fn::cos, approx::pi / 256)
    .relative("8.01e-16")
    .x(0).cs(2, 2, rebuild_rows{}.C1, rebuild_rows{}.C2);
// The short path's pi in parts, whose products with the multiple N are exact
// (bar the last): four parts for full precision, three for the reduced classes.
struct pi4_rows {
    Row P1 = rowf(0x1.92p+1f), P2 = rowf(0x1.fb4p-11f), P3 = rowf(0x1.444p-23f), P4 = rowf(0x1.68c234p-38f);
};
struct pi3_rows {
    Row P1 = rowf(0x1.92p+1f), P2 = rowf(0x1.fb4p-11f), P3 = rowf(0x1.4442d2p-23f);
};

template <class R> NEPA_INLINE Entry<R> entry(const uint32_t* table, v::bits_of<R> k) {
    if constexpr (sizeof(R) == 16) {
        return detail::entry4(table, k);
    } else {
        const Entry<v::f32x4> a = detail::entry4(table, v::lo(k)), b = detail::entry4(table, v::hi(k));
        return join(a, b);
    }
}

template <class R> NEPA_INLINE Reduced<R> reduce(R x, const uint32_t* table) {
    const v::bits_of<R> xb = v::bits(x);
    // Exponent, significand with its leading bit, sign.
    const v::bits_of<R> e = v::shr32<23>(v::iand(xb, v::splat32<v::bits_of<R>>(0x7f800000u)));
    const v::bits_of<R> m = v::ior(v::iand(xb, v::splat32<v::bits_of<R>>(0x7fffffu)), v::splat32<v::bits_of<R>>(0x800000u));
    const v::bits_of<R> sgn = v::iand(xb, v::splat32<v::bits_of<R>>(0x80000000u));
    v::bits_of<R> W0, W1, W2;
    detail::words(table, e, W0, W1, W2);
    const v::bits_of<R> lo16 = v::splat32<v::bits_of<R>>(0xffffu);
    const v::bits_of<R> w0 = v::shr32<16>(W0), w1 = v::iand(W0, lo16);
    const v::bits_of<R> w2 = v::shr32<16>(W1), w3 = v::iand(W1, lo16);
    const v::bits_of<R> w4 = v::shr32<16>(W2), w5 = v::iand(W2, lo16);
    const v::bits_of<R> mh = v::shr32<16>(m), ml = v::iand(m, lo16);
    auto mul = [](v::bits_of<R> a, v::bits_of<R> b) NEPA_LAMBDA { return v::mullo32(a, b); };
    auto h16 = [](v::bits_of<R> a) NEPA_LAMBDA { return v::shr32<16>(a); };
    auto l16 = [&](v::bits_of<R> a) NEPA_LAMBDA { return v::iand(a, lo16); };
    // Column sums from the lowest kept column up.
    const v::bits_of<R> p_l3 = mul(ml, w3), p_l2 = mul(ml, w2), p_l1 = mul(ml, w1);
    const v::bits_of<R> S5 = v::add32(v::add32(mul(mh, w4), h16(mul(ml, w4))), v::add32(l16(p_l3), h16(mul(mh, w5))));
    const v::bits_of<R> S4 = v::add32(v::add32(h16(S5), mul(mh, w3)), v::add32(h16(p_l3), l16(p_l2)));
    const v::bits_of<R> S3 = v::add32(v::add32(h16(S4), mul(mh, w2)), v::add32(h16(p_l2), l16(p_l1)));
    const v::bits_of<R> S2 = v::add32(v::add32(h16(S3), mul(mh, w1)), v::add32(h16(p_l1), l16(mul(ml, w0))));
    const v::bits_of<R> F1 = v::add32(v::shl32<16>(S2), l16(S3));
    const v::bits_of<R> F2 = v::add32(v::shl32<16>(S4), l16(S5));
    // +-(1 + the first 23 bits of the turn), rounded to 1/256 turn.
    const R K = v::splat<R>(0x1.8p+15f);
    const R A = v::from_bits<R>(v::ior(v::shr32<9>(F1), v::ixor(sgn, v::splat32<v::bits_of<R>>(0x3f800000u))));
    const R T = A + K;
    const v::bits_of<R> k = v::iand(v::bits(T), v::splat32<v::bits_of<R>>(0xffu));
    const R t0 = A - (T - K);
    // Turn bits 24 to 46 and 47 to 64, spliced into +-2^-23 and +-2^-46.
    const v::bits_of<R> g1 = v::ixor(sgn, v::splat32<v::bits_of<R>>(0x34000000u));
    const v::bits_of<R> g2 = v::ixor(sgn, v::splat32<v::bits_of<R>>(0x28800000u));
    const v::bits_of<R> f1 = v::ior(v::ior(v::shl32<14>(v::iand(F1, v::splat32<v::bits_of<R>>(0x1ffu))), v::shr32<18>(F2)), g1);
    const v::bits_of<R> f2 = v::ior(v::shl32<5>(v::iand(F2, v::splat32<v::bits_of<R>>(0x3ffffu))), g2);
    const R t1 = v::from_bits<R>(f1) - v::from_bits<R>(g1);
    const R t2 = v::from_bits<R>(f2) - v::from_bits<R>(g2);
    // The remainder in turns, then in radians.
    const R s = t0 + t1;
    const R d = t1 + (t0 - s);
    const R lo = d + t2;
    const R sh = v::band(s, v::splat32<R>(0xfffff000u));
    const R sl = s - sh;
    const R hi2pi = v::splat<R>(0x1.922p+2f), lo2pi = v::splat<R>(-0x1.2aeef4p-16f);
    const R p1 = hi2pi * sh, p2 = lo2pi * sh, p3 = hi2pi * sl, p4 = lo2pi * sl;
    const R p5 = v::splat<R>(0x1.921fb6p+2f) * lo;
    const R u = p3 + p2, vv = p5 + p4, w = u + vv;
    const R r = p1 + w;
    const R rlo = (p1 - r) + w;
    return {k, r, rlo};
}

// Tiny and NaN lanes (sincos/trig_common.h).
using trig::small;

// sin(B_k + r + rlo) from entry k: Sh + r (Ch + Cl) with the rounding errors
// of its two sums, the odd and even corrections of sin r and cos r, and rlo
// through the derivative cos(B + r).
template <class R> NEPA_INLINE R rebuild(const Reduced<R>& q, const Entry<R>& t, R S1, R S2, R C1, R C2) {
    const R r = q.r;
    const R r2 = r * r;
    const R a = r * t.ch;
    const R h = t.sh + a;
    const R e1 = (t.sh - h) + a;
    const R c = t.cl * r;
    const R H = c + h;
    const R e2 = (h - H) + c;
    const R e = e2 + e1;
    const R ps = ((S2 * r2 + S1) * r2) * r;
    const R pc = (C2 * r2 + C1) * r2;
    const R C = t.cl + t.ch;
    const R D = C - r * t.sh;
    const R q3 = q.rlo * D + t.sl;
    const R q4 = ps * D + e;
    const R q5 = pc * t.sh + q3;
    return H + (q5 + q4);
}

} // namespace nepa::trig::f32
