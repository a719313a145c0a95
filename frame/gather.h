// f64 table reads, one lane at a time (AVX has no gather instruction), by
// 32-bit byte offsets in the lanes of an i128: lanes 0-1 for two f64 lanes,
// 0-3 for four.
#pragma once

#include "frame/simd.h"
#include "frame/kernel.h"

namespace nepa::gat {

NEPA_INLINE const void* at(const void* base, int off) { return static_cast<const char*>(base) + off; }
NEPA_INLINE v::i128 ld8(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }
NEPA_INLINE __m128d ld16(const void* p) { return _mm_loadu_pd(static_cast<const double*>(p)); }

}  // namespace nepa::gat

namespace nepa {

// 8-byte entries.
template <class R> NEPA_INLINE R gather_f64(const void* t, v::i128 off) {
    using namespace gat;
    const __m128d a = _mm_castsi128_pd(_mm_unpacklo_epi64(ld8(at(t, _mm_cvtsi128_si32(off))), ld8(at(t, _mm_extract_epi32(off, 1)))));
    if constexpr (v::is256<R>) {
        const __m128d b = _mm_castsi128_pd(_mm_unpacklo_epi64(ld8(at(t, _mm_extract_epi32(off, 2))), ld8(at(t, _mm_extract_epi32(off, 3)))));
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(a), b, 1);
    } else {
        return a;
    }
}

// 16-byte entries {a, b}: first words into .a, second words into .b.
template <class R> NEPA_INLINE Pair<R, R> gather_f64_pairs(const void* t, v::i128 off) {
    using namespace gat;
    const __m128d e0 = ld16(at(t, _mm_cvtsi128_si32(off))), e1 = ld16(at(t, _mm_extract_epi32(off, 1)));
    if constexpr (v::is256<R>) {
        // Entries 0|2 and 1|3 in the halves of two registers (the upper
        // halves inserted straight from the table), then one in-lane unpack
        // each for the first and the second words.
        const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(e0), ld16(at(t, _mm_extract_epi32(off, 2))), 1);
        const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(e1), ld16(at(t, _mm_extract_epi32(off, 3))), 1);
        return {_mm256_unpacklo_pd(a, b), _mm256_unpackhi_pd(a, b)};
    } else {
        return {_mm_unpacklo_pd(e0, e1), _mm_unpackhi_pd(e0, e1)};
    }
}

}  // namespace nepa
