// Special-case routines of f32 and f64 tan.  The kernels settle every finite
// argument (short and large path) and send only infinities and NaNs: an
// infinity gives the default NaN of inf * 0 (domain error), a NaN itself
// made quiet, sign and payload kept.  Values stay in SSE registers and
// memory, never on the x87 stack.
#include <stdint.h>
#include <string.h>

#include "frame/status.h"
#include "tanpi/tanpi.h"

namespace nepa::tanpi {

namespace {

template <class T> inline T opaque(T v) {
    asm("" : "+x"(v));
    return v;
}

} // namespace

int tanf_special(const float* x, float* r) {
    float xf;
    memcpy(&xf, x, 4);
    const double d = opaque(double(xf));
    uint32_t w[2];
    memcpy(w, &d, 8);
    float out;
    int st;
    if (w[0] == 0 && (w[1] & 0x7fffffffu) == 0x7ff00000u) {
        out = float(d * opaque(0.0));
        st = domain;
    } else {
        xf = opaque(xf);
        out = xf * xf;
        st = ok;
    }
    memcpy(r, &out, 4);
    return st;
}

int tan_special(const double* x, double* r) {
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
