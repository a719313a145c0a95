// cbrt and rcbrt, f32 and f64, full precision and native: the telling rows
// of the tables, known values of the fast paths (exact cubes, the ends of the
// normal range, the truncated table entries), the lane mask on both sides,
// the special-case routines' cases and statuses, NaN payloads, odd symmetry,
// and the accuracy of a sample against MPFR.
#include <math.h>
#include <mpfr.h>

#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

#include "tools/abi/batch.h"

#include "cbrt_tables.h"
#include "pow/pow.h"
#include "tests/pow_eval.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

using namespace nepa;
using namespace nepa::test;

namespace {

// Short names for the two accuracy classes, so the tables of known values below stay readable.
constexpr Cls F = Cls::full, N = Cls::native;
// The bits are widened to 64 so that f32 and f64 rows share one vector type. The argument is
// narrowed to float first, so b32(0.125) is the pattern of 0.125f and not of the double.
uint64_t b32(float v) { return bits_of(v); }
uint64_t b64(double v) { return bits_of(v); }

TEST(CbrtTables, TellingRows) {
    // The rows checked here equal -64/(65 + 2j), minus the reciprocal of the midpoint of the j-th
    // of 32 equal slices of [1, 2): row 0 is -64/65, row 30 is -64/125 = -0.512.
    const uint32_t rc32[] = {NEPA_CBRT_RC_F32};
    EXPECT_EQ(rc32[0], 0xbf7c0fc1u);
    EXPECT_EQ(rc32[1], 0xbf74898du);
    EXPECT_EQ(rc32[30], 0xbf03126fu);
    EXPECT_EQ(rc32[31], 0xbf010204u);
    const uint32_t cp[] = {NEPA_CBRT_PAIRS_F32}, rp[] = {NEPA_RCBRT_PAIRS_F32};
    // A row is 32 * rem + j, stored as high word then low word, so (2, 31) reads words 190 and
    // 191. The value is the root of 2^rem times the midpoint of slice j. For (0, 30) that is
    // cbrt(125/64) = 1.25 exactly, hence the zero low word, while its reciprocal 0.8 needs both
    // words.
    auto pair = [](const uint32_t* t, int rem, int j) { return std::pair{t[2 * (32 * rem + j)], t[2 * (32 * rem + j) + 1]}; };
    EXPECT_EQ(pair(cp, 0, 0), std::pair(0x3f80a9c9u, 0x32075326u));
    EXPECT_EQ(pair(cp, 0, 1), std::pair(0x3f81f833u, 0x33b8d172u));
    EXPECT_EQ(pair(cp, 0, 30), std::pair(0x3fa00000u, 0u));
    EXPECT_EQ(pair(cp, 1, 0), std::pair(0x3fa21b02u, 0x33334d9bu));
    EXPECT_EQ(pair(cp, 2, 0), std::pair(0x3fcc3d79u, 0x33a7c5d9u));
    EXPECT_EQ(pair(cp, 2, 31), std::pair(0x3fff54e3u, 0x31f23e6au));
    EXPECT_EQ(pair(rp, 0, 0), std::pair(0x3f7eae2du, 0x3378220fu));
    EXPECT_EQ(pair(rp, 0, 30), std::pair(0x3f4cccccu, 0x334ccccdu));
    EXPECT_EQ(pair(rp, 1, 0), std::pair(0x3f4a23d4u, 0x32a9335eu));
    EXPECT_EQ(pair(rp, 2, 31), std::pair(0x3f0055c7u, 0x334e979cu));
    // 48 of the 96 high parts lie one ulp below the nearest f32; the native
    // tables are the high parts alone.
    const uint32_t ch[] = {NEPA_CBRT_HI_F32}, rh[] = {NEPA_RCBRT_HI_F32};
    int below = 0;
    for (int i = 0; i < 96; ++i) {
        EXPECT_EQ(ch[i], cp[2 * i]);
        EXPECT_EQ(rh[i], rp[2 * i]);
        // nextafterf gives the gap to the next f32 up, and a low part above half that gap means
        // the nearest f32 is that neighbour. In row 1 the low part is about 8.6e-8 against half a
        // gap of 6.0e-8, so it counts.
        below += f32(cp[2 * i + 1]) > 0.5f * (nextafterf(f32(cp[2 * i]), INFINITY) - f32(cp[2 * i]));
    }
    EXPECT_EQ(below, 48);
    EXPECT_EQ(rh[32 * 0 + 1], 0x3f7c1ee0u);
    EXPECT_EQ(rh[31], 0x3f4bb820u);
    EXPECT_EQ(ch[32 + 31], 0x3fcaa825u);
    EXPECT_EQ(rh[32 + 31], 0x3f21b12bu);
    EXPECT_EQ(rh[64], 0x3f207047u);

    const uint64_t rc64[] = {NEPA_CBRT_RC_F64};
    EXPECT_EQ(rc64[0], 0xbfef81f81f81f820ull);
    EXPECT_EQ(rc64[1], 0xbfee9131abf0b767ull);
    EXPECT_EQ(rc64[31], 0xbfe0204081020408ull);
    const uint64_t c64[] = {NEPA_CBRT_PAIRS_F64}, r64[] = {NEPA_RCBRT_PAIRS_F64};
    auto pair64 = [](const uint64_t* t, int rem, int j) { return std::pair{t[2 * (32 * rem + j)], t[2 * (32 * rem + j) + 1]}; };
    EXPECT_EQ(pair64(c64, 0, 0), std::pair(0x3ff01539221d4c97ull, 0x3c76ea1c3189cbd5ull));
    EXPECT_EQ(pair64(c64, 0, 2), std::pair(0x3ff06800e629d671ull, 0x3ca2542f91ebd942ull));
    EXPECT_EQ(pair64(c64, 0, 31), std::pair(0x3ff41b298d47800eull, 0x3c637d0b6125acfaull));
    EXPECT_EQ(pair64(c64, 1, 0), std::pair(0x3ff443604b34d9b2ull, 0x3c89f0c106cb298full));
    EXPECT_EQ(pair64(c64, 2, 0), std::pair(0x3ff987af34f8bb19ull, 0x3c62c209ad9ac3c1ull));
    EXPECT_EQ(pair64(c64, 2, 31), std::pair(0x3fffea9c61e47cd3ull, 0x3c9f1c28650186e4ull));
    EXPECT_EQ(pair64(r64, 0, 0), std::pair(0x3fefd5c5bf0441daull, 0x3c5333601309b626ull));
    EXPECT_EQ(pair64(r64, 0, 31), std::pair(0x3fe9770405e748f3ull, 0x3c6bacf90855f409ull));
    EXPECT_EQ(pair64(r64, 1, 0), std::pair(0x3fe9447a8a9335e0ull, 0x3c9ce17fb3af26c2ull));
    EXPECT_EQ(pair64(r64, 2, 0), std::pair(0x3fe40e08f10ea819ull, 0x3c9141b86b161b13ull));
    EXPECT_EQ(pair64(r64, 2, 31), std::pair(0x3fe00ab8f9d2f374ull, 0x3c77ddd2be3fa879ull));
    const uint64_t ch64[] = {NEPA_CBRT_HI_F64}, rh64[] = {NEPA_RCBRT_HI_F64};
    for (int i = 0; i < 96; ++i) {
        EXPECT_EQ(ch64[i], c64[2 * i]);
        EXPECT_EQ(rh64[i], r64[2 * i]);
    }

    // The routines' tables.
    const uint64_t seeds[] = {NEPA_RCBRT_SEEDS_97};
    // There are 32 steps per factor of two, so rows 0, 32, 64 and 96 lie close to 1, 2^(-1/3),
    // 2^(-2/3) and 1/2. The values are short binary fractions such as 253/256, which is why exact
    // comparison with decimal literals works.
    const std::pair<int, double> srows[] = {{0, 1.0}, {1, 0.98828125}, {2, 0.98046875}, {31, 0.796875},
                                            {32, 0.79296875}, {64, 0.62890625}, {96, 0.5}};
    for (auto [i, v] : srows) EXPECT_EQ(f64(seeds[i]), v) << i;
    const uint64_t cseeds[] = {NEPA_CBRT_SEEDS_32};
    const double crows[] = {1.0, 0.98828125, 0.9765625, 0.96875};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f64(cseeds[i]), crows[i]) << i;
    EXPECT_EQ(f64(cseeds[31]), 0.796875);
    const uint64_t c2[] = {NEPA_CBRT2_PAIRS};
    // High and low parts of 1, cbrt(2) and cbrt(4). The high parts of the two roots end in at
    // least 27 zero bits, leaving at most 26 significant ones, so a product with a factor of up to
    // 27 bits is exact; the low part carries the rest.
    const uint64_t c2want[] = {0x3ff0000000000000ull, 0, 0x3ff428a2f8000000ull, 0x3e38d728ae223ddbull,
                               0x3ff965fea0000000ull, 0x3e54f5b8f20ac166ull};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c2[i], c2want[i]) << i;
    const uint64_t ser[] = {NEPA_CBRT_SERIES_23};
    // These are the binomial coefficients of (1 - x)^(-2/3) from x^2 upward: (2*5)/(3*6) = 5/9,
    // then times 8/9 gives 40/81, times 11/12 gives 110/243, and so on.
    EXPECT_EQ(f64(ser[0]), 5.0 / 9);
    EXPECT_EQ(f64(ser[1]), 40.0 / 81);
    EXPECT_EQ(f64(ser[2]), 110.0 / 243);
    EXPECT_EQ(f64(ser[3]), 308.0 / 729);
    EXPECT_EQ(f64(ser[4]), 2618.0 / 6561);
}

// kS32 is a signalling NaN with payload 1: the quiet bit 0x00400000 is clear. The tables expect
// 0x7fc00001 for it, the same payload with the quiet bit set, while an already quiet NaN such as
// 0xffc01234 must come back unchanged, sign included.
const uint64_t kQ32 = 0x7fc00000, kS32 = 0x7f800001, kQ64 = 0x7ff8000000000000ull;

TEST(CbrtF32, Full) {
    // The smallest normal, 2^-126, has the exact root 2^-42, which is 0x2a800000. The smallest
    // subnormal, 2^-149, has an exponent not divisible by 3, so its root is not a power of two.
    expect_known("cbrt", true, F, {
        {b32(1), b32(1)}, {b32(8), b32(2)}, {b32(27), b32(3)}, {b32(64), b32(4)}, {b32(1000), b32(10)},
        {b32(0.125), b32(0.5)}, {b32(-8), b32(-2)}, {0x00800000, 0x2a800000}, {0x7f7fffff, 0x54cb2ff5},
        {0x40bfed4e, 0x3fe88fdc}, {0x4043febd, 0x3fb9e12c},
        // routine lanes
        {0, 0}, {0x80000000, 0x80000000}, {0x7f800000, 0x7f800000}, {0xff800000, 0xff800000},
        {kS32, 0x7fc00001}, {0xffc01234, 0xffc01234}, {0x00000001, b32(1.11903471e-15f)}, {0x80000001, b32(-1.11903471e-15f)},
    });
    // Zeros go to infinities and infinities to zeros, in each case keeping the sign of the
    // argument.
    expect_known("rcbrt", true, F, {
        {b32(1), b32(1)}, {b32(8), b32(0.5)}, {b32(64), b32(0.25)}, {b32(0.125), b32(2)}, {b32(-8), b32(-0.5)},
        {0x00800000, 0x54800000}, {0x7f7fffff, 0x2a214518}, {0x3f8ff693, 0x3f762a38},
        {0, 0x7f800000}, {0x80000000, 0xff800000}, {0x7f800000, 0}, {0xff800000, 0x80000000},
        {kS32, 0x7fc00001}, {0xffc01234, 0xffc01234},
    });
}

TEST(CbrtF32, Native) {
    // 1 lies at the edge of its slice and comes out 0xe0 = 224 ulps high, and 8 and -8 show the
    // same error because only exponent and sign differ. 1000 is 512 * 125/64, a slice midpoint, so
    // nothing is left to approximate and the result is the table's 1.25 times 8, exactly 10.
    expect_known("cbrt", true, N, {
        {b32(1), 0x3f8000e0}, {b32(8), 0x400000e0}, {b32(-8), 0xc00000e0}, {b32(1000), 0x41200000},
        {b32(4), 0x3fcb3158}, {0x7f7fffff, 0x54cb3050}, {0x00800000, 0x2a8000e0},
        {0, 0}, {0x80000000, 0x80000000}, {0x7f800000, 0x7f800000}, {kS32, 0x7fc00001},
        {0x00000001, b32(1.11903471e-15f)},
    });
    // 1000 again hits a midpoint, but the high part of 0.8 is truncated, so the result ends in cc
    // where the nearest f32 to 0.1 ends in cd. 0x3f800017 is 23 ulps above 1: the true result lies
    // 15.33 ulps below 1 and the expected one 905 below, an error of 889.67 ulps, the native
    // bound.
    expect_known("rcbrt", true, N, {
        {b32(1), 0x3f7ffc87}, {b32(8), 0x3efffc87}, {b32(-8), 0xbefffc87}, {b32(1000), 0x3dcccccc},
        {0x3f800017, 0x3f7ffc77}, {0x7f7fffff, 0x2a214486}, {0x00800000, 0x547ffc87},
        {0, 0x7f800000}, {0x80000000, 0xff800000}, {0xff800000, 0x80000000}, {kS32, 0x7fc00001},
    });
}

TEST(CbrtF64, Full) {
    // 2^-1022 is 2^(3 * -341 + 1), so its root carries the fraction bits of cbrt(2); the largest
    // finite value, just under 2^(3 * 341 + 1), rounds to the same bits. The two signalling NaNs
    // have their payload in the low word alone and in the high word alone.
    expect_known("cbrt", false, F, {
        {b64(8), b64(2)}, {b64(-27), b64(-3)}, {b64(1), b64(1)}, {b64(0.125), b64(0.5)}, {b64(1000), b64(10)},
        {b64(2), 0x3ff428a2f98d728bull}, {b64(1e-300), 0x2b2bff2ee48e0530ull},
        {0x0010000000000000ull, 0x2aa428a2f98d728bull}, {0x7fefffffffffffffull, 0x554428a2f98d728bull},
        {0, 0}, {0x8000000000000000ull, 0x8000000000000000ull}, {0x7ff0000000000000ull, 0x7ff0000000000000ull},
        {0xfff0000000000000ull, 0xfff0000000000000ull}, {0x7ff0000000000001ull, 0x7ff8000000000001ull},
        {0x7ff0000100000000ull, 0x7ff8000100000000ull}, {1, 0x2990000000000000ull}, {0x8000000000000001ull, 0xa990000000000000ull},
    });
    // The largest finite value is slightly less than 2^1024, which lifts its reciprocal root by
    // about a quarter ulp. That is enough for the last digit to be d where the row for 2 has c.
    expect_known("rcbrt", false, F, {
        {b64(8), b64(0.5)}, {b64(-8), b64(-0.5)}, {b64(27), 0x3fd5555555555555ull}, {b64(-27), 0xbfd5555555555555ull},
        {b64(1000), 0x3fb999999999999aull}, {b64(2), 0x3fe965fea53d6e3cull}, {b64(1e-300), 0x54b249ad2594c37dull},
        {0x0010000000000000ull, 0x553965fea53d6e3cull}, {0x7fefffffffffffffull, 0x2a9965fea53d6e3dull},
        {0, 0x7ff0000000000000ull}, {0x8000000000000000ull, 0xfff0000000000000ull}, {0x7ff0000000000000ull, 0},
        {0xfff0000000000000ull, 0x8000000000000000ull}, {0xfff0000000000005ull, 0xfff8000000000005ull},
        {1, 0x5650000000000000ull}, {0x8000000000000001ull, 0xd650000000000000ull},
    });
}

TEST(CbrtF64, Native) {
    // As in f32, 1000 sits on a slice midpoint and is exact, while 1 is off by about 2.3e-9. The
    // subnormal and the negative zero expect the same bits as in the full-precision table.
    expect_known("cbrt", false, N, {
        {b64(1), 0x3ff0000000a1101cull}, {b64(8), 0x4000000000a1101cull}, {b64(0.125), 0x3fe0000000a1101cull},
        {b64(-27), 0xc0080000001e5903ull}, {b64(1000), b64(10)}, {b64(2), 0x3ff428a2fa585fbfull},
        {0x0010000000000000ull, 0x2aa428a2fa585fbfull}, {0x7fefffffffffffffull, 0x554428a2f99b078full},
        {1, 0x2990000000000000ull}, {0x8000000000000000ull, 0x8000000000000000ull},
    });
    // 1000 shows the truncated high part again: the result ends in 99, one ulp below the nearest
    // double to 0.1.
    expect_known("rcbrt", false, N, {
        {b64(1), 0x3feffffffff11604ull}, {b64(8), 0x3fdffffffff11604ull}, {b64(1000), 0x3fb9999999999999ull},
        {b64(2), 0x3fe965fea53197e6ull}, {0x0010000000000000ull, 0x553965fea53197e6ull},
        {0x7fefffffffffffffull, 0x2a9965fea53dd74aull}, {0, 0x7ff0000000000000ull}, {1, 0x5650000000000000ull},
    });
}

// Exact cubes, and 2^(3n), on the f64 full-precision fast path.
TEST(CbrtF64, ExactCubesAndPowersOfEight) {
    std::vector<uint64_t> x, want;
    for (int k = 1; k <= 1000; ++k) {
        // The largest cube is 10^9, far below 2^53, so each argument is exact and the result can
        // be required bit for bit.
        x.push_back(b64(double(k) * k * k)), want.push_back(b64(k));
        x.push_back(b64(-double(k) * k * k)), want.push_back(b64(-k));
    }
    const auto got = eval_width("cbrt", false, F, 4, x);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(got[i], want[i]) << f64(x[i]);
    std::vector<uint64_t> p, pc, pr;
    // The range keeps all arguments normal: 3 * -340 = -1020 and 3 * 341 = 1023. One step lower
    // would give the subnormal 2^-1023, one step higher would overflow.
    for (int n = -340; n <= 341; ++n)
        for (double s : {1.0, -1.0}) p.push_back(b64(s * ldexp(1, 3 * n))), pc.push_back(b64(s * ldexp(1, n))), pr.push_back(b64(s * ldexp(1, -n)));
    const auto c = eval_width("cbrt", false, F, 8, p), r = eval_width("rcbrt", false, F, 8, p);
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(c[i], pc[i]) << f64(p[i]);
        EXPECT_EQ(r[i], pr[i]) << f64(p[i]);
    }
}

// The lane mask: the last subnormal and the first normal, the largest finite
// and infinity; an f64 lane whose low word alone is non-zero; and the result
// for -x is the negated result for x.
TEST(Cbrt, LaneMaskEdgesAndOddSymmetry) {
    mpfr_t t;
    mpfr_init2(t, 200);
    // The fixed seed makes a failing sample repeatable from run to run.
    std::mt19937 rng(7);
    for (const char* stem : {"cbrt", "rcbrt"})
        for (Cls c : {F, N}) {
            std::vector<uint64_t> x32 = {0x007fffff, 0x00800000, 0x7f7fffff, 0x00400000};
            // The remainder plus the offset runs from 0x00800000 to 0x7f7fffff, so these samples
            // are positive normal numbers; the negative half comes from flipping the sign bit.
            for (int i = 0; i < 200; ++i) x32.push_back(0x00800000u + rng() % 0x7f000000u);
            std::vector<uint64_t> nx32;
            for (auto v : x32) nx32.push_back(v ^ 0x80000000u);
            const auto a = eval_all(stem, true, c, x32), b = eval_all(stem, true, c, nx32);
            for (size_t i = 0; i < x32.size(); ++i) {
                // Comparing bits after flipping the sign is stricter than comparing values: a
                // last-bit difference between the two signs fails.
                EXPECT_EQ(a[i] ^ 0x80000000u, b[i]) << stem << " " << std::hex << x32[i];
                mpfr_set_flt(t, f32(uint32_t(x32[i])), MPFR_RNDN);
                mpfr_cbrt(t, t, MPFR_RNDN);
                if (stem[0] == 'r') mpfr_ui_div(t, 1, t, MPFR_RNDN);
                EXPECT_LE(acc::ulp_error(f32(uint32_t(a[i])), t), c == F ? 0.52 : acc::bound_of(stem, Elem::f32, c).ulps)
                    << stem << " " << std::hex << x32[i];
            }
            // The last entry has a zero high word, so a test of that word alone would take the
            // lane for zero.
            std::vector<uint64_t> x64 = {0x000fffffffffffffull, 0x0010000000000000ull, 0x7fefffffffffffffull, 0x00000000ffffffffull};
            // Two 32-bit draws form one 64-bit number, which is then reduced to the positive
            // normal range, 0x0010000000000000 to 0x7fefffffffffffff.
            for (int i = 0; i < 200; ++i) x64.push_back(0x0010000000000000ull + (uint64_t(rng()) << 32 | rng()) % 0x7fe0000000000000ull);
            std::vector<uint64_t> nx64;
            for (auto v : x64) nx64.push_back(v ^ 0x8000000000000000ull);
            const auto a6 = eval_all(stem, false, c, x64), b6 = eval_all(stem, false, c, nx64);
            for (size_t i = 0; i < x64.size(); ++i) {
                EXPECT_EQ(a6[i] ^ 0x8000000000000000ull, b6[i]) << stem << " " << std::hex << x64[i];
                mpfr_set_d(t, f64(x64[i]), MPFR_RNDN);
                mpfr_cbrt(t, t, MPFR_RNDN);
                if (stem[0] == 'r') mpfr_ui_div(t, 1, t, MPFR_RNDN);
                // The f64 check uses relative error against the reference rounded to double. The
                // doubles next to 1 are 1 + 2.2e-16 and 1 - 1.1e-16, so the full-precision limit
                // of 2e-16 admits a quotient of 1 or one step below it, and nothing above 1.
                const double rel = fabs(f64(a6[i]) / mpfr_get_d(t, MPFR_RNDN) - 1);
                EXPECT_LE(rel, c == F ? 2e-16 : acc::bound_of(stem, Elem::f64, c).rel) << stem << " " << std::hex << x64[i];
            }
        }
    mpfr_clear(t);
}

// The routines called directly: their statuses, and results for normal
// arguments (which the kernels never send) within half an ulp or so.
TEST(CbrtRoutines, StatusesAndNormalArguments) {
    float r32;
    double r64;
    const float fz[] = {0.0f, -0.0f};
    for (float z : fz) {
        EXPECT_EQ(powroot::cbrtf_special(&z, &r32), 0);
        // Bits are compared because 0.0f == -0.0f would hide a lost sign.
        EXPECT_EQ(bits_of(r32), bits_of(z));
        // Status 2 goes with the pole at zero, where the result is an infinity with the sign of
        // the argument. An infinite argument is an ordinary case: below it returns status 0 and a
        // zero.
        EXPECT_EQ(powroot::rcbrtf_special(&z, &r32), 2);
        EXPECT_EQ(r32, copysignf(INFINITY, z));
        const double d = z;
        EXPECT_EQ(powroot::cbrt_special(&d, &r64), 0);
        EXPECT_EQ(bits_of(r64), bits_of(d));
        EXPECT_EQ(powroot::rcbrt_special(&d, &r64), 2);
        EXPECT_EQ(r64, copysign(INFINITY, d));
    }
    const float inf = INFINITY;
    EXPECT_EQ(powroot::rcbrtf_special(&inf, &r32), 0);
    EXPECT_EQ(bits_of(r32), 0u);
    mpfr_t t;
    mpfr_init2(t, 200);
    std::mt19937 rng(11);
    double worst32 = 0, worst64c = 0, worst64r = 0;
    for (int i = 0; i < 20000; ++i) {
        // % binds tighter than |, so the first draw gives a finite magnitude, subnormals included,
        // and the second supplies only the sign bit.
        const float x = f32(rng() % 0x7f800000u | (rng() & 0x80000000u));
        mpfr_set_flt(t, x, MPFR_RNDN);
        mpfr_cbrt(t, t, MPFR_RNDN);
        powroot::cbrtf_special(&x, &r32);
        worst32 = std::max(worst32, acc::ulp_error(r32, t));
        // t still holds the cube root and is inverted in place, so the cbrt result has to be
        // measured before this line. The f64 half below depends on the same order.
        mpfr_ui_div(t, 1, t, MPFR_RNDN);
        powroot::rcbrtf_special(&x, &r32);
        worst32 = std::max(worst32, acc::ulp_error(r32, t));
        const double y = f64((uint64_t(rng()) << 32 | rng()) % 0x7ff0000000000000ull | (uint64_t(rng() & 1) << 63));
        mpfr_set_d(t, y, MPFR_RNDN);
        mpfr_cbrt(t, t, MPFR_RNDN);
        powroot::cbrt_special(&y, &r64);
        worst64c = std::max(worst64c, acc::ulp_error(r64, t));
        mpfr_ui_div(t, 1, t, MPFR_RNDN);
        powroot::rcbrt_special(&y, &r64);
        worst64r = std::max(worst64r, acc::ulp_error(r64, t));
    }
    mpfr_clear(t);
    EXPECT_LE(worst32, 0.52);
    EXPECT_LE(worst64c, 0.51);
    EXPECT_LE(worst64r, 0.51);
    printf("routines, max ulp: f32 %.4f, f64 cbrt %.4f, f64 rcbrt %.4f\n", worst32, worst64c, worst64r);
}

// Every one of the 2^32 f32 inputs of cbrtf16 and rcbrtf16, full precision
// (0.52 ulp: rcbrt's bound, cbrt's measured maximum) and native (their
// bounds, 354.84 and 889.67 ulp): a double reference screens
// each result (glibc's cbrt, within about 2^-29 f32 ulp), MPFR decides the
// ones near the bound.  NEPA_EXHAUSTIVE=1 (NEPA_THREADS=n,
// NEPA_EXHAUSTIVE_ONLY=cbrtf16_native,... to pick exports).
// |got - v| in ulps of the f32 binade of v (v normal or subnormal, finite).
double ulp_vs_double(float got, double v) {
    const double a = fabs(v);
    // Rounding to float first picks the binade: a value just under a power of two that rounds up
    // to it is measured with the larger ulp. Below 2^-126 the spacing stays at 2^-149.
    const float r = float(a);
    double ulp = 0x1p-149;
    if (r >= 0x1p-126f) {
        int e;
        // frexp returns a fraction in [0.5, 1), so 1.0 gives e = 1 and an ulp of 2^(1 - 24) =
        // 2^-23.
        frexp(double(r), &e);
        ulp = ldexp(1.0, e - 24);
    }
    return fabs(double(got) - v) / ulp;
}

TEST(CbrtF32, Exhaustive) {
    if (!getenv("NEPA_EXHAUSTIVE")) GTEST_SKIP() << "set NEPA_EXHAUSTIVE=1";
    const char* only = getenv("NEPA_EXHAUSTIVE_ONLY");
    const int threads = getenv("NEPA_THREADS") ? atoi(getenv("NEPA_THREADS")) : 4;
    struct E {
        const char* name;
        bool recip;
        double bound;
    };
    const auto bound = [](const char* stem, Cls c) { return acc::bound_of(stem, Elem::f32, c).ulps; };
    for (const E e : {E{"cbrtf16", false, 0.52}, E{"rcbrtf16", true, bound("rcbrt", F)}, E{"cbrtf16_native", false, bound("cbrt", N)},
                      E{"rcbrtf16_native", true, bound("rcbrt", N)}}) {
        // Commas around both strings force a whole-name match; without them cbrtf16 would also be
        // found inside rcbrtf16 and cbrtf16_native.
        if (only && ("," + std::string(only) + ",").find("," + std::string(e.name) + ",") == std::string::npos) continue;
        const nepa::abi::Export& x = find(export_name(e.name));
        // Work is handed out through this counter in 4096 chunks of 2^20 inputs. It is 64 bits
        // wide so that it can pass 2^32, which is how each thread learns that nothing is left.
        std::atomic<uint64_t> next{0};
        std::mutex mu;
        double worst = 0;
        uint32_t worst_x = 0;
        uint64_t over_half = 0;
        auto work = [&] {
            constexpr uint64_t kChunk = 1u << 20;
            std::vector<uint32_t> in(kChunk);
            mpfr_t t;
            mpfr_init2(t, 100);
            // Maximum, argument and count are kept per thread and merged once under the mutex at
            // the end, so the loop takes no lock. The MPFR variable is also private to the thread.
            double w = 0;
            uint32_t wx = 0;
            uint64_t oh = 0;
            for (;;) {
                const uint64_t base = next.fetch_add(kChunk);
                if (base >= (1ull << 32)) break;
                for (uint64_t i = 0; i < kChunk; ++i) in[i] = uint32_t(base + i);
                // The exports take 16 lanes per call, so a chunk is 65536 calls.
                const auto r = nepa::abi::call_batch(x, {reinterpret_cast<const uint8_t*>(in.data())}, kChunk / 16);
                const float* got = reinterpret_cast<const float*>(r.outs[0].data());
                for (uint64_t i = 0; i < kChunk; ++i) {
                    const float xv = f32(in[i]);
                    // An ulp distance needs a finite, non-zero reference, so zeros, infinities and
                    // NaNs are left to the tables of known values. Subnormals stay in.
                    if (!isfinite(xv) || xv == 0) continue;
                    const double c = cbrt(double(xv));
                    const double ref = e.recip ? 1.0 / c : c;
                    double err = ulp_vs_double(got[i], ref);
                    // Counted from the double reference, before MPFR may replace err, so results
                    // extremely close to half an ulp are classed by that reference.
                    if (err > 0.5) ++oh;
                    // The margin of 1e-3 ulp is far wider than the reference's error, so a result
                    // that could raise the maximum or cross the bound is recomputed. With w = 0.50
                    // and a bound of 0.52, anything above 0.499 goes to MPFR. Taking the smaller
                    // of the two keeps results near the bound exact even after w has passed it.
                    if (err > std::min(w, e.bound) - 1e-3) {
                        mpfr_set_flt(t, xv, MPFR_RNDN);
                        mpfr_cbrt(t, t, MPFR_RNDN);
                        if (e.recip) mpfr_ui_div(t, 1, t, MPFR_RNDN);
                        err = acc::ulp_error(got[i], t);
                    }
                    if (err > w) w = err, wx = in[i];
                }
            }
            mpfr_clear(t);
            std::lock_guard<std::mutex> g(mu);
            if (w > worst) worst = w, worst_x = wx;
            over_half += oh;
        };
        std::vector<std::thread> ts;
        for (int i = 0; i < threads; ++i) ts.emplace_back(work);
        // The joins must come before worst and over_half are read without the lock, and before the
        // locals that work captures by reference go out of scope.
        for (auto& th : ts) th.join();
        printf("%s: all 2^32 inputs, max %.4f ulp at 0x%08x, %llu results beyond 0.5 ulp\n", e.name, worst, worst_x,
               (unsigned long long)over_half);
        EXPECT_LE(worst, e.bound) << e.name;
    }
}

} // namespace
