// atan2, f32 and f64, full precision and native, every width.
//
// The smaller magnitude over the larger (a division in full precision, the
// reciprocal approximation or the f64 reciprocal seed in native), one odd
// polynomial, 0 or pi/2 added, then the quadrant: the sign of x negates, pi
// is added for x <= 0, the sign of y is ORed in.  Lanes with a magnitude
// outside the fast path's range are flagged; the kernel settles those with
// a zero argument and no NaN itself, the routine the others.  f64 width 16
// takes its arguments in the memory form.
//
// Classes, bound and measured maximum over 10 million argument pairs
// (docs/sweeps/invtrig.md; native as relative error):
//   atan2f  full 6 ulp: 3.195 ulp at (0x1614bc97, 0x16125084)
//           native 2.3e-4: 2.25e-4 at (0x4280ec45, 0x616e5fb3)
//   atan2   full 6 ulp: 3.539 ulp at (0x810c1944a7194176, 0x010a4082cc3b9ad9)
//           native 2.4e-9: 2.425e-9 at (0x80fc574aa7267336, 0x010f93ed2354ba32)
#include "invtrig/kernel_common.h"
#include "module/kernels.h"

namespace nepa::fam {

namespace invtrig_common {

// atan(t) ~ t (c0 + c1 s + ... + c8 s^8), s = t^2, |t| <= 1 (atan's rows).
struct atan2f_block {
    Row zero = rowf(0.0f), sign = row32(0x80000000), mag = row32(0x7fffffff), pio2 = rowf(0x1.921fb6p+0f), pi = rowf(0x1.921fb6p+1f);
    Row c0 = rowf(1.0f), c1 = rowf(-0x1.555492p-2f), c2 = rowf(0x1.996f3ep-3f), c3 = rowf(-0x1.22c3fp-3f), c4 = rowf(0x1.b2c8e8p-4f);
    Row c5 = rowf(-0x1.30ec52p-4f), c6 = rowf(0x1.578708p-5f), c7 = rowf(-0x1.fe4c62p-7f), c8 = rowf(0x1.64598p-9f);
    Row off = row32(0x81000000), bound = row32(0xfc000000);
};
// atan(t) ~ t (m0 + m1 s + m2 s^2 + m3 s^3), s = t^2, |t| <= 1 (atan's rows).
struct atan2f_native_block {
    Row zero = rowf(0.0f), two = rowf(2.0f), sign = row32(0x80000000), mag = row32(0x7fffffff);
    Row pio2 = rowf(0x1.921fb6p+0f), pi = rowf(0x1.921fb6p+1f);
    Row m0 = rowf(0x1.ffe28ap-1f), m1 = rowf(-0x1.4d5146p-2f), m2 = rowf(0x1.3c9036p-3f), m3 = rowf(-0x1.64904p-5f);
    Row off = row32(0x81000000), bound = row32(0xfc000000);
};
// atan(t) ~ t (a0 + a1 s + ... + a19 s^19), s = t^2, |t| <= 1.
struct atan2_block {
    Row pi = rowd(0x1.921fb54442d18p+1), pio2 = rowd(0x1.921fb54442d18p+0);
    Row a19 = rowd(-0x1.4fdb537abc7a3p-16), a18 = rowd(0x1.ced0a36665209p-13), a17 = rowd(-0x1.2e67c93954c23p-10);
    Row a16 = rowd(0x1.f5a1dae82afb3p-9), a15 = rowd(-0x1.2b2ec618e4badp-7), a14 = rowd(0x1.14f4c661116a5p-6);
    Row a13 = rowd(-0x1.a5e83b081f69cp-6), a12 = rowd(0x1.169980cb6ad4fp-5), a11 = rowd(-0x1.4efa2e563c1bcp-5);
    Row a10 = rowd(0x1.7ec0fbc50683bp-5), a9 = rowd(-0x1.ad261eaa09954p-5), a8 = rowd(0x1.e1749bd612dcfp-5);
    Row a7 = rowd(-0x1.11084009435ep-4), a6 = rowd(0x1.3b12a49295651p-4), a5 = rowd(-0x1.745d009bada94p-4);
    Row a4 = rowd(0x1.c71c707f7d5b5p-4), a3 = rowd(-0x1.2492491ee55c7p-3), a2 = rowd(0x1.999999997ee34p-3);
    Row a1 = rowd(-0x1.55555555553c5p-2), a0 = rowd(1.0);
    Row sign = row64(0x8000000000000000), off = row32(0x80300000), bound = row32(0xfdd00000);
    Row mag = row64(0x7fffffffffffffff), zero = rowd(0.0);
};
// atan(t) ~ t (b0 + b1 s + ... + b9 s^9), s = t^2, |t| <= 1 (atan's rows).
struct atan2_native_block {
    Row pi = rowd(0x1.921fb54442d18p+1), pio2 = rowd(0x1.921fb54442d18p+0);
    Row b9 = rowd(-0x1.c95b5ab286a02p-10), b8 = rowd(0x1.5e36a8ced7474p-7), b7 = rowd(-0x1.f791909cb44c4p-6);
    Row b6 = rowd(0x1.d6ee2dace07afp-5), b5 = rowd(-0x1.56fcd7489159ap-4), b4 = rowd(0x1.c0236e7018ba7p-4);
    Row b3 = rowd(-0x1.2414862594647p-3), b2 = rowd(0x1.999069c08617cp-3), b1 = rowd(-0x1.55553391ce4c9p-2);
    Row b0 = rowd(0x1.ffffffeb5a845p-1);
    Row sign = row64(0x8000000000000000), off = row32(0x80300000), bound = row32(0xfdd00000);
    Row mag = row64(0x7fffffffffffffff), zero = rowd(0.0);
    Row hexp = row32(0xfff00000), rebuild = row32(0x7fe00000), fmask = row32(0x007fffff), fone = row32(0x3f800000);
    Row fbias = row32(0x07f00000), himask = row64(0xffffffff00000000), one = rowd(1.0);
};
inline constexpr atan2f_block atan2f_full{};
inline constexpr atan2f_native_block atan2f_native{};
inline constexpr atan2_block atan2_full{};
inline constexpr atan2_native_block atan2_native{};

// The polynomials' records (frame/poly.h).
inline constexpr auto atan2f_full_poly = approx::f32("atan2 f32 full", approx::Fn::atan, 1)
    .relative("4.67e-08")
    .cs(1, 2, atan2f_full.c0, atan2f_full.c1, atan2f_full.c2, atan2f_full.c3, atan2f_full.c4, atan2f_full.c5,
        atan2f_full.c6, atan2f_full.c7, atan2f_full.c8);
inline constexpr auto atan2f_native_poly = approx::f32("atan2 f32 native", approx::Fn::atan, 1)
    .relative("2.247696e-04")
    .cs(1, 2, atan2f_native.m0, atan2f_native.m1, atan2f_native.m2, atan2f_native.m3);
inline constexpr auto atan2_full_poly = approx::f64("atan2 f64 full", approx::Fn::atan, 1)
    .relative("6.49286e-17")
    .cs(1, 2, atan2_full.a0, atan2_full.a1, atan2_full.a2, atan2_full.a3, atan2_full.a4, atan2_full.a5, atan2_full.a6,
        atan2_full.a7, atan2_full.a8, atan2_full.a9, atan2_full.a10, atan2_full.a11, atan2_full.a12, atan2_full.a13,
        atan2_full.a14, atan2_full.a15, atan2_full.a16, atan2_full.a17, atan2_full.a18, atan2_full.a19);
inline constexpr auto atan2_native_poly = approx::f64("atan2 f64 native", approx::Fn::atan, 1)
    .relative("2.40357e-09").absolute("1.8735875024e-09")
    .cs(1, 2, atan2_native.b0, atan2_native.b1, atan2_native.b2, atan2_native.b3, atan2_native.b4, atan2_native.b5,
        atan2_native.b6, atan2_native.b7, atan2_native.b8, atan2_native.b9);

template <class T, Cls C> constexpr const auto& atan2_blk() { return block_of<T, C>(atan2f_full, atan2f_native, atan2_full, atan2_native); }

// The 32-bit words of the range test: an f32 magnitude's bits, an f64
// magnitude's high word.
template <class R> NEPA_INLINE auto range_words(R a) {
    if constexpr (sizeof(typename v::reg<R>::elem) == 4) return v::bits(a);
    else return v::hiwords(a);
}
// Lane flags as the range test's integer lanes.
template <class R> NEPA_INLINE auto flag_words(R m) {
    if constexpr (sizeof(typename v::reg<R>::elem) == 4) return v::bits(m);
    else return v::hiwords(m);
}

} // namespace invtrig_common

using namespace invtrig_common;

template <class T, Cls C> struct atan2 {
    template <class R> NEPA_INLINE static R fast(R y, R x) {
        const auto& c = atan2_blk<T, C>();
        const R ay = v::band(y, ld<R>(c.mag)), ax = v::band(x, ld<R>(c.mag));
        const R sy = v::bxor(y, ay), sx = v::bxor(x, ax);
        const R lt = v::cmp<_CMP_LT_OQ>(ay, ax);
        const R n = v::if_then_else(lt, ay, v::bor(ax, ld<R>(c.sign)));
        const R d = v::if_then_else(lt, ax, ay);
        const R base = v::andn(lt, ld<R>(c.pio2));
        R p;
        if constexpr (sizeof(T) == 4) {
            R t;
            if constexpr (C == Cls::full) {
                t = n / d;
            } else {
                const R r0 = v::rcp(d);
                const R r1 = r0 * (ld<R>(c.two) - d * r0);
                t = n * r1;
            }
            const R s = t * t, q = s * s;
            if constexpr (C == Cls::full) {
                const R E = (((ld<R>(c.c8) * q + ld<R>(c.c6)) * q + ld<R>(c.c4)) * q + ld<R>(c.c2)) * q + ld<R>(c.c0);
                const R O = (((ld<R>(c.c7) * q + ld<R>(c.c5)) * q + ld<R>(c.c3)) * q + ld<R>(c.c1)) * s;
                p = (O + E) * t;
            } else {
                const R O = ld<R>(c.m3) * q + ld<R>(c.m1);
                const R E = ld<R>(c.m2) * q + ld<R>(c.m0);
                p = (O * s + E) * t;
            }
        } else {
            R t;
            if constexpr (C == Cls::full) {
                t = n / d;
            } else {
                const R r0 = recip_seed(d, c);
                const R e = d * r0 - ld<R>(c.one);
                const R r1 = r0 * (e * e - e) + r0;
                t = n * r1;
            }
            const R s = t * t, q = s * s;
            if constexpr (C == Cls::full) {
                const R u = q * q;
                const R C1 = (((ld<R>(c.a19) * u + ld<R>(c.a15)) * u + ld<R>(c.a11)) * u + ld<R>(c.a7)) * u + ld<R>(c.a3);
                const R C2 = (((ld<R>(c.a18) * u + ld<R>(c.a14)) * u + ld<R>(c.a10)) * u + ld<R>(c.a6)) * u + ld<R>(c.a2);
                const R C3 = (((ld<R>(c.a17) * u + ld<R>(c.a13)) * u + ld<R>(c.a9)) * u + ld<R>(c.a5)) * u + ld<R>(c.a1);
                const R C4 = ((((ld<R>(c.a16) * u + ld<R>(c.a12)) * u + ld<R>(c.a8)) * u + ld<R>(c.a4)) * u) + ld<R>(c.a0);
                const R P = (s * C1 + C2) * q + (s * C3 + C4);
                p = P * t;
            } else {
                const R O = (((ld<R>(c.b9) * q + ld<R>(c.b7)) * q + ld<R>(c.b5)) * q + ld<R>(c.b3)) * q + ld<R>(c.b1);
                const R E = (((ld<R>(c.b8) * q + ld<R>(c.b6)) * q + ld<R>(c.b4)) * q + ld<R>(c.b2)) * q + ld<R>(c.b0);
                p = (O * s + E) * t;
            }
        }
        R a = p + base;
        a = v::bor(a, sx);
        a = a + v::band(v::cmp<_CMP_LE_OQ>(x, ld<R>(c.zero)), ld<R>(c.pi));
        return v::bor(a, sy);
    }
    template <class R> NEPA_INLINE static auto flags(R y, R x) {
        const auto& c = atan2_blk<T, C>();
        const auto fy = out_of_range(range_words(v::band(y, ld<R>(c.mag))), c.off, c.bound);
        const auto fx = out_of_range(range_words(v::band(x, ld<R>(c.mag))), c.off, c.bound);
        return v::ior(fy, fx);
    }
    // Lanes with a zero argument and no NaN: +-0, +-pi or +-pi/2 with the
    // sign of y, settled here.
    template <class F, class R> NEPA_INLINE static F settle(F f, R& r, R y, R x) {
        const auto& c = atan2_blk<T, C>();
        const R zero = ld<R>(c.zero);
        const R ay = v::band(y, ld<R>(c.mag)), ax = v::band(x, ld<R>(c.mag));
        const R sy = v::bxor(y, ay), sx = v::bxor(x, ax);
        const R lt = v::cmp<_CMP_LT_OQ>(ay, ax);
        const R d = v::if_then_else(lt, ax, ay);
        const R base = v::andn(lt, ld<R>(c.pio2));
        const R has_zero = v::bor(v::cmp<_CMP_EQ_OQ>(ay, zero), v::cmp<_CMP_EQ_OQ>(ax, zero));
        const R Z = v::band(has_zero, v::cmp<_CMP_ORD_Q>(y, x));
        const R base2 = v::andn(v::cmp<_CMP_EQ_OQ>(d, zero), base);
        const R k2 = v::if_then_else(x, v::band(v::cmp<_CMP_LE_OQ>(x, zero), ld<R>(c.pi)), zero);
        const R r2 = v::bor(v::bor(base2, sx) + k2, sy);
        r = v::if_then_else(Z, r2, r);
        return v::iandn(flag_words(Z), f);
    }
    static constexpr auto routine = [] {
        if constexpr (sizeof(T) == 4) return &invtrig::atan2_f32_special;
        else return &invtrig::atan2_f64_special;
    }();
};

} // namespace nepa::fam

NEPA_EXPORTS_INVTRIG_ATAN2(NEPA_DEFINE_KERNELS)
