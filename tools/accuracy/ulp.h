// Error in ulps of a floating-point result against an exact value (MPFR).
//
// The ulp is that of the correctly rounded result in the target format,
// following the OpenCL C convention: subnormal results have the ulp of the
// smallest subnormal; a value beyond the largest finite number counts with
// the ulp of the largest binade, and an infinite result is exact only where
// the correctly rounded value is that infinity.
#pragma once

#include <mpfr.h>

namespace nepa::acc {

// The correctly rounded f32 / f64 value of x (round to nearest even), with
// gradual underflow and overflow to infinity.
float round_f32(const mpfr_t x);
double round_f64(const mpfr_t x);

// |got - exact| in ulps; 0 for NaN against NaN; infinity when one side is a
// NaN and the other is not, or an infinite result meets a finite correct one.
double ulp_error(float got, const mpfr_t exact);
double ulp_error(double got, const mpfr_t exact);

// The same measure for a finite f32 result, computed in double arithmetic
// from the exact value rounded to f64: within about 2^-29 ulp of
// ulp_error(got, exact), and many times faster (for exhaustive sweeps).
double ulp_error_fast(float got, const mpfr_t exact);

// Convenience: the error of got against a computed double-double or an exact
// double reference value.
double ulp_error_vs(float got, double exact);
double ulp_error_vs(double got, long double exact);

} // namespace nepa::acc
