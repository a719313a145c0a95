// Floating point (f32 and f64) to i64, the four modes, saturating or not.
#include "convert/fp_to_64.h"

NEPA_CVT_FPTO_STEMS(i64, cvt::fp_to_i64)

NEPA_EXPORTS_CVT_FPTOI64(NEPA_DEFINE_KERNELS)
