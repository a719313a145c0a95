// Special-case routines of the minimum, maximum and positive-difference
// families (scalar, legacy SSE; compiled apart from the kernels).
#pragma once

namespace nepa::basic {

// *r is written only when x or y is NaN; for an infinity alone it is left as it was, so the
// fast-path value must already be there.
int fmin_f32(const float* x, const float* y, float* r);
int fmax_f32(const float* x, const float* y, float* r);
int maxmag_f32(const float* x, const float* y, float* r);
int minmag_f32(const float* x, const float* y, float* r);
// Unlike the four selections above, a NaN operand is itself the result here, not the other
// operand.
int fdim_f32(const float* x, const float* y, float* r);
int fmin_f64(const double* x, const double* y, double* r);
int fmax_f64(const double* x, const double* y, double* r);
int maxmag_f64(const double* x, const double* y, double* r);
int minmag_f64(const double* x, const double* y, double* r);
int fdim_f64(const double* x, const double* y, double* r);

// Left undefined, so a kernel instantiated for another element type fails to compile.
template <class T> struct routines;
template <> struct routines<float> {
    // One auto deduces a single type for the whole list, so these signatures must stay identical.
    static constexpr auto fmin = &fmin_f32, fmax = &fmax_f32, maxmag = &maxmag_f32, minmag = &minmag_f32,
                          fdim = &fdim_f32;
};
template <> struct routines<double> {
    static constexpr auto fmin = &fmin_f64, fmax = &fmax_f64, maxmag = &maxmag_f64, minmag = &minmag_f64,
                          fdim = &fdim_f64;
};

} // namespace nepa::basic
