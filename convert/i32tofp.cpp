// i32 to f32 and f64, the four modes.
//
// One class, bound: the correctly rounded result of the mode (exact for f64).
// All 2^32 sources at width 16, both result types: 0 results off their bits
// (docs/sweeps/convert.md).
#include "convert/int_to_fp.h"
#include "module/kernels.h"

NEPA_CVT_TOFP_STEMS(i32, cvt::i32_to_fp)

NEPA_EXPORTS_CVT_I32TOFP(NEPA_DEFINE_KERNELS)
