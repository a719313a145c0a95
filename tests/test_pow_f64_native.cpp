// f64 pow, powr, pown and rootn, native: the chord table's telling rows and
// both entry-0 variants, known values of the fast path (at powers of two,
// where the rounded reciprocal is the same for any approximation within
// 1.5 2^-12), the lane mask on both sides of its bounds, and a sample held to
// the bound that the steps give.
#include <math.h>
#include <mpfr.h>

#include <random>

#include "pow_tables.h"
#include "rrlog_e_f64_pow_native.h"
#include "tests/pow_eval.h"

using namespace nepa;
using namespace nepa::test;

namespace {

constexpr Cls N = Cls::native;
uint64_t b(double v) { return bits_of(v); }
uint64_t n32(int32_t n) { return uint32_t(n); }
const double kInf = INFINITY;
const uint64_t kDefNaN = 0xfff8000000000000ull, kE0 = 0x3feffffffc27dd9eull;

TEST(ChordTable, TellingRowsAndVariants) {
    const uint64_t e0[] = {NEPA_POW_CHORD_E0}, one[] = {NEPA_POW_CHORD_ONE};
    ASSERT_EQ(sizeof e0 / 8, 2049u);
    const std::pair<int, uint64_t> rows[] = {{0, 0x3feffffffc27dd9e}, {1, 0x3ff00162f1a4047d}, {512, 0x3ff306fe07e88ba0},
                                             {1024, 0x3ff6a09e63c75876}, {1242, 0x3ff85c2c5c967fb5}, {1536, 0x3ffae89f961f4598},
                                             {2047, 0x3ffffd3a52872e44}, {2048, 0x3ffffffffc27dd9e}};
    for (auto [j, v] : rows) EXPECT_EQ(e0[j], v) << j;
    EXPECT_EQ(one[0], 0x3ff0000000000000ull);
    for (int j = 1; j <= 2048; ++j) EXPECT_EQ(one[j], e0[j]) << j;
    // Entry 1242 departs from the rule by one ulp; the rule gives the rest.
    mpfr_t t;
    mpfr_init2(t, 200);
    mpfr_set_d(t, exp2(1242.0 / 2048), MPFR_RNDN);
    mpfr_set_ui(t, 1242, MPFR_RNDN);
    mpfr_div_ui(t, t, 2048, MPFR_RNDN);
    mpfr_exp2(t, t, MPFR_RNDN);
    const double D = mpfr_get_d(t, MPFR_RNDN);
    EXPECT_EQ(bits_of(D), 0x3ff85c2c5f83ac35ull);
    mpfr_set_d(t, D, MPFR_RNDN);
    mpfr_mul_d(t, t, f64(kE0), MPFR_RNDN);
    EXPECT_EQ(bits_of(mpfr_get_d(t, MPFR_RNDN)) + 1, e0[1242]);
    mpfr_clear(t);
    const uint64_t T[] = {NEPA_RRLOG_E_POW_NATIVE};
    EXPECT_EQ(T[0], 0x8000000000000000ull);
    EXPECT_EQ(T[512], 0u);
}

TEST(PowF64Native, PowAndPowr) {
    const std::vector<Known2> both = {
        {b(3), b(0), b(1)}, {b(3), b(-0.0), b(1)}, {b(1), b(12345.5), b(1)}, {b(1), b(-1e300), b(1)},
        {b(2), b(10), b(1024)}, {b(2), b(3), 0x401ffffffc27dd9bull}, {b(2), b(0.5), 0x3ff6a09e63c75876ull},
        {b(2), b(1), b(2)}, {b(4), b(0.5), b(2)}, {b(2), b(-1), b(0.5)},
        // routine lanes: the x test, the y test, the t test
        {b(DBL_MAX), b(1), b(DBL_MAX)}, {b(0x1p-1022), b(1), b(0x1p-1022)}, {b(1), b(0x1p1017), b(1)},
        {b(2), b(1022), b(0x1p1022)}, {b(2), b(-1022), b(0x1p-1022)}, {b(2), b(1100), b(kInf)},
        {b(0), b(2), 0}, {b(0x1p-1074), b(0.5), b(0x1p-537)}, {b(kInf), b(2), b(kInf)},
    };
    expect_known2("pow", false, N, both);
    expect_known2("powr", false, N, both);
    expect_known2("pow", false, N, {{b(-2), b(3), b(-8)}, {b(-8), b(1.0 / 3), kDefNaN}, {b(1), 0x7ff8000000000001, b(1)}});
    expect_known2("powr", false, N, {{b(-2), b(3), kDefNaN}, {b(1), 0x7ff8000000000001, kDefNaN}});
}

TEST(PowF64Native, PownAndRootn) {
    expect_known2("pown", false, N, {
        {b(3), n32(0), kE0}, {b(-3), n32(0), kE0}, {b(1), n32(7), kE0}, {b(-1), n32(8), kE0}, {b(-1), n32(7), kE0 | 1ull << 63},
        {b(2), n32(10), 0x408ffffffc27dd9eull}, {b(-2), n32(3), b(-7.999999942715841)}, {b(-2), n32(2), b(3.999999971357922)},
        {b(2), n32(1), b(1.999999985678961)}, {b(2), n32(2000), b(kInf)}, {b(0), n32(3), 0}, {b(-0.0), n32(-3), b(-kInf)},
        {0x7ff8000000000abc, n32(0), b(1)}, {b(2), n32(-1100), 0},
    });
    expect_known2("rootn", false, N, {
        {b(1), n32(5), kE0}, {b(-1), n32(3), kE0 | 1ull << 63}, {b(-8), n32(3), b(-1.9999999856789608)},
        {b(8), n32(3), b(1.9999999856789608)}, {b(2), n32(1), b(1.999999985678961)}, {b(-8), n32(2), kDefNaN},
        {b(-0.0), n32(2), 0}, {b(3), n32(0), kDefNaN}, {b(0x1p-1022), n32(1), b(0x1p-1022)}, {b(0x1p1022), n32(-1), b(0x1p-1022)},
    });
}

// A sample against MPFR, held to what the steps give: the chord step's
// relative error (7.2e-9 with E[0] = E0, 1.432e-8 with E[0] = 1), plus the
// error of t = y ln x: |y| times the cubic's remainder u^4/4 (|u| < 0.0014)
// and a few roundings of ln x, and the roundings of t and s.
TEST(PowF64Native, SampleWithinTheStepsBound) {
    std::mt19937_64 rng(5);
    mpfr_t r, a, e;
    mpfr_inits2(200, r, a, e, (mpfr_ptr)0);
    auto uni = [&](double lo, double hi) { return lo + (hi - lo) * double(rng() >> 11) * 0x1p-53; };
    for (const char* stem : {"pow", "powr", "pown", "rootn"}) {
        const bool intn = stem[3] == 'n';
        std::vector<uint64_t> X, Y;
        for (int i = 0; i < 3000; ++i) {
            const double x = i % 4 == 0 ? 1 + uni(-1e-3, 1e-3) : ldexp(uni(1, 2), int(rng() % 2000) - 1000);
            const double lx = fabs(log(x));
            X.push_back(b(intn && i % 2 ? -x : x));
            if (intn) Y.push_back(n32(int32_t(rng() % 400) - 200 + (i % 7 == 0 ? int32_t(rng() % 2000000) : 0)));
            else Y.push_back(b(uni(-1, 1) * (i % 3 ? 20 : 700 / std::max(lx, 1e-6))));
        }
        const auto got = eval_width(stem, false, N, 4, X, Y);
        double worst = 0;
        for (size_t i = 0; i < X.size(); ++i) {
            const double x = f64(X[i]);
            const int32_t n = int32_t(Y[i]);
            double y = intn ? double(n) : f64(Y[i]);
            if (stem[0] == 'r') {
                if (n == 0 || (x < 0 && n % 2 == 0)) continue;
                y = 1.0 / n;
                mpfr_set_d(a, x, MPFR_RNDN);
                mpfr_rootn_si(r, a, n, MPFR_RNDN);
            } else {
                mpfr_set_d(a, x, MPFR_RNDN);
                mpfr_set_d(e, y, MPFR_RNDN);
                mpfr_pow(r, a, e, MPFR_RNDN);
            }
            const double want = mpfr_get_d(r, MPFR_RNDN);
            const double t = y * log(fabs(x));
            if (fabs(t) >= 708.39 || want == 0 || !isfinite(want)) continue;  // the routine's lanes
            mpfr_set_d(a, f64(got[i]), MPFR_RNDN);
            mpfr_div(a, a, r, MPFR_RNDN);
            mpfr_sub_ui(a, a, 1, MPFR_RNDN);
            const double rel = fabs(mpfr_get_d(a, MPFR_RNDN));
            const double chord = intn ? 7.2e-9 : 1.432e-8;
            const double bound = chord + 0x1p-50 + fabs(y) * (1e-12 + 4 * 0x1p-52) + fabs(t) * 0x1p-50;
            EXPECT_LE(rel, bound) << stem << "(" << x << ", " << y << ")";
            worst = std::max(worst, rel / bound);
        }
        printf("%s_native: worst error %.3f of the bound\n", stem, worst);
    }
    mpfr_clears(r, a, e, (mpfr_ptr)0);
}

} // namespace
