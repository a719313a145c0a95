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

// 1 where the mask lane is set, as the ulp step of the lane's width.
template <class I> NEPA_INLINE I step32(I mask, I one) { return bit_and(mask, one); }

// --- 32-bit sources to f32 ------------------------------------------------------
// The magnitude a < 2^32 as H + L: H = (a >> 23) * 2^23 and L = a mod 2^23,
// both exact; r = H + L rounds once.  d = r - H is exact (H is 0, or at least
// 2^23 and r lies within [H, 2H]), so d > L exactly when r > a.
template <int Mode> struct I32ToF32Block {
    Row sign = row32(0x80000000);
    Row low = row32(0x007fffff);     // low chunk, 23 bits
    Row splice_lo = row32(0x4b000000);  // 2^23
    Row splice_hi = row32(0x56800000);  // 2^46
    Row one = row32(1);              // ulp step +1
    Row minus_one = row32(0xffffffff);  // ulp step -1
};
template <int Mode> struct U32ToF32Block {
    Row low = row32(0x007fffff);
    Row splice_lo = row32(0x4b000000);
    Row splice_hi = row32(0x56800000);
    Row one = row32(1);
};
template <int Mode> inline constexpr I32ToF32Block<Mode> i32tof32_consts{};
template <int Mode> inline constexpr U32ToF32Block<Mode> u32tof32_consts{};

// The chunks of a as floats, from a and a >> 23.
template <class F, class I, class K> NEPA_INLINE void chunks32(I a, I a23, const K& k, F& hi, F& lo) {
    lo = v::from_bits<F>(bit_or(bit_and(a, ld<I>(k.low)), ld<I>(k.splice_lo))) - ld<F>(k.splice_lo);
    hi = v::from_bits<F>(bit_or(a23, ld<I>(k.splice_hi))) - ld<F>(k.splice_hi);
}

// |x| as a u32 (the blend reads x's sign bit) and its shift by 23, each half
// of a 256-bit register worked through before the two are joined, so that the
// integer steps cross between the halves once.
NEPA_INLINE void magnitude32(i128 x, i128& a, i128& a23) {
    a = sel32(x, x, v::sub32(izero<i128>(), x));
    a23 = v::shr32<23>(a);
}
NEPA_INLINE void magnitude32(i256 x, i256& a, i256& a23) {
    i128 l, l23, h, h23;
    magnitude32(v::lo(x), l, l23);
    magnitude32(v::hi(x), h, h23);
    a = v::join(l, h);
    a23 = v::join(l23, h23);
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
        if constexpr (Mode == 2) {
            const I up = v::bits(v::cmp<_CMP_LT_OQ>(t, flo));
            return v::from_bits<F>(v::add32(v::bits(s), step32(up, ld<I>(k.one))));
        } else {  // rtn and rtz: a u32 is never negative
            const I down = v::bits(v::cmp<_CMP_GT_OQ>(t, flo));
            return v::from_bits<F>(v::sub32(v::bits(s), step32(down, ld<I>(k.one))));
        }
    }
};

template <int Mode> struct i32_to_fp<float, Mode> {
    template <class I> NEPA_INLINE static f32_of<I> fast(I x) {
        using F = f32_of<I>;
        const auto& k = i32tof32_consts<Mode>;
        const I s = bit_and(x, ld<I>(k.sign));
        const I& n = x;  // the blends below read its sign bit
        I a, a23;
        magnitude32(x, a, a23);
        F h, l;
        chunks32(a, a23, k, h, l);
        const F r = h + l;
        const F sf = v::from_bits<F>(s);
        if constexpr (Mode == 0) return v::bor(r, sf);
        if constexpr (Mode == 3) {
            const I down = v::bits(v::cmp<_CMP_GT_OQ>(r - h, l));
            return v::bor(v::from_bits<F>(v::sub32(v::bits(r), step32(down, ld<I>(k.one)))), sf);
        } else {
            // Signed values: the step q moves the pattern by -1 for a
            // negative lane, so one test serves both signs.
            const F rs = v::bor(r, sf), hs = v::bor(h, sf), ls = v::bor(l, sf);
            const F d = rs - hs;
            const I q = sel32(n, ld<I>(k.one), ld<I>(k.minus_one));
            if constexpr (Mode == 1) {
                const I c = v::bits(v::cmp<_CMP_GT_OQ>(d, ls));
                return v::from_bits<F>(v::sub32(v::bits(rs), bit_and(c, q)));
            } else {
                const I c = v::bits(v::cmp<_CMP_LT_OQ>(d, ls));
                return v::from_bits<F>(v::add32(v::bits(rs), bit_and(c, q)));
            }
        }
    }
};

// --- 32-bit sources to f64: exact --------------------------------------------------
template <int Mode> struct U32ToF64Block {
    Row splice = row64(0x4330000000000000ull);  // 2^52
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
template <bool Signed, int Mode> struct U64ToF32Block {
    Row low = row32(0x007fffff);       // chunk mask
    Row half_ulp = row32(0x0c000000);  // 24 in the exponent field
    Row sign = row32(0x80000000);
    Row splice0 = row32(0x4b000000);   // 2^23
    Row splice1 = row32(0x56800000);   // 2^46
    Row splice2 = row32(0x62000000);   // 2^69
    Row one = row32(1);
    Row minus_one = row32(0xffffffff);
};
template <bool Signed, int Mode> inline constexpr U64ToF32Block<Signed, Mode> u64tof32_consts{};

struct Chunks {
    i128 c0;
    f32x4 f1, f2;
};
template <class I, class K> NEPA_INLINE Chunks chunks64(I x, const K& k) {
    const I x23 = v::shr64<23>(x), x46 = v::shr64<23>(x23);
    Chunks c;
    const i128 m = ld<i128>(k.low);
    c.c0 = v::iand(v::lowords(x), m);
    const i128 c1 = v::iand(v::lowords(x23), m), c2 = v::lowords(x46);
    c.f1 = v::from_bits<f32x4>(v::ior(c1, ld<i128>(k.splice1))) - ld<f32x4>(k.splice1);
    c.f2 = v::from_bits<f32x4>(v::ior(c2, ld<i128>(k.splice2))) - ld<f32x4>(k.splice2);
    return c;
}

// x correctly rounded to nearest: f2 + f1 first; where that sum was a tie
// rounded down to even and c0 > 0, the sticky bit takes it to the upper
// neighbour; then c0 is added, rounding once.
template <class K> NEPA_INLINE f32x4 sum_nearest(const Chunks& c, const K& k) {
    const f32x4 splice0 = ld<f32x4>(k.splice0);
    const f32x4 nf0 = splice0 - v::from_bits<f32x4>(v::ior(c.c0, ld<i128>(k.splice0)));  // -c0, +0 for c0 = 0
    f32x4 s = c.f2 + c.f1;
    const f32x4 err = c.f1 + (c.f2 - s);  // exact rounding error of s
    const i128 h = v::sub32(v::iandn(ld<i128>(k.low), v::bits(s)), ld<i128>(k.half_ulp));  // half an ulp of s
    const i128 tie = v::iand(v::eq32(v::bits(err), h), v::shr32<31>(v::bits(nf0)));
    s = v::from_bits<f32x4>(v::ior(v::bits(s), tie));
    return s - nf0;
}

// Low chunks first: r = f2 + (f1 + f0), and e = x - r exactly in sign (+0
// exactly when r = x), from the exact errors of the two additions.
template <class K> NEPA_INLINE f32x4 sum_low_first(const Chunks& c, const K& k, f32x4& e) {
    const f32x4 splice0 = ld<f32x4>(k.splice0);
    const f32x4 f0 = v::from_bits<f32x4>(v::ior(c.c0, ld<i128>(k.splice0))) - splice0;
    const f32x4 t = c.f1 + f0;
    const f32x4 e1 = f0 + (c.f1 - t);
    const f32x4 r = c.f2 + t;
    const f32x4 e2 = t + (c.f2 - r);
    e = e1 + e2;
    return r;
}

template <class T, int Mode> struct u64_to_fp;
template <class T, int Mode> struct i64_to_fp;

template <int Mode> struct u64_to_fp<float, Mode> {
    template <class I> NEPA_INLINE static f32x4 fast(I x) {
        const auto& k = u64tof32_consts<false, Mode>;
        const Chunks c = chunks64(x, k);
        if constexpr (Mode == 0) return sum_nearest(c, k);
        f32x4 e;
        const f32x4 r = sum_low_first(c, k, e);
        if constexpr (Mode == 2) {
            const f32x4 d = v::zero<f32x4>() - e;
            return v::from_bits<f32x4>(v::add32(v::bits(r), v::shr32<31>(v::bits(d))));
        } else {  // rtn and rtz
            return v::from_bits<f32x4>(v::sub32(v::bits(r), v::shr32<31>(v::bits(e))));
        }
    }
};

// The sign words of 64-bit lanes (upper 32 bits AND the sign bit), one
// 32-bit lane per element, and the magnitude as a u64.
template <class I, class K> NEPA_INLINE I magnitude64(I x, const K& k, i128& sgn, i128& neg) {
    sgn = v::iand(v::hiwords(v::cast<f64_of<I>>(x)), ld<i128>(k.sign));
    neg = v::gt32(izero<i128>(), sgn);
    return sel64(wide64<f64_of<I>>(neg), x, v::sub64(izero<I>(), x));
}

template <int Mode> struct i64_to_fp<float, Mode> {
    template <class I> NEPA_INLINE static f32x4 fast(I x) {
        const auto& k = u64tof32_consts<true, Mode>;
        i128 sgn, neg;
        const I a = magnitude64(x, k, sgn, neg);
        const Chunks c = chunks64(a, k);
        const f32x4 sf = v::from_bits<f32x4>(sgn);
        if constexpr (Mode == 0) return v::bor(sum_nearest(c, k), sf);
        f32x4 e;
        const f32x4 r = sum_low_first(c, k, e);
        if constexpr (Mode == 3)
            return v::bor(v::from_bits<f32x4>(v::sub32(v::bits(r), v::shr32<31>(v::bits(e)))), sf);
        // Signed candidate and error; the step moves the pattern by -1 for
        // a negative lane.
        const i128 rs = v::ior(v::bits(r), sgn);
        const f32x4 es = v::from_bits<f32x4>(v::ixor(v::bits(e), sgn));
        const i128 step = sel32(neg, ld<i128>(k.one), ld<i128>(k.minus_one));
        if constexpr (Mode == 1) {
            const i128 m = v::bits(v::cmp<_CMP_LT_OQ>(es, v::zero<f32x4>()));
            return v::from_bits<f32x4>(v::sub32(rs, v::iand(m, step)));
        } else {
            const i128 m = v::bits(v::cmp<_CMP_GT_OQ>(es, v::zero<f32x4>()));
            return v::from_bits<f32x4>(v::add32(rs, v::iand(m, step)));
        }
    }
};

// --- 64-bit sources to f64 ------------------------------------------------------
// The magnitude as H + L: H = (a >> 52) * 2^52, L = a mod 2^52, both exact;
// s = H + L rounds once; d = s - H is exact, so d > L exactly when s > a.
template <bool Signed, int Mode> struct U64ToF64Block {
    Row low = row64(0x000fffffffffffffull);       // low chunk, 52 bits
    Row sign = row64(0x8000000000000000ull);
    Row splice_lo = row64(0x4330000000000000ull);  // 2^52
    Row splice_hi = row64(0x4670000000000000ull);  // 2^104
    Row one = row64(1);
    Row minus_one = row64(0xffffffffffffffffull);
};
template <bool Signed, int Mode> inline constexpr U64ToF64Block<Signed, Mode> u64tof64_consts{};

template <class F, class I, class K> NEPA_INLINE void chunks52(I a, const K& k, F& hi, F& lo) {
    lo = v::from_bits<F>(v::ior(v::iand(a, ld<I>(k.low)), ld<I>(k.splice_lo))) - ld<F>(k.splice_lo);
    hi = v::from_bits<F>(v::ior(v::shr64<52>(a), ld<I>(k.splice_hi))) - ld<F>(k.splice_hi);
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
        if constexpr (Mode == 2) {
            const I up = v::bits(v::cmp<_CMP_LT_OQ>(d, l));
            return v::from_bits<F>(v::add64(v::bits(s), v::iand(up, ld<I>(k.one))));
        } else {  // rtn and rtz
            const I down = v::bits(v::cmp<_CMP_GT_OQ>(d, l));
            return v::from_bits<F>(v::sub64(v::bits(s), v::iand(down, ld<I>(k.one))));
        }
    }
};

template <int Mode> struct i64_to_fp<double, Mode> {
    template <class I> NEPA_INLINE static f64_of<I> fast(I x) {
        using F = f64_of<I>;
        const auto& k = u64tof64_consts<true, Mode>;
        const I s = v::iand(x, ld<I>(k.sign));
        const I n = wide64<F>(v::gt32(izero<i128>(), v::hiwords(v::cast<F>(s))));
        const I a = sel64(n, x, v::sub64(izero<I>(), x));  // |x| as a u64
        F h, l;
        chunks52(a, k, h, l);
        const F r = h + l;
        const F sf = v::from_bits<F>(s);
        if constexpr (Mode == 0) return v::bor(r, sf);
        if constexpr (Mode == 3) {
            const I down = v::bits(v::cmp<_CMP_GT_OQ>(r - h, l));
            return v::bor(v::from_bits<F>(v::sub64(v::bits(r), v::iand(down, ld<I>(k.one)))), sf);
        } else {
            const F rs = v::bor(r, sf), hs = v::bor(h, sf), ls = v::bor(l, sf);
            const F d = rs - hs;
            const I step = sel64(n, ld<I>(k.one), ld<I>(k.minus_one));
            if constexpr (Mode == 1) {
                const I c = v::bits(v::cmp<_CMP_GT_OQ>(d, ls));
                return v::from_bits<F>(v::sub64(v::bits(rs), v::iand(c, step)));
            } else {
                const I c = v::bits(v::cmp<_CMP_LT_OQ>(d, ls));
                return v::from_bits<F>(v::add64(v::bits(rs), v::iand(c, step)));
            }
        }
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
            const i128 yb = v::bits(y), one = ld<i128>(k.one);
            if constexpr (Mode == 3) {
                const R m64 = ld<R>(k.mag64);
                const i128 c = v::hiwords(v::cmp<_CMP_LT_OQ>(v::band(x, m64), v::band(e, m64)));
                const i128 a = v::sub32(v::iand(yb, ld<i128>(k.mag)), v::iand(c, one));
                return v::from_bits<f32x4>(v::ior(a, v::iand(yb, ld<i128>(k.sign))));
            } else {
                // The step: -1 where y's sign bit is set, +1 elsewhere.
                const i128 neg = v::gt32(ld<i128>(k.zero), v::iand(yb, ld<i128>(k.sign)));
                const i128 step = sel32(neg, one, v::sub32(ld<i128>(k.zero), one));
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
