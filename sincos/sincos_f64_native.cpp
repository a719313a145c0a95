// f64 sine and cosine of the _native class, every width
// (sincos/sincos_f64.h): no large path, every flagged lane goes to the
// routine.
#include "module/kernels.h"
#include "sincos/sincos_f64.h"

NEPA_EXPORTS_SINCOS_F64_NATIVE(NEPA_DEFINE_KERNELS)
