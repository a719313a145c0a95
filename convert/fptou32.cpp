// Floating point (f32 and f64) to u32, the four modes, saturating or not.
#include "convert/fp_to_32.h"

NEPA_CVT_FPTO_STEMS(u32, cvt::fp_to_u32)

NEPA_EXPORTS_CVT_FPTOU32(NEPA_DEFINE_KERNELS)
