// f32 sine and cosine at full precision, every width (sincos/sincos_f32.h).
#include "module/kernels.h"
#include "sincos/sincos_f32.h"

NEPA_EXPORTS_SINCOS_F32(NEPA_DEFINE_KERNELS)
