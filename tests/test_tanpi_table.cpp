// The tangent breakpoint tables as generated: the ruled fields bit for bit
// against known rows, the selector and linear-coefficient ranges, the mirror
// rule, the odd entries, and every entry's relative error on a dense grid
// (MPFR), evaluated exactly from its stored fields.
#include <gtest/gtest.h>
#include <mpfr.h>
#include <stdint.h>
#include <string.h>

#include <cmath>
#include <vector>

#include "tan_table.h"

namespace {

const uint32_t T32[] = {NEPA_TAN_TABLE_F32};
const uint64_t T64[] = {NEPA_TAN_TABLE_F64};

float f32(int i, int k) { return __builtin_bit_cast(float, T32[i * 10 + k]); }
double f64(int i, int k) { return __builtin_bit_cast(double, T64[i * 13 + k]); }
uint32_t b32(int i, int k) { return T32[i * 10 + k]; }
uint64_t b64(int i, int k) { return T64[i * 13 + k]; }

TEST(TanTable, Sizes) {
    EXPECT_EQ(sizeof T32, 5120u);
    EXPECT_EQ(sizeof T64, 26624u);
}

TEST(TanTable, F32RuledFieldsOfKnownRows) {
    struct Row { int i; uint32_t d_hi, d_lo, s, tau_hi, c1; };
    const Row rows[] = {
        {0, 0x3FC90FDB, 0xB33BBD2E, 0, 0, 0x3F800000},
        {1, 0x3FC5EB9B, 0x32DE638C, 0, 0x3CC91A31, 0x3F800000},
        {32, 0x3F490FDB, 0xB2BBBD2E, 0x3F800000, 0xBE8BE60E, 0x3F000000},
        {63, 0x3CC90FDB, 0xB03BBD2E, 0x3F800000, 0xBC060BF3, 0x3E800000},
        {64, 0, 0, 0x3F800000, 0, 0x3E800000},
        {96, 0xBF490FDB, 0x32BBBD2E, 0, 0xBF800000, 0x40000000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.i);
        EXPECT_EQ(b32(r.i, 0), r.d_hi);
        EXPECT_EQ(b32(r.i, 1), r.d_lo);
        EXPECT_EQ(b32(r.i, 2), r.s);
        EXPECT_EQ(b32(r.i, 3), r.tau_hi);
        EXPECT_EQ(b32(r.i, 5), r.c1);
    }
}

TEST(TanTable, F64RuledFieldsOfKnownRows) {
    EXPECT_EQ(b64(0, 0), 0x3FF921FB54442D18ull);
    EXPECT_EQ(f64(0, 1), 6.123233995736766e-17);
    EXPECT_EQ(b64(64, 0), 0x3FE921FB54442D18ull);
    EXPECT_EQ(f64(64, 1), 3.061616997868383e-17);
    EXPECT_EQ(b64(64, 3), 0xBFD17CC1B727220Bull);
    EXPECT_EQ(f64(64, 5), 0.5);
    EXPECT_EQ(b64(127, 0), 0x3F8921FB54442D18ull);
    EXPECT_EQ(f64(127, 1), 4.7837765591693485e-19);
    EXPECT_EQ(b64(127, 3), 0xBF70C15D3E7A6D22ull);
    EXPECT_EQ(f64(127, 5), 0.25);
    EXPECT_EQ(f64(192, 0), -0.78539816339744828);
    EXPECT_EQ(f64(192, 2), 0.0);
    EXPECT_EQ(f64(192, 3), -1.0);
    EXPECT_EQ(f64(192, 5), 2.0);
    for (int k : {0, 1, 3, 4}) EXPECT_EQ(b64(128, k), 0u) << k;
    EXPECT_EQ(f64(128, 2), 1.0);
    EXPECT_EQ(f64(128, 5), 0.25);
}

TEST(TanTable, SelectorAndLinearCoefficientRanges) {
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(f32(i, 2), i >= 32 && i < 96 ? 1.0f : 0.0f) << i;
        const float c1 = i <= 25 || i >= 103 ? 1.0f : (i <= 31 || (i >= 96 && i <= 102)) ? 2.0f
                       : (i <= 33 || i == 95) ? 0.5f : 0.25f;
        EXPECT_EQ(f32(i, 5), c1) << i;
    }
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(f64(i, 2), i >= 64 && i < 192 ? 1.0 : 0.0) << i;
        const double c1 = f64(i, 5);
        EXPECT_EQ(c1, std::exp2(std::round(std::log2(c1)))) << i;  // a power of two
    }
}

// Entry N - i mirrors entry i: D, tau and the even-power coefficients change
// sign, the rest agrees (except the pair N/4, 3N/4, whose selectors differ).
template <class G> void check_mirror(int N, int F, G bits) {
    for (int i = 1; i < N; ++i) {
        if (i == N / 4 || i == 3 * N / 4 || i == N / 2) continue;
        for (int k = 0; k < F; ++k) {
            const bool neg = k == 0 || k == 1 || k == 3 || k == 4 || (k >= 7 && (k - 7) % 2 == 0);
            auto a = bits(i, k), b = bits(N - i, k);
            const auto sign = decltype(a)(1) << (sizeof a * 8 - 1);
            EXPECT_EQ(a, neg ? b ^ sign : b) << "entry " << i << " field " << k;
        }
    }
}

TEST(TanTable, MirrorRule) {
    check_mirror(128, 10, b32);
    check_mirror(256, 13, b64);
}

TEST(TanTable, OddEntries) {
    // Entry 0: only odd powers beyond an exact y; the pole entry: only odd
    // powers beyond -1/y + c1 y, with +0 in the pole distance and offset.
    EXPECT_EQ(f32(0, 6), 0.0f);
    EXPECT_EQ(f64(0, 6), 0.0);
    for (int k : {4, 7, 9}) {
        EXPECT_EQ(b32(0, k), 0u) << k;
        EXPECT_EQ(b32(64, k), 0u) << k;
    }
    for (int k : {4, 7, 9, 11}) {
        EXPECT_EQ(b64(0, k), 0u) << k;
        EXPECT_EQ(b64(128, k), 0u) << k;
    }
    EXPECT_EQ(b32(0, 3), 0u);
    EXPECT_EQ(f32(0, 5), 1.0f);
    EXPECT_EQ(b64(0, 3), 0u);
    EXPECT_EQ(f64(0, 5), 1.0);
}

// Fitted values near their Taylor values, as spot checks.
TEST(TanTable, FittedFieldsNearKnownValues) {
    EXPECT_NEAR(f32(0, 8), 0.333350092, 2e-6);
    EXPECT_NEAR(f32(1, 6), 0.000602632761, 1e-8);
    EXPECT_NEAR(f32(1, 7), 0.0245633963, 1e-6);
    EXPECT_NEAR(f32(32, 6), -0.121138938, 1e-8);
    EXPECT_NEAR(f32(64, 6), 0.0833333358, 1e-8);
    EXPECT_NEAR(f32(96, 6), -2.98023224e-08, 3e-8);
    EXPECT_NEAR(f32(96, 7), -2.0, 1e-6);
    EXPECT_NEAR(f64(0, 8), 0.33333333333333354, 1e-15);
    EXPECT_NEAR(f64(0, 10), 0.13333333329957756, 1e-10);
    EXPECT_NEAR(f64(64, 6), -0.12113893827740434, 1e-16);
    EXPECT_NEAR(f64(64, 7), -0.064098203724767308, 1e-15);
    EXPECT_NEAR(f64(127, 6), 0.083343373454115605, 1e-16);
    EXPECT_NEAR(f64(128, 6), 0.083333333333333329, 1e-16);
    EXPECT_NEAR(f64(192, 7), -2.0000000000001181, 1e-12);
}

struct Mp {
    mpfr_t v;
    Mp() { mpfr_init2(v, 200); mpfr_set_zero(v, 1); }
    ~Mp() { mpfr_clear(v); }
    operator mpfr_ptr() { return v; }
};

// The largest relative error of entry i of a table evaluated exactly from its
// stored fields, against tan(i pi/N + y), on a grid of |y| <= pi/(2N).  Also
// checks tau_lo and A0 against tau - tau_hi and a1 - c1.
template <class Get>
double entry_error(int N, int deg, int i, Get get, double tau_rel, double a0_abs) {
    Mp pi, th, h, y, x, t, v, u, D;
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_mul_si(th, pi, i, MPFR_RNDN);
    mpfr_div_si(th, th, N, MPFR_RNDN);
    mpfr_div_si(h, pi, 2 * N, MPFR_RNDN);
    mpfr_set_d(D, get(i, 0), MPFR_RNDN);
    mpfr_add_d(D, D, get(i, 1), MPFR_RNDN);
    const bool pole = 2 * i == N;
    const double s = get(i, 2);
    if (!pole) {
        // tau = tan(theta) - s/D and a1 = 1 + tan^2(theta) - s/D^2.
        Mp tau, a1, q;
        mpfr_tan(tau, th, MPFR_RNDN);
        mpfr_sqr(a1, tau, MPFR_RNDN);
        mpfr_add_si(a1, a1, 1, MPFR_RNDN);
        if (s != 0) {
            mpfr_const_pi(q, MPFR_RNDN);
            mpfr_div_2ui(q, q, 1, MPFR_RNDN);
            mpfr_sub(q, q, th, MPFR_RNDN);
            mpfr_si_div(q, 1, q, MPFR_RNDN);
            mpfr_sub(tau, tau, q, MPFR_RNDN);
            mpfr_sqr(q, q, MPFR_RNDN);
            mpfr_sub(a1, a1, q, MPFR_RNDN);
        }
        mpfr_sub_d(q, tau, get(i, 3), MPFR_RNDN);
        mpfr_sub_d(q, q, get(i, 4), MPFR_RNDN);
        EXPECT_LE(std::fabs(mpfr_get_d(q, MPFR_RNDN)), tau_rel * std::fabs(mpfr_get_d(tau, MPFR_RNDN))) << "tau_lo, entry " << i;
        mpfr_sub_d(a1, a1, get(i, 5), MPFR_RNDN);
        mpfr_sub_d(a1, a1, get(i, 6), MPFR_RNDN);
        EXPECT_LE(std::fabs(mpfr_get_d(a1, MPFR_RNDN)), a0_abs) << "A0, entry " << i;
    }
    const int K = 2503;
    double emax = 0;
    for (int k = 0; k < K; ++k) {
        mpfr_mul_d(y, h, -1.0 + 2.0 * (k + 0.37) / K, MPFR_RNDN);
        if (k == K / 2 && i != 0 && !pole) mpfr_set_zero(y, 1);
        // v = s/(D - y) + tau_hi + tau_lo + c1 y + y (A0 + A1 y + ...)
        mpfr_set_zero(v, 1);
        for (int p = deg; p >= 1; --p) {
            mpfr_mul(v, v, y, MPFR_RNDN);
            mpfr_add_d(v, v, get(i, 5 + p), MPFR_RNDN);
        }
        mpfr_mul(v, v, y, MPFR_RNDN);
        mpfr_mul_d(u, y, get(i, 5), MPFR_RNDN);
        mpfr_add(v, v, u, MPFR_RNDN);
        mpfr_add_d(v, v, get(i, 4), MPFR_RNDN);
        mpfr_add_d(v, v, get(i, 3), MPFR_RNDN);
        if (s != 0) {
            mpfr_sub(u, D, y, MPFR_RNDN);
            mpfr_d_div(u, s, u, MPFR_RNDN);
            mpfr_add(v, v, u, MPFR_RNDN);
        }
        mpfr_add(x, th, y, MPFR_RNDN);
        mpfr_tan(t, x, MPFR_RNDN);
        if (mpfr_zero_p(t)) {
            EXPECT_TRUE(mpfr_zero_p(v));
            continue;
        }
        mpfr_sub(u, v, t, MPFR_RNDN);
        mpfr_div(u, u, t, MPFR_RNDN);
        emax = std::max(emax, std::fabs(mpfr_get_d(u, MPFR_RNDN)));
    }
    return emax;
}

TEST(TanTable, F32EveryEntryWithinItsBound) {
    double worst = 0;
    for (int i = 0; i < 128; ++i) {
        const double e = entry_error(128, 4, i, [](int a, int b) { return double(f32(a, b)); }, 0x1p-34, 0x1p-25);
        EXPECT_LE(e, 5.3e-10) << "entry " << i;
        worst = std::max(worst, e);
    }
    RecordProperty("worst", std::to_string(worst));
}

TEST(TanTable, F64EveryEntryWithinItsBound) {
    double worst = 0;
    for (int i = 0; i < 256; ++i) {
        const double e = entry_error(256, 7, i, f64, 0x1p-62, 0x1p-55);
        EXPECT_LE(e, 4.7e-19) << "entry " << i;
        worst = std::max(worst, e);
    }
    RecordProperty("worst", std::to_string(worst));
}

} // namespace
