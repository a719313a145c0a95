// Floating point to 64-bit integers.  No instruction converts to 64-bit
// integers, so the rounded value is taken apart: below 2^23 (f32) or 2^52
// (f64) its integer is the fraction field of the exact sum with that power of
// two (the small path); from there on it is the significand with its
// implicit bit shifted left by the biased exponent minus 150 or 1075 (the
// shift path, a count of 64 or more giving 0).  The integer work runs on
// 128-bit pieces of two 64-bit lanes.
#pragma once

#include "convert/convert.h"

namespace nepa::cvt {

// --- f32 sources ---------------------------------------------------------------
// The float steps run on whole f32 registers (eight lanes at widths 8 and 16,
// where two result units are computed together); the integer steps on
// 128-bit pieces of two 64-bit lanes.
//
// Every lane enters the shift as a 64-bit value (a high word and a low word
// per f32 lane) and a count, and its integer is value << count (mod 2^64):
//   shift path:  m = significand with implicit bit, count = biased exponent
//                minus 150;
//   small path:  m = the fraction field of the exact a + 2^23, count 0;
//   a limit:     the limit itself, count 0;
//   otherwise:   a count of 64 or more (infinities and NaNs, whose exponent
//                part is +inf), giving 0.
// A negative lane enters as the sign-extended -m: (-m) << n = -(m << n)
// modulo 2^64, and m << n < 2^63 inside the range.
template <bool Signed, bool Sat> struct F32To64Block {
    Row sig = row32(0x007fffff);        // significand field
    Row implicit = row32(0x00800000);   // implicit bit
    Row offset = row32(150);            // biased exponent of 2^23
    Row small = rowf(0x1p+23f);         // small bound and addend
    Row range = rowf(Signed ? 0x1p+63f : 0x1p+64f);
    Row lo = row64(Signed || !Sat ? 0x8000000000000000ull : 0xffffffffffffffffull);  // indefinite, i64 min or u64 max
    Row hi = row64(0x7fffffffffffffffull);  // i64 maximum
    Row mag = row32(0x7fffffff);        // clears the sign; high word of the i64 maximum
    Row top = row32(0x80000000);        // high word of the indefinite 2^63
};
template <bool Signed, int Imm, bool Sat> inline constexpr F32To64Block<Signed, Sat> f32to64_consts{};

// The 64-bit values, as their low and high words, and the exponent parts
// whose biased exponents give the counts (at least 2^23: a count of 0 or more).
template <class R> struct F32Shift {
    v::bits_of<R> lo, hi;
    R q;
};

// a integral and not negative (or a NaN), 2^23 or 2^52 the small bound k.small;
// lim: the lanes that take the limit.  The value entering the shift (the
// significand with its implicit bit, or the small-path fraction field of the
// exact a + k.small) and q, the count's exponent part (at least k.small: a
// count of 0 for the small path and the limits).
template <class R, class K> NEPA_INLINE R path_value(R a, R lim, const K& k, R& q) {
    const R p = v::andn(ld<R>(k.sig), a);  // exponent part: 2^e, or +inf for an infinity or NaN
    const R small = v::cmp<_CMP_LT_OQ>(p, ld<R>(k.small));
    const R sv = v::band(a + ld<R>(k.small), ld<R>(k.sig));
    const R m = v::bor(v::band(a, ld<R>(k.sig)), ld<R>(k.implicit));
    q = v::max(v::andn(lim, p), ld<R>(k.small));
    return v::if_then_else(small, sv, m);
}

// One piece: the values of lanes 0-1 (Hi false) or 2-3 (Hi true) of a
// 128-bit unit, each shifted left by its own count (the processor shifts both
// lanes of a register by one count, so the pair is shifted once by each
// lane's count and the matching lanes joined).
template <bool Hi> NEPA_INLINE i128 f32_piece(i128 lo, i128 hi, i128 n) {
    const i128 x = Hi ? _mm_unpackhi_epi32(lo, hi) : _mm_unpacklo_epi32(lo, hi);
    // The counts of the piece's two lanes, zero-extended into the low 64 bits.
    // (Lane 2 by an insertion that clears lanes 1-3: no register of zeros.)
    const i128 n0 = Hi ? _mm_castps_si128(_mm_insert_ps(_mm_castsi128_ps(n), _mm_castsi128_ps(n), 0x8e)) : _mm_cvtepu32_epi64(n);
    const i128 n1 = Hi ? _mm_srli_si128(n, 12) : _mm_srli_epi64(n, 32);
    return _mm_blend_epi16(_mm_sll_epi64(x, n0), _mm_sll_epi64(x, n1), 0xf0);
}
// The results of one 128-bit unit: its first two lanes (widths 1 and 2) or all four.
template <bool Four, class K> NEPA_INLINE auto f32_pieces(i128 lo, i128 hi, f32x4 q, const K& k) {
    const i128 n = v::sub32(v::shr32<23>(v::bits(q)), ld<i128>(k.offset));
    if constexpr (!Four) return f32_piece<false>(lo, hi, n);
    else return v::join(f32_piece<false>(lo, hi, n), f32_piece<true>(lo, hi, n));
}

template <class T, int Imm, bool Sat> struct fp_to_i64;
template <class T, int Imm, bool Sat> struct fp_to_u64;

// The families' fast paths on one unit and on two units joined.
template <class Fam> struct F32To64Units {
    template <int W> NEPA_INLINE static auto fast(f32x4 x) {
        const F32Shift<f32x4> s = Fam::shift(x);
        return f32_pieces<(W > 2)>(s.lo, s.hi, s.q, Fam::consts());
    }
    template <int W> NEPA_INLINE static Pair<i256, i256> fast_pair(f32x4 x0, f32x4 x1) {
        const f32x8 x = v::join(x0, x1);
        const F32Shift<f32x8> s = Fam::shift(x);
        const auto& k = Fam::consts();
        const f32x8 q = s.q;
        return {f32_pieces<true>(v::lo(s.lo), v::lo(s.hi), v::lo(q), k),
                f32_pieces<true>(v::hi(s.lo), v::hi(s.hi), v::hi(q), k)};
    }
};

template <int Imm, bool Sat> struct fp_to_i64<float, Imm, Sat> : F32To64Units<fp_to_i64<float, Imm, Sat>> {
    NEPA_INLINE static const auto& consts() { return f32to64_consts<true, Imm, Sat>; }
    template <class R> NEPA_INLINE static F32Shift<R> shift(R x) {
        const auto& k = consts();
        const R t = v::round<Imm>(x);
        const R s = v::cmp<_CMP_LT_OQ>(t, v::zero<R>());  // negative lanes
        const R a = v::band(t, ld<R>(k.mag));
        // The limit lanes: with saturation |t| >= 2^63 (not a NaN, which goes
        // to 0 by its count); without, also the NaNs (indefinite).
        const R lim = Sat ? v::cmp<_CMP_GE_OQ>(a, ld<R>(k.range))
                          : v::cmp<_CMP_NLT_UQ>(a, ld<R>(k.range));
        F32Shift<R> r;
        const R m = path_value(a, lim, k, r.q);
        // A negative lane enters as the two's complement (m XOR -1) + 1,
        // with high word -1.  A limit lane enters as the limit itself: with
        // saturation the i64 maximum XOR the sign mask (low word NOT s, high
        // word 0x7fffffff XOR s), else the indefinite 2^63 (low word 0, high
        // word 0x80000000).
        const R c = v::andn(lim, s);  // the +1
        if constexpr (Sat) {
            r.lo = v::sub32(v::bits(v::bxor(v::bor(m, lim), s)), v::bits(c));
            r.hi = v::bits(v::bxor(s, v::band(lim, ld<R>(k.mag))));
        } else {
            r.lo = v::sub32(v::bits(v::bxor(v::andn(lim, m), c)), v::bits(c));
            r.hi = v::bits(v::bor(c, v::band(lim, ld<R>(k.top))));
        }
        return r;
    }
};

template <int Imm, bool Sat> struct fp_to_u64<float, Imm, Sat> : F32To64Units<fp_to_u64<float, Imm, Sat>> {
    NEPA_INLINE static const auto& consts() { return f32to64_consts<false, Imm, Sat>; }
    template <class R> NEPA_INLINE static F32Shift<R> shift(R x) {
        const auto& k = consts();
        const R t = v::round<Imm>(x);
        // Saturation: negative lanes, -0 and NaNs become +0 (the processor's
        // maximum returns its second operand for a NaN); without it, the
        // magnitude.
        const R a = Sat ? v::max(t, v::zero<R>()) : v::band(t, ld<R>(k.mag));
        // The limit lanes, a >= 2^64: all ones with saturation; without, also
        // the NaNs, at the indefinite 2^63.
        const R lim = v::cmp<_CMP_NLT_UQ>(a, ld<R>(k.range));
        F32Shift<R> r;
        const R m = path_value(a, lim, k, r.q);
        if constexpr (Sat) {
            r.lo = v::bits(v::bor(m, lim));
            r.hi = v::bits(lim);
        } else {
            r.lo = v::bits(v::andn(lim, m));
            r.hi = v::bits(v::band(lim, ld<R>(k.top)));
        }
        return r;
    }
};

// --- f64 sources ---------------------------------------------------------------
// As for f32 sources, every lane enters the shift as a 64-bit value and a
// count (significand with implicit bit and biased exponent minus 1075; the
// fraction field of the exact a + 2^52 and 0; a limit and 0; or a count of 64
// or more), a negative lane as -m; the lanes are 64 bits wide already.
template <bool Signed, bool Sat> struct F64To64Block {
    Row sig = row64(0x000fffffffffffffull);       // significand field
    Row implicit = row64(0x0010000000000000ull);  // implicit bit
    Row offset = row64(1075);                     // biased exponent of 2^52
    Row small = rowd(0x1p+52);                    // the small-path addend
    Row small_hi = row32(0x43300000);             // its high word
    Row range_hi = row32(Signed ? 0x43e00000 : 0x43f00000);  // high word of 2^63 or 2^64
    Row lo = row64(Signed || !Sat ? 0x8000000000000000ull : 0xffffffffffffffffull);  // indefinite, i64 min or u64 max
    Row range = rowd(Signed ? 0x1p+63 : 0x1p+64);
    Row mag = row64(0x7fffffffffffffffull);       // clears the sign
};
template <bool Sat> struct F64ToI64Block : F64To64Block<true, Sat> {};
template <> struct F64ToI64Block<true> : F64To64Block<true, true> {
    Row hi = row64(0x7fffffffffffffffull);  // i64 maximum
};
template <int Imm, bool Sat> inline constexpr F64ToI64Block<Sat> f64toi64_consts{};
template <int Imm, bool Sat> inline constexpr F64To64Block<false, Sat> f64tou64_consts{};

// value << (biased exponent of q - 1075), lane by lane.
template <class R, class K> NEPA_INLINE v::bits_of<R> f64_shift(v::bits_of<R> x, R q, const K& k) {
    return shl64_lanes(x, v::sub64(v::shr64<52>(v::bits(q)), ld<v::bits_of<R>>(k.offset)));
}

template <int Imm, bool Sat> struct fp_to_i64<double, Imm, Sat> {
    template <class R> NEPA_INLINE static auto fast(R x) {
        const auto& k = f64toi64_consts<Imm, Sat>;
        const R t = v::round<Imm>(x);
        const R s = v::cmp<_CMP_LT_OQ>(t, v::zero<R>());  // negative lanes
        const R a = v::band(t, ld<R>(k.mag));
        // The limit lanes: with saturation |t| >= 2^63 (not a NaN, which goes
        // to 0 by its count), at the i64 maximum XOR the sign mask; without,
        // also the NaNs, at the indefinite 2^63.
        const R lim = Sat ? v::cmp<_CMP_GE_OQ>(a, ld<R>(k.range)) : v::cmp<_CMP_NLT_UQ>(a, ld<R>(k.range));
        R q;
        const R m = v::if_then_else(lim, Sat ? ld<R>(k.mag) : ld<R>(k.lo), path_value(a, lim, k, q));
        // The two's complement (m XOR -1) + 1 of the negative lanes inside the range.
        const R c = v::andn(lim, s);
        const v::bits_of<R> neg = v::sub64(v::bits(v::bxor(m, Sat ? s : c)), v::bits(c));
        return f64_shift(neg, q, k);
    }
};

template <int Imm, bool Sat> struct fp_to_u64<double, Imm, Sat> {
    template <class R> NEPA_INLINE static auto fast(R x) {
        const auto& k = f64tou64_consts<Imm, Sat>;
        const R t = v::round<Imm>(x);
        // Saturation: negative lanes, -0 and NaNs become +0 (the processor's
        // maximum returns its second operand for a NaN); without it, the
        // magnitude.
        const R a = Sat ? v::max(t, v::zero<R>()) : v::band(t, ld<R>(k.mag));
        // The limit lanes, a >= 2^64: all ones with saturation; without, also
        // the NaNs, at the indefinite 2^63.
        const R lim = v::cmp<_CMP_NLT_UQ>(a, ld<R>(k.range));
        R q;
        const R m = path_value(a, lim, k, q);
        const R r = Sat ? v::bor(m, lim) : v::if_then_else(lim, ld<R>(k.lo), m);
        return f64_shift(v::bits(r), q, k);
    }
};

} // namespace nepa::cvt
