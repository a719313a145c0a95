// Special-case routines of the error and gamma functions (scalar, legacy
// SSE2 and x87; compiled apart from the kernels).  Each takes pointers to one
// lane's argument and result slot (and lgammar's sign slot), writes the
// result and returns a status.
#pragma once

#include <stdint.h>

namespace nepa::special {

int erfcf_special(const float* x, float* r);
int erfc_special(const double* x, double* r);
int tgammaf_special(const float* x, float* r);
int lgammaf_special(const float* x, float* r);
int lgammarf_special(const float* x, float* r, int32_t* sign);
int tgamma_special(const double* x, double* r);
int lgamma_special(const double* x, double* r);
int lgammar_special(const double* x, double* r, int32_t* sign);

} // namespace nepa::special
