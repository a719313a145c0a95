// f32 tgamma, lgamma and lgammar, every width: no fast path.  Every lane, the
// width-3 pad lane included, goes to the function's special-case routine,
// its result slot holding the lane's argument (and lgammar's sign slot 0).
//
// One class each, full precision; bound and the maximum over all 2^32
// inputs at width 16 (docs/sweeps/special.md): tgammaf 16 ulp, 0.503 ulp at
// 0xbf8fc273; lgammaf and lgammarf 1 ulp, 0.510 ulp at 0xc03003f8 (the sign
// exact on every input).  The polynomials are the routines'
// (special/gamma_f32_routines.cpp).
#include "module/kernels.h"
#include "special/gamma_kernels.h"

NEPA_EXPORTS_GAMMA_F32(NEPA_DEFINE_KERNELS)
