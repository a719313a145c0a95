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
