// Special-case routines of the exponent and fraction families (scalar,
// legacy SSE; compiled apart from the kernels).
#pragma once

#include <stdint.h>

namespace nepa::basic {

// Each routine handles one lane: it reads its arguments through pointers, stores results through
// the trailing ones and returns a status code. The traits below let a kernel templated on T pick
// the matching routine.
int frexp_f32(const float* x, float* m, int32_t* e);
int frexp_f64(const double* x, double* m, int32_t* e);
// A nonzero subnormal result returns ok, not underflow: 1.0f with n = -149 stores 2^-149.
int ldexp_f32(const float* x, const int32_t* n, float* r);
int ldexp_f64(const double* x, const int32_t* n, double* r);
// A normal x leaves r unwritten, here and in logb, so the kernel's own value must stand for such
// lanes.
int ilogb_f32(const float* x, int32_t* r);
int ilogb_f64(const double* x, int32_t* r);
int logb_f32(const float* x, float* r);
int logb_f64(const double* x, double* r);
int modf_f32(const float* x, float* frac, float* ipart);
int modf_f64(const double* x, double* frac, double* ipart);
int fract_f32(const float* x, float* frac, float* fl);
int fract_f64(const double* x, double* frac, double* fl);
// Unlike ldexp, a step onto a nonzero subnormal returns underflow.
int nextafter_f32(const float* x, const float* y, float* r);
int nextafter_f64(const double* x, const double* y, double* r);

// Declared without a body, so a T other than float or double fails to compile.
template <class T> struct expfrac_routines;
template <> struct expfrac_routines<float> {
    static constexpr auto frexp = &frexp_f32, ldexp = &ldexp_f32, modf = &modf_f32, fract = &fract_f32,
                          nextafter = &nextafter_f32;
    static constexpr auto ilogb = &ilogb_f32;
    static constexpr auto logb = &logb_f32;
};
template <> struct expfrac_routines<double> {
    static constexpr auto frexp = &frexp_f64, ldexp = &ldexp_f64, modf = &modf_f64, fract = &fract_f64,
                          nextafter = &nextafter_f64;
    static constexpr auto ilogb = &ilogb_f64;
    static constexpr auto logb = &logb_f64;
};

} // namespace nepa::basic
