// asinh, acosh and atanh, f64: a scalar model of each kernel's steps, run
// with the processor's reciprocal and reciprocal-square-root approximations
// (checked bit for bit against every width of both classes) and with model
// approximations at both ends of their bound, 1 -+ 1.5 * 2^-12 (held to the
// accuracy bounds, worst cases printed).  Exact bits where they hold for any
// approximation (series, tiny, large and flagged lanes); the special-case
// routines; the copies of the rounded-reciprocal log table against the
// logarithm's own.
#include <math.h>
#include <mpfr.h>
#include <stdio.h>
#include <string.h>
#include <xmmintrin.h>

#include <random>
#include <string>
#include <vector>

#include "tests/hyperbolic_support.h"
#include "tests/support/lanes.h"
#include "tests/support/support.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

// The special-case routines, linked from the library's own objects.
#include "hyperbolic/hyperbolic.h"
#include "rrlog_e_f64_acosh.h"
#include "rrlog_e_f64_acosh_native.h"
#include "rrlog_e_f64_asinh.h"
#include "rrlog_e_f64_asinh_native.h"
#include "rrlog_e_f64_atanh.h"
#include "rrlog_e_f64_atanh_native.h"
#include "rrlog_e_f64_log.h"

namespace {

using namespace nepa;
using nepa::test::Approx;
using nepa::test::expect_all_widths;
using nepa::test::kHigh;
using nepa::test::kLow;
using nepa::test::kMachine;
using nepa::test::f64;

constexpr Cls F = Cls::full, N = Cls::native;
uint64_t b(double v) { return __builtin_bit_cast(uint64_t, v); }
double m(double v, uint64_t k) { return f64(b(v) & k); }

constexpr uint64_t kLog[513] = {NEPA_RRLOG_E_LOG};

struct Root { double S_hi, S_lo, p; };
Root sqrt_core(const Approx& ap, int n, double s, double s_low, bool has_low) {
    const double s_hi = m(s, 0xffffffffff000000ull);
    double s_lo = s - s_hi;
    if (has_low) s_lo = s_lo + s_low;
    const double y = m(double(ap.rsqrt(float(s_hi))), 0xfffffe0000000000ull);
    const double S_hi = s_hi * y, S_lo = s_lo * y;
    const double e = (1.0 - S_hi * y) - S_lo * y;
    const double cs[] = {0.24609375, 0.2734375, 0.3125, 0.375, 0.5};
    double t = cs[5 - n] * e;
    for (int i = 6 - n; i < 5; ++i) t = (t + cs[i]) * (i < 4 ? e : 1.0);
    return {S_hi, S_lo, t * e};
}
double log1p_core(const Approx& ap, bool full, bool big, bool err, double u, double w) {
    const double m1 = u > 1.0 || u != u ? u : 1.0, m2 = u < 1.0 || u != u ? u : 1.0;
    const double v = m1 + m2;
    double v_hi = v;
    if (full && !(fabs(u) < 0x1p-31)) v_hi = m(v, 0xfffffffffffffc00ull);
    const double v_lo = m2 + (m1 - v_hi);
    double hi = v_hi, lo = v_lo, inc = 0;
    if (big) hi = w, lo = 0, inc = 31;
    const double mm = f64((b(hi) & 0x000fffffffffffffull) | 0x3f50000000000000ull);
    const double R = nearbyint(double(ap.rcp(float(mm))));
    const double E = double(int32_t(b(hi) >> 52));
    const double G = f64(0x7f40000000000000ull - (b(hi) & 0x7ff0000000000000ull));
    const double F = G * R;
    const double r_hi = hi * F - 1.0, r_lo = lo * F, r = r_hi + r_lo;
    const double k = (E + inc) - (R > 724.0 ? 1023.0 : 1022.0);
    const double T = f64(kLog[int(R) - 512]);
    const double r2 = r * r;
    const double c2 = f64(0xbfdffffffffff81full), c3 = f64(0x3fd55555555543c5ull);
    const double c4 = f64(0xbfd0000148058ee1ull), c5 = f64(0x3fc9999cacdb4d0aull), l2 = f64(0x3fe62e42fefa39efull);
    if (full) {
        const double A = c5 * r + c4, Bq = c3 * r + c2, Q = A * r2 + Bq;
        const double P = err ? r + (r2 * Q + (r_lo - (r - r_hi))) : r + r2 * Q;
        return (P + T) + k * l2;
    }
    const double Bq = c3 * r + c2;
    return Bq * r2 + ((r + T) + k * l2);
}
double model_asinh(bool full, const Approx& ap, double x) {
    const double a = fabs(x);
    const bool big = !(a < 0x1p30);
    const double xh = m(x, 0xfffffffff8000000ull), xl = x - xh, x2h = xh * xh, c = (x + xh) * xl;
    const double s = x2h + 1.0, s_low = ((1.0 - s) + x2h) + c, x2 = x2h + c;
    const Root q = sqrt_core(ap, 5, s, s_low, true);
    const double D = (q.p * (q.S_hi + q.S_lo) + q.S_lo) + (q.S_hi - 1.0);
    const double t = 0.5 * x2, t2 = t * t, t3 = t * t2, Ds = t + (t3 - t2) * 0.5;
    const double u = a + (a <= 0x1p-9 ? Ds : D);
    const double l = log1p_core(ap, full, big, false, u, a * 0x1p-30);
    return f64((b(x) & 0x8000000000000000ull) ^ b(l));
}
double model_acosh(bool full, const Approx& ap, double x) {
    const double d = x - 1.0, q = x + 1.0, t = d * q;
    const Root r = sqrt_core(ap, full ? 5 : 2, t, 0, false);
    const double S = r.S_hi + r.S_lo, W = S + S * r.p;
    return log1p_core(ap, full, !(x < 0x1p30), full, d + W, x * 0x1p-30);
}
double model_atanh(bool full, const Approx& ap, double x) {
    const double a = fabs(x);
    if (a < 0x1p-970) return x;
    const double D = 1.0 - a, e = (1.0 - D) - a, D_hi = m(D, 0xfffffffffffff000ull), D_lo = (D - D_hi) + e;
    const double Nn = a + a, N_hi = m(Nn, 0xfffffffffffff000ull), N_lo = Nn - N_hi;
    const double R = m(double(ap.rcp(float(D_hi))), 0xfffffe0000000000ull);
    const double eps = (1.0 - R * D_hi) - R * D_lo;
    const double Q_hi = R * N_hi, Q_lo = R * N_lo, e2 = eps * eps, e3 = eps * e2;
    const double S = eps + (eps + e3) * (eps + e2);
    const double q = Q_hi + (S * Q_hi + (S * Q_lo + Q_lo));
    const double L = log1p_core(ap, full, false, false, q, 0);
    return f64(b(0.5) | (b(x) & 0x8000000000000000ull)) * L;
}

bool flagged(const std::string& fn, uint64_t x) {
    const double v = f64(x), a = fabs(v);
    if (fn == "asinh") return !(a <= 1.7976931348623157e308);
    if (fn == "acosh") return !(v > 1.0) || !(v <= 1.7976931348623157e308);
    return !(a < 1.0);
}
uint64_t routine(const std::string& fn, uint64_t x, int* st = nullptr) {
    const double xv = f64(x);
    double r = f64(0x123456789abcdefull);
    const int s = fn == "asinh" ? hyperbolic::asinh_special(&xv, &r)
                  : fn == "acosh" ? hyperbolic::acosh_special(&xv, &r)
                                  : hyperbolic::atanh_special(&xv, &r);
    if (st) *st = s;
    return b(r);
}
uint64_t model(const std::string& fn, bool full, const Approx& ap, uint64_t x) {
    if (flagged(fn, x)) return routine(fn, x);
    const double v = f64(x);
    return b(fn == "asinh" ? model_asinh(full, ap, v) : fn == "acosh" ? model_acosh(full, ap, v) : model_atanh(full, ap, v));
}

std::vector<uint64_t> sample() {
    std::vector<uint64_t> v;
    std::mt19937_64 g(41);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 8000; ++i) v.push_back(g());
    for (int i = 0; i < 8000; ++i) v.push_back(b((g() & 1 ? -1 : 1) * ldexp(1 + u(g), -30 + int(g() % 40))));
    for (int i = 0; i < 4000; ++i) v.push_back(b(1 + ldexp(u(g), -int(g() % 52))));
    for (int i = 0; i < 4000; ++i) v.push_back(b((g() & 1 ? -1 : 1) * (1 - ldexp(u(g), -int(g() % 53)))));
    for (int i = 0; i < 4000; ++i) v.push_back(b((g() & 1 ? -1 : 1) * (1e-4 + 4e-3 * u(g))));
    for (double e : {0x1p-9, 0x1p30, 0x1p-970, 0x1p-31})
        for (int d = -32; d <= 32; ++d) v.push_back(b(e) + uint64_t(int64_t(d))), v.push_back((b(e) + uint64_t(int64_t(d))) | 0x8000000000000000ull);
    return v;
}

const char* const kFns[] = {"asinh", "acosh", "atanh"};

TEST(InverseF64, KernelsFollowTheirSteps) {
    const auto x = sample();
    for (const char* fn : kFns)
        for (bool full : {true, false}) {
            std::vector<uint64_t> want;
            for (uint64_t v : x) want.push_back(model(fn, full, kMachine, v));
            expect_all_widths(fn, Elem::f64, full ? F : N, x, want, "model");
        }
}

double err_ulp(const std::string& fn, double x, double got) {
    mpfr_t a;
    mpfr_init2(a, 160);
    mpfr_set_d(a, x, MPFR_RNDN);
    if (fn == "asinh") mpfr_asinh(a, a, MPFR_RNDN);
    else if (fn == "acosh") mpfr_acosh(a, a, MPFR_RNDN);
    else mpfr_atanh(a, a, MPFR_RNDN);
    const double e = acc::ulp_error(got, a);
    mpfr_clear(a);
    return e;
}
double err_rel(const std::string& fn, double x, double got) {
    const long double ref = fn == "asinh" ? asinhl(x) : fn == "acosh" ? acoshl(x) : atanhl(x);
    if (ref == 0 || !isfinite(double(ref))) return 0;
    return double(fabsl((got - ref) / ref));
}

// With this machine's approximations full precision stays within 4 ulp
// (asinh, acosh) and 5 (atanh), and the native classes within asinh 2^-34,
// acosh 2.4e-9 and atanh 1e-9 relative.  At the ends of the approximations'
// bound the steps give less where R falls one off the nearest integer and
// the table entry and r nearly cancel: asinh and atanh about 6 ulp near
// |x| = 1e-4 (native about 1.1e-9), acosh about 4.4 ulp just above 1 with
// a reciprocal 1.5 * 2^-12 low.  Those are held to what the steps give.  The
// square root's five-term correction leaves out 231/1024 e^6, below 2^-56
// relative, for any seed within the bound.
TEST(InverseF64, WithinBoundsForAnyApproximation) {
    const double fb_edge[] = {7, 5, 7}, nb_edge[] = {1.2e-9, 0, 1.2e-9};  // acosh native: within its bound
    auto xs = sample();
    std::mt19937_64 g(3);
    for (int i = 0; i < 20000; ++i) xs.push_back(b((1e-4 + 4e-3 * double(g() >> 11) * 0x1p-53) * (g() & 1 ? 1 : -1)));
    for (int i = 0; i < 3; ++i) {
        const std::string fn = kFns[i];
        const double fb = acc::bound_of(fn, Elem::f64, Cls::full).ulps, nb = acc::bound_of(fn, Elem::f64, Cls::native).rel;
        for (const Approx* ap : {&kMachine, &kLow, &kHigh}) {
            double wf = 0, wn = 0, xf = 0, xn = 0;
            for (uint64_t x : xs) {
                if (flagged(fn, x)) continue;
                const double ef = err_ulp(fn, f64(x), f64(model(fn, true, *ap, x)));
                const double en = err_rel(fn, f64(x), f64(model(fn, false, *ap, x)));
                if (ef > wf) wf = ef, xf = f64(x);
                if (en > wn) wn = en, xn = f64(x);
            }
            printf("%s, approximation %+d: full %.3f ulp at %.17g, native %.3g relative at %.17g\n", fn.c_str(), ap->s, wf,
                   xf, wn, xn);
            EXPECT_LE(wf, ap->s ? fb_edge[i] : fb) << fn << " " << ap->s;
            EXPECT_LE(wn, ap->s && nb_edge[i] ? nb_edge[i] : nb) << fn << " " << ap->s;
        }
    }
}

TEST(InverseF64, StatedValues) {
    struct S { const char* fn; uint64_t x, want; };
    const uint64_t nan = 0xfff8000000000000ull, l31 = b(31.0 * f64(0x3fe62e42fefa39efull));
    const S ss[] = {
        {"asinh", 0, 0}, {"asinh", 0x8000000000000000ull, 0x8000000000000000ull}, {"asinh", 1, 1},
        {"asinh", b(1e-300), b(1e-300)}, {"asinh", b(-0x1p-30), b(-0x1p-30)}, {"asinh", b(0x1p30), l31},
        {"asinh", b(-0x1p30), l31 | 0x8000000000000000ull}, {"asinh", b(0.75), 0x3fe62e42fefa39efull},
        {"asinh", 0x7ff0000000000000ull, 0x7ff0000000000000ull}, {"asinh", 0xfff0000000000000ull, 0xfff0000000000000ull},
        {"asinh", 0x7ff0000000000001ull, 0x7ff8000000000001ull},
        {"acosh", b(1.0), 0}, {"acosh", b(0x1p30), l31}, {"acosh", 0x3fefffffffffffffull, nan}, {"acosh", 0, nan},
        {"acosh", 0x8000000000000000ull, nan}, {"acosh", b(-1.0), nan}, {"acosh", 0xfff0000000000000ull, nan},
        {"acosh", 1, nan}, {"acosh", 0x7ff0000000000000ull, 0x7ff0000000000000ull},
        {"acosh", 0xfff4000000000001ull, 0xfffc000000000001ull},
        {"atanh", 0, 0}, {"atanh", 0x8000000000000000ull, 0x8000000000000000ull}, {"atanh", 1, 1},
        {"atanh", 0x8000000000000001ull, 0x8000000000000001ull}, {"atanh", 0x0010000000000000ull, 0x0010000000000000ull},
        {"atanh", 0x034fffffffffffffull, 0x034fffffffffffffull}, {"atanh", 0x834fffffffffffffull, 0x834fffffffffffffull},
        {"atanh", b(1.0), 0x7ff0000000000000ull}, {"atanh", b(-1.0), 0xfff0000000000000ull},
        {"atanh", 0x3ff0000000000001ull, nan}, {"atanh", b(-2.0), nan}, {"atanh", 0x7ff0000000000000ull, nan},
        {"atanh", 0xfff0000000000000ull, nan}, {"atanh", 0x7ff4000000000001ull, 0x7ffc000000000001ull},
    };
    for (const S& s : ss)
        for (Cls c : {F, N}) {
            expect_all_widths(s.fn, Elem::f64, c, std::vector<uint64_t>(7, s.x), std::vector<uint64_t>(7, s.want), "stated");
            for (const Approx* ap : {&kLow, &kHigh})
                EXPECT_EQ(model(s.fn, c == F, *ap, s.x), s.want) << s.fn << std::hex << " 0x" << s.x << " approx " << ap->s;
        }
    // 2^-970 takes the main path and still gives itself; 1 - 2^-53 the
    // nearest to its atanh in both classes.
    for (const Approx* ap : {&kMachine, &kLow, &kHigh})
        for (bool full : {true, false}) {
            EXPECT_EQ(model("atanh", full, *ap, b(0x1p-970)), b(0x1p-970));
            EXPECT_EQ(model("atanh", full, *ap, 0x3fefffffffffffffull), b(double(atanhl(f64(0x3fefffffffffffffull)))));
            EXPECT_EQ(model("atanh", full, *ap, 0xbfefffffffffffffull), b(double(atanhl(f64(0xbfefffffffffffffull)))));
        }
    // The largest finite acosh and asinh stay on the fast path (about 710.5).
    for (const char* fn : {"acosh", "asinh"})
        for (const Approx* ap : {&kMachine, &kLow, &kHigh})
            EXPECT_LT(err_ulp(fn, f64(0x7fefffffffffffffull), f64(model(fn, true, *ap, 0x7fefffffffffffffull))), 1.0) << fn;
}

// Values the notes give for the processor's approximation (an ulp or two
// may differ on another processor): checked on this machine, the two ends of
// the bound printed.
TEST(InverseF64, ValuesOnThisMachine) {
    struct V { const char* fn; double x; int ulps; };  // ulps: distance in magnitude from the nearest f64
    const V vs[] = {{"atanh", 0x1p-31, 0}, {"atanh", 0.9, 0}, {"atanh", 1e-5, 1}, {"atanh", 0.5, -1}, {"atanh", -0.5, -1}};
    for (const V& v : vs) {
        const double nearest = double(atanhl((long double)v.x));
        const int64_t want = int64_t(b(nearest)) + v.ulps;  // in magnitude
        EXPECT_EQ(int64_t(model(v.fn, true, kMachine, b(v.x))), want) << v.fn << "(" << v.x << ")";
        for (const Approx* ap : {&kLow, &kHigh})
            printf("%s(%.17g), approximation %+d: %+lld units from the nearest f64\n", v.fn, v.x, ap->s,
                   (long long)(int64_t(model(v.fn, true, *ap, b(v.x))) - int64_t(b(nearest))));
    }
    // 0.75 about 1.3 ulp below the exact value; native 0.5 within 2e-13 of full.
    EXPECT_LT(err_ulp("atanh", 0.75, f64(model("atanh", true, kMachine, b(0.75)))), 1.6);
    EXPECT_LT(fabs(f64(model("atanh", false, kMachine, b(0.5))) - f64(model("atanh", true, kMachine, b(0.5)))), 2e-13);
    // acosh 1.25 (u = 1) and 2^30 less one unit: about ln 2 and 31 ln 2.
    EXPECT_LT(err_ulp("acosh", 1.25, f64(model("acosh", true, kMachine, b(1.25)))), 1.0);
    EXPECT_LT(err_ulp("acosh", f64(b(0x1p30) - 1), f64(model("acosh", true, kMachine, b(0x1p30) - 1))), 1.0);
    EXPECT_LT(err_ulp("acosh", 1 + 0x1p-52, f64(model("acosh", true, kMachine, b(1 + 0x1p-52)))),
              acc::bound_of("acosh", Elem::f64, Cls::full).ulps);
}

TEST(InverseF64, Routines) {
    struct R { const char* fn; uint64_t x, r; int st; };
    const uint64_t nan = 0xfff8000000000000ull;
    const R rs[] = {
        {"asinh", 0x7ff0000000000000ull, 0x7ff0000000000000ull, 0}, {"asinh", 0xfff0000000000000ull, 0xfff0000000000000ull, 0},
        {"asinh", 0xfff0000000000001ull, 0xfff8000000000001ull, 0}, {"acosh", b(1.0), 0, 0},
        {"acosh", 0x7ff0000000000000ull, 0x7ff0000000000000ull, 0}, {"acosh", b(0.5), nan, 1}, {"acosh", 0, nan, 1},
        {"acosh", 0xfff0000000000000ull, nan, 1}, {"acosh", 0x7ff8000000000123ull, 0x7ff8000000000123ull, 0},
        {"atanh", b(1.0), 0x7ff0000000000000ull, 2}, {"atanh", b(-1.0), 0xfff0000000000000ull, 2},
        {"atanh", b(1.5), nan, 1}, {"atanh", 0xfff0000000000000ull, nan, 1}, {"atanh", 0x7ff0000000000001ull, 0x7ff8000000000001ull, 0},
    };
    for (const R& r : rs) {
        int st = -1;
        EXPECT_EQ(routine(r.fn, r.x, &st), r.r) << r.fn << std::hex << " 0x" << r.x;
        EXPECT_EQ(st, r.st) << r.fn << std::hex << " 0x" << r.x;
    }
}

// Each block's copy of the rounded-reciprocal log table is the logarithm's,
// bit for bit (-0 at entry 0, +0 at entry 512).
TEST(InverseF64, LogTableCopies) {
    const uint64_t copies[6][513] = {{NEPA_RRLOG_E_ASINH}, {NEPA_RRLOG_E_ASINH_NATIVE}, {NEPA_RRLOG_E_ACOSH},
                                     {NEPA_RRLOG_E_ACOSH_NATIVE}, {NEPA_RRLOG_E_ATANH}, {NEPA_RRLOG_E_ATANH_NATIVE}};
    for (const auto& c : copies) EXPECT_EQ(memcmp(c, kLog, sizeof kLog), 0);
    EXPECT_EQ(kLog[0], 0x8000000000000000ull);
    EXPECT_EQ(kLog[512], 0u);
}

TEST(InverseF64, OddBitForBit) {
    for (const char* fn : {"asinh", "atanh"})
        for (Cls c : {F, N}) {
            std::vector<uint64_t> pos, neg;
            for (uint64_t v : sample())
                if (!(v >> 63) && v <= 0x7ff0000000000000ull && !(std::string(fn) == "atanh" && v >= 0x3ff0000000000000ull))
                    pos.push_back(v), neg.push_back(v | 0x8000000000000000ull);
            const auto ex = nepa::test::family(fn, Elem::f64, c)[5];
            const auto p = nepa::test::run(*ex, {pos}).r, n = nepa::test::run(*ex, {neg}).r;
            for (size_t i = 0; i < pos.size(); ++i) ASSERT_EQ(n[i], p[i] | 0x8000000000000000ull) << fn << std::hex << " 0x" << pos[i];
        }
}

} // namespace
