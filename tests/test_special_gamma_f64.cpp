// f64 tgamma: every lane goes to the routine.  Known values on both sides of
// the routine's path boundaries, the poles and domain errors, statuses and
// flags, identical results under 64-, 53- and 24-bit x87 precision control
// (the control word given back unchanged), the block rows (fitted and given)
// against MPFR, the extended constants against their decimals, and accuracy
// on random arguments, denser near the overflow bound and in the subnormal
// range below -171.
#include <math.h>
#include <mpfr.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/tables.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

// The routine is internal to the library; the test compiles its own copy to
// read its statuses and its constants.
#include "special/gamma_f64_routines.cpp"

namespace {

using namespace nepa;
using namespace nepa::test;
using C = Case;

// Results are compared as bit patterns, so +0 and -0 count as different and NaN payloads are
// checked too. A comparison of doubles would miss both.
Bits d(double v) { return __builtin_bit_cast(uint64_t, v); }
double D(uint64_t b) { return __builtin_bit_cast(double, b); }

// Goes through the exported width-1 kernel, not the routine itself, under the x87 control word
// fcw. The default 0x037f means 64-bit precision, round to nearest, all exceptions masked.
double call1(double x, uint16_t fcw = 0x037f, uint32_t* flags = nullptr) {
    nepa::abi::CallOptions o;
    o.fcw = fcw;
    const auto r = call_checked(find("__ocl_nepa_w5_tgamma1"), {pack(std::vector<double>{x}, 1)}, o);
    // The low six bits of MXCSR are its sticky exception flags: 1 invalid, 2 denormal, 4 divide by
    // zero, 8 overflow, 16 underflow, 32 inexact. The mask drops the control bits above them.
    if (flags) *flags = r.st.mxcsr_out & 0x3f;
    return unpack<double>(r.outs.at(0))[0];
}

TEST(TgammaF64, StatedValues) {
    const Bits dn = 0xfff8000000000000ull, pinf = d(INFINITY), ninf = d(-INFINITY);
    // A bare integer in a case is a raw bit pattern, so {1} is the smallest subnormal and not 1.0.
    // A signalling NaN comes back quiet with sign and payload kept: 0xfff4000000012345 gives
    // 0xfffc000000012345. A result that underflows keeps the sign of Gamma, negative where
    // floor(x) is odd: floor(-180.3) = -181 gives -0, floor(-185.5) = -186 gives +0.
    run_table("tgamma", Elem::f64, {
        C{{d(1)}, d(1)}, C{{d(2)}, d(1)}, C{{d(3)}, d(2)}, C{{d(5)}, d(24)}, C{{d(10)}, d(362880)},
        C{{d(16)}, d(1307674368000.0)}, C{{d(0.5)}, d(1.772453850905516)}, C{{d(0.75)}, d(1.2254167024651776)},
        C{{d(171.6243769563027)}, d(1.7976931348622299e+308)}, C{{d(171.62437695630274)}, pinf}, C{{d(1e300)}, pinf},
        C{{d(0x1p-1023)}, d(8.98846567431158e+307)}, C{{d(0x1p-1024)}, pinf}, C{{1}, pinf},
        C{{d(-0x1p-1024)}, ninf}, C{{0x8000000000000001ull}, ninf},
        C{{d(0.0)}, pinf}, C{{d(-0.0)}, ninf}, C{{d(INFINITY)}, pinf},
        C{{d(-1)}, dn}, C{{d(-2)}, dn}, C{{d(-185)}, dn}, C{{d(-1e300)}, dn}, C{{d(-INFINITY)}, dn},
        C{{0x7ff8000000000000ull}, 0x7ff8000000000000ull}, C{{0xfff4000000012345ull}, 0xfffc000000012345ull},
        C{{d(-0.5)}, d(-3.544907701811032)}, C{{d(-1.5)}, d(2.363271801207355)}, C{{d(-2.5)}, d(-0.9453087204829419)},
        C{{d(-170.5)}, d(-3.3127395215386074e-308)}, C{{d(-180.3)}, d(-0.0)}, C{{d(-185.5)}, d(0.0)},
        C{{d(-10000000000.5)}, d(-0.0)},
        // negative integers from 2^51 on, where the shifter cannot round
        C{{0xc32db6c6bac1309aull}, dn}, C{{d(-0x1p51 - 1)}, dn}, C{{d(-0x1p52 + 1)}, dn}, C{{d(-0x1p51 - 0.5)}, d(-0.0)},
    });
    // Subnormals are about 4.94e-324 apart, so the tolerance of 1e-323 below allows about two
    // steps.
    const double t = call1(-176.5);  // row 11, scaled by K: a subnormal result
    EXPECT_LT(t, 0);
    EXPECT_NEAR(t, -1.196e-321, 1e-323);
}

TEST(TgammaF64, StatusesAndFlags) {
    // The status tells more than the value. Zeros are poles, while negative integers and -infinity
    // are domain errors. An infinite result from an infinite argument is ok, and so is a result
    // that underflows to zero, as at -185.5.
    struct S { double x; int st; };
    for (const S& c : {S{NAN, ok}, S{INFINITY, ok}, S{-INFINITY, domain}, S{0.0, pole}, S{-0.0, pole},
                       S{0x1p-1024, overflow}, S{0x1p-1023, ok}, S{-1.0, domain}, S{-0x1p52, domain}, S{-1e300, domain},
                       S{-185.5, ok}, S{-180.3, ok}, S{171.62437695630274, overflow}, S{171.6243769563027, ok}, S{2.5, ok}}) {
        double x = c.x, r = 0;
        EXPECT_EQ(special::tgamma_special(&x, &r), c.st) << c.x;
    }
    // Each call overwrites f, so each check must follow its own call. The bits tested are divide
    // by zero at the pole, overflow, invalid for the domain error, and underflow.
    uint32_t f;
    call1(0.0, 0x037f, &f);
    EXPECT_TRUE(f & 4);
    call1(171.62437695630274, 0x037f, &f);
    EXPECT_TRUE(f & 8);
    call1(-INFINITY, 0x037f, &f);
    EXPECT_TRUE(f & 1);
    call1(-185.5, 0x037f, &f);
    EXPECT_TRUE(f & 16);
}

// Arguments on both sides of the path boundaries and across the domain.
std::vector<double> sample() {
    // The chosen points come first on purpose of order: a test that takes only the first few
    // hundred entries still sees all of them, followed by the uniform draws.
    std::vector<double> v = {0x1p-1023, 0x1.0000000000001p-1024, 1e-310, -1e-310, 1e-300, 0.25, 0.999999999, 1.0000001,
                             1.25, nextafter(1.25, 0), 1.5, nextafter(1.5, 0), 1.9999999999, 2.0000000001, 15.5, 15.999999,
                             16.000001, 31.5, 47.9, 63.2, 100.1, 143.99, 159.5, 160.5, 170.1, 171.6, 171.62437695630273,
                             -0.25, -0.75, -1.25, -1.75, -2.25, -15.5, -16.5, -33.3, -100.7, -170.2, -171.5, -175.9,
                             -176.1, -176.5, -177.7, -183.3, -184.9, -184.5};
    // A fixed seed gives the same arguments on each run with the same standard library, so a
    // reported worst argument can be reproduced.
    std::mt19937_64 g(3);
    std::uniform_real_distribution<double> u(-185, 172), w(-1, 1);
    for (int i = 0; i < 3000; ++i) v.push_back(u(g));
    for (int i = 0; i < 300; ++i) v.push_back(171.62437695630274 - 0.01 * fabs(w(g)));  // near overflow
    // Covers -171.5 down to -185.5. Uniform draws over the whole domain would put only a small
    // share of their points here.
    for (int i = 0; i < 300; ++i) v.push_back(-171.5 - 14 * fabs(w(g)));                  // subnormal results
    for (int i = 0; i < 300; ++i) v.push_back(2 * w(g));
    return v;
}

TEST(TgammaF64, AccuracyAgainstMpfr) {
    mpfr_t x, y;
    // The variable-length argument list ends at a null mpfr_ptr. The cast matters, because a plain
    // 0 would be passed as an int.
    mpfr_inits2(128, x, y, (mpfr_ptr)0);
    double worst = 0, worst_at = 0;
    for (double a : sample()) {
        // Gamma has no value at a negative integer, so there is no error to measure. The stated
        // values cover these arguments.
        if (a < 0 && a == floor(a)) continue;
        double in = a, r;
        // Calls the routine directly and ignores the status. Only the value is measured here.
        special::tgamma_special(&in, &r);
        mpfr_set_d(x, a, MPFR_RNDN);
        mpfr_gamma(y, x, MPFR_RNDN);
        const double e = acc::ulp_error(r, y);
        if (e > worst) worst = e, worst_at = a;
    }
    mpfr_clears(x, y, (mpfr_ptr)0);
    EXPECT_LE(worst, 1.0) << "at " << worst_at;
    RecordProperty("max_ulp", std::to_string(worst));
    printf("tgamma f64: max %.3f ulp at %.17g\n", worst, worst_at);
}

// The same bits whatever the caller's precision control (round to nearest).
TEST(TgammaF64, PrecisionControlDoesNotMatter) {
    int n = 0;
    for (double a : sample()) {
        if (++n > 600) break;
        // Bits 8 and 9 of the control word select the precision: 0x037f has 11 for 64 bits, 0x027f
        // has 10 for 53 and 0x007f has 00 for 24. The other bits are equal, so a difference in the
        // result can come only from precision control.
        const double r64 = call1(a, 0x037f), r53 = call1(a, 0x027f), r24 = call1(a, 0x007f);
        EXPECT_EQ(d(r64), d(r53)) << a;
        EXPECT_EQ(d(r64), d(r24)) << a;
    }
}

// Each block row, as stored (rounded to extended), against MPFR: within
// 2^-62 relative of Gamma(beta + f) (row 11: times K) on [0, 1).
TEST(TgammaF64, BlockRowsAgainstMpfr) {
    const auto& c = special::TG64;
    mpfr_t f, g, p, t, u, K;
    // With 256 bits, rounding in the reference and in the product below is far smaller than the
    // 2^-62 being tested, so the measured error belongs to the stored coefficients.
    mpfr_inits2(256, f, g, p, t, u, K, (mpfr_ptr)0);
    mpfr_set_ld(K, c.K, MPFR_RNDN);
    for (int j = 0; j < 12; ++j) {
        // Row 0 starts at 2, and row j starts at 16j after that: row 1 at 16, row 11 at 176. Each
        // row is checked on the unit interval above its start.
        const int beta = j == 0 ? 2 : 16 * j;
        double worst = 0;
        for (int i = 0; i < 400; ++i) {
            mpfr_set_d(f, (i + 0.5) / 400.0, MPFR_RNDN);
            // The samples are midpoints of 400 equal steps, which would leave out f = 0. The first
            // one is moved there so that the closed end of [0, 1) is tested.
            if (i == 0) mpfr_set_ui(f, 0, MPFR_RNDN);
            mpfr_add_ui(g, f, unsigned(beta), MPFR_RNDN);
            mpfr_gamma(g, g, MPFR_RNDN);
            if (j == 11) mpfr_mul(g, g, K, MPFR_RNDN);
            mpfr_set_ld(p, c.c[j], MPFR_RNDN);
            // A row is its leading factor times eleven quadratics, c * (f^2 + a_k f + b_k) for k =
            // 0 to 10. At f = 0 each factor is just b_k, so in row 0 the product of c and all the
            // b_k must come out as Gamma(2) = 1.
            for (int k = 0; k < 11; ++k) {
                mpfr_sqr(t, f, MPFR_RNDN);
                mpfr_set_ld(u, c.a[j][k], MPFR_RNDN);
                mpfr_mul(u, u, f, MPFR_RNDN);
                mpfr_add(t, t, u, MPFR_RNDN);
                mpfr_set_ld(u, c.b[j][k], MPFR_RNDN);
                mpfr_add(t, t, u, MPFR_RNDN);
                mpfr_mul(p, p, t, MPFR_RNDN);
            }
            mpfr_sub(t, p, g, MPFR_RNDN);
            mpfr_div(t, t, g, MPFR_RNDN);
            worst = std::max(worst, fabs(mpfr_get_d(t, MPFR_RNDN)));
        }
        EXPECT_LE(worst, 0x1p-62) << "row " << j;
    }
    mpfr_clears(f, g, p, t, u, K, (mpfr_ptr)0);
}

TEST(TgammaF64, ExtendedConstantsMatchTheirDecimals) {
    const auto& c = special::TG64;
    // Both sides are long double because a double could not hold these digits, and K, near
    // 1.5e-314, would even be subnormal as a double. The relative tolerance of 1e-19 is about one
    // unit in the last place of the extended format.
    struct V { long double got, want; };
    for (const V& v : {V{c.d[1], -1.64493406684822643642L}, V{c.d[10], 1.71653847498214330189e-10L},
                       V{c.x0, 1.46163214496836235679L}, V{c.U[0], 0.999999133898981297725L},
                       V{c.V[1], 1.32799908148236822355e-17L}, V{c.W[15], -0.160176560924468348987L},
                       V{c.c[0], 9.39004586805671203846e-10L}, V{c.c[10], 1.08416687786406538779e+278L},
                       V{c.K, 1.54478500413825067204e-314L}, V{c.a[0][0], 3.73526138968828535407L},
                       V{c.b[0][10], 13.6743867070393300767L}})
        EXPECT_LE(fabsl(v.got - v.want), fabsl(v.want) * 1e-19L) << (double)v.want;
    EXPECT_EQ(c.c[11], 1.0L);
}

} // namespace

// ===========================================================================
// lgamma and lgammar
namespace {

using LG = special::LgammaF64<0>;

// Returns the value and the sign of the width-1 lgammar kernel. The sign is written through the
// pointer argument, so it is read from the bytes of ptr_out and not from outs.
std::pair<double, int32_t> lgr1(double x, uint16_t fcw = 0x037f) {
    nepa::abi::CallOptions o;
    o.fcw = fcw;
    const auto r = call_checked(find("__ocl_nepa_w5_lgammar1"), {pack(std::vector<double>{x}, 1)}, o);
    int32_t s;
    memcpy(&s, r.ptr_out.data(), 4);
    return {unpack<double>(r.outs.at(0))[0], s};
}

TEST(LgammaF64, StatedValuesSignsAndStatuses) {
    struct V { double x, r; int32_t sign; int st; };
    const double inf = INFINITY;
    // The sign is that of Gamma: floor(-2.5) = -3 is odd and gives -1, floor(-1.5) = -2 is even
    // and gives 1. At -0 it is -1, but at negative integers, where Gamma has no sign, it is 1.
    // Those integers are poles here, unlike in tgamma. The two patterns 0x7f5754d9278b51a7 and
    // ...a8 are neighbours: the last finite result and the first overflow.
    const V vs[] = {
        {1, 0, 1, ok}, {2, 0, 1, ok}, {0.5, 0.5723649429247001, 1, ok}, {0.75, 0.20328095143129538, 1, ok},
        {3, 0.6931471805599453, 1, ok}, {4, 1.791759469228055, 1, ok}, {1.4616321449683622, -0.12148629053584961, 1, ok},
        {D(0x7f5754d9278b51a7ull), 1.7976931348623157e+308, 1, ok}, {D(0x7f5754d9278b51a8ull), inf, 1, overflow},
        {512, 2679.822147001309, 1, ok}, {511.99999999999994, 2679.8221470013086, 1, ok},
        {0.0, inf, 1, pole}, {-0.0, inf, -1, pole}, {-1, inf, 1, pole}, {-2, inf, 1, pole}, {-1e300, inf, 1, pole},
        {inf, inf, 1, ok}, {-inf, inf, 1, ok},
        {5e-324, 744.4400719213812, 1, ok}, {-5e-324, 744.4400719213812, -1, ok}, {-1e-300, 690.7755278982137, -1, ok},
        {-0.5, 1.2655121234846454, -1, ok}, {-1.5, 0.860047015376481, 1, ok}, {-2.5, -0.056243716497674054, -1, ok},
        {-2.7476826467274127, 1.733509244024501e-16, -1, ok}, {-2.4570247382208006, 5.619192358950097e-17, -1, ok},
        {-2.7476826467274122, -6.767913369021244e-16, -1, ok}, {-14.999999999999236, 0.0011552549109141656, -1, ok},
        {-15.5, -28.133024629191414, 1, ok}, {-17.5, -33.798585891027415, 1, ok}, {-512.5, -2688.0356359984057, -1, ok},
        {-4503599627370495.5, -1.5782258434492883e+17, 1, ok},
        // negative integers from 2^51 on, where the shifter cannot round
        {D(0xc320d37c279bac1eull), inf, 1, pole}, {-0x1p51 - 1, inf, 1, pole}, {-0x1p52 + 1, inf, 1, pole},
    };
    for (const V& v : vs) {
        double x = v.x, r = 0, r2 = 0;
        // Starts at a value that is not a sign, so a path that fails to store one is caught.
        int32_t s = 7;
        EXPECT_EQ(special::lgamma_special(&x, &r), v.st) << v.x;
        EXPECT_EQ(special::lgammar_special(&x, &r2, &s), v.st) << v.x;
        EXPECT_EQ(d(r), d(v.r)) << v.x;
        EXPECT_EQ(d(r2), d(v.r)) << v.x;
        EXPECT_EQ(s, v.sign) << v.x;
        // The exported kernel must give the same bits and sign as the direct calls.
        const auto k = lgr1(v.x);
        EXPECT_EQ(d(k.first), d(v.r)) << v.x;
        EXPECT_EQ(k.second, v.sign) << v.x;
    }
    // NaN stays out of the table because its result is tested with isnan, not against fixed bits.
    // The sign must still be written, as 1.
    double x = NAN, r;
    int32_t s;
    EXPECT_EQ(special::lgammar_special(&x, &r, &s), ok);
    EXPECT_TRUE(isnan(r));
    EXPECT_EQ(s, 1);
    run_table("lgamma", Elem::f64, {C{{0x7ff4000000000001ull}, 0x7ffc000000000001ull}, C{{d(-3.0)}, d(INFINITY)},
                                    C{{d(0.75)}, d(0.20328095143129538)}});
    uint32_t f = call_checked(find("__ocl_nepa_w5_lgamma1"), {pack(std::vector<double>{0.0}, 1)}).st.mxcsr_out;
    EXPECT_TRUE(f & 4);
    // lgamma(x) is about x * (ln x - 1). At 1e306 that is 1e306 * 703.6, about 7e308, which is
    // above the largest double, 1.8e308.
    f = call_checked(find("__ocl_nepa_w5_lgamma1"), {pack(std::vector<double>{1e306}, 1)}).st.mxcsr_out;
    EXPECT_TRUE(f & 8);
}

// Arguments across the paths, denser at every root window and its edges,
// near the negative integers, from -15 to -17 and at the overflow bound.
std::vector<double> lgamma_sample() {
    const auto& c = LG::K;
    std::vector<double> v;
    std::mt19937_64 g(11);
    std::uniform_real_distribution<double> u(0, 1);
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 13; ++k) {
            // A window is stored as its lower edge, its centre and its upper edge, in that order.
            const double lo = c.win[t][k][0], cc = c.win[t][k][1], hi = c.win[t][k][2];
            for (double e : {lo, hi, cc}) {
                double y = e;
                // The comma makes both steps the loop body: move to the next double, then store
                // it. This gives the four neighbours on each side of an edge or centre, where a
                // wrong comparison would pick the wrong path.
                for (int i = 0; i < 4; ++i) y = nextafter(y, -INFINITY), v.push_back(y);
                y = e;
                for (int i = 0; i < 4; ++i) y = nextafter(y, INFINITY), v.push_back(y);
            }
            for (int i = 0; i < 120; ++i) v.push_back(lo + (hi - lo) * u(g));
            // These draws and the next lie outside the window, up to one window width away, so the
            // paths used next to it are measured too.
            for (int i = 0; i < 30; ++i) v.push_back(lo - (hi - lo) * u(g));
            for (int i = 0; i < 30; ++i) v.push_back(hi + (hi - lo) * u(g));
        }
    // Approaches each negative integer from both sides. Even 1e-12 stays distinct at n = 30, where
    // doubles are about 3.6e-15 apart.
    for (int n = 1; n <= 30; ++n)
        for (double e : {1e-3, 1e-7, 1e-12}) v.push_back(-n - e), v.push_back(-n + e);
    for (int i = 0; i < 1500; ++i) v.push_back(-15 - 2 * u(g));
    for (int i = 0; i < 2000; ++i) v.push_back(-20 + 40 * u(g));
    for (int i = 0; i < 500; ++i) v.push_back(-600 * u(g)), v.push_back(600 * u(g));
    // Draws the exponent evenly from -1000 to 999, so tiny and huge arguments are as frequent as
    // those near 1.
    for (int i = 0; i < 500; ++i) v.push_back(ldexp(u(g) + 0.5, int(u(g) * 2000) - 1000));
    // Steps back from the last argument with a finite result by fewer than a million doubles, by
    // subtracting from the bit pattern.
    for (int i = 0; i < 100; ++i) v.push_back(D(0x7f5754d9278b51a7ull - uint64_t(u(g) * 1e6)));
    return v;
}

TEST(LgammaF64, AccuracyAndSignAgainstMpfr) {
    mpfr_t x, y;
    mpfr_inits2(160, x, y, (mpfr_ptr)0);
    double worst = 0, worst_at = 0;
    for (double a : lgamma_sample()) {
        double in = a, r, r2;
        int32_t s;
        special::lgamma_special(&in, &r);
        special::lgammar_special(&in, &r2, &s);
        // Both entry points must agree bit for bit. This comes before the skip below, so any
        // negative integers in the sample are compared as well.
        ASSERT_EQ(d(r), d(r2)) << a;
        if (a < 0 && a == floor(a)) continue;
        int sg;
        mpfr_set_d(x, a, MPFR_RNDN);
        mpfr_lgamma(y, &sg, x, MPFR_RNDN);
        ASSERT_EQ(s, sg < 0 ? -1 : 1) << a;
        const double e = acc::ulp_error(r, y);
        if (e > worst) worst = e, worst_at = a;
    }
    mpfr_clears(x, y, (mpfr_ptr)0);
    printf("lgamma f64: max %.3f ulp at %.17g\n", worst, worst_at);
    // The limit comes from the shared bounds table, so a change to the stated bound for lgamma
    // changes this test too.
    EXPECT_LE(worst, acc::bound_of("lgamma", Elem::f64, Cls::full).ulps) << "at " << worst_at;
}

TEST(LgammaF64, PrecisionControlDoesNotMatter) {
    const auto v = lgamma_sample();
    // Each argument costs three kernel calls, so only every 17th is used: 623 of the 10584
    // samples, still spread over all the groups.
    for (size_t i = 0; i < v.size(); i += 17) {
        const auto a = lgr1(v[i], 0x037f), b = lgr1(v[i], 0x027f), c = lgr1(v[i], 0x007f);
        EXPECT_EQ(d(a.first), d(b.first)) << v[i];
        EXPECT_EQ(d(a.first), d(c.first)) << v[i];
        EXPECT_EQ(a.second, c.second);
    }
}

// The fitted binade rows against MPFR (relative, on [0, 1)), and the root
// windows at doubles across each window (relative to ln|Gamma| there).
TEST(LgammaF64, FittedRowsAgainstMpfr) {
    const auto& c = LG::K;
    mpfr_t t, p, q, u, z, g;
    mpfr_inits2(200, t, p, q, u, z, g, (mpfr_ptr)0);
    for (int k = 0; k < 7; ++k) {
        double worst = 0;
        for (int i = 0; i < 300; ++i) {
            mpfr_set_d(t, i / 300.0, MPFR_RNDN);
            mpfr_set_ld(p, c.Bc[k], MPFR_RNDN);
            // Same form as the tgamma rows: a leading factor times eleven quadratics, here in t.
            for (int m = 0; m < 11; ++m) {
                mpfr_sqr(q, t, MPFR_RNDN);
                mpfr_set_ld(u, c.Ba[k][m], MPFR_RNDN);
                mpfr_mul(u, u, t, MPFR_RNDN);
                mpfr_add(q, q, u, MPFR_RNDN);
                mpfr_set_ld(u, c.Bb[k][m], MPFR_RNDN);
                mpfr_add(q, q, u, MPFR_RNDN);
                mpfr_mul(p, p, q, MPFR_RNDN);
            }
            mpfr_add_ui(z, t, 1, MPFR_RNDN);
            // Row k covers the binade from 2^(k+2) to 2^(k+3), with z = (1 + t) * 2^(k+2). For k =
            // 3 and t = 0.5, z is 1.5 * 32 = 48. The seven rows together span 4 to 512.
            mpfr_mul_2si(z, z, k + 2, MPFR_RNDN);
            mpfr_lngamma(g, z, MPFR_RNDN);
            mpfr_sub(p, p, g, MPFR_RNDN);
            mpfr_div(p, p, g, MPFR_RNDN);
            worst = std::max(worst, fabs(mpfr_get_d(p, MPFR_RNDN)));
        }
        EXPECT_LE(worst, 0x1p-58) << "binade row " << k;
    }
    for (int tb = 0; tb < 2; ++tb)
        for (int k = 0; k < 13; ++k) {
            double worst = 0;
            const double lo = c.win[tb][k][0], cc = c.win[tb][k][1], hi = c.win[tb][k][2];
            for (int i = 1; i < 400; ++i) {
                const double x = lo + (hi - lo) * i / 400.0;
                // Drops the centre itself and any point that rounding has put on an edge.
                if (x == cc || !(lo < x && x < hi)) continue;
                mpfr_set_d(t, x, MPFR_RNDN);
                // The polynomial is in x - cc. The difference is taken in MPFR, so no rounding to
                // double enters the argument.
                mpfr_sub_d(t, t, cc, MPFR_RNDN);
                mpfr_set_ld(p, c.wp[tb][k][16], MPFR_RNDN);
                // Horner's scheme for degree 16, from wp[16] down to wp[0].
                for (int m = 15; m >= 0; --m) {
                    mpfr_mul(p, p, t, MPFR_RNDN);
                    mpfr_set_ld(u, c.wp[tb][k][m], MPFR_RNDN);
                    mpfr_add(p, p, u, MPFR_RNDN);
                }
                int sg;
                mpfr_set_d(z, x, MPFR_RNDN);
                mpfr_lgamma(g, &sg, z, MPFR_RNDN);
                mpfr_sub(p, p, g, MPFR_RNDN);
                // Dividing by ln|Gamma| makes this strict near the root: as the value shrinks
                // towards zero, the absolute error must shrink with it.
                mpfr_div(p, p, g, MPFR_RNDN);
                worst = std::max(worst, fabs(mpfr_get_d(p, MPFR_RNDN)));
            }
            // Taylor row 0 of table A is what it is; the fitted rows hold 2^-54 at doubles
            EXPECT_LE(worst, k == 0 ? 0x1p-50 : 0x1p-54) << (tb ? "B" : "A") << k;
        }
    mpfr_clears(t, p, q, u, z, g, (mpfr_ptr)0);
}

TEST(LgammaF64, LogarithmAndTables) {
    // These comparisons are exact. Both zeros give -infinity, and negative arguments, -infinity
    // included, give NaN.
    EXPECT_EQ(LG::log(1.0L), 0.0L);
    EXPECT_EQ(LG::log((long double)INFINITY), (long double)INFINITY);
    EXPECT_EQ(LG::log(0.0L), -(long double)INFINITY);
    EXPECT_EQ(LG::log(-0.0L), -(long double)INFINITY);
    EXPECT_TRUE(isnan(LG::log(-1.0L)));
    EXPECT_TRUE(isnan(LG::log(-(long double)INFINITY)));
    mpfr_t a, b;
    mpfr_inits2(128, a, b, (mpfr_ptr)0);
    // Pairs z with the value just below it at 0.96875 and at 1 + 2^-15, and adds points close to
    // 1, where the logarithm nearly vanishes and a relative error is hardest to keep small.
    // 1e-4940 is subnormal in the extended format.
    for (long double z : {0.96875L, nextafterl(0.96875L, 0), 1.000030517578125L, nextafterl(1.000030517578125L, 0),
                          0.9999847412109375L, 1.062530517578125L, 0x1p10L, 0x1p-700L, 3.0L, 1e-4940L, 1.5L, 0.99L, 1.01L,
                          1.0000001L, 0.9999999L}) {
        mpfr_set_ld(a, z, MPFR_RNDN);
        mpfr_log(b, a, MPFR_RNDN);
        mpfr_set_ld(a, LG::log(z), MPFR_RNDN);
        mpfr_sub(a, a, b, MPFR_RNDN);
        mpfr_div(a, a, b, MPFR_RNDN);
        EXPECT_LE(fabs(mpfr_get_d(a, MPFR_RNDN)), 0x1p-63) << (double)z;
    }
    // T_hi on 2^-48 with at most 40 significant bits, T_hi + T_lo within 2^-90 of -ln R
    const auto& c = LG::K;
    for (int j = 0; j < 256; ++j) {
        const double hi = D(c.T[2 * j]), lo = D(c.T[2 * j + 1]);
        // Scaling by 2^48, rounding to an integer and scaling back leaves hi unchanged only if it
        // is a multiple of 2^-48.
        EXPECT_EQ(hi, ldexp(nearbyint(ldexp(hi, 48)), -48)) << j;
        EXPECT_EQ(D(c.T[2 * j]) , D(c.T[2 * j] & ~((1ull << 12) - 1))) << j;  // 40 bits
        // R[j] holds float bits. The ends checked below are 0x3f7f8000 = 0.998046875 and
        // 0x3f002000 = 0.50048828125, for which -ln R is about 0.00196 and 0.692.
        mpfr_set_flt(a, from_bits<float>(c.R[j]), MPFR_RNDN);
        mpfr_log(a, a, MPFR_RNDN);
        mpfr_neg(a, a, MPFR_RNDN);
        mpfr_set_d(b, hi, MPFR_RNDN);
        // Adds the two parts in MPFR. Summed as doubles, they would lose the digits that lo is
        // there to supply.
        mpfr_add_d(b, b, lo, MPFR_RNDN);
        mpfr_sub(b, b, a, MPFR_RNDN);
        mpfr_div(b, b, a, MPFR_RNDN);
        EXPECT_LE(fabs(mpfr_get_d(b, MPFR_RNDN)), 0x1p-90) << j;
    }
    mpfr_clears(a, b, (mpfr_ptr)0);
    EXPECT_EQ(c.R[0], 0x3f7f8000u);
    EXPECT_EQ(c.R[255], 0x3f002000u);
    // Each instantiation must have its own copy of the constants, at its own address.
    EXPECT_NE(&special::LgammaF64<0>::K, &special::LgammaF64<1>::K);
    EXPECT_EQ(c.C, 0.918938533204672741803L);
    EXPECT_LE(fabsl(c.ln2_hi + c.ln2_lo - 0.6931471805599453094172L), 1e-19L);
}

} // namespace

namespace {

TEST(GammaF64, PadLaneAtWidth3) {
    // A three-wide vector occupies four lanes. The -7 in the unused lane would give NaN from
    // tgamma and infinity from lgamma, so finding the results for 0.75 there proves that the lane
    // was replaced.
    const std::vector<double> x = {-2.5, 3.0, NAN, -7.0};  // lane 3 is replaced by 0.75
    const auto t = unpack<double>(call_checked(find("__ocl_nepa_w5_tgamma3"), {pack(x, 3)}).outs.at(0));
    EXPECT_EQ(d(t[3]), d(1.2254167024651776));
    const auto r = call_checked(find("__ocl_nepa_w5_lgammar3"), {pack(x, 3)});
    const auto l = unpack<double>(r.outs.at(0));
    EXPECT_EQ(d(l[3]), d(0.20328095143129538));
    // The pointer result also has four entries at width 3: four int32 signs make 16 bytes.
    ASSERT_EQ(r.ptr_out.size(), 16u);
    int32_t s[4];
    memcpy(s, r.ptr_out.data(), 16);
    EXPECT_EQ(s[0], -1);
    EXPECT_EQ(s[3], 1);
    // At the other widths the sign output has exactly one int32 per lane, with no padding entry.
    for (int w : {1, 2, 4, 8, 16}) {
        const auto rr = call_checked(find(export_name("lgammar", w)), {pack(std::vector<double>(16, -0.5), w)});
        EXPECT_EQ(rr.ptr_out.size(), size_t(4 * w)) << w;
    }
}

} // namespace
