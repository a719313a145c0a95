// f64 sine and cosine at full precision, every width (sincos/sincos_f64.h).
// Only sin16 probes the stack, before its slow path first touches its
// frame.
#include "module/kernels.h"
#include "sincos/sincos_f64.h"

NEPA_EXPORTS_SINCOS_F64(NEPA_DEFINE_KERNELS)
