// Thin, overloaded vocabulary over the AVX register types.
//
// Family algorithms are written once against these functions and instantiated
// for each working register type: f32x4 (__m128), f32x8 (__m256), f64x2
// (__m128d), f64x4 (__m256d) and their integer companions.  AVX has no 256-bit
// integer instructions, so every integer step on a 256-bit register is done on
// its two 128-bit halves here, in one place.
//
// Floating-point arithmetic operators (+ - * /) come from GCC's vector
// extensions, which the intrinsic types already are.  The compiler may swap
// the operands of + and *; where the order decides which NaN comes back, use
// the *_ord forms, which pin the operand order with inline assembly.
//
// Contents, by kind: register types and traits; loads, stores and constants;
// bits (logic, blends, bit patterns, 32-bit words of f64 lanes, mask bits);
// comparisons; arithmetic; integer lanes; conversions; table reads.
#pragma once

#include <immintrin.h>
#include <stdint.h>
#include <string.h>

#include <type_traits>
#include <utility>

#include "frame/scalar.h"  // NEPA_INLINE

namespace nepa {

#define NEPA_LAMBDA __attribute__((always_inline))

// f(integral_constant<int, k>) for k = 0 .. K-1, unrolled at compile time.
template <int K, class F> NEPA_INLINE void each(F&& f) {
    [&]<int... k>(std::integer_sequence<int, k...>) NEPA_LAMBDA {
        (f(std::integral_constant<int, k>{}), ...);
    }(std::make_integer_sequence<int, K>{});
}

// Two results of one computation (a value and its second result, or the two
// parts of a split value).
template <class A, class B> struct Pair { A a; B b; };

} // namespace nepa

namespace nepa::v {

using f32x4 = __m128;
using f32x8 = __m256;
using f64x2 = __m128d;
using f64x4 = __m256d;
using i128 = __m128i;
using i256 = __m256i;

// ===========================================================================
// Register types and traits: element, lane count, bit companion.
template <class R> struct reg;
template <> struct reg<f32x4> { using elem = float;  using bits = i128; static constexpr int lanes = 4; };
template <> struct reg<f32x8> { using elem = float;  using bits = i256; static constexpr int lanes = 8; };
template <> struct reg<f64x2> { using elem = double; using bits = i128; static constexpr int lanes = 2; };
template <> struct reg<f64x4> { using elem = double; using bits = i256; static constexpr int lanes = 4; };

template <class R> using bits_of = typename reg<R>::bits;
template <class R> inline constexpr bool is256 = sizeof(R) == 32;

// Register type holding L lanes of element E (8-byte groups live in the low
// half of a 128-bit register).
template <class E, int L> struct reg_for {
    static constexpr int bytes = L * int(sizeof(E)) < 16 ? 16 : L * int(sizeof(E));
    static_assert(bytes == 16 || bytes == 32, "unit must fit one register");
    template <class A, class B, class C>
    using pick = std::conditional_t<std::is_same_v<E, float>, A, std::conditional_t<std::is_same_v<E, double>, B, C>>;
    using type = std::conditional_t<bytes == 16, pick<f32x4, f64x2, i128>, pick<f32x8, f64x4, i256>>;
};
template <class E, int L> using reg_t = typename reg_for<E, L>::type;

// Bit reinterpretation between registers of one size.
template <class To, class From> NEPA_INLINE To cast(From a) {
    static_assert(sizeof(To) == sizeof(From));
    return (To)a;
}

// The two 128-bit halves of a 256-bit register, and back.
NEPA_INLINE i128 lo(i256 a) { return _mm256_castsi256_si128(a); }
NEPA_INLINE i128 hi(i256 a) { return _mm256_extractf128_si256(a, 1); }
NEPA_INLINE i256 join(i128 l, i128 h) { return _mm256_insertf128_si256(_mm256_castsi128_si256(l), h, 1); }
NEPA_INLINE f32x4 lo(f32x8 a) { return _mm256_castps256_ps128(a); }
NEPA_INLINE f32x4 hi(f32x8 a) { return _mm256_extractf128_ps(a, 1); }
NEPA_INLINE f32x8 join(f32x4 l, f32x4 h) { return _mm256_insertf128_ps(_mm256_castps128_ps256(l), h, 1); }
NEPA_INLINE f64x2 lo(f64x4 a) { return _mm256_castpd256_pd128(a); }
NEPA_INLINE f64x2 hi(f64x4 a) { return _mm256_extractf128_pd(a, 1); }
NEPA_INLINE f64x4 join(f64x2 l, f64x2 h) { return _mm256_insertf128_pd(_mm256_castpd128_pd256(l), h, 1); }

// ===========================================================================
// Loads, stores and constants.

// Typed unaligned accesses (no change of the register's mode on the way).
template <class R> struct unaligned { typedef R type __attribute__((aligned(1), may_alias)); };
template <class R> NEPA_INLINE R load(const void* p) { return *static_cast<const typename unaligned<R>::type*>(p); }
template <class R> NEPA_INLINE void store(void* p, R r) { *static_cast<typename unaligned<R>::type*>(p) = r; }

// Constants from immediates: every lane holds the same bit pattern.
template <class R> NEPA_INLINE R splat32(uint32_t b) {
    if constexpr (sizeof(R) == 16) return cast<R>(_mm_set1_epi32(int(b)));
    else return cast<R>(_mm256_set1_epi32(int(b)));
}
template <class R> NEPA_INLINE R splat64(uint64_t b) {
    if constexpr (sizeof(R) == 16) return cast<R>(_mm_set1_epi64x((long long)b));
    else return cast<R>(_mm256_set1_epi64x((long long)b));
}
template <class R> NEPA_INLINE R splat(typename reg<R>::elem x) {
    if constexpr (sizeof(typename reg<R>::elem) == 4) return splat32<R>(__builtin_bit_cast(uint32_t, x));
    else return splat64<R>(__builtin_bit_cast(uint64_t, x));
}
// All bits clear, in any register type (floating point or integer).
template <class R> NEPA_INLINE R zero() { return splat32<R>(0); }

// ===========================================================================
// Bits.

// Logic on floating-point registers.
NEPA_INLINE f32x4 band(f32x4 a, f32x4 b) { return _mm_and_ps(a, b); }
NEPA_INLINE f32x8 band(f32x8 a, f32x8 b) { return _mm256_and_ps(a, b); }
NEPA_INLINE f64x2 band(f64x2 a, f64x2 b) { return _mm_and_pd(a, b); }
NEPA_INLINE f64x4 band(f64x4 a, f64x4 b) { return _mm256_and_pd(a, b); }
NEPA_INLINE f32x4 bor(f32x4 a, f32x4 b) { return _mm_or_ps(a, b); }
NEPA_INLINE f32x8 bor(f32x8 a, f32x8 b) { return _mm256_or_ps(a, b); }
NEPA_INLINE f64x2 bor(f64x2 a, f64x2 b) { return _mm_or_pd(a, b); }
NEPA_INLINE f64x4 bor(f64x4 a, f64x4 b) { return _mm256_or_pd(a, b); }
NEPA_INLINE f32x4 bxor(f32x4 a, f32x4 b) { return _mm_xor_ps(a, b); }
NEPA_INLINE f32x8 bxor(f32x8 a, f32x8 b) { return _mm256_xor_ps(a, b); }
NEPA_INLINE f64x2 bxor(f64x2 a, f64x2 b) { return _mm_xor_pd(a, b); }
NEPA_INLINE f64x4 bxor(f64x4 a, f64x4 b) { return _mm256_xor_pd(a, b); }
// andn(a, b) = (NOT a) AND b
NEPA_INLINE f32x4 andn(f32x4 a, f32x4 b) { return _mm_andnot_ps(a, b); }
NEPA_INLINE f32x8 andn(f32x8 a, f32x8 b) { return _mm256_andnot_ps(a, b); }
NEPA_INLINE f64x2 andn(f64x2 a, f64x2 b) { return _mm_andnot_pd(a, b); }
NEPA_INLINE f64x4 andn(f64x4 a, f64x4 b) { return _mm256_andnot_pd(a, b); }

// On integer registers in one step: 128 bits by the integer instructions,
// 256 bits by the floating-point ones, which pass the bits unchanged (the
// integer forms below, ior and iandn, work on the halves of 256-bit
// registers, beside the integer steps on them).
NEPA_INLINE i128 bor(i128 a, i128 b) { return _mm_or_si128(a, b); }
NEPA_INLINE i256 bor(i256 a, i256 b) { return cast<i256>(bor(cast<f32x8>(a), cast<f32x8>(b))); }
NEPA_INLINE i128 andn(i128 a, i128 b) { return _mm_andnot_si128(a, b); }
NEPA_INLINE i256 andn(i256 a, i256 b) { return cast<i256>(andn(cast<f32x8>(a), cast<f32x8>(b))); }

// if_then_else(m, yes, no): yes where the lane's mask sign bit is set, no
// elsewhere (vblendv, which reads only the sign bit of each mask lane).
// The 256-bit forms are pinned with inline assembly: GCC rewrites a blend
// whose mask comes from a compare into a vector condition on 64- or 32-bit
// integer lanes, which AVX cannot evaluate in 256 bits, and then splits it
// into one branch per lane.
NEPA_INLINE f32x4 if_then_else(f32x4 m, f32x4 yes, f32x4 no) { return _mm_blendv_ps(no, yes, m); }
NEPA_INLINE f32x8 if_then_else(f32x8 m, f32x8 yes, f32x8 no) {
    f32x8 r;
    asm("vblendvps %3, %2, %1, %0" : "=x"(r) : "x"(no), "xm"(yes), "x"(m));
    return r;
}
NEPA_INLINE f64x2 if_then_else(f64x2 m, f64x2 yes, f64x2 no) { return _mm_blendv_pd(no, yes, m); }
NEPA_INLINE f64x4 if_then_else(f64x4 m, f64x4 yes, f64x4 no) {
    f64x4 r;
    asm("vblendvpd %3, %2, %1, %0" : "=x"(r) : "x"(no), "xm"(yes), "x"(m));
    return r;
}
// The same on integer registers, by the sign bit of each 32-bit or 64-bit
// lane of the mask.
template <class I> NEPA_INLINE I if_then_else32(I m, I yes, I no) {
    using F = std::conditional_t<sizeof(I) == 16, f32x4, f32x8>;
    return cast<I>(if_then_else(cast<F>(m), cast<F>(yes), cast<F>(no)));
}
template <class I> NEPA_INLINE I if_then_else64(I m, I yes, I no) {
    using F = std::conditional_t<sizeof(I) == 16, f64x2, f64x4>;
    return cast<I>(if_then_else(cast<F>(m), cast<F>(yes), cast<F>(no)));
}

// Integer bit pattern of a floating-point register and back.
template <class R> NEPA_INLINE bits_of<R> bits(R a) { return cast<bits_of<R>>(a); }
template <class R> NEPA_INLINE R from_bits(bits_of<R> a) { return cast<R>(a); }

// The 32-bit words of f64 lanes.  hiwords/lowords gather the upper/lower
// 32 bits of each f64 (or 64-bit integer) lane into 32-bit lanes of one
// 128-bit register (for 2 lanes, into lanes 0-1 and again 2-3).
namespace words_detail {
// The 32-bit words Sel picks (one shuffle) from the lanes' pairs of words.
template <int Sel> NEPA_INLINE i128 pick(f64x4 a) {
    const __m128 l = lo(_mm256_castpd_ps(a)), h = hi(_mm256_castpd_ps(a));
    return _mm_castps_si128(_mm_shuffle_ps(l, h, Sel));
}
template <int Sel> NEPA_INLINE i128 pick(f64x2 a) {
    const __m128 l = _mm_castpd_ps(a);
    return _mm_castps_si128(_mm_shuffle_ps(l, l, Sel));
}
} // namespace words_detail
NEPA_INLINE i128 hiwords(f64x4 a) { return words_detail::pick<_MM_SHUFFLE(3, 1, 3, 1)>(a); }
NEPA_INLINE i128 hiwords(f64x2 a) { return words_detail::pick<_MM_SHUFFLE(3, 1, 3, 1)>(a); }
NEPA_INLINE i128 lowords(f64x4 a) { return words_detail::pick<_MM_SHUFFLE(2, 0, 2, 0)>(a); }
NEPA_INLINE i128 lowords(f64x2 a) { return words_detail::pick<_MM_SHUFFLE(2, 0, 2, 0)>(a); }
NEPA_INLINE i128 lowords(i256 a) {
    const __m128 l = _mm_castsi128_ps(lo(a)), h = _mm_castsi128_ps(hi(a));
    return _mm_castps_si128(_mm_shuffle_ps(l, h, _MM_SHUFFLE(2, 0, 2, 0)));
}
NEPA_INLINE i128 lowords(i128 a) { return _mm_shuffle_epi32(a, _MM_SHUFFLE(2, 0, 2, 0)); }
// a with the high 32 bits of each f64 lane replaced by lanes of h (the
// inverse of hiwords).
NEPA_INLINE f64x4 with_hiwords(f64x4 a, i128 h) {
    const __m128 l = _mm_castsi128_ps(_mm_unpacklo_epi32(h, h));
    const __m128 u = _mm_castsi128_ps(_mm_unpackhi_epi32(h, h));
    return _mm256_castps_pd(_mm256_blend_ps(_mm256_castpd_ps(a), join(l, u), 0xaa));
}
NEPA_INLINE f64x2 with_hiwords(f64x2 a, i128 h) {
    const __m128 s = _mm_castsi128_ps(_mm_unpacklo_epi32(h, h));
    return _mm_castps_pd(_mm_blend_ps(_mm_castpd_ps(a), s, 0xa));
}
// f64 lanes whose high 32 bits are the 32-bit lanes of t (in lane order) and
// whose low 32 bits are zero.
NEPA_INLINE f64x4 from_hiwords(i128 t, f64x4) {
    const i128 z = _mm_setzero_si128();
    return _mm256_castsi256_pd(join(_mm_unpacklo_epi32(z, t), _mm_unpackhi_epi32(z, t)));
}
NEPA_INLINE f64x2 from_hiwords(i128 t, f64x2) { return _mm_castsi128_pd(_mm_unpacklo_epi32(_mm_setzero_si128(), t)); }
// 32-bit flags per f64 lane widened back to 64-bit lane masks.
NEPA_INLINE f64x4 widen_flags(i128 f, f64x4) {
    const f32x4 l = _mm_castsi128_ps(_mm_unpacklo_epi32(f, f)), h = _mm_castsi128_ps(_mm_unpackhi_epi32(f, f));
    return cast<f64x4>(join(l, h));
}
NEPA_INLINE f64x2 widen_flags(i128 f, f64x2) { return _mm_castsi128_pd(_mm_unpacklo_epi32(f, f)); }

// Lane flags to mask bits: the sign bit of each lane of the flag register.
NEPA_INLINE uint32_t movemask(f32x4 f) { return uint32_t(_mm_movemask_ps(f)); }
NEPA_INLINE uint32_t movemask(f32x8 f) { return uint32_t(_mm256_movemask_ps(f)); }
NEPA_INLINE uint32_t movemask(f64x2 f) { return uint32_t(_mm_movemask_pd(f)); }
NEPA_INLINE uint32_t movemask(f64x4 f) { return uint32_t(_mm256_movemask_pd(f)); }
NEPA_INLINE uint32_t movemask(i128 f) { return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(f))); }
NEPA_INLINE uint32_t movemask(i256 f) { return uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(f))); }

// ===========================================================================
// Comparisons (AVX predicates, _CMP_*), all-ones per true lane.
template <int P> NEPA_INLINE f32x4 cmp(f32x4 a, f32x4 b) { return _mm_cmp_ps(a, b, P); }
template <int P> NEPA_INLINE f32x8 cmp(f32x8 a, f32x8 b) { return _mm256_cmp_ps(a, b, P); }
template <int P> NEPA_INLINE f64x2 cmp(f64x2 a, f64x2 b) { return _mm_cmp_pd(a, b, P); }
template <int P> NEPA_INLINE f64x4 cmp(f64x4 a, f64x4 b) { return _mm256_cmp_pd(a, b, P); }

// Relational comparison by the width rule: the signalling predicate on
// 128-bit registers, the quiet one on 256-bit registers.  The lane masks
// agree; only the invalid flag of a quiet NaN differs.  P is given in its
// quiet form; predicates without a signalling twin here (equality, order)
// pass unchanged.
template <int P> constexpr int signalling_form() {
    switch (P) {
    case _CMP_LT_OQ: return _CMP_LT_OS;
    case _CMP_LE_OQ: return _CMP_LE_OS;
    case _CMP_GT_OQ: return _CMP_GT_OS;
    case _CMP_GE_OQ: return _CMP_GE_OS;
    case _CMP_NLT_UQ: return _CMP_NLT_US;
    case _CMP_NLE_UQ: return _CMP_NLE_US;
    case _CMP_NGT_UQ: return _CMP_NGT_US;
    case _CMP_NGE_UQ: return _CMP_NGE_US;
    default: return P;
    }
}
template <int P, class R> NEPA_INLINE R cmp_rel(R a, R b) {
    if constexpr (is256<R>) return cmp<P>(a, b);
    else return cmp<signalling_form<P>()>(a, b);
}

// ===========================================================================
// Arithmetic.

// With the operand order fixed: where both operands are NaN the processor
// returns the first one (quieted).
#define NEPA_ORD_OP(name, insn)                                                            \
    template <class R> NEPA_INLINE R name(R a, R b) {                                      \
        R r;                                                                               \
        if constexpr (__is_same(typename reg<R>::elem, float))                             \
            asm(insn "ps %2, %1, %0" : "=x"(r) : "x"(a), "xm"(b));                          \
        else                                                                               \
            asm(insn "pd %2, %1, %0" : "=x"(r) : "x"(a), "xm"(b));                          \
        return r;                                                                          \
    }
NEPA_ORD_OP(add_ord, "vadd")
NEPA_ORD_OP(sub_ord, "vsub")
NEPA_ORD_OP(mul_ord, "vmul")
NEPA_ORD_OP(div_ord, "vdiv")
#undef NEPA_ORD_OP

// The processor's min/max: the second operand comes back when the operands
// compare equal or either is a NaN.  The builtins keep the operand order.
NEPA_INLINE f32x4 max(f32x4 a, f32x4 b) { return _mm_max_ps(a, b); }
NEPA_INLINE f32x8 max(f32x8 a, f32x8 b) { return _mm256_max_ps(a, b); }
NEPA_INLINE f64x2 max(f64x2 a, f64x2 b) { return _mm_max_pd(a, b); }
NEPA_INLINE f64x4 max(f64x4 a, f64x4 b) { return _mm256_max_pd(a, b); }
NEPA_INLINE f32x4 min(f32x4 a, f32x4 b) { return _mm_min_ps(a, b); }
NEPA_INLINE f32x8 min(f32x8 a, f32x8 b) { return _mm256_min_ps(a, b); }
NEPA_INLINE f64x2 min(f64x2 a, f64x2 b) { return _mm_min_pd(a, b); }
NEPA_INLINE f64x4 min(f64x4 a, f64x4 b) { return _mm256_min_pd(a, b); }

// Round to integral with an immediate (_MM_FROUND_* encoding).
template <int I> NEPA_INLINE f32x4 round(f32x4 a) { return _mm_round_ps(a, I); }
template <int I> NEPA_INLINE f32x8 round(f32x8 a) { return _mm256_round_ps(a, I); }
template <int I> NEPA_INLINE f64x2 round(f64x2 a) { return _mm_round_pd(a, I); }
template <int I> NEPA_INLINE f64x4 round(f64x4 a) { return _mm256_round_pd(a, I); }

NEPA_INLINE f32x4 sqrt(f32x4 a) { return _mm_sqrt_ps(a); }
NEPA_INLINE f32x8 sqrt(f32x8 a) { return _mm256_sqrt_ps(a); }
NEPA_INLINE f64x2 sqrt(f64x2 a) { return _mm_sqrt_pd(a); }
NEPA_INLINE f64x4 sqrt(f64x4 a) { return _mm256_sqrt_pd(a); }

// The processor's reciprocal and reciprocal-square-root approximations
// (relative error at most 1.5 * 2^-12; their exact bits differ between
// processor models).
NEPA_INLINE f32x4 rcp(f32x4 a) { return _mm_rcp_ps(a); }
NEPA_INLINE f32x8 rcp(f32x8 a) { return _mm256_rcp_ps(a); }
NEPA_INLINE f32x4 rsqrt(f32x4 a) { return _mm_rsqrt_ps(a); }
NEPA_INLINE f32x8 rsqrt(f32x8 a) { return _mm256_rsqrt_ps(a); }

// Horner's scheme (frame/scalar.h), on registers as on scalars.
using nepa::horner;

// ===========================================================================
// Integer lanes.  128-bit registers directly; 256-bit registers as halves.

#define NEPA_INT_OP(name, expr)                                                            \
    NEPA_INLINE i128 name(i128 a, i128 b) { return expr; }                                 \
    NEPA_INLINE i256 name(i256 a, i256 b) { return join(name(lo(a), lo(b)), name(hi(a), hi(b))); }
NEPA_INT_OP(add32, _mm_add_epi32(a, b))
NEPA_INT_OP(sub32, _mm_sub_epi32(a, b))
NEPA_INT_OP(add64, _mm_add_epi64(a, b))
NEPA_INT_OP(sub64, _mm_sub_epi64(a, b))
NEPA_INT_OP(mullo32, _mm_mullo_epi32(a, b))
NEPA_INT_OP(eq32, _mm_cmpeq_epi32(a, b))
NEPA_INT_OP(gt32, _mm_cmpgt_epi32(a, b))
NEPA_INT_OP(eq64, _mm_cmpeq_epi64(a, b))
NEPA_INT_OP(gt64, _mm_cmpgt_epi64(a, b))
NEPA_INT_OP(min_i32, _mm_min_epi32(a, b))
NEPA_INT_OP(max_i32, _mm_max_epi32(a, b))
NEPA_INT_OP(min_u32, _mm_min_epu32(a, b))
NEPA_INT_OP(max_u32, _mm_max_epu32(a, b))
NEPA_INT_OP(iand, _mm_and_si128(a, b))
NEPA_INT_OP(ior, _mm_or_si128(a, b))
NEPA_INT_OP(ixor, _mm_xor_si128(a, b))
NEPA_INT_OP(iandn, _mm_andnot_si128(a, b))
#undef NEPA_INT_OP

#define NEPA_SHIFT_OP(name, intrin)                                                        \
    template <int N> NEPA_INLINE i128 name(i128 a) { return intrin(a, N); }                \
    template <int N> NEPA_INLINE i256 name(i256 a) { return join(name<N>(lo(a)), name<N>(hi(a))); }
NEPA_SHIFT_OP(shl32, _mm_slli_epi32)
NEPA_SHIFT_OP(shr32, _mm_srli_epi32)
NEPA_SHIFT_OP(sar32, _mm_srai_epi32)
NEPA_SHIFT_OP(shl64, _mm_slli_epi64)
NEPA_SHIFT_OP(shr64, _mm_srli_epi64)
#undef NEPA_SHIFT_OP

// ===========================================================================
// Conversions.

// Exact conversions from i32 lanes to floating-point lanes (f32: exact below
// 2^24; f64: the i32 lanes are the low lanes of one 128-bit register).  The
// second argument names the result's register type.
NEPA_INLINE f32x4 i32_to_fp(i128 a, f32x4) { return _mm_cvtepi32_ps(a); }
NEPA_INLINE f32x8 i32_to_fp(i256 a, f32x8) { return _mm256_cvtepi32_ps(a); }
NEPA_INLINE f64x2 i32_to_fp(i128 a, f64x2) { return _mm_cvtepi32_pd(a); }
NEPA_INLINE f64x4 i32_to_fp(i128 a, f64x4) { return _mm256_cvtepi32_pd(a); }
// Conversion to i32 in the current rounding mode.
NEPA_INLINE i128 fp_to_i32(f32x4 a) { return _mm_cvtps_epi32(a); }
NEPA_INLINE i256 fp_to_i32(f32x8 a) { return _mm256_cvtps_epi32(a); }
NEPA_INLINE i128 fp_to_i32(f64x2 a) { return _mm_cvtpd_epi32(a); }
NEPA_INLINE i128 fp_to_i32(f64x4 a) { return _mm256_cvtpd_epi32(a); }

// f64 lanes rounded to f32 lanes of one 128-bit register (two lanes are
// copied into lanes 2-3), and f32 lanes widened back to the f64 unit's lanes.
NEPA_INLINE f32x4 narrow(f64x4 a) { return _mm256_cvtpd_ps(a); }
NEPA_INLINE f32x4 narrow(f64x2 a) {
    const f32x4 n = _mm_cvtpd_ps(a);
    return _mm_movelh_ps(n, n);
}
NEPA_INLINE f64x4 widen(f32x4 a, f64x4) { return _mm256_cvtps_pd(a); }
NEPA_INLINE f64x2 widen(f32x4 a, f64x2) { return _mm_cvtps_pd(a); }

// ===========================================================================
// Table reads.  AVX has no gather instruction: each lane's index goes to a
// general register, the lane's entry is loaded on its own, and the lanes are
// regrouped field by field in registers; permute4 alone looks up a table held
// in a register.

// In-register lookup of a four-entry f32 table repeated in every 16-byte
// group: the low two bits of each 32-bit lane of idx select the entry (AVX
// variable in-lane permute).
NEPA_INLINE f32x4 permute4(f32x4 table, i128 idx) { return _mm_permutevar_ps(table, idx); }
NEPA_INLINE f32x8 permute4(f32x8 table, i256 idx) { return _mm256_permutevar_ps(table, idx); }

// Where the lanes' indices stand: lane k in 32-bit word Step * k of the
// 128-bit halves w, four words to a half (Step 1: consecutive words; Step 2:
// the low words of 64-bit lanes).
template <int L, int Step> struct Index {
    i128 w[(L * Step + 3) / 4];
    template <int k> NEPA_INLINE int get() const {
        constexpr int per = 4 / Step, j = Step * (k % per);
        if constexpr (j == 0) return _mm_cvtsi128_si32(w[k / per]);
        else return _mm_extract_epi32(w[k / per], j);
    }
};
// Lane k's index in 32-bit word k (L <= 4); eight lanes: the words of the
// low half, then those of the high half.
template <int L = 4> NEPA_INLINE Index<L, 1> words(i128 a) {
    static_assert(L <= 4);
    return {{a}};
}
NEPA_INLINE Index<8, 1> words(i256 a) { return {{lo(a), hi(a)}}; }
// Lane k's index in the low 32-bit word of 64-bit lane k.
NEPA_INLINE Index<2, 2> low_words(i128 a) { return {{a}}; }
NEPA_INLINE Index<4, 2> low_words(i256 a) { return {{lo(a), hi(a)}}; }

// Fields 0 to K-1 of every lane's table entry: f[j] holds field j of each
// lane.
template <class R, int K> struct Fields {
    R f[K];
    NEPA_INLINE const R& operator[](int j) const { return f[j]; }
};

namespace fetch_detail {

NEPA_INLINE const char* at(const void* p, int off) { return static_cast<const char*>(p) + off; }
template <int k> inline constexpr std::integral_constant<int, k> lane{};
NEPA_INLINE f32x4 ld4(const char* p) { return _mm_loadu_ps(reinterpret_cast<const float*>(p)); }
NEPA_INLINE f32x4 ld8f(const char* p) { return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))); }
NEPA_INLINE int32_t ldw(const char* p) {
    int32_t w;
    memcpy(&w, p, 4);
    return w;
}
NEPA_INLINE i128 ld8(const char* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
NEPA_INLINE f64x2 ld16(const char* p) { return _mm_loadu_pd(reinterpret_cast<const double*>(p)); }
// The doubles at l and h in the low and the high lane.
NEPA_INLINE f64x2 ld8h(const char* l, const char* h) {
    return _mm_loadh_pd(_mm_load_sd(reinterpret_cast<const double*>(l)), reinterpret_cast<const double*>(h));
}
NEPA_INLINE f64x4 ld32(const char* p) { return _mm256_loadu_pd(reinterpret_cast<const double*>(p)); }
// Two 16-byte rows in the halves of one register.
NEPA_INLINE f32x8 two_rows(const char* l, const char* h) { return join(ld4(l), ld4(h)); }
// The 64-bit pairs of floats of a and b, in-lane: a0 b0 | a2 b2 and a1 b1 | a3 b3.
NEPA_INLINE f32x8 lo64(f32x8 a, f32x8 b) { return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(a), _mm256_castps_pd(b))); }
NEPA_INLINE f32x8 hi64(f32x8 a, f32x8 b) { return _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(a), _mm256_castps_pd(b))); }

} // namespace fetch_detail

// Fields 0 to K-1 of the entry of each lane k of R, at byte t + S i_k for
// lane k's index i_k (S = 1: byte offsets; S the entry's size: entry
// numbers), each field one element of R.  Where an entry takes more than one
// load, the lanes' addresses are formed first (for eight lanes their
// indices); else each index leaves its register where its lane's load needs
// it (fewer general registers held at once).  One load a lane for each group
// of fields, then the regrouping in registers:
//
//   f32, 4 lanes  every load first; four fields: a 16-byte load a lane and a
//                 4x4 transpose; a last two: an 8-byte load a lane and
//                 unpacks; a last one: 4-byte loads inserted lane by lane
//   f32, 8 lanes  four fields: 16-byte loads of lanes k and k + 4 into the
//                 halves of one register and an in-lane transpose; the last
//                 two of longer entries: a second such read of the last four
//                 fields; those of 2-field entries: 8-byte loads two to a
//                 128-bit register; a last one: as for 4 lanes, per half
//   f64, 2 lanes  two fields: a 16-byte load a lane and two unpacks (entries
//                 of four fields: both loads of one lane, then of the other);
//                 a last one: an 8-byte load a lane (of 1-field entries) or
//                 8-byte loads into the low and the high lane
//   f64, 4 lanes  four fields: a 32-byte load a lane and a 4x4 transpose
//                 (in-lane unpacks, then exchanges of halves, in field order
//                 where there are several groups); a last two:
//                 16-byte loads, lanes 2 and 3 inserted straight from the
//                 table as upper halves, and in-lane unpacks; a last one:
//                 pairs of lanes as for 2 lanes, joined
//
// Entries of three f32 fields are read as four where each entry is followed
// by a readable word.
template <class R, int K, int S = 1, int L, int Step> NEPA_INLINE Fields<R, K> fetch(const void* t, Index<L, Step> at) {
    using namespace fetch_detail;
    static_assert(L == reg<R>::lanes, "one index per lane");
    using E = typename reg<R>::elem;
    constexpr int G = K / 4 * 4;  // fields read in groups of four
    constexpr int loads = std::is_same_v<E, float> ? (L == 8 && K == 2 ? 1 : K / 4 + (K % 4 != 0))
                                                   : (L == 2 ? K / 2 + K % 2 : K / 4 + (K % 4 >= 2) + K % 2);
    using A = std::conditional_t<L == 8, int, const char*>;
    A e[L];
    if constexpr (loads > 1)
        each<L>([&](auto k) NEPA_LAMBDA {
            const int i = at.template get<decltype(k)::value>();
            if constexpr (L == 8) e[k] = i;
            else e[k] = fetch_detail::at(t, S * i);
        });
    // p(lane<k>): the entry of lane k.
    const auto p = [&](auto k) NEPA_LAMBDA {
        if constexpr (loads > 1 && L == 8) return fetch_detail::at(t, S * e[decltype(k)::value]);
        else if constexpr (loads > 1) return e[decltype(k)::value];
        else return fetch_detail::at(t, S * at.template get<decltype(k)::value>());
    };
    Fields<R, K> r;
    if constexpr (std::is_same_v<E, float> && L == 4) {
        static_assert(K % 4 != 3, "read four fields");
        f32x4 q[G + 1], h[4];  // the groups' loads, lane by lane, and the last two fields
        each<G / 4>([&](auto g) NEPA_LAMBDA {
            constexpr int j = 4 * decltype(g)::value;
            q[j] = ld4(p(lane<0>) + 4 * j), q[j + 1] = ld4(p(lane<1>) + 4 * j);
            q[j + 2] = ld4(p(lane<2>) + 4 * j), q[j + 3] = ld4(p(lane<3>) + 4 * j);
        });
        if constexpr (K % 4 == 2) {  // 8-byte loads: the last two fields of longer entries, or pairs
            const auto ld = [&](const char* a) NEPA_LAMBDA {
                if constexpr (K > 2) return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(a)));
                else return ld8f(a);
            };
            h[0] = ld(p(lane<0>) + 4 * G), h[1] = ld(p(lane<1>) + 4 * G), h[2] = ld(p(lane<2>) + 4 * G), h[3] = ld(p(lane<3>) + 4 * G);
        }
        each<G / 4>([&](auto g) NEPA_LAMBDA {
            constexpr int j = 4 * decltype(g)::value;
            f32x4 t0, t1, t2, t3;  // pairs of lanes 0-1 (t0 low, t1 high halves) and 2-3 (t2, t3)
            if constexpr (K > 4) {  // several groups: each pair's two unpacks together
                t0 = _mm_unpacklo_ps(q[j], q[j + 1]), t1 = _mm_unpackhi_ps(q[j], q[j + 1]);
                t2 = _mm_unpacklo_ps(q[j + 2], q[j + 3]), t3 = _mm_unpackhi_ps(q[j + 2], q[j + 3]);
            } else {  // one group: the low halves' unpacks first
                t0 = _mm_unpacklo_ps(q[j], q[j + 1]), t2 = _mm_unpacklo_ps(q[j + 2], q[j + 3]);
                t1 = _mm_unpackhi_ps(q[j], q[j + 1]), t3 = _mm_unpackhi_ps(q[j + 2], q[j + 3]);
            }
            r.f[j] = _mm_movelh_ps(t0, t2), r.f[j + 1] = _mm_movehl_ps(t2, t0);
            r.f[j + 2] = _mm_movelh_ps(t1, t3), r.f[j + 3] = _mm_movehl_ps(t3, t1);
        });
        if constexpr (K % 4 == 2) {
            const f32x4 u = _mm_unpacklo_ps(h[0], h[1]), w = _mm_unpacklo_ps(h[2], h[3]);  // a0 a1 b0 b1, a2 a3 b2 b3
            r.f[G] = _mm_movelh_ps(u, w), r.f[G + 1] = _mm_movehl_ps(w, u);
        } else if constexpr (K % 4 == 1) {
            i128 w = _mm_cvtsi32_si128(ldw(p(lane<0>) + 4 * G));
            w = _mm_insert_epi32(w, ldw(p(lane<1>) + 4 * G), 1);
            w = _mm_insert_epi32(w, ldw(p(lane<2>) + 4 * G), 2);
            w = _mm_insert_epi32(w, ldw(p(lane<3>) + 4 * G), 3);
            r.f[G] = _mm_castsi128_ps(w);
        }
    } else if constexpr (std::is_same_v<E, float>) {
        static_assert(K % 4 != 3, "read four fields");
        // Fields j .. j+3 of all eight lanes.
        const auto rows = [&](auto jc) NEPA_LAMBDA {
            constexpr int j = decltype(jc)::value;
            const f32x8 q0 = two_rows(p(lane<0>) + 4 * j, p(lane<4>) + 4 * j), q1 = two_rows(p(lane<1>) + 4 * j, p(lane<5>) + 4 * j);
            const f32x8 q2 = two_rows(p(lane<2>) + 4 * j, p(lane<6>) + 4 * j), q3 = two_rows(p(lane<3>) + 4 * j, p(lane<7>) + 4 * j);
            const f32x8 t0 = _mm256_unpacklo_ps(q0, q1), t1 = _mm256_unpackhi_ps(q0, q1);
            const f32x8 t2 = _mm256_unpacklo_ps(q2, q3), t3 = _mm256_unpackhi_ps(q2, q3);
            r.f[j] = lo64(t0, t2), r.f[j + 1] = hi64(t0, t2), r.f[j + 2] = lo64(t1, t3), r.f[j + 3] = hi64(t1, t3);
        };
        each<G / 4>([&](auto g) NEPA_LAMBDA { rows(lane<4 * decltype(g)::value>); });
        if constexpr (K % 4 == 2 && K > 2) {  // the upper pair of fields K-4 .. K-1
            constexpr int j = K - 4;
            const f32x8 t1 = _mm256_unpackhi_ps(two_rows(p(lane<0>) + 4 * j, p(lane<4>) + 4 * j), two_rows(p(lane<1>) + 4 * j, p(lane<5>) + 4 * j));
            const f32x8 t3 = _mm256_unpackhi_ps(two_rows(p(lane<2>) + 4 * j, p(lane<6>) + 4 * j), two_rows(p(lane<3>) + 4 * j, p(lane<7>) + 4 * j));
            r.f[G] = lo64(t1, t3), r.f[G + 1] = hi64(t1, t3);
        } else if constexpr (K == 2) {
            const auto two = [&](const char* a, const char* b) NEPA_LAMBDA {
                return _mm_loadh_pi(ld8f(a), reinterpret_cast<const __m64*>(b));
            };
            const f32x4 e01 = two(p(lane<0>), p(lane<1>)), e23 = two(p(lane<2>), p(lane<3>));
            const f32x4 e45 = two(p(lane<4>), p(lane<5>)), e67 = two(p(lane<6>), p(lane<7>));
            const f32x8 a = join(e01, e45);  // a0 b0 a1 b1 | a4 b4 a5 b5
            const f32x8 c = join(e23, e67);  // a2 b2 a3 b3 | a6 b6 a7 b7
            r.f[0] = _mm256_shuffle_ps(a, c, _MM_SHUFFLE(2, 0, 2, 0));
            r.f[1] = _mm256_shuffle_ps(a, c, _MM_SHUFFLE(3, 1, 3, 1));
        } else if constexpr (K % 4 == 1) {  // as two 4-lane reads
            const Index<4, 1> l{{at.w[0]}}, h{{at.w[1]}};
            r.f[G] = join(fetch<f32x4, K, S>(t, l)[G], fetch<f32x4, K, S>(t, h)[G]);
        }
    } else if constexpr (L == 2) {
        if constexpr (K == 4) {  // both loads of one lane, then of the other
            const f64x2 a0 = ld16(p(lane<0>)), b0 = ld16(p(lane<0>) + 16);
            const f64x2 a1 = ld16(p(lane<1>)), b1 = ld16(p(lane<1>) + 16);
            r.f[0] = _mm_unpacklo_pd(a0, a1), r.f[1] = _mm_unpackhi_pd(a0, a1);
            r.f[2] = _mm_unpacklo_pd(b0, b1), r.f[3] = _mm_unpackhi_pd(b0, b1);
        } else {
            each<K / 2>([&](auto g) NEPA_LAMBDA {
                constexpr int j = 2 * decltype(g)::value;
                const f64x2 a = ld16(p(lane<0>) + 8 * j), b = ld16(p(lane<1>) + 8 * j);
                r.f[j] = _mm_unpacklo_pd(a, b), r.f[j + 1] = _mm_unpackhi_pd(a, b);
            });
        }
        if constexpr (K == 1) {
            r.f[0] = _mm_castsi128_pd(_mm_unpacklo_epi64(ld8(p(lane<0>)), ld8(p(lane<1>))));
        } else if constexpr (K % 2) {
            r.f[K - 1] = ld8h(p(lane<0>) + 8 * (K - 1), p(lane<1>) + 8 * (K - 1));
        }
    } else {
        each<G / 4>([&](auto g) NEPA_LAMBDA {
            constexpr int j = 4 * decltype(g)::value;
            const f64x4 q0 = ld32(p(lane<0>) + 8 * j), q1 = ld32(p(lane<1>) + 8 * j);
            const f64x4 q2 = ld32(p(lane<2>) + 8 * j), q3 = ld32(p(lane<3>) + 8 * j);
            const f64x4 t0 = _mm256_unpacklo_pd(q0, q1), t1 = _mm256_unpackhi_pd(q0, q1);
            const f64x4 t2 = _mm256_unpacklo_pd(q2, q3), t3 = _mm256_unpackhi_pd(q2, q3);
            if constexpr (K > 4) {  // several groups: the fields in order
                r.f[j] = _mm256_permute2f128_pd(t0, t2, 0x20), r.f[j + 1] = _mm256_permute2f128_pd(t1, t3, 0x20);
                r.f[j + 2] = _mm256_permute2f128_pd(t0, t2, 0x31), r.f[j + 3] = _mm256_permute2f128_pd(t1, t3, 0x31);
            } else {  // one group: each exchange's two results together
                r.f[j] = _mm256_permute2f128_pd(t0, t2, 0x20), r.f[j + 2] = _mm256_permute2f128_pd(t0, t2, 0x31);
                r.f[j + 1] = _mm256_permute2f128_pd(t1, t3, 0x20), r.f[j + 3] = _mm256_permute2f128_pd(t1, t3, 0x31);
            }
        });
        if constexpr (K % 4 >= 2) {
            const f64x2 e0 = ld16(p(lane<0>) + 8 * G);
            const f64x4 a = join(e0, ld16(p(lane<2>) + 8 * G));
            const f64x2 e1 = ld16(p(lane<1>) + 8 * G);
            const f64x4 b = join(e1, ld16(p(lane<3>) + 8 * G));
            r.f[G] = _mm256_unpacklo_pd(a, b), r.f[G + 1] = _mm256_unpackhi_pd(a, b);
        }
        if constexpr (K == 1) {
            const f64x2 a = _mm_castsi128_pd(_mm_unpacklo_epi64(ld8(p(lane<0>)), ld8(p(lane<1>))));
            const f64x2 b = _mm_castsi128_pd(_mm_unpacklo_epi64(ld8(p(lane<2>)), ld8(p(lane<3>))));
            r.f[0] = join(a, b);
        } else if constexpr (K % 2) {
            constexpr int j = K - 1;
            const f64x2 a = ld8h(p(lane<0>) + 8 * j, p(lane<1>) + 8 * j), b = ld8h(p(lane<2>) + 8 * j, p(lane<3>) + 8 * j);
            r.f[j] = join(a, b);
        }
    }
    return r;
}

// The common entries, by byte offsets in 32-bit lanes (for f64 lanes: lanes
// 0-1 of an i128 for two, 0-3 for four).
// f32 {hi, lo} pairs, regrouped into a vector of high parts and one of low
// parts; f32 words.
NEPA_INLINE void gather_pairs(const void* table, i128 off, f32x4& hi, f32x4& lo) {
    const auto f = fetch<f32x4, 2>(table, words<4>(off));
    hi = f[0], lo = f[1];
}
NEPA_INLINE void gather_pairs(const void* table, i256 off, f32x8& hi, f32x8& lo) {
    const auto f = fetch<f32x8, 2>(table, words(off));
    hi = f[0], lo = f[1];
}
NEPA_INLINE i128 gather_words(const void* table, i128 off) { return cast<i128>(fetch<f32x4, 1>(table, words<4>(off))[0]); }
NEPA_INLINE i256 gather_words(const void* table, i256 off) { return join(gather_words(table, lo(off)), gather_words(table, hi(off))); }
// f64 entries of 8 bytes; of 16 bytes {a, b}, first words into .a, second
// words into .b.  S scales the offsets (2: the offsets of an 8-byte table
// read at the same indices, whose lanes then leave the register once).
template <class R> NEPA_INLINE R gather_f64(const void* t, i128 off) { return fetch<R, 1>(t, words<reg<R>::lanes>(off))[0]; }
template <class R, int S = 1> NEPA_INLINE Pair<R, R> gather_f64_pairs(const void* t, i128 off) {
    const auto f = fetch<R, 2, S>(t, words<reg<R>::lanes>(off));
    return {f[0], f[1]};
}

} // namespace nepa::v
