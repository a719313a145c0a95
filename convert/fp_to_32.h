// Floating point to 32-bit integers: round to an integral value with the
// mode in the immediate, then the processor's packed conversion to i32,
// which is exact on an integral value and gives 0x80000000 outside
// [-2^31, 2^31).  Saturation and the unsigned top band [2^31, 2^32) are
// settled from the rounded value's bits (f32) or high words (f64).
#pragma once

#include "convert/convert.h"

namespace nepa::cvt {

// The rounded value's 32-bit words in the result's layout: the f32 bits
// themselves, or the high words of the f64 lanes.
NEPA_INLINE i128 words(f32x4 t) { return v::bits(t); }
NEPA_INLINE i256 words(f32x8 t) { return v::bits(t); }
NEPA_INLINE i128 words(f64x2 t) { return v::hiwords(t); }
NEPA_INLINE i128 words(f64x4 t) { return v::hiwords(t); }

// --- to i32 ------------------------------------------------------------------
template <class T> struct I32SatBlock {
    Row mag = row32(0x7fffffff);                                      // clears the sign of a word
    Row bound = sizeof(T) == 4 ? rowf(0x1p+31f) : row32(0x41e00000);  // 2^31, or the high word of 2^31
    Row lo = row32(0x80000000);                                       // i32 minimum
    Row hi = row32(0x7fffffff);                                       // i32 maximum
};
template <class T, int Imm> inline constexpr I32SatBlock<T> i32sat_consts{};

template <class T, int Imm, bool Sat> struct fp_to_i32 {
    template <class R> NEPA_INLINE static auto fast(R x) {
        const R t = v::round<Imm>(x);
        const auto c = v::fp_to_i32(t);
        if constexpr (!Sat) {
            return c;
        } else {
            using I = std::remove_const_t<decltype(c)>;
            const auto& k = i32sat_consts<T, Imm>;
            const I w = words(t);
            const I lim = v::if_then_else32(w, ld<I>(k.lo), ld<I>(k.hi));  // the blend reads w's sign bit
            // |t| < 2^31: on f32 bits the integer and the floating-point
            // comparisons agree (a NaN is outside either way), and the latter
            // runs at full width.
            I in;
            if constexpr (sizeof(T) == 4) in = v::bits(v::cmp<_CMP_LT_OQ>(v::band(t, ld<R>(k.mag)), ld<R>(k.bound)));
            else in = v::gt32(ld<I>(k.bound), v::iand(w, ld<I>(k.mag)));
            const I r = v::if_then_else32(in, c, lim);
            const I nan = words(v::cmp<_CMP_NEQ_UQ>(t, t));
            return v::andn(nan, r);
        }
    }
};

// --- to u32 ------------------------------------------------------------------
template <class T> struct U32Block {
    Row expo = sizeof(T) == 4 ? row32(0x7f800000) : row64(0x7ff0000000000000ull);  // exponent field
    Row band = sizeof(T) == 4 ? rowf(0x1p+31f) : rowd(0x1p+31);
    Row sat = sizeof(T) == 4 ? rowf(0x1p+32f) : row32(0x41f00000);  // 2^32, or the high word of 2^32
    Row max = row32(0xffffffff);                                    // u32 maximum
};
template <class T> struct U32NosatBlock {
    Row expo = sizeof(T) == 4 ? row32(0x7f800000) : row64(0x7ff0000000000000ull);
    Row band = sizeof(T) == 4 ? rowf(0x1p+31f) : rowd(0x1p+31);
};
template <class T, int Imm> inline constexpr U32Block<T> u32sat_consts{};
template <class T, int Imm> inline constexpr U32NosatBlock<T> u32nosat_consts{};

// A value a of the top band as a u32, from its bits: the fraction moved up
// under the implicit bit (an integral f64 there has its low 21 fraction bits
// clear, an f32 is a multiple of 256).
template <class R> NEPA_INLINE auto top_band(R a) {
    if constexpr (sizeof(typename v::reg<R>::elem) == 4) {
        return v::bor(v::shl32<8>(v::bits(a)), v::bits(sign_mask<R>()));
    } else {
        const auto s = v::ior(v::shl64<11>(v::bits(a)), v::bits(sign_mask<R>()));
        return v::hiwords(v::from_bits<R>(s));
    }
}

template <class T, int Imm, bool Sat> struct fp_to_u32 {
    template <class R> NEPA_INLINE static auto fast(R x) {
        const R t = v::round<Imm>(x);
        if constexpr (!Sat) {
            const auto& k = u32nosat_consts<T, Imm>;
            const R a = v::andn(sign_mask<R>(), t);
            const R b = v::cmp<_CMP_EQ_OQ>(v::band(a, ld<R>(k.expo)), ld<R>(k.band));  // 2^31 <= a < 2^32
            const auto c = v::fp_to_i32(a);
            return v::if_then_else32(words(b), top_band(a), c);
        } else {
            const auto& k = u32sat_consts<T, Imm>;
            const R b = v::cmp<_CMP_EQ_OQ>(v::band(t, ld<R>(k.expo)), ld<R>(k.band));  // 2^31 <= |t| < 2^32
            const auto c = v::fp_to_i32(t);
            using I = std::remove_const_t<decltype(c)>;
            I r = v::if_then_else32(words(b), top_band(t), c);
            I below;  // t < 2^32
            if constexpr (sizeof(T) == 4) below = v::bits(v::cmp<_CMP_LT_OQ>(t, ld<R>(k.sat)));
            else below = v::gt32(ld<I>(k.sat), words(t));
            r = v::if_then_else32(below, r, ld<I>(k.max));
            r = v::if_then_else32(words(t), v::zero<I>(), r);  // sign bit set: 0
            return v::andn(words(v::cmp<_CMP_NEQ_UQ>(x, x)), r);
        }
    }
};

} // namespace nepa::cvt
