// asinpi and acospi, f32 and f64, full precision and native, every width.
//
// The scheme of asin and acos with the division by pi folded into the
// constants: the series coefficients carry 1/pi, 0.5 and 1 stand where pi/2
// and pi would.  f32 (both classes) and f64 full precision take one correctly
// rounded square root per lane; f64 native takes the reciprocal square-root
// approximation with a two-term correction.  Lanes with |x| >= 1 (f64
// asinpi: also |x| <= pi 2^-970) go to the routine.
//
// Classes, bound and measured maximum (docs/sweeps/invtrig.md): f32 full
// over all 2^32 inputs, f64 over 10 million arguments; native as relative
// error on the same run (f32 native by the accuracy tool's sample, in ulp):
//   asinpif  full 5 ulp: 3.2077 ulp at 0x3f3338ae         native 6.4e-5: 679.863 ulp at 0x3f000001
//   acospif  full 5 ulp: 2.4572 ulp at 0x3f6d2b43         native 3.4e-5: 479.620 ulp at 0x3f7fffff
//   asinpi   full 5 ulp: 2.913 ulp at 0x3fe654d3826a7c96  native 1.3e-9: 1.005e-9 at 0x3fe000000000059b
//   acospi   full 5 ulp: 2.289 ulp at 0x3fefffffffffd987  native 1.3e-9: 5.438e-10 at 0x3fef111708bbea62
#include "invtrig/kernel_common.h"
#include "module/kernels.h"

namespace nepa::fam {

namespace invtrig_common {

// asin(s)/pi ~ s/pi + s z (p0 + p1 z + ... + p4 z^4), z = s^2 <= 1/4.
#define NEPA_ASINPI32_P                                                                  \
    Row p0 = rowf(0x1.b29a36p-5f), p1 = rowf(0x1.86d86ep-6f), p2 = rowf(0x1.db2f18p-7f); \
    Row p3 = rowf(0x1.f0fc4p-8f), p4 = rowf(0x1.bd46aap-7f);                             \
    Row invpi = rowf(0x1.45f306p-2f);
// asin(s)/pi ~ s (q0 + q1 z + q2 z^2), z = s^2 <= 1/4.
#define NEPA_ASINPI32_Q Row q0 = rowf(0x1.45f5aep-2f), q1 = rowf(0x1.acfd3ap-5f), q2 = rowf(0x1.f51612p-6f);
struct asinpif_block {
    Row mag = row32(0x7fffffff), sign = row32(0x80000000), half = rowf(0.5f), one = rowf(1.0f);
    NEPA_ASINPI32_P
};
struct asinpif_native_block {
    Row mag = row32(0x7fffffff), sign = row32(0x80000000), half = rowf(0.5f), one = rowf(1.0f);
    NEPA_ASINPI32_Q
};
struct acospif_block {
    Row sign = row32(0x80000000), half = rowf(0.5f), one = rowf(1.0f), m1 = rowf(-1.0f);
    NEPA_ASINPI32_P
};
struct acospif_native_block {
    Row sign = row32(0x80000000), half = rowf(0.5f), one = rowf(1.0f), m1 = rowf(-1.0f);
    NEPA_ASINPI32_Q
};
#undef NEPA_ASINPI32_P
#undef NEPA_ASINPI32_Q

// asin(s)/pi ~ s/pi + s z (p0 + p1 z + ... + p11 z^11), z = s^2 <= 1/4.
#define NEPA_ASINPI64_P                                                                                       \
    Row p0 = rowd(0x1.b2995e7b7b28bp-5), p1 = rowd(0x1.8723a1d5e7f21p-6), p2 = rowd(0x1.d1a452b1c8f4ep-7);    \
    Row p3 = rowd(0x1.3ce53573ad4f4p-7), p4 = rowd(0x1.d2b0ea1978f74p-8), p5 = rowd(0x1.6a256c108aaedp-8);    \
    Row p6 = rowd(0x1.219262adc70a8p-8), p7 = rowd(0x1.fcba466ea069bp-9), p8 = rowd(0x1.0c57df579794ap-9);    \
    Row p9 = rowd(0x1.9c78ae09a5457p-8), p10 = rowd(-0x1.59ee439eee799p-8), p11 = rowd(0x1.4f4523bc020d8p-7); \
    Row invpi = rowd(0x1.45f306dc9c883p-2);
// asin(s)/pi ~ s (1/pi + z (q0 + q1 z + ... + q5 z^5)), z = s^2 <= 1/4.
// (1 + h/2)^(-1/2) ~ 1 - h (c1 + c2 h), |h| <= 6 * 2^-12.
#define NEPA_ASINPI64_Q                                                                                    \
    Row two = rowd(2.0), c1 = rowd(0x1.fffffffffff9dp-3), c2 = rowd(-0x1.7fffffffffe97p-4);                \
    Row invpi = rowd(0x1.45f306dc9c883p-2);                                                                \
    Row q0 = rowd(0x1.b2994d916cb05p-5), q1 = rowd(0x1.872bce76efa44p-6), q2 = rowd(0x1.d02b66c2ad236p-7); \
    Row q3 = rowd(0x1.4cd955bdded9fp-7), q4 = rowd(0x1.262b57524fb3bp-8), q5 = rowd(0x1.8baffda4549fp-7);
struct asinpi_block {
    Row mag = row64(0x7fffffffffffffff), sign = row64(0x8000000000000000), half = rowd(0.5);
    Row one = rowd(1.0);
    NEPA_ASINPI64_P
};
struct acospi_block {
    Row sign = row64(0x8000000000000000), half = rowd(0.5), one = rowd(1.0);
    Row m1 = rowd(-1.0);
    NEPA_ASINPI64_P
};
struct asinpi_native_block {
    Row mag = row64(0x7fffffffffffffff), half = rowd(0.5), one = rowd(1.0);
    NEPA_ASINPI64_Q
};
struct acospi_native_block {
    Row sign = row64(0x8000000000000000), half = rowd(0.5), one = rowd(1.0);
    Row m1 = rowd(-1.0);
    NEPA_ASINPI64_Q
};
#undef NEPA_ASINPI64_P
#undef NEPA_ASINPI64_Q
inline constexpr asinpif_block asinpif_full{};
inline constexpr asinpif_native_block asinpif_native{};
inline constexpr acospif_block acospif_full{};
inline constexpr acospif_native_block acospif_native{};
inline constexpr asinpi_block asinpi_full{};
inline constexpr acospi_block acospi_full{};
inline constexpr asinpi_native_block asinpi_native{};
inline constexpr acospi_native_block acospi_native{};
// The polynomials' records (frame/poly.h): one per macro above, in s, |s| <= 1/2.
inline constexpr auto asinpif_full_poly = approx::f32("asinpi acospi f32 full", approx::Fn::asinpi, 0.5)
    .relative("4.03421e-08").absolute("6.2284e-09")
    .c(asinpif_full.invpi, 1)
    .cs(3, 2, asinpif_full.p0, asinpif_full.p1, asinpif_full.p2, asinpif_full.p3, asinpif_full.p4);
inline constexpr auto asinpif_native_poly = approx::f32("asinpi acospi f32 native", approx::Fn::asinpi, 0.5)
    .relative("3.17928e-05").absolute("5.0623e-06")
    .cs(1, 2, asinpif_native.q0, asinpif_native.q1, asinpif_native.q2);
inline constexpr auto asinpi_full_poly = approx::f64("asinpi acospi f64 full", approx::Fn::asinpi, 0.5)
    .relative("6.18224e-17").absolute("9.42858557e-18")
    .c(asinpi_full.invpi, 1)
    .cs(3, 2, asinpi_full.p0, asinpi_full.p1, asinpi_full.p2, asinpi_full.p3, asinpi_full.p4, asinpi_full.p5,
        asinpi_full.p6, asinpi_full.p7, asinpi_full.p8, asinpi_full.p9, asinpi_full.p10, asinpi_full.p11);
inline constexpr auto asinpi_native_poly = approx::f64("asinpi acospi f64 native", approx::Fn::asinpi, 0.5)
    .relative("5.20379e-10").absolute("8.29980135634e-11")
    .c(asinpi_native.invpi, 1)
    .cs(3, 2, asinpi_native.q0, asinpi_native.q1, asinpi_native.q2, asinpi_native.q3, asinpi_native.q4,
        asinpi_native.q5);
inline constexpr auto asinpi_native_sqrt_poly = sqrt_correction_record<double>(
    "asinpi acospi f64 native, sqrt correction", "1.2281552662532e-10", asinpi_native.c1, asinpi_native.c2);

template <class T, Cls C> constexpr const auto& asinpi_blk() { return block_of<T, C>(asinpif_full, asinpif_native, asinpi_full, asinpi_native); }
template <class T, Cls C> constexpr const auto& acospi_blk() { return block_of<T, C>(acospif_full, acospif_native, acospi_full, acospi_native); }

// The tiny band of f64 asinpi, pi 2^-970: a kernel constant of its own.
alignas(32) inline constexpr double kAsinpiTiny[4] = {0x1.921fb54442d18p-969, 0x1.921fb54442d18p-969,
                                                      0x1.921fb54442d18p-969, 0x1.921fb54442d18p-969};

// f32 and f64 full: P(z); the caller multiplies by z.
template <class R, class Blk> NEPA_INLINE R poly_pi(R z, const Blk& c) {
    if constexpr (sizeof(typename v::reg<R>::elem) == 4) {
        const R z2 = z * z;
        return ((ld<R>(c.p4) * z + ld<R>(c.p3)) * z2 + (ld<R>(c.p2) * z + ld<R>(c.p1))) * z + ld<R>(c.p0);
    } else {
        const R z2 = z * z, z4 = z2 * z2;
        const R A = z2 * (z * ld<R>(c.p11) + ld<R>(c.p10)) + (z * ld<R>(c.p9) + ld<R>(c.p8));
        const R Bq = z2 * (z * ld<R>(c.p7) + ld<R>(c.p6)) + (z * ld<R>(c.p5) + ld<R>(c.p4));
        const R Cq = z4 * A + Bq;
        const R D = z2 * Cq + (z * ld<R>(c.p3) + ld<R>(c.p2));
        return z2 * D + (z * ld<R>(c.p1) + ld<R>(c.p0));
    }
}
// f64 native: z Q(z).
template <class R, class Blk> NEPA_INLINE R zq_native(R z, const Blk& c) {
    const R z2 = z * z;
    const R F = z2 * (z * ld<R>(c.q5) + ld<R>(c.q4)) + (z * ld<R>(c.q3) + ld<R>(c.q2));
    const R G = z2 * F + (z * ld<R>(c.q1) + ld<R>(c.q0));
    return z * G;
}
// f64 native: 2 sqrt(y) (Plus) or its negation from the reciprocal
// square-root approximation; no guard at y = 0 (those lanes are flagged).
template <bool Plus, class R, class Blk> NEPA_INLINE R two_sqrt_native(R y, const Blk& c) {
    const R r0 = v::widen(v::rsqrt(v::narrow(y)), R{});
    const R d = y + y;
    const R s0 = v::mul_ord(d, r0);
    const R e = v::mul_ord(r0, s0) - ld<R>(c.two);
    const R m = v::mul_ord(ld<R>(c.c1) + ld<R>(c.c2) * e, v::mul_ord(s0, e));
    if constexpr (Plus) return s0 - m;
    else return m - s0;
}

} // namespace invtrig_common

using namespace invtrig_common;

template <class T, Cls C> struct asinpi {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = asinpi_blk<T, C>();
        const R a = v::band(x, ld<R>(c.mag));
        const R sx = v::bxor(x, a);
        const R y = ld<R>(c.half) - a * ld<R>(c.half);
        const R outer = v::cmp<_CMP_NLT_UQ>(a, ld<R>(c.half));
        const R h = v::band(outer, ld<R>(c.half));
        R r;
        if constexpr (sizeof(T) == 4) {
            const R z = v::min(a * a, y);
            const R s = v::sqrt(y);
            const R t = v::if_then_else(outer, v::bor(s + s, ld<R>(c.sign)), a);
            if constexpr (C == Cls::full) {
                const R u = z * poly_pi(z, c);
                r = t * u + (t * ld<R>(c.invpi) + h);
            } else {
                const R Q = (ld<R>(c.q2) * z + ld<R>(c.q1)) * z + ld<R>(c.q0);
                r = Q * t + h;
            }
        } else {
            const R q = a * a;
            const R z = v::if_then_else(v::cmp<_CMP_LT_OQ>(q, y), q, y);
            if constexpr (C == Cls::full) {
                const R s = v::sqrt(y);
                const R w = s + s;
                const R t = v::if_then_else(outer, v::bor(w, ld<R>(c.sign)), a);
                const R zP = z * poly_pi(z, c);
                r = t * zP + (t * ld<R>(c.invpi) + h);
            } else {
                const R t = v::if_then_else(outer, two_sqrt_native<false>(y, c), a);
                r = v::mul_ord(zq_native(z, c) + ld<R>(c.invpi), t) + h;
            }
        }
        return v::bxor(r, sx);
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = asinpi_blk<T, C>();
        const R a = v::band(x, ld<R>(c.mag));
        const R big = v::cmp<_CMP_GE_OQ>(a, ld<R>(c.one));
        if constexpr (sizeof(T) == 4) return big;
        else return v::bor(big, v::cmp<_CMP_LE_OQ>(a, v::load<R>(kAsinpiTiny)));
    }
    static constexpr auto routine = [] {
        if constexpr (sizeof(T) == 4) return &invtrig::asinpi_f32_special;
        else return &invtrig::asinpi_f64_special;
    }();
};

template <class T, Cls C> struct acospi {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = acospi_blk<T, C>();
        const R n = v::bor(x, ld<R>(c.sign));
        const R sx = v::band(x, ld<R>(c.sign));
        const R y = ld<R>(c.half) + n * ld<R>(c.half);
        R z;
        if constexpr (sizeof(T) == 4) z = v::min(n * n, y);
        else {
            const R q = n * n;
            z = v::if_then_else(v::cmp<_CMP_LT_OQ>(q, y), q, y);
        }
        const R outer = v::cmp<_CMP_NLT_UQ>(z, y);
        const R base = v::andn(outer, ld<R>(c.half)) + v::band(v::band(outer, v::cmp<_CMP_LT_OQ>(x, z)), ld<R>(c.one));
        R w;
        if constexpr (sizeof(T) == 4 || C == Cls::full) {
            const R s = v::sqrt(y);
            w = s + s;
        } else {
            w = two_sqrt_native<true>(y, c);
        }
        const R t = v::bxor(v::if_then_else(outer, w, n), sx);
        if constexpr (sizeof(T) == 4) {
            if constexpr (C == Cls::full) return (z * poly_pi(z, c) + ld<R>(c.invpi)) * t + base;
            else return ((ld<R>(c.q2) * z + ld<R>(c.q1)) * z + ld<R>(c.q0)) * t + base;
        } else {
            if constexpr (C == Cls::full) return (z * poly_pi(z, c) + ld<R>(c.invpi)) * t + base;
            else return v::mul_ord(zq_native(z, c) + ld<R>(c.invpi), t) + base;
        }
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = acospi_blk<T, C>();
        return v::cmp<_CMP_LE_OQ>(v::bor(x, ld<R>(c.sign)), ld<R>(c.m1));
    }
    static constexpr auto routine = [] {
        if constexpr (sizeof(T) == 4) return &invtrig::acospi_f32_special;
        else return &invtrig::acospi_f64_special;
    }();
};

} // namespace nepa::fam

NEPA_EXPORTS_INVTRIG_ASINPI(NEPA_DEFINE_KERNELS)
