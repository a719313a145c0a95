// Exact fused multiply-add routines (scalar, legacy SSE2 and x87 control
// word; compiled apart from the kernels).  Each computes one lane:
// *r = a * b + c rounded once, in the direction of the x87 rounding-control
// field, and returns 0.
#pragma once

namespace nepa::basic {

int fma_f32(const float* a, const float* b, const float* c, float* r);
int fma_f64(const double* a, const double* b, const double* c, double* r);

template <class T> struct fma_routines;
template <> struct fma_routines<float> { static constexpr auto fma = &fma_f32; };
template <> struct fma_routines<double> { static constexpr auto fma = &fma_f64; };

} // namespace nepa::basic
