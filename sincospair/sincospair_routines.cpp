// Special-case routines of the paired sine and cosine, f32 and f64: the
// routines' reduction of sine and cosine (sincos/trig_routine.h), once per
// argument, and the sine and the cosine from two entries of the pi/32 table
// a quarter turn apart.  Each routine holds its own tables.  Infinity gives
// x * 0.0 (the default NaN) in both slots, a NaN x * x; below 2^-252 the sine
// is x (2^55 scaling for nonzero f64) and the cosine 1 - |x|.  The f32
// routines test the special values in f32 and round each result once.
#include "sincospair/sincospair_routines.h"

#include <stdint.h>

#include "frame/status.h"
#include "sincos/trig_routine.h"

namespace nepa::sincospair {

namespace {

using namespace trig_routine;

// Sine and cosine of a finite xd.
template <int Id> NEPA_INLINE void finite(double xd, double& s, double& c) {
    const int e = int(bits(xd) >> 52) & 0x7ff;
    if (e <= 770) {
        s = (xd * 0x1p+55 - xd) * 0x1p-55;
        c = 1.0 - from_bits<double>(bits(xd) & 0x7fffffffffffffffull);
        return;
    }
    const Reduced w = reduce<Id>(xd, e, 0u);
    s = evaluate<Id>(w, w.idx);
    c = evaluate<Id>(w, (w.idx + 16u) & 63u);
}

template <int Id> NEPA_INLINE int routine64(const double* px, double* ps, double* pc) {
    const double x = *px;
    const uint64_t b = bits(x);
    if ((b & 0x7ff0000000000000ull) == 0x7ff0000000000000ull) {
        const bool inf = (b & 0x000fffffffffffffull) == 0;
        const double v = inf ? x * 0.0 : x * x;
        put(ps, v);
        put(pc, v);
        return inf ? domain : ok;
    }
    if (x == 0.0) {  // the sine keeps the zero's sign
        copy(ps, px);
        put(pc, 1.0);
        return ok;
    }
    double s, c;
    finite<Id>(x, s, c);
    put(ps, s);
    put(pc, c);
    return ok;
}

template <int Id> NEPA_INLINE int routine32(const float* px, float* ps, float* pc) {
    const float x = *px;
    const uint32_t b = bits(x);
    if ((b & 0x7f800000u) == 0x7f800000u) {
        const bool inf = (b & 0x007fffffu) == 0;
        const float v = inf ? float(double(x) * 0.0) : x * x;
        put(ps, v);
        put(pc, v);
        return inf ? domain : ok;
    }
    if (x == 0.0f) {
        copy(ps, px);
        put(pc, 1.0f);
        return ok;
    }
    double s, c;
    finite<Id>(double(x), s, c);
    put(ps, float(s));
    put(pc, float(c));
    return ok;
}

} // namespace

int sincosf_special_case(const float* x, float* s, float* c) { return routine32<10>(x, s, c); }
int sincosregf_special_case(const float* x, float* s, float* c) { return routine32<11>(x, s, c); }
int sincos_special_case(const double* x, double* s, double* c) { return routine64<12>(x, s, c); }
int sincosreg_special_case(const double* x, double* s, double* c) { return routine64<13>(x, s, c); }

} // namespace nepa::sincospair
