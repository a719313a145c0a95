// f32 pow, powr, pown and rootn: the routines' tables, their case analyses,
// statuses, NaN payloads and scaling paths (called directly), known values of
// the kernels' fast paths on both sides of their lane-mask bounds, and
// samples against MPFR.
#include <math.h>
#include <mpfr.h>

#include <xmmintrin.h>

#include <random>

#include "pow/pow.h"
#include "pow/pow_routine_common.h"
#include "pow_tables.h"
#include "tests/pow_eval.h"
#include "tools/accuracy/ulp.h"

using namespace nepa;
using namespace nepa::test;

namespace {

constexpr Cls F = Cls::full;
// Rows hold bit patterns, so b() lets a table mix plain values with raw patterns such as
// 0x7fc00001. Comparing patterns also tells -0 from +0 and one NaN payload from another, which ==
// on floats cannot do.
uint32_t b(float v) { return bits_of(v); }
// The cast through uint32_t zero-extends: -3 becomes 0x00000000fffffffd instead of a value with
// its upper half set. Converting back with int32_t gives -3 again, which the tests below rely on.
uint64_t n32(int32_t n) { return uint32_t(n); }
const float kInf = INFINITY;
// The x86 default quiet NaN has its sign bit set, so a generated NaN differs in bits from a
// propagated positive one.
const uint64_t kDefNaN = 0xffc00000u;

TEST(PowF32Tables, RoutineTellingRows) {
    // A stage array starts with its reciprocals (9, 9 and 17 of them) and goes on with high/low
    // pairs of their negated base-2 logarithms. The pair must be summed: 0x3e2b1e00 is 0.1671066
    // and 0x36614ffd adds 0.0000034, which gives 0.16711 = -log2(0.890625).
    const uint32_t s1[] = {NEPA_POWF_STAGE1}, s2[] = {NEPA_POWF_STAGE2}, s3[] = {NEPA_POWF_STAGE3}, E[] = {NEPA_POWF_EXP2_PAIRS_128};
    const float R1[] = {1, 0.890625, 0.796875, 0.7265625, 0.6640625, 0.6171875, 0.5703125, 0.53125, 0.5};
    // Stage 2 reciprocals cross 1 between rows 2 and 3, so the logarithms change sign there: row 3
    // holds -log2(1.078125) = -0.1085.
    const float R2[] = {1, 0.96875, 0.9375, 1.078125, 1.0625, 1.046875, 1.03125, 1.015625, 1};
    // Stage 3 values lie around log2(e) = 1.4427, and their logarithms are relative to row 0. For
    // row 1, -log2(1.435546875 / 1.44140625) = 0.0058766, the sum of 0x3bc08000 and 0x3601b0ea.
    const float R3[] = {1.44140625, 1.435546875, 1.4296875, 1.423828125, 1.419921875, 1.47265625, 1.470703125, 1.466796875, 1.46484375,
                        1.4609375, 1.458984375, 1.455078125, 1.453125, 1.44921875, 1.447265625, 1.443359375, 1.44140625};
    for (int j = 0; j < 9; ++j) EXPECT_EQ(f32(s1[j]), R1[j]) << j;
    for (int j = 0; j < 9; ++j) EXPECT_EQ(f32(s2[j]), R2[j]) << j;
    for (int j = 0; j < 17; ++j) EXPECT_EQ(f32(s3[j]), R3[j]) << j;
    // n skips the reciprocals that stand before the pairs. The exp2 table has no such block, so it
    // is read with n = 0.
    auto pr = [](const uint32_t* t, int n, int j) { return std::pair{t[n + 2 * j], t[n + 2 * j + 1]}; };
    EXPECT_EQ(pr(s1, 9, 1), std::pair(0x3e2b1e00u, 0x36614ffdu));
    // -log2(0.6640625) is 0.5906, but the row stores 0.5906 - 1 = -0.4094. The 1 taken out here
    // has to be added back through the exponent of x, so reciprocals and logarithms can only be
    // changed together.
    EXPECT_EQ(pr(s1, 9, 4), std::pair(0xbed19b00u, 0xb6b053fbu));
    EXPECT_EQ(pr(s2, 9, 1), std::pair(0x3d3b9800u, 0x3694c9d9u));
    EXPECT_EQ(pr(s2, 9, 3), std::pair(0xbdde4000u, 0xb684815bu));
    EXPECT_EQ(pr(s3, 17, 1), std::pair(0x3bc08000u, 0x3601b0eau));
    EXPECT_EQ(pr(s3, 17, 15), std::pair(0xbb000000u, 0xb4e32477u));
    // The same convention makes the last row of stage 1 zero: its reciprocal is 0.5 and 1 - 1 = 0.
    // Exact zeros at both ends keep the logarithm of a power of two an exact integer.
    for (auto [t, n, last] : {std::tuple{s1, 9, 8}, {s2, 9, 8}, {s3, 17, 16}}) {
        EXPECT_EQ(pr(t, n, 0), std::pair(0u, 0u));
        EXPECT_EQ(pr(t, n, last), std::pair(0u, 0u));
    }
    EXPECT_EQ(pr(E, 0, 0), std::pair(0x3f800000u, 0u));
    EXPECT_EQ(pr(E, 0, 1), std::pair(0x3f80b1eeu, 0xb3b02666u));
    // 0x3fb504f4 is one ulp above the float nearest to sqrt(2), 0x3fb504f3, and the negative low
    // word of about -9.5e-8 takes the sum back down. The high word alone is therefore not the
    // rounded power.
    EXPECT_EQ(pr(E, 0, 64), std::pair(0x3fb504f4u, 0xb3cc0622u));
    EXPECT_EQ(pr(E, 0, 127), std::pair(0x3ffe9e12u, 0xb3a38470u));
}

// The integer class of y that the f32 and f64 routines share (2 even, 1 odd,
// 0 not an integer, zeros, infinities and NaN included), against fmod on
// the edge values and on patterns spread over every exponent.
template <class T> int class_of(T y) {
    // Zeros, infinities and NaN have to leave before fmod, because 0 would otherwise count as even
    // and fmod of an infinity is NaN. fmod itself is exact, so 8388609 still gives remainder 1,
    // and fabs keeps that remainder positive for negative y.
    if (!isfinite(y) || y == 0 || y != trunc(y)) return 0;
    return fmod(fabs(y), T(2)) == 1 ? 1 : 2;
}
template <class T> void check_int_class(const std::vector<T>& ys) {
    // Both signs of a value must get the same class, so the lists need only non-negative entries.
    for (T y : ys) {
        for (T v : {y, -y}) EXPECT_EQ(powroot::int_class(v), class_of(v)) << v;
    }
}
TEST(PowRoutines, IntegerClass) {
    // Floats from 2^23 to 2^24 are spaced by 1 and hold the last odd integers; from 2^24 on the
    // spacing is 2 and every finite value is even. 2^23 - 0.5 is the largest float with a
    // fraction.
    const float m24 = 0x1p24f, m23 = 0x1p23f;
    check_int_class<float>({0.0f, 0x1p-149f, 0x1p-126f, 0.5f, 0x1.fffffep-1f, 1, 0x1.000002p+0f, 1.5f, 2, 3, 4, 5, 6, 7, 8.5f,
                            m23 - 1, m23 - 0.5f, m23, m23 + 1, m23 + 2, m23 + 3, m24 - 1, m24, m24 + 2, 0x1p31f, 0x1p127f,
                            0x1.fffffep127f, INFINITY, NAN, f32(0x7f800001)});
    // The same edges for double are 2^52, where fractions end, and 2^53, from where every finite
    // value is even.
    const double d52 = 0x1p52, d53 = 0x1p53;
    check_int_class<double>({0.0, 0x1p-1074, 0x1p-1022, 0.5, 0x1.fffffffffffffp-1, 1, 0x1.0000000000001p+0, 1.5, 2, 3, 4, 5,
                             d52 - 1, d52 - 0.5, d52, d52 + 1, d52 + 2, d52 + 3, d53 - 1, d53, d53 + 2, 0x1p63, 0x1p1023,
                             0x1.fffffffffffffp1023, INFINITY, NAN, from_bits<double>(0x7ff0000000000001ull)});
    std::vector<float> fs;
    // The odd step changes the low bits from sample to sample and still visits each exponent about
    // 2049 times (2^23 / 4093). The loop variable hides the helper b() here.
    for (uint64_t b = 0; b < 0x80000000u; b += 4093) fs.push_back(f32(uint32_t(b)));
    std::vector<double> ds;
    std::mt19937_64 g(17);
    for (int i = 0; i < 200000; ++i) {
        // exponents around the integers' range, the fraction cut at a random bit
        const uint64_t e = uint64_t(1023 - 4 + int(g() % 62)), cut = g() % 53;
        // Magnitudes run from 2^-4 to below 2^58. Uncut random fractions would hardly ever be
        // integers at small exponents, so the low bits are cleared: near 2^10, cut = 42 leaves 10
        // fraction bits and an integer, while cut = 41 can leave a half.
        ds.push_back(from_bits<double>(e << 52 | (g() & 0x000fffffffffffffull & ~((1ull << cut) - 1))));
    }
    check_int_class(fs);
    check_int_class(ds);
}

// The routines called directly: results and statuses.
struct R2 {
    // Called as fn(&x, &y, &result); the return value is the status compared with st, and r is the
    // expected result as bits.
    int (*fn)(const float*, const float*, float*);
    float x, y;
    uint32_t r;
    int st;
};
struct Rn {
    // The integer-exponent routines take a pointer to int32_t in place of the float y, hence a row
    // type of their own.
    int (*fn)(const float*, const int32_t*, float*);
    float x;
    int32_t n;
    uint32_t r;
    int st;
};
TEST(PowF32Routines, CasesAndStatuses) {
    using namespace powroot;
    // nanx is a signaling NaN (bit 0x00400000 is clear). Its quieted form 0x7fe00123 is what the
    // rows expect, with sign and payload kept. nnan is already quiet and negative.
    const float nanx = f32(0x7fa00123), nnan = f32(0xffc00456);
    // Status 1 goes with a zero x and negative y in pow, and with a negative x and non-integer y;
    // overflow and underflow keep 0. powr differs: its pole at (0, -1) has status 0, a negative x
    // gives 1, and a NaN y gives 1 for x = -0 but 0 for x = +0. Subnormal results are exact
    // patterns: -2^-133 is 2^16 units of 2^-149, so 0x80010000.
    const R2 t2[] = {
        {powf_special, 1, NAN, b(1), 0}, {powf_special, NAN, 0, b(1), 0}, {powf_special, NAN, -0.0f, b(1), 0},
        {powf_special, nanx, 2, 0x7fe00123, 0}, {powf_special, -0.0f, 3, b(-0.0f), 0}, {powf_special, -0.0f, 2, 0, 0},
        {powf_special, -0.0f, -3, b(-kInf), 1}, {powf_special, 0, -kInf, b(kInf), 1}, {powf_special, -0.0f, 0.5, 0, 0},
        {powf_special, -1, kInf, b(1), 0}, {powf_special, -1, -kInf, b(1), 0}, {powf_special, -1, 0.5, kDefNaN, 1},
        {powf_special, -1, 1e10f, b(1), 0}, {powf_special, -1, 8388609, b(-1), 0}, {powf_special, -kInf, 3, b(-kInf), 0},
        {powf_special, -kInf, -3, b(-0.0f), 0}, {powf_special, -kInf, 0.5, b(kInf), 0}, {powf_special, 0.5, kInf, 0, 0},
        {powf_special, 2, -kInf, 0, 0}, {powf_special, -8, 1.0f / 3, kDefNaN, 1}, {powf_special, 2, 0.5, b(1.41421354f), 0},
        {powf_special, 1 + 0x1p-23f, 0x1p24f + 2, b(7.38905716f), 0}, {powf_special, 2.5, 3.3f, b(20.5684719f), 0},
        {powf_special, 0x1p-149f, 0.5, b(3.74339207e-23f), 0}, {powf_special, 0x1p-149f, 1, 1, 0},
        {powf_special, 2, 128, b(kInf), 0}, {powf_special, -2, 129, b(-kInf), 0}, {powf_special, 2, -149, 1, 0},
        {powf_special, 2, -127, 0x00400000, 0}, {powf_special, -2, -133, 0x80010000u, 0}, {powf_special, 2, -160, 0, 0},
        {powf_special, -2, -161, b(-0.0f), 0}, {powf_special, nanx, nnan, 0x7fe00123, 0},
        {powrf_special, 0, 0, kDefNaN, 0}, {powrf_special, -0.0f, -0.0f, kDefNaN, 0}, {powrf_special, kInf, 0, kDefNaN, 0},
        {powrf_special, 1, kInf, kDefNaN, 0}, {powrf_special, 1, -kInf, kDefNaN, 0}, {powrf_special, 1, NAN, kDefNaN, 0},
        {powrf_special, -1, 2, kDefNaN, 1}, {powrf_special, 0, -1, b(kInf), 0}, {powrf_special, 0, nanx, 0x7fe00123, 0},
        {powrf_special, -0.0f, nanx, kDefNaN, 1}, {powrf_special, -kInf, 2, kDefNaN, 1}, {powrf_special, nanx, 0, kDefNaN, 0},
        {powrf_special, 0.5, kInf, 0, 0}, {powrf_special, 0.5, -kInf, b(kInf), 0}, {powrf_special, kInf, 2, b(kInf), 0},
        {powrf_special, kInf, -2, 0, 0}, {powrf_special, 2, 0.5, b(1.41421354f), 0}, {powrf_special, 2, -161, 0, 0},
    };
    for (const auto& t : t2) {
        // No row expects 12345, so a routine that returns without storing a result fails the
        // comparison.
        float r = 12345;
        const int st = t.fn(&t.x, &t.y, &r);
        EXPECT_EQ(bits_of(r), t.r) << (t.fn == powf_special ? "pow" : "powr") << "(" << t.x << ", " << t.y << ") = " << r;
        EXPECT_EQ(st, t.st) << t.x << ", " << t.y;
    }
    // INT32_MAX is odd and INT32_MIN even, so -2 gives -inf for the first, while -0 gives +inf for
    // the second. 1.0000001f is 1 + 2^-23, and 2^31 times its logarithm is about 256, far above
    // the 88.7 where f32 overflows. The rootn rows expect status 0 throughout, also for n = 0 and
    // for an even root of a negative x.
    const Rn tn[] = {
        {pownf_special, NAN, 0, b(1), 0}, {pownf_special, -0.0f, -3, b(-kInf), 1}, {pownf_special, -0.0f, INT32_MIN, b(kInf), 1},
        {pownf_special, 0.5, 1000, 0, 0}, {pownf_special, 2, INT32_MAX, b(kInf), 0}, {pownf_special, -2, INT32_MAX, b(-kInf), 0},
        {pownf_special, 2, INT32_MIN, 0, 0}, {pownf_special, 1.0000001f, INT32_MAX, b(kInf), 0}, {pownf_special, -1, INT32_MAX, b(-1), 0},
        {pownf_special, 3, 5, b(243), 0}, {pownf_special, -3, 5, b(-243), 0}, {pownf_special, 0x1p-149f, 1, 1, 0},
        {pownf_special, -kInf, 3, b(-kInf), 0}, {pownf_special, -kInf, -3, b(-0.0f), 0}, {pownf_special, nanx, 3, 0x7fe00123, 0},
        {rootnf_special, 2, 0, kDefNaN, 0}, {rootnf_special, NAN, 0, kDefNaN, 0}, {rootnf_special, -8, 3, b(-2), 0},
        {rootnf_special, -2, 2, kDefNaN, 0}, {rootnf_special, -0.0f, -3, b(-kInf), 0}, {rootnf_special, -0.0f, -2, b(kInf), 0},
        {rootnf_special, nnan, 3, 0xffc00456u, 0}, {rootnf_special, 0x1p-149f, -1, b(kInf), 0}, {rootnf_special, -kInf, 3, b(-kInf), 0},
        {rootnf_special, -kInf, -3, b(-0.0f), 0}, {rootnf_special, kInf, 2, b(kInf), 0}, {rootnf_special, kInf, -2, 0, 0},
        {rootnf_special, -1, 5, b(-1), 0}, {rootnf_special, 27, 3, b(3), 0}, {rootnf_special, 0x1p-149f, 1, 1, 0},
    };
    for (const auto& t : tn) {
        float r = 12345;
        const int st = t.fn(&t.x, &t.n, &r);
        EXPECT_EQ(bits_of(r), t.r) << (t.fn == pownf_special ? "pown" : "rootn") << "(" << t.x << ", " << t.n << ") = " << r;
        EXPECT_EQ(st, t.st) << t.x << ", " << t.n;
    }
}

// The routines' general method against MPFR.
TEST(PowF32Routines, GeneralMethodAgainstMpfr) {
    std::mt19937 rng(9);
    mpfr_t t, a, e;
    // 120 bits hold the float inputs exactly and leave the reference error far below an f32 ulp.
    // The null pointer ends the variadic list and must have pointer type.
    mpfr_inits2(120, t, a, e, (mpfr_ptr)0);
    double worst[4] = {};
    for (int i = 0; i < 40000; ++i) {
        // Taking patterns below 0x7f800000 gives x any finite non-negative value, subnormals
        // included. y stays below 32 in magnitude (0x42000000 is 32.0) and gets a random sign.
        const float x = f32(rng() % 0x7f800000u), y = f32(rng() % 0x42000000u | (rng() & 0x80000000u));
        const int32_t n = int32_t(rng() % 64) - 32 + (i % 9 == 0 ? int32_t(rng()) : 0);
        float r;
        mpfr_set_flt(a, x, MPFR_RNDN);
        mpfr_set_flt(e, y, MPFR_RNDN);
        mpfr_pow(t, a, e, MPFR_RNDN);
        powroot::powf_special(&x, &y, &r);
        worst[0] = std::max(worst[0], acc::ulp_error(r, t));
        // x is not negative here, so the reference already computed for pow in t serves powr as
        // well.
        powroot::powrf_special(&x, &y, &r);
        worst[1] = std::max(worst[1], acc::ulp_error(r, t));
        mpfr_pow_si(t, a, n, MPFR_RNDN);
        powroot::pownf_special(&x, &n, &r);
        worst[2] = std::max(worst[2], acc::ulp_error(r, t));
        // n = 0 has no root to compare with; the routine returns a NaN for it, which
        // CasesAndStatuses covers.
        if (n != 0) {
            mpfr_rootn_si(t, a, n, MPFR_RNDN);
            powroot::rootnf_special(&x, &n, &r);
            worst[3] = std::max(worst[3], acc::ulp_error(r, t));
        }
    }
    mpfr_clears(t, a, e, (mpfr_ptr)0);
    printf("f32 routines, max ulp: pow %.3f powr %.3f pown %.3f rootn %.3f\n", worst[0], worst[1], worst[2], worst[3]);
    for (double w : worst) EXPECT_LE(w, 2.0);
}

// Exact bits only where the rounded reciprocal R is the same for any
// approximation within 1.5 2^-12: powers of two (R = 1024), t = 0, and
// x = 10 (1024/1.25 = 819.2, within 0.31 of 819 at either end of the bound).
TEST(PowF32, PowFull) {
    // The argument true selects f32. FLT_MAX^0.5 is 2^64 (1 - 2^-25 - ...), just under the
    // midpoint of two floats, so it rounds down to 1.84467430e19 and not up to 2^64. 2^-150 is
    // halfway between 0 and 2^-149 and goes to the even one, 0. A bare 1 is the pattern of 2^-149.
    expect_known2("pow", true, F, {
        {b(3), b(0), b(1)}, {b(3), b(-0.0f), b(1)}, {b(1), b(12345.5f), b(1)}, {b(1), b(-3e38f), b(1)},
        {b(2), b(3), b(8)}, {b(0.5), b(2), b(0.25)}, {b(2), b(1), b(2)}, {b(2), b(128), b(kInf)}, {b(2), b(-149), 1},
        {b(2), b(-150), 0}, {b(2), b(151), b(kInf)}, {b(2), b(-151), 0}, {b(-2), b(3), b(-8)}, {b(-2), b(0.5), kDefNaN},
        {b(0), b(-1), b(kInf)}, {b(-0.0f), b(-3), b(-kInf)}, {b(1), 0x7fc00001, b(1)}, {b(2), 0x7fc00001, 0x7fc00001},
        {b(1), b(kInf), b(1)}, {b(FLT_MAX), b(0.5), b(1.84467430e19f)}, {b(FLT_MAX), b(0), b(1)}, {1, b(1), 1},
        {b(0x1p-126f), b(1), b(0x1p-126f)}, {b(10), b(2), b(100)},
    });
}

TEST(PowF32, PowrFull) {
    // Rows come as neighbours: 2^93 with 2^94, and y = 8e34 with 8.4e34, which lie on either side
    // of 2^116. The last row is (1 - 2^-24)^1e7 = e^-0.596 = 0.551; a small error in the logarithm
    // would be multiplied by 1e7 there.
    expect_known2("powr", true, F, {
        {b(2), b(3), b(8)}, {b(4), b(0.5), b(2)}, {b(2), b(-1), b(0.5)}, {b(0.5), b(2), b(0.25)}, {b(7), b(0), b(1)},
        {b(0x1p-126f), b(0), b(1)}, {b(1), b(-1e30f), b(1)}, {b(1), b(8e34f), b(1)}, {b(1), b(8.4e34f), b(1)},
        {b(1), b(1e38f), b(1)}, {b(2), b(93), 0x6e000000}, {b(2), b(94), 0x6e800000}, {b(2), b(-94), 0x10800000},
        {0x7f7ffffe, b(0.5), 0x5f7fffff}, {b(FLT_MAX), b(0.5), 0x5f7fffff}, {b(-1), b(2), kDefNaN}, {b(-0.0f), b(2), 0},
        {b(0), b(0), kDefNaN}, {b(kInf), b(0), kDefNaN}, {b(1), b(kInf), kDefNaN}, {0x7fc00000, b(0), kDefNaN},
        {b(0), b(-1), b(kInf)}, {b(0.99999994f), b(1e7f), 0x3f0d0d65},
    });
}

TEST(PowF32, PownFull) {
    // Several expected values are the kernel's own results and not the rounded ones: 2^3 is
    // 0x41000001, one ulp above 8. 2^125 is one ulp high too, while 2^126 is exact. n = 16777217
    // is 2^24 + 1, which no float can hold. A change to the kernel's arithmetic may legitimately
    // move such bits, but x^0 has to stay exactly 1.
    expect_known2("pown", true, F, {
        {b(-2), n32(3), 0xc1000001}, {b(-2), n32(2), 0x40800001}, {b(2), n32(3), 0x41000001}, {b(2), n32(-1), 0x3f000001},
        // x^0 is exactly 1 on the fast path too.
        {b(3), n32(0), b(1)}, {b(1), n32(0), b(1)}, {b(-1), n32(0), b(1)}, {b(-3e-20f), n32(0), b(1)},
        {0x7fc00000, n32(0), b(1)}, {b(0), n32(0), b(1)}, {b(kInf), n32(0), b(1)}, {b(-kInf), n32(0), b(1)}, {1, n32(0), b(1)},
        {b(-1), n32(7), 0xbf800001}, {b(-1), n32(INT32_MAX), 0xbf800001}, {b(-1), n32(INT32_MIN), 0x3f800001},
        {b(2), n32(125), 0x7e000001}, {b(2), n32(126), 0x7e800000}, {b(2), n32(-126), 0x00800000}, {b(2), n32(127), 0x7f000000},
        {b(10), n32(39), b(kInf)}, {b(-10), n32(39), b(-kInf)}, {b(1.00000012f), n32(16777217), 0x40ec7327},
        {b(-0.0f), n32(-3), b(-kInf)}, {b(0), n32(-3), b(kInf)}, {b(-0.0f), n32(3), b(-0.0f)}, {b(-kInf), n32(-3), b(-0.0f)},
    });
}

TEST(PowF32, RootnFull) {
    // Some rows again pin results a few ulps off: the square root of 2 is 0x3fb504f1 where
    // 0x3fb504f3 is nearest. For huge n the root closes in on 1: 5^(1/16777217) is 1 + 9.6e-8,
    // above half an ulp (6e-8), so 0x3f800001, whereas 2^(1/INT32_MAX) is 1 + 3.2e-10 and gives 1.
    expect_known2("rootn", true, F, {
        {b(8), n32(3), b(2)}, {b(-8), n32(3), b(-2)}, {b(16), n32(4), b(2)}, {b(-27), n32(-3), 0xbeaaaaac},
        {b(2), n32(2), 0x3fb504f1}, {b(3), n32(1), 0x40400001}, {b(1), n32(7), b(1)}, {b(1), n32(-7), b(1)}, {b(-1), n32(3), b(-1)},
        {b(1), n32(0), kDefNaN}, {b(2), n32(0), kDefNaN}, {0x7fc00000, n32(0), kDefNaN}, {b(-8), n32(2), kDefNaN},
        {b(-1), n32(2), kDefNaN}, {b(-3), n32(1), 0xc0400001}, {b(-3), n32(-1), 0xbeaaaaac}, {b(0), n32(3), 0},
        {b(-0.0f), n32(3), b(-0.0f)}, {b(0), n32(2), 0}, {b(-0.0f), n32(2), 0}, {b(0), n32(-2), b(kInf)},
        {b(-0.0f), n32(-3), b(-kInf)}, {b(kInf), n32(2), b(kInf)}, {b(-kInf), n32(3), b(-kInf)}, {b(-kInf), n32(2), kDefNaN},
        {b(1e38f), n32(1), b(1e38f)}, {0x01000000, n32(1), 0x01000000}, {b(1e-30f), n32(-1), 0x7149f2ca},
        {b(2), n32(INT32_MAX), b(1)}, {b(2), n32(INT32_MIN), b(1)}, {b(5), n32(16777217), 0x3f800001},
        {b(-5), n32(16777217), 0xbf800001}, {b(FLT_MAX), n32(2), 0x5f7fffff}, {0x00400000, n32(2), 0x1fb504f3},
    });
}

TEST(PowF32, PowAndPowrReducedClasses) {
    // These rows hold for pow and powr alike. 3^2 shows the reduced accuracy: 0x411001ce is
    // 9.00044, a relative error of 4.9e-5.
    const std::vector<Known2> both = {
        {b(1), b(12345.5f), b(1)}, {b(1), b(-3e38f), b(1)}, {b(7), b(0), b(1)}, {b(7), b(-0.0f), b(1)}, {b(2), b(126), 0x7e800000},
        {b(2), b(-126), 0x00800000}, {b(3), b(2), 0x411001ce}, {b(FLT_MAX), b(0.5), 0x5f7fffff}, {b(0.5), b(kInf), 0},
    };
    for (Cls c : {Cls::native, Cls::rm}) {
        expect_known2("pow", true, c, both);
        // Here the two functions part: pow accepts a negative x with integer y and returns 1 for
        // (1, inf) and (0, 0), while powr returns the default NaN for the same arguments in the
        // loop below.
        expect_known2("pow", true, c, {{b(-2), b(2), b(4)}, {b(1), b(kInf), b(1)}, {b(0), b(0), b(1)}, {b(-8), b(1.0f / 3), kDefNaN}});
    }
    for (Cls c : {Cls::native, Cls::half}) {
        expect_known2("powr", true, c, both);
        expect_known2("powr", true, c, {{b(-2), b(2), kDefNaN}, {b(1), b(kInf), kDefNaN}, {b(0), b(0), kDefNaN}});
    }
}

TEST(PowF32, PownAndRootnNative) {
    // The native kernels give this value, 1 - 7.55e-5, where the exact result is 1. Powers of two
    // carry the same factor: 8 times it is 7.99939585, and 0x80fffb0d is -2^-125 times it. NaN^0
    // and the rows with n = 127 and -126 are exact instead.
    const uint64_t e0 = 0x3f7ffb0d;
    expect_known2("pown", true, Cls::native, {
        {b(3), n32(0), e0}, {b(-3), n32(0), e0}, {b(1), n32(5), e0}, {b(-1), n32(3), e0 | 0x80000000}, {b(-1), n32(4), e0},
        {b(2), n32(3), b(7.99939585f)}, {b(-2), n32(3), b(-7.99939585f)}, {b(0), n32(-1), b(kInf)}, {0x7fc00000, n32(0), b(1)},
        {b(2), n32(127), 0x7f000000}, {b(-2), n32(-126), 0x00800000}, {b(-2), n32(-125), 0x80fffb0d},
    });
    expect_known2("rootn", true, Cls::native, {
        {b(1), n32(3), e0}, {b(-1), n32(3), e0 | 0x80000000}, {b(1), n32(0), kDefNaN}, {0x7fc00000, n32(0), kDefNaN},
        {b(-8), n32(2), kDefNaN}, {b(-0.0f), n32(-3), b(-kInf)}, {b(kInf), n32(2), b(kInf)}, {0x00400000, n32(2), 0x1fb504f3},
    });
    // A negative x with odd n stays on the fast path: the negated root.
    const auto r = eval_all("rootn", true, Cls::native, {b(-8), b(8)}, {n32(3), n32(3)});
    // Equality of all bits but the sign shows that the magnitude is computed the same way for -8
    // and 8.
    EXPECT_EQ(r[0], r[1] | 0x80000000);
    // The tolerance of 2e-4 relative leaves some room above the cubic's own error of 1.494e-4.
    EXPECT_NEAR(f32(uint32_t(r[1])), 2.0f, 2.0f * 2e-4f);
}

// x < 0 with an odd integer y: a result that underflows to zero is -0 (even
// y and x > 0: +0), in every class and width (their routine lanes), and from
// the routines called directly, which raise underflow and inexact for it.
TEST(PowF32, UnderflowToZeroKeepsTheSignOfX) {
    const uint64_t m0 = b(-0.0f);
    // The rows reach below half of 2^-149 in different ways: 3^-95 is 2^-150.6 and 0.75^363 is
    // 2^-150.7, while (-2^-50)^3 is exactly the tie at 2^-150 and goes to zero. (-2)^-149 is the
    // last one to survive, as 0x80000001.
    const std::vector<Known2> pw = {
        {b(-0x1p-50f), b(3), m0}, {b(-2), b(-151), m0}, {b(-2), b(-155), m0}, {b(-2), b(-159), m0}, {b(-2), b(-165), m0},
        {b(-3), b(-95), m0}, {b(-0.75f), b(363), m0}, {b(-2), b(-149), 0x80000001}, {b(-2), b(-152), 0}, {b(2), b(-151), 0},
    };
    std::vector<Known2> pn;
    // The y values are all integers within int32_t, so pown can reuse the rows: the pattern is
    // turned back into a float, converted exactly and packed again.
    for (const auto& t : pw) pn.push_back({t.x, n32(int32_t(f32(uint32_t(t.y)))), t.r});
    for (Cls c : {Cls::full, Cls::native, Cls::rm}) expect_known2("pow", true, c, pw);
    for (Cls c : {Cls::full, Cls::native}) expect_known2("pown", true, c, pn);
    for (size_t i = 0; i < pw.size(); ++i) {
        const float x = f32(uint32_t(pw[i].x)), y = f32(uint32_t(pw[i].y));
        const int32_t n = int32_t(pn[i].y);
        float r;
        for (int fn = 0; fn < 2; ++fn) {
            // The MXCSR exception flags (bits 0 to 5) are sticky, so they are cleared before each
            // call; otherwise flags from an earlier row would satisfy the check.
            _mm_setcsr(_mm_getcsr() & ~0x3fu);
            if (fn == 0) powroot::powf_special(&x, &y, &r);
            else powroot::pownf_special(&x, &n, &r);
            const unsigned flags = _mm_getcsr() & 0x3fu;
            EXPECT_EQ(bits_of(r), pw[i].r) << (fn ? "pown(" : "pow(") << x << ", " << y << ")";
            // 0x10 is underflow and 0x20 inexact. r == 0 is true for -0 as well, and it leaves out
            // the row whose result 2^-149 is exact.
            if (r == 0) EXPECT_EQ(flags & 0x30u, 0x30u) << "underflow and inexact, " << x << ", " << y;
        }
    }
}

// Samples held to the bound that the steps give: the cubic's 1.494e-4 and
// the logarithm's 7.19e-7 times |y|, with the roundings of ln x, t and the
// reduction.
TEST(PowF32, ReducedClassesWithinTheStepsBound) {
    std::mt19937 rng(13);
    // The 32-bit generator value times 2^-32 lies in [0, 1), so the result falls between lo and
    // hi.
    auto uni = [&](double lo, double hi) { return lo + (hi - lo) * double(rng()) * 0x1p-32; };
    struct C {
        const char* stem;
        Cls cls;
    };
    for (C c : {C{"pow", Cls::native}, C{"pow", Cls::rm}, C{"powr", Cls::native}, C{"powr", Cls::half}, C{"pown", Cls::native},
                C{"rootn", Cls::native}}) {
        const bool intn = c.stem[3] == 'n';
        std::vector<uint64_t> X, Y;
        for (int i = 0; i < 4000; ++i) {
            // Every fourth x is within 1% of 1, where ln x is small and its absolute error counts
            // most against large y. The others span 2^-125 to 2^125.
            const float x = i % 4 == 0 ? float(1 + uni(-0.01, 0.01)) : float(ldexp(uni(1, 2), int(rng() % 250) - 125));
            X.push_back(b(intn && i % 2 ? -x : x));
            // The integer exponents run from -40 to 39. For a float y, two samples in three stay
            // within 8 and the third is scaled so that |y ln x| stays within 87: for x = 2^100, ln
            // x is 69.3 and |y| at most 1.26. The floor of 1e-3 avoids a division by zero at x =
            // 1.
            if (intn) Y.push_back(n32(int32_t(rng() % 80) - 40));
            else Y.push_back(b(float(uni(-1, 1) * (i % 3 ? 8 : 87 / std::max(fabs(log(double(x))), 1e-3)))));
        }
        const auto got = eval_width(c.stem, true, c.cls, 8, X, Y);
        double worst = 0;
        for (size_t i = 0; i < X.size(); ++i) {
            const double x = f32(uint32_t(X[i]));
            const int32_t n = int32_t(Y[i]);
            double y = intn ? double(n) : double(f32(uint32_t(Y[i])));
            if (c.stem[0] == 'r') {
                if (n == 0 || (x < 0 && n % 2 == 0)) continue;
                y = double(1.0f / float(n));
            }
            // The reference in double is off by only about 1e-14 at worst, which is negligible
            // next to bounds above 1e-4.
            const double L = log(fabs(x)), t = y * L;
            if (fabs(t) > 87.29) continue;  // the routine's lanes
            // n % 2 is -1 for a negative odd n, which still counts as true, so the sign is right
            // for both signs of n.
            const double want = (x < 0 && n % 2 ? -1 : 1) * exp(t);
            const double rel = fabs(double(f32(uint32_t(got[i]))) / want - 1);
            // An absolute error in ln x is multiplied by |y| and becomes a relative error of
            // exp(t). With x = 1.01 and y = 8 the logarithm adds 5.8e-6 to the cubic's 1.494e-4,
            // but with y = 8700 it adds 6.3e-3 and dominates.
            const double bound = 1.494e-4 + fabs(y) * (7.2e-7 + fabs(L) * 0x1p-22) + fabs(t) * 0x1p-21 + 0x1p-22;
            EXPECT_LE(rel, bound) << c.stem << "(" << x << ", " << y << ")";
            // Keeping the ratio to the bound makes samples with very different bounds comparable.
            worst = std::max(worst, rel / bound);
        }
        printf("%s%s: worst error %.3f of the bound\n", c.stem, c.cls == Cls::half ? "_half" : c.cls == Cls::rm ? "_rm" : "_native", worst);
    }
}

} // namespace
