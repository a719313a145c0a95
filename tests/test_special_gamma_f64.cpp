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
#include "tools/accuracy/ulp.h"

// The routine is internal to the library; the test compiles its own copy to
// read its statuses and its constants.
#include "special/gamma_f64_routines.cpp"

namespace {

using namespace nepa;
using namespace nepa::test;
using C = Case;

Bits d(double v) { return __builtin_bit_cast(uint64_t, v); }
double D(uint64_t b) { return __builtin_bit_cast(double, b); }

double call1(double x, uint16_t fcw = 0x037f, uint32_t* flags = nullptr) {
    nepa::abi::CallOptions o;
    o.fcw = fcw;
    const auto r = call_checked(find("__ocl_nepa_w5_tgamma1"), {pack(std::vector<double>{x}, 1)}, o);
    if (flags) *flags = r.st.mxcsr_out & 0x3f;
    return unpack<double>(r.outs.at(0))[0];
}

TEST(TgammaF64, StatedValues) {
    const Bits dn = 0xfff8000000000000ull, pinf = d(INFINITY), ninf = d(-INFINITY);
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
    });
    const double t = call1(-176.5);  // row 11, scaled by K: a subnormal result
    EXPECT_LT(t, 0);
    EXPECT_NEAR(t, -1.196e-321, 1e-323);
}

TEST(TgammaF64, StatusesAndFlags) {
    struct S { double x; int st; };
    for (const S& c : {S{NAN, ok}, S{INFINITY, ok}, S{-INFINITY, domain}, S{0.0, pole}, S{-0.0, pole},
                       S{0x1p-1024, overflow}, S{0x1p-1023, ok}, S{-1.0, domain}, S{-0x1p52, domain}, S{-1e300, domain},
                       S{-185.5, ok}, S{-180.3, ok}, S{171.62437695630274, overflow}, S{171.6243769563027, ok}, S{2.5, ok}}) {
        double x = c.x, r = 0;
        EXPECT_EQ(special::tgamma_special(&x, &r), c.st) << c.x;
    }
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
    std::vector<double> v = {0x1p-1023, 0x1.0000000000001p-1024, 1e-310, -1e-310, 1e-300, 0.25, 0.999999999, 1.0000001,
                             1.25, nextafter(1.25, 0), 1.5, nextafter(1.5, 0), 1.9999999999, 2.0000000001, 15.5, 15.999999,
                             16.000001, 31.5, 47.9, 63.2, 100.1, 143.99, 159.5, 160.5, 170.1, 171.6, 171.62437695630273,
                             -0.25, -0.75, -1.25, -1.75, -2.25, -15.5, -16.5, -33.3, -100.7, -170.2, -171.5, -175.9,
                             -176.1, -176.5, -177.7, -183.3, -184.9, -184.5};
    std::mt19937_64 g(3);
    std::uniform_real_distribution<double> u(-185, 172), w(-1, 1);
    for (int i = 0; i < 3000; ++i) v.push_back(u(g));
    for (int i = 0; i < 300; ++i) v.push_back(171.62437695630274 - 0.01 * fabs(w(g)));  // near overflow
    for (int i = 0; i < 300; ++i) v.push_back(-171.5 - 14 * fabs(w(g)));                  // subnormal results
    for (int i = 0; i < 300; ++i) v.push_back(2 * w(g));
    return v;
}

TEST(TgammaF64, AccuracyAgainstMpfr) {
    mpfr_t x, y;
    mpfr_inits2(128, x, y, (mpfr_ptr)0);
    double worst = 0, worst_at = 0;
    for (double a : sample()) {
        if (a < 0 && a == floor(a)) continue;
        double in = a, r;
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
    mpfr_inits2(256, f, g, p, t, u, K, (mpfr_ptr)0);
    mpfr_set_ld(K, c.K, MPFR_RNDN);
    for (int j = 0; j < 12; ++j) {
        const int beta = j == 0 ? 2 : 16 * j;
        double worst = 0;
        for (int i = 0; i < 400; ++i) {
            mpfr_set_d(f, (i + 0.5) / 400.0, MPFR_RNDN);
            if (i == 0) mpfr_set_ui(f, 0, MPFR_RNDN);
            mpfr_add_ui(g, f, unsigned(beta), MPFR_RNDN);
            mpfr_gamma(g, g, MPFR_RNDN);
            if (j == 11) mpfr_mul(g, g, K, MPFR_RNDN);
            mpfr_set_ld(p, c.c[j], MPFR_RNDN);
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
