// Routines of fmod, remainder and remquo: NaNs, infinities, zeros, tiny and
// huge divisors and large quotients.  Exact for every input: the integer
// significands are divided one quotient bit per step.
#include "basic/remainder.h"

#include <type_traits>

#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::basic {

namespace {

// A finite nonzero magnitude as mx * 2^(e - m), with 2^m <= mx < 2^(m+1).
template <class T> struct Sig {
    typename ieee<T>::U mx;
    int e;
};
template <class T> inline Sig<T> significand(typename ieee<T>::U b) {
    using I = ieee<T>;
    using U = typename I::U;
    const U one = U(1) << I::m;
    Sig<T> s;
    const int f = exp_field(from_bits<T>(b));
    if (f == 0) {  // subnormal: normalise one bit at a time
        s.mx = b & I::frac;
        s.e = I::emin;
        while (s.mx < one) {
            s.mx <<= 1;
            --s.e;
        }
    } else {
        s.mx = (b & I::frac) | one;
        s.e = f - I::bias;
    }
    return s;
}

// A remainder significand at exponent e (normalised here), encoded as a
// normal or subnormal magnitude.  Only zero bits are shifted out.
template <class T> inline typename ieee<T>::U encode(typename ieee<T>::U mx, int e) {
    using I = ieee<T>;
    using U = typename I::U;
    const U one = U(1) << I::m;
    while (mx < one) {
        mx <<= 1;
        --e;
    }
    if (e >= I::emin) return U(e + I::bias) << I::m | (mx - one);
    return mx >> (I::emin - e);
}

// The sign of 2a - b for the patterns a, b of two finite non-negative
// values, on the bits: doubling cannot overflow or round here, whatever the
// rounding mode (a double-precision 2a would round to the largest finite
// value under the directed modes).
template <class T> inline int cmp_twice(typename ieee<T>::U a, typename ieee<T>::U b) {
    using I = ieee<T>;
    using U = typename I::U;
    if (exp_field(from_bits<T>(a)) == I::emax_field - 1) return 1;  // 2a >= 2^(emax + 1) > b
    const U t = exp_field(from_bits<T>(a)) == 0 ? a << 1 : a + (U(1) << I::m);
    return t > b ? 1 : t < b ? -1 : 0;
}

// ---------------------------------------------------------------------------
// fmod: x - trunc(x/y)*y.
template <class T> int fmod_r(const T* xp, const T* yp, T* r) {
    using I = ieee<T>;
    using U = typename I::U;
    const U bx = get_bits(xp), by = get_bits(yp);
    const U ax = bx & I::mag, ay = by & I::mag, sx = bx & I::sign;
    if (ax > I::expo || ay > I::expo) {
        put(r, mul_ord(*yp, *xp));  // y's NaN quieted if y is one, else x's
        return ok;
    }
    if (ay == 0 || ax == I::expo) {
        put(r, default_nan<T>());
        return pole;
    }
    if (ay == I::expo) {
        put_bits(r, bx);
        return ok;
    }
    if (ay == bits(T(1))) {
        // x - trunc(x), the units position found from the exponent.
        const int e = exp_field(from_bits<T>(bx)) - I::bias;
        if (e < 0) {
            put_bits(r, bx);
        } else if (e >= I::m) {
            put_bits(r, sx);
        } else {
            const U t = bx & ~((U(1) << (I::m - e)) - 1);
            const T d = from_bits<T>(ax) - from_bits<T>(t & I::mag);  // exact
            put_bits(r, (bits(d) & I::mag) | sx);
        }
        return ok;
    }
    if (ax < ay) {
        put_bits(r, bx);
        return ok;
    }
    if (ax == ay) {
        put(r, mul_ord(*xp, opaque(T(0))));
        return ok;
    }
    Sig<T> nx = significand<T>(ax), ny = significand<T>(ay);
    for (int k = nx.e - ny.e + 1; k > 0; --k) {
        if (nx.mx >= ny.mx) nx.mx -= ny.mx;
        nx.mx <<= 1;
    }
    if (nx.mx == 0) {
        put(r, mul_ord(opaque(T(0)), *xp));
        return ok;
    }
    put_bits(r, encode<T>(nx.mx >> 1, ny.e) | sx);
    return ok;
}

// ---------------------------------------------------------------------------
// remainder and remquo: x - n*y with n nearest to x/y, ties to even, in
// every rounding mode; quo = sign(x/y) * (|n| mod 2^31).
template <class T> inline T times_1_7(T v) {
    if constexpr (sizeof(T) == 4) return float(mul_ord(double(v), opaque(1.7)));
    else return mul_ord(v, opaque(1.7));
}

template <class T, bool Quo> int remainder_r(const T* xp, const T* yp, T* r, int32_t* quo) {
    using I = ieee<T>;
    using U = typename I::U;
    using Q = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    const U bx = get_bits(xp), by = get_bits(yp);
    const U ax = bx & I::mag, ay = by & I::mag, sx = bx & I::sign;
    const int32_t sigma = ((bx ^ by) & I::sign) ? -1 : 1;
    auto set_quo = [&](int32_t q) {
        if constexpr (Quo) *quo = q;
    };
    if (ax > I::expo) {
        set_quo(0);
        put(r, times_1_7(*xp));
        return ok;
    }
    if (ay >= I::expo || ax == I::expo || ax == 0 || ay == 0) {
        set_quo(0);
        if (ay > I::expo) {
            put(r, times_1_7(*yp));
            return ok;
        }
        if (ay == 0) {
            put(r, default_nan<T>());
            return Quo && sizeof(T) == 8 ? ok : domain;
        }
        if (ax == 0) {
            put_bits(r, bx);
            return ok;
        }
        if (ax == I::expo) {
            put(r, default_nan<T>());
            return ok;
        }
        put_bits(r, bx);  // y infinite, x finite
        return ok;
    }
    if (ax <= ay) {
        if (ax == ay) {
            put(r, mul_ord(opaque(T(0)), *xp));
            set_quo(sigma);
        } else if (cmp_twice<T>(ax, ay) <= 0) {
            put_bits(r, bx);  // the halfway case |x| = |y|/2 takes the even quotient 0
            set_quo(0);
        } else {
            const T d = from_bits<T>(ax) - from_bits<T>(ay);  // exact, negative
            put_bits(r, bits(d) ^ sx);
            set_quo(sigma);
        }
        return ok;
    }
    Sig<T> nx = significand<T>(ax), ny = significand<T>(ay);
    Q q = 0;
    int b = 0;
    for (int k = nx.e - ny.e + 1; k > 0; --k) {
        q <<= 1;
        if (nx.mx >= ny.mx) {
            nx.mx -= ny.mx;
            q += 1;
            b = 1;
        } else {
            b = 0;
        }
        nx.mx <<= 1;
    }
    if (nx.mx == 0) {
        put(r, mul_ord(opaque(T(0)), *xp));
        set_quo(sigma * int32_t(uint32_t(q) & 0x7fffffffu));
        return ok;
    }
    T t = from_bits<T>(encode<T>(nx.mx >> 1, ny.e));
    const T aty = from_bits<T>(ay);
    const int c = cmp_twice<T>(bits(t), ay);
    if (c > 0) {
        t = t - aty;  // exact: |y|/2 < t < |y|
        q += 1;
    } else if (c == 0 && b) {
        t = from_bits<T>(bits(t) ^ I::sign);
        q += 1;
    }
    put_bits(r, bits(t) ^ sx);
    set_quo(int32_t(uint32_t(sigma) * (uint32_t(q) & 0x7fffffffu)));
    return ok;
}

} // namespace

int fmod_f32(const float* x, const float* y, float* r) { return fmod_r(x, y, r); }
int fmod_f64(const double* x, const double* y, double* r) { return fmod_r(x, y, r); }
int remainder_f32(const float* x, const float* y, float* r) { return remainder_r<float, false>(x, y, r, nullptr); }
int remainder_f64(const double* x, const double* y, double* r) { return remainder_r<double, false>(x, y, r, nullptr); }
int remquo_f32(const float* x, const float* y, float* r, int32_t* quo) { return remainder_r<float, true>(x, y, r, quo); }
int remquo_f64(const double* x, const double* y, double* r, int32_t* quo) { return remainder_r<double, true>(x, y, r, quo); }

} // namespace nepa::basic
