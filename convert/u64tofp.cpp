// u64 to f32 and f64, the four modes.
//
// One class, bound: the correctly rounded result of the mode.
// The accuracy tool's 131072 random sources per export over every bit
// length, with the range ends, halfway points and their neighbours, every
// width: 0 results off their bits (docs/sweeps/convert.md).
#include "convert/int_to_fp.h"
#include "module/kernels.h"

NEPA_CVT_TOFP_STEMS(u64, cvt::u64_to_fp)

NEPA_EXPORTS_CVT_U64TOFP(NEPA_DEFINE_KERNELS)
