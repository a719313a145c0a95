// Helpers shared by the power and root kernels: per-lane table reads (there
// is no gather instruction) and the bit-pattern conversions of the f64 units.
#pragma once

#include "frame/frame.h"

namespace nepa::powk {

template <class R> using B = v::bits_of<R>;
template <class R> NEPA_INLINE B<R> bl(const Row& r) { return ld<B<R>>(r); }
template <class R> NEPA_INLINE R fb(B<R> b) { return v::from_bits<R>(b); }
template <class R> NEPA_INLINE B<R> bt(R x) { return v::bits(x); }
NEPA_INLINE v::i128 l128(const Row& r) { return ld<v::i128>(r); }

NEPA_INLINE const char* at(const void* base, int off) { return static_cast<const char*>(base) + off; }
NEPA_INLINE v::i128 ld8(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }
NEPA_INLINE __m128d ld16(const void* p) { return _mm_loadu_pd(static_cast<const double*>(p)); }

// 8-byte entries at the byte offsets in the 32-bit lanes of `off` (lanes 0-1
// for two f64 lanes, 0-3 for four).
template <class R> NEPA_INLINE R gather64(const void* t, v::i128 off) {
    const __m128d a = _mm_castsi128_pd(_mm_unpacklo_epi64(ld8(at(t, _mm_cvtsi128_si32(off))), ld8(at(t, _mm_extract_epi32(off, 1)))));
    if constexpr (v::is256<R>) {
        const __m128d b = _mm_castsi128_pd(_mm_unpacklo_epi64(ld8(at(t, _mm_extract_epi32(off, 2))), ld8(at(t, _mm_extract_epi32(off, 3)))));
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(a), b, 1);
    } else {
        return a;
    }
}
// 16-byte entries {a, b}: first words into .a, second words into .b.
template <class R> NEPA_INLINE Pair<R, R> gather128(const void* t, v::i128 off) {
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
// 4-byte f32 entries, and 8-byte {hi, lo} f32 pairs.
template <class R> NEPA_INLINE R gather32(const void* t, B<R> off) { return v::cast<R>(v::gather_words(t, off)); }
template <class R> NEPA_INLINE Pair<R, R> gather_f32_pairs(const void* t, B<R> off) {
    R h, l;
    v::gather_pairs(t, off, h, l);
    return {h, l};
}

} // namespace nepa::powk
