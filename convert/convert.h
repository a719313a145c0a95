// Shared steps of the conversion families: the per-lane 64-bit left shift
// that AVX lacks.
#pragma once

#include "frame/frame.h"

namespace nepa::cvt {

using v::f32x4;
using v::f32x8;
using v::f64x2;
using v::f64x4;
using v::i128;
using v::i256;

// Each 64-bit lane of a shifted left by the count in the same lane of n: the
// processor shifts both lanes by one count (0 for a count above 63), so the
// pair is shifted once by each lane's count and the matching lanes joined.
NEPA_INLINE i128 shl64_lanes(i128 a, i128 n) {
    const i128 s0 = _mm_sll_epi64(a, n);
    const i128 s1 = _mm_sll_epi64(a, _mm_unpackhi_epi64(n, n));
    return _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(s0), _mm_castsi128_pd(s1), 2));
}
NEPA_INLINE i256 shl64_lanes(i256 a, i256 n) {
    return v::join(shl64_lanes(v::lo(a), v::lo(n)), shl64_lanes(v::hi(a), v::hi(n)));
}

} // namespace nepa::cvt

// The eight stems of one float-to-integer family Fam<T, Imm, Sat>: the
// round-to-integral immediate carries the mode (0 rte, 1 rtn, 2 rtp, 3 rtz).
#define NEPA_CVT_FPTO_STEMS(res, Fam)                                                      \
    namespace nepa::fam {                                                                  \
    template <class T, Cls> using cvtfpto##res##rtesat = Fam<T, 0, true>;                  \
    template <class T, Cls> using cvtfpto##res##rtnsat = Fam<T, 1, true>;                  \
    template <class T, Cls> using cvtfpto##res##rtpsat = Fam<T, 2, true>;                  \
    template <class T, Cls> using cvtfpto##res##rtzsat = Fam<T, 3, true>;                  \
    template <class T, Cls> using cvtfpto##res##rtenosat = Fam<T, 0, false>;               \
    template <class T, Cls> using cvtfpto##res##rtnnosat = Fam<T, 1, false>;               \
    template <class T, Cls> using cvtfpto##res##rtpnosat = Fam<T, 2, false>;               \
    template <class T, Cls> using cvtfpto##res##rtznosat = Fam<T, 3, false>;               \
    }
