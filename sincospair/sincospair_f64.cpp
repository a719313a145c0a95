// f64 sincos and sincosreg at full precision, every width
// (sincospair/sincospair_f64.h).  The width-16 kernels probe the stack
// before their slow paths take their frames.
#include "module/kernels.h"
#include "sincospair/sincospair_f64.h"

NEPA_EXPORTS_SINCOSPAIR_F64(NEPA_DEFINE_KERNELS)
