// Special-case routines of atan (native), asin, acos, asinpi, acospi and
// atanpi, f32 and f64.
//
// Scalar IEEE arithmetic (legacy SSE2), rounded to nearest, one operation
// per step in the order written.  Values move through memory and SSE
// registers only, never through the x87 stack.  Arguments no kernel sends
// (finite arguments inside the fast paths' ranges) leave the result slot as
// the kernel filled it and return 0.
#include "frame/status.h"
#include "invtrig/dd.h"
#include "invtrig/invtrig.h"

namespace nepa::invtrig {

namespace {

constexpr double kPio2Hi = 1.5707963267948966;     // 0x3ff921fb54442d18
constexpr double kPio2Lo = 6.123233995736766e-17;  // 0x3c91a62633145c07
constexpr double kInvPi = 0.31830988618379069;     // 0x3fd45f306dc9c883
constexpr double kIPH = 0.31830988824367523;       // 0x3fd45f3070000000, 25 bits
constexpr double kIPL = -2.0598845603958264e-09;   // 0xbe21b1bbead603d9
constexpr double k2p82 = 4.8357032784585167e+24, k2m82 = 2.0679515313825692e-25;
constexpr double k2p54 = 18014398509481984.0, k2m53 = 1.1102230246251565e-16;

// The domain errors of the arcsine family: x/x for an infinity (and a NaN,
// quieted), (x - x)/(x - x) beyond 1; both the default NaN.  Returns true
// when it wrote the slot.
template <class T> NEPA_INLINE bool domain_error(T x, T* r, int& status) {
    if (exp_field(x) == (sizeof(T) == 4 ? 0xff : 0x7ff)) {
        const T o = opaque(x);
        put(r, o / o);
        status = is_nan(x) ? ok : domain;
        return true;
    }
    if (x > T(1) || x < T(-1)) {
        const T o = opaque(x);
        const T z = o - o;
        put(r, z / z);
        status = domain;
        return true;
    }
    status = ok;
    return false;
}
// A routine that sees only the domain errors.
template <class T> NEPA_INLINE int domain_only(const T* xp, T* r) {
    int s;
    domain_error(*xp, r, s);
    return s;
}
// One that sees the domain errors and +-1, whose results are at1 and atm1.
template <class T> NEPA_INLINE int domain_or_ends(const T* xp, T* r, T at1, T atm1) {
    const T x = *xp;
    int s;
    if (domain_error(x, r, s)) return s;
    if (x == T(1)) put(r, at1);
    else if (x == T(-1)) put(r, atm1);
    return ok;
}

// x/pi for |x| <= 2^-53: x scaled by 2^82 so that every step stays normal,
// multiplied by 1/pi in two parts, scaled back once (the only rounding into
// the subnormal range).
NEPA_INLINE double tiny_over_pi(double a) {
    const double m = ((1.0 + a) * a) * k2p82;
    const double mh = split_hi(m);
    const double ml = m - mh;
    return (kIPH * mh + ((kIPL * ml + mh * kIPL) + kIPH * ml)) * k2m82;
}

} // namespace

// ---------------------------------------------------------------------------
// atan (native kernels): only the infinities, which give +-pi/2.
int atan_f64_special(const double* xp, double* r) {
    const double x = *xp;
    if (exp_field(x) == 0x7ff) {
        if (is_nan(x)) {
            put(r, x + x);
            return ok;
        }
        put(r, with_sign(opaque(kPio2Hi) + kPio2Lo, unsigned(bits(x) >> 63)));
    }
    return ok;
}
int atan_f32_special(const float* xp, float* r) {
    const float x = *xp;
    if (exp_field(x) == 0xff) {
        if (is_nan(x)) {
            put(r, x + x);
            return ok;
        }
        put(r, float(with_sign(opaque(kPio2Hi) + kPio2Lo, bits(x) >> 31)));
    }
    return ok;
}

// ---------------------------------------------------------------------------
// asin and acos: the kernels send |x| > 1 and the infinities (acos f64 also
// NaN).
int asin_f64_special(const double* xp, double* r) { return domain_only(xp, r); }
int acos_f64_special(const double* xp, double* r) { return domain_only(xp, r); }
int asin_f32_special(const float* xp, float* r) { return domain_only(xp, r); }
int acos_f32_special(const float* xp, float* r) { return domain_only(xp, r); }

// ---------------------------------------------------------------------------
// asinpi and acospi: the kernels send |x| >= 1 (asinpi f64 also the tiny
// band up to pi 2^-970).
int asinpi_f32_special(const float* xp, float* r) { return domain_or_ends(xp, r, 0.5f, -0.5f); }
int acospi_f32_special(const float* xp, float* r) { return domain_or_ends(xp, r, 0.0f, 1.0f); }
int asinpi_f64_special(const double* xp, double* r) {
    const double x = *xp;
    int s;
    if (domain_error(x, r, s)) return s;
    if (x == 1.0) {
        put(r, 0.5);
        return ok;
    }
    if (x == -1.0) {
        put(r, -0.5);
        return ok;
    }
    const double a = abs_of(x);
    if (a > k2m53) return ok;
    put(r, with_sign(tiny_over_pi(a), unsigned(bits(x) >> 63)));
    return ok;
}
int acospi_f64_special(const double* xp, double* r) { return domain_or_ends(xp, r, 0.0, 1.0); }

// ---------------------------------------------------------------------------
// atanpi: the kernels send the tiny and huge magnitudes, the infinities and
// NaN.  atan(x)/pi is then x/pi, +-0.5 or a NaN.
int atanpi_f32_special(const float* xp, float* r) {
    const float x = *xp;
    const int e = exp_field(x);
    double A;
    if (e == 0xff) {
        if (is_nan(x)) {
            put(r, x + x);
            return ok;
        }
        A = opaque(kPio2Hi) + kPio2Lo;
    } else {
        const double a = abs_of(double(x));
        if (a >= k2p54) {
            A = opaque(kPio2Hi) + kPio2Lo;
        } else if (a < k2m53) {
            if (e != 0) {
                A = (1.0 + a) * a;
            } else {
                const float o = opaque(x);
                A = double(o * o) + a;
            }
        } else {
            return ok;
        }
    }
    put(r, float(with_sign(A, bits(x) >> 31) * kInvPi));
    return ok;
}
int atanpi_f64_special(const double* xp, double* r) {
    const double x = *xp;
    const unsigned sx = unsigned(bits(x) >> 63);
    if (exp_field(x) == 0x7ff) {
        put(r, is_nan(x) ? x + x : with_sign(0.5, sx));
        return ok;
    }
    const double a = abs_of(x);
    double V;
    if (a >= k2p54) V = 0.5;
    else if (a < k2m53) V = tiny_over_pi(a);
    else return ok;
    put(r, with_sign(V, sx));
    return ok;
}

} // namespace nepa::invtrig
