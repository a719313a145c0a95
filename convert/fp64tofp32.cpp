// f64 to f32, the four modes.
//
// One class, bound: the correctly rounded result of the mode.
// The accuracy tool's 131072 random sources per export over every binade,
// with the halfway points and their neighbours, subnormals and NaN payloads,
// every width: 0 results off their bits (docs/sweeps/convert.md).
#include "convert/int_to_fp.h"
#include "module/kernels.h"

namespace nepa::fam {
template <class T, Cls> using cvtfp64tofp32rte = cvt::fp64_to_fp32<0>;
template <class T, Cls> using cvtfp64tofp32rtn = cvt::fp64_to_fp32<1>;
template <class T, Cls> using cvtfp64tofp32rtp = cvt::fp64_to_fp32<2>;
template <class T, Cls> using cvtfp64tofp32rtz = cvt::fp64_to_fp32<3>;
} // namespace nepa::fam

NEPA_EXPORTS_CVT_FP64TOFP32(NEPA_DEFINE_KERNELS)
