// Special-case routines of tan, tanpi, sinpi and cospi (scalar, legacy SSE2;
// compiled apart from the kernels).  Each takes pointers to one flagged
// lane's argument and result slot, writes the slot and returns a status that
// the kernels ignore.
#pragma once

namespace nepa::tanpi {

int sinpif_special(const float* x, float* r);
int cospif_special(const float* x, float* r);
int tanpif_special(const float* x, float* r);
int tanpi_special(const double* x, double* r);
int tanf_special(const float* x, float* r);
int tan_special(const double* x, double* r);

} // namespace nepa::tanpi
