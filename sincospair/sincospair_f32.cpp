// f32 sincos and sincosreg in every class and width (sincospair/sincospair_f32.h).
#include "module/kernels.h"
#include "sincospair/sincospair_f32.h"

NEPA_EXPORTS_SINCOSPAIR_F32(NEPA_DEFINE_KERNELS)
