// Special-case routines of f32 sinpi and cospi.  The kernels settle every
// finite argument themselves and send only infinities and NaNs (and a NaN
// only from a vector whose period reduction ran); both get the quiet NaN
// 0x7fffffff, whatever the sign or payload of the argument.
#include <stdint.h>

#include "frame/scalar.h"
#include "frame/status.h"
#include "tanpi/tanpi.h"

namespace nepa::tanpi {

namespace {

// The argument widened to f64 keeps an all-ones exponent field exactly when
// the f32 has one; the result is the double 0x7fffffffffffffff rounded to
// f32, 0x7fffffff, written as its bit pattern (never through the x87 stack).
inline int pi_nan(const float* x, float* r) {
    const double d = double(*x);
    if ((bits(d) & 0x7ff0000000000000ull) == 0x7ff0000000000000ull) put_bits(r, 0x7fffffffu);
    return 0;
}

} // namespace

int sinpif_special(const float* x, float* r) { return pi_nan(x, r); }
int cospif_special(const float* x, float* r) { return pi_nan(x, r); }

} // namespace nepa::tanpi
