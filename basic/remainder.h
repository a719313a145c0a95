// Special-case routines of the remainder families (scalar, legacy SSE;
// compiled apart from the kernels).
#pragma once

#include <stdint.h>

namespace nepa::basic {

int fmod_f32(const float* x, const float* y, float* r);
int fmod_f64(const double* x, const double* y, double* r);
int remainder_f32(const float* x, const float* y, float* r);
int remainder_f64(const double* x, const double* y, double* r);
int remquo_f32(const float* x, const float* y, float* r, int32_t* quo);
int remquo_f64(const double* x, const double* y, double* r, int32_t* quo);

template <class T> struct remainder_routines;
template <> struct remainder_routines<float> {
    static constexpr auto fmod = &fmod_f32, remainder = &remainder_f32;
    static constexpr auto remquo = &remquo_f32;
};
template <> struct remainder_routines<double> {
    static constexpr auto fmod = &fmod_f64, remainder = &remainder_f64;
    static constexpr auto remquo = &remquo_f64;
};

} // namespace nepa::basic
