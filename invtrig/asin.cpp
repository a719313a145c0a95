// asin and acos, f32 and f64, full precision and native, every width.
//
// One polynomial in z = min(x^2, (1 - |x|)/2): on the inner branch
// (|x| < 0.5) asin(a) = a (1 + z P(z)); on the outer branch (|x| >= 0.5 and
// NaN) asin(a) = pi/2 - 2 asin(sqrt(y)), with 2 sqrt(y) from the reciprocal
// square-root approximation of y corrected by a short series (no division,
// no square-root instruction).  acos places the same values with pi/2 and
// pi.  Lanes with |x| > 1 (acos f64: also NaN) go to the routine.
//
// Classes, bound and measured maximum (docs/sweeps/invtrig.md): f32 full
// over all 2^32 inputs, f64 over 10 million arguments; native as relative
// error, f64 on the same run, f32 on the scalar models with the
// approximation at either end of its bound:
//   asinf  full 4 ulp: 3.0629 ulp at 0x3f024cf3            native 6.4e-5: 6.041e-5
//   acosf  full 4 ulp: 2.5066 ulp at 0x3f0b0087            native 3.36e-5: 3.174e-5
//   asin   full 4 ulp: 2.833 ulp at 0x3fe04a1b599c373e     native 1.3e-9: 1.005e-9 at 0xbfe0000000002736
//   acos   full 4 ulp: 2.121 ulp at 0x3fe30c11eec465f6     native 6.5e-10: 5.438e-10 at 0x3fef111708bbea62
#include "invtrig/kernel_common.h"
#include "module/kernels.h"

namespace nepa::fam {

namespace invtrig_common {

// asin(s) ~ s + s z (p0 + p1 z + ... + p4 z^4), z = s^2 <= 1/4.
// (1 + h/2)^(-1/2) ~ 1 - h (c1 + c2 h), h = 2 (y r0^2 - 1), |h| <= 6 * 2^-12.
struct asinf_block {
    Row mag = row32(0x7fffffff), half = rowf(0.5f), cut = rowf(0x1p-32f), bound = rowf(1.0f), two = rowf(2.0f);
    Row c2 = rowf(-0x1.800008p-4f), c1 = rowf(0x1.000002p-2f);
    Row p4 = rowf(0x1.5db80ep-5f), p3 = rowf(0x1.8654d6p-6f), p2 = rowf(0x1.753568p-5f), p1 = rowf(0x1.32f824p-4f), p0 = rowf(0x1.5555fep-3f);
    Row pio2 = rowf(0x1.921fb6p+0f);
};
// asin(s) ~ s + s (q0 + q1 z + q2 z^2), z = s^2 <= 1/4.
// (1 + h/2)^(-1/2) ~ 1 - c1 h, |h| <= 6 * 2^-12.
struct asinf_native_block {
    Row mag = row32(0x7fffffff), half = rowf(0.5f), cut = rowf(0x1p-32f), bound = rowf(1.0f), two = rowf(2.0f);
    Row c1 = rowf(0x1.000002p-2f), pio2 = rowf(0x1.921fb6p+0f);
    Row q2 = rowf(0x1.898d5cp-4f), q1 = rowf(0x1.50ed64p-3f), q0 = rowf(0x1.0ac346p-15f);
};
// acos: the same polynomial and correction rows as asin, in its own blocks.
struct acosf_block {
    Row sign = row32(0x80000000), half = rowf(0.5f), cut = rowf(0x1p-32f), bound = rowf(-1.0f), two = rowf(2.0f);
    Row c2 = rowf(-0x1.800008p-4f), c1 = rowf(0x1.000002p-2f);
    Row p4 = rowf(0x1.5db80ep-5f), p3 = rowf(0x1.8654d6p-6f), p2 = rowf(0x1.753568p-5f), p1 = rowf(0x1.32f824p-4f), p0 = rowf(0x1.5555fep-3f);
    Row pio2 = rowf(0x1.921fb6p+0f), pi = rowf(0x1.921fb6p+1f);
};
struct acosf_native_block {
    Row sign = row32(0x80000000), half = rowf(0.5f), cut = rowf(0x1p-32f), bound = rowf(-1.0f), two = rowf(2.0f);
    Row c1 = rowf(0x1.000002p-2f), pio2 = rowf(0x1.921fb6p+0f), pi = rowf(0x1.921fb6p+1f);
    Row q2 = rowf(0x1.898d5cp-4f), q1 = rowf(0x1.50ed64p-3f), q0 = rowf(0x1.0ac346p-15f);
};
inline constexpr asinf_block asinf_full{};
inline constexpr asinf_native_block asinf_native{};
inline constexpr acosf_block acosf_full{};
inline constexpr acosf_native_block acosf_native{};
// The polynomials' records (frame/poly.h): the arcsine in s, |s| <= 1/2, and
// the square root's correction (invtrig/kernel_common.h); asin and acos hold
// equal rows, each block its own copy, and each copy has its records.
template <class B> constexpr approx::Poly asinf_full_record(const char* what, const B& b) {
    return approx::f32(what, approx::Fn::asin, 0.5).relative("9.037354302e-09").x(1).cs(3, 2, b.p0, b.p1, b.p2, b.p3, b.p4);
}
template <class B> constexpr approx::Poly asinf_native_record(const char* what, const B& b) {
    return approx::f32(what, approx::Fn::asin, 0.5).relative("3.18006e-05").absolute("1.5899573e-05")
        .x(1).cs(1, 2, b.q0, b.q1, b.q2);
}
inline constexpr auto asinf_full_poly = asinf_full_record("asin f32 full", asinf_full);
inline constexpr auto acosf_full_poly = asinf_full_record("acos f32 full", acosf_full);
inline constexpr auto asinf_native_poly = asinf_native_record("asin f32 native", asinf_native);
inline constexpr auto acosf_native_poly = asinf_native_record("acos f32 native", acosf_native);
inline constexpr auto asinf_full_sqrt_poly =
    sqrt_correction_record<float>("asin f32 full, sqrt correction", "7.914e-11", asinf_full.c1, asinf_full.c2);
inline constexpr auto acosf_full_sqrt_poly =
    sqrt_correction_record<float>("acos f32 full, sqrt correction", "7.914e-11", acosf_full.c1, acosf_full.c2);
inline constexpr auto asinf_native_sqrt_poly =
    sqrt_correction_record<float>("asin f32 native, sqrt correction", "2.0117e-07", asinf_native.c1);
inline constexpr auto acosf_native_sqrt_poly =
    sqrt_correction_record<float>("acos f32 native, sqrt correction", "2.0117e-07", acosf_native.c1);

// f64: the two functions' blocks per class (own copies of the shared rows).
// asin(s) ~ s + s z (p0 + p1 z + ... + p11 z^11), z = s^2 <= 1/4.
#define NEPA_ASIN64_P12                                                                                    \
    Row p0 = rowd(0x1.555555555529cp-3), p1 = rowd(0x1.333333337e0dep-4), p2 = rowd(0x1.6db6db3b445f8p-5); \
    Row p3 = rowd(0x1.f1c72e13ad8bep-6), p4 = rowd(0x1.6e89cebdefaddp-6), p5 = rowd(0x1.1c6dcf538ad2ep-6); \
    Row p6 = rowd(0x1.c6dbbcb88bd57p-7), p7 = rowd(0x1.8f8dc2afccad6p-7), p8 = rowd(0x1.a583395d45ed5p-8); \
    Row p9 = rowd(0x1.43f44bfbc3baep-6), p10 = rowd(-0x1.0fb17f7dbb0edp-6), p11 = rowd(0x1.07520c70eb909p-5);
// asin(s) ~ s + s z (p0 + p1 z + ... + p5 z^5), z = s^2 <= 1/4.
#define NEPA_ASIN64_P6                                                                                     \
    Row p0 = rowd(0x1.5555480c83a45p-3), p1 = rowd(0x1.33399ebf85b6ap-4), p2 = rowd(0x1.6c8ed2a4cce54p-5); \
    Row p3 = rowd(0x1.056b4151fa155p-5), p4 = rowd(0x1.ce147ea9e9282p-7), p5 = rowd(0x1.36c5af645a11ep-5);
// (1 + h/2)^(-1/2) ~ 1 - h (c1 + c2 h + c3 h^2 + c4 h^3), |h| <= 6 * 2^-12.
struct asin_block {
    Row mag = row64(0x7fffffffffffffff), half = rowd(0.5), cut = rowd(0x1p-255);
    Row bound = rowd(1.0), two = rowd(2.0);
    Row c1 = rowd(0x1.fffffffffff9dp-3), c2 = rowd(-0x1.7fffffffffe97p-4), c3 = rowd(0x1.400006f70d42dp-5), c4 = rowd(-0x1.18000993b24c3p-6);
    NEPA_ASIN64_P12
    Row pio2 = rowd(0x1.921fb54442d18p+0);
};
struct acos_block {
    Row sign = row64(0x8000000000000000), half = rowd(0.5), cut = rowd(0x1p-255);
    Row bound = rowd(-1.0), two = rowd(2.0);
    Row c1 = rowd(0x1.fffffffffff9dp-3), c2 = rowd(-0x1.7fffffffffe97p-4), c3 = rowd(0x1.400006f70d42dp-5), c4 = rowd(-0x1.18000993b24c3p-6);
    NEPA_ASIN64_P12
    Row pio2 = rowd(0x1.921fb54442d18p+0), pi = rowd(0x1.921fb54442d18p+1);
};
// (1 + h/2)^(-1/2) ~ 1 - h (c1 + c2 h), |h| <= 6 * 2^-12.
struct asin_native_block {
    Row mag = row64(0x7fffffffffffffff), half = rowd(0.5), cut = rowd(0x1p-255);
    Row bound = rowd(1.0), two = rowd(2.0);
    Row c1 = rowd(0x1.fffffffffff9dp-3), c2 = rowd(-0x1.7fffffffffe97p-4), pio2 = rowd(0x1.921fb54442d18p+0);
    NEPA_ASIN64_P6
};
struct acos_native_block {
    Row sign = row64(0x8000000000000000), half = rowd(0.5), cut = rowd(0x1p-255);
    Row bound = rowd(-1.0), two = rowd(2.0);
    Row c1 = rowd(0x1.fffffffffff9dp-3), c2 = rowd(-0x1.7fffffffffe97p-4), pio2 = rowd(0x1.921fb54442d18p+0);
    Row pi = rowd(0x1.921fb54442d18p+1);
    NEPA_ASIN64_P6
};
#undef NEPA_ASIN64_P12
#undef NEPA_ASIN64_P6
inline constexpr asin_block asin_full{};
inline constexpr acos_block acos_full{};
inline constexpr asin_native_block asin_native{};
inline constexpr acos_native_block acos_native{};
inline constexpr auto asin_full_poly = approx::f64("asin acos f64 full", approx::Fn::asin, 0.5)
    .relative("2.91433e-17").absolute("1.38294869e-17")
    .x(1)
    .cs(3, 2, asin_full.p0, asin_full.p1, asin_full.p2, asin_full.p3, asin_full.p4, asin_full.p5, asin_full.p6,
        asin_full.p7, asin_full.p8, asin_full.p9, asin_full.p10, asin_full.p11);
inline constexpr auto asin_native_poly = approx::f64("asin acos f64 native", approx::Fn::asin, 0.5)
    .relative("5.20379e-10").absolute("2.60745981850e-10")
    .x(1).cs(3, 2, asin_native.p0, asin_native.p1, asin_native.p2, asin_native.p3, asin_native.p4, asin_native.p5);
inline constexpr auto asin_full_sqrt_poly = sqrt_correction_record<double>(
    "asin f64 full, sqrt correction", "1.511686170006e-17", asin_full.c1, asin_full.c2, asin_full.c3, asin_full.c4);
inline constexpr auto acos_full_sqrt_poly = sqrt_correction_record<double>(
    "acos f64 full, sqrt correction", "1.511686170006e-17", acos_full.c1, acos_full.c2, acos_full.c3, acos_full.c4);
inline constexpr auto asin_native_sqrt_poly = sqrt_correction_record<double>(
    "asin f64 native, sqrt correction", "1.2281552662532e-10", asin_native.c1, asin_native.c2);
inline constexpr auto acos_native_sqrt_poly = sqrt_correction_record<double>(
    "acos f64 native, sqrt correction", "1.2281552662532e-10", acos_native.c1, acos_native.c2);

template <class T, Cls C> constexpr const auto& asin_blk() { return block_of<T, C>(asinf_full, asinf_native, asin_full, asin_native); }
template <class T, Cls C> constexpr const auto& acos_blk() { return block_of<T, C>(acosf_full, acosf_native, acos_full, acos_native); }

// The reciprocal square-root approximation r0 of y, +0 where y is below the
// cut-off (|x| = 1 and beyond), so that 2 sqrt(0) comes out 0.
template <class R, class Blk> NEPA_INLINE R rsqrt0(R y, const Blk& c) {
    R r0;
    if constexpr (sizeof(typename v::reg<R>::elem) == 4) r0 = v::rsqrt(y);
    else r0 = v::widen(v::rsqrt(v::narrow(y)), R{});
    return v::andn(v::cmp<_CMP_LT_OQ>(y, ld<R>(c.cut)), r0);
}

// The square-root step: +2 sqrt(y) (Plus) or -2 sqrt(y).  f64 products that
// can meet the NaN of y and the payload-cut NaN of r0 keep their operand
// order, so that a NaN comes back the same at every width.
template <bool Plus, Cls C, class R, class Blk> NEPA_INLINE R two_sqrt(R y, const Blk& c) {
    const R r0 = rsqrt0(y, c);
    const R d = y + y;
    if constexpr (sizeof(typename v::reg<R>::elem) == 4) {
        if constexpr (C == Cls::full) {
            const R s0 = r0 * d;
            const R h = d * (r0 * r0) - ld<R>(c.two);
            const R g = h * ld<R>(c.c2) + ld<R>(c.c1);
            if constexpr (Plus) return s0 - g * (h * s0);
            else return g * (h * s0) - s0;
        } else {
            const R s0 = d * r0;
            const R h = r0 * s0 - ld<R>(c.two);
            if constexpr (Plus) return s0 - (s0 * h) * ld<R>(c.c1);
            else return (s0 * h) * ld<R>(c.c1) - s0;
        }
    } else {
        if constexpr (C == Cls::full) {
            const R s2 = v::mul_ord(r0, d);
            const R e = v::mul_ord(d, v::mul_ord(r0, r0)) - ld<R>(c.two);
            const R Q = ((ld<R>(c.c4) * e + ld<R>(c.c3)) * e + ld<R>(c.c2)) * e + ld<R>(c.c1);
            const R m = v::mul_ord(Q, v::mul_ord(e, s2));
            if constexpr (Plus) return s2 - m;
            else return m - s2;
        } else {
            const R s2 = v::mul_ord(d, r0);
            const R e = v::mul_ord(r0, s2) - ld<R>(c.two);
            const R Q = ld<R>(c.c2) * e + ld<R>(c.c1);
            const R m = v::mul_ord(Q, v::mul_ord(s2, e));
            if constexpr (Plus) return s2 - m;
            else return m - s2;
        }
    }
}

// z P(z) (f64) or w(z) (f32) of the class.
template <Cls C, class R, class Blk> NEPA_INLINE R poly(R z, const Blk& c) {
    if constexpr (sizeof(typename v::reg<R>::elem) == 4) {
        if constexpr (C == Cls::full) {
            const R A = z * ld<R>(c.p2) + ld<R>(c.p1);
            const R Bq = z * ld<R>(c.p4) + ld<R>(c.p3);
            const R E = Bq * (z * z) + A;
            const R P = z * E + ld<R>(c.p0);
            return z * P;
        } else {
            return z * (z * ld<R>(c.q2) + ld<R>(c.q1)) + ld<R>(c.q0);
        }
    } else {
        const R z2 = z * z;
        if constexpr (C == Cls::full) {
            const R z4 = z2 * z2;
            const R A = z2 * (z * ld<R>(c.p11) + ld<R>(c.p10)) + (z * ld<R>(c.p9) + ld<R>(c.p8));
            const R Bq = z2 * (z * ld<R>(c.p7) + ld<R>(c.p6)) + (z * ld<R>(c.p5) + ld<R>(c.p4));
            const R Cq = z4 * A + Bq;
            const R D = z2 * Cq + (z * ld<R>(c.p3) + ld<R>(c.p2));
            const R E = z2 * D + (z * ld<R>(c.p1) + ld<R>(c.p0));
            return z * E;
        } else {
            const R D = z2 * (z * ld<R>(c.p5) + ld<R>(c.p4)) + (z * ld<R>(c.p3) + ld<R>(c.p2));
            const R E = z2 * D + (z * ld<R>(c.p1) + ld<R>(c.p0));
            return z * E;
        }
    }
}

} // namespace invtrig_common

using namespace invtrig_common;

template <class T, Cls C> struct asin {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = asin_blk<T, C>();
        const R a = v::band(x, ld<R>(c.mag));
        const R sx = v::bxor(x, a);
        const R y = ld<R>(c.half) - a * ld<R>(c.half);
        const R z = v::min(a * a, y);
        const R U = v::cmp<_CMP_NLT_UQ>(a, ld<R>(c.half));
        const R t = v::if_then_else(U, two_sqrt<false, C>(y, c), a);
        const R w = poly<C>(z, c);
        // t + t w: both can be NaN (the argument's, and in f64 native the
        // payload-cut one of the square-root step); the order is kept.
        R r;
        if constexpr (sizeof(T) == 4) r = t + w * t;
        else r = v::add_ord(t, v::mul_ord(t, w));
        r = r + v::band(U, ld<R>(c.pio2));
        return v::bxor(r, sx);
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = asin_blk<T, C>();
        return v::cmp<_CMP_GT_OQ>(v::band(x, ld<R>(c.mag)), ld<R>(c.bound));
    }
    static constexpr auto routine = [] {
        if constexpr (sizeof(T) == 4) return &invtrig::asin_f32_special;
        else return &invtrig::asin_f64_special;
    }();
};

template <class T, Cls C> struct acos {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = acos_blk<T, C>();
        const R n = v::bor(x, ld<R>(c.sign));
        const R sx = v::band(x, ld<R>(c.sign));
        const R y = ld<R>(c.half) + n * ld<R>(c.half);
        const R z = v::min(n * n, y);
        const R U = v::cmp<_CMP_NLT_UQ>(z, y);
        const R t = v::bxor(v::if_then_else(U, two_sqrt<true, C>(y, c), n), sx);
        const R w = poly<C>(z, c);
        const R base = v::andn(U, ld<R>(c.pio2)) + v::band(v::band(U, v::cmp<_CMP_LT_OQ>(x, z)), ld<R>(c.pi));
        if constexpr (sizeof(T) == 4) return base + (t + w * t);
        else return base + v::add_ord(t, v::mul_ord(t, w));
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = acos_blk<T, C>();
        const R n = v::bor(x, ld<R>(c.sign));
        if constexpr (sizeof(T) == 4) return v::cmp<_CMP_LT_OQ>(n, ld<R>(c.bound));
        else return v::cmp<_CMP_NGE_UQ>(n, ld<R>(c.bound));
    }
    static constexpr auto routine = [] {
        if constexpr (sizeof(T) == 4) return &invtrig::acos_f32_special;
        else return &invtrig::acos_f64_special;
    }();
};

} // namespace nepa::fam

NEPA_EXPORTS_INVTRIG_ASIN(NEPA_DEFINE_KERNELS)
