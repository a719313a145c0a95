// The registry of the library's function stems: one line per stem with
// everything the tools and the generic tests know about it besides its
// exports (those are in module/exports.inc).
//
//   X(stem, reference, full_f32, full_f64, native_f32, native_f64, half, edges, bench, pad, sleef, libm)
//
//   stem        the function stem, as in module/exports.inc
//   reference   how tools/accuracy/reference.cpp computes the exact result of
//               one lane: an MPFR function through un<>, un_cr<>, bin<>,
//               bin_cr<> (`_cr`: correctly rounded bits too), or one of its
//               own evaluations (exact integer and bit arithmetic)
//   full_f32,   the bound of the full-precision class: `cr` (correctly
//   full_f64    rounded or exact results) or `ulps(n)`
//   native_f32, the bound of `_native` (and of `_rm`, which runs the path of
//   native_f64  `_native` or one at least as accurate): `ulps(n)`, `rel(r)`
//               (relative error of normal results), `absolute(a)` (absolute
//               error of finite results) or `unbounded`
//   half        where the `_half` bound (8192 ulps) applies: `everywhere`
//               or `within(a)` (|x| <= a)
//   edges       the hard points of the domain (the accuracy tool adds their
//               neighbours and both signs): a list of tools/accuracy/edges.h
//   bench       the benchmarks' fast-path range: `fp_range(lo, hi)` for the
//               floating-point arguments, `int_range(lo, hi)` for integer
//               ones, `any_range` for [-100, 100] and [-20, 20]
//   pad         the width-3 pad of every operand: `pad(v)`, or `pad_default`
//               (0.75 for floating-point operands, 1 for integer ones)
//   sleef       the SLEEF AVX peer: `SLEEF1(name, form)` or
//               `SLEEF2(name, form, form)` (u10, u15, u05, or empty for the
//               exact functions; the second form is the 3.5-ulp one), or
//               `NO_SLEEF`
//   libm        glibc's scalar peer: `LIBM1(name)`, `LIBM2(name)` (one or
//               two arguments, name without the f of its f32 form), or
//               `NO_LIBM`
//
// Each consumer defines what it uses of these words and expands the list:
// the bounds of every class (tools/accuracy/bounds.cpp, which the accuracy
// tool and the family tests read), the accuracy tool's reference table
// (tools/accuracy/reference.cpp), the benchmarks' peers (bench/bench.cpp), the
// width-3 pads of the width test (tests/support/inputs.cpp) and the digest's
// hard points (tests/support/bounds.cpp).  tests/test_accuracy_tool.cpp
// checks that the stems here and those of the export list are the same.
#pragma once

// basic/sign_round.cpp, basic/minmax.cpp, basic/fma.cpp
#define NEPA_REGISTRY_SIGN_MINMAX(X)                                                                                                         \
    X(fabs,      fabs_,             cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, SLEEF1(fabs, ),      LIBM1(fabs))      \
    X(copysign,  copysign_,         cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, SLEEF1(copysign, ),  LIBM2(copysign))  \
    X(ceil,      rnd_int<mpfr_ceil>,  cr, cr, unbounded, unbounded, everywhere, int_edges(), any_range, pad_default, SLEEF1(ceil, ),    LIBM1(ceil))      \
    X(floor,     rnd_int<mpfr_floor>, cr, cr, unbounded, unbounded, everywhere, int_edges(), any_range, pad_default, SLEEF1(floor, ),   LIBM1(floor))     \
    X(trunc,     rnd_int<mpfr_trunc>, cr, cr, unbounded, unbounded, everywhere, int_edges(), any_range, pad_default, SLEEF1(trunc, ),   LIBM1(trunc))     \
    X(round,     rnd_int<mpfr_round>, cr, cr, unbounded, unbounded, everywhere, int_edges(), any_range, pad_default, SLEEF1(round, ),   LIBM1(round))     \
    X(rint,      rint_,             cr, cr, unbounded, unbounded, everywhere, int_edges(), any_range, pad_default, SLEEF1(rint, ),      LIBM1(rint))      \
    X(nearbyint, rint_,             cr, cr, unbounded, unbounded, everywhere, int_edges(), any_range, pad_default, SLEEF1(rint, ),      LIBM1(nearbyint)) \
    X(nan,       nan_,              cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad(0),      NO_SLEEF,            NO_LIBM)          \
    X(fmin,      select<0>,         cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, SLEEF1(fmin, ),      LIBM2(fmin))      \
    X(fmax,      select<1>,         cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, SLEEF1(fmax, ),      LIBM2(fmax))      \
    X(maxmag,    select<2>,         cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, NO_SLEEF,            NO_LIBM)          \
    X(minmag,    select<3>,         cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, NO_SLEEF,            NO_LIBM)          \
    X(fdim,      fdim_,             cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, SLEEF1(fdim, ),      LIBM2(fdim))      \
    X(fma,       fma3,              cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, SLEEF1(fma, ),       NO_LIBM)

// basic/idiv.cpp, basic/divsqrt.cpp
#define NEPA_REGISTRY_DIV_SQRT(X)                                                                                                            \
    X(idiv,    idiv_<0>,           cr,        cr,      unbounded, unbounded, everywhere, no_edges(), int_range(-2147483648.0, 2147483647.0), pad_default, NO_SLEEF, NO_LIBM) \
    X(irem,    idiv_<1>,           cr,        cr,      unbounded, unbounded, everywhere, no_edges(), int_range(-2147483648.0, 2147483647.0), pad_default, NO_SLEEF, NO_LIBM) \
    X(idivrem, idiv_<2>,           cr,        cr,      unbounded, unbounded, everywhere, no_edges(), int_range(-2147483648.0, 2147483647.0), pad_default, NO_SLEEF, NO_LIBM) \
    X(udiv,    udiv_<0>,           cr,        cr,      unbounded, unbounded, everywhere, no_edges(), int_range(-2147483648.0, 2147483647.0), pad_default, NO_SLEEF, NO_LIBM) \
    X(urem,    udiv_<1>,           cr,        cr,      unbounded, unbounded, everywhere, no_edges(), int_range(-2147483648.0, 2147483647.0), pad_default, NO_SLEEF, NO_LIBM) \
    X(udivrem, udiv_<2>,           cr,        cr,      unbounded, unbounded, everywhere, no_edges(), int_range(-2147483648.0, 2147483647.0), pad_default, NO_SLEEF, NO_LIBM) \
    X(div,     bin_cr<mpfr_div>,   ulps(2.5), cr,      unbounded, unbounded, everywhere, no_edges(), fp_range(0.5, 100),   pad_default, NO_SLEEF,                NO_LIBM)         \
    X(inv,     inv,                ulps(2.5), cr,      unbounded, unbounded, everywhere, no_edges(), fp_range(0.5, 100),   pad_default, NO_SLEEF,                NO_LIBM)         \
    X(sqrt,    un_cr<mpfr_sqrt>,   ulps(3),   cr,      unbounded, unbounded, everywhere, no_edges(), fp_range(0.01, 1000), pad_default, SLEEF2(sqrt, u05, u35),  LIBM1(sqrt))     \
    X(rsqrt,   rsqrt,              ulps(2),   ulps(2), unbounded, unbounded, everywhere, no_edges(), fp_range(0.01, 1000), pad_default, NO_SLEEF,                NO_LIBM)         \
    X(hypot,   bin<mpfr_hypot>,    ulps(4),   ulps(4), unbounded, unbounded, everywhere, no_edges(), any_range,            pad_default, SLEEF2(hypot, u05, u35), LIBM2(hypot))

// basic/expfrac.cpp, basic/remainder.cpp
#define NEPA_REGISTRY_EXPFRAC_REMAINDER(X)                                                                                                   \
    X(frexp,     frexp_,     cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, NO_SLEEF,             NO_LIBM)           \
    X(ldexp,     ldexp_,     cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad(1),      NO_SLEEF,             NO_LIBM)           \
    X(ilogb,     ilogb_,     cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, NO_SLEEF,             NO_LIBM)           \
    X(logb,      logb_,      cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, NO_SLEEF,             NO_LIBM)           \
    X(modf,      modf_,      cr, cr, unbounded, unbounded, everywhere, int_edges(), any_range, pad_default, NO_SLEEF,             NO_LIBM)           \
    X(fract,     fract_,     cr, cr, unbounded, unbounded, everywhere, int_edges(), any_range, pad_default, NO_SLEEF,             NO_LIBM)           \
    X(nextafter, nextafter_, cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, SLEEF1(nextafter, ),  LIBM2(nextafter))  \
    X(fmod,      fmod_,      cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, SLEEF1(fmod, ),       LIBM2(fmod))       \
    X(remainder, remainder_, cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, SLEEF1(remainder, ),  LIBM2(remainder))  \
    X(remquo,    remquo_,    cr, cr, unbounded, unbounded, everywhere, no_edges(),  any_range, pad_default, NO_SLEEF,             NO_LIBM)

// explog/
#define NEPA_REGISTRY_EXPLOG(X)                                                                                                              \
    X(exp,   un<mpfr_exp>,   ulps(3), ulps(3), unbounded, unbounded, everywhere, exp_edges(1),      fp_range(-80, 80),   pad_default, SLEEF1(exp, u10),        LIBM1(exp))   \
    X(exp2,  un<mpfr_exp2>,  ulps(3), ulps(3), unbounded, unbounded, everywhere, exp_edges(LN2),    fp_range(-120, 120), pad_default, SLEEF2(exp2, u10, u35),  LIBM1(exp2))  \
    X(exp10, un<mpfr_exp10>, ulps(3), ulps(3), unbounded, unbounded, everywhere, exp_edges(M_LN10), fp_range(-35, 35),   pad_default, SLEEF2(exp10, u10, u35), LIBM1(exp10)) \
    X(expm1, un<mpfr_expm1>, ulps(3), ulps(3), unbounded, unbounded, everywhere, exp_edges(1),      fp_range(-80, 80),   pad_default, SLEEF1(expm1, u10),      LIBM1(expm1)) \
    X(log,   un<mpfr_log>,   ulps(3), ulps(3), unbounded, unbounded, everywhere, log_edges(),       fp_range(1e-3, 1e6), pad_default, SLEEF2(log, u10, u35),   LIBM1(log))   \
    X(log2,  un<mpfr_log2>,  ulps(3), ulps(3), unbounded, unbounded, everywhere, log_edges(),       fp_range(1e-3, 1e6), pad_default, SLEEF2(log2, u10, u35),  LIBM1(log2))  \
    X(log10, un<mpfr_log10>, ulps(3), ulps(3), unbounded, unbounded, everywhere, log_edges(),       fp_range(1e-3, 1e6), pad_default, SLEEF1(log10, u10),      LIBM1(log10)) \
    X(log1p, un<mpfr_log1p>, ulps(2), ulps(2), unbounded, unbounded, everywhere, log_edges(),       fp_range(-0.5, 1e6), pad_default, SLEEF1(log1p, u10),      LIBM1(log1p))

// sincos/, sincospair/, tanpi/.  native: sin, cos, sincos and sincosreg f32
// (and _rm) 1.6e-4 absolute, f64 7e-9 absolute (1 ulp in the routines'
// lanes); tan f64 1e-10 and tanpi f64 5e-9 relative; sinpi and cospi f64
// 6.1e-9 absolute.
#define NEPA_REGISTRY_TRIG(X)                                                                                                                \
    X(sin,       un<mpfr_sin>,   ulps(4), ulps(4), absolute(1.6e-4), absolute(7e-9),   within(65536), trig_edges(), fp_range(-10, 10), pad_default, SLEEF2(sin, u10, u35), LIBM1(sin)) \
    X(cos,       un<mpfr_cos>,   ulps(4), ulps(4), absolute(1.6e-4), absolute(7e-9),   within(65536), trig_edges(), fp_range(-10, 10), pad_default, SLEEF2(cos, u10, u35), LIBM1(cos)) \
    X(tan,       un<mpfr_tan>,   ulps(5), ulps(5), unbounded,        rel(1e-10),       within(65536), trig_edges(), fp_range(-10, 10), pad_default, SLEEF2(tan, u10, u35), LIBM1(tan)) \
    X(sincos,    sincos,         ulps(4), ulps(4), absolute(1.6e-4), absolute(7e-9),   everywhere,    trig_edges(), fp_range(-10, 10), pad_default, NO_SLEEF,              NO_LIBM)    \
    X(sincosreg, sincos,         ulps(4), ulps(4), absolute(1.6e-4), absolute(7e-9),   everywhere,    trig_edges(), fp_range(-10, 10), pad_default, NO_SLEEF,              NO_LIBM)    \
    X(sinpi,     un<mpfr_sinpi>, ulps(4), ulps(4), unbounded,        absolute(6.1e-9), everywhere,    int_edges(),  fp_range(-10, 10), pad_default, SLEEF1(sinpi, u05),    NO_LIBM)    \
    X(cospi,     un<mpfr_cospi>, ulps(4), ulps(4), unbounded,        absolute(6.1e-9), everywhere,    int_edges(),  fp_range(-10, 10), pad_default, SLEEF1(cospi, u05),    NO_LIBM)    \
    X(tanpi,     un<mpfr_tanpi>, ulps(6), ulps(6), unbounded,        rel(5e-9),        everywhere,    int_edges(),  fp_range(-10, 10), pad_default, NO_SLEEF,              NO_LIBM)

// pow/.  rcbrt has no OpenCL C bound: the library's own, from its steps
// (f32: 0.52 ulp; f64: the final rounding, the series remainder and the
// rounding of u and of the correction term, below 0.56 ulp).  The native
// cube roots: their stated maxima (f32 over all inputs; f64 relative).
#define NEPA_REGISTRY_POW(X)                                                                                                                 \
    X(pow,   bin<mpfr_pow>,  ulps(16),   ulps(16),   unbounded,     unbounded,              everywhere, no_edges(),   fp_range(0.5, 8),       pad_default, SLEEF1(pow, u10),       LIBM2(pow))  \
    X(powr,  powr,           ulps(16),   ulps(16),   unbounded,     unbounded,              everywhere, no_edges(),   fp_range(0.5, 8),       pad_default, NO_SLEEF,               LIBM2(pow))  \
    X(pown,  pown,           ulps(16),   ulps(16),   unbounded,     unbounded,              everywhere, no_edges(),   fp_range(0.5, 8),       pad(1),      NO_SLEEF,               NO_LIBM)     \
    X(rootn, rootn,          ulps(16),   ulps(16),   unbounded,     unbounded,              everywhere, no_edges(),   fp_range(0.5, 1000),    pad(1),      NO_SLEEF,               NO_LIBM)     \
    X(cbrt,  un<mpfr_cbrt>,  ulps(2),    ulps(2),    ulps(354.84),  rel(2.4e-9),            everywhere, cbrt_edges(), fp_range(-1000, 1000),  pad_default, SLEEF2(cbrt, u10, u35), LIBM1(cbrt)) \
    X(rcbrt, rcbrt,          ulps(0.52), ulps(0.56), ulps(889.67),  rel(1.1e-10),           everywhere, cbrt_edges(), fp_range(-1000, 1000),  pad_default, NO_SLEEF,               NO_LIBM)

// invtrig/.  native: the relative errors of their steps on normal results,
// with a margin of 5 % (f64 asinpi and acospi reach 1.01e-9 near |x| = 0.5 on
// this machine and 1.24e-9 with the reciprocal square root at the end of its
// bound).
#define NEPA_REGISTRY_INVTRIG(X)                                                                                                             \
    X(asin,    un<mpfr_asin>,    ulps(4), ulps(4), rel(6.1e-5 * 1.05), rel(1.3e-9 * 1.05),  everywhere, unit_edges(), fp_range(-1, 1),     pad_default, SLEEF2(asin, u10, u35),  LIBM1(asin))  \
    X(acos,    un<mpfr_acos>,    ulps(4), ulps(4), rel(3.2e-5 * 1.05), rel(6.5e-10 * 1.05), everywhere, unit_edges(), fp_range(-1, 1),     pad_default, SLEEF2(acos, u10, u35),  LIBM1(acos))  \
    X(atan,    un<mpfr_atan>,    ulps(5), ulps(5), rel(2.3e-4 * 1.05), rel(2.4e-9 * 1.05),  everywhere, unit_edges(), fp_range(-100, 100), pad_default, SLEEF2(atan, u10, u35),  LIBM1(atan))  \
    X(atan2,   bin<mpfr_atan2>,  ulps(6), ulps(6), rel(2.3e-4 * 1.05), rel(2.4e-9 * 1.05),  everywhere, unit_edges(), fp_range(-100, 100), pad_default, SLEEF2(atan2, u10, u35), LIBM2(atan2)) \
    X(asinpi,  un<mpfr_asinpi>,  ulps(5), ulps(5), rel(6.1e-5 * 1.05), rel(1.3e-9 * 1.05),  everywhere, unit_edges(), fp_range(-1, 1),     pad_default, NO_SLEEF,                NO_LIBM)      \
    X(acospi,  un<mpfr_acospi>,  ulps(5), ulps(5), rel(3.2e-5 * 1.05), rel(1.3e-9 * 1.05),  everywhere, unit_edges(), fp_range(-1, 1),     pad_default, NO_SLEEF,                NO_LIBM)      \
    X(atanpi,  un<mpfr_atanpi>,  ulps(5), ulps(5), rel(2.3e-4 * 1.05), rel(2.4e-9 * 1.05),  everywhere, unit_edges(), fp_range(-100, 100), pad_default, NO_SLEEF,                NO_LIBM)      \
    X(atan2pi, bin<mpfr_atan2pi>, ulps(6), ulps(6), rel(2.3e-4 * 1.05), rel(2.4e-9 * 1.05), everywhere, unit_edges(), fp_range(-100, 100), pad_default, NO_SLEEF,                NO_LIBM)

// hyperbolic/.  native: the relative errors the sources state, f32 asinh,
// acosh and atanh with 2 % over their round figures (asinh and atanh reach
// 1.412e-4 over all inputs); f64 sinh, cosh and tanh run the full-precision
// steps.
#define NEPA_REGISTRY_HYPERBOLIC(X)                                                                                                          \
    X(sinh,  un<mpfr_sinh>,  ulps(4), ulps(4), rel(8.1e-5),        unbounded,    everywhere, exp_edges(1), fp_range(-80, 80),     pad_default, SLEEF2(sinh, u10, u35), LIBM1(sinh))  \
    X(cosh,  un<mpfr_cosh>,  ulps(4), ulps(4), rel(3.3e-5),        unbounded,    everywhere, exp_edges(1), fp_range(-80, 80),     pad_default, SLEEF2(cosh, u10, u35), LIBM1(cosh))  \
    X(tanh,  un<mpfr_tanh>,  ulps(5), ulps(5), unbounded,          unbounded,    everywhere, exp_edges(1), fp_range(-20, 20),     pad_default, SLEEF2(tanh, u10, u35), LIBM1(tanh))  \
    X(asinh, un<mpfr_asinh>, ulps(4), ulps(4), rel(1.4e-4 * 1.02), rel(0x1p-34), everywhere, log_edges(),  fp_range(-1000, 1000), pad_default, SLEEF1(asinh, u10),     LIBM1(asinh)) \
    X(acosh, un<mpfr_acosh>, ulps(4), ulps(4), rel(1.6e-4 * 1.02), rel(2.4e-9),  everywhere, log_edges(),  fp_range(1, 1000),     pad(2),      SLEEF1(acosh, u10),     LIBM1(acosh)) \
    X(atanh, un<mpfr_atanh>, ulps(5), ulps(5), rel(1.4e-4 * 1.02), rel(1e-9),    everywhere, unit_edges(), fp_range(-0.99, 0.99), pad_default, SLEEF1(atanh, u10),     LIBM1(atanh))

// special/.  native: erf to its dropped terms (relative), erfc f32 410 ulp
// and f64 1e-9 relative.  lgamma and lgammar have no OpenCL bound: held to
// 1 ulp (the sign exact).
#define NEPA_REGISTRY_SPECIAL(X)                                                                                                             \
    X(erf,     un<mpfr_erf>,    ulps(16), ulps(16), rel(0x1p-15), rel(0x1p-33), everywhere, erf_edges(),    fp_range(-5, 5),   pad_default, SLEEF1(erf, u10),    LIBM1(erf))    \
    X(erfc,    un<mpfr_erfc>,   ulps(16), ulps(16), ulps(410),    rel(1e-9),    everywhere, erfc_edges(),   fp_range(-5, 10),  pad_default, SLEEF1(erfc, u15),   LIBM1(erfc))   \
    X(tgamma,  un<mpfr_gamma>,  ulps(16), ulps(16), unbounded,    unbounded,    everywhere, tgamma_edges(), fp_range(0.5, 30), pad_default, SLEEF1(tgamma, u10), LIBM1(tgamma)) \
    X(lgamma,  un<my_lgamma>,   ulps(1),  ulps(1),  unbounded,    unbounded,    everywhere, lgamma_edges(), fp_range(0.5, 30), pad_default, SLEEF1(lgamma, u10), LIBM1(lgamma)) \
    X(lgammar, lgammar,         ulps(1),  ulps(1),  unbounded,    unbounded,    everywhere, lgamma_edges(), fp_range(0.5, 30), pad_default, NO_SLEEF,            NO_LIBM)

// convert/: floating point to integers (bits, signed, mode 0 rte 1 rtn 2 rtp
// 3 rtz, saturated), integers to floating point (source 0 i32 1 u32 2 i64
// 3 u64, mode), f64 to f32 (mode).
#define NEPA_REGISTRY_CVT_TO_INT(X)                                                                                                          \
    X(cvtfptoi32rtesat,   (cvt_to_int<32, true, 0, true>),   cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi32rtnsat,   (cvt_to_int<32, true, 1, true>),   cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi32rtpsat,   (cvt_to_int<32, true, 2, true>),   cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi32rtzsat,   (cvt_to_int<32, true, 3, true>),   cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi32rtenosat, (cvt_to_int<32, true, 0, false>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi32rtnnosat, (cvt_to_int<32, true, 1, false>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi32rtpnosat, (cvt_to_int<32, true, 2, false>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi32rtznosat, (cvt_to_int<32, true, 3, false>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou32rtesat,   (cvt_to_int<32, false, 0, true>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou32rtnsat,   (cvt_to_int<32, false, 1, true>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou32rtpsat,   (cvt_to_int<32, false, 2, true>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou32rtzsat,   (cvt_to_int<32, false, 3, true>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou32rtenosat, (cvt_to_int<32, false, 0, false>), cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou32rtnnosat, (cvt_to_int<32, false, 1, false>), cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou32rtpnosat, (cvt_to_int<32, false, 2, false>), cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou32rtznosat, (cvt_to_int<32, false, 3, false>), cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi64rtesat,   (cvt_to_int<64, true, 0, true>),   cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi64rtnsat,   (cvt_to_int<64, true, 1, true>),   cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi64rtpsat,   (cvt_to_int<64, true, 2, true>),   cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi64rtzsat,   (cvt_to_int<64, true, 3, true>),   cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi64rtenosat, (cvt_to_int<64, true, 0, false>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi64rtnnosat, (cvt_to_int<64, true, 1, false>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi64rtpnosat, (cvt_to_int<64, true, 2, false>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptoi64rtznosat, (cvt_to_int<64, true, 3, false>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou64rtesat,   (cvt_to_int<64, false, 0, true>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou64rtnsat,   (cvt_to_int<64, false, 1, true>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou64rtpsat,   (cvt_to_int<64, false, 2, true>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou64rtzsat,   (cvt_to_int<64, false, 3, true>),  cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou64rtenosat, (cvt_to_int<64, false, 0, false>), cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou64rtnnosat, (cvt_to_int<64, false, 1, false>), cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou64rtpnosat, (cvt_to_int<64, false, 2, false>), cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfptou64rtznosat, (cvt_to_int<64, false, 3, false>), cr, cr, unbounded, unbounded, everywhere, cvt_edges(), fp_range(-1000, 1000), pad_default, NO_SLEEF, NO_LIBM)

// The i32 sources take the low 32 bits of a value drawn in their range:
// any 32-bit pattern.
#define NEPA_REGISTRY_CVT_TO_FP(X)                                                                                                           \
    X(cvti32tofprte,    (cvt_to_fp<0, 0>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(-9.2e18, 2147483647.0), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvti32tofprtn,    (cvt_to_fp<0, 1>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(-9.2e18, 2147483647.0), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvti32tofprtp,    (cvt_to_fp<0, 2>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(-9.2e18, 2147483647.0), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvti32tofprtz,    (cvt_to_fp<0, 3>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(-9.2e18, 2147483647.0), pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtu32tofprte,    (cvt_to_fp<1, 0>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(0, 2147483647.0),       pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtu32tofprtn,    (cvt_to_fp<1, 1>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(0, 2147483647.0),       pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtu32tofprtp,    (cvt_to_fp<1, 2>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(0, 2147483647.0),       pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtu32tofprtz,    (cvt_to_fp<1, 3>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(0, 2147483647.0),       pad_default, NO_SLEEF, NO_LIBM) \
    X(cvti64tofprte,    (cvt_to_fp<2, 0>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(-9.2e18, 9.2e18),       pad_default, NO_SLEEF, NO_LIBM) \
    X(cvti64tofprtn,    (cvt_to_fp<2, 1>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(-9.2e18, 9.2e18),       pad_default, NO_SLEEF, NO_LIBM) \
    X(cvti64tofprtp,    (cvt_to_fp<2, 2>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(-9.2e18, 9.2e18),       pad_default, NO_SLEEF, NO_LIBM) \
    X(cvti64tofprtz,    (cvt_to_fp<2, 3>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(-9.2e18, 9.2e18),       pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtu64tofprte,    (cvt_to_fp<3, 0>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(0, 9.2e18),             pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtu64tofprtn,    (cvt_to_fp<3, 1>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(0, 9.2e18),             pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtu64tofprtp,    (cvt_to_fp<3, 2>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(0, 9.2e18),             pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtu64tofprtz,    (cvt_to_fp<3, 3>), cr, cr, unbounded, unbounded, everywhere, no_edges(), int_range(0, 9.2e18),             pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfp64tofp32rte, (cvt_narrow<0>),   cr, cr, unbounded, unbounded, everywhere, narrow_edges(), fp_range(-1e30, 1e30),        pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfp64tofp32rtn, (cvt_narrow<1>),   cr, cr, unbounded, unbounded, everywhere, narrow_edges(), fp_range(-1e30, 1e30),        pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfp64tofp32rtp, (cvt_narrow<2>),   cr, cr, unbounded, unbounded, everywhere, narrow_edges(), fp_range(-1e30, 1e30),        pad_default, NO_SLEEF, NO_LIBM) \
    X(cvtfp64tofp32rtz, (cvt_narrow<3>),   cr, cr, unbounded, unbounded, everywhere, narrow_edges(), fp_range(-1e30, 1e30),        pad_default, NO_SLEEF, NO_LIBM)

#define NEPA_REGISTRY(X)                                                                                                                     \
    NEPA_REGISTRY_SIGN_MINMAX(X)                                                                                                             \
    NEPA_REGISTRY_DIV_SQRT(X)                                                                                                                \
    NEPA_REGISTRY_EXPFRAC_REMAINDER(X)                                                                                                       \
    NEPA_REGISTRY_EXPLOG(X)                                                                                                                  \
    NEPA_REGISTRY_TRIG(X)                                                                                                                    \
    NEPA_REGISTRY_POW(X)                                                                                                                     \
    NEPA_REGISTRY_INVTRIG(X)                                                                                                                 \
    NEPA_REGISTRY_HYPERBOLIC(X)                                                                                                              \
    NEPA_REGISTRY_SPECIAL(X)                                                                                                                 \
    NEPA_REGISTRY_CVT_TO_INT(X)                                                                                                              \
    NEPA_REGISTRY_CVT_TO_FP(X)
