// The ulp measure itself, on pairs whose distance is known.
#include <gtest/gtest.h>
#include <math.h>

#include "tools/accuracy/ulp.h"

using nepa::acc::ulp_error_vs;

TEST(Ulp, AdjacentFloatsAreOneUlpApart) {
    EXPECT_EQ(ulp_error_vs(1.0f, double(nextafterf(1.0f, 2.0f))), 1.0);
    EXPECT_EQ(ulp_error_vs(1.0, (long double)nextafter(1.0, 2.0)), 1.0);
    EXPECT_EQ(ulp_error_vs(1.5f, 1.5), 0.0);
}

TEST(Ulp, BelowAPowerOfTwoTheUlpIsHalved) {
    // Just below 1 the spacing is 2^-24: 1 - 2^-24 is one ulp of its own binade.
    EXPECT_EQ(ulp_error_vs(1.0f, 1.0 - 0x1p-24), 1.0);
    EXPECT_EQ(ulp_error_vs(1.0f, 1.0 + 0x1p-23), 1.0);
}

TEST(Ulp, SubnormalsUseTheSmallestSpacing) {
    EXPECT_EQ(ulp_error_vs(0x1p-149f, 0.0), 1.0);
    EXPECT_EQ(ulp_error_vs(0.0f, 0x1p-149 * 3), 3.0);
    EXPECT_EQ(ulp_error_vs(0x1p-1074, (long double)0.0), 1.0);
}

TEST(Ulp, HalfUlpMeasuresAsHalf) {
    EXPECT_EQ(ulp_error_vs(1.0f, 1.0 + 0x1p-24), 0.5);
}

TEST(Ulp, InfinitiesAndNaNs) {
    EXPECT_EQ(ulp_error_vs(INFINITY, 1e300), 0.0);        // correctly rounds to +inf in f32
    EXPECT_TRUE(isinf(ulp_error_vs(INFINITY, 1.0)));
    EXPECT_TRUE(isinf(ulp_error_vs(-INFINITY, 1e300)));
    EXPECT_EQ(ulp_error_vs(NAN, double(NAN)), 0.0);
    EXPECT_TRUE(isinf(ulp_error_vs(NAN, 1.0)));
    EXPECT_TRUE(isinf(ulp_error_vs(1.0f, double(NAN))));
    // Past the largest finite value, the ulp of the largest binade (2^104).
    EXPECT_EQ(ulp_error_vs(0x1.fffffep127f, 0x1.fffffep127 + 0x1p104), 1.0);
}

// The fast f32 measure of the exhaustive sweeps agrees with the exact one.
TEST(Ulp, FastMeasureAgreesWithTheExactOne) {
    mpfr_t e;
    mpfr_init2(e, 96);
    uint64_t s = 12345;
    for (int i = 0; i < 20000; ++i) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        const uint32_t gb = uint32_t(s >> 32) & 0x7f7fffffu;  // finite, positive
        const float got = __builtin_bit_cast(float, gb);
        // exact values near got: a few ulps away, or across the range
        const double off = double(int32_t(s >> 8) % 64) / 8.0;
        mpfr_set_flt(e, nextafterf(got, INFINITY), MPFR_RNDN);
        mpfr_mul_d(e, e, i % 3 ? 1.0 + off * 0x1p-26 : ldexp(1.0, int(s % 9) - 4), MPFR_RNDN);
        const double exact = nepa::acc::ulp_error(got, e), fast = nepa::acc::ulp_error_fast(got, e);
        ASSERT_NEAR(fast, exact, 1e-6 * (1 + exact)) << got;
    }
    for (float got : {0.0f, 0x1p-149f, 0x1.fffffep127f, 1.0f}) {
        for (double v : {0.0, 0x1p-150, 0x1.fffffep127 + 0x1p103, 1e300, 1.0 + 0x1p-25, 0x1p-126})
        {
            mpfr_set_d(e, v, MPFR_RNDN);
            ASSERT_NEAR(nepa::acc::ulp_error_fast(got, e), nepa::acc::ulp_error(got, e), 1e-9) << got << " " << v;
        }
    }
    mpfr_clear(e);
}
