// Special-case routines of f32 and f64 tanpi.  The kernels settle every
// finite argument and send only infinities and NaNs: an infinity gives the
// default NaN of inf * 0 (domain error), a NaN itself made quiet.  Values
// stay in SSE registers and memory, never on the x87 stack.
#include <stdint.h>
#include <string.h>

#include "frame/status.h"
#include "tanpi/tanpi.h"

namespace nepa::tanpi {

namespace {

// A value the optimiser may not fold into a constant.
template <class T> inline T opaque(T v) {
    asm("" : "+x"(v));
    return v;
}

} // namespace

int tanpif_special(const float* x, float* r) {
    uint32_t b;
    memcpy(&b, x, 4);
    float xf;
    memcpy(&xf, x, 4);
    const double d = opaque(double(xf));
    float out;
    int st;
    if ((b & 0x7fffffffu) == 0x7f800000u) {
        out = float(d * opaque(0.0));
        st = domain;
    } else {
        out = float(d + d);
        st = ok;
    }
    memcpy(r, &out, 4);
    return st;
}

int tanpi_special(const double* x, double* r) {
    uint32_t w[2];
    memcpy(w, x, 8);
    double xd;
    memcpy(&xd, x, 8);
    xd = opaque(xd);
    double out;
    int st;
    if (w[0] == 0 && (w[1] & 0x7fffffffu) == 0x7ff00000u) {
        out = xd * opaque(0.0);
        st = domain;
    } else {
        out = xd * xd;
        st = ok;
    }
    memcpy(r, &out, 8);
    return st;
}

} // namespace nepa::tanpi
