// Special-case routines of tanh, f32 and f64.  They receive NaN, the
// infinities and the finite magnitudes at the top of the format, where tanh
// is +-1: a two-entry table indexed by the sign bit gives the value, and a
// NaN is doubled in its own precision on an SSE register (made quiet, sign
// and payload kept).
#include "hyperbolic/hyperbolic.h"

#include <stdint.h>

#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::hyperbolic {

namespace {

struct alignas(8) UnitsF { uint32_t v[2] = {0x3f800000u, 0xbf800000u}; };
struct alignas(16) UnitsD { uint64_t v[2] = {0x3ff0000000000000ull, 0xbff0000000000000ull}; };
inline constexpr UnitsF tanhf_units{};
inline constexpr UnitsD tanh_units{};

} // namespace

int tanhf_special(const float* x, float* r) {
    const uint32_t b = get_bits(x);
    if (is_nan(*x)) {
        const float v = opaque(from_bits<float>(b));
        put(r, v + v);
    } else {
        put_bits(r, tanhf_units.v[b >> 31]);
    }
    return ok;
}

int tanh_special(const double* x, double* r) {
    const uint64_t b = get_bits(x);
    if (is_nan(*x)) {
        const double v = opaque(from_bits<double>(b));
        put(r, v + v);
    } else {
        put_bits(r, tanh_units.v[b >> 63]);
    }
    return ok;
}

} // namespace nepa::hyperbolic
