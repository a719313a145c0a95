// Exponent-field access shared by the kernels of the exponent, fraction and
// remainder families.  f32 lanes are handled as their own 32-bit patterns;
// f64 lanes through their high 32-bit halves gathered into one 128-bit
// register (four lanes, or two lanes repeated), where the exponent field sits
// at bits 20 to 30.
#pragma once

#include "frame/frame.h"

namespace nepa::fam {

// The 32-bit words that carry the exponent fields of x's lanes.
template <class T, class R> NEPA_INLINE auto hw(R x) {
    if constexpr (sizeof(T) == 4) return v::bits(x);
    else return v::hiwords(x);
}
template <class T, class R> using hw_t = decltype(hw<T>(R{}));

// x with those words replaced by h (f64: the low halves kept).
template <class T, class R, class H> NEPA_INLINE R with_hw(R x, H h) {
    if constexpr (sizeof(T) == 4) return v::from_bits<R>(h);
    else return v::with_hiwords(x, h);
}

// Where the exponent field starts in those words.
template <class T> inline constexpr int exp_shift = sizeof(T) == 4 ? 23 : 20;

template <class H> NEPA_INLINE H all_ones() {
    const H z = v::cast<H>(v::zero<std::conditional_t<sizeof(H) == 16, v::f32x4, v::f32x8>>());
    return v::eq32(z, z);
}

} // namespace nepa::fam
