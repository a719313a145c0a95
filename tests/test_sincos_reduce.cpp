// The large-argument reductions and their tables, tested directly: the
// tables' telling entries and symmetries, the reductions' index and
// remainder against MPFR, their sign symmetry, ties and wraps, and the
// breakpoint reconstructions' results on the hard arguments.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <random>

#include "sincos/reduce_f32.h"
#include "sincos/reduce_f64.h"
#include "sincos_bp_f32_cos.h"
#include "sincos_bp_f32_sin.h"
#include "sincos_bp_f64_cos.h"
#include "sincos_bp_f64_sin.h"
#include "sincos_redbits_f32.h"
#include "sincos_redbits_f64.h"

namespace {

using namespace nepa;

// One row of three words per biased float exponent, most significant word first, so 256 rows make
// 768 words. A row is found at 3 * e, and the rows for exponents 0 and 255 exist too, so no
// exponent indexes outside the table.
alignas(64) const uint32_t RB32[768] = {NEPA_SINCOS_REDBITS_F32};
// Four floats per breakpoint, 256 breakpoints to a turn, stored as bit patterns. The order is Cl,
// Sh, Sl, Ch: Ch + Cl is the cosine of 2 pi k / 256 and Sh + Sl its sine.
alignas(64) const uint32_t BP32S[1024] = {NEPA_SINCOS_BP_F32_SIN};
alignas(64) const uint32_t BP32C[1024] = {NEPA_SINCOS_BP_F32_COS};
alignas(64) const uint64_t RB64[6144] = {NEPA_SINCOS_REDBITS_F64};
// The double rows cover 512 breakpoints and use another field order than the float rows: Cl, Ch,
// Sh, Sl.
alignas(64) const uint64_t BP64S[2048] = {NEPA_SINCOS_BP_F64_SIN};
alignas(64) const uint64_t BP64C[2048] = {NEPA_SINCOS_BP_F64_COS};

// Results are compared as bit patterns because == would accept -0 for +0 and would reject equal
// NaNs.
uint32_t fb(float f) { return __builtin_bit_cast(uint32_t, f); }
uint64_t db(double d) { return __builtin_bit_cast(uint64_t, d); }
float bf(uint32_t b) { return __builtin_bit_cast(float, b); }
double bd(uint64_t b) { return __builtin_bit_cast(double, b); }

// ---- tables ----------------------------------------------------------------
TEST(TrigTables, F32ReductionBitsTellingEntries) {
    // A row is the weight of the significand's last bit divided by 2 pi, modulo 1, cut to 96 bits.
    // For e = 56 that is about 0.64 units of 2^-96, which truncates to zero; e = 57 gives 1.27 and
    // so 1, e = 58 gives 2.55 and so 2.
    for (int e = 0; e <= 56; ++e)
        for (int w = 0; w < 3; ++w) EXPECT_EQ(RB32[3 * e + w], 0u) << e;
    // At e = 150 the last bit weighs 1, so the row is 1 / (2 pi) itself: 0x28be60db / 2^32 is
    // 0.15915. Each further exponent shifts the row left by one bit and drops whole turns off the
    // top; from 127 to 140, 0x51 followed by 0x7cc1b727 moves 13 places and gives 0x000a2f98.
    const struct { int e; uint32_t w[3]; } cases[] = {
        {57, {0, 0, 1}}, {58, {0, 0, 2}},
        {127, {0x00000051, 0x7cc1b727, 0x220a94fe}}, {140, {0x000a2f98, 0x36e4e441, 0x529fc275}},
        {150, {0x28be60db, 0x9391054a, 0x7f09d5f4}}, {200, {0x1529fc27, 0x57d1f534, 0xddc0db62}},
        {255, {0x9a6ee06d, 0xb14acc9e, 0x21c820ff}}};
    for (const auto& c : cases)
        for (int w = 0; w < 3; ++w) EXPECT_EQ(RB32[3 * c.e + w], c.w[w]) << c.e << " word " << w;
}

TEST(TrigTables, F32BreakpointsTellingEntries) {
    // Row 32 splits the cosine 0.70711 as 1 - 0.29289, while row 33 splits 0.68954 as 0.5 +
    // 0.18954. Ch is a power of two or zero, and Cl carries what is left.
    const struct { int k; uint32_t f[4]; } cases[] = {
        {1, {0xb99de7df, 0x3cc90ab0, 0xb005c998, 0x3f800000}}, {32, {0xbe95f61a, 0x3f3504f3, 0x324fe77a, 0x3f800000}},
        {33, {0x3e4216eb, 0x3f396842, 0xb2810007, 0x3f000000}}, {63, {0xbbdbd541, 0x3f7fec43, 0x3084cd0d, 0x3d000000}},
        {64, {0, 0x3f800000, 0, 0}}, {129, {0x399de7df, 0xbcc90ab0, 0x3005c998, 0xbf800000}},
        {0, {0, 0, 0, 0x3f800000}}, {128, {0, 0, 0, 0xbf800000}}, {192, {0, 0xbf800000, 0, 0}}};
    for (const auto& c : cases)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(BP32S[4 * c.k + i], c.f[i]) << c.k << " field " << i;
    for (int k = 0; k < 256; ++k) {
        // The cosine table is the sine table a quarter turn ahead, since sin(a + pi/2) = cos(a).
        // The modulo wraps rows 192 to 255 back to the start.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(BP32C[4 * k + i], BP32S[4 * ((k + 64) % 256) + i]) << k;
        // Symmetries: (256 - k) negates Sh, Sl; (128 - k) negates Cl, Ch.
        const int a = (256 - k) % 256, b = (128 - k + 256) % 256;
        // Zero entries are stored as +0 in both mirrored rows, so the mask clears the sign that
        // negating a zero would set.
        EXPECT_EQ(fb(-bf(BP32S[4 * k + 1])) & (BP32S[4 * k + 1] ? ~0u : 0u), BP32S[4 * a + 1]) << k;
        EXPECT_EQ(BP32S[4 * k + 3] ? fb(-bf(BP32S[4 * k + 3])) : 0u, BP32S[4 * b + 3]) << k;
        const float ch = bf(BP32S[4 * k + 3]);
        // The bound is 1 - sqrt(1/2), reached at k = 32, the last row of the first quarter with Ch
        // = 1. Rows with Ch = 0 are the quarter turns, where the cosine is exactly zero.
        if (ch != 0) EXPECT_LE(std::fabs(bf(BP32S[4 * k])), 0.29289323f) << k;
    }
}

TEST(TrigTables, F64ReductionBitsTellingEntries) {
    for (int e = 0; e <= 885; ++e)
        for (int w = 0; w < 3; ++w) ASSERT_EQ(RB64[3 * e + w], 0u) << e;
    // The same layout with 64-bit words: the last bit of a double weighs 1 at exponent 1075, so
    // that row begins with 1 / (2 pi). The row for 1023 is the same number 52 bits further right,
    // which leaves 0x28b in the first word.
    const struct { int e; uint64_t w[3]; } cases[] = {
        {886, {0, 0, 1}}, {887, {0, 0, 2}}, {888, {0, 0, 5}},
        {900, {0, 0, 0x517c}},
        {1003, {0, 0x0028be60db939105, 0x4a7f09d5f47d4d37}},
        {1023, {0x28b, 0xe60db9391054a7f0, 0x9d5f47d4d377036d}},
        {1075, {0x28be60db9391054a, 0x7f09d5f47d4d3770, 0x36d8a5664f10e410}},
        {2046, {0x4f758fd7cbe2f67a, 0x0e73ef14a525d4d7, 0xf6bf623f1aba10ac}},
        {2047, {0x9eeb1faf97c5ecf4, 0x1ce7de294a4ba9af, 0xed7ec47e35742158}}};
    for (const auto& c : cases)
        for (int w = 0; w < 3; ++w) EXPECT_EQ(RB64[3 * c.e + w], c.w[w]) << c.e << " word " << w;
}

TEST(TrigTables, F64BreakpointsTellingEntries) {
    // Here Ch changes from 1 to 0.5 between rows 58 and 59, where the cosine passes 0.75: 0.7572
    // is 1 - 0.2428 and 0.7491 is 0.5 + 0.2491.
    const struct { int k; uint64_t f[4]; } cases[] = {
        {1, {0xbf13bd2c8da49511, 0x3ff0000000000000, 0x3f8921d1fcdec784, 0x3c29878ea0000000}},
        {58, {0xbfcf13c7d001a249, 0x3ff0000000000000, 0x3fe4e6cabbe3e5e9, 0x3c63c293e0000000}},
        {59, {0x3fcfe3b38d5c5dc2, 0x3fe0000000000000, 0x3fe5328292a35596, 0xbc7a12eb80000000}},
        {64, {0x3fca827999fcef32, 0x3fe0000000000000, 0x3fe6a09e667f3bcd, 0xbc8bdd3400000000}},
        {127, {0xbf6b78b80c84e1ee, 0x3f90000000000000, 0x3fefff62169b92db, 0x3c85dda3c0000000}},
        {129, {0x3f6b78b80c84e1ee, 0xbf90000000000000, 0x3fefff62169b92db, 0x3c85dda3c0000000}},
        {511, {0xbf13bd2c8da49511, 0x3ff0000000000000, 0xbf8921d1fcdec784, 0xbc29878ea0000000}},
        {0, {0, 0x3ff0000000000000, 0, 0}}, {128, {0, 0, 0x3ff0000000000000, 0}},
        {256, {0, 0xbff0000000000000, 0, 0}}, {384, {0, 0, 0xbff0000000000000, 0}}};
    for (const auto& c : cases)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(BP64S[4 * c.k + i], c.f[i]) << c.k << " field " << i;
    // Ch by ranges for k = 0 to 128.
    const struct { int lo, hi; double ch; } ranges[] = {{0, 58, 1}, {59, 96, 0.5}, {97, 112, 0.25}, {113, 120, 0.125},
                                                        {121, 124, 0.0625}, {125, 126, 0.03125}, {127, 127, 0.015625}, {128, 128, 0}};
    for (const auto& r : ranges)
        for (int k = r.lo; k <= r.hi; ++k) EXPECT_EQ(BP64S[4 * k + 1], db(r.ch)) << k;
    for (int k = 0; k < 512; ++k)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(BP64C[4 * k + i], BP64S[4 * ((k + 128) % 512) + i]) << k;
}

// ---- reductions against MPFR ----------------------------------------------
// (x - 2 pi k / n) mod 2 pi, folded into (-pi, pi], in double.
double true_rem(double x, int k, int n) {
    // The quotient x / 2 pi can reach about 2^1022, and the error of pi is multiplied by it. At
    // 2400 bits more than 1300 correct bits remain below the binary point.
    mpfr_t a, p, t;
    mpfr_inits2(2400, a, p, t, (mpfr_ptr)0);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_const_pi(p, MPFR_RNDN);
    mpfr_mul_2si(p, p, 1, MPFR_RNDN);
    mpfr_mul_si(t, p, k, MPFR_RNDN);
    mpfr_div_si(t, t, n, MPFR_RNDN);
    mpfr_sub(a, a, t, MPFR_RNDN);
    // The quotient is rounded to nearest, so the result is the signed distance to breakpoint k.
    // With a wrong k it would be at least about one breakpoint spacing too far off, so this also
    // checks the index.
    mpfr_remainder(a, a, p, MPFR_RNDN);
    const double d = mpfr_get_d(a, MPFR_RNDN);
    mpfr_clears(a, p, t, (mpfr_ptr)0);
    return d;
}

struct R32 { int k; float r, rlo; };
R32 red32(float x) {
    auto q = trig::f32::reduce(_mm_set1_ps(x), RB32);
    // Must follow reduce, whose result it adjusts in place. For tiny arguments the table rows are
    // zero or hold few bits, so x itself has to become the remainder, with k = 0.
    trig::f32::small(q, _mm_set1_ps(x));
    return {_mm_cvtsi128_si32(q.k), _mm_cvtss_f32(q.r), _mm_cvtss_f32(q.rlo)};
}
// The table chooses the function: BP32S gives the sine and BP32C the cosine, with the same
// reduction and rebuild. The coefficients are close to -1/6 and 1/120 for the odd powers, and -1/2
// and 1/24 for the even ones.
float sin32(float x, const uint32_t* bp) {
    const __m128 vx = _mm_set1_ps(x);
    auto q = trig::f32::reduce(vx, RB32);
    trig::f32::small(q, vx);
    const auto t = trig::f32::entry<__m128>(bp, q.k);
    return _mm_cvtss_f32(trig::f32::rebuild(q, t, _mm_set1_ps(bf(0xbe2aaaab)), _mm_set1_ps(bf(0x3c08885c)), _mm_set1_ps(-0.5f),
                                            _mm_set1_ps(bf(0x3d2aaa7c))));
}
struct R64 { int k; double r, rlo; };
R64 red64(double x) {
    auto q = trig::f64::reduce(_mm_set1_pd(x), RB64);
    trig::f64::small(q, _mm_set1_pd(x));
    return {_mm_cvtsi128_si32(q.k), _mm_cvtsd_f64(q.r), _mm_cvtsd_f64(q.rlo)};
}
double sin64(double x, const uint64_t* bp) {
    // Through the 256-bit form, lane 2, to cover the halves.
    const __m256d vx = _mm256_set_pd(1.0, x, 2.0, 3.0);
    // The set call lists lanes from 3 down to 0, so x is the low lane of the upper half. The other
    // lanes hold different values, so a lane mix-up changes the result.
    auto q = trig::f64::reduce(vx, RB64);
    trig::f64::small(q, vx);
    const auto t = trig::f64::entry<__m256d>(bp, q.k);
    const __m256d s = trig::f64::rebuild(q, t, _mm256_set1_pd(bd(0xbfc5555555554448)), _mm256_set1_pd(bd(0x3f81110fabb3551c)),
                                         _mm256_set1_pd(-0.5), _mm256_set1_pd(bd(0x3fa5555555554ccf)), _mm256_set1_pd(bd(0xbf56c16ab163b2d7)));
    alignas(32) double o[4];
    _mm256_store_pd(o, s);
    return o[2];
}

TEST(TrigReduce, F32RemainderMatchesExactTurn) {
    std::mt19937 g(11);
    for (int i = 0; i < 20000; ++i) {
        // Bit patterns are drawn from just above 10000 up to just below the largest finite float,
        // which spreads the samples evenly over the exponents. Odd rounds are negative.
        uint32_t b = 0x461c4001u + g() % (0x7f7fffffu - 0x461c4001u);
        if (i & 1) b |= 0x80000000u;
        const float x = bf(b);
        const R32 q = red32(x);
        ASSERT_GE(q.k, 0);
        ASSERT_LT(q.k, 256);
        const double want = true_rem(x, q.k, 256);
        // The nearest breakpoint is at most half a spacing away, 2 pi / 512 or about 0.0123. The
        // small factor allows for an index chosen from a limited number of turn bits.
        EXPECT_LE(std::fabs(want), 2 * M_PI / 512 * 1.0001) << x;
        // The remainder pair carries the true remainder to about 2^-40 radian.
        EXPECT_NEAR(double(q.r) + double(q.rlo), want, 1e-11) << x << " k=" << q.k;
        const R32 n = red32(-x);
        // The outer modulo matters for k = 0, which must mirror to 0 and not to 256.
        EXPECT_EQ(n.k, (256 - q.k) % 256) << x;
        EXPECT_EQ(fb(n.r), fb(-q.r)) << x;
        EXPECT_EQ(n.rlo, -q.rlo) << x;  // a zero keeps +0
    }
}

TEST(TrigReduce, F32TinyAndNaN) {
    for (float x : {0.0f, -0.0f, 1e-40f, 9.5367431e-7f, -9.5367431e-7f}) {
        const R32 q = red32(x);
        EXPECT_EQ(q.k, 0);
        EXPECT_EQ(fb(q.r), fb(x));
        EXPECT_EQ(fb(q.rlo), 0u);
    }
    // A NaN leaves the reduction as a zero remainder, so its payload does not reach the rebuild
    // through r or rlo.
    const R32 q = red32(bf(0x7fc12345));
    EXPECT_EQ(fb(q.r), 0u);
    EXPECT_EQ(fb(q.rlo), 0u);
}

TEST(TrigReduce, F32ReconstructionIsOddAndCosineIsEven) {
    std::mt19937 g(5);
    for (int i = 0; i < 20000; ++i) {
        const float x = bf(0x461c4001u + g() % (0x7f7fffffu - 0x461c4001u));
        // Exact oddness needs both halves to be symmetric: -x must give row 256 - k with a negated
        // remainder, and that row must hold the same cosine and the negated sine.
        EXPECT_EQ(fb(sin32(-x, BP32S)), fb(-sin32(x, BP32S))) << x;
        EXPECT_EQ(fb(sin32(-x, BP32C)), fb(sin32(x, BP32C))) << x;
        EXPECT_NEAR(sin32(x, BP32S), std::sin(double(x)), 2e-7) << x;
        EXPECT_NEAR(sin32(x, BP32C), std::cos(double(x)), 2e-7) << x;
    }
}

TEST(TrigReduce, F64StatedValues) {
    // The last argument lies about 3.7e-21 from breakpoint 437. In turns that is about 2^-70, so
    // the first 64-bit word of the turn cancels completely and the remainder comes from the lower
    // words.
    const struct { double x; int k; uint64_t s, c; } cases[] = {
        {1e22, 429, 0xbfeb453ab76bf397, 0x3fe0be2cef01c8f4},
        {1073741824.0, 458, 0xbfe3c12353728caf, 0x3fe92cb46a920144},
        {1.7976931348623157e308, 256, 0x3f7452fc98b34e97, 0xbfefffe62ecfab75},
        {ldexp(6381956970095103.0, 790), 437, 0xbfe9777ef4c7d742, 0x3fe36058b10659f3}};
    for (const auto& c : cases) {
        EXPECT_EQ(red64(c.x).k, c.k) << c.x;
        EXPECT_EQ(db(sin64(c.x, BP64S)), c.s) << c.x;
        EXPECT_EQ(db(sin64(c.x, BP64C)), c.c) << c.x;
        EXPECT_EQ(db(sin64(-c.x, BP64C)), c.c) << c.x;
        EXPECT_EQ(red64(-c.x).k, (512 - c.k) % 512) << c.x;
    }
    const R64 h = red64(ldexp(6381956970095103.0, 790));
    EXPECT_NEAR(h.r + h.rlo, 3.661848378323928e-21, 1e-35);
}

TEST(TrigReduce, F64RemainderMatchesExactTurn) {
    std::mt19937_64 g(7);
    for (int i = 0; i < 20000; ++i) {
        // The range starts one step above 2^-20, the largest magnitude for which the
        // small-argument test expects x back unchanged.
        uint64_t b = 0x3eb0000000000001ull + g() % (0x7fefffffffffffffull - 0x3eb0000000000001ull);
        if (i & 1) b |= 0x8000000000000000ull;
        const double x = bd(b);
        const R64 q = red64(x);
        ASSERT_GE(q.k, 0);
        ASSERT_LT(q.k, 512);
        const double want = true_rem(x, q.k, 512);
        EXPECT_LE(std::fabs(want), 2 * M_PI / 1024 * 1.0001) << x;
        // The sum and want are both rounded doubles, and 2^-70 relative is far less than one unit
        // in the last place. They must therefore be equal unless the remainder is below about
        // 2^-67, where the absolute term takes over.
        EXPECT_NEAR(q.r + q.rlo, want, std::fabs(want) * 0x1p-70 + 0x1p-120) << x << " k=" << q.k;
        const R64 n = red64(-x);
        EXPECT_EQ(n.k, (512 - q.k) % 512) << x;
        EXPECT_EQ(db(n.r), db(-q.r)) << x;
        EXPECT_EQ(n.rlo, -q.rlo) << x;
    }
}

TEST(TrigReduce, F64SmallZeroAndSpecials) {
    for (double x : {0.0, -0.0, 4.9e-324, 0x1p-20, -0x1p-20}) {
        const R64 q = red64(x);
        EXPECT_EQ(q.k, 0);
        EXPECT_EQ(db(q.r), db(x));
        EXPECT_EQ(db(q.rlo), 0u);
    }
    EXPECT_EQ(db(sin64(0.0, BP64C)), db(1.0));
    EXPECT_EQ(db(sin64(-0.0, BP64C)), db(1.0));
    EXPECT_EQ(db(sin64(4.9e-324, BP64S)), db(4.9e-324));
    const R64 q = red64(bd(0x7ff8000000001234));
    EXPECT_EQ(db(q.r), 0u);
    EXPECT_EQ(db(q.rlo), 0u);
    // Infinity has exponent 2047, which has an ordinary table row, so the arithmetic stays finite
    // and no NaN arises here.
    EXPECT_TRUE(std::isfinite(sin64(INFINITY, BP64S)));
}

// The first 32 bits of the turn of x (x / 2pi mod 1), exactly.
uint32_t turn_bits(double x, int* wrapped_high = nullptr) {
    // Expects x >= 0, as both callers pass: the fraction keeps the sign of x, and a negative one
    // could not be read as unsigned.
    mpfr_t a, p;
    mpfr_inits2(2400, a, p, (mpfr_ptr)0);
    mpfr_const_pi(p, MPFR_RNDN);
    mpfr_mul_2si(p, p, 1, MPFR_RNDN);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_div(a, a, p, MPFR_RNDN);
    mpfr_frac(a, a, MPFR_RNDN);
    mpfr_mul_2si(a, a, 32, MPFR_RNDN);
    // Truncating keeps the result below 2^32; rounding could carry a turn just under 1 into a 33rd
    // bit.
    mpfr_floor(a, a);
    const uint32_t b = uint32_t(mpfr_get_ui(a, MPFR_RNDN));
    mpfr_clears(a, p, (mpfr_ptr)0);
    (void)wrapped_high;
    return b;
}

// A turn whose leading bits round up to a whole turn gives k = 0 and a
// negative remainder; a turn exactly half-way between breakpoints (turn bits
// 9 to 23 a one and fourteen zeros) takes the even index.
TEST(TrigReduce, F32WrapAndTie) {
    int wraps = 0, ties = 0;
    // The scan starts at 2^23, where neighbouring floats are consecutive integers, and ends early
    // once five cases of both kinds are found.
    for (uint32_t b = 0x4b000000u; b < 0x4b000000u + 3000000u && (wraps < 5 || ties < 5); ++b) {
        const float x = bf(b);
        const uint32_t F1 = turn_bits(x);
        const R32 q = red32(x);
        // Of the 23 leading turn bits, the top 8 are the index and the lower 15 the fraction, with
        // 0x4000 as one half. Index 255 with more than half rounds to 256, which wraps to 0.
        if ((F1 >> 9) >= (255u << 15) + 0x4001u) {  // rounds up to 256/256
            EXPECT_EQ(q.k, 0) << x;
            EXPECT_LT(q.r, 0) << x;
            ++wraps;
        }
        if (((F1 >> 9) & 0x7fffu) == 0x4000u) {
            const uint32_t j = F1 >> 24;
            // An odd j goes up and an even j stays: 3 gives 4, 4 gives 4, and 255 gives 256,
            // masked to 0.
            EXPECT_EQ(q.k, int((j + (j & 1)) & 255)) << x;
            // Ties to even keep the mirror exact: 3.5 goes to 4 and its mirror 252.5 to 252.
            // Rounding halves up would give 253.
            EXPECT_EQ(red32(-x).k, int((256 - ((j + (j & 1)) & 255)) & 255)) << x;
            ++ties;
        }
    }
    // Without these counts the test would pass even if the scan had met no such case.
    EXPECT_GE(wraps, 5);
    EXPECT_GE(ties, 5);
}

TEST(TrigReduce, F64Wrap) {
    std::mt19937_64 g(3);
    int wraps = 0;
    for (int i = 0; i < 200000 && wraps < 5; ++i) {
        // Adds up to 64 exponents to 2^52, so x is a whole number below 2^116.
        const double x = bd(0x4330000000000000ull + g() % 0x0400000000000000ull);
        const uint32_t F1 = turn_bits(x);
        // Half a spacing is 1/1024 of a turn, so turns above 0xffc00000 round up to index 512,
        // which becomes 0. The extra 0x1000 keeps clear of the tie. About one draw in 1024
        // qualifies.
        if (F1 < 0xffc00000u + 0x1000u) continue;  // leading bits at least 1 - 2^-10, with room
        const R64 q = red64(x);
        EXPECT_EQ(q.k, 0) << x;
        EXPECT_LT(q.r, 0) << x;
        EXPECT_EQ(db(sin64(x, BP64S)), db(sin64(-x, BP64S) * -1.0)) << x;
        ++wraps;
    }
    EXPECT_GE(wraps, 5);
}

} // namespace
