// Floating point (f32 and f64) to u64, the four modes, saturating or not.
#include "convert/fp_to_64.h"

NEPA_CVT_FPTO_STEMS(u64, cvt::fp_to_u64)

NEPA_EXPORTS_CVT_FPTOU64(NEPA_DEFINE_KERNELS)
