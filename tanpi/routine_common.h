// The routine body of tan and tanpi alike, f32 and f64 (their kernels send
// only infinities and NaNs): an infinity gives the default NaN of the
// infinity, as an f64, times 0 (domain error), rounded to the element type;
// a NaN comes back made quiet, sign and payload kept, by the routine's own
// step (`quiet`, given the argument and its f64 widening), since the f32
// routines differ there: tan squares in f32, tanpi doubles in f64.  Values
// stay in SSE registers and memory, never on the x87 stack.
#pragma once

#include <stdint.h>

#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::tanpi::routine {

template <class T, class Quiet> NEPA_INLINE int infinity_or_nan(const T* x, T* r, Quiet quiet) {
    const double d = opaque(double(*x));
    if ((get_bits(x) & ieee<T>::mag) == ieee<T>::expo) {
        put(r, T(d * opaque(0.0)));
        return domain;
    }
    put(r, quiet(*x, d));
    return ok;
}

// x * x in the argument's precision (tan, and tanpi f64).
template <class T> NEPA_INLINE T squared(T x, double d) {
    if constexpr (sizeof(T) == 8) {
        return d * d;
    } else {
        const float o = opaque(x);
        return o * o;
    }
}
// x + x in f64, rounded to f32 (tanpi f32).
NEPA_INLINE float doubled(float, double d) { return float(d + d); }

} // namespace nepa::tanpi::routine
