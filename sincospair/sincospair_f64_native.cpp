// f64 sincos and sincosreg of the _native class, every width
// (sincospair/sincospair_f64.h): every flagged lane goes to the routine.
#include "module/kernels.h"
#include "sincospair/sincospair_f64.h"

NEPA_EXPORTS_SINCOSPAIR_F64_NATIVE(NEPA_DEFINE_KERNELS)
