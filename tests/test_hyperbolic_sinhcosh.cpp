// sinh and cosh, f32 and f64: stated values at every width and lane, the
// lane-mask bounds on both sides, a scalar model of each fast path checked
// bit for bit on a sample at every width, the special-case routines (values
// and statuses), odd and even symmetry bit for bit, NaN payloads, and the
// native classes held to their bounds.
#include <fenv.h>
#include <math.h>
#include <mpfr.h>
#include <stdio.h>

#include <random>
#include <string>
#include <vector>

#include "tests/hyperbolic_support.h"
#include "tests/support/lanes.h"
#include "tests/support/support.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

// The special-case routines, linked from the library's own objects, to read
// their statuses and to compare flagged lanes with them; the generated rows.
#include "frame/status.h"
#include "hyperbolic/hyperbolic.h"
#include "hyperbolic_tables.h"

namespace {

using namespace nepa;
using nepa::test::expect_all_widths;
using nepa::test::expect_cases;
using nepa::test::f32;
using nepa::test::f64;

constexpr Cls F = Cls::full, N = Cls::native;
const int kWidths[] = {1, 2, 3, 4, 8, 16};
uint32_t b(float v) { return __builtin_bit_cast(uint32_t, v); }
uint64_t b(double v) { return __builtin_bit_cast(uint64_t, v); }

// ---------------------------------------------------------------------------
// Scalar models of the fast paths, step by step.

float modelf(bool odd, bool full, float x) {
    const uint32_t xb = b(x), sg = xb & 0x80000000u;
    const float a = f32(xb & 0x7fffffffu);
    const float t = a * f32(0x3fb8aa3b) + f32(0x4b400000);
    const float n = t - f32(0x4b400000);
    const float r = (a - n * f32(0x3f317000)) - n * f32(0x3805fdf4);
    const uint32_t k = b(t) << 23;
    const float A = f32(0x3f000000u + k), B = f32(0x3f000000u - k);
    const float P = A + B, M = A - B, r2 = r * r;
    float y;
    if (full) {
        const float S = r + (((f32(0x3c091461) * r2 + f32(0x3e2aaa57)) * r2) * r);
        const float C = (((f32(0x3ab6a8a3) * r2 + f32(0x3d2aaa72)) * r2) + f32(0x3f000000)) * r2;
        y = odd ? M + ((P * S) + (C * M)) : P + ((M * S) + (C * P));
    } else {
        const float s = f32(0x3e2ccd2e) * r2 + f32(0x3f7ffbc9);
        const float c = f32(0x3d2ca395) * r2 + f32(0x3efffb2f);
        y = odd ? M + r * (((c * M) * r) + (s * P)) : P + r * (((c * P) * r) + (s * M));
    }
    return odd ? f32(b(y) | sg) : y;
}

// Whether the f32 kernels flag x, from the bounds: sinh above 0x42aeac4e,
// cosh from it, by the integer order of |x|'s pattern.
bool flaggedf(bool odd, uint32_t x) {
    const uint32_t a = x & 0x7fffffffu;
    return odd ? a > 0x42aeac4eu : a >= 0x42aeac4eu;
}

struct Routed32 {
    uint32_t r;
    int st;
};
Routed32 routinef(bool odd, uint32_t x) {
    const float xv = f32(x);
    float r = f32(0x12345678);
    const int st = odd ? hyperbolic::sinhf_special(&xv, &r) : hyperbolic::coshf_special(&xv, &r);
    return {b(r), st};
}

// A sample: every binade, dense near 0 and near the bounds, specials.
std::vector<uint32_t> samplef() {
    std::vector<uint32_t> v;
    std::mt19937 g(2024);
    for (int i = 0; i < 20000; ++i) v.push_back(g());
    for (int i = 0; i < 20000; ++i) v.push_back((g() & 0x807fffffu) | ((0x70u + g() % 0x16u) << 23));  // 2^-15 .. 2^7
    for (uint32_t e : {0x42aeac4eu, 0x42b2d4fdu, 0x39e66666u, 0x3eb17218u, 0x3f317218u})
        for (uint32_t d = 0; d < 200; ++d)
            for (uint32_t s : {0u, 0x80000000u}) v.push_back((e + d) | s), v.push_back((e - d) | s);
    for (uint32_t x : {0x00000000u, 0x80000000u, 0x00000001u, 0x807fffffu, 0x7f800000u, 0xff800000u, 0x7fc00000u,
                       0xffa12345u, 0x7f812345u, 0x7f7fffffu})
        v.push_back(x);
    return v;
}

// ---------------------------------------------------------------------------
// f32

TEST(SinhCoshF32, StatedValues) {
    const uint32_t s20n = b(float(0x1p-20 * double(f32(0x3f7ffbc9))));
    for (Cls c : {F, N}) {
        expect_cases("sinh", Elem::f32, c,
                     {{0x00000000, 0x00000000}, {0x80000000, 0x80000000}, {0x42b2d4fc, 0x7f7fffec},
                      {0x42b2d4fd, 0x7f800000}, {0xc2b2d4fd, 0xff800000}, {b(88.0f), 0x7e7882b7},
                      {0x42aeac4f, 0x7dffffb4}, {0xc2aeac4f, 0xfdffffb4}, {0x7f800000, 0x7f800000},
                      {0xff800000, 0xff800000}, {0x7fa00001, 0x7fe00001}, {0xffc12345, 0xffc12345},
                      {0x00000001, 0x00000001}, {0x80000400, 0x80000400}});
        expect_cases("cosh", Elem::f32, c,
                     {{0x00000000, 0x3f800000}, {0x80000000, 0x3f800000}, {b(3.4e-4f), 0x3f800000},
                      {b(-3.4e-4f), 0x3f800000}, {0x42b2d4fc, routinef(false, 0x42b2d4fc).r},
                      {0x42b2d4fd, 0x7f800000}, {0xc2b2d4fd, 0x7f800000}, {0x7f800000, 0x7f800000},
                      {0xff800000, 0x7f800000}, {0x7fa00001, 0x7fe00001}, {0xffc12345, 0xffc12345}});
    }
    // Full precision: sinh gives x itself below about 4.4e-4.
    expect_cases("sinh", Elem::f32, F,
                 {{b(1e-4f), b(1e-4f)}, {b(-4.3e-4f), b(-4.3e-4f)}, {b(1e-30f), b(1e-30f)}, {0x007fffff, 0x007fffff},
                  {0x00800000, 0x00800000}});
    // Native: small normal arguments come back times NS0; tiny subnormals unchanged.
    expect_cases("sinh", Elem::f32, N,
                 {{b(0x1p-20f), s20n}, {b(-0x1p-20f), s20n | 0x80000000u}, {b(1e-42f), b(1e-42f)}});
}

TEST(SinhCoshF32, FastPathFollowsItsSteps) {
    const auto xs = samplef();
    std::vector<uint64_t> x(xs.begin(), xs.end());
    for (bool odd : {true, false})
        for (bool full : {true, false}) {
            std::vector<uint64_t> want;
            for (uint32_t v : xs)
                want.push_back(flaggedf(odd, v) ? routinef(odd, v).r : b(modelf(odd, full, f32(v))));
            expect_all_widths(odd ? "sinh" : "cosh", Elem::f32, full ? F : N, x, want, "model");
        }
}

// Just inside the bound the lane keeps the fast value; just outside it gets
// the routine's.
TEST(SinhCoshF32, MaskBounds) {
    struct B { bool odd; uint32_t inside, outside; };
    for (const B& bd : {B{true, 0x42aeac4e, 0x42aeac4f}, B{false, 0x42aeac4d, 0x42aeac4e}})
        for (uint32_t s : {0u, 0x80000000u})
            for (bool full : {true, false}) {
                const std::string stem = bd.odd ? "sinh" : "cosh";
                expect_all_widths(stem, Elem::f32, full ? F : N, {bd.inside | s, bd.outside | s},
                                  {b(modelf(bd.odd, full, f32(bd.inside | s))), routinef(bd.odd, bd.outside | s).r},
                                  "bound");
            }
}

TEST(SinhCoshF32, Routines) {
    struct R { bool odd; uint32_t x, r; int st; };
    const R cases[] = {
        {true, 0x42b2d4fc, 0x7f7fffec, ok},      {true, 0x42b2d4fd, 0x7f800000, overflow},
        {true, 0xc2b2d4fd, 0xff800000, overflow}, {true, b(88.0f), 0x7e7882b7, ok},
        {true, 0x42aeac4f, 0x7dffffb4, ok},      {true, 0x7f800000, 0x7f800000, ok},
        {true, 0xff800000, 0xff800000, ok},      {true, 0x7f800001, 0x7fc00001, ok},
        {true, 0xffbfffff, 0xffffffff, ok},      {true, 0x7f7fffff, 0x7f800000, overflow},
        {false, 0x42b2d4fd, 0x7f800000, overflow}, {false, 0xc2b2d4fd, 0x7f800000, overflow},
        {false, 0xff800000, 0x7f800000, ok},     {false, 0x7f800000, 0x7f800000, ok},
        {false, 0xff812345, 0xffc12345, ok},     {false, 0xff7fffff, 0x7f800000, overflow},
    };
    for (const R& c : cases) {
        const Routed32 r = routinef(c.odd, c.x);
        EXPECT_EQ(r.r, c.r) << (c.odd ? "sinhf" : "coshf") << std::hex << " 0x" << c.x;
        EXPECT_EQ(r.st, c.st) << (c.odd ? "sinhf" : "coshf") << std::hex << " 0x" << c.x;
    }
    // In the band the routines are correctly rounded: every argument checked.
    mpfr_t a, y;
    mpfr_inits2(128, a, y, (mpfr_ptr)0);
    for (bool odd : {true, false})
        for (uint32_t x = 0x42aeac4e; x < 0x42b2d4fd; ++x) {
            mpfr_set_flt(a, f32(x), MPFR_RNDN);
            odd ? mpfr_sinh(y, a, MPFR_RNDN) : mpfr_cosh(y, a, MPFR_RNDN);
            const Routed32 r = routinef(odd, x);
            ASSERT_EQ(r.r, b(mpfr_get_flt(y, MPFR_RNDN))) << std::hex << x;
            ASSERT_EQ(r.st, ok);
            const Routed32 m = routinef(odd, x | 0x80000000u);
            ASSERT_EQ(m.r, odd ? r.r | 0x80000000u : r.r);
        }
    mpfr_clears(a, y, (mpfr_ptr)0);
}

TEST(SinhCoshF32, Symmetry) {
    std::vector<uint64_t> pos, neg;
    for (uint32_t v : samplef())
        if (!(v & 0x80000000u) && (v & 0x7fffffffu) <= 0x7f800000u) pos.push_back(v), neg.push_back(v | 0x80000000u);
    for (Cls c : {F, N}) {
        const auto x16s = nepa::test::family("sinh", Elem::f32, c)[5];
        const auto x16c = nepa::test::family("cosh", Elem::f32, c)[5];
        const auto sp = nepa::test::run(*x16s, {pos}), sn = nepa::test::run(*x16s, {neg});
        const auto cp = nepa::test::run(*x16c, {pos}), cn = nepa::test::run(*x16c, {neg});
        for (size_t i = 0; i < pos.size(); ++i) {
            ASSERT_EQ(sn.r[i], sp.r[i] | 0x80000000u) << std::hex << pos[i];
            ASSERT_EQ(cn.r[i], cp.r[i]) << std::hex << pos[i];
        }
    }
}

// Relative error of the native classes wherever the result is normal, within
// their bounds (sinh 8.1e-5, cosh 3.3e-5).
TEST(SinhCoshF32, NativeWithinItsBound) {
    std::vector<uint64_t> x;
    for (uint32_t v : samplef())
        if ((v & 0x7fffffffu) < 0x42aeac4eu && (v & 0x7fffffffu) >= 0x00800000u) x.push_back(v);
    for (uint32_t v = 0x3eb00000; v < 0x3eb40000; v += 7) x.push_back(v), x.push_back(v | 0x80000000u);  // n 0 -> 1
    mpfr_t a, y;
    mpfr_inits2(96, a, y, (mpfr_ptr)0);
    for (bool odd : {true, false}) {
        const auto ex = nepa::test::family(odd ? "sinh" : "cosh", Elem::f32, N)[5];
        const auto got = nepa::test::run(*ex, {x});
        double worst = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            mpfr_set_flt(a, f32(uint32_t(x[i])), MPFR_RNDN);
            odd ? mpfr_sinh(y, a, MPFR_RNDN) : mpfr_cosh(y, a, MPFR_RNDN);
            const double ref = mpfr_get_d(y, MPFR_RNDN);
            worst = std::max(worst, fabs((double(f32(uint32_t(got.r[i]))) - ref) / ref));
        }
        printf("%s native: max relative error %.3g\n", odd ? "sinhf" : "coshf", worst);
        EXPECT_LT(worst, nepa::acc::bound_of(odd ? "sinh" : "cosh", Elem::f32, N).rel);
    }
    mpfr_clears(a, y, (mpfr_ptr)0);
}

// ---------------------------------------------------------------------------
// f64

constexpr uint64_t kPairs[] = {NEPA_SINH_PAIRS_128};
constexpr uint64_t kHalf[] = {NEPA_COSH_HALF_POWERS_257};

double model_sinh(double x) {
    const uint64_t s = b(x) & 0x8000000000000000ull;
    const double a = f64(b(x) ^ s);
    const double t = a * f64(0x3ff71547652b82feull);
    const double T = t + f64(0x42c8000000000000ull);
    const double k = T - f64(0x42c8000000000000ull);
    const uint64_t j = b(T) & 127, E = (b(T) ^ j) << 45;
    const double r = (a - k * f64(0x3fe62e42fefa0000ull)) - k * f64(0x3d7cf79abc9e3b3aull);
    const double r2 = r * r;
    const double Bp = f64(kPairs[2 * j + 1] + E), Bm = f64(kPairs[2 * j + 1] - E), Dp = f64(kPairs[2 * j] + E);
    const double P = Bp + Bm, M = Bp - Bm, sh = Dp + M, ch = Dp + P;
    const double S = ((f64(0x3f8111115712f425ull) * r2 + f64(0x3fc55555555554adull)) * r2) * r + r;
    const double C = (f64(0x3fa55555cf16d299ull) * r2 + f64(0x3fdffffffffffdbdull)) * r2;
    return f64(b(((S * ch) + (C * sh)) + sh) | s);
}
double model_cosh(double x) {
    const double a = f64(b(x) & 0x7fffffffffffffffull);
    const double t = a * f64(0x3ff71547652b82feull);
    const double T = t + f64(0x42b8000000000000ull);
    const double k = T - f64(0x42b8000000000000ull);
    const uint32_t j = uint32_t(b(T)) & 255;
    const uint64_t E = (b(T) << 44) & 0x7ff0000000000000ull;
    const double r = (a - k * f64(0x3fe62e42fefc0000ull)) - k * f64(0xbdac610ca86c3899ull);
    const double r2 = r * r;
    const double A = f64(kHalf[j] + E), B = f64((kHalf[256 - j] - E) - 0x0010000000000000ull);
    const double sh = A - B, ch = A + B;
    const double S = (f64(0x3fc5555570813e14ull) * r2) * r + r;
    const double C = (f64(0x3fa55555cf16d299ull) * r2 + f64(0x3fdffffffffffdbdull)) * r2;
    return ((C * ch) + (S * sh)) + ch;
}
bool flagged64(uint64_t x) { return int32_t(uint32_t((x & 0x7fffffffffffffffull) >> 32)) > 0x40861d99; }
struct Routed64 {
    uint64_t r;
    int st;
};
Routed64 routine64(bool odd, uint64_t x) {
    const double xv = f64(x);
    double r = f64(0x123456789abcdefull);
    const int st = odd ? hyperbolic::sinh_special(&xv, &r) : hyperbolic::cosh_special(&xv, &r);
    return {b(r), st};
}

std::vector<uint64_t> sample64() {
    std::vector<uint64_t> v;
    std::mt19937_64 g(77);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 8000; ++i) v.push_back(g());
    for (int i = 0; i < 8000; ++i) v.push_back(b((g() & 1 ? -1 : 1) * 712.0 * u(g)));
    for (int i = 0; i < 4000; ++i) v.push_back(b((g() & 1 ? -1 : 1) * ldexp(1 + u(g), -40 + int(g() % 44))));
    for (int i = 0; i < 2000; ++i) v.push_back(b(700 + 10.5 * u(g)));
    for (uint64_t e : {0x40861d9a00000000ull, 0x408633ce8fb9f87eull, 0x3e50000000000000ull})
        for (uint64_t d = 0; d < 100; ++d)
            for (uint64_t s : {0ull, 0x8000000000000000ull}) v.push_back((e + d) | s), v.push_back((e - d) | s);
    for (uint64_t x : {0ull, 0x8000000000000000ull, 1ull, 0x800fffffffffffffull, 0x7ff0000000000000ull,
                       0xfff0000000000000ull, 0x7ff8000000000000ull, 0xfff4000000000123ull, 0x7fefffffffffffffull})
        v.push_back(x);
    return v;
}

TEST(SinhCoshF64, StatedValues) {
    for (Cls c : {F, N}) {
        expect_cases("sinh", Elem::f64, c,
                     {{0, 0}, {0x8000000000000000ull, 0x8000000000000000ull}, {b(1e-300), b(1e-300)}, {1, 1},
                      {b(-0x1p-26), b(-0x1p-26)}, {b(1e-9), b(1e-9)}, {b(2.5e-8), b(nextafter(2.5e-8, 1.0))},
                      {b(0.5), 0x3fe0acd00fe63b97ull}, {b(1.0), 0x3ff2cd9fc44eb982ull},
                      {b(-1.0), 0xbff2cd9fc44eb982ull}, {b(-2.5), 0xc0183368cdb0b6d3ull},
                      {b(700.0), 0x7efd945df4f8ec8eull}, {0x40861d99ffffffffull, b(1.1201074103063278e307)},
                      {0x40861d9a00000000ull, b(1.1201074103064553e307)}, {b(710.5), 0x7ff0000000000000ull},
                      {0x408633ce8fb9f87dull, b(1.7976931348621744e308)},
                      {0x408633ce8fb9f87eull, 0x7ff0000000000000ull}, {0xc08633ce8fb9f87eull, 0xfff0000000000000ull},
                      {0x7ff0000000000000ull, 0x7ff0000000000000ull}, {0xfff0000000000000ull, 0xfff0000000000000ull},
                      {0x7ff0000000000001ull, 0x7ff8000000000001ull}, {0xfff8000000000123ull, 0xfff8000000000123ull}});
        expect_cases("cosh", Elem::f64, c,
                     {{0, b(1.0)}, {0x8000000000000000ull, b(1.0)}, {1, b(1.0)}, {b(-1e-300), b(1.0)},
                      {b(0x1p-26), b(1.0)}, {b(0x1p-25), b(1.0 + 0x1p-51)},
                      {b(1.0), b(nextafter(::cosh(1.0), 2.0))}, {b(-1.0), b(nextafter(::cosh(1.0), 2.0))},
                      {b(710.5), 0x7ff0000000000000ull}, {0xc08633ce8fb9f87eull, 0x7ff0000000000000ull},
                      {0x7ff0000000000000ull, 0x7ff0000000000000ull}, {0xfff0000000000000ull, 0x7ff0000000000000ull},
                      {0x7ff0000000000001ull, 0x7ff8000000000001ull}, {0xfff8000000000123ull, 0xfff8000000000123ull}});
    }
    // Evaluated independently: cosh 22 one ulp below sinh 22; at the largest
    // unflagged magnitude cosh one ulp above sinh.
    EXPECT_EQ(b(model_cosh(22.0)) + 1, b(model_sinh(22.0)));
    EXPECT_EQ(b(model_cosh(f64(0x40861d99ffffffffull))), b(model_sinh(f64(0x40861d99ffffffffull))) + 1);
}

TEST(SinhCoshF64, FastPathFollowsItsSteps) {
    const auto x = sample64();
    for (bool odd : {true, false}) {
        std::vector<uint64_t> want;
        for (uint64_t v : x) want.push_back(flagged64(v) ? routine64(odd, v).r : b(odd ? model_sinh(f64(v)) : model_cosh(f64(v))));
        for (Cls c : {F, N}) expect_all_widths(odd ? "sinh" : "cosh", Elem::f64, c, x, want, "model");
    }
}

TEST(SinhCoshF64, MaskBounds) {
    for (bool odd : {true, false})
        for (uint64_t s : {0ull, 0x8000000000000000ull})
            for (Cls c : {F, N}) {
                const uint64_t in = 0x40861d99ffffffffull | s, out = 0x40861d9a00000000ull | s;
                expect_all_widths(odd ? "sinh" : "cosh", Elem::f64, c, {in, out},
                                  {b(odd ? model_sinh(f64(in)) : model_cosh(f64(in))), routine64(odd, out).r}, "bound");
            }
}

TEST(SinhCoshF64, Routines) {
    struct R { bool odd; uint64_t x; double r; int st; };
    const double inf = INFINITY;
    const R cases[] = {
        {true, 0x408633ce8fb9f87dull, 1.7976931348621744e308, ok}, {true, 0x408633ce8fb9f87eull, inf, overflow},
        {true, 0xc08633ce8fb9f87eull, -inf, overflow},             {true, b(710.4705), 1.7880831448676715e308, ok},
        {true, b(710.0), 1.1169973830808555e308, ok},              {true, b(707.7001953125), 1.1201074103064553e307, ok},
        {true, b(-710.4705), -1.7880831448676715e308, ok},          {true, 0x7fefffffffffffffull, inf, overflow},
        {true, 0xfff0000000000000ull, -inf, ok},                   {false, 0x408633ce8fb9f87eull, inf, overflow},
        {false, 0xc08633ce8fb9f87eull, inf, overflow},             {false, b(-710.4705), 1.7880831448676715e308, ok},
        {false, 0xfff0000000000000ull, inf, ok},                   {false, b(-707.7001953125), 1.1201074103064553e307, ok},
    };
    for (const R& c : cases) {
        const Routed64 r = routine64(c.odd, c.x);
        EXPECT_EQ(r.r, b(c.r)) << (c.odd ? "sinh" : "cosh") << std::hex << " 0x" << c.x;
        EXPECT_EQ(r.st, c.st) << (c.odd ? "sinh" : "cosh") << std::hex << " 0x" << c.x;
    }
    EXPECT_EQ(routine64(true, 0xfff4000000000123ull).r, 0xfffc000000000123ull);
    EXPECT_EQ(routine64(false, 0x7ff4000000000123ull).r, 0x7ffc000000000123ull);
    // Overflow is raised.
    feclearexcept(FE_ALL_EXCEPT);
    volatile uint64_t sink = routine64(false, b(720.0)).r;
    (void)sink;
    EXPECT_TRUE(fetestexcept(FE_OVERFLOW));
    // Within about half an ulp over the band (the scale guard included).
    mpfr_t a, y;
    mpfr_inits2(160, a, y, (mpfr_ptr)0);
    std::mt19937_64 g(5);
    double worst = 0;
    for (int i = 0; i < 200000; ++i) {
        const double x = 707.7001953125 + (710.47586007394398 - 707.7001953125) * double(g() >> 11) * 0x1p-53;
        for (bool odd : {true, false}) {
            mpfr_set_d(a, x, MPFR_RNDN);
            odd ? mpfr_sinh(y, a, MPFR_RNDN) : mpfr_cosh(y, a, MPFR_RNDN);
            worst = std::max(worst, acc::ulp_error(f64(routine64(odd, b(x)).r), y));
        }
    }
    mpfr_clears(a, y, (mpfr_ptr)0);
    printf("f64 sinh/cosh routines: max %.3f ulp over the band\n", worst);
    EXPECT_LT(worst, 0.52);
}

TEST(SinhCoshF64, Symmetry) {
    std::vector<uint64_t> pos, neg;
    for (uint64_t v : sample64())
        if (!(v >> 63) && v <= 0x7ff0000000000000ull) pos.push_back(v), neg.push_back(v | 0x8000000000000000ull);
    const auto s = nepa::test::family("sinh", Elem::f64)[5];
    const auto c = nepa::test::family("cosh", Elem::f64)[5];
    const auto sp = nepa::test::run(*s, {pos}), sn = nepa::test::run(*s, {neg});
    const auto cp = nepa::test::run(*c, {pos}), cn = nepa::test::run(*c, {neg});
    for (size_t i = 0; i < pos.size(); ++i) {
        ASSERT_EQ(sn.r[i], sp.r[i] | 0x8000000000000000ull) << std::hex << pos[i];
        ASSERT_EQ(cn.r[i], cp.r[i]) << std::hex << pos[i];
    }
}

} // namespace
