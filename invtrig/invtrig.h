// Special-case routines of the inverse trigonometric functions (scalar,
// legacy SSE2; compiled apart from the kernels).  Each takes pointers to one
// lane's arguments and its result slot, writes the result and returns a
// status.  One routine per function and element type, shared by the six
// widths and both accuracy classes.
#pragma once

namespace nepa::invtrig {

int atan_f32_special(const float* x, float* r);
int atan_f64_special(const double* x, double* r);
int asin_f32_special(const float* x, float* r);
int asin_f64_special(const double* x, double* r);
int acos_f32_special(const float* x, float* r);
int acos_f64_special(const double* x, double* r);
int asinpi_f32_special(const float* x, float* r);
int asinpi_f64_special(const double* x, double* r);
int acospi_f32_special(const float* x, float* r);
int acospi_f64_special(const double* x, double* r);
int atanpi_f32_special(const float* x, float* r);
int atanpi_f64_special(const double* x, double* r);
int atan2_f32_special(const float* y, const float* x, float* r);
int atan2_f64_special(const double* y, const double* x, double* r);
int atan2pi_f32_special(const float* y, const float* x, float* r);
int atan2pi_f64_special(const double* y, const double* x, double* r);

} // namespace nepa::invtrig
