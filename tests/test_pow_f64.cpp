// f64 pow, powr, pown and rootn, full precision: the telling rows of the
// tables, known values of the fast path on both sides of the lane-mask
// bounds, the special-case routines' case analyses and statuses (called
// directly and through the kernels), NaN payloads, the subnormal, overflow
// and underflow paths, and a sample against MPFR.
#include <math.h>
#include <mpfr.h>

#include <xmmintrin.h>

#include <random>

#include "pow/pow.h"
#include "pow_tables.h"
#include "tests/pow_eval.h"
#include "tools/abi/batch.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

using namespace nepa;
using namespace nepa::test;

namespace {

constexpr Cls F = Cls::full;
// As in the f32 tests, expected values are compared as bits, so signed zeros and NaN payloads
// count.
uint64_t b(double v) { return bits_of(v); }
// Zero-extension keeps a negative n within the low 32 bits, the form that int32_t(...) turns back
// into n.
uint64_t n32(int32_t n) { return uint32_t(n); }
const double kInf = INFINITY;
// The x86 default quiet NaN for double, sign bit set and payload empty.
const uint64_t kDefNaN = 0xfff8000000000000ull;

TEST(PowF64Tables, TellingRows) {
    // R[j] is log2(e) / (1 + j/1024) cut to few bits, so it falls from 1.4427 at j = 0 to half of
    // that at j = 1024. L holds the matching log2(1 + j/1024) and E holds 2^(j/128), both as
    // high/low pairs with row j at 2j and 2j + 1.
    const uint64_t R[] = {NEPA_POW_RECIP_1025}, L[] = {NEPA_POW_LOG2_PAIRS_1025}, E[] = {NEPA_POW_EXP2_PAIRS_128};
    const std::pair<int, uint64_t> r[] = {{0, 0x3ff7154740000000}, {1, 0x3ff70f8340000000}, {453, 0x3ff000e300000000},
                                          {454, 0x3feffc3a80000000}, {511, 0x3feecc2bc0000000}, {512, 0x3feec709c0000000},
                                          {1023, 0x3fe7182a40000000}, {1024, 0x3fe7154740000000}};
    for (auto [j, v] : r) EXPECT_EQ(R[j], v) << j;
    // With 30 zero bits at the end, each reciprocal has at most 23 significant bits, so its
    // product with a factor of up to 30 bits is exact in double.
    for (int j = 0; j <= 1024; ++j) EXPECT_EQ(R[j] & 0x3fffffff, 0u) << j;
    // From row 512 on, 1 is subtracted: row 511 holds 0.58402, but row 512 holds log2(1.5) - 1 =
    // -0.41504. That makes row 1024 zero like row 0, and the 1 must come back through the exponent
    // of x.
    const std::tuple<int, uint64_t, uint64_t> l[] = {{0, 0, 0}, {1, 0x3f5712e100000000, 0x3e0ee8a22f7c5987},
                                                     {511, 0x3fe2b05000000000, 0x3e9970145df6a281},
                                                     {512, 0xbfda8ff900000000, 0xbe86302155df0de3},
                                                     {1023, 0xbf47168e00000000, 0xbdf30d6f34ebfa1c}, {1024, 0, 0}};
    for (auto [j, h, lo] : l) {
        EXPECT_EQ(L[2 * j], h) << j;
        EXPECT_EQ(L[2 * j + 1], lo) << j;
    }
    // The high words have at most 21 significant bits, which leaves room to add an integer
    // exponent to them without rounding; the low words carry the rest.
    for (int j = 0; j <= 1024; ++j) EXPECT_EQ(L[2 * j] & 0xffffffff, 0u) << j;
    // Row 64 is sqrt(2) rounded to double, and its negative low word shows that the rounding went
    // up.
    const std::tuple<int, uint64_t, uint64_t> e[] = {{0, 0x3ff0000000000000, 0}, {1, 0x3ff0163da9fb3335, 0x3c9b61299ab8cdb7},
                                                     {64, 0x3ff6a09e667f3bcd, 0xbc9bdd3413b26455},
                                                     {127, 0x3fffd3c22b8f71f1, 0x3c62eb74966579e7}};
    for (auto [j, h, lo] : e) {
        EXPECT_EQ(E[2 * j], h) << j;
        EXPECT_EQ(E[2 * j + 1], lo) << j;
    }
    // The routines' stage tables.
    const uint64_t s1[] = {NEPA_POW_STAGE1}, s2[] = {NEPA_POW_STAGE2}, s3[] = {NEPA_POW_STAGE3};
    // Stage 1 entries approximate 1 / (1 + j/32) as multiples of 2^-15: 31775/32768 is 0.9697 for
    // 32/33, and 21845/32768 is 0.66666 for j = 16.
    EXPECT_EQ(f64(s1[1]), 31775 / 32768.0);
    EXPECT_EQ(f64(s1[16]), 21845 / 32768.0);
    EXPECT_EQ(f64(s1[32]), 0.5);
    EXPECT_EQ(f64(s2[1]), 32704 / 32768.0);
    // Stage 2 has values on both sides of 1: row 1 is below it, and row 15 is already 1.0169.
    EXPECT_EQ(f64(s2[15]), 33322 / 32768.0);
    EXPECT_EQ(f64(s2[32]), 1.0);
    // Stage 3 starts and ends at the same shortened log2(e) as R[0]. In between the values fall
    // below it up to row 60 and jump above it at row 61, so the logarithm of row 61 is negative.
    EXPECT_EQ(f64(s3[0]), f64(0x3ff7154740000000));
    EXPECT_EQ(f64(s3[128]), f64(0x3ff7154740000000));
    EXPECT_EQ(f64(s3[1]), 1.44265079498291015625);
    EXPECT_EQ(f64(s3[60]), 1.4400579929351806640625);
    EXPECT_EQ(f64(s3[61]), 1.444171428680419921875);
    // The logarithm pairs follow the n reciprocals, 33 for stages 1 and 2 and 129 for stage 3.
    auto pair = [](const uint64_t* t, int n, int j) { return std::pair{t[n + 2 * j], t[n + 2 * j + 1]}; };
    EXPECT_EQ(pair(s1, 33, 1), std::pair(0x3fa6bb01a01f0000ull, 0x3d3c995e7439db71ull));
    // -log2(21845/32768) is 0.584984, stored less 1 as -0.415016, the same convention as in the
    // 1025-row table.
    EXPECT_EQ(pair(s1, 33, 16), std::pair(0xbfda8f9d1c354000ull, 0xbd4604f54f4f9854ull));
    EXPECT_EQ(pair(s2, 33, 1), std::pair(0x3f671b0ea4280000ull, 0x3d497f689876ef47ull));
    EXPECT_EQ(pair(s3, 129, 1), std::pair(0x3f07201750000000ull, 0x3d099925641f4f36ull));
    EXPECT_EQ(pair(s3, 129, 61), std::pair(0xbf582dd569800000ull, 0xbd3ab5413ed708f7ull));
    // Zero end rows are needed for exact logarithms of powers of two, including the last row of
    // stage 1, where the reciprocal is 0.5 and 1 - 1 = 0.
    for (auto [t, n, last] : {std::tuple{s1, 33, 32}, {s2, 33, 32}, {s3, 129, 128}}) {
        EXPECT_EQ(pair(t, n, 0), std::pair(0ull, 0ull));
        EXPECT_EQ(pair(t, n, last), std::pair(0ull, 0ull));
    }
}

TEST(PowF64, PowAndPowr) {
    // twoK is 1000 - 2^-11 and below is the next smaller double, so the two rows that use them
    // differ by a single ulp of y.
    const double twoK = 999.99951171875, below = 999.9995117187499;
    // Both functions, the same values.
    const std::vector<Known2> both = {
        {b(1), b(123.25), b(1)}, {b(1), b(-1e300), b(1)}, {b(7.5), b(0), b(1)}, {b(7.5), b(-0.0), b(1)},
        {b(10), b(2), b(100)}, {b(3), b(4), b(81)}, {b(2), b(0.5), b(1.4142135623730951)}, {b(4), b(-0.5), b(0.5)},
        {b(9), b(0.5), b(3)}, {b(0.25), b(0.5), b(0.5)}, {b(8), b(1.0 / 3), b(2)},
        {b(2), b(999), b(ldexp(1, 999))}, {b(2), b(-999), b(ldexp(1, -999))}, {b(2), b(1000), b(ldexp(1, 1000))},
        {b(2), b(-1000), b(ldexp(1, -1000))}, {b(2), b(-1022), b(ldexp(1, -1022))},
        {b(1), b(ldexp(1, 1017)), b(1)}, {b(1), b(ldexp(1, 1016)), b(1)},
        {b(2), b(twoK), b(exp2(twoK))}, {b(2), b(below), b(exp2(below))}, {b(2), b(-below), b(exp2(-below))},
        {b(2), b(1024), b(kInf)}, {b(2), b(1023.5), b(1.2711610061536464e+308)}, {b(2), b(-1074), 1},
        {b(2), b(-1075), 0}, {b(2), b(-1100), 0}, {b(0), b(1), 0}, {b(0.5), b(kInf), 0}, {b(0.5), b(-kInf), b(kInf)},
        {b(3), b(kInf), b(kInf)}, {b(3), b(-kInf), 0}, {b(kInf), b(2), b(kInf)}, {b(kInf), b(-2), 0},
        {b(2.5), b(3.3), b(20.568471942722457)}, 
        {1, b(-0.5), b(ldexp(1, 537))}, {b(0), b(-1), b(kInf)}, {b(0), b(-kInf), b(kInf)},
    };
    // The argument false selects f64. Shared rows at the ends of the range include 2^1023.5, still
    // finite, 2^1024 = inf, 2^-1074 as the pattern 1, and 2^-1075, a tie that goes to the even
    // value 0.
    expect_known2("pow", false, F, both);
    expect_known2("powr", false, F, both);
    // pow has rules of its own for negative x and for NaN. A signaling NaN comes back quieted with
    // its payload, 0x7ff0000000000abc becoming 0x7ff8000000000abc, and of two NaNs the first one
    // wins. 2^52 + 1 is odd and 2^53 + 2 even, so -1 raised to them gives -1 and 1. Subnormals are
    // counted in units of 2^-1074: -2^-1073 is 0x8000000000000002.
    expect_known2("pow", false, F, {
        {b(1), 0x7ff8000000000123, b(1)}, {0x7ff4000000000abc, b(0), b(1)}, {0x7ff0000000000abc, b(2), 0x7ff8000000000abc},
        {b(-2), b(3), b(-8)}, {b(-8), b(1.0 / 3), kDefNaN}, {b(-0.0), b(-1), b(-kInf)}, {b(0), b(0), b(1)},
        {b(kInf), b(0), b(1)}, {b(1), b(kInf), b(1)}, {b(-0.0), b(3), b(-0.0)}, {b(-0.0), b(2), 0}, {b(-0.0), b(-3), b(-kInf)},
        {b(-1), b(kInf), b(1)}, {b(-1), b(-kInf), b(1)}, {b(-1), b(0.5), kDefNaN}, {b(-1), b(0x1p52 + 1), b(-1)},
        {b(-1), b(0x1p53 + 2), b(1)}, {b(-kInf), b(3), b(-kInf)}, {b(-kInf), b(-3), b(-0.0)}, {b(-kInf), b(0.5), b(kInf)},
        // At and below the bottom of the subnormal range the result keeps the
        // sign of x, also where it rounds to zero: (-2)^-1075 is -0.
        {b(-2), b(1025), b(-kInf)}, {b(-2), b(-1075), b(-0.0)}, {b(-2), b(-1074), 1}, {b(-2), b(-1073), 0x8000000000000002},
        {b(-2), b(-1085), b(-0.0)}, {b(-2), b(-1023), 0x8008000000000000},
        {b(-3), b(0x1p60), b(kInf)}, {0x7ff8000000000001, 0x7ff8000000000002, 0x7ff8000000000001},
    });
    // powr returns the default NaN where pow returns 1: for (1, NaN), (1, inf) and (0, 0). A NaN y
    // keeps its payload for x = +0 or 2 but not for x = 1 or -0. The pole at -0 is +inf, without
    // the sign of x.
    expect_known2("powr", false, F, {
        {b(1), 0x7ff8000000000123, kDefNaN}, {b(1), b(kInf), kDefNaN}, {b(1), b(-kInf), kDefNaN}, {b(-1), b(2), kDefNaN},
        {b(-2), b(3), kDefNaN}, {b(-0.0), b(-1), b(kInf)}, {b(0), b(0), kDefNaN}, {b(-0.0), b(-0.0), kDefNaN},
        {b(kInf), b(0), kDefNaN}, {b(-kInf), b(2), kDefNaN}, {b(0), 0x7ff8000000000077, 0x7ff8000000000077},
        {b(-0.0), 0x7ff8000000000077, kDefNaN}, {b(2), 0x7ff8000000000077, 0x7ff8000000000077},
        {0x7ff8000000000abc, b(0), kDefNaN}, {b(0), b(-2), b(kInf)},
    });
}

TEST(PowF64, Pown) {
    // The parity of n decides the sign, also at the extremes: INT32_MIN is even and INT32_MAX odd.
    // n = 989 and 990 are tried with both signs. Subnormal x is covered in both directions:
    // 2^-1074 to the power 1 stays as it is, and to the power -1 it would be 2^1074, so inf.
    expect_known2("pown", false, F, {
        {b(-3), n32(0), b(1)}, {b(2), n32(10), b(1024)}, {b(-2), n32(3), b(-8)}, {b(2), n32(-2), b(0.25)},
        {b(10), n32(3), b(1000)}, {b(0.5), n32(-1), b(2)}, {b(3), n32(2), b(9)}, {b(1.5), n32(1), b(1.5)},
        {b(-1.5), n32(1), b(-1.5)}, {b(1), n32(-5), b(1)}, {b(2), n32(989), b(ldexp(1, 989))},
        {b(2), n32(-989), b(ldexp(1, -989))}, {b(2), n32(990), b(ldexp(1, 990))}, {b(2), n32(-990), b(ldexp(1, -990))},
        {b(-0.0), n32(2), 0}, {b(-0.0), n32(3), b(-0.0)}, {b(-0.0), n32(-3), b(-kInf)}, {b(0), n32(-2), b(kInf)},
        {0x7ff4000000000abc, n32(0), b(1)}, {0xfff4000000000abc, n32(3), 0xfffc000000000abc}, {b(-1), n32(INT32_MIN), b(1)},
        {b(-1), n32(INT32_MAX), b(-1)}, {b(-kInf), n32(3), b(-kInf)}, {b(-kInf), n32(-3), b(-0.0)}, {b(-kInf), n32(2), b(kInf)},
        {b(-2), n32(1075), b(-kInf)}, {b(-2), n32(-1074), 1}, {b(-2), n32(-1073), 0x8000000000000002}, {b(2), n32(-1075), 0},
        {1, n32(1), 1}, {0x8000000000000001, n32(1), 0x8000000000000001}, {1, n32(-1), b(kInf)},
        {b(0.5), n32(1074), 1}, {b(-0.5), n32(1073), 0x8000000000000002}, {b(-0.5), n32(-3), b(-8)},
        {b(-27), n32(3), b(-19683)}, {b(-2), n32(4), b(16)}, {b(2), n32(INT32_MAX), b(kInf)}, {b(2), n32(INT32_MIN), 0},
        {b(-2), n32(INT32_MAX), b(-kInf)}, {b(DBL_MIN), n32(1), b(DBL_MIN)}, {b(DBL_MIN), n32(0), b(1)},
    });
}

TEST(PowF64, Rootn) {
    // n = 0 and an even root of a negative x give the default NaN, even when x is a NaN with its
    // sign bit set and n is 2. For odd n that NaN keeps its payload but loses its sign. The
    // reciprocal of DBL_MAX is a subnormal, 5.56e-309, and must not be flushed to zero.
    expect_known2("rootn", false, F, {
        {b(8), n32(3), b(2)}, {b(-8), n32(3), b(-2)}, {b(27), n32(3), b(3)}, {b(4), n32(2), b(2)}, {b(1), n32(7), b(1)},
        {b(-1), n32(-1), b(-1)}, {b(-4), n32(2), kDefNaN}, {b(1), n32(0), kDefNaN}, {b(2), n32(0), kDefNaN},
        {0x7ff8000000000abc, n32(0), kDefNaN}, {b(0x1p1022), n32(1), b(0x1p1022)}, {b(0x1p-1022), n32(1), b(0x1p-1022)},
        {b(0x1p-1021), n32(1), b(0x1p-1021)}, {b(-0.0), n32(-3), b(-kInf)}, {b(-0.0), n32(-2), b(kInf)},
        {b(-0.0), n32(3), b(-0.0)}, {b(-0.0), n32(2), 0}, {0xfff8000000000abc, n32(3), 0x7ff8000000000abc},
        {0xfff8000000000abc, n32(2), kDefNaN}, {b(DBL_MAX), n32(-1), b(5.562684646268003e-309)}, {1, n32(-1), b(kInf)},
        {b(kInf), n32(2), b(kInf)}, {b(kInf), n32(-2), 0}, {b(-kInf), n32(3), b(-kInf)}, {b(-kInf), n32(-3), b(-0.0)},
        {b(-kInf), n32(2), kDefNaN}, {b(-2), n32(2), kDefNaN}, {1, n32(1), 1}, {0x8000000000000001, n32(1), 0x8000000000000001},
        {b(2), n32(INT32_MIN), b(exp2(-0x1p-31))}, {b(0x1p-1074), n32(2), b(0x1p-537)},
    });
}

// x < 0 with an odd integer y: a result that underflows to zero is -0 (even
// y and x > 0: +0), in both classes (their routine lanes) and every width, and
// from the routines called directly, which raise underflow and inexact for it.
TEST(PowF64, UnderflowToZeroKeepsTheSignOfX) {
    const uint64_t m0 = b(-0.0);
    // Results fall to or below 2^-1075, half the smallest subnormal: 3^-679 and 0.75^2593 are both
    // about 2^-1076.2, and (-2^-215)^5 is the exact tie. The last three rows are the controls: a
    // surviving subnormal, an even y and a positive x.
    const std::vector<Known2> pw = {
        {b(-2), b(-1075), m0}, {b(-2), b(-1077), m0}, {b(-2), b(-1083), m0}, {b(-2), b(-1085), m0},
        {b(-0x1p-215), b(5), m0}, {b(-3), b(-679), m0}, {b(-0.75), b(2593), m0},
        {b(-2), b(-1073), 0x8000000000000002}, {b(-2), b(-1076), 0}, {b(2), b(-1075), 0},
    };
    std::vector<Known2> pn;
    // All y here are integers that fit int32_t, so the conversion is exact and pown must give the
    // same bits as pow.
    for (const auto& t : pw) pn.push_back({t.x, n32(int32_t(f64(t.y))), t.r});
    for (Cls c : {Cls::full, Cls::native}) {
        expect_known2("pow", false, c, pw);
        expect_known2("pown", false, c, pn);
    }
    for (size_t i = 0; i < pw.size(); ++i) {
        const double x = f64(pw[i].x), y = f64(pw[i].y);
        const int32_t n = int32_t(pn[i].y);
        double r;
        for (int fn = 0; fn < 2; ++fn) {
            // Only the sticky flag bits are cleared; rounding mode and masks stay. What is read
            // after the call then belongs to this call alone.
            _mm_setcsr(_mm_getcsr() & ~0x3fu);
            if (fn == 0) powroot::pow_special(&x, &y, &r);
            else powroot::pown_special(&x, &n, &r);
            const unsigned flags = _mm_getcsr() & 0x3fu;
            EXPECT_EQ(bits_of(r), pw[i].r) << (fn ? "pown(" : "pow(") << x << ", " << y << ")";
            // Underflow (0x10) and inexact (0x20) must both be raised. The check applies to -0 as
            // well as +0 and leaves out the exact subnormal result.
            if (r == 0) EXPECT_EQ(flags & 0x30u, 0x30u) << "underflow and inexact, " << x << ", " << y;
        }
    }
}

// The statuses of the routines, called directly.
// The ends of the normal range of x stay on the fast path for moderate y.
TEST(PowF64, EndsOfTheRange) {
    mpfr_t t;
    mpfr_init2(t, 200);
    for (const char* stem : {"pow", "powr"}) {
        // The third x is the largest subnormal, just below DBL_MIN, so both sides of the lower end
        // are covered.
        const std::vector<uint64_t> x = {b(DBL_MAX), b(DBL_MIN), 0x000fffffffffffff, b(DBL_MAX), b(DBL_MIN)};
        const std::vector<uint64_t> y = {b(0.5), b(0.5), b(0.5), b(-0.75), b(-0.75)};
        const auto got = eval_all(stem, false, F, x, y);
        for (size_t i = 0; i < x.size(); ++i) {
            mpfr_set_d(t, f64(x[i]), MPFR_RNDN);
            mpfr_t e;
            // 60 bits hold a double's 53 exactly, so the exponent reaches mpfr_pow unrounded.
            mpfr_init2(e, 60);
            mpfr_set_d(e, f64(y[i]), MPFR_RNDN);
            mpfr_pow(t, t, e, MPFR_RNDN);
            mpfr_clear(e);
            EXPECT_LE(acc::ulp_error(f64(got[i]), t), 1.0) << stem << " " << f64(x[i]) << " " << f64(y[i]);
        }
    }
    mpfr_clear(t);
}

TEST(PowF64Routines, Statuses) {
    // The status rows share this output and do not look at it; only the last check reads r, after
    // a fresh call.
    double r;
    struct S2 {
        int (*fn)(const double*, const double*, double*);
        double x, y;
        int st;
    };
    // In pow, a pole and an invalid operand give 1, while overflow (2^1024) and underflow
    // (2^-1100) give 0. In powr a pole gives 0, and with a NaN y only the sign of the zero x
    // decides: -0 gives 1 and +0 gives 0.
    const S2 s2[] = {{powroot::pow_special, -0.0, -3, 1}, {powroot::pow_special, 0, -kInf, 1},
                     {powroot::pow_special, -1, 0.5, 1}, {powroot::pow_special, 2, 1024, 0},
                     {powroot::pow_special, 2, -1100, 0}, {powroot::pow_special, -0.0, 3, 0},
                     {powroot::powr_special, -1, 2, 1}, {powroot::powr_special, -kInf, 2, 1},
                     {powroot::powr_special, -0.0, NAN, 1}, {powroot::powr_special, 0, NAN, 0},
                     {powroot::powr_special, 0, -1, 0}, {powroot::powr_special, 0, 0, 0}};
    for (const auto& s : s2) EXPECT_EQ(s.fn(&s.x, &s.y, &r), s.st) << s.x << " " << s.y;
    struct Sn {
        int (*fn)(const double*, const int32_t*, double*);
        double x;
        int32_t n;
        int st;
    };
    // pown reports its poles with 1 like pow, but rootn gives 0 for a pole, for an even root of a
    // negative number and for n = 0.
    const Sn sn[] = {{powroot::pown_special, -0.0, -3, 1}, {powroot::pown_special, 0, -2, 1},
                     {powroot::pown_special, 0, 2, 0}, {powroot::pown_special, 2, 5000, 0},
                     {powroot::rootn_special, -0.0, -3, 0}, {powroot::rootn_special, -2, 2, 0},
                     {powroot::rootn_special, 2, 0, 0}};
    for (const auto& s : sn) EXPECT_EQ(s.fn(&s.x, &s.n, &r), s.st) << s.x << " " << s.n;
    // The routines compute normal arguments too (the kernels send only some).
    const double x = 2.5, y = 3.3;
    powroot::pow_special(&x, &y, &r);
    // The same bits as the kernel's row for (2.5, 3.3) in PowAndPowr, so the two ways of computing
    // agree here.
    EXPECT_EQ(r, 20.568471942722457);
}

// A sample against MPFR: every binade band of x, y near the range bounds,
// x near 1, negative x with integer y, large |n|.  NEPA_LONG=1: 10 million
// lanes per function (cbrt and rcbrt included).
TEST(PowF64, SampleAgainstMpfr) {
    // Both counts are multiples of 8, so the batches of 8 lanes below use up the samples with none
    // left over.
    const int count = getenv("NEPA_LONG") ? 10000000 : 20000;
    std::mt19937_64 rng(3);
    mpfr_t t, a, e;
    mpfr_inits2(200, t, a, e, (mpfr_ptr)0);
    // Dropping 11 of the 64 bits leaves 53, which convert to double exactly; the factor 2^-53 then
    // maps them into [0, 1).
    auto uni = [&](double lo, double hi) { return lo + (hi - lo) * double(rng() >> 11) * 0x1p-53; };
    std::vector<uint64_t> X, Y, Nn;
    for (int i = 0; i < count; ++i) {
        const double x = i % 4 == 0 ? 1 + uni(-1e-6, 1e-6) : ldexp(uni(1, 2), int(rng() % 2046) - 1022);
        const double lg = fabs(log2(x));
        // Every third y is scaled so that |y log2 x| stays within 1020, close to the exponent
        // limits without reaching overflow: for x = 2^100, |y| is at most 10.2. The floor of 1e-9
        // keeps the quotient finite when x is 1. The other y have magnitudes up to 2^9.
        const double y = i % 3 == 0 ? uni(-1, 1) * 1020 / std::max(lg, 1e-9) : uni(-1, 1) * ldexp(1, int(rng() % 20) - 10);
        X.push_back(b(x));
        Y.push_back(b(y));
        // One n in five is a full random 32-bit value; the others run from -100 to 99.
        Nn.push_back(n32(int32_t(i % 5 == 0 ? rng() : rng() % 200) - (i % 5 == 0 ? 0 : 100)));
    }
    const char* stems[] = {"pow", "powr", "pown", "rootn", "cbrt", "rcbrt"};
    double worst[6] = {};
    for (int s = 0; s < 6; ++s) {
        const bool intn = s == 2 || s == 3, one = s >= 4;
        std::vector<uint64_t> xs = X;
        // Flipping the sign of every second x is limited to functions that accept negative x with
        // these arguments. For pow and powr a negative x with a non-integer y would only give
        // NaNs.
        if (intn || one) for (size_t i = 0; i < xs.size(); i += 2) xs[i] ^= 0x8000000000000000ull;
        std::vector<uint64_t> got(xs.size());
        {
            const nepa::abi::Export& e = find(pow_export(stems[s], false, 8, F));
            // The kernel reads packed 32-bit integers, so the zero-extended 64-bit values are
            // narrowed first. The vector has to outlive the call because args holds only its
            // address.
            std::vector<int32_t> nn(Nn.begin(), Nn.end());
            std::vector<const uint8_t*> args = {reinterpret_cast<const uint8_t*>(xs.data())};
            // cbrt and rcbrt take x alone, so they get a single argument pointer.
            if (!one) args.push_back(intn ? reinterpret_cast<const uint8_t*>(nn.data()) : reinterpret_cast<const uint8_t*>(Y.data()));
            const auto r = nepa::abi::call_batch(e, args, xs.size() / 8);
            // One batch returns 8 doubles, which is 64 bytes.
            memcpy(got.data(), r.outs[0].data(), xs.size() / 8 * 64);
        }
        for (size_t i = 0; i < xs.size(); ++i) {
            const double x = f64(xs[i]);
            const int32_t n = int32_t(Nn[i]);
            mpfr_set_d(a, x, MPFR_RNDN);
            if (s < 2) {
                mpfr_set_d(e, f64(Y[i]), MPFR_RNDN);
                mpfr_pow(t, a, e, MPFR_RNDN);
            }
            else if (s == 2) mpfr_pow_si(t, a, n, MPFR_RNDN);
            else if (s == 4) mpfr_cbrt(t, a, MPFR_RNDN);
            else if (s == 5) {
                // 1/cbrt(0) has no finite reference value.
                if (x == 0) continue;
                mpfr_cbrt(t, a, MPFR_RNDN);
                // The cube root and the division are each rounded at 200 bits, so their combined
                // error is far too small to affect an ulp measured in double.
                mpfr_ui_div(t, 1, t, MPFR_RNDN);
            } else {
                // These arguments give NaN by definition, and the Rootn test checks them; MPFR has
                // no number to compare with.
                if (n == 0 || (x < 0 && n % 2 == 0)) continue;
                mpfr_rootn_si(t, a, n, MPFR_RNDN);
            }
            worst[s] = std::max(worst[s], acc::ulp_error(f64(got[i]), t));
        }
        printf("%s: %zu lanes, max %.3f ulp\n", stems[s], xs.size(), worst[s]);
        // The limit comes from the accuracy bounds kept per function, so a change there also
        // changes what this test accepts. The maximum is printed first and is therefore visible on
        // failure too.
        EXPECT_LE(worst[s], acc::bound_of(stems[s], Elem::f64, F).ulps) << stems[s];
    }
    mpfr_clears(t, a, e, (mpfr_ptr)0);
}

} // namespace
