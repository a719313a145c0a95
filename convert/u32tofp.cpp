// u32 to f32 and f64, the four modes.
#include "convert/int_to_fp.h"

NEPA_CVT_TOFP_STEMS(u32, cvt::u32_to_fp)

NEPA_EXPORTS_CVT_U32TOFP(NEPA_DEFINE_KERNELS)
