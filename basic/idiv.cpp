// Division and remainder of 32-bit integer vectors, signed and unsigned,
// without a divide instruction and without branches.
//
// Every lane is computed in f64, four lanes per 256-bit register at every
// width.  The divisor's reciprocal starts from the processor's f32
// approximation (relative error at most 1.5 * 2^-12), takes one Newton step
// in f64, and the quotient is the f64 product of the dividend, the refined
// reciprocal and a correction factor biased by 2^-42, truncated toward zero.
// With e1 = 1 - r1 * y below 2^-22.8 the product is x/y * (1 + rho) with
// 2^-42 - 2^-45.5 < rho < 2^-41.9: never below |x/y|, so exact quotients are
// not truncated one short, and since |x| * rho < 1 never up to the next
// integer.  The truncation is therefore exact for every pair with y != 0
// except INT_MIN / -1; the remainder follows as x - q * y modulo 2^32.
//
// Division by zero needs no code of its own: rcp(0) = +inf, inf * 0 is the
// default NaN and every later value stays that NaN, which the signed
// truncating conversion turns into INT_MIN and whose low bits are the
// unsigned quotient 0; the remainder is then x.  INT_MIN / -1 gives a
// quotient of 2^31, outside the i32 range: INT_MIN again, remainder 0.
//
// One class, exact: the quotient truncated toward zero and its remainder.
// 0 results off their bits over the accuracy tool's special and random
// arguments at every width (docs/report.md).
#include "frame/frame.h"
#include "module/kernels.h"

namespace nepa::fam {

namespace idiv_detail {

using v::f32x4;
using v::f64x4;
using v::i128;

// x * (1 + rho) / y from the f64 operands and the f32 reciprocal seed of y.
NEPA_INLINE f64x4 quotient(f64x4 xd, f64x4 yd, f32x4 seed) {
    const f64x4 two = v::splat<f64x4>(2.0);
    const f64x4 biased_two = v::splat<f64x4>(0x1.00000000002p+1);  // 2 + 2^-42
    const f64x4 r0 = _mm256_cvtps_pd(seed);
    const f64x4 e = r0 * yd;
    const f64x4 r1 = r0 * (two - e);
    const f64x4 t = biased_two - yd * r1;
    const f64x4 u = r1 * xd;
    return u * t;
}

// Signed: the truncating conversion gives INT_MIN for NaN and out-of-range.
NEPA_INLINE i128 quot(i128 x, i128 y, int32_t) {
    const f64x4 xd = _mm256_cvtepi32_pd(x), yd = _mm256_cvtepi32_pd(y);
    const f32x4 seed = _mm_rcp_ps(_mm_cvtepi32_ps(y));
    return _mm256_cvttpd_epi32(quotient(xd, yd, seed));
}

// Unsigned: each u32 spliced into the low half of 1.5 * 2^52, which minus
// 1.5 * 2^52 is the u32 as an f64; the truncated quotient plus 1.5 * 2^52
// carries the u32 quotient in its low 32 bits.
NEPA_INLINE f64x4 from_u32(i128 x, f64x4 splice) {
    const i128 h = _mm_set1_epi32(0x43380000);  // the high word of 1.5 * 2^52
    const i128 lo = _mm_unpacklo_epi32(x, h), hi = _mm_unpackhi_epi32(x, h);
    return v::cast<f64x4>(v::join(lo, hi)) - splice;
}
NEPA_INLINE i128 quot(i128 x, i128 y, uint32_t) {
    const f64x4 splice = v::splat<f64x4>(0x1.8p+52);
    const f64x4 xd = from_u32(x, splice), yd = from_u32(y, splice);
    const f32x4 seed = _mm_rcp_ps(_mm256_cvtpd_ps(yd));
    const f64x4 q = v::round<_MM_FROUND_TO_ZERO>(quotient(xd, yd, seed)) + splice;
    const __m256 qs = _mm256_castpd_ps(q);
    const __m128 l = v::lo(qs), h = v::hi(qs);
    return _mm_castps_si128(_mm_shuffle_ps(l, h, _MM_SHUFFLE(2, 0, 2, 0)));
}

NEPA_INLINE i128 rem(i128 x, i128 y, i128 q) { return v::sub32(x, v::mullo32(q, y)); }

// Four lanes per unit at every width, computed in 256-bit registers.
struct shape {
    static constexpr int lanes(int) { return 4; }
    static constexpr bool ymm = true;
};

} // namespace idiv_detail

template <class T> struct int_div : idiv_detail::shape {
    NEPA_INLINE static v::i128 fast(v::i128 x, v::i128 y) { return idiv_detail::quot(x, y, T{}); }
};
template <class T> struct int_rem : idiv_detail::shape {
    NEPA_INLINE static v::i128 fast(v::i128 x, v::i128 y) { return idiv_detail::rem(x, y, idiv_detail::quot(x, y, T{})); }
};
template <class T> struct int_divrem : idiv_detail::shape {
    NEPA_INLINE static Pair<v::i128, v::i128> fast(v::i128 x, v::i128 y) {
        const v::i128 q = idiv_detail::quot(x, y, T{});
        return {q, idiv_detail::rem(x, y, q)};
    }
};

template <class T, Cls> struct idiv : int_div<int32_t> {};
template <class T, Cls> struct irem : int_rem<int32_t> {};
template <class T, Cls> struct idivrem : int_divrem<int32_t> {};
template <class T, Cls> struct udiv : int_div<uint32_t> {};
template <class T, Cls> struct urem : int_rem<uint32_t> {};
template <class T, Cls> struct udivrem : int_divrem<uint32_t> {};

} // namespace nepa::fam

NEPA_EXPORTS_IDIV(NEPA_DEFINE_KERNELS)
