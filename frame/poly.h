// The record of a polynomial held in rows: what it approximates, on which
// interval, and its largest error there.
//
// Every polynomial (a quotient of two, or a sum plus a product of factors)
// whose coefficients a constant block or a routine's constants hold has one
// record beside them.  The record takes the coefficients' values at compile
// time and states the function, the interval of the variable and the largest
// relative and/or absolute error of the polynomial with exactly those
// coefficients (not of its rounded evaluation), over the interval or a stated
// part of it.
// tests/test_poly_errors.cpp evaluates each record in MPFR, finds its largest
// errors and holds each to its figure within half a unit in the figure's last
// digit; a figure carries as many digits as it takes for a change of any one
// coefficient to a neighbouring value to move some figure out of its margin,
// which the test checks as well.  tests/poly_rows.cpp lists the records of
// every file.
//
// No kernel reads a record, so nothing of it is compiled into the library.
// A record reads a templated block through a temporary of its type
// (block<Cls::full>{}.c2), not through the variable template: instantiating
// that from a record would move the block within the read-only data.
#pragma once

#include <stdint.h>

namespace nepa {

struct Row;

namespace approx {

// The functions f(z), z = (x + shift) / div of the record's variable x,
// times the record's scale.
enum class Fn : uint8_t {
    exp, exp2, exp10, expm1,       // e^z, 2^z, 10^z, e^z - 1
    ln1p, log2_1p, log10_1p,       // ln(1 + z), log2(1 + z), log10(1 + z)
    sin, cos, tan, sinh, cosh,
    atan, atanpi, asin, asinpi,    // atan(z)/pi, asin(z)/pi
    pow1p, pow1pm1,                // (1 + z)^p, (1 + z)^p - 1, p = pn/pd
    erf, erfc, erfcx,              // erfcx(z) = erfc(z) e^(z^2)
    gamma, lgamma,                 // Gamma(z), ln |Gamma(z)|
    sin_pi, ln_sinc,               // sin(pi z)/pi, ln(sin(pi z)/(pi z))
    stirling,                      // ln Gamma(1/z) - (1/z - 1/2) ln(1/z) + 1/z
};

// One term v mul x^k of the polynomial; in a breakpoint expansion (below)
// v mul t^k d^m.  v is a stored coefficient (the value of a row's leading
// element or of a table word, f32, f64 or x87 extended) or, where `stored`
// is false, an exact constant of the evaluation; mul is a power of two or
// its negative.  grp 0: a term of the sum; grp g > 0: a term of factor g of
// the product that is added to the sum.
struct Term {
    long double v = 0;
    double mul = 1;
    int8_t k = 0, m = 0;
    int8_t bytes = 0;              // the stored value's size where it is not the record's: 10 (x87 extended)
    int8_t grp = 0;
    bool stored = false, den = false;
};

struct Poly {
    static constexpr int max_terms = 40;

    const char* what = "";         // function, element type, class and the polynomial's role
    Fn fn = Fn::exp;
    int8_t bytes = 8;              // size of a stored coefficient: 4 (f32) or 8 (f64)
    int8_t pn = 1, pd = 1;         // the power of pow1p and pow1pm1
    long double shift = 0;
    double div = 1, scale = 1;
    double lo = 0, hi = 0;         // the interval of x
    // A breakpoint expansion, f(x_j + d) ~ f(x_j) + f'(x_j) d (1 + P(t, d))
    // with t = x_j d, at the breakpoints x_j = j step of [lo, hi] and for
    // |d| <= step/2 within [lo, hi]; 0 for a plain polynomial in x.
    double step = 0;
    // The stated largest errors, relative to f or absolute, each a decimal
    // figure over the interval or over a part [a, b] of it.
    struct Stated {
        bool relative;
        double a, b;
        const char* value;
    };
    Stated fig[4]{};
    int nfig = 0;
    Term t[max_terms]{};
    int n = 0;
    bool over_ = false;
    int8_t grp_ = 0;

    constexpr Poly relative(const char* f) const { return stated(true, lo, hi, f); }
    constexpr Poly absolute(const char* f) const { return stated(false, lo, hi, f); }
    constexpr Poly relative(double a, double b, const char* f) const { return stated(true, a, b, f); }
    constexpr Poly absolute(double a, double b, const char* f) const { return stated(false, a, b, f); }
    constexpr Poly stated(bool r, double a, double b, const char* f) const {
        Poly p = *this;
        p.fig[p.nfig++] = Stated{r, a, b, f};
        return p;
    }
    // z = (x + s) / d.
    constexpr Poly arg(long double s, double d) const { Poly p = *this; p.shift = s; p.div = d; return p; }
    // The function times s.
    constexpr Poly scaled(double s) const { Poly p = *this; p.scale = s; return p; }
    constexpr Poly power(int num, int den) const { Poly p = *this; p.pn = int8_t(num); p.pd = int8_t(den); return p; }
    constexpr Poly nodes(double h) const { Poly p = *this; p.step = h; return p; }
    // The terms after this one make up the denominator.
    constexpr Poly over() const { Poly p = *this; p.over_ = true; return p; }
    // The terms after this one make up the next factor of the product.
    constexpr Poly times() const { Poly p = *this; ++p.grp_; return p; }

    // An exact term mul x^k (t^k d^m).
    constexpr Poly x(int k, double mul = 1, int m = 0) const { return add(1, mul, k, m, false); }
    // A stored coefficient: the value v (of a table word), the leading element
    // of a row, or rows at the powers k0, k0 + step, ...
    constexpr Poly v(double c, int k, double mul = 1, int m = 0) const { return add(c, mul, k, m, true); }
    constexpr Poly v(long double c, int k, double mul = 1, int m = 0) const {
        Poly p = add(c, mul, k, m, true);
        p.t[p.n - 1].bytes = 10;
        return p;
    }
    constexpr Poly c(const Row& r, int k, double mul = 1, int m = 0) const;
    template <class... Vs> constexpr Poly vs(int k0, int step, Vs... v) const {
        Poly p = *this;
        int k = k0;
        ((p = p.v(v, k), k += step), ...);
        return p;
    }
    template <class... Rs> constexpr Poly cs(int k0, int step, const Rs&... rs) const {
        Poly p = *this;
        int k = k0;
        ((p = p.c(rs, k), k += step), ...);
        return p;
    }

    constexpr Poly add(long double c, double mul, int k, int m, bool stored) const {
        Poly p = *this;
        p.t[p.n++] = Term{c, mul, int8_t(k), int8_t(m), 0, grp_, stored, over_};
        return p;
    }
};

// Rounded constants for the intervals.
inline constexpr double ln2 = 0x1.62e42fefa39efp-1, log10_2 = 0x1.34413509f79ffp-2, pi = 0x1.921fb54442d18p+1;

// A record of f32 or f64 coefficients approximating fn on [lo, hi], or on
// |x| <= a.
constexpr Poly f32(const char* what, Fn fn, double lo, double hi) {
    Poly p;
    p.what = what, p.fn = fn, p.bytes = 4, p.lo = lo, p.hi = hi;
    return p;
}
constexpr Poly f64(const char* what, Fn fn, double lo, double hi) {
    Poly p = f32(what, fn, lo, hi);
    p.bytes = 8;
    return p;
}
constexpr Poly f32(const char* what, Fn fn, double a) { return f32(what, fn, -a, a); }
constexpr Poly f64(const char* what, Fn fn, double a) { return f64(what, fn, -a, a); }

} // namespace approx

} // namespace nepa
