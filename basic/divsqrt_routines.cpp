// Special-case routines of division, reciprocal, square root, reciprocal
// square root and hypotenuse.
//
// Division and reciprocal divide the lane again with the IEEE instruction.
// The square-root, reciprocal-square-root and hypotenuse routines work in
// double precision from a seed table, refine it without any division or
// square-root instruction, and (for f32) round once at the end.  Every one of
// them owns its copy of its seed table.
#include "basic/divsqrt.h"

#include "divsqrt_tables.h"
#include "frame/poly.h"
#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::basic {

namespace {

template <class T> NEPA_INLINE bool exp_all_ones(T x) { return exp_field(x) == ieee<T>::emax_field; }
template <class T> NEPA_INLINE bool exp_zero(T x) { return exp_field(x) == 0; }
template <class T> NEPA_INLINE bool sign_set(T x) { return (bits(x) & ieee<T>::sign) != 0; }
template <class T> NEPA_INLINE bool is_inf(T x) { return (bits(x) & ieee<T>::mag) == ieee<T>::expo; }

// The significand of d with its exponent field replaced by 1023: [1, 2).
NEPA_INLINE double significand(double d) { return from_bits<double>((bits(d) & 0x800fffffffffffffull) | 0x3ff0000000000000ull); }

// hi + lo = v exactly, hi holding the leading half of v's significand.
NEPA_INLINE void split(double c, double v, double& hi, double& lo) {
    const Split<double> s = nepa::split(c, v);
    hi = s.h, lo = s.l;
}

constexpr double kSplit = 134217729.0;  // 2^27 + 1
constexpr double kParity[2] = {1.0, 2.0};

// g ~ sqrt(s) and h ~ 1/(2 sqrt(s)) for s in [1, 4), the significand of v
// times 2 where the parity p of v's exponent is odd: the seed from the table
// u (indexed by p and v's leading fraction bits), then three Goldschmidt
// steps.
struct Root {
    double g, h;
};
NEPA_INLINE Root goldschmidt(const double* u, double v, int p, double s) {
    const double y0 = u[int(bits(v) >> 44 & 0xff) + 256 * p];
    double g = s * y0, h = 0.5 * y0;
    for (int i = 0; i < 3; ++i) {
        const double q = 0.5 - g * h;
        g = g + q * g;
        h = h + h * q;
    }
    return {g, h};
}

// ---------------------------------------------------------------------------
// Square root: Goldschmidt's iteration from a table seed, then one residual
// correction; for f32 arguments the result is the correctly rounded root.
template <class T> NEPA_INLINE int sqrt_routine(const T* xp, T* rp, const double* u) {
    const T x = *xp;
    if (exp_all_ones(x)) {
        if (is_inf(x) && sign_set(x)) {
            put(rp, T(default_nan<double>()));
            return domain;
        }
        put(rp, x + x);  // +inf, or the NaN made quiet
        return ok;
    }
    if (x == T(0)) {
        put(rp, x);  // -0 gives -0
        return ok;
    }
    if (sign_set(x)) {
        put(rp, T(default_nan<double>()));
        return domain;
    }
    double d = double(x);
    int k = 0;
    if (exp_zero(x)) {
        d = d * 0x1p200;
        k = 100;
    }
    const int e = exp_field(d) - 1023;
    const int p = e & 1;
    const double s = significand(d) * kParity[p];  // [1, 4)
    const auto [g, h] = goldschmidt(u, d, p, s);
    double ghi, glo;
    split(kSplit, g, ghi, glo);
    const double res = ((s - ghi * ghi) - (2.0 * ghi) * glo) - glo * glo;  // s - g^2
    const double w = pow2((e - p) / 2 - k);
    put(rp, T((g + h * res) * w));
    return ok;
}

alignas(64) const double sqrt_f32_seeds[NEPA_SQRT_SEED_ENTRIES] = NEPA_SQRT_SEED_TABLE;
alignas(64) const double sqrt_f64_seeds[NEPA_SQRT_SEED_ENTRIES] = NEPA_SQRT_SEED_TABLE;
alignas(64) const double hypot_f32_seeds[NEPA_SQRT_SEED_ENTRIES] = NEPA_SQRT_SEED_TABLE;
alignas(64) const double hypot_f64_seeds[NEPA_SQRT_SEED_ENTRIES] = NEPA_SQRT_SEED_TABLE;
alignas(64) const double rsqrt_f32_seeds[NEPA_RSQRT_SEED_ENTRIES] = NEPA_RSQRT_SEED_TABLE;
alignas(64) const double rsqrt_f64_seeds[NEPA_RSQRT_SEED_ENTRIES] = NEPA_RSQRT_SEED_TABLE;

// ---------------------------------------------------------------------------
// Reciprocal square root: a = x reduced to [1, 4), seed t from the table,
// e = 1 - a t^2 in two parts, and t (1 - e)^(-1/2) by its series to e^8.
constexpr double kW[8] = {0.0,
                          0.37500000000000006,  // 3/8
                          0.3125000000002777,   // 5/16
                          0.273437499993323,    // 35/128
                          0.24609374072343038,  // 63/256
                          0.2255860271293048,   // 231/1024
                          0.20955021595391707,  // 429/2048
                          0.19612130511003417}; // 6435/32768
// Its record (frame/poly.h): (1 - e)^(-1/2) ~ 1 + e/2 + w1 e^2 + ... + w7 e^8 for
// the e of the seed table's spacing, |e| <= 0.016.
constexpr auto rsqrt_series_poly = approx::f64("rsqrt f32 and f64 routines", approx::Fn::pow1p, 0.016)
    .arg(0, -1).power(-1, 2).relative("7.394236194423e-19")
    .x(0).x(1, 0.5).vs(2, 1, kW[1], kW[2], kW[3], kW[4], kW[5], kW[6], kW[7]);

template <class T> NEPA_INLINE int rsqrt_routine(const T* xp, T* rp, const double* tt) {
    const T x = *xp;
    if (exp_all_ones(x)) {
        if (!is_inf(x)) {
            put(rp, x / x);  // the NaN, quiet bit set
            return ok;
        }
        if (sign_set(x)) {
            put(rp, x / x);  // -inf/-inf: the default NaN
            return domain;
        }
        put(rp, T(0));
        return ok;
    }
    double X = double(x);
    int s = 0;
    if (exp_field(X) == 0) {
        X = X * 0x1p60;
        s = -30;
    }
    if (!(X > 0.0)) {
        if (X == 0.0) {
            put(rp, T(1.0 / X));
            return pole;
        }
        put(rp, T(default_nan<double>()));
        return domain;
    }
    const int e = exp_field(X) - 1023;
    const int p = e & 1;
    const double m = significand(X);
    const double a = p ? 2.0 * m : m;
    double ah, al;
    split(134217728.0, a, ah, al);
    const int j = int(bits(m + 140737488355329.0) & 63);  // nearest integer to 32 (m - 1)
    const double t = tt[j + 32 * p];
    const double t2 = t * t;
    const double h = 1.0 - ah * t2;
    const double l = t2 * al;
    const double ee = h - l;  // 1 - a t^2
    double poly = kW[7] * ee + kW[6];
    poly = poly * ee + kW[5];
    poly = poly * ee + kW[4];
    poly = poly * ee + kW[3];
    poly = poly * ee + kW[2];
    poly = poly * ee + kW[1];
    poly = (poly * ee) * ee;
    double hh, hl;
    split(134217728.0, h, hh, hl);
    const double tail = (poly - 0.5 * (l - hl)) * t;
    const double uu = (0.5 * t) * hh;
    const double head = t + uu;
    const double headlow = (t - head) + uu;
    const double res = (tail + headlow) + head;
    put(rp, T(res * pow2(-(s + (e - p) / 2))));
    return ok;
}

// ---------------------------------------------------------------------------
// Hypotenuse: exact scaling by a power of two, the sum of squares in two
// parts, a table seed, three Goldschmidt steps and one residual correction.
template <class T> NEPA_INLINE int hypot_routine(const T* xp, const T* yp, T* rp, const double* u) {
    const T x = *xp, y = *yp;
    const bool xs = exp_all_ones(x), ys = exp_all_ones(y);
    if (xs) {
        if (!ys || is_inf(x)) put(rp, x * x);
        else if (is_inf(y)) put(rp, y * y);
        else put(rp, mul_ord(x, y));  // two NaNs: x's, quieted
        return ok;
    }
    if (ys) {
        put(rp, y * y);
        return ok;
    }
    if (x == T(0) && y == T(0)) {
        put(rp, T(0));
        return ok;
    }
    const double X = from_bits<double>(bits(double(x)) & 0x7fffffffffffffffull);
    const double Y = from_bits<double>(bits(double(y)) & 0x7fffffffffffffffull);
    double big = X, small = Y;
    if (Y > X) {
        big = Y;
        small = X;
    }
    const int b = exp_field(big);
    int k = 1025 - b;
    if (b < 25) k -= 23;
    const double sc = pow2(k);
    const double bp = big * sc, sp = small * sc;
    double bh, bl, sh = 0.0, sl = sp;
    split(kSplit, bp, bh, bl);
    if (exp_field(bp) - exp_field(sp) <= 6) split(kSplit, sp, sh, sl);
    const double H = bh * bh + sh * sh;
    const double L = (bl * (bp + bh) + sp * sl) + sh * sl;
    const double S = H + L;
    const int es = exp_field(S) - 1023;
    const int p = es & 1;
    const double A = significand(S) * kParity[p];
    const auto [g, h] = goldschmidt(u, S, p, A);
    double gh, gl;
    split(kSplit, g, gh, gl);
    const double R = pow2(-(es - p));
    const double rho = (((H * R - gh * gh) - (2.0 * gh) * gl) - gl * gl) + L * R;
    const double q = g + h * rho;
    put(rp, T((q * pow2((es - p) / 2)) * pow2(-k)));
    return ok;
}

} // namespace

// ---------------------------------------------------------------------------
int div_f32(const float* x, const float* y, float* r) {
    put(r, *x / *y);
    return *y == 0.0f ? pole : ok;
}
int div_f64(const double* x, const double* y, double* r) {
    put(r, *x / *y);
    return *y == 0.0 ? pole : ok;
}
int inv_f32(const float* x, float* r) {
    put(r, 1.0f / *x);
    return *x == 0.0f ? pole : ok;
}
int inv_f64(const double* x, double* r) {
    put(r, 1.0 / *x);
    return *x == 0.0 ? pole : ok;
}

int sqrt_f32(const float* x, float* r) { return sqrt_routine(x, r, sqrt_f32_seeds); }
int sqrt_f64(const double* x, double* r) { return sqrt_routine(x, r, sqrt_f64_seeds); }
int rsqrt_f32(const float* x, float* r) { return rsqrt_routine(x, r, rsqrt_f32_seeds); }
int rsqrt_f64(const double* x, double* r) { return rsqrt_routine(x, r, rsqrt_f64_seeds); }
int hypot_f32(const float* x, const float* y, float* r) { return hypot_routine(x, y, r, hypot_f32_seeds); }
int hypot_f64(const double* x, const double* y, double* r) { return hypot_routine(x, y, r, hypot_f64_seeds); }

} // namespace nepa::basic
