// Special-case routines of sine and cosine (scalar, legacy SSE2; compiled
// apart from the kernels).  Each takes pointers to one lane's argument and
// result slot, writes the result and returns a status.  Every one is a
// complete implementation of its function in double precision; the kernels
// send them infinities and NaNs (and, from the f64 _native kernels, every
// lane beyond the fast path).
#pragma once

namespace nepa::sincos {

int sinf_special(const float* x, float* r);
int cosf_special(const float* x, float* r);
int sin_special(const double* x, double* r);
int cos_special(const double* x, double* r);

} // namespace nepa::sincos
