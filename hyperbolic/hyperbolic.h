// Special-case routines of the hyperbolic functions (scalar, legacy SSE2;
// compiled apart from the kernels).  Each takes pointers to one flagged
// lane's argument and result slot, writes the slot and returns a status that
// the kernels ignore.
#pragma once

namespace nepa::hyperbolic {

int sinhf_special(const float* x, float* r);
int coshf_special(const float* x, float* r);
int sinh_special(const double* x, double* r);
int cosh_special(const double* x, double* r);
int tanhf_special(const float* x, float* r);
int tanh_special(const double* x, double* r);
int asinhf_special(const float* x, float* r);
int acoshf_special(const float* x, float* r);
int atanhf_special(const float* x, float* r);
int asinh_special(const double* x, double* r);
int acosh_special(const double* x, double* r);
int atanh_special(const double* x, double* r);

} // namespace nepa::hyperbolic
