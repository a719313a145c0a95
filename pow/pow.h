// Special-case routines of the powers and roots (scalar; compiled apart from
// the kernels, without AVX).  Each takes pointers to one lane's arguments and
// its result slot, writes the result and returns a status.
#pragma once

#include <stdint.h>

namespace nepa::powroot {

int cbrtf_special(const float* x, float* r);
int rcbrtf_special(const float* x, float* r);
int cbrt_special(const double* x, double* r);
int rcbrt_special(const double* x, double* r);

} // namespace nepa::powroot
