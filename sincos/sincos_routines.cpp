// Special-case routines of sine and cosine, f32 and f64: complete scalar
// implementations in double precision (legacy SSE2), rounded to nearest,
// one operation per step in the order written; values move through memory
// and SSE registers only, never through the x87 stack.
//
// One algorithm, instantiated four times (each routine with its own tables):
//   infinity -> x * 0.0 (the default NaN), NaN -> x * x (quieted);
//   |x| < 2^-252 -> the sine x (through 2^55 scaling), the cosine 1 - |x|;
//   else a quadrant reduction chosen by the exponent (none below 2^17,
//   Cody-Waite with pi/4 in three parts below 2^23 and in four below 2^30,
//   Payne-Hanek with 4/pi in 25-bit chunks beyond), the nearest multiple of
//   pi/32 taken off, and sin(B + y + ylo) from the pi/32 breakpoint table
//   (the cosine a quarter turn further on in the table).
// The f32 routines test the special values in f32, widen exactly, compute
// in f64 and round once at the end.
#include "sincos/sincos_routines.h"

#include <stdint.h>

#include "frame/scalar.h"
#include "frame/status.h"
#include "sincos/trig_routine.h"

namespace nepa::sincos {

namespace {

using namespace trig_routine;

// The finite path of the routine Id on xd (not infinite, not NaN).
template <int Id, bool Cosine> NEPA_INLINE double finite(double xd) {
    const int e = int(bits(xd) >> 52) & 0x7ff;
    if (e <= 770) {
        if constexpr (Cosine) return 1.0 - from_bits<double>(bits(xd) & 0x7fffffffffffffffull);
        // x (2^55 - 1) 2^-55, the factors as patterns: written as literals they
        // lead the compiler to lay this routine out otherwise.
        else return (xd * from_bits<double>(0x4360000000000000ull) - xd) * from_bits<double>(0x3c80000000000000ull);
    }
    const Reduced w = reduce<Id>(xd, e, Cosine ? 16u : 0u);
    return evaluate<Id>(w, w.idx);
}

template <int Id, bool Cosine> NEPA_INLINE int routine64(const double* px, double* r) {
    const double x = *px;
    const uint64_t b = bits(x);
    if ((b & 0x7ff0000000000000ull) == 0x7ff0000000000000ull) {
        if ((b & 0x000fffffffffffffull) == 0) {
            put(r, x * 0.0);
            return domain;
        }
        put(r, x * x);
        return ok;
    }
    if (!Cosine && x == 0.0) {  // a zero keeps its sign
        copy(r, px);
        return ok;
    }
    put(r, finite<Id, Cosine>(x));
    return ok;
}

template <int Id, bool Cosine> NEPA_INLINE int routine32(const float* px, float* r) {
    const float x = *px;
    const uint32_t b = bits(x);
    if ((b & 0x7f800000u) == 0x7f800000u) {
        if ((b & 0x007fffffu) == 0) {
            put(r, float(double(x) * 0.0));
            return domain;
        }
        put(r, x * x);
        return ok;
    }
    if (!Cosine && x == 0.0f) {
        copy(r, px);
        return ok;
    }
    put(r, float(finite<Id, Cosine>(double(x))));
    return ok;
}

} // namespace

int sinf_special(const float* x, float* r) { return routine32<0, false>(x, r); }
int cosf_special(const float* x, float* r) { return routine32<1, true>(x, r); }
int sin_special(const double* x, double* r) { return routine64<2, false>(x, r); }
int cos_special(const double* x, double* r) { return routine64<3, true>(x, r); }

} // namespace nepa::sincos
