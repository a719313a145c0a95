// Special-case routines of the f64 exponentials and logarithms.
//
// Scalar IEEE double arithmetic (legacy SSE2), rounded to nearest, one
// operation per step in the order written.  Values move through memory and
// SSE registers only, never through the x87 stack.  Results below the
// smallest normal are formed 2^60 (exp, exp10, expm1) or 2^100 (exp2) times
// too large and scaled down once at the end; overflowing and vanishing
// results are formed as squares so that the flags are raised.
#include "explog/explog_f64.h"

#include "explog_f64_tables.h"  // generators/explog_f64_tables.cpp
#include "frame/exp_core.h"
#include "frame/poly.h"
#include "frame/scalar.h"
#include "frame/status.h"

namespace nepa::explog {

namespace {

constexpr double BIG = 1.7976931348623157e+308;   // 0x7fefffffffffffff
constexpr double TINY = 2.2250738585072019e-308;  // 0x0010000000000001
NEPA_INLINE double huge_squared() { const double b = opaque(BIG); return b * b; }
NEPA_INLINE double tiny_squared() { const double t = opaque(TINY); return t * t; }
NEPA_INLINE double minus_one_over_zero() { return -1.0 / opaque(0.0); }

// Power-of-two fraction table: 2^(j/64) and its remainder relative to it.
struct pow2_rel {
    uint64_t t[128] = {NEPA_POW2_REL_PAIRS_64};
    NEPA_INLINE double hi(int j) const { return from_bits<double>(t[2 * j]); }
    NEPA_INLINE double lo(int j) const { return from_bits<double>(t[2 * j + 1]); }
};

// The bounds that set exp and exp10 apart, and each one's reduction and
// polynomial (frame/exp_core.h).
struct exp_e {
    double over = 709.78271289338397, normal = -708.39641853226408, zero = -745.13321910194111;
    ExpCore k;
};
struct exp_10 {
    double over = 308.25471555991669, normal = -307.65265556858873, zero = -323.60724533877976;
    Exp10Core k;
};
constexpr exp_e kind_e{};
constexpr exp_10 kind_10{};

// b^r - 1: exp's linear term is r itself, exp10's a stored coefficient (ln 10).
NEPA_INLINE double minus_one(const ExpCore& k, double r) { return expm1_tail(k, r) + r; }
NEPA_INLINE double minus_one(const Exp10Core& k, double r) { return expb_m1(k, r); }

// exp and exp10 of a finite argument, |x| >= 2^-52: the overflow and underflow
// bounds, the reduction, the table and the polynomial, the scaling.
template <class Kind> NEPA_INLINE int exp_finite(const Kind& K, const pow2_rel& T, double x, double* out) {
    if (x > K.over) { put(out, huge_squared()); return overflow; }
    if (x < K.zero) { put(out, tiny_squared()); return underflow; }
    const ExpReduced e = exp_reduce(K.k, x);
    const int j = e.N & 63, m = e.N >> 6;
    double p = minus_one(K.k, e.r);
    p = p + T.lo(j);
    const double q = p * T.hi(j);
    if (x >= K.normal) {
        const double v = q + T.hi(j);
        if (m + 1023 <= 2046) put(out, v * pow2(m));
        else put(out, (v * pow2(1023)) * 2.0);
        return ok;
    }
    const double sc = pow2(m + 60);
    const double A = q * sc;
    const double B = T.hi(j) * sc;
    const double sm = B + A;
    const double down = 0x1p-60;
    if (m + 1083 <= 50) {
        put(out, sm * down);
        return underflow;
    }
    double lo = B - sm;
    lo = A + lo;
    const double K32 = 6442450944.0;
    const double k = sm * K32;
    double h = sm + k;
    h = h - k;
    double l = sm - h;
    l = l + lo;
    const double a = h * down, b = l * down;
    put(out, a + b);
    return underflow;
}

// Infinities and NaNs (exponent field all ones): +0 for -infinity, x * x
// otherwise (+infinity, or the quiet form of a NaN).
NEPA_INLINE void exp_nonfinite(const double* px, double* out) {
    if (bits(*px) == 0xfff0000000000000ull) {
        put(out, 0.0);
    } else {
        const double x = *px;
        put(out, x * x);
    }
}

// The table that exp, expm1 and exp10 share.
NEPA_INLINE const pow2_rel& exp_table() {
    static constexpr pow2_rel T{};
    return T;
}

template <class Kind> NEPA_INLINE int exp_common(const Kind& K, const double* px, double* out) {
    const pow2_rel& T = exp_table();
    const uint64_t b = bits(*px);
    const int E = int(b >> 52) & 0x7ff;
    if (E == 2047) { exp_nonfinite(px, out); return ok; }
    const double x = *px;
    if (E <= 970) { put(out, 1.0 + x); return ok; }
    return exp_finite(K, T, x, out);
}

} // namespace

int exp_special(const double* x, double* r) { return exp_common(kind_e, x, r); }
int exp10_special(const double* x, double* r) { return exp_common(kind_10, x, r); }

// e^x - 1: -1 for every negative argument (-infinity included), where it is
// the correctly rounded value on the flagged range; e^x otherwise, which on
// the flagged range rounds to the same double as e^x - 1.
int expm1_special(const double* x, double* r) {
    if (*x < 0.0) {
        put(r, -1.0);
        return ok;
    }
    return exp_common(kind_e, x, r);
}

int exp2_special(const double* px, double* r) {
    static constexpr pow2_rel T{};
    static constexpr Exp2Core K2{};  // frame/exp_core.h
    const uint64_t b = bits(*px);
    if ((int(b >> 52) & 0x7ff) == 2047) { exp_nonfinite(px, r); return ok; }
    const double x = *px;
    if (x >= 1024.0) { put(r, huge_squared()); return overflow; }
    if (x <= -1075.0) { put(r, tiny_squared()); return underflow; }
    const ExpReduced e = exp_reduce(K2, x);
    const int j = e.N & 63, m = e.N >> 6;
    double p = expb_m1(K2, e.r);
    p = p + T.lo(j);
    double v = p * T.hi(j);
    v = v + T.hi(j);
    if (x < -1022.0) {
        put(r, (pow2(m + 100) * v) * 0x1p-100);
        return underflow;
    }
    if (m + 1023 <= 2046) put(r, pow2(m) * v);
    else put(r, (pow2(1023) * v) * 2.0);
    return ok;
}

// ---------------------------------------------------------------------------
// log, log1p and log10: e log(2) + log(m) with a 65-entry reciprocal table,
// a polynomial alone near 1.
namespace {

struct triples {
    uint64_t t[195];
    NEPA_INLINE double R(int i) const { return from_bits<double>(t[3 * i]); }
    NEPA_INLINE double H(int i) const { return from_bits<double>(t[3 * i + 1]); }
    NEPA_INLINE double L(int i) const { return from_bits<double>(t[3 * i + 2]); }
};

// The front shared by the three routines: non-finite, zero and negative
// arguments, and the prescale of subnormals.  Returns -1 when the argument
// goes on, with x' and the exponent bias set.
NEPA_INLINE int log_front(const double* px, double* out, double& xs, int& bias) {
    const uint64_t b = bits(*px);
    const int E = int(b >> 52) & 0x7ff;
    if (E == 2047) {
        if (b == 0xfff0000000000000ull) { put(out, default_nan<double>()); return domain; }
        const double x = *px;
        put(out, x * x);
        return ok;
    }
    xs = *px;
    bias = 0;
    if (E == 0) {
        xs = xs * 1152921504606846976.0;  // 2^60
        bias = -60;
    }
    if (!(xs > 0.0)) {
        if (xs == 0.0) { put(out, minus_one_over_zero()); return pole; }
        put(out, default_nan<double>());
        return domain;
    }
    return -1;
}

// e, m = set1023(x') and the table index i = round(64 (m - 1)).
NEPA_INLINE void log_split(double xs, int bias, double& e, double& m, int& i) {
    const uint64_t b = bits(xs);
    e = double(int(b >> 52 & 0x7ff) - 1023 + bias);
    m = from_bits<double>((b & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
    i = int(uint32_t(bits(m + 70368744177665.0)) & 0x7f);  // 2^46 + 1
}

// ln(1 + f) ~ f + f^2 (c2 + c3 f + ... + c8 f^6) on |f| <= 5/512
struct log_series {
    double c8 = -0.1250214602960357, c7 = 0.14287568838521461, c6 = -0.16666666518849779,
           c5 = 0.19999999911565072, c4 = -0.25000000000003386, c3 = 0.33333333333334386, c2 = -0.5;
};
constexpr log_series kLn{};
// Its record (frame/poly.h).
constexpr auto log_poly = approx::f64("log and log1p f64 routines", approx::Fn::ln1p, 5.0 / 512)
    .relative("1.469054549501e-19")
    .x(1).vs(2, 1, kLn.c2, kLn.c3, kLn.c4, kLn.c5, kLn.c6, kLn.c7, kLn.c8);

// f^2 P(f): ln(1 + f) less its linear term.
NEPA_INLINE double ln_tail(const log_series& k, double f) {
    return horner(f, k.c8, k.c7, k.c6, k.c5, k.c4, k.c3, k.c2) * f * f;
}

NEPA_INLINE int log_body(double xs, int bias, double* out) {
    static constexpr triples T{{NEPA_LOG_TRIPLES_65}};
    const double fm = xs - 1.0;
    if ((fm < 0 ? -fm : fm) <= 0.009765625) {
        put(out, fm + ln_tail(kLn, fm));
        return ok;
    }
    double e, m;
    int i;
    log_split(xs, bias, e, m, i);
    const double K21 = 2097152.0;
    const double mh = (m + K21) - K21;
    const double ml = m - mh;
    double EH = 0x1.62e42fefa38p-1 * e;
    double EL = e * 0x1.ef35793c7673p-45;
    EH = EH + T.H(i);
    EL = EL + T.L(i);
    double rh = mh * T.R(i);
    rh = rh - 1.0;
    const double rl = T.R(i) * ml;
    const double A = rh + EH;
    const double r = rh + rl;
    const double Bv = rl + EL;
    const double P = ln_tail(kLn, r);
    put(out, A + (Bv + P));
    return ok;
}

} // namespace

int log_special(const double* x, double* r) {
    double xs;
    int bias;
    const int st = log_front(x, r, xs, bias);
    if (st >= 0) return st;
    return log_body(xs, bias, r);
}

int log1p_special(const double* x, double* r) {
    const double y = *x + 1.0;
    double xs;
    int bias;
    const int st = log_front(&y, r, xs, bias);
    if (st >= 0) return st;
    return log_body(xs, bias, r);
}

namespace {

// log10(1 + s/C) ~ s (1 + q1 + q2 s + ... + q8 s^7) on -0.00487 <= s <= 0.00506
struct log10_series {
    double q8 = -43.399453933319151, q7 = 21.537397485614264, q6 = -10.89268808217976,
           q5 = 5.6676005590121257, q4 = -3.0717952611199135, q3 = 1.7758816353485936,
           q2 = -1.1550167667401798, q1 = 0.0016161024074997103;
    double C = 0.43359375;
};
constexpr log10_series kLg{};
// Q(s) = q1 + q2 s + ... + q8 s^7.
NEPA_INLINE double log10_q(const log10_series& k, double s) {
    return horner(s, k.q8, k.q7, k.q6, k.q5, k.q4, k.q3, k.q2, k.q1);
}
// Its record.
constexpr auto log10_poly = approx::f64("log10 f64 routine", approx::Fn::log10_1p, -0.00487, 0.00506)
    .arg(0, kLg.C).relative("6.435537111383e-19")
    .x(1).vs(1, 1, kLg.q1, kLg.q2, kLg.q3, kLg.q4, kLg.q5, kLg.q6, kLg.q7, kLg.q8);

} // namespace

int log10_special(const double* x, double* r) {
    static constexpr triples T{{NEPA_LOG10_TRIPLES_65}};
    double xs;
    int bias;
    const int st = log_front(x, r, xs, bias);
    if (st >= 0) return st;
    const log10_series& k = kLg;
    const double fm = xs - 1.0;
    if ((fm < 0 ? -fm : fm) <= 0.005859375) {
        const double t = fm * k.C;
        put(r, t + log10_q(k, t) * t);
        return ok;
    }
    double e, m;
    int i;
    log_split(xs, bias, e, m, i);
    const double K23 = 8388608.0;
    const double mh = (m + K23) - K23;
    const double ml = m - mh;
    double EH = 0x1.34413509f8p-2 * e;
    double EL = e * (-0x1.80433b83b532ap-44);
    EH = EH + T.H(i);
    EL = EL + T.L(i);
    double rh = mh * T.R(i);
    rh = rh - k.C;
    const double rl = T.R(i) * ml;
    const double s = rh + rl;
    const double Q = log10_q(k, s);
    const double A = EH + rh;
    double Bv = rl * Q;
    Bv = EL + Bv;
    Bv = rl + Bv;
    Bv = Bv + rh * Q;
    put(r, A + Bv);
    return ok;
}

// ---------------------------------------------------------------------------
// log2: classified by the high word; series in x - 1 near 1 (partly in
// two-part arithmetic), a 256-entry table elsewhere.
namespace {

struct log2_tables {
    uint32_t r[256] = {NEPA_LOG2R_RECIP_256};
    uint64_t t[512] = {NEPA_LOG2R_PAIRS_256};
    NEPA_INLINE double rj(int j) const { return double(from_bits<float>(r[j])); }
    NEPA_INLINE double lo(int j) const { return from_bits<double>(t[2 * j]); }
    NEPA_INLINE double hi(int j) const { return from_bits<double>(t[2 * j + 1]); }
};

// The series, 1/ln 2 = L + Lr in two parts, the high one of 17 bits.
struct log2_series {
    double L = 0x1.71547p+0;
    // log2(1 + f) on |f| < 2^-31: L f plus a cubic whose linear term is the rest of 1/ln 2
    double t1 = 0x1.94ae0bf85ddf4p-22, t2 = -0x1.71547652b82fep-1, t3 = 0x1.ec709dc3a03fdp-2;
    // log2(1 + f) on |f| <= 2^-17: L f plus a quartic whose linear term is the rest of 1/ln 2
    double n1 = 0x1.94ae0bf85ddeep-22, n2 = -0x1.71547652b82fep-1, n3 = 0x1.ec709dc3fc94fp-2, n4 = -0x1.7154765323ffep-2;
    // log2(1 + f) on -1/64 <= f < 5/256: f (1/ln 2 + f (-1/(2 ln 2) + P(f))), P of degree 8 from its even
    // and odd parts e and o, 1/ln 2 = L + Lr and -1/(2 ln 2) = h1 + h2 in two parts
    double Lr = 0x1.94ae0bf85ddfap-22, h1 = -0x1.71547p-1, h2 = -0x1.94ae0bf85a8b6p-23;
    double o1 = 0x1.ec709dc3a03fcp-2, e2 = -0x1.71547652b8457p-2, o3 = 0x1.2776c50f00abap-2, e4 = -0x1.ec709dba4bedbp-3;
    double o5 = 0x1.a617605c58a46p-3, e6 = -0x1.7155343f9ebf8p-3, o7 = 0x1.487489b5898b9p-3, e8 = -0x1.227e173413b57p-3;
    // log2(1 + u) on |u| <= 0.00212: L u plus Q(u) of degree 6 (even and odd parts)
    double q1 = 0x1.94ae0bf8613d6p-22, q2 = -0x1.71547652b82fep-1, q3 = 0x1.ec709dc3944e3p-2;
    double q4 = -0x1.71547652a21f9p-2, q5 = 0x1.27772978ff6bcp-2, q6 = -0x1.ec718810d0357p-3;
};
constexpr log2_series kL2{};
// Their records (frame/poly.h).
constexpr auto log2_tiny_poly = approx::f64("log2 f64 routine, |f| < 2^-31", approx::Fn::log2_1p, 0x1p-31)
    .relative("9.17172479225e-24")
    .v(kL2.L, 1).vs(1, 1, kL2.t1, kL2.t2, kL2.t3);
constexpr auto log2_near_poly = approx::f64("log2 f64 routine, |f| <= 2^-17", approx::Fn::log2_1p, 0x1p-17)
    .relative("2.301935140526079e-22")
    .v(kL2.L, 1).vs(1, 1, kL2.n1, kL2.n2, kL2.n3, kL2.n4);
constexpr auto log2_close_poly = approx::f64("log2 f64 routine, -1/64 <= f < 5/256", approx::Fn::log2_1p, -1.0 / 64, 5.0 / 256)
    .relative("7.559037073315e-21")
    .v(kL2.L, 1).v(kL2.Lr, 1).v(kL2.h1, 2).v(kL2.h2, 2)
    .vs(3, 1, kL2.o1, kL2.e2, kL2.o3, kL2.e4, kL2.o5, kL2.e6, kL2.o7, kL2.e8);
constexpr auto log2_table_poly = approx::f64("log2 f64 routine, table path", approx::Fn::log2_1p, 0.00212)
    .relative("5.252264681736e-19")
    .v(kL2.L, 1).vs(1, 1, kL2.q1, kL2.q2, kL2.q3, kL2.q4, kL2.q5, kL2.q6);

NEPA_INLINE double hi32(double v) { return from_bits<double>(bits(v) & 0xffffffff00000000ull); }
// v split into a high part of about 21 bits and the rest: (2^32 + 1) v - 2^32 v.
NEPA_INLINE double split32(double v) {
    const double a = 4294967297.0 * v, b = 4294967296.0 * v;
    return a - b;
}

} // namespace

int log2_special(const double* px, double* out) {
    static constexpr log2_tables T{};
    const log2_series& k = kL2;
    const double L = k.L;
    double x5 = *px - opaque(0.0);
    uint32_t h = uint32_t(bits(x5) >> 32), w = uint32_t(bits(x5));

    if (h >= 0x7ff00000u) {
        const uint32_t ha = h & 0x7fffffffu;
        if (ha > 0x7ff00000u || (ha == 0x7ff00000u && w != 0)) { put(out, x5 * opaque(1.0)); return ok; }
        if (!(h & 0x80000000u)) { put(out, x5); return ok; }
        if (ha == 0 && w == 0) { put(out, minus_one_over_zero()); return pole; }
        put(out, opaque(__builtin_inf()) * opaque(0.0));
        return domain;
    }

    if (h - 0x3fef8000u < 0xd000u) {
        const double fm = x5 + (-1.0);
        const bool close17 = h >= 0x3feffff0u && h <= 0x3ff00007u;
        const uint32_t mid = (h << 11) | (w >> 21);
        if (close17 && (mid == 0x7ffffffeu || mid == 0x7fffffffu || mid == 0x80000000u)) {
            if (h == 0x3ff00000u && w == 0) { put(out, 0.0); return ok; }
            double a = k.t3 * fm;
            const double b = L * fm;
            a = a + k.t2;
            a = a * fm;
            a = a + k.t1;
            a = a * fm;
            put(out, a + b);
            return ok;
        }
        if (close17) {
            const double f2 = fm * fm;
            double p = k.n4 * f2 + k.n2;
            p = p * f2;
            double q = k.n3 * f2 + k.n1;
            q = q * fm;
            p = p + q;
            const double fh = hi32(fm);
            const double fl = fm - fh;
            put(out, fh * L + (p + fl * L));
            return ok;
        }
        const double f2 = fm * fm;
        double Ev = k.e8 * f2 + k.e6;
        Ev = Ev * f2 + k.e4;
        Ev = Ev * f2 + k.e2;
        Ev = Ev * f2;
        double Od = k.o7 * f2 + k.o5;
        Od = Od * f2 + k.o3;
        Od = Od * f2 + k.o1;
        Od = Od * fm;
        const double Pd = Ev + Od;
        const double fh = split32(fm);
        const double fl = fm - fh;
        const double Ph = split32(Pd);
        const double Pl = Pd - Ph;
        const double Ah = Ph + k.h1;
        const double Al = Pl + k.h2;
        const double X = fl * Ah + Al * fm;
        const double AF = Ah * fh;
        const double Bv = X + AF;
        const double Bh = split32(Bv);
        const double Bl = X + (AF - Bh);
        const double Ch = Bh + L;
        const double Cl = Bl + k.Lr;
        const double D = Cl + Ch;
        const double Dh = split32(D);
        const double Dl = Cl + (Ch - Dh);
        put(out, Dh * fh + (fl * Dh + fm * Dl));
        return ok;
    }

    int e = int(h >> 20) - 1023;
    if (h < 0x00100000u) {
        if (h == 0 && w == 0) { put(out, minus_one_over_zero()); return pole; }
        x5 = x5 * 36028797018963968.0;  // 2^55
        h = uint32_t(bits(x5) >> 32);
        w = uint32_t(bits(x5));
        e = int(h >> 20) - 1078;
    }
    const int j = int(h >> 12) & 0xff;
    const double m = from_bits<double>((bits(x5) & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
    const double mh = hi32(m);
    const double ml = m - mh;
    const double Rj = T.rj(j);
    double uh = mh * Rj;
    const double g = ml * Rj;
    uh = uh + (-1.0);
    const double u = uh + g;
    const double u2 = u * u;
    double Qe = k.q6 * u2 + k.q4;
    Qe = Qe * u2 + k.q2;
    Qe = Qe * u2;
    double Qo = k.q5 * u2 + k.q3;
    Qo = Qo * u2 + k.q1;
    Qo = Qo * u;
    const double Q = Qe + Qo;
    const double a = uh * L;
    double b = g * L;
    b = b + Q;
    const double Tc = 4294967296.0;
    const double ah = (Tc + a) - Tc;
    b = b + (a - ah);
    b = b + T.lo(j);
    double c = double(e) + T.hi(j);
    c = c + ah;
    put(out, b + c);
    return ok;
}

} // namespace nepa::explog
