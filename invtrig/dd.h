// Scalar helpers of the inverse trigonometric special-case routines: sign
// and word access, and the double-length steps.
//
// Every step is one IEEE double operation rounded to nearest, in the order
// written (the routines are compiled for SSE2 arithmetic, no contraction,
// no reassociation): the exact-sum and split identities rely on it.
#pragma once

#include <stdint.h>

#include "frame/scalar.h"

namespace nepa::invtrig {

NEPA_INLINE uint32_t hi_word(double v) { return uint32_t(bits(v) >> 32); }
NEPA_INLINE double abs_of(double v) { return from_bits<double>(bits(v) & 0x7fffffffffffffffull); }
// v with its sign bit replaced by that of s (sign: 0 or 1).
NEPA_INLINE double with_sign(double v, unsigned s) { return from_bits<double>((bits(v) & 0x7fffffffffffffffull) | uint64_t(s) << 63); }
NEPA_INLINE double neg(double v) { return from_bits<double>(bits(v) ^ 0x8000000000000000ull); }

constexpr double kSplit = 134217729.0;  // 2^27 + 1

// The halves of v (the high one at most 26 significant bits).
using Split = nepa::Split<double>;
NEPA_INLINE Split split(double v) { return nepa::split(kSplit, v); }
NEPA_INLINE double split_hi(double v) { return split(v).h; }

// The arctangent breakpoint b of q >= 0.125 (1.25 or 1.75 times the power of
// two of q, after its leading fraction bit) and its table index, capped.
NEPA_INLINE double breakpoint(double q, int& j) {
    const uint32_t h = hi_word(q);
    const uint32_t nh = (h & 0xfff00000u) | (((h & 0xfff80000u) + 0x00040000u) & 0x000fffffu);
    const int32_t i = int32_t(h - 0x3fc00000u) >> 19;
    j = i < 113 ? i : 113;
    return from_bits<double>(uint64_t(nh) << 32);
}

} // namespace nepa::invtrig
