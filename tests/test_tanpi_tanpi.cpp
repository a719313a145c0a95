// f32 and f64 tanpi: known values (signed zeros at integers, infinities at
// half-integers, the ties of the period reduction, exact table values,
// tiny and subnormal arguments, the pole neighbours), the routines of tanpi
// and tan, and the accuracy bounds with a model of the reciprocal
// approximation at both ends of its error bound.
#include <math.h>
#include <mpfr.h>

#include <random>

#include "tanpi/tanpi_paths.h"
#include "tests/support/support.h"
#include "tests/support/tables.h"
#include "tests/tanpi_support.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

using namespace nepa;
using namespace nepa::test;

namespace {
// The classes' bounds (full precision in ulps, f64 _native relative); f32
// _native, without a bound of its own, is held to kTanpiNative32Ulps.
const double kFull32 = acc::bound_of("tanpi", Elem::f32, Cls::full).ulps, kFull64 = acc::bound_of("tanpi", Elem::f64, Cls::full).ulps;
// The double native class is judged by relative error, and its checks below read the rel output
// instead of the ulp result.
const double kNative64 = acc::bound_of("tanpi", Elem::f64, Cls::native).rel;
constexpr double kNative32 = kTanpiNative32Ulps;

Bits F(float v) { return bits_of(v); }
Bits D(double v) { return bits_of(v); }
// One zero constant serves both types, as +0 has no bits set in either width. The negative zero
// and the infinities need one constant for each width.
const Bits kPinf32 = 0x7f800000u, kNinf32 = 0xff800000u, kP0 = 0, kN0_32 = 0x80000000u;
const Bits kPinf64 = 0x7ff0000000000000ull, kNinf64 = 0xfff0000000000000ull, kN0_64 = 0x8000000000000000ull;

TEST(TanpiF32, ExactResultsBothClasses) {
    // At an integer n the zero is +0 for even n >= 0 and -0 for odd n > 0, with the signs swapped
    // for negative n: 1 gives -0 and -1 gives +0. At n + 0.5 an even n gives +infinity and an odd
    // one -infinity, so -1.5 = -2 + 0.5 is positive. 16777215 is the last odd float; larger ones
    // are even integers. The smallest subnormal gives 3, since pi * 2^-149 rounds to three steps.
    const std::vector<Case> t = {
        {{F(0.0f)}, kP0}, {{F(-0.0f)}, kN0_32}, {{F(1.0f)}, kN0_32}, {{F(-1.0f)}, kP0}, {{F(2.0f)}, kP0},
        {{F(-2.0f)}, kN0_32}, {{F(3.0f)}, kN0_32}, {{F(-3.0f)}, kP0}, {{F(300.0f)}, kP0}, {{F(301.0f)}, kN0_32},
        {{F(16777215.0f)}, kN0_32}, {{F(8388609.0f)}, kN0_32}, {{F(256.0f)}, kP0}, {{F(768.0f)}, kP0},
        {{F(2147483520.0f)}, kP0}, {{F(2147483648.0f)}, kP0}, {{F(-2147483648.0f)}, kN0_32}, {{F(3.0e9f)}, kP0},
        {{F(-3.0e38f)}, kN0_32},
        {{F(0.5f)}, kPinf32}, {{F(-1.5f)}, kPinf32}, {{F(2.5f)}, kPinf32}, {{F(256.5f)}, kPinf32},
        {{F(-0.5f)}, kNinf32}, {{F(1.5f)}, kNinf32}, {{F(255.5f)}, kNinf32}, {{F(8388607.5f)}, kNinf32},
        {{F(0.75f)}, F(-1.0f)}, {{F(-0.25f)}, F(-1.0f)},
        {{F(1.0e-5f)}, F(3.14159261e-05f)}, {{0x00800000u}, F(3.14159274f * 0x1p-126f)}, {{1u}, 3u}, {{0x80000001u}, 0x80000003u},
        {{kPinf32}, 0xffc00000u}, {{kNinf32}, 0xffc00000u},
        {{0x7f800001u}, 0x7fc00001u}, {{0xffc01234u}, 0xffc01234u},
    };
    run_table("tanpi", Elem::f32, t);
    run_table("tanpi", Elem::f32, t, {}, Cls::native);
    // These rows are run with the full class only, so native is not held to exact bits at 0.25 and
    // its like.
    run_table("tanpi", Elem::f32, {{{F(0.25f)}, F(1.0f)}, {{F(-0.75f)}, F(1.0f)}, {{F(1.25f)}, F(1.0f)},
                                   {{F(0.125f)}, 0x3ed413cdu}});
}

TEST(TanpiF64, ExactResultsBothClasses) {
    // Below 2^52 doubles can still hold a half, so p51 + 0.5 and p52 - 0.5 are true poles: 2^51 is
    // even and gives +infinity, 2^52 - 1 is odd and gives -infinity. From 2^52 on there are only
    // integers, and p52 + 1 is an odd one that must still give -0.
    const double p52 = 4503599627370496.0, p51 = 2251799813685248.0, p59 = 576460752303423488.0;
    // The sign rules for zeros and poles are those of the f32 table. The huge arguments are even
    // integers, so the zero takes the sign of the argument, and a reduction that overflowed an
    // integer conversion would show here.
    const std::vector<Case> t = {
        {{D(0.0)}, kP0}, {{D(-0.0)}, kN0_64}, {{D(1.0)}, kN0_64}, {{D(-1.0)}, kP0}, {{D(2.0)}, kP0}, {{D(-2.0)}, kN0_64},
        {{D(3.0)}, kN0_64}, {{D(-3.0)}, kP0}, {{D(301.0)}, kN0_64}, {{D(p52 + 1)}, kN0_64}, {{D(-(p52 + 1))}, kP0},
        {{D(128.0)}, kP0}, {{D(384.0)}, kP0}, {{D(129.0)}, kN0_64}, {{D(383.0)}, kN0_64}, {{D(-384.0)}, kN0_64},
        {{D(p59 - 128)}, kP0}, {{D(p59)}, kP0}, {{D(-p59)}, kN0_64}, {{D(1e300)}, kP0}, {{D(-1e300)}, kN0_64},
        {{D(1e308)}, kP0}, {{D(-1e308)}, kN0_64},
        {{D(0.5)}, kPinf64}, {{D(-1.5)}, kPinf64}, {{D(2.5)}, kPinf64}, {{D(128.5)}, kPinf64}, {{D(256.5)}, kPinf64},
        {{D(-255.5)}, kPinf64}, {{D(p51 + 0.5)}, kPinf64},
        {{D(-0.5)}, kNinf64}, {{D(1.5)}, kNinf64}, {{D(-2.5)}, kNinf64}, {{D(127.5)}, kNinf64}, {{D(255.5)}, kNinf64},
        {{D(-(p51 + 0.5))}, kNinf64}, {{D(p52 - 0.5)}, kNinf64},
        {{D(0.75)}, D(-1.0)}, {{D(-0.25)}, D(-1.0)}, {{D(0.125)}, D(0.41421356237309503)},
        {{D(3.0e-9)}, D(9.42477796076938e-09)}, {{D(1e-300)}, D(3.141592653589793e-300)}, {{1}, 3}, {{0x8000000000000001ull}, 0x8000000000000003ull},
        {{kPinf64}, 0xfff8000000000000ull}, {{kNinf64}, 0xfff8000000000000ull},
        {{0x7ff0000000000001ull}, 0x7ff8000000000001ull}, {{0xfff8000000001234ull}, 0xfff8000000001234ull},
    };
    run_table("tanpi", Elem::f64, t);
    // Native runs the whole table too, so its looser relative bound does not extend to these rows,
    // -1 at 0.75 and tan(pi/8) at 0.125 among them.
    run_table("tanpi", Elem::f64, t, {}, Cls::native);
}

// Next to the poles the results are large and finite; they follow the
// reciprocal approximation in the last bit.
TEST(Tanpi, PoleNeighboursWithinAnUlpOfKnownValues) {
    // The limit is the gap from want to the next float toward zero, with a factor of 1.0001 as
    // slack. It is 1 for 1.0680707e+07f, between 2^23 and 2^24, and 0.5 for -5340353.5f, one
    // binade lower.
    auto near32 = [](const char* n, float x, float want) {
        const float got = call<float>(n, std::vector<float>{x})[0];
        EXPECT_LE(std::fabs(double(got) - want), std::fabs(double(std::nextafter(want, 0.0f)) - want) * 1.0001) << n << "(" << x << ") = " << got;
    };
    // This is the float just below 0.5. At distance d from the pole tanpi is close to 1 / (pi *
    // d), and 2^25 / pi is about 1.0680707e7. The next float above 0.5 is twice as far away, so
    // its result is half as large and negative.
    near32("__ocl_nepa_w5_tanpif1", 0.5f - 0x1p-25f, 1.0680707e+07f);
    near32("__ocl_nepa_w5_tanpif1", 0.5f + 0x1p-24f, -5340353.5f);
    near32("__ocl_nepa_w5_tanpif16", 0.5f - 0x1p-25f, 1.0680707e+07f);
    mpfr_t a, r;
    mpfr_inits2(200, a, r, (mpfr_ptr)0);
    for (const char* n : {"__ocl_nepa_w5_tanpi1", "__ocl_nepa_w5_tanpi4", "__ocl_nepa_w5_tanpi1_native"})
        for (double x : {0.5 + 0x1p-40, 0.5 - 0x1p-40, 0.5 - 0x1p-54, 0.5 + 0x1p-53}) {
            // The nearest argument, 0.5 - 2^-54, is the double right below the pole, where the
            // result is about 5.7e15.
            const double got = call<double>(n, std::vector<double>{x})[0];
            mpfr_set_d(a, x, MPFR_RNDN);
            mpfr_tanpi(r, a, MPFR_RNDN);
            const double want = mpfr_get_d(r, MPFR_RNDN);
            // Checked apart from the error so that a neighbour taken for the pole itself, and
            // answered with an infinity, is named clearly.
            EXPECT_TRUE(std::isfinite(got)) << n << "(" << x << ")";
            // One relative limit of 1e-9 covers the native export as well as the full ones, so it
            // is much wider than an ulp.
            EXPECT_LE(std::fabs(got - want), 1e-9 * std::fabs(want)) << n << "(" << x << ") = " << got << ", want " << want;
        }
    mpfr_clears(a, r, (mpfr_ptr)0);
    // 2^40 / pi is about 3.49985e11, and the allowed 1e4 is about 3e-8 of it. The second lane
    // holds zero, which puts a root beside the pole's neighbour.
    EXPECT_NEAR(call<double>("__ocl_nepa_w5_tanpi2", std::vector<double>{0.5 + 0x1p-40, 0})[0], -3.4998542e11, 1e4);
}

// The routines of tan and tanpi, one body for both types (their kernels send
// only infinities and NaNs): an infinity gives the default NaN with status 1
// (domain), a NaN comes back quiet, sign and payload kept, with status 0.
template <class T> struct Routines {
    using U = decltype(bits_of(T()));
    // Each routine reads its argument and writes its result through pointers and returns the
    // status. U is the unsigned type of T's width, so inputs and expectations are kept as bits.
    // The order of the members matters, because the tests fill them by position.
    std::vector<std::pair<const char*, int (*)(const T*, T*)>> routines;
    std::vector<U> infinities;
    U default_nan;
    std::vector<U> nans;
    U quiet;
};

template <class T> void check_routines(const Routines<T>& t) {
    for (const auto& [name, routine] : t.routines) {
        for (const auto b : t.infinities) {
            // The cast keeps the bits as they are, so a signalling NaN is still signalling when
            // the routine reads it.
            const T x = __builtin_bit_cast(T, b);
            // Starting from zero makes a routine that returns the right status but writes no
            // result fail the next check.
            T r = 0;
            EXPECT_EQ(routine(&x, &r), 1) << name << std::hex << " " << b;
            EXPECT_EQ(bits_of(r), t.default_nan) << name << std::hex << " " << b;
        }
        for (const auto b : t.nans) {
            const T x = __builtin_bit_cast(T, b);
            T r = 0;
            EXPECT_EQ(routine(&x, &r), 0) << name << std::hex << " " << b;
            // Setting the quiet bit is the only change allowed: 0xff812345 must come back as
            // 0xffc12345, while 0x7fc54321 has the bit already and stays as it is.
            EXPECT_EQ(bits_of(r), b | t.quiet) << name << std::hex << " " << b;
        }
    }
}

TEST(TanAndTanpi, RoutinesOnInfinitiesAndNans) {
    // Both f32 routines get the same inputs and expectations, so tan and tanpi cannot differ in
    // how they treat infinities and NaNs.
    check_routines<float>({{{"tanf_special", tanpi::tanf_special}, {"tanpif_special", tanpi::tanpif_special}},
                           {0x7f800000u, 0xff800000u},
                           0xffc00000u,
                           {0x7f800001u, 0xff812345u, 0x7fc00000u, 0xffc00000u, 0x7fc54321u},
                           0x00400000u});
    check_routines<double>({{{"tan_special", tanpi::tan_special}, {"tanpi_special", tanpi::tanpi_special}},
                            {0x7ff0000000000000ull, 0xfff0000000000000ull},
                            0xfff8000000000000ull,
                            {0x7ff0000000000001ull, 0xfff0000012345678ull, 0x7ff8000000000000ull, 0xfff8000000000abcull},
                            0x0008000000000000ull});
}

// ---------------------------------------------------------------------------
// The bounds with a reciprocal approximation at either end of its stated
// error (1.5 * 2^-12, less the rounding of the model's own result): the
// fast paths run here on 4-lane registers with the model in place of the
// processor's approximation.
template <int Sign> struct ModelRcp {
    // The register passes through an aligned array because the model works on one lane at a time.
    // The array has room for eight floats, and sizeof(F) / 4 limits the loop to the lanes F has.
    template <class F> static F rcp(F a) {
        alignas(32) float l[8];
        v::store(l, a);
        for (size_t k = 0; k < sizeof(F) / 4; ++k)
            l[k] = float((1.0 / double(l[k])) * (1.0 + Sign * (1.5 * 0x1p-12 - 0x1p-24)));
        return v::load<F>(l);
    }
};

// Returns the largest ulp error and writes the largest relative error to worst_rel. It resets
// worst_rel on entry, so callers can reuse one variable. The fast path is called directly, which
// suits the samples: they are finite and at most about 257 in magnitude.
template <class T, Cls C, int Sign> double worst_with_model(int n, double& worst_rel, uint64_t seed) {
    using R = std::conditional_t<sizeof(T) == 4, v::f32x4, v::f64x2>;
    using P = fam::tanpi_paths::path<T, C, ModelRcp<Sign>>;
    constexpr int L = sizeof(R) / sizeof(T);
    std::mt19937_64 g(seed);
    mpfr_t a, r;
    mpfr_inits2(200, a, r, (mpfr_ptr)0);
    double worst = 0;
    worst_rel = 0;
    for (int i = 0; i < n; ++i) {
        alignas(16) T xs[L], ys[L];
        for (int k = 0; k < L; ++k) {
            // Every region of a period, dense next to the poles and zeros.
            const double base = double(int64_t(g() % 4096) - 2048) / 8.0;
            // base is a multiple of 1/8 from -256 to 255.875, so it includes the zeros and the
            // poles. off is a fraction in [0, 1) scaled by 2^0 to 2^-29. With base 0.5 and a scale
            // of 2^-20, for example, the sample lies within 1e-6 of a pole.
            const double off = std::ldexp(double(g() >> 11) * 0x1p-53, -int(g() % 30));
            xs[k] = T(base + ((g() & 1) ? off : -off));
        }
        v::store(ys, P::fast(v::load<R>(xs)));
        for (int k = 0; k < L; ++k) {
            mpfr_set_d(a, double(xs[k]), MPFR_RNDN);
            mpfr_tanpi(r, a, MPFR_RNDN);
            const double e = acc::ulp_error(ys[k], r);
            worst = std::max(worst, e);
            // A zero or infinite reference has no usable relative error, as the division would
            // give a NaN or an infinity. Such a lane has already counted toward the ulp error
            // above, so it is not left out altogether.
            if (mpfr_zero_p(r) || mpfr_inf_p(r)) continue;
            const double rel = std::fabs((double(ys[k]) - mpfr_get_d(r, MPFR_RNDN)) / mpfr_get_d(r, MPFR_RNDN));
            worst_rel = std::max(worst_rel, rel);
        }
    }
    mpfr_clears(a, r, (mpfr_ptr)0);
    return worst;
}

TEST(Tanpi, BoundsWithTheReciprocalAtEitherEnd) {
    double rel, w;
    std::string rec;
    // Gathers the results by name for the property recorded at the end. The checks are EXPECTs, so
    // a failed one does not keep the later figures out of the record.
    auto note = [&](const char* what, double x) {
        char b[64];
        snprintf(b, sizeof b, "%s=%.3g ", what, x);
        rec += b;
    };
    // hi is the run with the reciprocal too large and lo the one with it too small. The seeds are
    // fixed, so a failure can be repeated, and differ from run to run, so the samples do too.
    w = worst_with_model<float, Cls::full, 1>(15000, rel, 1);
    note("f32_full_hi", w);
    EXPECT_LE(w, kFull32);
    w = worst_with_model<float, Cls::full, -1>(15000, rel, 2);
    note("f32_full_lo", w);
    EXPECT_LE(w, kFull32);
    w = worst_with_model<float, Cls::native, 1>(15000, rel, 3);
    note("f32_native_hi", w);
    EXPECT_LE(w, kNative32);
    w = worst_with_model<float, Cls::native, -1>(15000, rel, 4);
    note("f32_native_lo", w);
    EXPECT_LE(w, kNative32);
    w = worst_with_model<double, Cls::full, 1>(15000, rel, 5);
    note("f64_full_hi", w);
    EXPECT_LE(w, kFull64);
    w = worst_with_model<double, Cls::full, -1>(15000, rel, 6);
    note("f64_full_lo", w);
    EXPECT_LE(w, kFull64);
    // The returned ulp error is dropped here, since double native is bounded by its relative error
    // alone.
    worst_with_model<double, Cls::native, 1>(15000, rel, 7);
    note("f64_native_hi_rel", rel);
    EXPECT_LE(rel, kNative64);
    worst_with_model<double, Cls::native, -1>(15000, rel, 8);
    note("f64_native_lo_rel", rel);
    EXPECT_LE(rel, kNative64);
    testing::Test::RecordProperty("worst", rec);
}

// The processor's own approximation, through the exports.
TEST(Tanpi, NativeBoundsThroughTheExports) {
    std::mt19937_64 g(9);
    mpfr_t a, r;
    mpfr_inits2(200, a, r, (mpfr_ptr)0);
    double w32 = 0, w64 = 0;
    for (int i = 0; i < 3000; ++i) {
        std::vector<float> xs(8);
        std::vector<double> xd(4);
        for (auto& x : xs) x = float(double(int64_t(g() % 100000) - 50000) / 1000.0 + double(g() >> 11) * 0x1p-60);
        // Thousandths from -50 to 49.999 include integers and halves. The added term is below
        // 2^-7, about 0.0078, which fills the gaps between them with values that use the low bits
        // of the mantissa.
        for (auto& x : xd) x = double(int64_t(g() % 100000) - 50000) / 1000.0 + double(g() >> 11) * 0x1p-60;
        const auto rs = call<float>("__ocl_nepa_w5_tanpif8_native", xs);
        const auto rd = call<double>("__ocl_nepa_w5_tanpi4_native", xd);
        for (int k = 0; k < 8; ++k) {
            mpfr_set_d(a, double(xs[k]), MPFR_RNDN);
            mpfr_tanpi(r, a, MPFR_RNDN);
            w32 = std::max(w32, acc::ulp_error(rs[k], r));
        }
        for (int k = 0; k < 4; ++k) {
            mpfr_set_d(a, xd[k], MPFR_RNDN);
            mpfr_tanpi(r, a, MPFR_RNDN);
            // The division below needs a finite nonzero reference. The f32 loop has no such skip
            // because ulp_error takes the reference directly.
            if (mpfr_zero_p(r) || mpfr_inf_p(r)) continue;
            const double want = mpfr_get_d(r, MPFR_RNDN);
            w64 = std::max(w64, std::fabs((rd[k] - want) / want));
        }
    }
    mpfr_clears(a, r, (mpfr_ptr)0);
    // The bounds are checked once on the worst values, after the reference numbers are freed, so a
    // failure reports the largest error of the whole run and not the first one over the limit.
    EXPECT_LE(w32, kNative32);
    EXPECT_LE(w64, kNative64);
    char b[96];
    snprintf(b, sizeof b, "f32 native %.3g ulp, f64 native %.3g relative", w32, w64);
    testing::Test::RecordProperty("worst", b);
}

} // namespace
