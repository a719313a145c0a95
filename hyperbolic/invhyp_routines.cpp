// Special-case routines of asinh, acosh and atanh.
//
// asinh receives only the infinities (returned as they are) and NaN.  acosh
// receives x <= 1, +infinity and NaN: x = 1 gives +0, everything below the
// domain the default NaN.  atanh receives |x| >= 1 and NaN: the poles +-1
// give stored infinities, the rest of the domain errors the default NaN.
// The default NaN is computed as +infinity times 0 (f64, then narrowed for
// f32), so it carries the processor's invalid flag; NaN arguments are
// squared on SSE registers (made quiet, sign and payload kept).
#include "hyperbolic/hyperbolic.h"

#include <stdint.h>

#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::hyperbolic {

namespace {

NEPA_INLINE double inf_times_zero() { return opaque(from_bits<double>(0x7ff0000000000000ull)) * opaque(0.0); }

struct alignas(8) PolesF { uint32_t v[2] = {0x7f800000u, 0xff800000u}; };
inline constexpr PolesF atanhf_poles{};
struct alignas(16) PolesD { uint64_t v[2] = {0x7ff0000000000000ull, 0xfff0000000000000ull}; };
inline constexpr PolesD atanh_poles{};

} // namespace

int asinhf_special(const float* x, float* r) {
    const uint32_t b = get_bits(x);
    if (is_nan(*x)) {
        const float v = opaque(from_bits<float>(b));
        put(r, v * v);
    } else {
        copy(r, x);
    }
    return ok;
}

int acoshf_special(const float* x, float* r) {
    const uint32_t b = get_bits(x);
    if (is_nan(*x)) {
        const double v = opaque(double(opaque(from_bits<float>(b))));
        put(r, float(v * v));
        return ok;
    }
    if (b == 0x3f800000u) {
        put(r, 0.0f);
        return ok;
    }
    if (b == 0x7f800000u) {
        copy(r, x);
        return ok;
    }
    put(r, float(inf_times_zero()));
    return domain;
}

int atanhf_special(const float* x, float* r) {
    const uint32_t b = get_bits(x);
    if (is_nan(*x)) {
        const double v = opaque(double(opaque(from_bits<float>(b))));
        put(r, float(v * v));
        return ok;
    }
    if ((b & 0x7fffffffu) == 0x3f800000u) {
        put_bits(r, atanhf_poles.v[*x < 0.0f]);
        return pole;
    }
    put(r, float(inf_times_zero()));
    return domain;
}

int asinh_special(const double* x, double* r) {
    const uint64_t b = get_bits(x);
    if (is_nan(*x)) {
        const double v = opaque(from_bits<double>(b));
        put(r, v * v);
    } else {
        copy(r, x);
    }
    return ok;
}

int acosh_special(const double* x, double* r) {
    const uint64_t b = get_bits(x);
    if (is_nan(*x)) {
        const double v = opaque(from_bits<double>(b));
        put(r, v * v);
        return ok;
    }
    if (b == 0x3ff0000000000000ull) {
        put(r, 0.0);
        return ok;
    }
    if (b == 0x7ff0000000000000ull) {
        copy(r, x);
        return ok;
    }
    put(r, inf_times_zero());
    return domain;
}

int atanh_special(const double* x, double* r) {
    const uint64_t b = get_bits(x);
    if (is_nan(*x)) {
        const double v = opaque(from_bits<double>(b));
        put(r, v * v);
        return ok;
    }
    if ((b & 0x7fffffffffffffffull) == 0x3ff0000000000000ull) {
        put_bits(r, atanh_poles.v[*x < 0.0]);
        return pole;
    }
    put(r, opaque(0.0) * opaque(from_bits<double>(0x7ff0000000000000ull)));
    return domain;
}

} // namespace nepa::hyperbolic
