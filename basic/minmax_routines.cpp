// Routines of the selection families: only NaNs need them.  The stores copy
// the argument's bits, so a signalling NaN stays signalling.
#include "basic/minmax.h"

#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::basic {

namespace {
// minimum and maximum: x NaN gives y; y NaN (x not NaN) gives x.
template <class T> int pick_other(const T* x, const T* y, T* r) {
    if (is_nan(*y)) copy(r, x);
    if (is_nan(*x)) copy(r, y);
    return ok;
}
// positive difference: the NaN itself, y's when both are NaN.
template <class T> int pick_nan(const T* x, const T* y, T* r) {
    if (is_nan(*x)) copy(r, x);
    if (is_nan(*y)) copy(r, y);
    return ok;
}
} // namespace

int fmin_f32(const float* x, const float* y, float* r) { return pick_other(x, y, r); }
int fmax_f32(const float* x, const float* y, float* r) { return pick_other(x, y, r); }
int maxmag_f32(const float* x, const float* y, float* r) { return pick_other(x, y, r); }
int minmag_f32(const float* x, const float* y, float* r) { return pick_other(x, y, r); }
int fdim_f32(const float* x, const float* y, float* r) { return pick_nan(x, y, r); }
int fmin_f64(const double* x, const double* y, double* r) { return pick_other(x, y, r); }
int fmax_f64(const double* x, const double* y, double* r) { return pick_other(x, y, r); }
int maxmag_f64(const double* x, const double* y, double* r) { return pick_other(x, y, r); }
int minmag_f64(const double* x, const double* y, double* r) { return pick_other(x, y, r); }
int fdim_f64(const double* x, const double* y, double* r) { return pick_nan(x, y, r); }

} // namespace nepa::basic
