// Special-case routines of f32 and f64 tanpi.  The kernels settle every
// finite argument and send only infinities and NaNs: an infinity gives the
// default NaN of inf * 0 (domain error), a NaN itself made quiet
// (tanpi/routine_common.h).
#include "tanpi/routine_common.h"
#include "tanpi/tanpi.h"

namespace nepa::tanpi {

int tanpif_special(const float* x, float* r) { return routine::infinity_or_nan(x, r, routine::doubled); }
int tanpi_special(const double* x, double* r) { return routine::infinity_or_nan(x, r, routine::squared<double>); }

} // namespace nepa::tanpi
