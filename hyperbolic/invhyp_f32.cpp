// asinh, acosh and atanh, f32, full precision and native.
//
//   asinh x = sign(x) ln(1 + u), u = a + (sqrt(x^2 + 1) - 1), a = |x|
//   acosh x = ln(1 + u),         u = (x - 1) + sqrt((x - 1)(x + 1))
//   atanh x = sign(x) ln(1 + u) / 2, u = 2a / (1 - a)
//
// u is carried in high and low parts where its rounding matters; the square
// root and the logarithm are the inline cores of invhyp_f32.h.  asinh uses
// a three-term series for sqrt(x^2 + 1) - 1 up to a = 0.0625; asinh and
// acosh take ln(2a) on their large-argument path from 2^30 up; atanh forms
// u from the reciprocal approximation of 1 - a with one correction and
// returns x itself below 2^-103.  The native classes shorten only the
// logarithm's polynomial (and acosh's square-root correction).
//
// Flagged lanes, all settled by the function's special-case routine: asinh
// the infinities and NaN; acosh x <= 1, +infinity and NaN; atanh |x| >= 1
// and NaN.  atanh compares with signalling predicates on 128-bit registers
// and quiet ones on 256-bit registers (only the invalid flag of a quiet NaN
// differs).
//
// Classes, bound and the maximum over all 2^32 inputs at width 16
// (docs/sweeps/hyperbolic.md; native as relative error where the result is
// a normal f32):
//   asinhf  full 4 ulp: 2.1516 ulp at 0xbdffcfaf    native 1.4e-4: 1.412e-4
//   acoshf  full 4 ulp: 3.2008 ulp at 0x3f80e3a9    native 1.6e-4: 1.517e-4
//   atanhf  full 5 ulp: 2.0929 ulp at 0x3d7c2ea2    native 1.4e-4: 1.412e-4
#include "hyperbolic/invhyp_f32.h"
#include "hyperbolic/hyperbolic.h"
#include "module/kernels.h"

namespace nepa::fam {

namespace invhyp_f32 {

template <bool Full> using poly = std::conditional_t<Full, poly_full, poly_native>;

// asinh and acosh compare with the quiet predicates at every width; atanh
// takes the width rule (v::cmp_rel).

// ---------------------------------------------------------------------------
// asinh
template <Cls C> struct asinh_block : log_rows, big_rows, sqrt_rows, poly<C == Cls::full> {
    Row mag = row32(0x7fffffff), sign = row32(0x80000000), split = row32(0xffffe000), maxf = rowf(0x1.fffffep+127f);
    // sqrt(1 + x^2) - 1 ~ h - h^2/2 + h^3/2, h = x^2/2, |x| <= series.
    Row series = rowf(0.0625f);
};
template <Cls C> inline constexpr asinh_block<C> asinh_blk{};
// The series' record (frame/poly.h), in y = x^2 <= series^2: y/2 - y^2/8 + y^3/16.
inline constexpr auto asinh_series_poly = approx::f32("asinh f32, series in x^2", approx::Fn::pow1pm1, 0, 0.0625 * 0.0625)
    .power(1, 2).relative("4.65e-09")
    .x(1, 0.5).x(2, -0.125).x(3, 0.0625);

template <Cls Cl> struct asinh_path {
    static constexpr const asinh_block<Cl>& c = asinh_blk<Cl>;
    template <class R> NEPA_INLINE static R fast(R x) {
        const R a = mask(x, c.mag);
        const R small = v::cmp<_CMP_LT_OQ>(a, ld<R>(c.big));
        const R one = ld<R>(c.one), half = ld<R>(c.half);
        // x^2 in two parts, then x^2 + 1.
        const R xh = mask(x, c.split);
        const R q = xh * xh;
        const R q_lo = (xh + x) * (x - xh);
        const R x2 = q + q_lo;
        const R S = q + one;
        const R err = q + (one - S);
        const R L = err + q_lo;
        const R S_hi = mask(S, c.trunc8);
        const R y_lo = (S - S_hi) + L;
        const Two<R> D = sqrt_minus_one<3>(c, S_hi, y_lo);
        // The series h - h^2/2 + h^3/2, h = x^2/2.
        const R h = half * x2;
        const R h2 = h * h;
        const R h3 = h * h2;
        const R t = half * (h3 - h2);
        const R P = h + t;
        const R P_lo = t + (h - P);
        const R ser = v::cmp<_CMP_LE_OQ>(a, ld<R>(c.series));
        const R V_hi = v::if_then_else(ser, P, D.hi), V_lo = v::if_then_else(ser, P_lo, D.lo);
        const R u_hi = a + V_hi;
        const R u_lo = (V_hi + (a - u_hi)) + V_lo;
        const R l = log1p_core<Cl == Cls::full, true, true>(c, u_hi, u_lo, small, a * ld<R>(c.scale));
        return v::bxor(mask(x, c.sign), l);
    }
    template <class R> NEPA_INLINE static R flags(R x) { return v::cmp<_CMP_NLE_UQ>(mask(x, c.mag), ld<R>(c.maxf)); }
    static constexpr auto routine = &hyperbolic::asinhf_special;
};

// ---------------------------------------------------------------------------
// acosh
template <Cls C> struct acosh_block : log_rows, big_rows, sqrt_rows, poly<C == Cls::full> {
    Row maxf = rowf(0x1.fffffep+127f);
};
template <Cls C> inline constexpr acosh_block<C> acosh_blk{};

template <Cls Cl> struct acosh_path {
    static constexpr const acosh_block<Cl>& c = acosh_blk<Cl>;
    template <int I> static constexpr double pad() { return 2.0; }
    template <class R> NEPA_INLINE static R fast(R x) {
        const R one = ld<R>(c.one);
        const R small = v::cmp<_CMP_LT_OQ>(x, ld<R>(c.big));
        const R d = x - one;
        const R y = d * (x + one);
        const R y_hi = mask(y, c.trunc8);
        const R y_lo = y - y_hi;
        const R s = sqrt_plain<Cl == Cls::full ? 3 : 1>(c, y_hi, y_lo);
        const R u = d + s;
        return log1p_core<Cl == Cls::full, true, false>(c, u, u, small, x * ld<R>(c.scale));
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        return v::bor(v::cmp<_CMP_NLE_UQ>(x, ld<R>(c.maxf)), v::cmp<_CMP_NGT_UQ>(x, ld<R>(c.one)));
    }
    static constexpr auto routine = &hyperbolic::acoshf_special;
};

// ---------------------------------------------------------------------------
// atanh
template <Cls C> struct atanh_block : log_rows, poly<C == Cls::full> {
    Row mag = row32(0x7fffffff), sign = row32(0x80000000), half = rowf(0.5f), split = row32(0xfffff000);
    Row tiny = rowf(0x1p-103f);
};
template <Cls C> inline constexpr atanh_block<C> atanh_blk{};

template <Cls Cl> struct atanh_path {
    static constexpr const atanh_block<Cl>& c = atanh_blk<Cl>;
    template <class R> NEPA_INLINE static R fast(R x) {
        const R one = ld<R>(c.one);
        const R a = mask(x, c.mag);
        const R tiny = v::cmp_rel<_CMP_LT_OQ>(a, ld<R>(c.tiny));
        // 1 - a = t + e exactly, then t_hi + d_lo with t_hi of 12 bits.
        const R t = one - a;
        const R e = (one - t) - a;
        const R t_hi = mask(t, c.split);
        const R d_lo = (t - t_hi) + e;
        // 1/(1 - a) = r / (1 - eps).
        const R r = mask(v::rcp(t_hi), c.split);
        const R eps = (one - r * t_hi) - r * d_lo;
        const R n = a + a;
        const R n_hi = mask(n, c.split);
        const R n_lo = n - n_hi;
        const R q_hi = r * n_hi;
        const R q0 = r * n_lo;
        const R E = eps + eps * eps;
        const R q_lo = E * q_hi + (q0 + E * q0);
        const R Q = q_hi + q_lo;
        const R Q_lo = q_lo + (q_hi - Q);
        const R l = log1p_core<Cl == Cls::full, false, true>(c, Q, Q_lo, Q, Q);
        const R h = v::bxor(mask(x, c.sign), ld<R>(c.half));
        return v::if_then_else(tiny, x, h * l);
    }
    template <class R> NEPA_INLINE static R flags(R x) { return v::cmp_rel<_CMP_NLT_UQ>(mask(x, c.mag), ld<R>(c.one)); }
    static constexpr auto routine = &hyperbolic::atanhf_special;
};

} // namespace invhyp_f32

template <class T, Cls C> struct asinh;
template <> struct asinh<float, Cls::full> : invhyp_f32::asinh_path<Cls::full> {};
template <> struct asinh<float, Cls::native> : invhyp_f32::asinh_path<Cls::native> {};
template <class T, Cls C> struct acosh;
template <> struct acosh<float, Cls::full> : invhyp_f32::acosh_path<Cls::full> {};
template <> struct acosh<float, Cls::native> : invhyp_f32::acosh_path<Cls::native> {};
template <class T, Cls C> struct atanh;
template <> struct atanh<float, Cls::full> : invhyp_f32::atanh_path<Cls::full> {};
template <> struct atanh<float, Cls::native> : invhyp_f32::atanh_path<Cls::native> {};

} // namespace nepa::fam

NEPA_EXPORTS_INVHYP_F32(NEPA_DEFINE_KERNELS)
