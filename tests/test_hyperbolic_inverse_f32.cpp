// asinh, acosh and atanh, f32: a scalar model of each kernel's steps, run
// with the processor's reciprocal and reciprocal-square-root approximations
// (and then checked bit for bit against every width of both classes) and
// with model approximations at both ends of their bound, 1 -+ 1.5 * 2^-12
// (held to the accuracy bounds).  Exact bits are checked where they hold
// for any approximation: the series, tiny, large and flagged lanes.  Also
// the special-case routines, odd symmetry and NaN payloads.
#include <math.h>
#include <mpfr.h>
#include <stdio.h>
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

namespace {

using namespace nepa;
using nepa::test::Approx;
using nepa::test::expect_all_widths;
using nepa::test::kHigh;
using nepa::test::kLow;
using nepa::test::kMachine;
using nepa::test::f32;

constexpr Cls F = Cls::full, N = Cls::native;
// The helpers below pass values as bit patterns, so signed zeros and NaN payloads count in every
// comparison.
uint32_t b(float v) { return __builtin_bit_cast(uint32_t, v); }
// Masking off low bits truncates the significand toward zero. The masks are chosen so that later
// products fit in 24 bits and are exact: 0xffff0000 leaves 8 significant bits, 0xfffff000 leaves
// 12 and 0xffffe000 leaves 11.
float m(float v, uint32_t k) { return f32(b(v) & k); }

// A square root as an unevaluated sum. A is an exact head, B the share of the low part and corr
// the correction for the seed's error. They stay apart so that model_asinh can subtract 1 from A
// before the small parts are rounded in.
struct Sq { float A, B, corr; };
// Square root of yh + yl from one reciprocal-square-root estimate r, without a divide. yh must
// already be cut to 8 significant bits and be positive. With e = 1 - r^2 (yh + yl), the root is (A
// + B) / sqrt(1 - e), and the binomial series of that factor gives the correction.
Sq seeded(const Approx& ap, int terms, float yh, float yl) {
    const float r = m(ap.rsqrt(yh), 0xffff0000u);
    // Both factors have at most 8 significant bits, so A is exact in 16 and r * A below is exact
    // in 24. If either mask were widened, e would pick up a rounding error as large as the
    // quantity it measures.
    const float A = yh * r, B = r * yl;
    const float e = (1.0f - r * A) - r * B;
    float c;
    // Three terms compute e/2 + 3/8 e^2 + 5/16 e^3 by Horner's rule; otherwise the e/2 term alone
    // is used, which only model_acosh asks for, in the native class.
    if (terms == 3) {
        float t = e * 0.3125f;
        t = t + 0.375f;
        t = t * e;
        t = t + 0.5f;
        c = e * t;
    } else {
        c = e * 0.5f;
    }
    return {A, B, (A + B) * c};
}
// log(1 + uh + ul), the last stage of all three models. 1 + u is split into 2^k times mm with mm
// in about [2/3, 4/3), and the result is k log 2 + log(1 + fr). With big set, u is ignored and w,
// the argument times 2^-30, takes its place. The order of additions must match the kernels, since
// the results are compared by bits.
float log1p_core(bool full, bool big, bool has_lo, float uh, float ul, float w) {
    const float m1 = uh > 1.0f || uh != uh ? uh : 1.0f;  // max(1, u): u on NaN
    const float m2 = uh < 1.0f || uh != uh ? uh : 1.0f;
    // The larger term has to come first: E = m2 + (m1 - v) is sure to recover the rounding error
    // of the sum only when m1 >= m2. For a tiny u, v is just 1 and E carries all of u.
    const float v = m1 + m2;
    const float E = m2 + (m1 - v);
    float lo = has_lo ? E + ul : E;
    float hi = v;
    // For large arguments the result is log(2x) = log(x 2^-30) + 31 log 2. This also discards a u
    // that has become infinite or NaN, because the squares overflow from about 2^64 on.
    if (big) hi = w, lo = 0.0f;
    // Subtracting the bits of 2/3 before the shift makes k change at 2/3 times a power of two,
    // which keeps fr small on both sides of 1. For hi = 3, t is 0x01155555, so k = 2 and mm has
    // bits 0x3f400000, 0.75: 3 = 2^2 * 0.75.
    const int32_t t = int32_t(b(hi) - 0x3f2aaaabu);
    const int32_t k = t >> 23;
    const float mm = f32((uint32_t(t) & 0x007fffffu) + 0x3f2aaaabu);
    // 2^-k, built in the exponent field. It brings lo to the scale of mm, and hi is at least 1 for
    // the callers here, so k is not negative.
    const float P = f32(0x3f800000u - (uint32_t(k) << 23));
    float K = float(k);
    if (big) K = K + 31.0f;
    // mm - 1 is exact for mm in this range, so the low part is added to an unrounded difference.
    const float fr = (mm - 1.0f) + lo * P;
    float p;
    // p approximates (log(1 + fr) - fr) / fr^2, with a constant term of -1/2. Full precision uses
    // degree 7 and native degree 3; the rest of this function is the same for both.
    if (full) {
        p = fr * f32(0x3e0d84ed) + f32(0xbe1ad9e3);
        for (uint32_t c : {0x3e0fcb12u, 0xbe28ad37u, 0x3e4ce190u, 0xbe80058eu, 0x3eaaaa94u, 0xbf000000u}) p = p * fr + f32(c);
    } else {
        p = fr * f32(0x3e612933) + f32(0xbe88e8fe);
        p = p * fr + f32(0x3eaa7160);
        p = p * fr + f32(0xbf000000);
    }
    float g = fr * p;
    g = fr * g;
    // fr + g is summed first, so with K = 0 the small result is not rounded against a larger term.
    return K * f32(0x3f317218) + (fr + g);
}

// asinh(a) = log1p(a + (sqrt(1 + a^2) - 1)) for a = |x|, with the sign put back at the end. For a
// = 0.75 the root is 1.25, so u = 0.75 + 0.25 = 1 and the result is log 2.
float model_asinh(bool full, const Approx& ap, float x) {
    const float a = m(x, 0x7fffffffu);
    const bool big = !(a < 0x1p30f);
    const float xh = m(x, 0xffffe000u);
    // xh has 11 significant bits, so xh * xh is exact. q_lo is the remainder x^2 - xh^2 in
    // factored form, which avoids subtracting two nearly equal squares.
    const float q = xh * xh, q_lo = (xh + x) * (x - xh), x2 = q + q_lo;
    const float S = q + 1.0f, err = q + (1.0f - S), L = err + q_lo;
    const float Sh = m(S, 0xffff0000u), yl = (S - Sh) + L;
    const Sq s = seeded(ap, 3, Sh, yl);
    // Taking 1 from the head A first leaves the small terms intact. Dh + Dl is sqrt(1 + x^2) - 1
    // as a head and a tail.
    const float qq = s.B + s.corr, A1 = s.A - 1.0f, Dh = A1 + qq, Dl = qq + (A1 - Dh);
    // With h = x^2 / 2, sqrt(1 + 2h) - 1 = h - h^2/2 + h^3/2 - ... This replaces the difference
    // above for a up to 0.0625, where the subtraction of 1 would cancel most of the root's
    // accurate bits. At a = 0.0625, h is 0.001953125.
    const float h = 0.5f * x2, h2 = h * h, h3 = h * h2, t = 0.5f * (h3 - h2), P = h + t, Pl = t + (h - P);
    const bool ser = a <= 0.0625f;
    const float Vh = ser ? P : Dh, Vl = ser ? Pl : Dl;
    // a is the larger term here, so the bits lost in uh come back in ul and reach log1p_core as
    // its low part.
    const float uh = a + Vh, ul = (Vh + (a - uh)) + Vl;
    const float l = log1p_core(full, big, true, uh, ul, a * 0x1p-30f);
    return f32((b(x) & 0x80000000u) ^ b(l));
}
// acosh(x) = log1p((x - 1) + sqrt(x^2 - 1)), for x > 1 only. For x = 1.25, d = 0.25 and y =
// 0.5625, the root is 0.75, u = 1 and the result is log 2.
float model_acosh(bool full, const Approx& ap, float x) {
    const bool big = !(x < 0x1p30f);
    // x^2 - 1 is formed as (x - 1)(x + 1), since squaring first would lose the leading bits near
    // 1. As x > 1, y is positive and the seed never sees zero.
    const float d = x - 1.0f, y = d * (x + 1.0f);
    const float yh = m(y, 0xffff0000u), yl = y - yh;
    const Sq s = seeded(ap, full ? 3 : 1, yh, yl);
    const float u = d + ((s.A + s.B) + s.corr);
    return log1p_core(full, big, false, u, 0, x * 0x1p-30f);
}
// atanh(a) = 1/2 log1p(2a / (1 - a)), with the quotient taken from a reciprocal estimate. For a =
// 0.5 the quotient is 2 and the result is log(3) / 2. There is no large-argument path: even at the
// last f32 below 1 the quotient is only about 2^25.
float model_atanh(bool full, const Approx& ap, float x) {
    const float a = m(x, 0x7fffffffu);
    // So small an argument is its own result, bits unchanged, which covers both zeros and the
    // subnormals.
    if (a < 0x1p-103f) return x;
    // t + e is exactly 1 - a. Near 1 the subtraction is exact and e is 0; for small a, e holds
    // what t rounded away.
    const float t = 1.0f - a, e = (1.0f - t) - a;
    const float th = m(t, 0xfffff000u), dl = (t - th) + e;
    const float r = m(ap.rcp(th), 0xfffff000u);
    // r and th have 12 significant bits each, so r * th is exact and eps is the true relative
    // error of r as a reciprocal of 1 - a.
    const float eps = (1.0f - r * th) - r * dl;
    const float n = a + a, nh = m(n, 0xfffff000u), nl = n - nh;
    // 1 / (1 - a) = r / (1 - eps), taken as r (1 + eps + eps^2). qh = r * nh is again exact in 24
    // bits, so all rounding falls in the low part ql.
    const float qh = r * nh, q0 = r * nl, E = eps + eps * eps;
    const float ql = E * qh + (q0 + E * q0);
    const float Q = qh + ql, Ql = ql + (qh - Q);
    const float l = log1p_core(full, false, true, Q, Ql, 0);
    // The factor is +0.5 or -0.5, the sign of x joined to the bits of 0.5, so halving and sign
    // take one multiplication.
    return f32((b(x) & 0x80000000u) ^ 0x3f000000u) * l;
}

// Inputs that go to the special-case routine instead of the kernel's steps. The comparisons are
// negated so that a NaN, for which every ordered comparison is false, is flagged too. For acosh, x
// = 1 is flagged as well, which keeps a zero out of the root.
bool flagged(const std::string& fn, uint32_t x) {
    const float v = f32(x), a = fabsf(v);
    if (fn == "asinh") return !(a <= f32(0x7f7fffff));
    if (fn == "acosh") return !(v <= f32(0x7f7fffff)) || !(v > 1.0f);
    return !(a < 1.0f);
}
uint32_t routine(const std::string& fn, uint32_t x, int* st = nullptr) {
    const float xv = f32(x);
    // A recognisable start value, so a routine that left its output unwritten would show up as a
    // mismatch.
    float r = f32(0x12345678);
    const int s = fn == "asinh" ? hyperbolic::asinhf_special(&xv, &r)
                  : fn == "acosh" ? hyperbolic::acoshf_special(&xv, &r)
                                  : hyperbolic::atanhf_special(&xv, &r);
    if (st) *st = s;
    return b(r);
}
// The expected bits for one lane. Flagged inputs give the same bits whatever ap is, since the
// routine takes no approximation.
uint32_t model(const std::string& fn, bool full, const Approx& ap, uint32_t x) {
    if (flagged(fn, x)) return routine(fn, x);
    const float v = f32(x);
    return b(fn == "asinh" ? model_asinh(full, ap, v) : fn == "acosh" ? model_acosh(full, ap, v) : model_atanh(full, ap, v));
}

// The generator has a fixed seed, so each call returns the same list and failures repeat. The
// first block is raw bit patterns, so NaNs, infinities and subnormals are included.
std::vector<uint32_t> sample(const std::string& fn) {
    std::vector<uint32_t> v;
    std::mt19937 g(31);
    for (int i = 0; i < 20000; ++i) v.push_back(g());
    for (int i = 0; i < 20000; ++i) v.push_back((g() & 0x807fffffu) | ((0x64u + g() % 0x24u) << 23));  // 2^-27 .. 2^9
    for (int i = 0; i < 5000; ++i) v.push_back(0x3f800000u + g() % 0x100000u);                      // just above 1
    for (int i = 0; i < 5000; ++i) v.push_back((0x3f7fffffu - g() % 0x100000u) | (g() & 0x80000000u));  // just below 1
    // Runs of 63 steps on both sides of each edge, among them the series switch 0.0625, the large
    // switch 2^30 and atanh's 2^-103, so that both branches of each comparison are taken.
    for (uint32_t e : {0x3d800000u, 0x4e800000u, 0x0c000000u, 0x33800000u, 0x38d1b717u, 0x3b83126fu})
        for (uint32_t d = 0; d < 64; ++d) v.push_back(e + d), v.push_back(e - d), v.push_back((e + d) | 0x80000000u);
    (void)fn;
    return v;
}

const char* const kFns[] = {"asinh", "acosh", "atanh"};

// With the processor's own approximations the model gives every width's bits.
TEST(InverseF32, KernelsFollowTheirSteps) {
    for (const char* fn : kFns) {
        const auto xs = sample(fn);
        const std::vector<uint64_t> x(xs.begin(), xs.end());
        for (bool full : {true, false}) {
            std::vector<uint64_t> want;
            for (uint32_t v : xs) want.push_back(model(fn, full, kMachine, v));
            expect_all_widths(fn, Elem::f32, full ? F : N, x, want, "model");
        }
    }
}

// Error in ulp against MPFR at 96 bits. The f32 argument converts exactly, so the only reference
// error is the final rounding, far below an f32 ulp.
double ulps(const std::string& fn, uint32_t x, uint32_t got) {
    mpfr_t a;
    mpfr_init2(a, 96);
    mpfr_set_flt(a, f32(x), MPFR_RNDN);
    if (fn == "asinh") mpfr_asinh(a, a, MPFR_RNDN);
    else if (fn == "acosh") mpfr_acosh(a, a, MPFR_RNDN);
    else mpfr_atanh(a, a, MPFR_RNDN);
    const double e = acc::ulp_error(f32(got), a);
    mpfr_clear(a);
    return e;
}
// Relative error against the f64 library function, which is accurate enough for bounds near 1e-4.
// A zero or non-finite reference counts as no error, as the quotient would be meaningless.
double rel(const std::string& fn, uint32_t x, uint32_t got) {
    const double v = double(f32(x));
    const double ref = fn == "asinh" ? ::asinh(v) : fn == "acosh" ? ::acosh(v) : ::atanh(v);
    if (ref == 0 || !isfinite(ref)) return 0;
    return fabs((double(f32(got)) - ref) / ref);
}

// Every approximation within its bound keeps the accuracy: full precision
// within 4 ulp (asinh, acosh) and 5 (atanh), native within its relative
// error, about 1.4e-4 (asinh, atanh) and 1.6e-4 (acosh; 2% allowed over
// these round figures).  The worst cases are printed for the record.
TEST(InverseF32, WithinBoundsForAnyApproximation) {
    for (int i = 0; i < 3; ++i) {
        const std::string fn = kFns[i];
        const double full_bound = acc::bound_of(fn, Elem::f32, Cls::full).ulps;
        const double native_bound = acc::bound_of(fn, Elem::f32, Cls::native).rel;
        auto xs = sample(fn);
        for (uint32_t x = 0x3f800001u; x < 0x3f900000u; x += 97) xs.push_back(x);  // acosh near 1
        for (uint32_t x = 0x38000000u; x < 0x3c000000u; x += 4099) xs.push_back(x);  // 3e-5 .. 8e-3
        for (const Approx* ap : {&kMachine, &kLow, &kHigh}) {
            double wf = 0, wn = 0;
            uint32_t xf = 0, xn = 0;
            for (uint32_t x : xs) {
                // Flagged lanes come from the routines, whose exact results are checked in
                // StatedValues and Routines.
                if (flagged(fn, x)) continue;
                const double ef = ulps(fn, x, model(fn, true, *ap, x));
                const double en = rel(fn, x, model(fn, false, *ap, x));
                if (ef > wf) wf = ef, xf = x;
                // Results below the smallest normal f32 are left out of the native maximum,
                // because the coarse spacing of subnormals alone can exceed a relative bound.
                if (en > wn && fabs(double(f32(model(fn, false, *ap, x)))) >= 0x1p-126) wn = en, xn = x;
            }
            printf("%s, approximation %+d: full %.3f ulp at 0x%08x, native %.3g relative at 0x%08x\n", fn.c_str(),
                   ap->s, wf, xf, wn, xn);
            EXPECT_LE(wf, full_bound) << fn << " " << ap->s;
            EXPECT_LE(wn, native_bound) << fn << " " << ap->s;
        }
    }
}

// Values that hold for any approximation, checked at every width and with
// the model at both ends of the bound.
struct Stated {
    const char* fn;
    std::vector<Cls> cls;
    uint32_t x, want;
};
// Built once, on first use, and shared by reference.
const std::vector<Stated>& stated() {
    static const std::vector<Stated> v = [] {
        std::vector<Stated> s;
        const std::vector<Cls> both = {F, N};
        auto near = [](double y) { return b(float(y)); };
        const uint32_t l31 = near(31 * M_LN2);
        for (uint32_t x : {0x00000000u, 0x80000000u, 0x00000001u, 0x807fffffu, 0x33800000u, 0xb3800000u, 0x2a000000u})
            s.push_back({"asinh", both, x, x});
        // At 2^30 the scaled argument is exactly 1, so k = 0, fr = 0 and K = 31. The result is the
        // single product 31 log 2, whatever the approximation.
        s.push_back({"asinh", both, 0x4e800000u, l31});
        s.push_back({"asinh", both, 0xce800000u, l31 | 0x80000000u});
        s.push_back({"asinh", both, 0x7f7fffffu, near(::asinh(double(f32(0x7f7fffff))))});
        s.push_back({"asinh", both, 0xff7fffffu, near(::asinh(double(f32(0xff7fffff))))});
        s.push_back({"asinh", both, 0x7f800000u, 0x7f800000u});
        s.push_back({"asinh", both, 0xff800000u, 0xff800000u});
        // A signalling NaN comes back quiet with its payload and sign kept: 0x7f800001 becomes
        // 0x7fc00001.
        s.push_back({"asinh", both, 0x7f800001u, 0x7fc00001u});
        s.push_back({"asinh", both, 0xffc01234u, 0xffc01234u});
        s.push_back({"acosh", both, 0x4e800000u, l31});
        s.push_back({"acosh", both, 0x7f7fffffu, near(::acosh(double(f32(0x7f7fffff))))});
        // Everything below 1 gives the default NaN 0xffc00000, and the sign of a zero makes no
        // difference.
        for (uint32_t x : {0x3f7fffffu, 0x00000000u, 0x80000000u, 0xbf800000u, 0xff800000u, 0x00000001u, 0x80000001u})
            s.push_back({"acosh", both, x, 0xffc00000u});
        s.push_back({"acosh", both, 0x3f800000u, 0x00000000u});
        s.push_back({"acosh", both, 0x7f800000u, 0x7f800000u});
        s.push_back({"acosh", both, 0x7f800001u, 0x7fc00001u});
        for (uint32_t x : {0x00000000u, 0x80000000u, 0x00000001u, 0x807fffffu, 0x0bffffffu, 0x8bffffffu, 0x0c000000u})
            s.push_back({"atanh", both, x, x});

        s.push_back({"atanh", both, 0x3f800000u, 0x7f800000u});
        s.push_back({"atanh", both, 0xbf800000u, 0xff800000u});
        for (uint32_t x : {0x3f800001u, 0x40000000u, 0x7f800000u, 0xff800000u, 0xc0000000u})
            s.push_back({"atanh", both, x, 0xffc00000u});
        s.push_back({"atanh", both, 0xff800001u, 0xffc00001u});
        return s;
    }();
    return v;
}

TEST(InverseF32, StatedValues) {
    for (const auto& c : stated())
        for (Cls cl : c.cls) {
            std::vector<uint64_t> x(7, c.x), w(7, c.want);
            expect_all_widths(c.fn, Elem::f32, cl, x, w, "stated");
            for (const Approx* ap : {&kLow, &kHigh})
                EXPECT_EQ(model(c.fn, cl == F, *ap, c.x), c.want) << c.fn << std::hex << " 0x" << c.x << " approx " << ap->s;
        }
}

// Values the notes give for the processor's approximation: checked on this
// machine, and printed for the two ends of the bound.
TEST(InverseF32, NearestValuesOnThisMachine) {
    struct V { const char* fn; uint32_t x; double ref; };
    const V vs[] = {{"asinh", b(1.0f), ::asinh(1.0)}, {"asinh", b(2.0f), ::asinh(2.0)}, {"asinh", b(0.75f), M_LN2},
                    {"acosh", b(2.0f), ::acosh(2.0)},  {"atanh", b(0.5f), ::atanh(0.5)}, {"atanh", b(-0.5f), ::atanh(-0.5)},
                    {"atanh", b(0.25f), ::atanh(0.25)}, {"atanh", 0x3f7fffff, ::atanh(double(f32(0x3f7fffff)))}};
    for (const V& v : vs) {
        // Equality with the nearest f32 is required only for this processor's approximation; at
        // the ends of the bound a differing result is printed, not failed.
        EXPECT_EQ(model(v.fn, true, kMachine, v.x), b(float(v.ref))) << v.fn << std::hex << " 0x" << v.x;
        for (const Approx* ap : {&kLow, &kHigh})
            if (model(v.fn, true, *ap, v.x) != b(float(v.ref)))
                printf("%s(0x%08x): approximation %+d gives 0x%08x, nearest 0x%08x\n", v.fn, v.x, ap->s,
                       model(v.fn, true, *ap, v.x), b(float(v.ref)));
    }
    // atanh(2^-24): with u = 2^-23 (1 + 2^-24) split as 2^-23 + 2^-47, the
    // reduced argument f = 2^-23 + 2^-47 is a tie that rounds to 2^-23, and
    // f + f^2 p(f) lands one unit below 2^-23 unless the approximation leaves
    // a low part just above the tie: the result is 2^-24 or the f32 below.
    for (Cls c : {F, N})
        for (const Approx* ap : {&kMachine, &kLow, &kHigh})
            for (uint32_t s : {0u, 0x80000000u}) {
                const uint32_t r = model("atanh", c == F, *ap, 0x33800000u | s);
                EXPECT_TRUE(r == (0x33800000u | s) || r == (0x337fffffu | s)) << std::hex << r;
                if (s == 0 && c == F) printf("atanh(2^-24), approximation %+d: 0x%08x\n", ap->s, r);
            }
    // The full model's value is expected from both classes, so the native kernels must agree with
    // it here bit for bit.
    std::vector<uint64_t> x(16, 0x33800000u), w(16, model("atanh", true, kMachine, 0x33800000u));
    expect_all_widths("atanh", Elem::f32, F, x, w, "2^-24");
    expect_all_widths("atanh", Elem::f32, N, x, w, "2^-24");
    // Series switch of asinh at 0.0625, and the ordinary path just below 2^30.
    EXPECT_EQ(model("asinh", true, kMachine, 0x4e7fffffu), b(float(31 * M_LN2)));
    // One step below 2^30 the ordinary path must meet the large path's value: the change in the
    // logarithm is about 6e-8, while f32 values near 21.5 are 2^-19 apart.
    EXPECT_EQ(model("acosh", true, kMachine, 0x4e7fffffu), b(float(31 * M_LN2)));
    EXPECT_EQ(model("acosh", true, kMachine, 0x3f800001u), 0x39ffffffu);  // just below 2^-11
}

TEST(InverseF32, Routines) {
    struct R { const char* fn; uint32_t x, r; int st; };
    // The status is 1 for a number outside the domain and 2 for atanh's infinities at +-1. It is 0
    // for other results, including a NaN passed through from the input.
    const R rs[] = {
        {"asinh", 0x7f800000, 0x7f800000, 0}, {"asinh", 0xff800000, 0xff800000, 0}, {"asinh", 0x7f800001, 0x7fc00001, 0},
        {"acosh", 0x3f800000, 0x00000000, 0}, {"acosh", 0x7f800000, 0x7f800000, 0}, {"acosh", b(0.5f), 0xffc00000, 1},
        {"acosh", 0x00000000, 0xffc00000, 1}, {"acosh", 0x80000000, 0xffc00000, 1}, {"acosh", 0xbf800000, 0xffc00000, 1},
        {"acosh", 0xff800000, 0xffc00000, 1}, {"acosh", 0xffa00001, 0xffe00001, 0}, {"atanh", 0x3f800000, 0x7f800000, 2},
        {"atanh", 0xbf800000, 0xff800000, 2}, {"atanh", b(1.5f), 0xffc00000, 1}, {"atanh", b(-2.0f), 0xffc00000, 1},
        {"atanh", 0x7f800000, 0xffc00000, 1}, {"atanh", 0xff800000, 0xffc00000, 1}, {"atanh", 0x7fa00001, 0x7fe00001, 0},
    };
    for (const R& r : rs) {
        int st = -1;
        EXPECT_EQ(routine(r.fn, r.x, &st), r.r) << r.fn << std::hex << " 0x" << r.x;
        EXPECT_EQ(st, r.st) << r.fn << std::hex << " 0x" << r.x;
    }
}

TEST(InverseF32, OddBitForBit) {
    for (const char* fn : {"asinh", "atanh"})
        for (Cls c : {F, N}) {
            // Entries at the same index differ only in sign. NaNs are left out, but infinity stays
            // in.
            std::vector<uint64_t> pos, neg;
            for (uint32_t v : sample(fn))
                if (!(v >> 31) && v <= 0x7f800000u) pos.push_back(v), neg.push_back(v | 0x80000000u);
            const auto ex = nepa::test::family(fn, Elem::f32, c)[5];
            const auto p = nepa::test::run(*ex, {pos}).r, n = nepa::test::run(*ex, {neg}).r;
            for (size_t i = 0; i < pos.size(); ++i)
                if (!(std::string(fn) == "atanh" && pos[i] >= 0x3f800000u))  // poles and domain errors differ by sign
                    ASSERT_EQ(n[i], p[i] | 0x80000000u) << fn << std::hex << " 0x" << pos[i];
        }
}

} // namespace
