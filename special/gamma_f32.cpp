// f32 tgamma, lgamma and lgammar, every width: no fast path.  Every lane, the
// width-3 pad lane included, goes to the function's special-case routine,
// its result slot holding the lane's argument (and lgammar's sign slot 0).
#include "special/gamma_kernels.h"

NEPA_EXPORTS_GAMMA_F32(NEPA_DEFINE_KERNELS)
