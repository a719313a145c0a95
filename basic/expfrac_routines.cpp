// Routines of frexp, ldexp, ilogb, logb, modf, fract and nextafter: zeros,
// subnormals, infinities and NaNs, and results that leave the normal range.
#include "basic/expfrac.h"

#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::basic {

namespace {

// ---------------------------------------------------------------------------
// frexp: x = m * 2^e with 0.5 <= |m| < 1.  The kernels send zeros,
// subnormals, infinities and NaNs.
template <class T> int frexp_r(const T* x, T* m, int32_t* e) {
    using I = ieee<T>;
    using U = typename I::U;
    const T t = mul_ord(*x, opaque(T(1)));  // quiets a signalling NaN
    const U b = bits(t);
    if (exp_field(t) == I::emax_field || (b & I::mag) == 0) {
        put(m, t);
        *e = 0;
        return ok;
    }
    const int s = sizeof(T) == 4 ? 25 : 55;  // any subnormal becomes normal
    const U b2 = bits(mul_ord(t, opaque(pow2<T>(s))));
    *e = exp_field(from_bits<T>(b2)) - (I::bias - 1) - s;
    if constexpr (sizeof(T) == 4) put_bits(m, (b2 & 0x807fffffu) + 0x3f000000u);
    else put_bits(m, (b2 & 0x800fffffffffffffull) | 0x3fe0000000000000ull);
    return ok;
}

// ---------------------------------------------------------------------------
// ldexp: x * 2^n.  Overflowing and underflowing results are formed by
// multiplications, so they round in the caller's mode and raise the flags.
template <class T> int ldexp_r(const T* x, const int32_t* n, T* r) {
    using I = ieee<T>;
    using U = typename I::U;
    T t;
    if constexpr (sizeof(T) == 4) t = *x;                     // the f32 form passes NaNs on bit for bit
    else t = mul_ord(*x, opaque(T(1)));                       // the f64 form quiets them
    U b = sizeof(T) == 4 ? get_bits(x) : bits(t);
    if (exp_field(from_bits<T>(b)) == I::emax_field || (b & I::mag) == 0) {
        put_bits(r, b);
        return ok;
    }
    const int s = sizeof(T) == 4 ? 25 : 55;
    int e = exp_field(from_bits<T>(b));
    if (e == 0) {
        t = mul_ord(t, opaque(pow2<T>(s)));
        b = bits(t);
        e = exp_field(t) - s;
    }
    int nc = *n;
    if (nc > 65536) nc = 65536;
    if (nc < -65536) nc = -65536;
    const int ne = e + nc;
    const int neg = int(b >> (sizeof(T) * 8 - 1));
    const int big = sizeof(T) == 4 ? 100 : 1000;
    if (ne >= I::emax_field) {
        static constexpr T huge_tab[2] = {pow2<T>(big), -pow2<T>(big)};
        put(r, mul_ord(opaque(huge_tab[neg]), opaque(pow2<T>(big))));
        return overflow;
    }
    if (ne >= 1) {
        put_bits(r, (b & ~I::expo) | U(ne) << I::m);
        return ok;
    }
    static constexpr T tiny_tab[2] = {pow2<T>(-big), -pow2<T>(-big)};
    if (ne < -I::m) {
        put(r, mul_ord(opaque(tiny_tab[neg]), opaque(pow2<T>(-big))));
        return underflow;
    }
    const T sc = from_bits<T>((b & ~I::expo) | U(ne + s) << I::m);
    const T v = mul_ord(sc, opaque(pow2<T>(-s)));
    if ((bits(v) & I::mag) == 0) {
        put(r, mul_ord(opaque(tiny_tab[neg]), opaque(pow2<T>(-big))));
        return underflow;
    }
    put(r, v);
    return ok;  // a nonzero subnormal result reports no underflow
}

// ---------------------------------------------------------------------------
// ilogb: reads x directly.
template <class T> int ilogb_r(const T* x, int32_t* r) {
    using I = ieee<T>;
    const typename I::U b = get_bits(x);
    if ((b & I::mag) == 0) {
        *r = int32_t(0x80000000u);
        return domain;
    }
    if (exp_field(from_bits<T>(b)) == I::emax_field) {
        *r = 0x7fffffff;
        return domain;
    }
    if (exp_field(from_bits<T>(b)) == 0) {
        const int s = sizeof(T) == 4 ? 25 : 55;
        const T t = mul_ord(from_bits<T>(b), opaque(pow2<T>(s)));
        *r = exp_field(t) - I::bias - s;
    }
    return ok;
}

// logb: -1/+0 for a zero (raising divide-by-zero), +infinity for an
// infinity, a NaN with its sign cleared.
template <class T> int logb_r(const T* x, T* r) {
    using I = ieee<T>;
    using U = typename I::U;
    T t;
    U b;
    if constexpr (sizeof(T) == 4) {
        t = *x;
        b = get_bits(x);
        if (opaque(t) == T(0)) {  // the comparison raises invalid for a signalling NaN
            put(r, opaque(T(-1)) / opaque(T(0)));
            return domain;
        }
    } else {
        t = mul_ord(*x, opaque(T(1)));
        b = bits(t);
        if ((b & I::mag) == 0) {
            const T m1 = from_bits<T>(bits(T(1)) | I::sign);
            put(r, opaque(m1) / opaque(T(0)));
            return domain;
        }
    }
    if (exp_field(from_bits<T>(b)) == I::emax_field) {
        put_bits(r, b & I::mag);
        return ok;
    }
    if (exp_field(from_bits<T>(b)) == 0) {
        const int s = sizeof(T) == 4 ? 25 : 55;
        const T u = mul_ord(t, opaque(pow2<T>(s)));
        put(r, T(exp_field(u) - I::bias - s));
    }
    return ok;
}

// ---------------------------------------------------------------------------
// modf of an infinity or a NaN.
template <class T> int modf_r(const T* x, T* frac, T* ip) {
    using I = ieee<T>;
    const typename I::U b = get_bits(x);
    if ((b & I::mag) == I::expo) {
        static constexpr T zeros[2] = {T(0), -T(0)};
        put(frac, zeros[b >> (sizeof(T) * 8 - 1)]);
        put_bits(ip, b);
        return ok;
    }
    T q;
    if constexpr (sizeof(T) == 4) {
        const double d = double(*x);
        q = float(add_ord(d, d));
    } else {
        q = add_ord(*x, *x);
    }
    put(frac, q);
    put(ip, q);
    return ok;
}

// fract of a zero, an infinity or a NaN.
template <class T> int fract_r(const T* x, T* frac, T* fl) {
    using I = ieee<T>;
    const typename I::U b = get_bits(x);
    if ((b & I::mag) == I::expo) put_bits(frac, b & (I::sign | I::frac));
    else put_bits(frac, b);
    put_bits(fl, b);
    return ok;
}

// ---------------------------------------------------------------------------
// nextafter: every lane with a zero, subnormal, infinite or NaN argument,
// equal arguments, or a step onto a subnormal, zero or infinite value.
template <class T> int nextafter_r(const T* x, const T* y, T* r) {
    using I = ieee<T>;
    using U = typename I::U;
    const T xa = mul_ord(*x, opaque(T(1)));
    const T ya = mul_ord(*y, opaque(T(1)));
    const int big = sizeof(T) == 4 ? 100 : 1000;
    if (is_nan(xa) || is_nan(ya)) {
        put(r, add_ord(xa, ya));
        return ok;
    }
    if (xa == ya) {
        put(r, ya);
        return ok;
    }
    const U bx = bits(xa), by = bits(ya);
    if ((bx & I::mag) == 0) {
        static constexpr U smallest[2] = {1, I::sign | 1};
        put_bits(r, smallest[by >> (sizeof(T) * 8 - 1)]);
        raise_mul(pow2<T>(-big), pow2<T>(-big));
        return underflow;
    }
    const bool down = ((bx ^ by) & I::sign) != 0 || (bx & I::mag) > (by & I::mag);
    const U R = down ? bx - 1 : bx + 1;
    put_bits(r, R);
    const int f = exp_field(from_bits<T>(R));
    if (f == I::emax_field) {
        raise_mul(pow2<T>(big), pow2<T>(big));
        return overflow;
    }
    if (f == 0) {
        raise_mul(pow2<T>(-big), pow2<T>(-big));
        return underflow;
    }
    return ok;
}

} // namespace

int frexp_f32(const float* x, float* m, int32_t* e) { return frexp_r(x, m, e); }
int frexp_f64(const double* x, double* m, int32_t* e) { return frexp_r(x, m, e); }
int ldexp_f32(const float* x, const int32_t* n, float* r) { return ldexp_r(x, n, r); }
int ldexp_f64(const double* x, const int32_t* n, double* r) { return ldexp_r(x, n, r); }
int ilogb_f32(const float* x, int32_t* r) { return ilogb_r(x, r); }
int ilogb_f64(const double* x, int32_t* r) { return ilogb_r(x, r); }
int logb_f32(const float* x, float* r) { return logb_r(x, r); }
int logb_f64(const double* x, double* r) { return logb_r(x, r); }
int modf_f32(const float* x, float* frac, float* ipart) { return modf_r(x, frac, ipart); }
int modf_f64(const double* x, double* frac, double* ipart) { return modf_r(x, frac, ipart); }
int fract_f32(const float* x, float* frac, float* fl) { return fract_r(x, frac, fl); }
int fract_f64(const double* x, double* frac, double* fl) { return fract_r(x, frac, fl); }
int nextafter_f32(const float* x, const float* y, float* r) { return nextafter_r(x, y, r); }
int nextafter_f64(const double* x, const double* y, double* r) { return nextafter_r(x, y, r); }

} // namespace nepa::basic
