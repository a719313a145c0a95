// Integers to floating point, and f64 to f32.  No integer-to-float
// instruction is used for f32 results or 64-bit sources: the integer is cut
// into chunks that become floats exactly through splice constants (OR the
// chunk into the significand of 2^k, subtract 2^k), the chunks are added with
// round-to-nearest additions, and the directed modes compare the sum with
// the exact value through exact error terms and move it by one ulp step (1
// added to or subtracted from its bit pattern).  Every inexact step is one
// SSE operation rounding to nearest, in the order written here.
// Modes: 0 rte, 1 rtn, 2 rtp, 3 rtz.
#pragma once

#include "convert/convert.h"

namespace nepa::cvt {

template <class I> using f32_of = std::conditional_t<sizeof(I) == 16, f32x4, f32x8>;
template <class I> using f64_of = std::conditional_t<sizeof(I) == 16, f64x2, f64x4>;

// --- 32-bit sources to f32 ------------------------------------------------------
// The magnitude a < 2^32 as H + L: H = (a >> 23) * 2^23 and L = a mod 2^23,
// both exact; r = H + L rounds once.  d = r - H is exact (H is 0, or at least
// 2^23 and r lies within [H, 2H]), so d > L exactly when r > a.
template <int Mode> struct I32ToF32Block {
    Row sign = row32(0x80000000);
    Row low = row32(0x007fffff);        // low chunk, 23 bits
    Row splice_lo = rowf(0x1p+23f);
    Row splice_hi = rowf(0x1p+46f);
    Row one = row32(1);                 // ulp step +1
    Row minus_one = row32(0xffffffff);  // ulp step -1
};
template <int Mode> struct U32ToF32Block {
    Row low = row32(0x007fffff);
    Row splice_lo = rowf(0x1p+23f);
    Row splice_hi = rowf(0x1p+46f);
    Row one = row32(1);
};
template <int Mode> inline constexpr I32ToF32Block<Mode> i32tof32_consts{};
template <int Mode> inline constexpr U32ToF32Block<Mode> u32tof32_consts{};

// The chunks of a as floats, from a and a >> 23.
template <class F, class I, class K> NEPA_INLINE void chunks32(I a, I a23, const K& k, F& hi, F& lo) {
    lo = v::bor(v::band(v::from_bits<F>(a), ld<F>(k.low)), ld<F>(k.splice_lo)) - ld<F>(k.splice_lo);
    hi = v::bor(v::from_bits<F>(a23), ld<F>(k.splice_hi)) - ld<F>(k.splice_hi);
}

// |x| as a u32 (the blend reads x's sign bit) and its shift by 23, each half
// of a 256-bit register worked through before the two are joined, so that the
// integer steps cross between the halves once.
NEPA_INLINE void magnitude32(i128 x, i128& a, i128& a23) {
    a = v::if_then_else32(x, v::sub32(v::zero<i128>(), x), x);
    a23 = v::shr32<23>(a);
}
NEPA_INLINE void magnitude32(i256 x, i256& a, i256& a23) {
    i128 l, l23, h, h23;
    magnitude32(v::lo(x), l, l23);
    magnitude32(v::hi(x), h, h23);
    a = v::join(l, h);
    a23 = v::join(l23, h23);
}

// The pattern of f moved by one ulp where the mask lane is all ones: the
// mask is -1 as an integer of the lane's width.
template <class F> NEPA_INLINE F ulp_up(F f, F mask) {
    if constexpr (sizeof(typename v::reg<F>::elem) == 4) return v::from_bits<F>(v::sub32(v::bits(f), v::bits(mask)));
    else return v::from_bits<F>(v::sub64(v::bits(f), v::bits(mask)));
}
template <class F> NEPA_INLINE F ulp_down(F f, F mask) {
    if constexpr (sizeof(typename v::reg<F>::elem) == 4) return v::from_bits<F>(v::add32(v::bits(f), v::bits(mask)));
    else return v::from_bits<F>(v::add64(v::bits(f), v::bits(mask)));
}

template <class T, int Mode> struct u32_to_fp;
template <class T, int Mode> struct i32_to_fp;

template <int Mode> struct u32_to_fp<float, Mode> {
    template <class I> NEPA_INLINE static f32_of<I> fast(I u) {
        using F = f32_of<I>;
        const auto& k = u32tof32_consts<Mode>;
        F fhi, flo;
        chunks32(u, v::shr32<23>(u), k, fhi, flo);
        const F s = fhi + flo;
        if constexpr (Mode == 0) return s;
        const F t = s - fhi;
        if constexpr (Mode == 2) return ulp_up(s, v::cmp<_CMP_LT_OQ>(t, flo));
        else return ulp_down(s, v::cmp<_CMP_GT_OQ>(t, flo));  // rtn and rtz: a u32 is never negative
    }
};

// A signed source's result rounded down (Mode 1) or up (Mode 2) from its
// magnitude's nearest sum r = h + l and its sign sf: the step q moves the
// pattern by -1 for a negative lane, so one test serves both signs (the
// selection reads the sign bit alone).
template <int Mode, class F, class K> NEPA_INLINE F signed_directed(F r, F h, F l, F sf, const K& k) {
    const F rs = v::bor(r, sf), hs = v::bor(h, sf), ls = v::bor(l, sf);
    const F d = rs - hs;
    const F q = v::if_then_else(sf, ld<F>(k.minus_one), ld<F>(k.one));
    constexpr bool w32 = sizeof(typename v::reg<F>::elem) == 4;
    if constexpr (Mode == 1) {
        const F c = v::cmp<_CMP_GT_OQ>(d, ls);
        if constexpr (w32) return v::from_bits<F>(v::sub32(v::bits(rs), v::bits(v::band(c, q))));
        else return v::from_bits<F>(v::sub64(v::bits(rs), v::bits(v::band(c, q))));
    } else {
        const F c = v::cmp<_CMP_LT_OQ>(d, ls);
        if constexpr (w32) return v::from_bits<F>(v::add32(v::bits(rs), v::bits(v::band(c, q))));
        else return v::from_bits<F>(v::add64(v::bits(rs), v::bits(v::band(c, q))));
    }
}

template <int Mode> struct i32_to_fp<float, Mode> {
    template <class I> NEPA_INLINE static f32_of<I> fast(I x) {
        using F = f32_of<I>;
        const auto& k = i32tof32_consts<Mode>;
        const F sf = v::band(v::from_bits<F>(x), ld<F>(k.sign));
        I a, a23;
        magnitude32(x, a, a23);
        F h, l;
        chunks32(a, a23, k, h, l);
        const F r = h + l;
        if constexpr (Mode == 0) return v::bor(r, sf);
        if constexpr (Mode == 3) return v::bor(ulp_down(r, v::cmp<_CMP_GT_OQ>(r - h, l)), sf);
        return signed_directed<Mode>(r, h, l, sf, k);
    }
};

// --- 32-bit sources to f64: exact --------------------------------------------------
template <int Mode> struct U32ToF64Block {
    Row splice = rowd(0x1p+52);
};
template <int Mode> inline constexpr U32ToF64Block<Mode> u32tof64_consts{};

template <int Mode> struct i32_to_fp<double, Mode> {
    template <int W> NEPA_INLINE static auto fast(i128 x) {
        if constexpr (W <= 2) return v::i32_to_fp(x, f64x2{});
        else return v::i32_to_fp(x, f64x4{});
    }
};
template <int Mode> struct u32_to_fp<double, Mode> {
    template <int W> NEPA_INLINE static auto fast(i128 x) {
        const auto& k = u32tof64_consts<Mode>;
        // x zero-extended and ORed into 2^52 in one step: each u32 is
        // interleaved with the splice's high word.
        const i128 h = _mm_shuffle_epi32(ld<i128>(k.splice), 0xf5);
        if constexpr (W <= 2) {
            return v::from_bits<f64x2>(_mm_unpacklo_epi32(x, h)) - ld<f64x2>(k.splice);
        } else {
            return v::from_bits<f64x4>(v::join(_mm_unpacklo_epi32(x, h), _mm_unpackhi_epi32(x, h))) - ld<f64x4>(k.splice);
        }
    }
};

// --- 64-bit sources to f32 ------------------------------------------------------
// Chunks c0 = bits 0-22, c1 = bits 23-45, c2 = bits 46-63 of the magnitude,
// one 32-bit lane per element, and f1 = c1 * 2^23, f2 = c2 * 2^46 exactly.
// The chunks are cut from the 64-bit lanes' low words L, high words H and
// the low words M of the lanes shifted right by 23: c0 = L mod 2^23,
// c1 = M mod 2^23, c2 = H >> 14.  Two units (eight lanes) are computed
// together in one 256-bit register, where M = L >> 23 | H << 9 (AVX has no
// 256-bit integer shift).
template <bool Signed, int Mode> struct U64ToF32Block {
    Row low = row32(0x007fffff);       // chunk mask
    Row half_ulp = row32(0x0c000000);  // 24 in the exponent field
    Row sign = row32(0x80000000);
    Row splice0 = rowf(0x1p+23f);
    Row splice1 = rowf(0x1p+46f);
    Row splice2 = rowf(0x1p+69f);
    Row one = row32(1);
    Row minus_one = row32(0xffffffff);
};
template <bool Signed, int Mode> inline constexpr U64ToF32Block<Signed, Mode> u64tof32_consts{};

// The low and high 32-bit words of the 64-bit lanes, one f32 lane per
// element (two lanes: repeated in lanes 2-3), of one unit or of two units.
NEPA_INLINE void words64(i128 x, f32x4& lo, f32x4& hi) {
    lo = _mm_castsi128_ps(_mm_shuffle_epi32(x, _MM_SHUFFLE(2, 0, 2, 0)));
    hi = _mm_castsi128_ps(_mm_shuffle_epi32(x, _MM_SHUFFLE(3, 1, 3, 1)));
}
NEPA_INLINE void words64(i256 x, f32x4& lo, f32x4& hi) {
    const f32x4 a = _mm_castsi128_ps(v::lo(x)), b = _mm_castsi128_ps(v::hi(x));
    lo = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    hi = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}
NEPA_INLINE void words64(i256 x0, i256 x1, f32x8& lo, f32x8& hi) {
    // lanes 0-1 | 4-5 and lanes 2-3 | 6-7, then one in-lane shuffle each.
    const f32x8 a = _mm256_insertf128_ps(_mm256_castsi256_ps(x0), _mm_castsi128_ps(v::lo(x1)), 1);
    const f32x8 b = _mm256_permute2f128_ps(_mm256_castsi256_ps(x0), _mm256_castsi256_ps(x1), 0x31);
    lo = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    hi = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}

// |x| of 64-bit lanes as a u64: 0 - x where the lane's sign bit is set.
template <class I> NEPA_INLINE I abs64(I x) { return v::if_then_else64(x, v::sub64(v::zero<I>(), x), x); }

template <class F> struct Chunks {
    F c0;  // bits of c0
    F f1, f2;
};
template <class F, class K> NEPA_INLINE Chunks<F> chunks64(F lo, F hi, F mid, const K& k) {
    const F m = ld<F>(k.low);
    Chunks<F> c;
    c.c0 = v::band(lo, m);
    const F c1 = v::band(mid, m);
    const F c2 = v::from_bits<F>(v::shr32<14>(v::bits(hi)));
    c.f1 = v::bor(c1, ld<F>(k.splice1)) - ld<F>(k.splice1);
    c.f2 = v::bor(c2, ld<F>(k.splice2)) - ld<F>(k.splice2);
    return c;
}

// x correctly rounded to nearest: f2 + f1 first; where that sum was a tie
// rounded down to even and c0 > 0, the sticky bit takes it to the upper
// neighbour; then c0 is added, rounding once.
template <class F, class K> NEPA_INLINE F sum_nearest(const Chunks<F>& c, const K& k) {
    const F splice0 = ld<F>(k.splice0);
    const F nf0 = splice0 - v::bor(c.c0, splice0);  // -c0, +0 for c0 = 0
    F s = c.f2 + c.f1;
    const F err = c.f1 + (c.f2 - s);  // exact rounding error of s
    // Half an ulp of s (for s = 0 a negative pattern no error equals).  The
    // error is 0 or at least 2^23 in magnitude and the half ulp a positive
    // normal or negative, so comparing them as floats compares their bits.
    const F h = v::from_bits<F>(v::sub32(v::bits(v::andn(ld<F>(k.low), s)), v::bits(ld<F>(k.half_ulp))));
    // 1 where the sign bit of nf0 is set: one shift on a 128-bit register,
    // a selection on the sign bit on a 256-bit one (no 256-bit integer shift).
    F sticky;
    if constexpr (v::is256<F>) sticky = v::if_then_else(nf0, ld<F>(k.one), v::zero<F>());
    else sticky = v::from_bits<F>(v::shr32<31>(v::bits(nf0)));
    const F tie = v::band(v::cmp<_CMP_EQ_OQ>(err, h), sticky);
    s = v::bor(s, tie);
    return s - nf0;
}

// Low chunks first: r = f2 + (f1 + f0), and e = x - r exactly in sign (+0
// exactly when r = x), from the exact errors of the two additions.
template <class F, class K> NEPA_INLINE F sum_low_first(const Chunks<F>& c, const K& k, F& e) {
    const F splice0 = ld<F>(k.splice0);
    const F f0 = v::bor(c.c0, splice0) - splice0;
    const F t = c.f1 + f0;
    const F e1 = f0 + (c.f1 - t);
    const F r = c.f2 + t;
    const F e2 = t + (c.f2 - r);
    e = e1 + e2;
    return r;
}

// The pattern of f moved by one ulp (+1 or -1) where the sign bit of the
// condition's lane is set.
template <class F> NEPA_INLINE F step_up(F f, F cond) {
    return v::from_bits<F>(v::add32(v::bits(f), v::shr32<31>(v::bits(cond))));
}
template <class F> NEPA_INLINE F step_down(F f, F cond) {
    return v::from_bits<F>(v::sub32(v::bits(f), v::shr32<31>(v::bits(cond))));
}

template <class T, int Mode> struct u64_to_fp;
template <class T, int Mode> struct i64_to_fp;

// The fast paths of a 64-bit-source family to f32 on one unit and on two
// units joined, from the words of the sources.
template <class Fam> struct U64ToF32Units {
    template <class I> NEPA_INLINE static f32x4 fast(I x) {
        const I a = Fam::magnitude(x);
        f32x4 lo, hi, mid, unused;
        words64(a, lo, hi);
        words64(v::shr64<23>(a), mid, unused);
        return Fam::from_words(lo, hi, mid, Fam::sign_of(x));
    }
    template <int W> NEPA_INLINE static Pair<f32x4, f32x4> fast_pair(i256 x0, i256 x1) {
        const auto sf = Fam::sign_of(x0, x1);
        f32x8 lo, hi;
        words64(Fam::magnitude(x0), Fam::magnitude(x1), lo, hi);
        const f32x8 mid = v::bor(v::from_bits<f32x8>(v::shr32<23>(v::bits(lo))), v::from_bits<f32x8>(v::shl32<9>(v::bits(hi))));
        const f32x8 r = Fam::from_words(lo, hi, mid, sf);
        return {v::lo(r), v::hi(r)};
    }
};

template <int Mode> struct u64_to_fp<float, Mode> : U64ToF32Units<u64_to_fp<float, Mode>> {
    template <class I> NEPA_INLINE static I magnitude(I x) { return x; }
    template <class... I> NEPA_INLINE static int sign_of(I...) { return 0; }
    template <class F> NEPA_INLINE static F from_words(F lo, F hi, F mid, int) {
        const auto& k = u64tof32_consts<false, Mode>;
        const Chunks<F> c = chunks64(lo, hi, mid, k);
        if constexpr (Mode == 0) return sum_nearest(c, k);
        F e;
        const F r = sum_low_first(c, k, e);
        if constexpr (Mode == 2) return step_up(r, v::zero<F>() - e);
        else return step_down(r, e);  // rtn and rtz
    }
};

template <int Mode> struct i64_to_fp<float, Mode> : U64ToF32Units<i64_to_fp<float, Mode>> {
    template <class I> NEPA_INLINE static I magnitude(I x) { return abs64(x); }
    // The sign bits of the sources, one f32 lane per element.
    template <class I> NEPA_INLINE static f32x4 sign_of(I x) {
        f32x4 lo, hi;
        words64(x, lo, hi);
        return v::band(hi, ld<f32x4>(u64tof32_consts<true, Mode>.sign));
    }
    NEPA_INLINE static f32x8 sign_of(i256 x0, i256 x1) {
        f32x8 lo, hi;
        words64(x0, x1, lo, hi);
        return v::band(hi, ld<f32x8>(u64tof32_consts<true, Mode>.sign));
    }
    template <class F> NEPA_INLINE static F from_words(F lo, F hi, F mid, F sf) {
        const auto& k = u64tof32_consts<true, Mode>;
        const Chunks<F> c = chunks64(lo, hi, mid, k);
        if constexpr (Mode == 0) return v::bor(sum_nearest(c, k), sf);
        F e;
        const F r = sum_low_first(c, k, e);
        if constexpr (Mode == 3) return v::bor(step_down(r, e), sf);
        // Signed candidate and error; the step moves the pattern by -1 for
        // a negative lane (the selection reads the sign bit alone).
        const F rs = v::bor(r, sf);
        const F es = v::bxor(e, sf);
        const F step = v::if_then_else(sf, ld<F>(k.minus_one), ld<F>(k.one));
        if constexpr (Mode == 1) {
            const F m = v::cmp<_CMP_LT_OQ>(es, v::zero<F>());
            return v::from_bits<F>(v::sub32(v::bits(rs), v::bits(v::band(m, step))));
        } else {
            const F m = v::cmp<_CMP_GT_OQ>(es, v::zero<F>());
            return v::from_bits<F>(v::add32(v::bits(rs), v::bits(v::band(m, step))));
        }
    }
};

// --- 64-bit sources to f64 ------------------------------------------------------
// The magnitude as H + L: H = (a >> 52) * 2^52, L = a mod 2^52, both exact;
// s = H + L rounds once; d = s - H is exact, so d > L exactly when s > a.
template <bool Signed, int Mode> struct U64ToF64Block {
    Row low = row64(0x000fffffffffffffull);       // low chunk, 52 bits
    Row sign = row64(0x8000000000000000ull);
    Row splice_lo = rowd(0x1p+52);
    Row splice_hi = rowd(0x1p+104);
    Row one = row64(1);
    Row minus_one = row64(0xffffffffffffffffull);
};
template <bool Signed, int Mode> inline constexpr U64ToF64Block<Signed, Mode> u64tof64_consts{};

template <class F, class I, class K> NEPA_INLINE void chunks52(I a, const K& k, F& hi, F& lo) {
    lo = v::bor(v::band(v::from_bits<F>(a), ld<F>(k.low)), ld<F>(k.splice_lo)) - ld<F>(k.splice_lo);
    hi = v::bor(v::from_bits<F>(v::shr64<52>(a)), ld<F>(k.splice_hi)) - ld<F>(k.splice_hi);
}

template <int Mode> struct u64_to_fp<double, Mode> {
    template <class I> NEPA_INLINE static f64_of<I> fast(I u) {
        using F = f64_of<I>;
        const auto& k = u64tof64_consts<false, Mode>;
        F h, l;
        chunks52(u, k, h, l);
        const F s = h + l;
        if constexpr (Mode == 0) return s;
        const F d = s - h;
        if constexpr (Mode == 2) return ulp_up(s, v::cmp<_CMP_LT_OQ>(d, l));
        else return ulp_down(s, v::cmp<_CMP_GT_OQ>(d, l));  // rtn and rtz
    }
};

template <int Mode> struct i64_to_fp<double, Mode> {
    template <class I> NEPA_INLINE static f64_of<I> fast(I x) {
        using F = f64_of<I>;
        const auto& k = u64tof64_consts<true, Mode>;
        const F sf = v::band(v::from_bits<F>(x), ld<F>(k.sign));
        const I a = abs64(x);  // |x| as a u64
        F h, l;
        chunks52(a, k, h, l);
        const F r = h + l;
        if constexpr (Mode == 0) return v::bor(r, sf);
        if constexpr (Mode == 3) return v::bor(ulp_down(r, v::cmp<_CMP_GT_OQ>(r - h, l)), sf);
        else return signed_directed<Mode>(r, h, l, sf, k);
    }
};

// --- f64 to f32 -----------------------------------------------------------------
// y = the processor's nearest conversion; the directed modes compare y,
// widened back exactly, with x and step once where y lies on the wrong side.
template <int Mode> struct NarrowBlock {
    Row mag64 = row64(0x7fffffffffffffffull);
    Row mag = row32(0x7fffffff);
    Row sign = row32(0x80000000);
    Row zero = row32(0);
    Row one = row32(1);
};
template <int Mode> inline constexpr NarrowBlock<Mode> narrow_consts{};

template <int Mode> struct fp64_to_fp32 {
    template <class R> NEPA_INLINE static f32x4 fast(R x) {
        const f32x4 y = v::narrow(x);
        if constexpr (Mode == 0) {
            return y;
        } else {
            const auto& k = narrow_consts<Mode>;
            const R e = v::widen(y, R{});
            const i128 yb = v::bits(y);
            if constexpr (Mode == 3) {
                // |y| > |x| > 0 where the mask is set: the pattern minus 1 (the
                // mask's -1) is the magnitude's lower neighbour, sign kept.
                const R m64 = ld<R>(k.mag64);
                const i128 c = v::hiwords(v::cmp<_CMP_LT_OQ>(v::band(x, m64), v::band(e, m64)));
                return v::from_bits<f32x4>(v::add32(yb, c));
            } else {
                // The step: -1 where y's sign bit is set, +1 elsewhere (the
                // selection reads the sign bit alone).
                const i128 one = ld<i128>(k.one);
                const i128 step = v::if_then_else32(yb, v::sub32(ld<i128>(k.zero), one), one);
                if constexpr (Mode == 1) {
                    const i128 c = v::hiwords(v::cmp<_CMP_LT_OQ>(x, e));
                    return v::from_bits<f32x4>(v::sub32(yb, v::iand(c, step)));
                } else {
                    const i128 c = v::hiwords(v::cmp<_CMP_LT_OQ>(e, x));
                    return v::from_bits<f32x4>(v::add32(yb, v::iand(c, step)));
                }
            }
        }
    }
};

} // namespace nepa::cvt

// The four stems of one integer-to-float family Fam<T, Mode>.
#define NEPA_CVT_TOFP_STEMS(src, Fam)                                                      \
    namespace nepa::fam {                                                                  \
    template <class T, Cls> using cvt##src##tofprte = Fam<T, 0>;                           \
    template <class T, Cls> using cvt##src##tofprtn = Fam<T, 1>;                           \
    template <class T, Cls> using cvt##src##tofprtp = Fam<T, 2>;                           \
    template <class T, Cls> using cvt##src##tofprtz = Fam<T, 3>;                           \
    }
