// f64 tgamma, lgamma and lgammar, every width: no fast path.  Every lane, the
// width-3 pad lane included, goes to the function's special-case routine, its
// result slot holding the lane's argument (and lgammar's sign slot 0).
//
// One class each, full precision; bound and the maximum over 10 million
// random arguments at width 4 (docs/sweeps/special.md): tgamma 16 ulp,
// 0.512 ulp at -23.49556259841242; lgamma and lgammar 1 ulp, 0.697 ulp at
// -8.0000214332103941 (a root window; the sign exact, the two bit for bit
// alike).  The polynomials are the routines' (special/gamma_f64_routines.cpp).
#include "module/kernels.h"
#include "special/gamma_kernels.h"

NEPA_EXPORTS_GAMMA_F64(NEPA_DEFINE_KERNELS)
