// u64 to f32 and f64, the four modes.
#include "convert/int_to_fp.h"

NEPA_CVT_TOFP_STEMS(u64, cvt::u64_to_fp)

NEPA_EXPORTS_CVT_U64TOFP(NEPA_DEFINE_KERNELS)
