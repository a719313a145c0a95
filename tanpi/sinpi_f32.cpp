// f32 sinpi and cospi, full precision and native.
//
//   full    bound 4 ulp;  sinpi 2.048 ulp at 0x3fc42c15, cospi 2.129 ulp at
//           0xbd05829c (all 2^32 inputs)
//   native  no bound;     1.601e-4 absolute (the polynomial's own maximum),
//           2.2e-4 relative for normal results
//   (docs/sweeps/tanpi.md)
//
// Whole periods leave the argument exactly: |x| rounded to the nearest
// integer n (sinpi) or |x| + 1/2 rounded (cospi) with the shifter 1.5 * 2^23,
// the fraction f = |x| - n (or |x| - (n - 1/2)) is exact, is multiplied by pi
// once, and one odd polynomial in y = pi f gives sin(pi f), its sign taken
// from the parity of n (the shifter sum's lowest bit) and, in sinpi, from x.
// Integers and half-integers so give exact zeros and exact +-1.
//
// Above 2^22 the shifter no longer rounds to integers: when some lane of the
// vector lies above it (or is infinite) the kernel first takes every lane
// modulo 512 exactly (the shifter 1.5 * 2^32 below 2^31, where it rounds to
// multiples of 512; +0 at and above 2^31, where every float is an even
// integer), which changes no finite lane's result.  The lane mask is formed
// only then: the lanes whose exponent field is all ones, sent to the
// function's routine for the quiet NaN 0x7fffffff.  A NaN lane in a vector
// without such a lane comes back as the quiet NaN the arithmetic propagates.
//
// Every step is one f32 operation rounded to nearest even, in the order
// written, nothing fused.  Relational compares use the signalling predicates
// on 128-bit registers and the quiet ones on 256-bit registers.
#include "module/kernels.h"
#include "tanpi/tanpi.h"

#include "frame/frame.h"
#include "tanpi/pi_fraction.h"

namespace nepa::fam {

namespace pitrig_f32 {

// One block per function and class; sinpi has no use for the half.
template <bool Cos, Cls C> struct block {
    Row mag = row32(0x7fffffff);
    Row half = rowf(0x1p-1f);
    Row bound = rowf(0x1p+22f);
    Row expmask = row32(0x7f800000);
    Row pi = rowf(0x1.921fb6p+1f);       // pi rounded
    // sin y ~ y + y^3 (c3 + c5 y^2 + c7 y^4 + c9 y^6) on |y| <= pi/2; native,
    // y + y^3 (c3 + c5 y^2).
    Row c3 = C == Cls::full ? rowf(-0x1.55554cp-3f) : rowf(-0x1.53e37cp-3f);
    Row c5 = C == Cls::full ? rowf(0x1.110ed2p-7f) : rowf(0x1.f0634ap-8f);
    Row c7 = rowf(-0x1.9f6fd6p-13f);     // full precision only
    Row c9 = rowf(0x1.5dbd2cp-19f);      // full precision only
    Row S = rowf(0x1.8p+23f);            // 1.5 * 2^23
    Row two31 = rowf(0x1p+31f);
    Row S32 = rowf(0x1.8p+32f);          // 1.5 * 2^32: rounds below 2^31 to multiples of 512
};
template <bool Cos, Cls C> inline constexpr block<Cos, C> blk{};
// The polynomials' records (frame/poly.h), the cosine's blocks holding the same rows.
inline constexpr auto full_poly = approx::f32("sinpi cospi f32 full", approx::Fn::sin, approx::pi / 2)
    .relative("1.263e-08")
    .x(1)
    .cs(3, 2, block<false, Cls::full>{}.c3, block<false, Cls::full>{}.c5, block<false, Cls::full>{}.c7, block<false,
        Cls::full>{}.c9);
inline constexpr auto native_poly = approx::f32("sinpi cospi f32 native", approx::Fn::sin, approx::pi / 2)
    .absolute("1.603740e-04")
    .x(1).cs(3, 2, block<false, Cls::native>{}.c3, block<false, Cls::native>{}.c5);

template <bool Cos, Cls C> struct path {
    static constexpr const block<Cos, C>& c = blk<Cos, C>;

    // sin(pi f) for the nearest integer n of a (or of a + 1/2), with the
    // parity of n on y and, in sinpi, the sign bit sx of x on the result.
    template <class R> NEPA_INLINE static R eval(R a, R sx) {
        const auto [fr, par] = pitrig::fraction<Cos>(a, c.half, c.S);
        const R y = fr * ld<R>(c.pi);
        const R z = y * y;
        const R s = v::bxor(y, par);
        R p;
        if constexpr (C == Cls::full) {
            p = z * ld<R>(c.c9);
            p = p + ld<R>(c.c7);
            p = z * p;
            p = p + ld<R>(c.c5);
            p = z * p;
            p = p + ld<R>(c.c3);
        } else {
            p = z * ld<R>(c.c5);
            p = p + ld<R>(c.c3);
        }
        const R q = z * p;
        const R u = q * s;
        const R r = s + u;
        if constexpr (Cos) return r;
        else return v::bxor(r, sx);
    }

    template <class R> NEPA_INLINE static R fast(R x) {
        const R a = v::band(x, ld<R>(c.mag));
        return eval(a, v::andn(ld<R>(c.mag), x));
    }

    // The period test: the mask is not empty exactly when some lane lies
    // above 2^22 or is infinite (never for a NaN).
    template <class R> NEPA_INLINE static R flags(R x) { return v::cmp_rel<_CMP_GT_OQ>(v::band(x, ld<R>(c.mag)), ld<R>(c.bound)); }

    // The test fired: every lane again, reduced modulo 512; the infinities
    // and NaNs remain for the routine.
    template <class F, class R> NEPA_INLINE static F settle(F, R& r, R x) {
        R a = v::band(x, ld<R>(c.mag));
        const R sp = v::band(v::cmp_rel<_CMP_LT_OQ>(a, ld<R>(c.two31)), ld<R>(c.S32));
        const R em = ld<R>(c.expmask);
        const R special = v::cmp<_CMP_EQ_OQ>(v::band(a, em), em);
        a = a - ((sp + a) - sp);
        r = eval(a, v::andn(ld<R>(c.mag), x));
        return special;
    }

    static constexpr auto routine = Cos ? &tanpi::cospif_special : &tanpi::sinpif_special;
};

} // namespace pitrig_f32

template <class T, Cls C> struct sinpi;
template <> struct sinpi<float, Cls::full> : pitrig_f32::path<false, Cls::full> {};
template <> struct sinpi<float, Cls::native> : pitrig_f32::path<false, Cls::native> {};

template <class T, Cls C> struct cospi;
template <> struct cospi<float, Cls::full> : pitrig_f32::path<true, Cls::full> {};
template <> struct cospi<float, Cls::native> : pitrig_f32::path<true, Cls::native> {};

} // namespace nepa::fam

NEPA_EXPORTS_SINPI_F32(NEPA_DEFINE_KERNELS)
