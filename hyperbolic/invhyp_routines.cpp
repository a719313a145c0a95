// Special-case routines of asinh, acosh and atanh, one body per function for
// both element types.
//
// asinh receives only the infinities (returned as they are) and NaN.  acosh
// receives x <= 1, +infinity and NaN: x = 1 gives +0, everything below the
// domain the default NaN.  atanh receives |x| >= 1 and NaN: the poles +-1
// give stored infinities, the rest of the domain errors the default NaN.
// The default NaN is computed as +infinity times 0 in f64 (narrowed for
// f32), so it carries the processor's invalid flag; NaN arguments are
// squared on SSE registers (made quiet, sign and payload kept): by asinh in
// the argument's own precision, by the f32 acosh and atanh, which form all
// their results in f64, on the argument widened to f64 and narrowed back.
#include "hyperbolic/hyperbolic.h"

#include <stdint.h>

#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::hyperbolic {

namespace {

NEPA_INLINE double inf_times_zero() { return opaque(from_bits<double>(0x7ff0000000000000ull)) * opaque(0.0); }

// x * x for a NaN x, computed in W.
template <class W, class T> NEPA_INLINE T quieted(T x) {
    const W v = opaque(W(opaque(x)));
    return T(v * v);
}

// +infinity and -infinity, indexed by the sign of the pole.
template <class T> struct alignas(2 * sizeof(T)) Poles {
    typename ieee<T>::U v[2] = {ieee<T>::expo, ieee<T>::sign | ieee<T>::expo};
};
inline constexpr Poles<float> atanhf_poles{};
inline constexpr Poles<double> atanh_poles{};

template <class T> NEPA_INLINE int asinh_body(const T* x, T* r) {
    if (is_nan(*x)) put(r, quieted<T>(*x));
    else copy(r, x);
    return ok;
}

template <class T> NEPA_INLINE int acosh_body(const T* x, T* r) {
    const auto b = get_bits(x);
    if (is_nan(*x)) {
        put(r, quieted<double>(*x));
        return ok;
    }
    if (b == bits(T(1))) {
        put(r, T(0));
        return ok;
    }
    if (b == ieee<T>::expo) {
        copy(r, x);
        return ok;
    }
    put(r, T(inf_times_zero()));
    return domain;
}

template <class T> NEPA_INLINE int atanh_body(const T* x, T* r, const Poles<T>& poles) {
    const auto b = get_bits(x);
    if (is_nan(*x)) {
        put(r, quieted<double>(*x));
        return ok;
    }
    if ((b & ieee<T>::mag) == bits(T(1))) {
        put_bits(r, poles.v[*x < T(0)]);
        return pole;
    }
    put(r, T(inf_times_zero()));
    return domain;
}

} // namespace

int asinhf_special(const float* x, float* r) { return asinh_body(x, r); }
int acoshf_special(const float* x, float* r) { return acosh_body(x, r); }
int atanhf_special(const float* x, float* r) { return atanh_body(x, r, atanhf_poles); }
int asinh_special(const double* x, double* r) { return asinh_body(x, r); }
int acosh_special(const double* x, double* r) { return acosh_body(x, r); }
int atanh_special(const double* x, double* r) { return atanh_body(x, r, atanh_poles); }

} // namespace nepa::hyperbolic
