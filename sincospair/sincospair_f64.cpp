// f64 sincos and sincosreg at full precision, every width
// (sincospair/sincospair_f64.h).  The width-16 kernels have slow-path frames
// above one page and probe the stack before taking them.
#include "module/kernels.h"
#include "sincospair/sincospair_f64.h"

NEPA_EXPORTS_SINCOSPAIR_F64(NEPA_DEFINE_KERNELS)
