// tanh, f32, full precision and native (the native class runs the same
// steps on its own, equal constant block).
//
// The exponent and the top four stored fraction bits of |x| select one of
// 134 cubics in a = |x| (pieces of 1/16 binade from 2^-5 to 8, of 0.5 from
// 8 to 10, one below 2^-5 and the constant 1 from 10 up); the cubic is
// evaluated in f64 and rounded once to f32, and the sign of x is ORed back,
// so tanh is odd bit for bit.  Flag, index and magnitude all come from the
// masked bit pattern by integer steps.
//
// Evaluating in f64 doubles the register width: widths 1 and 2 evaluate two
// lanes in one 128-bit register, widths 3 and 4 four lanes in one 256-bit
// register, widths 8 and 16 each group of four lanes in its own.
//
// NaN, the infinities and magnitudes from 1.0625 * 2^127 up go to the
// special-case routine.
//
// Classes: tanhf full precision, bound 5 ulp, 1.0265 ulp at 0x4006d5d2 over
// all 2^32 inputs at width 16 (docs/sweeps/hyperbolic.md); native the same
// steps.  The cubics are minimax fits per piece (generators/hyperbolic_tables.cpp).
#include "frame/frame.h"
#include "hyperbolic/hyperbolic.h"
#include "module/kernels.h"

#include "hyperbolic_tables.h"  // generators/hyperbolic_tables.cpp

namespace nepa::fam {

namespace tanh_f32 {


template <Cls C> struct block {
    alignas(64) uint64_t T[536] = {NEPA_TANHF_CUBICS_134};
    Row sign = row32(0x80000000), mag = row32(0x7fffffff), idx = row32(0x7ff80000);
    Row bound = row32(0x7f000000), base = row32(0x3cf80000), limit = row32(0x04280000);
};
template <Cls C> inline constexpr block<C> blk{};

NEPA_INLINE const double* entry(const void* t, int off) {
    return reinterpret_cast<const double*>(static_cast<const char*>(t) + off);
}

// Byte offsets of the entries: (clamp(m - base, 0, limit)) >> 14.
template <Cls C> NEPA_INLINE v::i128 offsets(v::i128 xb) {
    const auto& c = blk<C>;
    const v::i128 m = v::iand(xb, ld<v::i128>(c.idx));
    v::i128 d = v::sub32(m, ld<v::i128>(c.base));
    d = v::max_i32(d, _mm_setzero_si128());
    d = v::min_i32(d, ld<v::i128>(c.limit));
    return v::shr32<14>(d);
}

// The cubic on lanes 0-1 (128-bit evaluation) or 0-3 (256-bit) of a 4-lane unit.
template <Cls C, bool Wide> NEPA_INLINE v::f32x4 eval4(v::f32x4 x) {
    const auto& c = blk<C>;
    const v::f32x4 ax = v::andn(ld<v::f32x4>(c.sign), x);
    const v::i128 off = offsets<C>(v::bits(x));
    v::f32x4 r;
    if constexpr (Wide) {
        const __m256d e0 = _mm256_loadu_pd(entry(c.T, _mm_cvtsi128_si32(off)));
        const __m256d e1 = _mm256_loadu_pd(entry(c.T, _mm_extract_epi32(off, 1)));
        const __m256d e2 = _mm256_loadu_pd(entry(c.T, _mm_extract_epi32(off, 2)));
        const __m256d e3 = _mm256_loadu_pd(entry(c.T, _mm_extract_epi32(off, 3)));
        const __m256d t0 = _mm256_unpacklo_pd(e0, e1), t1 = _mm256_unpackhi_pd(e0, e1);
        const __m256d t2 = _mm256_unpacklo_pd(e2, e3), t3 = _mm256_unpackhi_pd(e2, e3);
        const v::f64x4 c0 = _mm256_permute2f128_pd(t0, t2, 0x20), c2 = _mm256_permute2f128_pd(t0, t2, 0x31);
        const v::f64x4 c1 = _mm256_permute2f128_pd(t1, t3, 0x20), c3 = _mm256_permute2f128_pd(t1, t3, 0x31);
        const v::f64x4 a = _mm256_cvtps_pd(ax);
        const v::f64x4 p = ((c3 * a + c2) * a + c1) * a + c0;
        r = _mm256_cvtpd_ps(p);
    } else {
        const double* p0 = entry(c.T, _mm_cvtsi128_si32(off));
        const double* p1 = entry(c.T, _mm_extract_epi32(off, 1));
        const __m128d a0 = _mm_loadu_pd(p0), b0 = _mm_loadu_pd(p0 + 2);
        const __m128d a1 = _mm_loadu_pd(p1), b1 = _mm_loadu_pd(p1 + 2);
        const v::f64x2 c0 = _mm_unpacklo_pd(a0, a1), c1 = _mm_unpackhi_pd(a0, a1);
        const v::f64x2 c2 = _mm_unpacklo_pd(b0, b1), c3 = _mm_unpackhi_pd(b0, b1);
        const v::f64x2 a = _mm_cvtps_pd(ax);
        const v::f64x2 p = ((c3 * a + c2) * a + c1) * a + c0;
        r = v::narrow(p);
    }
    return v::bor(r, v::band(ld<v::f32x4>(c.sign), x));
}

template <Cls Cl> struct path {
    static constexpr bool ymm_at(int w) { return w == 3 || w == 4; }
    template <int W> NEPA_INLINE static v::f32x4 fast(v::f32x4 x) { return eval4<Cl, (W >= 3)>(x); }
    template <int W> NEPA_INLINE static v::f32x8 fast(v::f32x8 x) {
        const v::f32x4 lo = eval4<Cl, true>(_mm256_castps256_ps128(x));
        const v::f32x4 hi = eval4<Cl, true>(_mm256_extractf128_ps(x, 1));
        return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
    }
    template <class R> NEPA_INLINE static v::bits_of<R> flags(R x) {
        const auto& c = blk<Cl>;
        return v::gt32(v::iand(v::bits(x), ld<v::bits_of<R>>(c.idx)), ld<v::bits_of<R>>(c.bound));
    }
    static constexpr auto routine = &hyperbolic::tanhf_special;
};

} // namespace tanh_f32

template <class T, Cls C> struct tanh;
template <> struct tanh<float, Cls::full> : tanh_f32::path<Cls::full> {};
template <> struct tanh<float, Cls::native> : tanh_f32::path<Cls::native> {};

} // namespace nepa::fam

NEPA_EXPORTS_TANH_F32(NEPA_DEFINE_KERNELS)
