// Floating point (f32 and f64) to u64, the four modes, saturating or not.
//
// One class, bound: the exact result of the mode (saturated or out-of-range
// rule included).  All 2^32 f32 sources at width 16: 0 results off their
// bits; f64 sources, every width: the accuracy tool's 131072 random sources
// per export plus range ends, halfway points and their neighbours: 0 off
// (docs/sweeps/convert.md).
#include "convert/fp_to_64.h"
#include "module/kernels.h"

NEPA_CVT_FPTO_STEMS(u64, cvt::fp_to_u64)

NEPA_EXPORTS_CVT_FPTOU64(NEPA_DEFINE_KERNELS)
