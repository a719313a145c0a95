// Special-case routines of tanh, f32 and f64, one body for both.  They
// receive NaN, the infinities and the finite magnitudes at the top of the
// format, where tanh is +-1: a two-entry table indexed by the sign bit gives
// the value, and a NaN is doubled in its own precision on an SSE register
// (made quiet, sign and payload kept).
#include "hyperbolic/hyperbolic.h"

#include <stdint.h>

#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::hyperbolic {

namespace {

// +1 and -1, indexed by the sign bit.
template <class T> struct alignas(2 * sizeof(T)) Units {
    typename ieee<T>::U v[2] = {bits(T(1)), bits(T(-1))};
};
inline constexpr Units<float> tanhf_units{};
inline constexpr Units<double> tanh_units{};

template <class T> NEPA_INLINE int tanh_body(const T* x, T* r, const Units<T>& units) {
    const auto b = get_bits(x);
    if (is_nan(*x)) {
        const T v = opaque(*x);
        put(r, v + v);
    } else {
        put_bits(r, units.v[b >> (sizeof(T) * 8 - 1)]);
    }
    return ok;
}

} // namespace

int tanhf_special(const float* x, float* r) { return tanh_body(x, r, tanhf_units); }
int tanh_special(const double* x, double* r) { return tanh_body(x, r, tanh_units); }

} // namespace nepa::hyperbolic
