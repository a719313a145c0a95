// f32 sine and cosine of the reduced-accuracy classes (_native, _half and
// _rm compute alike, each from its own constant block), every width
// (sincos/sincos_f32.h).
#include "module/kernels.h"
#include "sincos/sincos_f32.h"

NEPA_EXPORTS_SINCOS_F32_REDUCED(NEPA_DEFINE_KERNELS)
