// Helpers of the f64 hyperbolic kernels: row access and table reads one
// lane at a time (AVX has no gather), by 32-bit byte offsets in the lanes of
// an i128 (lanes 0-1 for two f64 lanes, 0-3 for four).
#pragma once

#include "frame/frame.h"

namespace nepa::fam::hyp64 {

template <class R> using B = v::bits_of<R>;
template <class R> NEPA_INLINE R fd(const Row& r) { return ld<R>(r); }
template <class R> NEPA_INLINE B<R> bl(const Row& r) { return ld<B<R>>(r); }

NEPA_INLINE const void* at(const void* base, int off) { return static_cast<const char*>(base) + off; }
NEPA_INLINE __m128d ld8(const void* p) { return _mm_castsi128_pd(_mm_loadl_epi64(static_cast<const __m128i*>(p))); }
NEPA_INLINE __m128d ld16(const void* p) { return _mm_loadu_pd(static_cast<const double*>(p)); }

// 8-byte entries.
template <class R> NEPA_INLINE R gather1(const void* t, v::i128 off) {
    const __m128d a = _mm_unpacklo_pd(ld8(at(t, _mm_cvtsi128_si32(off))), ld8(at(t, _mm_extract_epi32(off, 1))));
    if constexpr (v::is256<R>) {
        const __m128d b = _mm_unpacklo_pd(ld8(at(t, _mm_extract_epi32(off, 2))), ld8(at(t, _mm_extract_epi32(off, 3))));
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(a), b, 1);
    } else {
        return a;
    }
}
// 16-byte entries: first words into .a, second words into .b.
template <class R> NEPA_INLINE Pair<R, R> gather2(const void* t, v::i128 off) {
    const __m128d e0 = ld16(at(t, _mm_cvtsi128_si32(off))), e1 = ld16(at(t, _mm_extract_epi32(off, 1)));
    if constexpr (v::is256<R>) {
        const __m128d e2 = ld16(at(t, _mm_extract_epi32(off, 2))), e3 = ld16(at(t, _mm_extract_epi32(off, 3)));
        const __m256d h = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_unpacklo_pd(e0, e1)), _mm_unpacklo_pd(e2, e3), 1);
        const __m256d l = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_unpackhi_pd(e0, e1)), _mm_unpackhi_pd(e2, e3), 1);
        return {h, l};
    } else {
        return {_mm_unpacklo_pd(e0, e1), _mm_unpackhi_pd(e0, e1)};
    }
}

// Lanes whose high word, as a signed 32-bit integer, exceeds `bound`.
template <class R> NEPA_INLINE v::i128 hi_above(R a, const Row& bound) {
    return v::gt32(v::hiwords(a), ld<v::i128>(bound));
}

} // namespace nepa::fam::hyp64
