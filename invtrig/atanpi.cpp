// atanpi, f32 and f64, full precision and native, every width.
//
// t = |x| on |x| <= 1 and -1/|x| beyond, then sign(x) (base + t P(t^2)) with
// base 0 or 0.5 and 1/pi inside the coefficients.  The reciprocal needs no
// division: f32 takes the reciprocal approximation and one Newton step; f64
// builds a seed from the f32 approximation of the leading fraction bits and
// corrects it in the residual.  Magnitudes below 2^-125 (2^-1020) or from
// 2^123 (2^993) up, the infinities and NaN go to the routine.
//
// Classes, bound and measured maximum (docs/sweeps/invtrig.md): f32 full
// over all 2^32 inputs, f64 over 10 million arguments; native as relative
// error, f64 on the same run, f32 on the scalar models with the
// approximation at either end of its bound:
//   atanpif  full 5 ulp: 3.6072 ulp at 0x3f7f3a0a          native 2.42e-4: 2.25e-4
//   atanpi   full 5 ulp: 3.1 ulp at 0xbfeefe50dc33c540     native 2.4e-9: 2.418e-9 at 0xbe6a1638fea315d7
// The polynomials are atan2pi's rows.
#include "invtrig/kernel_common.h"
#include "module/kernels.h"

namespace nepa::fam {

namespace invtrig_common {

#define NEPA_ATANPI32_ROWS                                                             \
    Row one = rowf(1.0f), m1 = rowf(-1.0f), mag = row32(0x7fffffff), two = rowf(2.0f); \
    Row sign = row32(0x80000000), half = rowf(0.5f);
#define NEPA_ATANPI32_MASK Row off = row32(0x81000000), bound = row32(0xfc000000);
// atan(t)/pi ~ t (a0 + a1 s + ... + a8 s^8), s = t^2, |t| <= 1.
struct atanpif_block {
    NEPA_ATANPI32_ROWS
    Row a0 = rowf(0x1.45f306p-2f), a1 = rowf(-0x1.b29866p-4f), a2 = rowf(0x1.04a774p-4f), a3 = rowf(-0x1.7236c8p-5f), a4 = rowf(0x1.14cae8p-5f);
    Row a5 = rowf(-0x1.843d7cp-6f), a6 = rowf(0x1.b5648cp-7f), a7 = rowf(-0x1.44ddb4p-8f), a8 = rowf(0x1.c5b7eap-11f);
    NEPA_ATANPI32_MASK
};
// atan(t)/pi ~ t (b0 + b1 s + b2 s^2 + b3 s^3), s = t^2, |t| <= 1.
struct atanpif_native_block {
    NEPA_ATANPI32_ROWS
    Row b0 = rowf(0x1.45e046p-2f), b1 = rowf(-0x1.a8649ap-4f), b2 = rowf(0x1.930f9ap-5f), b3 = rowf(-0x1.c5fdap-7f);
    NEPA_ATANPI32_MASK
};
#undef NEPA_ATANPI32_ROWS
#undef NEPA_ATANPI32_MASK

#define NEPA_ATANPI64_ROWS                                                                                        \
    Row one = rowd(1.0), m1 = rowd(-1.0), half = rowd(0.5);                                                       \
    Row mag = row64(0x7fffffffffffffff), sign = row64(0x8000000000000000);                                        \
    Row off = row32(0x80300000), bound = row32(0xfdd00000), himask = row64(0xffffffff00000000);                   \
    Row fmask = row32(0x007fffff), fone = row32(0x3f800000), fbias = row32(0x07f00000), hexp = row32(0xfff00000); \
    Row rebuild = row32(0x7fe00000);
// atan(t)/pi ~ t (a0 + a1 s + ... + a21 s^21), s = t^2, |t| <= 1.
struct atanpi_block {
    NEPA_ATANPI64_ROWS
    NEPA_ATANPI64_FULL_POLY(a)
};
// atan(t)/pi ~ t (b0 + b1 s + ... + b9 s^9), s = t^2, |t| <= 1.
struct atanpi_native_block {
    NEPA_ATANPI64_ROWS
    NEPA_ATANPI64_NATIVE_POLY(b)
};
#undef NEPA_ATANPI64_ROWS
inline constexpr atanpif_block atanpif_full{};
inline constexpr atanpif_native_block atanpif_native{};
inline constexpr atanpi_block atanpi_full{};
inline constexpr atanpi_native_block atanpi_native{};

// The f32 polynomials' records (frame/poly.h; the f64 ones are in invtrig/kernel_common.h).
inline constexpr auto atanpif_full_poly = approx::f32("atanpi f32 full", approx::Fn::atanpi, 1)
    .relative("4.72e-08")
    .cs(1, 2, atanpif_full.a0, atanpif_full.a1, atanpif_full.a2, atanpif_full.a3, atanpif_full.a4, atanpif_full.a5,
        atanpif_full.a6, atanpif_full.a7, atanpif_full.a8);
inline constexpr auto atanpif_native_poly = approx::f32("atanpi f32 native", approx::Fn::atanpi, 1)
    .relative("2.24788e-04")
    .cs(1, 2, atanpif_native.b0, atanpif_native.b1, atanpif_native.b2, atanpif_native.b3);

template <class T, Cls C> constexpr const auto& atanpi_blk() { return block_of<T, C>(atanpif_full, atanpif_native, atanpi_full, atanpi_native); }

} // namespace invtrig_common

using namespace invtrig_common;

template <class T, Cls C> struct atanpi {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = atanpi_blk<T, C>();
        const R a = v::band(x, ld<R>(c.mag)), sx = v::band(x, ld<R>(c.sign));
        const R inner = v::cmp<_CMP_LE_OQ>(a, ld<R>(c.one));
        const R num = v::if_then_else(inner, a, ld<R>(c.m1));
        const R den = v::if_then_else(inner, ld<R>(c.one), a);
        const R base = v::andn(inner, ld<R>(c.half));
        if constexpr (sizeof(T) == 4) {
            const R y0 = v::rcp(den);
            const R p = den * y0;
            const R y1 = y0 * (ld<R>(c.two) - p);
            const R t = num * y1;
            const R s = t * t;
            R P;
            if constexpr (C == Cls::full) {
                P = s * ld<R>(c.a8) + ld<R>(c.a7);
                P = s * P + ld<R>(c.a6);
                P = s * P + ld<R>(c.a5);
                P = s * P + ld<R>(c.a4);
                P = s * P + ld<R>(c.a3);
                P = s * P + ld<R>(c.a2);
                P = s * P + ld<R>(c.a1);
                P = s * P + ld<R>(c.a0);
            } else {
                const R u = s * s;
                const R o = ld<R>(c.b3) * u + ld<R>(c.b1);
                const R e = ld<R>(c.b2) * u + ld<R>(c.b0);
                P = o * s + e;
            }
            return v::bor(t * P + base, sx);
        } else {
            const R one = ld<R>(c.one);
            const R y = recip_seed(den, c);
            R q;
            if constexpr (C == Cls::full) {
                const R dhi = v::band(den, ld<R>(c.himask));
                const R dlo = den - dhi;
                const R e = (dhi * y - one) + dlo * y;
                const R w = (((e - one) * e + one) * e - one) * e;
                q = y + w * y;
            } else {
                const R e = den * y - one;
                q = y + y * ((e - one) * e);
            }
            const R t = num * q;
            const R s = t * t;
            R P;
            if constexpr (C == Cls::full) {
                P = v::horner(s, ld<R>(c.a21), ld<R>(c.a20), ld<R>(c.a19), ld<R>(c.a18), ld<R>(c.a17), ld<R>(c.a16),
                              ld<R>(c.a15), ld<R>(c.a14), ld<R>(c.a13), ld<R>(c.a12), ld<R>(c.a11), ld<R>(c.a10),
                              ld<R>(c.a9), ld<R>(c.a8), ld<R>(c.a7), ld<R>(c.a6), ld<R>(c.a5), ld<R>(c.a4), ld<R>(c.a3),
                              ld<R>(c.a2), ld<R>(c.a1), ld<R>(c.a0));
            } else {
                const R u = s * s;
                const R Po = (((ld<R>(c.b9) * u + ld<R>(c.b7)) * u + ld<R>(c.b5)) * u + ld<R>(c.b3)) * u + ld<R>(c.b1);
                const R Pe = (((ld<R>(c.b8) * u + ld<R>(c.b6)) * u + ld<R>(c.b4)) * u + ld<R>(c.b2)) * u + ld<R>(c.b0);
                P = Po * s + Pe;
            }
            return v::bor(P * t + base, sx);
        }
    }
    template <class R> NEPA_INLINE static auto flags(R x) {
        const auto& c = atanpi_blk<T, C>();
        const R a = v::band(x, ld<R>(c.mag));
        if constexpr (sizeof(T) == 4) return out_of_range(v::bits(a), c.off, c.bound);
        else return out_of_range(v::hiwords(a), c.off, c.bound);
    }
    static constexpr auto routine = [] {
        if constexpr (sizeof(T) == 4) return &invtrig::atanpi_f32_special;
        else return &invtrig::atanpi_f64_special;
    }();
};

} // namespace nepa::fam

NEPA_EXPORTS_INVTRIG_ATANPI(NEPA_DEFINE_KERNELS)
