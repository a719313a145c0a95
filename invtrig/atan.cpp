// atan, f32 and f64, full precision and native, every width.
//
// Full precision settles every lane on the fast path and has no lane mask:
// f32 runs one odd polynomial on x or on -1/x (a true division); f64 rounds
// |x| to a multiple of 1/4, takes atan of that breakpoint from a 32-entry
// table and runs a short polynomial on (a - b)/(1 + a b), or on -1/a beyond
// 7.875.  Native replaces the division by the reciprocal approximation with
// one refinement; the infinities, where that gives a NaN, are flagged and
// written by the routine.  Every operation is one rounded operation in the
// order written.
//
// Classes, bound and measured maximum (docs/sweeps/invtrig.md): f32 full
// over all 2^32 inputs, f64 over 10 million arguments; native as relative
// error, f64 on the same run, f32 on the scalar models with the
// approximation at either end of its bound:
//   atanf  full 5 ulp: 2.8115 ulp at 0xbf80c70b          native 2.42e-4: 2.248e-4
//   atan   full 5 ulp: 2.621 ulp at 0x3fc0000000007490   native 2.4e-9: 2.404e-9 at 0x3fc39a718ac37600
#include "invtrig/kernel_common.h"
#include "module/kernels.h"
#include "invtrig_tables.h"  // generators/invtrig_tables.cpp

namespace nepa::fam {

namespace invtrig_common {

// atan(t) ~ t (1 + a1 s + a2 s^2 + ... + a8 s^8), s = t^2, |t| <= 1.
struct atanf_full_block {
    Row sign = row32(0x80000000), mag = row32(0x7fffffff), one = rowf(1.0f), pio2 = rowf(0x1.921fb6p+0f);
    Row a8 = rowf(0x1.64598p-9f), a7 = rowf(-0x1.fe4c62p-7f), a6 = rowf(0x1.578708p-5f), a5 = rowf(-0x1.30ec52p-4f);
    Row a4 = rowf(0x1.b2c8e8p-4f), a3 = rowf(-0x1.22c3fp-3f), a2 = rowf(0x1.996f3ep-3f), a1 = rowf(-0x1.555492p-2f);
    Row lead = rowf(1.0f);
};
// atan(t) ~ t (c0 + c1 s + c2 s^2 + c3 s^3), s = t^2, |t| <= 1.
struct atanf_native_block {
    Row sign = row32(0x80000000), mag = row32(0x7fffffff), one = rowf(1.0f), two = rowf(2.0f);
    Row pio2 = rowf(0x1.921fb6p+0f), inf = row32(0x7f800000);
    Row c3 = rowf(-0x1.64904p-5f), c2 = rowf(0x1.3c9036p-3f), c1 = rowf(-0x1.4d5146p-2f), c0 = rowf(0x1.ffe28ap-1f);
};
// atan(t) ~ t (1 + A1 s + A2 s^2 + ... + A6 s^6), s = t^2, |t| <= 1/7.875.
struct atan_full_block {
    Row mag = row64(0x7fffffffffffffff), S = rowd(0x1.8p+50), outer = rowd(7.875);
    Row m1 = rowd(-1.0), one = rowd(1.0), clamp = rowd(0x1p+128);
    alignas(64) uint64_t T[32] = {NEPA_ATAN_QUARTERS};
    Row upper = rowd(0x1.800000000001p+50), pio2 = rowd(0x1.921fb54442d18p+0);
    Row A6 = rowd(0x1.2e9b9f5c4fe97p-4), A5 = rowd(-0x1.74257c46790ccp-4), A4 = rowd(0x1.c71bfeff916ap-4);
    Row A3 = rowd(-0x1.249248eef04dap-3), A2 = rowd(0x1.999999998741ep-3), A1 = rowd(-0x1.555555555554dp-2);
    Row idx = row32(0x78);
};
// atan(t) ~ t (k0 + k1 s + ... + k9 s^9), s = t^2, |t| <= 1.
struct atan_native_block {
    Row sign = row64(0x8000000000000000), mag = row64(0x7fffffffffffffff), one = rowd(1.0);
    Row pio2 = rowd(0x1.921fb54442d18p+0), inf = row64(0x7ff0000000000000);
    Row k9 = rowd(-0x1.c95b5ab286a02p-10), k8 = rowd(0x1.5e36a8ced7474p-7), k7 = rowd(-0x1.f791909cb44c4p-6);
    Row k6 = rowd(0x1.d6ee2dace07afp-5), k5 = rowd(-0x1.56fcd7489159ap-4), k4 = rowd(0x1.c0236e7018ba7p-4);
    Row k3 = rowd(-0x1.2414862594647p-3), k2 = rowd(0x1.999069c08617cp-3), k1 = rowd(-0x1.55553391ce4c9p-2);
    Row k0 = rowd(0x1.ffffffeb5a845p-1);
};
inline constexpr atanf_full_block atanf_full{};
inline constexpr atanf_native_block atanf_native{};
inline constexpr atan_full_block atan_full{};
inline constexpr atan_native_block atan_native{};

// The polynomials' records (frame/poly.h).
inline constexpr auto atanf_full_poly = approx::f32("atan f32 full", approx::Fn::atan, 1)
    .relative("4.67e-08")
    .c(atanf_full.lead, 1)
    .cs(3, 2, atanf_full.a1, atanf_full.a2, atanf_full.a3, atanf_full.a4, atanf_full.a5, atanf_full.a6, atanf_full.a7,
        atanf_full.a8);
inline constexpr auto atanf_native_poly = approx::f32("atan f32 native", approx::Fn::atan, 1)
    .relative("2.247696e-04")
    .cs(1, 2, atanf_native.c0, atanf_native.c1, atanf_native.c2, atanf_native.c3);
inline constexpr auto atan_full_poly = approx::f64("atan f64 full", approx::Fn::atan, 1 / 7.875)
    .relative("3.14983803144e-17")
    .x(1).cs(3, 2, atan_full.A1, atan_full.A2, atan_full.A3, atan_full.A4, atan_full.A5, atan_full.A6);
inline constexpr auto atan_native_poly = approx::f64("atan f64 native", approx::Fn::atan, 1)
    .relative("2.40357e-09").absolute("1.8735875024e-09")
    .cs(1, 2, atan_native.k0, atan_native.k1, atan_native.k2, atan_native.k3, atan_native.k4, atan_native.k5,
        atan_native.k6, atan_native.k7, atan_native.k8, atan_native.k9);

} // namespace invtrig_common

using namespace invtrig_common;

template <class T, Cls C> struct atan;

// f32 full: atan(x) = x + x s P(s) on |x| <= 1, sign(x) pi/2 + atan(-1/x)
// beyond.
template <> struct atan<float, Cls::full> {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = atanf_full;
        const R a = v::band(x, ld<R>(c.mag)), sx = v::band(x, ld<R>(c.sign));
        const R inner = v::cmp<_CMP_LE_OQ>(a, ld<R>(c.one));
        const R y = ld<R>(c.one) / x;
        const R t = v::if_then_else(inner, x, v::bxor(y, ld<R>(c.sign)));
        const R base = v::bxor(v::andn(inner, ld<R>(c.pio2)), sx);
        const R s = t * t, q = s * s;
        const R O = ((ld<R>(c.a7) * q + ld<R>(c.a5)) * q + ld<R>(c.a3)) * q + ld<R>(c.a1);
        const R E = ((ld<R>(c.a8) * q + ld<R>(c.a6)) * q + ld<R>(c.a4)) * q + ld<R>(c.a2);
        const R P = s * E + O;
        return t * (s * P + ld<R>(c.lead)) + base;
    }
};

// f64 full: atan(a) = atan(b) + atan((a - b)/(1 + a b)), b the nearest
// multiple of 1/4, below 7.875; atan(a) = pi/2 + atan(-1/a) from there on,
// the denominator clamped at 2^128.
template <> struct atan<double, Cls::full> {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = atan_full;
        const R a = v::band(x, ld<R>(c.mag));
        const R sx = v::bxor(a, x);
        const R k = a + ld<R>(c.S);
        const R b = k - ld<R>(c.S);
        const R outer = v::cmp<_CMP_GE_OQ>(a, ld<R>(c.outer));
        const R num = v::if_then_else(outer, ld<R>(c.m1), a - b);
        const R den = v::if_then_else(outer, v::min(a, ld<R>(c.clamp)), a * b + ld<R>(c.one));
        const R t = num / den;
        const v::i128 off = v::iand(v::shl32<3>(v::lowords(v::bits(k))), ld<v::i128>(c.idx));
        const R L = v::gather_f64<R>(c.T, off), U = v::gather_f64<R>(c.T + 16, off);
        const R tv = v::if_then_else(v::cmp<_CMP_GE_OQ>(k, ld<R>(c.upper)), U, L);
        const R base = v::if_then_else(outer, ld<R>(c.pio2), tv);
        const R s = t * t, q = s * s, st = s * t;
        const R u1 = ld<R>(c.A6) * s + ld<R>(c.A5);
        const R u2 = ld<R>(c.A4) * s + ld<R>(c.A3);
        const R u3 = ld<R>(c.A2) * s + ld<R>(c.A1);
        R w = u1 * q;
        w = w + u2;
        w = w * q;
        const R P = w + u3;
        const R r = (P * st + t) + base;
        return v::bxor(r, sx);
    }
};

// Native: -1/x from the reciprocal approximation refined once; the
// infinities (a NaN on the fast path) go to the routine.
template <> struct atan<float, Cls::native> {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = atanf_native;
        const R a = v::band(x, ld<R>(c.mag)), sx = v::band(x, ld<R>(c.sign));
        const R inner = v::cmp<_CMP_LE_OQ>(a, ld<R>(c.one));
        const R base = v::bxor(v::andn(inner, ld<R>(c.pio2)), sx);
        const R y0 = v::rcp(x);
        const R y1 = y0 * (ld<R>(c.two) - x * y0);
        const R t = v::if_then_else(inner, x, v::bxor(y1, ld<R>(c.sign)));
        const R s = t * t, q = s * s;
        const R O = q * ld<R>(c.c3) + ld<R>(c.c1);
        const R E = q * ld<R>(c.c2) + ld<R>(c.c0);
        return t * (s * O + E) + base;
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = atanf_native;
        return v::cmp<_CMP_EQ_OQ>(v::band(x, ld<R>(c.mag)), ld<R>(c.inf));
    }
    static constexpr auto routine = &invtrig::atan_f32_special;
};

template <> struct atan<double, Cls::native> {
    template <class R> NEPA_INLINE static R fast(R x) {
        const auto& c = atan_native;
        const R a = v::band(x, ld<R>(c.mag)), sx = v::band(x, ld<R>(c.sign));
        const R one = ld<R>(c.one);
        const R inner = v::cmp<_CMP_LE_OQ>(a, one);
        const R base = v::bxor(v::andn(inner, ld<R>(c.pio2)), sx);
        // The f32 round trip cuts a NaN's payload: the products that meet
        // both NaNs keep their operand order, so that every width agrees.
        const R y0 = v::widen(v::rcp(v::narrow(x)), R{});
        const R e = one - v::mul_ord(x, y0);
        const R y = v::add_ord(y0, v::mul_ord(y0, e + e * e));
        const R t = v::if_then_else(inner, x, v::bxor(y, ld<R>(c.sign)));
        const R s = t * t, q = s * s;
        const R O = (((ld<R>(c.k9) * q + ld<R>(c.k7)) * q + ld<R>(c.k5)) * q + ld<R>(c.k3)) * q + ld<R>(c.k1);
        const R E = (((ld<R>(c.k8) * q + ld<R>(c.k6)) * q + ld<R>(c.k4)) * q + ld<R>(c.k2)) * q + ld<R>(c.k0);
        return t * (s * O + E) + base;
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        const auto& c = atan_native;
        return v::cmp<_CMP_EQ_OQ>(v::band(x, ld<R>(c.mag)), ld<R>(c.inf));
    }
    static constexpr auto routine = &invtrig::atan_f64_special;
};

} // namespace nepa::fam

NEPA_EXPORTS_INVTRIG_ATAN(NEPA_DEFINE_KERNELS)
