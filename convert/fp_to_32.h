// Floating point to 32-bit integers: round to an integral value with the
// mode in the immediate, then the processor's packed conversion to i32,
// which is exact on an integral value and gives 0x80000000 outside
// [-2^31, 2^31).  The unsigned top band [2^31, 2^32) is settled from the
// rounded value's bits (f32) or high words (f64); saturation by comparisons
// and the processor's minimum and maximum on the rounded value, which return
// one of their operands exactly.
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
    Row mag = row32(0x7fffffff);                              // clears the sign of a word
    Row bound = row32(sizeof(T) == 4 ? 0x4f000000 : 0x41e00000);  // (the high word of) 2^31
    Row lo = row32(0x80000000);                               // i32 minimum
    Row hi = row32(0x7fffffff);                               // i32 maximum
    Row top = sizeof(T) == 4 ? rowf(0x1p31f) : rowd(0x1p31 - 1);  // 2^31 (f32) or the i32 maximum (f64)
};
template <class T, int Imm> inline constexpr I32SatBlock<T> i32sat_consts{};

template <class T, int Imm, bool Sat> struct fp_to_i32 {
    template <class R> NEPA_INLINE static auto fast(R x) {
        const R t = v::round<Imm>(x);
        if constexpr (!Sat) {
            return v::fp_to_i32(t);
        } else {
            // Below -2^31 the conversion's 0x80000000 is the i32 minimum
            // already; NaNs go to 0 before the conversion.
            const auto& k = i32sat_consts<T, Imm>;
            const R u = v::andn(v::cmp<_CMP_UNORD_Q>(t, t), t);
            if constexpr (sizeof(T) == 8) {
                // 2^31 - 1 is a double: values above it convert as it.
                return v::fp_to_i32(v::min(u, ld<R>(k.top)));
            } else {
                // From 2^31 on, 0x80000000 XOR all ones is the i32 maximum.
                return v::cast<v::bits_of<R>>(v::bxor(v::cast<R>(v::fp_to_i32(u)), v::cmp<_CMP_GE_OQ>(u, ld<R>(k.top))));
            }
        }
    }
};

// --- to u32 ------------------------------------------------------------------
template <class T> struct U32Block {
    Row expo = sizeof(T) == 4 ? row32(0x7f800000) : row64(0x7ff0000000000000ull);  // exponent field
    Row band = sizeof(T) == 4 ? row32(0x4f000000) : row64(0x41e0000000000000ull);  // 2^31
    Row sat = row32(sizeof(T) == 4 ? 0x4f800000 : 0x41f00000);                    // (the high word of) 2^32
    Row max = row32(0xffffffff);                                                  // u32 maximum
    Row sat_value = sizeof(T) == 4 ? rowf(0x1p32f) : rowd(0x1p32 - 1);            // 2^32 (f32) or the u32 maximum (f64)
};
template <class T> struct U32NosatBlock {
    Row expo = sizeof(T) == 4 ? row32(0x7f800000) : row64(0x7ff0000000000000ull);
    Row band = sizeof(T) == 4 ? row32(0x4f000000) : row64(0x41e0000000000000ull);
};
template <class T, int Imm> inline constexpr U32Block<T> u32sat_consts{};
template <class T, int Imm> inline constexpr U32NosatBlock<T> u32nosat_consts{};

// A value a of the top band as a u32, from its bits: the fraction moved up
// under the implicit bit (an integral f64 there has its low 21 fraction bits
// clear, an f32 is a multiple of 256).
template <class R> NEPA_INLINE auto top_band(R a) {
    if constexpr (sizeof(typename v::reg<R>::elem) == 4) {
        return v::bits(v::bor(v::from_bits<R>(v::shl32<8>(v::bits(a))), sign_mask<R>()));
    } else {
        const i128 h = v::hiwords(v::from_bits<R>(v::shl64<11>(v::bits(a))));
        return v::ior(h, v::bits(sign_mask<f32x4>()));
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
            return sel32(words(b), c, top_band(a));
        } else {
            // Negative lanes, -0 and NaNs become +0 (the processor's maximum
            // returns its second operand for a NaN); the conversion's
            // 0x80000000 marks the lanes from 2^31 on, which take the top
            // band; from 2^32 on the u32 maximum: by the f64 minimum with
            // 2^32 - 1 (whose top band is all ones), or over the f32 band.
            const auto& k = u32sat_consts<T, Imm>;
            R a = v::max(t, v::zero<R>());
            if constexpr (sizeof(T) == 8) a = v::min(a, ld<R>(k.sat_value));
            const auto c = v::fp_to_i32(a);
            const auto r = sel32(c, c, top_band(a));
            if constexpr (sizeof(T) == 8) return r;
            else return v::cast<decltype(r)>(v::bor(v::cast<R>(r), v::cmp<_CMP_GE_OQ>(a, ld<R>(k.sat_value))));
        }
    }
};

} // namespace nepa::cvt
