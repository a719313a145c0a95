// atan2pi, f32 and f64, full precision and native, every width.
//
// The smaller magnitude over the larger without a division (f32: the
// reciprocal approximation and one Newton step; f64: the reciprocal seed
// and a correction series), one odd polynomial carrying 1/pi, 0 or 0.5
// added, then the quadrant: the sign of x negates, 1 is added for x <= 0, the
// sign of y is ORed in.  Every lane with a magnitude outside the fast path's
// range (zeros, subnormals, tiny, huge, infinite, NaN) goes to the routine.
// f64 width 16 takes its arguments in the memory form.
//
// Classes, bound and measured maximum over 10 million argument pairs
// (docs/sweeps/invtrig.md; native as relative error):
//   atan2pif  full 6 ulp: 4.453 ulp at (0x0bc5491f, 0x0e7c9eff)
//             native 2.3e-4: 2.25e-4 at (0x34de0b1b, 0x39fbde38)
//   atan2pi   full 6 ulp: 3.594 ulp at (0x3f148a08c8609d9e, 0x3f148a08e2400144)
//             native 2.4e-9: 2.425e-9 at (0x80fc574aa7267336, 0x010f93ed2354ba32)
#include "invtrig/kernel_common.h"
#include "module/kernels.h"

namespace nepa::fam {

namespace invtrig_common {

#define NEPA_ATAN2PI32_ROWS                                                                      \
    Row mag = row32(0x7fffffff), sign = row32(0x80000000), zero = rowf(0.0f), half = rowf(0.5f); \
    Row one = rowf(1.0f), two = rowf(2.0f), off = row32(0x81000000), bound = row32(0xfc000000);
// atan(t)/pi ~ t (c0 + c1 s + ... + c8 s^8), s = t^2, |t| <= 1.
struct atan2pif_block {
    NEPA_ATAN2PI32_ROWS
    Row c0 = rowf(0x1.45f306p-2f), c1 = rowf(-0x1.b29866p-4f), c2 = rowf(0x1.04a774p-4f), c3 = rowf(-0x1.7236c8p-5f), c4 = rowf(0x1.14cae8p-5f);
    Row c5 = rowf(-0x1.843d7cp-6f), c6 = rowf(0x1.b5648cp-7f), c7 = rowf(-0x1.44ddb4p-8f), c8 = rowf(0x1.c5b7eap-11f);
};
// atan(t)/pi ~ t (q0 + q1 s + q2 s^2 + q3 s^3), s = t^2, |t| <= 1.
struct atan2pif_native_block {
    NEPA_ATAN2PI32_ROWS
    Row q0 = rowf(0x1.45e046p-2f), q1 = rowf(-0x1.a8649ap-4f), q2 = rowf(0x1.930f9ap-5f), q3 = rowf(-0x1.c5fdap-7f);
};
#undef NEPA_ATAN2PI32_ROWS

#define NEPA_ATAN2PI64_ROWS                                                                                        \
    Row mag = row64(0x7fffffffffffffff), sign = row64(0x8000000000000000), zero = rowd(0.0), half = rowd(0.5);     \
    Row quad = rowd(1.0), one = rowd(1.0);                                                                         \
    Row off = row32(0x80300000), bound = row32(0xfdd00000), hexp = row32(0xfff00000), rebuild = row32(0x7fe00000); \
    Row fmask = row32(0x007fffff), fone = row32(0x3f800000), fbias = row32(0x07f00000), himask = row64(0xffffffff00000000);
// atan(t)/pi ~ t (c0 + c1 s + ... + c21 s^21), s = t^2, |t| <= 1.
struct atan2pi_block {
    NEPA_ATAN2PI64_ROWS
    NEPA_ATANPI64_FULL_POLY(c)
};
// atan(t)/pi ~ t (q0 + q1 s + ... + q9 s^9), s = t^2, |t| <= 1.
struct atan2pi_native_block {
    NEPA_ATAN2PI64_ROWS
    NEPA_ATANPI64_NATIVE_POLY(q)
};
#undef NEPA_ATAN2PI64_ROWS
inline constexpr atan2pif_block atan2pif_full{};
inline constexpr atan2pif_native_block atan2pif_native{};
inline constexpr atan2pi_block atan2pi_full{};
inline constexpr atan2pi_native_block atan2pi_native{};

// The f32 polynomials' records (frame/poly.h; the f64 ones are in invtrig/kernel_common.h).
inline constexpr auto atan2pif_full_poly = approx::f32("atan2pi f32 full", approx::Fn::atanpi, 1)
    .relative("4.72e-08")
    .cs(1, 2, atan2pif_full.c0, atan2pif_full.c1, atan2pif_full.c2, atan2pif_full.c3, atan2pif_full.c4,
        atan2pif_full.c5, atan2pif_full.c6, atan2pif_full.c7, atan2pif_full.c8);
inline constexpr auto atan2pif_native_poly = approx::f32("atan2pi f32 native", approx::Fn::atanpi, 1)
    .relative("2.24788e-04")
    .cs(1, 2, atan2pif_native.q0, atan2pif_native.q1, atan2pif_native.q2, atan2pif_native.q3);

template <class T, Cls C> constexpr const auto& atan2pi_blk() { return block_of<T, C>(atan2pif_full, atan2pif_native, atan2pi_full, atan2pi_native); }

} // namespace invtrig_common

using namespace invtrig_common;

template <class T, Cls C> struct atan2pi {
    template <class R> NEPA_INLINE static R fast(R y, R x) {
        const auto& c = atan2pi_blk<T, C>();
        const R ay = v::band(y, ld<R>(c.mag)), ax = v::band(x, ld<R>(c.mag));
        const R sy = v::band(y, ld<R>(c.sign)), sx = v::band(x, ld<R>(c.sign));
        const R le = v::cmp<_CMP_LE_OQ>(ay, ax);
        const R n = v::if_then_else(le, ay, v::bxor(ax, ld<R>(c.sign)));
        const R d = v::if_then_else(le, ax, ay);
        const R b = v::andn(le, ld<R>(c.half));
        R t, P;
        if constexpr (sizeof(T) == 4) {
            const R a = v::band(v::cmp<_CMP_LE_OQ>(x, ld<R>(c.zero)), ld<R>(c.one));
            const R g = v::rcp(d);
            const R g1 = g * (ld<R>(c.two) - d * g);
            t = n * g1;
            const R s = t * t;
            if constexpr (C == Cls::full) {
                P = v::horner(s, ld<R>(c.c8), ld<R>(c.c7), ld<R>(c.c6), ld<R>(c.c5), ld<R>(c.c4), ld<R>(c.c3),
                              ld<R>(c.c2), ld<R>(c.c1), ld<R>(c.c0));
            } else {
                const R s2 = s * s;
                const R A = s2 * ld<R>(c.q3) + ld<R>(c.q1);
                const R Bq = s2 * ld<R>(c.q2) + ld<R>(c.q0);
                P = s * A + Bq;
            }
            R w = t * P + b;
            w = v::bor(w, sx);
            w = w + a;
            return v::bor(w, sy);
        } else {
            const R a = v::band(v::cmp<_CMP_LE_OQ>(x, ld<R>(c.zero)), ld<R>(c.quad));
            const R one = ld<R>(c.one);
            const R y0 = recip_seed(d, c);
            R w;
            if constexpr (C == Cls::full) {
                const R dhi = v::band(d, ld<R>(c.himask));
                const R dlo = d - dhi;
                const R e = (dhi * y0 - one) + dlo * y0;
                w = y0 + y0 * ((((e - one) * e + one) * e - one) * e);
            } else {
                const R e = d * y0 - one;
                w = y0 + y0 * ((e - one) * e);
            }
            t = n * w;
            const R s = t * t;
            if constexpr (C == Cls::full) {
                P = v::horner(s, ld<R>(c.c21), ld<R>(c.c20), ld<R>(c.c19), ld<R>(c.c18), ld<R>(c.c17), ld<R>(c.c16),
                              ld<R>(c.c15), ld<R>(c.c14), ld<R>(c.c13), ld<R>(c.c12), ld<R>(c.c11), ld<R>(c.c10),
                              ld<R>(c.c9), ld<R>(c.c8), ld<R>(c.c7), ld<R>(c.c6), ld<R>(c.c5), ld<R>(c.c4), ld<R>(c.c3),
                              ld<R>(c.c2), ld<R>(c.c1), ld<R>(c.c0));
            } else {
                const R s2 = s * s;
                const R E = (((ld<R>(c.q8) * s2 + ld<R>(c.q6)) * s2 + ld<R>(c.q4)) * s2 + ld<R>(c.q2)) * s2 + ld<R>(c.q0);
                const R O = (((ld<R>(c.q9) * s2 + ld<R>(c.q7)) * s2 + ld<R>(c.q5)) * s2 + ld<R>(c.q3)) * s2 + ld<R>(c.q1);
                P = s * O + E;
            }
            R v_ = t * P + b;
            v_ = v::bor(v_, sx);
            v_ = v_ + a;
            return v::bor(v_, sy);
        }
    }
    template <class R> NEPA_INLINE static auto flags(R y, R x) {
        const auto& c = atan2pi_blk<T, C>();
        if constexpr (sizeof(T) == 4) {
            return v::ior(out_of_range(v::bits(v::band(y, ld<R>(c.mag))), c.off, c.bound),
                          out_of_range(v::bits(v::band(x, ld<R>(c.mag))), c.off, c.bound));
        } else {
            return v::ior(out_of_range(v::hiwords(v::band(y, ld<R>(c.mag))), c.off, c.bound),
                          out_of_range(v::hiwords(v::band(x, ld<R>(c.mag))), c.off, c.bound));
        }
    }
    static constexpr auto routine = [] {
        if constexpr (sizeof(T) == 4) return &invtrig::atan2pi_f32_special;
        else return &invtrig::atan2pi_f64_special;
    }();
};

} // namespace nepa::fam

NEPA_EXPORTS_INVTRIG_ATAN2PI(NEPA_DEFINE_KERNELS)
