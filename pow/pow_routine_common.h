// What the f32 and f64 power routines share, written once over the element
// type: the integer class of the exponent y.
#pragma once

#include "frame/scalar.h"

namespace nepa::powroot {

// Integer class of y: 2 even (every y beyond the significand's integers
// included), 1 odd, 0 not an integer (zeros, infinities and NaN included).
// From 1 up, the bit shifted down to bit 0 below is the units bit; for
// 1 <= |y| < 2 that is the lowest bit of the exponent field, which the odd
// bias sets.
template <class T> NEPA_INLINE int int_class(T y) {
    using I = ieee<T>;
    using U = typename I::U;
    const int ef = exp_field(y);
    if (ef == I::emax_field) return 0;
    const int E = ef - I::bias;
    if (E < 0) return 0;
    if (E > I::m) return 2;
    const U b = bits(y);
    if (b & ((U(1) << (I::m - E)) - 1)) return 0;
    return (b >> (I::m - E) & 1) ? 1 : 2;
}

} // namespace nepa::powroot
