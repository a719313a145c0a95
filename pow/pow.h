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

int powf_special(const float* x, const float* y, float* r);
int powrf_special(const float* x, const float* y, float* r);
int pownf_special(const float* x, const int32_t* n, float* r);
int rootnf_special(const float* x, const int32_t* n, float* r);

int pow_special(const double* x, const double* y, double* r);
int powr_special(const double* x, const double* y, double* r);
int pown_special(const double* x, const int32_t* n, double* r);
int rootn_special(const double* x, const int32_t* n, double* r);

} // namespace nepa::powroot
