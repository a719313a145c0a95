// asinh, acosh and atanh, f64, full precision and native.
//
//   asinh x = sign(x) ln(1 + u), u = a + (sqrt(1 + x^2) - 1), a = |x|
//   acosh x = ln(1 + u),         u = (x - 1) + sqrt((x - 1)(x + 1))
//   atanh x = sign(x) ln(1 + u) / 2, u = 2a / (1 - a)
//
// The square root and the logarithm are the inline cores of invhyp_f64.h,
// each kernel on its own block and its own copy of the rounded-reciprocal
// log table.  asinh takes x^2/2 - x^4/8 + x^6/16 up to a = 2^-9 and, like
// acosh, ln(2a) from 2^30 up; atanh forms u from the reciprocal
// approximation of 1 - a with a fifth-order correction and returns x itself
// below 2^-970.  The native classes use the short logarithm (1 + u whole,
// two polynomial terms) and, in acosh, a two-term square-root correction
// (five terms at full precision, as in asinh).
//
// Flagged lanes, all settled by the function's special-case routine: asinh
// the infinities and NaN; acosh x <= 1, +infinity and NaN; atanh |x| >= 1
// and NaN.
//
// Classes, bound and measured maximum (docs/sweeps/hyperbolic.md; full
// precision over 10 million arguments, acosh also over 10 million just
// above 1; native as relative error over 1 million):
//   asinh  full 4 ulp: 2.506 ulp at 0.0039000509175069484    native 2^-34: 2.9e-11
//   acosh  full 4 ulp: 3.559 ulp at 1.000007613849242        native 2.4e-9: 2.6e-10
//   atanh  full 5 ulp: 2.500 ulp at -0.00024408595642078735  native 1e-9: 2.9e-11
#include "hyperbolic/invhyp_f64.h"
#include "hyperbolic/hyperbolic.h"
#include "module/kernels.h"

#include "rrlog_e_f64_acosh.h"  // generators/rrlog_table.cpp
#include "rrlog_e_f64_acosh_native.h"  // generators/rrlog_table.cpp
#include "rrlog_e_f64_asinh.h"  // generators/rrlog_table.cpp
#include "rrlog_e_f64_asinh_native.h"  // generators/rrlog_table.cpp
#include "rrlog_e_f64_atanh.h"  // generators/rrlog_table.cpp
#include "rrlog_e_f64_atanh_native.h"  // generators/rrlog_table.cpp

namespace nepa::fam {

namespace invhyp_f64 {

constexpr bool full(Cls c) { return c == Cls::full; }

// ---------------------------------------------------------------------------
// asinh
// sqrt(1 + x^2) - 1 ~ t - t^2/2 + t^3/2, t = x^2/2, |x| <= series.
template <Cls C> struct asinh_block : sqrt_rows, log_rows, big_rows {
    Row maxd = rowd(0x1.fffffffffffffp+1023), split27 = row64(0xfffffffff8000000), series = rowd(0x1p-9);
    Row sign = row64(0x8000000000000000);
    alignas(64) uint64_t T[513] = {NEPA_RRLOG_E_ASINH};
};
template <> struct asinh_block<Cls::native> : sqrt_rows, log_rows, big_rows {
    Row maxd = rowd(0x1.fffffffffffffp+1023), split27 = row64(0xfffffffff8000000), series = rowd(0x1p-9);
    Row sign = row64(0x8000000000000000);
    alignas(64) uint64_t T[513] = {NEPA_RRLOG_E_ASINH_NATIVE};
};
template <Cls C> inline constexpr asinh_block<C> asinh_blk{};
// The series' record (frame/poly.h), in y = x^2 <= series^2: y/2 - y^2/8 + y^3/16.
inline constexpr auto asinh_series_poly = approx::f64("asinh f64, series in x^2", approx::Fn::pow1pm1, 0, 0x1p-9 * 0x1p-9)
    .power(1, 2).relative("4.34e-18")
    .x(1, 0.5).x(2, -0.125).x(3, 0.0625);

template <Cls Cl> struct asinh_path {
    static constexpr const asinh_block<Cl>& c = asinh_blk<Cl>;
    template <class R> NEPA_INLINE static R fast(R x) {
        const R one = ld<R>(c.one), half = ld<R>(c.b1);
        const R a = mask(x, c.mag);
        const R small = v::cmp_rel<_CMP_LT_OQ>(a, ld<R>(c.big));
        const R xh = mask(x, c.split27);
        const R xl = x - xh;
        const R x2h = xh * xh;
        const R cc = (x + xh) * xl;
        const R s = x2h + one;
        const R s_low = ((one - s) + x2h) + cc;
        const R x2 = x2h + cc;
        const R D = minus_one(c, sqrt_core<5, true>(c, s, s_low));
        const R t = half * x2;
        const R t2 = t * t;
        const R t3 = t * t2;
        const R Ds = t + (t3 - t2) * half;
        const R u = a + v::if_then_else(v::cmp_rel<_CMP_LE_OQ>(a, ld<R>(c.series)), Ds, D);
        const R l = log1p_core<full(Cl), true, false>(c, c.T, u, small, a * ld<R>(c.scale));
        return v::bxor(mask(x, c.sign), l);
    }
    template <class R> NEPA_INLINE static R flags(R x) { return v::cmp_rel<_CMP_NLE_UQ>(mask(x, c.mag), ld<R>(c.maxd)); }
    static constexpr auto routine = &hyperbolic::asinh_special;
};

// ---------------------------------------------------------------------------
// acosh
template <Cls C> struct acosh_block : sqrt_rows, log_rows, big_rows {
    Row maxd = rowd(0x1.fffffffffffffp+1023);
    alignas(64) uint64_t T[513] = {NEPA_RRLOG_E_ACOSH};
};
template <> struct acosh_block<Cls::native> : sqrt_rows, log_rows, big_rows {
    Row maxd = rowd(0x1.fffffffffffffp+1023);
    alignas(64) uint64_t T[513] = {NEPA_RRLOG_E_ACOSH_NATIVE};
};
template <Cls C> inline constexpr acosh_block<C> acosh_blk{};

template <Cls Cl> struct acosh_path {
    static constexpr const acosh_block<Cl>& c = acosh_blk<Cl>;
    template <int I> static constexpr double pad() { return 2.0; }
    // Just above 1 the result is about the square root itself, which passes
    // on the relative error of its correction unreduced: the full class takes
    // five binomial terms (the sixth, 231/1024 e^6, stays below 2^-56), the
    // native class two.
    template <class R> NEPA_INLINE static R fast(R x) {
        const R one = ld<R>(c.one);
        const R d = x - one;
        const R q = x + one;
        const R t = d * q;
        const R W = plain(sqrt_core<full(Cl) ? 5 : 2, false>(c, t, t));
        const R u = d + W;
        const R small = v::cmp_rel<_CMP_LT_OQ>(x, ld<R>(c.big));
        return log1p_core<full(Cl), true, full(Cl)>(c, c.T, u, small, x * ld<R>(c.scale));
    }
    template <class R> NEPA_INLINE static R flags(R x) {
        return v::bor(v::cmp_rel<_CMP_NGT_UQ>(x, ld<R>(c.one)), v::cmp_rel<_CMP_NLE_UQ>(x, ld<R>(c.maxd)));
    }
    static constexpr auto routine = &hyperbolic::acosh_special;
};

// ---------------------------------------------------------------------------
// atanh
template <Cls C> struct atanh_block : log_rows {
    Row half = rowd(0.5), sign = row64(0x8000000000000000), trunc12 = row64(0xfffffe0000000000);
    Row split41 = row64(0xfffffffffffff000), tiny = rowd(0x1p-970);
    alignas(64) uint64_t T[513] = {NEPA_RRLOG_E_ATANH};
};
template <> struct atanh_block<Cls::native> : log_rows {
    Row half = rowd(0.5), sign = row64(0x8000000000000000), trunc12 = row64(0xfffffe0000000000);
    Row split41 = row64(0xfffffffffffff000), tiny = rowd(0x1p-970);
    alignas(64) uint64_t T[513] = {NEPA_RRLOG_E_ATANH_NATIVE};
};
template <Cls C> inline constexpr atanh_block<C> atanh_blk{};

template <Cls Cl> struct atanh_path {
    static constexpr const atanh_block<Cl>& c = atanh_blk<Cl>;
    template <class R> NEPA_INLINE static R fast(R x) {
        const R one = ld<R>(c.one);
        const R a = mask(x, c.mag);
        const R sx = mask(x, c.sign);
        const R tiny = v::cmp_rel<_CMP_LT_OQ>(a, ld<R>(c.tiny));
        const R D = one - a;
        const R e = (one - D) - a;
        const R D_hi = mask(D, c.split41);
        const R D_lo = (D - D_hi) + e;
        const R N = a + a;
        const R N_hi = mask(N, c.split41);
        const R N_lo = N - N_hi;
        const R Rr = mask(v::widen(v::rcp(v::narrow(D_hi)), R{}), c.trunc12);
        const R eps = (one - Rr * D_hi) - Rr * D_lo;
        const R Q_hi = Rr * N_hi, Q_lo = Rr * N_lo;
        const R e2 = eps * eps;
        const R e3 = eps * e2;
        const R S = eps + (eps + e3) * (eps + e2);
        const R q = Q_hi + (S * Q_hi + (S * Q_lo + Q_lo));
        const R L = log1p_core<full(Cl), false, false>(c, c.T, q, q, q);
        const R h = v::bor(ld<R>(c.half), sx);
        return v::if_then_else(tiny, x, h * L);
    }
    template <class R> NEPA_INLINE static R flags(R x) { return v::cmp_rel<_CMP_NLT_UQ>(mask(x, c.mag), ld<R>(c.one)); }
    static constexpr auto routine = &hyperbolic::atanh_special;
};

} // namespace invhyp_f64

template <class T, Cls C> struct asinh;
template <> struct asinh<double, Cls::full> : invhyp_f64::asinh_path<Cls::full> {};
template <> struct asinh<double, Cls::native> : invhyp_f64::asinh_path<Cls::native> {};
template <class T, Cls C> struct acosh;
template <> struct acosh<double, Cls::full> : invhyp_f64::acosh_path<Cls::full> {};
template <> struct acosh<double, Cls::native> : invhyp_f64::acosh_path<Cls::native> {};
template <class T, Cls C> struct atanh;
template <> struct atanh<double, Cls::full> : invhyp_f64::atanh_path<Cls::full> {};
template <> struct atanh<double, Cls::native> : invhyp_f64::atanh_path<Cls::native> {};

} // namespace nepa::fam

NEPA_EXPORTS_INVHYP_F64(NEPA_DEFINE_KERNELS)
