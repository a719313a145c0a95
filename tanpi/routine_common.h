// The f64 routine body of tan and tanpi alike (their kernels send only
// infinities and NaNs): an infinity gives the default NaN of inf * 0 (domain
// error), a NaN itself made quiet, sign and payload kept.  Values stay in SSE
// registers and memory, never on the x87 stack.
#pragma once

#include <stdint.h>

#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::tanpi::routine {

inline int infinity_or_nan_f64(const double* x, double* r) {
    const uint64_t b = get_bits(x);
    const double xd = opaque(*x);
    if (uint32_t(b) == 0 && (uint32_t(b >> 32) & 0x7fffffffu) == 0x7ff00000u) {
        put(r, xd * opaque(0.0));
        return domain;
    }
    put(r, xd * xd);
    return ok;
}

} // namespace nepa::tanpi::routine
