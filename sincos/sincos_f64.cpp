// f64 sine and cosine at full precision, every width (sincos/sincos_f64.h).
// Only sin16 has a frame above one page; it probes the stack before its slow
// path first touches it.
#include "module/kernels.h"
#include "sincos/sincos_f64.h"

NEPA_EXPORTS_SINCOS_F64(NEPA_DEFINE_KERNELS)
