#include "tools/accuracy/ulp.h"

#include <math.h>

namespace nepa::acc {

namespace {

template <int P, int EMIN, int EMAX> struct Fmt;  // precision, exponent range (MPFR convention)
using F32 = Fmt<24, -148, 128>;
using F64 = Fmt<53, -1073, 1024>;

template <class F> struct fmt_info;
template <int P, int EMIN, int EMAX> struct fmt_info<Fmt<P, EMIN, EMAX>> {
    static constexpr int prec = P, emin = EMIN, emax = EMAX;
};

// Round x into the format, with subnormals, into y (precision P).
template <class F> void round_into(mpfr_t y, const mpfr_t x) {
    using I = fmt_info<F>;
    const mpfr_exp_t old_min = mpfr_get_emin(), old_max = mpfr_get_emax();
    mpfr_set_emin(I::emin);
    mpfr_set_emax(I::emax);
    int t = mpfr_set(y, x, MPFR_RNDN);
    t = mpfr_check_range(y, t, MPFR_RNDN);
    mpfr_subnormalize(y, t, MPFR_RNDN);
    mpfr_set_emin(old_min);
    mpfr_set_emax(old_max);
}

template <class F, class T> double error(T got, const mpfr_t exact) {
    using I = fmt_info<F>;
    const bool got_nan = isnan(got);
    if (mpfr_nan_p(exact)) return got_nan ? 0.0 : INFINITY;
    if (got_nan) return INFINITY;
    mpfr_t r, d, u;
    mpfr_init2(r, I::prec);
    mpfr_init2(d, 256);
    mpfr_init2(u, 64);
    round_into<F>(r, exact);
    double result;
    if (isinf(got)) {
        // Exact only where the correctly rounded value is that infinity.
        result = (mpfr_inf_p(r) && (mpfr_sgn(r) > 0) == (got > 0)) ? 0.0 : INFINITY;
    } else {
        // ulp of the correctly rounded result: 2^(e - P) for |r| in [2^(e-1), 2^e),
        // floored at the subnormal spacing, capped at the largest binade.
        long e;
        if (mpfr_zero_p(r)) e = I::emin;
        else if (mpfr_inf_p(r)) e = I::emax;
        else {
            e = mpfr_get_exp(r);
            if (e < I::emin) e = I::emin;
        }
        if (e < I::emin + I::prec - 1) e = I::emin + I::prec - 1;  // subnormal range: fixed spacing
        mpfr_set_ui_2exp(u, 1, e - I::prec, MPFR_RNDN);
        mpfr_set_d(d, double(got), MPFR_RNDN);
        mpfr_sub(d, d, exact, MPFR_RNDN);
        mpfr_abs(d, d, MPFR_RNDN);
        mpfr_div(d, d, u, MPFR_RNDN);
        result = mpfr_get_d(d, MPFR_RNDU);
    }
    mpfr_clears(r, d, u, (mpfr_ptr)0);
    return result;
}

// x rounded to nearest into the format, as T.
template <class F, class T> T rounded(const mpfr_t x) {
    mpfr_t r;
    mpfr_init2(r, fmt_info<F>::prec);
    round_into<F>(r, x);
    T f;
    if constexpr (sizeof(T) == 4) f = mpfr_get_flt(r, MPFR_RNDN);
    else f = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clear(r);
    return f;
}

} // namespace

float round_f32(const mpfr_t x) { return rounded<F32, float>(x); }
double round_f64(const mpfr_t x) { return rounded<F64, double>(x); }

double ulp_error(float got, const mpfr_t exact) { return error<F32>(got, exact); }
double ulp_error(double got, const mpfr_t exact) { return error<F64>(got, exact); }

double ulp_error_fast(float got, const mpfr_t exact) {
    if (mpfr_nan_p(exact) || isnan(got) || isinf(got)) return ulp_error(got, exact);
    const double v = mpfr_get_d(exact, MPFR_RNDN);
    if (isinf(v)) return INFINITY;
    const double a = fabs(v);
    const float r = float(a);  // the rounded result's binade (a second rounding moves only ties)
    double ulp;
    if (isinf(r) || a >= 0x1p128) ulp = 0x1p104;
    else if (r < 0x1p-126f) ulp = 0x1p-149;
    else {
        int e;
        frexp(double(r), &e);
        ulp = ldexp(1.0, e - 24);
    }
    return fabs(double(got) - v) / ulp;
}

namespace {
// The error of got against a reference held exactly in the wider type X.
template <class T, class X> double error_vs(T got, X exact) {
    mpfr_t e;
    mpfr_init2(e, sizeof(X) == 8 ? 53 : 64);
    if constexpr (sizeof(X) == 8) mpfr_set_d(e, exact, MPFR_RNDN);
    else mpfr_set_ld(e, exact, MPFR_RNDN);
    const double r = ulp_error(got, e);
    mpfr_clear(e);
    return r;
}
} // namespace

double ulp_error_vs(float got, double exact) { return error_vs(got, exact); }
double ulp_error_vs(double got, long double exact) { return error_vs(got, exact); }

} // namespace nepa::acc
