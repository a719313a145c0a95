// Special-case routines of the f64 exponentials and logarithms (scalar,
// legacy SSE2; compiled apart from the kernels).  Each takes pointers to one
// lane's argument and result slot, writes the result and returns a status.
#pragma once

namespace nepa::explog {

int exp_special(const double* x, double* r);
int exp2_special(const double* x, double* r);
int exp10_special(const double* x, double* r);
int expm1_special(const double* x, double* r);
int log_special(const double* x, double* r);
int log2_special(const double* x, double* r);
int log10_special(const double* x, double* r);
int log1p_special(const double* x, double* r);

} // namespace nepa::explog
