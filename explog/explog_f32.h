// Special-case routines of the f32 exponentials and logarithms (scalar,
// legacy SSE2; compiled apart from the kernels).  Each takes pointers to one
// flagged lane's argument and result slot, always writes the slot and
// returns a status that the kernels ignore.
#pragma once

namespace nepa::explog {

int expf_special(const float* x, float* r);
int exp2f_special(const float* x, float* r);
int exp10f_special(const float* x, float* r);
int expm1f_special(const float* x, float* r);
int logf_special(const float* x, float* r);
int log2f_special(const float* x, float* r);
int log10f_special(const float* x, float* r);
int log1pf_special(const float* x, float* r);

} // namespace nepa::explog
