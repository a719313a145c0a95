// Floating point (f32 and f64) to i32, the four modes, saturating or not.
#include "convert/fp_to_32.h"

NEPA_CVT_FPTO_STEMS(i32, cvt::fp_to_i32)

NEPA_EXPORTS_CVT_FPTOI32(NEPA_DEFINE_KERNELS)
