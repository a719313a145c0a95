// Special-case routines of the f32 exponentials and logarithms.
//
// The exponentials widen the argument to f64 exactly, compute in f64 and
// narrow once at the end (which also rounds the subnormal results once).
// The logarithms compute in f32 only: e*log(2) + log(m) with log(m) from a
// 65-entry table of reciprocal triples {R, H, L} and a short polynomial, or
// a polynomial alone close to 1.
//
// Every value that must raise a flag (overflow, underflow, invalid,
// divide-by-zero) is computed at run time from an operand the compiler
// cannot see through, and NaN arguments are squared in f32, never moved
// through the x87 stack.
#include "explog/explog_f32.h"

#include <stdint.h>

#include "explog_f32_tables.h"  // generators/explog_f32_tables.cpp
#include "frame/exp_core.h"
#include "frame/poly.h"
#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::explog {

namespace {

// The f64 infinity and zero that raise overflow and underflow.
NEPA_INLINE float overflowed() {
    const double big = opaque(0x1.fffffffffffffp+1023);
    return float(big * big);
}
NEPA_INLINE float underflowed() {
    const double tiny = opaque(0x1.0000000000001p-1022);
    return float(tiny * tiny);
}
// x times x in f32: +infinity stays, a NaN comes back quiet with its payload.
NEPA_INLINE void square_into(float* r, uint32_t xb) {
    const float x = opaque(from_bits<float>(xb));
    put(r, x * x);
}
// -infinity (-1/+0), raising divide-by-zero.
NEPA_INLINE float minus_inf() {
    const float z = opaque(0.0f);
    return -1.0f / z;
}

// ---------------------------------------------------------------------------
// Exponentials.

struct ExpConsts {
    ExpCore e;  // the reduction and e^r - 1 (frame/exp_core.h)
    double K32 = 0x1.8p+32;
    double m60 = 0x1p-60;
    double over = 0x1.62e42ep+6;     // 88.7228317
    double normal = -0x1.5d589ep+6;  // -87.3365402
    double zero = -0x1.9fe368p+6;    // -103.972076
};

// The exponential of a finite x, for exp and for the non-negative x of expm1.
// Each caller passes its own constants and table.
NEPA_INLINE int exp_core(const float* xp, float* r, const ExpConsts& c, const uint64_t* T) {
    const uint32_t xb = get_bits(xp);
    const uint32_t E = xb >> 23 & 0xff;
    if (E == 255) {
        if (xb == 0xff800000u) put(r, float(opaque(0.0)));
        else square_into(r, xb);
        return ok;
    }
    const double X = double(from_bits<float>(xb));
    if (E <= 74) {
        put(r, float(1.0 + X));
        return ok;
    }
    if (X > c.over) {
        put(r, overflowed());
        return overflow;
    }
    if (X < c.zero) {
        put(r, underflowed());
        return underflow;
    }
    const ExpReduced e = exp_reduce(c.e, X);
    const int j = e.N & 63;
    const int32_t m = e.N >> 6;
    // 2^(j/64) e^r = hi (1 + (p + lo)): the table's low part is relative to its high part.
    const double hi = from_bits<double>(T[2 * j]), lo = from_bits<double>(T[2 * j + 1]);
    double p = expm1_tail(c.e, e.r);
    p = p + e.r;
    p = p + lo;
    const double q = p * hi;
    if (X >= c.normal) {
        const double v = q + hi;
        put(r, float(v * pow2(m)));
        return ok;
    }
    // Below the smallest normal f32: work at 2^60 times the size, split the
    // sum into a short leading part and the rest, scale both down and add.
    const double sc = pow2(m + 60);
    const double A = q * sc, B = hi * sc;
    const double sum = A + B;
    double l0 = B - sum;
    l0 = A + l0;
    const double k = sum * c.K32;
    double h = sum + k;
    h = h - k;
    double l = sum - h;
    l = l + l0;
    const double a = h * c.m60, b = l * c.m60;
    put(r, float(a + b));
    return underflow;
}

// For exp2 and exp10: 2^(j/64) (1 + r P(r)) 2^m for N = 64 m + j, P of
// degree 4 with the coefficients of the routine's core (frame/exp_core.h),
// the table's low part relative to its high part; rounded to f32 once.
template <class Core> NEPA_INLINE float table_pow2(const Core& c, const uint64_t* T, int32_t N, double rr) {
    const int j = N & 63;
    const int32_t m = N >> 6;
    const double hi = from_bits<double>(T[2 * j]), lo = from_bits<double>(T[2 * j + 1]);
    double p = expb_m1(c, rr);
    p = p + lo;
    double v = p * hi;
    v = v + hi;
    return float(v * pow2(m));
}

} // namespace

int expf_special(const float* x, float* r) {
    static constexpr uint64_t T[] = {NEPA_EXPF_ROUTINE_T64};
    static constexpr ExpConsts c{};
    return exp_core(x, r, c, T);
}

int expm1f_special(const float* x, float* r) {
    static constexpr uint64_t T[] = {NEPA_EXPF_ROUTINE_T64};
    static constexpr ExpConsts c{};
    const float xv = *x;  // NaN compares false; no arithmetic on it
    if (xv < 0.0f) {
        put_bits(r, 0xbf800000u);
        return ok;
    }
    return exp_core(x, r, c, T);
}

int exp2f_special(const float* x, float* r) {
    static constexpr uint64_t T[] = {NEPA_EXPF_ROUTINE_T64};
    static constexpr struct {
        Exp2Core e;  // the reduction and 2^r - 1 (frame/exp_core.h)
        double over = 128.0, sub = -126.0, zero = -150.0;
    } c{};
    const uint32_t xb = get_bits(x);
    if ((xb >> 23 & 0xff) == 255) {
        if (xb == 0xff800000u) put(r, float(opaque(0.0)));
        else square_into(r, xb);
        return ok;
    }
    const double X = double(from_bits<float>(xb));
    if (X >= c.over) {
        put(r, overflowed());
        return overflow;
    }
    if (X <= c.zero) {
        put(r, underflowed());
        return underflow;
    }
    const ExpReduced e = exp_reduce(c.e, X);
    put(r, table_pow2(c.e, T, e.N, e.r));
    return X < c.sub ? underflow : ok;
}

int exp10f_special(const float* x, float* r) {
    static constexpr uint64_t T[] = {NEPA_EXPF_ROUTINE_T64};
    static constexpr struct {
        Exp10Core e;  // the reduction and 10^r - 1 (frame/exp_core.h)
        double over = 0x1.344136p+5;   // 38.5318413
        double sub = -0x1.2f7032p+5;   // -37.9297829
        double zero = -0x1.693c6ap+5;  // -45.1544991
    } c{};
    const uint32_t xb = get_bits(x);
    if ((xb >> 23 & 0xff) == 255) {
        if (xb == 0xff800000u) put_bits(r, 0);
        else square_into(r, xb);
        return ok;
    }
    const double X = double(from_bits<float>(xb));
    if (X >= c.over) {
        put(r, overflowed());
        return overflow;
    }
    if (X < c.zero) {
        put_bits(r, 0);
        return underflow;
    }
    const ExpReduced e = exp_reduce(c.e, X);
    put(r, table_pow2(c.e, T, e.N, e.r));
    return X <= c.sub ? underflow : ok;
}

// ---------------------------------------------------------------------------
// Logarithms.

namespace {

struct LogConsts {
    float ONE = 1.0f;
    float K17 = 0x1.00008p+17f;  // 2^17 + 1: m + K17 rounds m to 1/64, i = 64 (m - 1) in the low bits
    float K13 = 0x1p+13f;
    float NEAR = 0x1.4p-7f;
    float SUB27 = 0x1p+27f;
    float LN2_HI = 0x1.62e4p-1f;
    float LN2_LO = 0x1.7f7d1cp-20f;
    float LN2 = 0x1.62e43p-1f;
    // ln(1 + f) ~ f + f^2 (a2 + a3 f + ... + a8 f^6) on -0.0113 <= f <= 0.0117
    float a8 = -0x1.000b4p-3f, a7 = 0x1.249c02p-3f, a6 = -0x1.555556p-3f, a5 = 0x1.99999ap-3f;
    float a4 = -0x1p-2f, a3 = 0x1.555556p-2f, a2 = -0.5f;
};
// Its polynomial's record (frame/poly.h).
constexpr auto log_poly = approx::f32("log and log1p f32 routines", approx::Fn::ln1p, -0.0113, 0.0117)
    .relative("1.3678832844e-12")
    .x(1).vs(2, 1, LogConsts{}.a2, LogConsts{}.a3, LogConsts{}.a4, LogConsts{}.a5, LogConsts{}.a6, LogConsts{}.a7,
             LogConsts{}.a8);

// Steps shared by every routine before its own evaluation: infinities and
// NaN, zeros and negative values. Returns true when the slot is written.
NEPA_INLINE bool log_specials(uint32_t xb, float xs, float* r, int& status) {
    if ((xb >> 23 & 0xff) == 255) {
        if (xb == 0xff800000u) {
            put(r, default_nan<float>());
            status = domain;
        } else {
            square_into(r, xb);
            status = ok;
        }
        return true;
    }
    if (!(xs > 0.0f)) {
        if (xs == 0.0f) {
            put(r, minus_inf());
            status = pole;
        } else {
            put(r, default_nan<float>());
            status = domain;
        }
        return true;
    }
    return false;
}

// f^2 P(f): ln(1 + f) less its linear term.
NEPA_INLINE float ln_tail(const LogConsts& c, float f) {
    return horner(f, c.a8, c.a7, c.a6, c.a5, c.a4, c.a3, c.a2) * f * f;
}

// m = set127(x'), the table index and the split of m.
struct Reduced {
    float m, mh, ml;
    int i;
};
NEPA_INLINE Reduced reduce(float xs, float K17, float K13) {
    Reduced d;
    d.m = from_bits<float>((bits(xs) & 0x807fffffu) | 0x3f800000u);
    d.i = int(bits(d.m + K17) & 0x7f);
    d.mh = (K13 + d.m) - K13;
    d.ml = d.m - d.mh;
    return d;
}

// log, on y (x itself, or x + 1 for log1p), with the caller's constants and table.
NEPA_INLINE int log_core(float y, float* r, const LogConsts& c, const uint32_t* T) {
    const uint32_t yb = bits(y);
    int st;
    const uint32_t E0 = yb >> 23 & 0xff;
    float xs = y;
    int bias = 0;
    bool scaled = false;
    if (E0 == 0) {  // zeros and subnormals; zeros stay zeros
        xs = y * c.SUB27;
        bias = -27;
        scaled = true;
    }
    if (log_specials(yb, xs, r, st)) return st;
    const float f = xs - c.ONE;
    const float af = from_bits<float>(bits(f) & 0x7fffffffu);
    if (af <= c.NEAR) {
        put(r, f + ln_tail(c, f));
        return ok;
    }
    const float e = float(int32_t(bits(xs) >> 23 & 0xff) - 127 + bias);
    float EH, EL;
    if (scaled) {
        EH = e * c.LN2;
        EL = 0.0f;
    } else {
        EH = c.LN2_HI * e;
        EL = e * c.LN2_LO;
    }
    const Reduced d = reduce(xs, c.K17, c.K13);
    const float R = from_bits<float>(T[3 * d.i]), H = from_bits<float>(T[3 * d.i + 1]), L = from_bits<float>(T[3 * d.i + 2]);
    EH = EH + H;
    EL = EL + L;
    float rh = d.mh * R;
    rh = rh - c.ONE;
    const float rl = R * d.ml;
    const float A = rh + EH;
    const float rr = rh + rl;
    const float B = rl + EL;
    const float P = ln_tail(c, rr);
    put(r, A + (B + P));
    return ok;
}

} // namespace

int logf_special(const float* x, float* r) {
    static constexpr uint32_t T[] = {NEPA_LOGF_ROUTINE_T65};
    static constexpr LogConsts c{};
    return log_core(*x, r, c, T);
}

int log1pf_special(const float* x, float* r) {
    static constexpr uint32_t T[] = {NEPA_LOGF_ROUTINE_T65};
    static constexpr LogConsts c{};
    const float y = opaque(*x) + c.ONE;
    return log_core(y, r, c, T);
}

namespace {

// The series of log10 and log2 in the scaled argument s = C (m R - 1):
// k1 s^7 + k2 s^6 + ... + k8, by Horner's rule.
template <class K> NEPA_INLINE float series(const K& c, float s) {
    return horner(s, c.k1, c.k2, c.k3, c.k4, c.k5, c.k6, c.k7, c.k8);
}

// What the log10 and log2 routines' own sums take: the exponent e of x',
// the table's H and L, and the reduced argument s = rh + rl with the series
// Q = series(s).
struct Terms {
    float e, H, L, rh, rl, Q;
};

// Both routines from the prescaled x' on: the remaining special values, the
// series alone close to 1, else the table's reciprocal triple {R, H, L}
// (R the scale C over the breakpoint), rh = m_h R - C, rl = m_l R and the
// series; `sum` forms the result from them.
template <class K, class Sum>
NEPA_INLINE int scaled_log(uint32_t xb, float xs, int bias, float* r, const K& c, const uint32_t* T, Sum sum) {
    int st;
    if (log_specials(xb, xs, r, st)) return st;
    const float f = xs - c.ONE;
    if (from_bits<float>(bits(f) & 0x7fffffffu) <= c.NEAR) {
        const float t = f * c.C;
        put(r, t + series(c, t) * t);
        return ok;
    }
    Terms t;
    t.e = float(int32_t(bits(xs) >> 23 & 0xff) - 127 + bias);
    const Reduced d = reduce(xs, c.K17, c.K13);
    const float R = from_bits<float>(T[3 * d.i]);
    t.H = from_bits<float>(T[3 * d.i + 1]);
    t.L = from_bits<float>(T[3 * d.i + 2]);
    const float rh = d.mh * R;
    t.rh = rh - c.C;
    t.rl = R * d.ml;
    t.Q = series(c, t.rh + t.rl);
    put(r, sum(t));
    return ok;
}

struct Log10Consts {
    float ONE = 1.0f, K17 = 0x1.00008p+17f, K13 = 0x1p+13f, NEAR = 0x1.8p-8f;
    float SUB40 = 0x1p+40f, LG2_HI = 0x1.34p-2f, LG2_LO = 0x1.04d428p-12f;
    float C = 0x1.bcb8p+6f;  // 111.1796875, 256 log10(e) rounded
    // log10(1 + s/C) ~ s (1 + k8 + k7 s + ... + k1 s^7) on -1.249 <= s <= 1.297
    float k1 = -0x1.56bb5cp-59f, k2 = 0x1.54b7fap-52f, k3 = -0x1.593316p-45f, k4 = 0x1.67ce02p-38f;
    float k5 = -0x1.86a772p-31f, k6 = 0x1.c46cccp-24f, k7 = -0x1.26bab4p-16f, k8 = -0x1.fep-1f;
};
// Its series' record.
constexpr auto log10_poly = approx::f32("log10 f32 routine", approx::Fn::log10_1p, -1.249, 1.297)
    .arg(0, Log10Consts{}.C).relative("2.7150849508661742e-06")
    .x(1).vs(1, 1, Log10Consts{}.k8, Log10Consts{}.k7, Log10Consts{}.k6, Log10Consts{}.k5, Log10Consts{}.k4,
             Log10Consts{}.k3, Log10Consts{}.k2, Log10Consts{}.k1);

struct Log2Consts {
    float ONE = 1.0f, K17 = 0x1.00008p+17f, K13 = 0x1p+13f, NEAR = 0x1.8p-8f;
    float SUB27 = 0x1p+27f, C = 0x1.71548p+8f;  // C = 369.330078125, 256/ln 2 rounded
    // log2(1 + s/C) ~ s (1 + k8 + k7 s + ... + k1 s^7) on -2.931 <= s <= 2.886
    float k1 = -0x1.3b0cbcp-71f, k2 = 0x1.039b3ap-62f, k3 = -0x1.b4e9b8p-54f, k4 = 0x1.7a331p-45f;
    float k5 = -0x1.550446p-36f, k6 = 0x1.47fd26p-27f, k7 = -0x1.62e41ep-18f, k8 = -0x1.fep-1f;
};
// Its series' record.
constexpr auto log2_poly = approx::f32("log2 f32 routine", approx::Fn::log2_1p, -2.931, 2.886)
    .arg(0, Log2Consts{}.C).relative("4.0124650503272244e-07")
    .x(1).vs(1, 1, Log2Consts{}.k8, Log2Consts{}.k7, Log2Consts{}.k6, Log2Consts{}.k5, Log2Consts{}.k4,
             Log2Consts{}.k3, Log2Consts{}.k2, Log2Consts{}.k1);

} // namespace

int log10f_special(const float* x, float* r) {
    static constexpr uint32_t T[] = {NEPA_LOG10F_ROUTINE_T65};
    static constexpr Log10Consts c{};
    const uint32_t xb = get_bits(x);
    int st;
    if ((xb >> 23 & 0xff) == 255) {
        log_specials(xb, 0.0f, r, st);
        return st;
    }
    float xs = from_bits<float>(xb);
    int bias = 0;
    if ((xb >> 23 & 0xff) == 0) {  // zeros included: they stay zeros
        xs = xs * c.SUB40;
        bias = -40;
    }
    return scaled_log(xb, xs, bias, r, c, T, [&](const Terms& t) {
        float EH = c.LG2_HI * t.e;
        EH = EH + t.H;
        float EL = t.e * c.LG2_LO;
        EL = EL + t.L;
        const float A = EH + t.rh;
        float B = t.rl * t.Q;
        B = EL + B;
        B = t.rl + B;
        B = B + t.rh * t.Q;
        return A + B;
    });
}

int log2f_special(const float* x, float* r) {
    static constexpr uint32_t T[] = {NEPA_LOG2F_ROUTINE_T65};
    static constexpr Log2Consts c{};
    const uint32_t xb = get_bits(x);
    int st;
    if ((xb >> 23 & 0xff) == 255) {
        log_specials(xb, 0.0f, r, st);
        return st;
    }
    float xs = from_bits<float>(xb);
    int bias = 0;
    if ((xb & 0x7fffffffu) != 0 && (xb >> 23 & 0xff) == 0) {  // subnormals only
        xs = xs * c.SUB27;
        bias = -27;
    }
    return scaled_log(xb, xs, bias, r, c, T, [](const Terms& t) {
        float A = t.e + t.H;
        A = A + t.rh;
        float B = t.rl * t.Q;
        B = B + t.L;
        B = t.rl + B;
        B = B + t.rh * t.Q;
        return A + B;
    });
}

} // namespace nepa::explog
