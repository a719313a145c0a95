// Special-case routines of the paired sine and cosine (scalar, legacy SSE2;
// compiled apart from the kernels): pointers to one lane's argument, its sine
// slot and its cosine slot; both slots written, a status returned.  Complete
// implementations in double precision for every argument.
#pragma once

namespace nepa::sincospair {

int sincosf_special_case(const float* x, float* s, float* c);
int sincosregf_special_case(const float* x, float* s, float* c);
int sincos_special_case(const double* x, double* s, double* c);
int sincosreg_special_case(const double* x, double* s, double* c);

} // namespace nepa::sincospair
