// f32 and f64 tan: known values of the short paths (exact) and of the large
// paths (within an ulp), both sides of the bounds 8256 and 128000, the
// identity of the f32 reduced classes and of the f64 classes beyond 128000,
// the NaN rules, and the bounds of the reduced classes and of the large
// paths with a model of the reciprocal approximation at both ends of its
// error bound.  (The routines, which tanpi shares, are tested with tanpi's.)
#include <float.h>
#include <math.h>
#include <mpfr.h>

#include <random>

#include "tanpi/tan_paths.h"
#include "tests/support/support.h"
#include "tests/support/tables.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

using namespace nepa;
using namespace nepa::test;

namespace {
// The classes' bounds: full precision and the f32 reduced classes (the
// _half bound: one kernel) in ulps, f64 _native relative.
const double kFull32 = acc::bound_of("tan", Elem::f32, Cls::full).ulps, kFull64 = acc::bound_of("tan", Elem::f64, Cls::full).ulps;
// The f32 limit is looked up under half alone, yet it also judges native and rm, which must give
// the same bits. The f64 limit is a relative error, so it must not be compared with an ulp_error
// result.
const double kReduced32 = acc::bound_of("tan", Elem::f32, Cls::half).ulps, kNative64 = acc::bound_of("tan", Elem::f64, Cls::native).rel;

// Bit patterns, not values, go into the tables, so that -0 differs from +0 and a NaN can be
// matched with its payload.
Bits F(float v) { return bits_of(v); }
Bits D(double v) { return bits_of(v); }

TEST(TanF32, ShortPathAndNanResultsExact) {
    // Bit pattern 1 is 2^-149, the smallest subnormal. tan(x) rounds to x there, so a path that
    // flushed subnormals to zero would fail this row.
    const float sub = f32(1);
    // These rows hold in each class. An infinity must give the negative default NaN whatever its
    // own sign. A signalling NaN comes back with the quiet bit set, 0x7f800001 becoming
    // 0x7fc00001, and a NaN that is already quiet keeps its bits.
    const std::vector<Case> common = {
        {{F(0.0f)}, F(0.0f)}, {{F(-0.0f)}, F(-0.0f)}, {{F(sub)}, F(sub)}, {{F(-sub)}, F(-sub)},
        {{0x7f800000u}, 0xffc00000u}, {{0xff800000u}, 0xffc00000u}, {{0x7f800001u}, 0x7fc00001u}, {{0xffc01234u}, 0xffc01234u},
    };
    std::vector<Case> full = common;
    // These rows pin the bits of the full class and are not run on the reduced ones. Among the
    // subnormals 2^-128 is expected one step of 2^-149 up and 3 * 2^-128 one step down.
    // 1.57079637f is the float nearest pi/2 and lies just above it, past the pole, hence the
    // negative result. 8256 is the last argument of the short path.
    for (auto c : std::vector<std::pair<float, float>>{
             {1.0e-30f, 1.0e-30f}, {0x1p-128f, 0x1p-128f + 0x1p-149f}, {3 * 0x1p-128f, 3 * 0x1p-128f - 0x1p-149f},
             {0.785398185f, 1.00000012f}, {1.0f, 1.55740786f}, {1.57079637f, -2.2877334e7f}, {-1.57079637f, 2.2877334e7f},
             {4.71238899f, -8.385828e7f}, {8256.0f, -0.105886735f}, {-8256.0f, 0.105886735f}})
        full.push_back({{F(c.first)}, F(c.second)});
    run_table("tan", Elem::f32, full);
    for (Cls c : {Cls::native, Cls::half, Cls::rm}) run_table("tan", Elem::f32, common, {}, c);
}

TEST(TanF64, ShortPathAndNanResultsExact) {
    // The f64 counterpart of the f32 common rows: zeros and smallest subnormals come back
    // unchanged, infinities give the default NaN, and NaNs come back quiet with sign and payload
    // kept.
    const std::vector<Case> common = {
        {{D(0.0)}, D(0.0)}, {{D(-0.0)}, D(-0.0)}, {{1}, 1}, {{0x8000000000000001ull}, 0x8000000000000001ull},
        {{0x7ff0000000000000ull}, 0xfff8000000000000ull}, {{0xfff0000000000000ull}, 0xfff8000000000000ull},
        {{0x7ff0000000000001ull}, 0x7ff8000000000001ull}, {{0xfff8000000001234ull}, 0xfff8000000001234ull},
    };
    // Both lists start from the shared rows and then part, because full and native give different
    // bits for the same ordinary argument.
    std::vector<Case> full = common, native = common;
    // The double nearest pi/2 lies just below it, so the result is large and positive, the
    // opposite side of the pole from the f32 row.
    for (auto c : std::vector<std::pair<double, double>>{
             {f64(0x000fffffffffffffull), f64(0x000fffffffffffffull)}, {1e-300, 1e-300},
             {128000.0, -1.7476771544111318}, {1.0, 1.557407724654902}, {0.7853981633974483, 1.0},
             {1.5707963267948966, 1.633123935319537e16}, {3.0, -0.14254654307427778}, {-3.0, 0.14254654307427778}})
        full.push_back({{D(c.first)}, D(c.second)});
    // Native has values of its own: 1e-300 comes back unchanged from full but as
    // 1.0000000000220872e-300 here, about 2.2e-11 off in relative terms. A change to the native
    // polynomial or reduction may move these bits while still keeping its error bound.
    for (auto c : std::vector<std::pair<double, double>>{
             {1e-10, 1.0000000000220873e-10}, {1e-300, 1.0000000000220872e-300}, {1.0, 1.5574077246578348},
             {-0.5, -0.5463024898547726}})
        native.push_back({{D(c.first)}, D(c.second)});
    run_table("tan", Elem::f64, full);
    run_table("tan", Elem::f64, native, {}, Cls::native);
}

// Large-path values follow the reciprocal approximation in rare last bits:
// within one ulp of the known values, at every width, alone and beside
// ordinary lanes.
template <class T> void large_near(const char* stem, Cls cls, const std::vector<std::pair<T, T>>& cs) {
    // Width 1 runs the argument alone. The wider ones put it in lane w / 2, for example lane 1 of
    // 3 or lane 8 of 16, with 0.5 in the rest, so that short and large lanes meet in one call.
    for (int w : {1, 2, 3, 4, 8, 16})
        for (const auto& [x, want] : cs) {
            std::vector<T> v(static_cast<size_t>(w), T(0.5));
            v[size_t(w) / 2] = x;
            const T got = call<T>(export_name(stem, w, cls), v)[size_t(w) / 2];
            // The ulp is the gap from |want| to the next value away from zero, so the sign of want
            // plays no part. For 0.104899317f, between 2^-4 and 2^-3, it is 2^-27.
            const T ulp = std::nextafter(std::fabs(want), T(INFINITY)) - std::fabs(want);
            // A NaN result fails here too, since a comparison with NaN is false.
            EXPECT_LE(std::fabs(got - want), ulp) << export_name(stem, w, cls) << "(" << x << ") = " << got << ", want " << want;
        }
}

TEST(TanF32, LargePathWithinAnUlpOfKnownValues) {
    // 8256.00098f is the float right after 8256 (the spacing there is 2^-10), so the list runs
    // from the first argument of the large path to the last finite float.
    const std::vector<std::pair<float, float>> cs = {
        {8256.00098f, -0.104899317f}, {-8256.00098f, 0.104899317f}, {10000.0f, 0.320971131f}, {-10000.0f, -0.320971131f},
        {1e10f, -0.558349609f}, {0x1p24f, -1.24466717f}, {FLT_MAX, -0.611797929f}, {9.99999968e37f, 6.73764133f},
    };
    large_near<float>("tanf", Cls::full, cs);
    // The reduced classes: a few ulps.
    for (Cls cls : {Cls::native, Cls::half, Cls::rm})
        for (const auto& [x, want] : cs) {
            const float got = call<float>(export_name("tanf", 4, cls), std::vector<float>{x, 0, 0, 0})[0];
            // The limit is eight float spacings at |want|: for 6.73764133f the spacing is 2^-21,
            // so about 3.8e-6 is allowed.
            EXPECT_NEAR(got, want, 8 * (std::nextafter(std::fabs(want), INFINITY) - std::fabs(want))) << class_suffix(cls) << " " << x;
        }
    EXPECT_NEAR(call<float>("__ocl_nepa_w5_tanf1_native", std::vector<float>{1e6f})[0], -0.37362447f, 4e-7f);
}

TEST(TanF64, LargePathWithinAnUlpOfKnownValues) {
    // The first argument is one spacing, 2^-36, above 128000. tan has slope 1 + tan^2, about 4.05
    // there, so the result moves by about 5.9e-11 from the value the short path gives at 128000.
    const std::vector<std::pair<double, double>> cs = {
        {std::nextafter(128000.0, INFINITY), -1.7476771543521328}, {1e22, -1.6287782256068988}, {1e300, 1.4214488238747245},
        {DBL_MAX, -0.004962015874444894}, {1e6, -0.37362445398759903}, {-1e6, 0.37362445398759903},
    };
    large_near<double>("tan", Cls::full, cs);
    // Native is held to the same values and the same single ulp as full, because beyond 128000
    // both must give equal bits.
    large_near<double>("tan", Cls::native, cs);
}

// The bounds of the short paths: 8256 and 128000 themselves stay short.
TEST(Tan, BoundsOfTheShortPaths) {
    mpfr_t a, r;
    // At 200 bits the conversion of a float or double is exact and the rounding of the reference
    // is negligible beside an ulp of the result. The argument list of mpfr_inits2 must end in a
    // null mpfr_ptr, and the cast gives the variadic call the right type.
    mpfr_inits2(200, a, r, (mpfr_ptr)0);
    // Both signs are tried because the choice of path has to depend on the magnitude.
    for (float x : {8256.0f, std::nextafter(8256.0f, INFINITY), 8255.0f, -8256.0f, -std::nextafter(8256.0f, INFINITY)}) {
        const float got = call<float>("__ocl_nepa_w5_tanf1", std::vector<float>{x})[0];
        mpfr_set_d(a, x, MPFR_RNDN);
        mpfr_tan(r, a, MPFR_RNDN);
        EXPECT_LE(acc::ulp_error(got, r), 2.0) << x;
    }
    for (double x : {128000.0, std::nextafter(128000.0, INFINITY), std::nextafter(128000.0, 0.0), -128000.0}) {
        // The two-lane export gets 0.0 beside x, so the step past 128000 is also taken with a
        // short lane as neighbour.
        for (const char* n : {"__ocl_nepa_w5_tan1", "__ocl_nepa_w5_tan2"}) {
            const double got = call<double>(n, std::vector<double>{x, 0.0})[0];
            mpfr_set_d(a, x, MPFR_RNDN);
            mpfr_tan(r, a, MPFR_RNDN);
            EXPECT_LE(acc::ulp_error(got, r), 4.0) << n << " " << x;
        }
    }
    mpfr_clears(a, r, (mpfr_ptr)0);
}

// f32 native, half and rm compute identically; f64 native equals full
// precision beyond 128000.
TEST(Tan, ClassIdentities) {
    std::mt19937 g(3);
    for (int w : {1, 2, 3, 4, 8, 16})
        for (int i = 0; i < 400; ++i) {
            std::vector<float> v(static_cast<size_t>(w));
            // Raw 32-bit patterns reach NaNs, infinities, subnormals and both signs. Exponent
            // fields from 140 up, 116 of the 256, hold magnitudes of 8192 and more, so a little
            // under half of the lanes are large.
            for (auto& x : v) x = f32(g());
            const auto n = call<float>(export_name("tanf", w, Cls::native), v);
            const auto h = call<float>(export_name("tanf", w, Cls::half), v);
            const auto m = call<float>(export_name("tanf", w, Cls::rm), v);
            for (int k = 0; k < w; ++k) {
                // Bits are compared because NaN results would be unequal as floats, and a zero of
                // the wrong sign would pass.
                ASSERT_EQ(bits_of(n[size_t(k)]), bits_of(h[size_t(k)])) << w << " " << v[size_t(k)];
                ASSERT_EQ(bits_of(n[size_t(k)]), bits_of(m[size_t(k)])) << w << " " << v[size_t(k)];
            }
        }
    std::mt19937_64 g64(4);
    for (int w : {1, 4, 16})
        for (int i = 0; i < 300; ++i) {
            std::vector<double> v(static_cast<size_t>(w));
            for (auto& x : v) {
                // The mask clears the sign and the lowest exponent bit. The exponent field can
                // then not be 0x7ff, so x is finite, and it is even, so the smallest value that
                // passes the loop is 2^17 = 131072. Just over half of the draws are rejected and
                // repeated.
                do x = f64(g64() & 0x7fefffffffffffffull); while (x <= 128000.0);
                // The mask has removed the sign, so a separate draw puts it back.
                if (g64() & 1) x = -x;
            }
            const auto a = call<double>(export_name("tan", w, Cls::full), v), b = call<double>(export_name("tan", w, Cls::native), v);
            for (int k = 0; k < w; ++k) ASSERT_EQ(bits_of(a[size_t(k)]), bits_of(b[size_t(k)])) << v[size_t(k)];
        }
}

// A lane beside large, infinite or NaN lanes gives the bits it gives alone.
TEST(Tan, NeighboursChangeNoLane) {
    std::mt19937 g(5);
    for (Cls cls : {Cls::full, Cls::native}) {
        for (int i = 0; i < 200; ++i) {
            std::vector<float> v(16);
            // The magnitude stays at or below 3700, under 8256, so in the first call the 16 lanes
            // are short. The second call then differs by exactly one lane that needs other
            // handling.
            for (auto& x : v) x = float(int(g() % 20000) - 10000) * 0.37f;
            const auto alone = call<float>(export_name("tanf", 16, cls), v);
            auto w = v;
            // The lane goes with i % 16 and the kind with i % 3. As 16 and 3 share no factor, 48
            // rounds go through each pairing of lane and kind, and 200 rounds repeat them about
            // four times.
            w[i % 16] = (i % 3 == 0) ? INFINITY : (i % 3 == 1) ? f32(0x7fc00000u) : 3e30f;
            const auto with = call<float>(export_name("tanf", 16, cls), w);
            for (int k = 0; k < 16; ++k)
                if (k != i % 16) ASSERT_EQ(bits_of(with[size_t(k)]), bits_of(alone[size_t(k)])) << v[size_t(k)];
        }
        for (int i = 0; i < 200; ++i) {
            std::vector<double> v(16);
            // Magnitudes reach 154000 here, so about one lane in six is itself beyond 128000 and
            // the unchanged lanes are a mix of short and large.
            for (auto& x : v) x = double(int(g() % 400000) - 200000) * 0.77;
            const auto alone = call<double>(export_name("tan", 16, cls), v);
            auto w = v;
            w[i % 16] = (i % 3 == 0) ? -INFINITY : (i % 3 == 1) ? f64(0x7ff8000000000000ull) : 3e300;
            const auto with = call<double>(export_name("tan", 16, cls), w);
            for (int k = 0; k < 16; ++k)
                if (k != i % 16) ASSERT_EQ(bits_of(with[size_t(k)]), bits_of(alone[size_t(k)])) << v[size_t(k)];
        }
    }
}

// ---------------------------------------------------------------------------
// Bounds on samples against MPFR: the f32 reduced classes (the _half bound,
// one kernel), f64 native 1e-10 relative; the large paths with the model
// reciprocal at either end of its error bound.
template <int Sign> struct ModelRcp {
    // Works lane by lane through memory, with room for up to eight floats. The reciprocal is
    // formed in double and moved by nearly 1.5 * 2^-12, up for Sign 1 and down for -1; the 2^-24
    // taken off leaves room for rounding to float. For a lane of 2 and Sign 1 the result is about
    // 0.500183 instead of 0.5.
    template <class F> static F rcp(F a) {
        alignas(32) float l[8];
        v::store(l, a);
        for (size_t k = 0; k < sizeof(F) / 4; ++k)
            l[k] = float((1.0 / double(l[k])) * (1.0 + Sign * (1.5 * 0x1p-12 - 0x1p-24)));
        return v::load<F>(l);
    }
};

// The exponent is uniform in [lo_exp, hi_exp), so each power of two gets an equal share of
// samples. The shift leaves 53 random bits, which 2^-53 scales into [0, 1) exactly. The sign comes
// from a second draw.
template <class T> T random_arg(std::mt19937_64& g, double lo_exp, double hi_exp) {
    const double e = lo_exp + (hi_exp - lo_exp) * double(g() >> 11) * 0x1p-53;
    const double x = std::exp2(e);
    return T((g() & 1) ? -x : x);
}

TEST(Tan, ReducedClassesWithinTheirBounds) {
    std::mt19937_64 g(6);
    mpfr_t a, r;
    mpfr_inits2(200, a, r, (mpfr_ptr)0);
    double w32 = 0, w64 = 0;
    for (int i = 0; i < 20000; ++i) {
        std::vector<float> xs(8);
        std::vector<double> xd(4);
        // 2^16 and 2^18 lie above 8256 and 128000, so both paths of each type get samples.
        for (auto& x : xs) x = random_arg<float>(g, -20, 16);
        for (auto& x : xd) x = random_arg<double>(g, -30, 18);
        if (i % 4 == 0) {  // next to multiples of pi/2
            // The multiples reach about 16490 for f32 and 251300 for f64, again past both bounds,
            // with offsets up to 1e-4 and 1e-9 on either side. Odd multiples are poles and even
            // ones zeros, where the reduction loses most digits. The casts to int64_t come before
            // the subtraction, which would wrap in unsigned arithmetic.
            for (auto& x : xs) x = float(double(int64_t(g() % 10500)) * M_PI_2 + double(int64_t(g() % 2001) - 1000) * 1e-7);
            for (auto& x : xd) x = double(int64_t(g() % 160000)) * M_PI_2 + double(int64_t(g() % 2001) - 1000) * 1e-12;
        }
        const auto rs = call<float>("__ocl_nepa_w5_tanf8_native", xs);
        const auto rd = call<double>("__ocl_nepa_w5_tan4_native", xd);
        for (int k = 0; k < 8; ++k) {
            mpfr_set_d(a, xs[size_t(k)], MPFR_RNDN);
            mpfr_tan(r, a, MPFR_RNDN);
            const double e = acc::ulp_error(rs[size_t(k)], r);
            w32 = std::max(w32, e);
            ASSERT_LE(e, kReduced32) << xs[size_t(k)];
        }
        for (int k = 0; k < 4; ++k) {
            mpfr_set_d(a, xd[size_t(k)], MPFR_RNDN);
            mpfr_tan(r, a, MPFR_RNDN);
            const double want = mpfr_get_d(r, MPFR_RNDN);
            // The reference is rounded to double first, which adds at most about 1.1e-16 relative
            // and does not matter against a bound near 1e-10.
            const double e = std::fabs((rd[size_t(k)] - want) / want);
            w64 = std::max(w64, e);
            ASSERT_LE(e, kNative64) << xd[size_t(k)];
        }
    }
    // Known worst spots of the short paths.
    for (double x : {91553.863907240549}) {
        // This argument lies within about 1e-11 of 58285 * pi/2, an odd multiple and so a pole. It
        // is below 128000 and therefore takes the native short path.
        const double got = call<double>("__ocl_nepa_w5_tan1_native", std::vector<double>{x})[0];
        mpfr_set_d(a, x, MPFR_RNDN);
        mpfr_tan(r, a, MPFR_RNDN);
        const double want = mpfr_get_d(r, MPFR_RNDN);
        w64 = std::max(w64, std::fabs((got - want) / want));
        EXPECT_LE(std::fabs((got - want) / want), kNative64);
    }
    mpfr_clears(a, r, (mpfr_ptr)0);
    char b[96];
    snprintf(b, sizeof b, "f32 reduced %.4g ulp, f64 native %.3g relative", w32, w64);
    testing::Test::RecordProperty("worst", b);
}

// Calls the large path directly, without the kernel's choice of path, so the arguments must
// already lie beyond the short bound. Returns the largest error in ulps over n registers, four
// floats or two doubles each. C and Sign choose the class and the end of the reciprocal's error.
template <class T, Cls C, int Sign> double large_with_model(int n, uint64_t seed) {
    using R = std::conditional_t<sizeof(T) == 4, v::f32x4, v::f64x2>;
    using P = fam::tan_paths::path<T, C, ModelRcp<Sign>>;
    constexpr int L = sizeof(R) / sizeof(T);
    std::mt19937_64 g(seed);
    mpfr_t a, r;
    mpfr_inits2(200, a, r, (mpfr_ptr)0);
    double worst = 0;
    for (int i = 0; i < n; ++i) {
        alignas(16) T xs[L], ys[L];
        // 2^13.02 is about 8306 and 2^16.97 about 128400, just above 8256 and 128000. The upper
        // exponents reach the top of each type's range.
        for (int k = 0; k < L; ++k) xs[k] = random_arg<T>(g, sizeof(T) == 4 ? 13.02 : 16.97, sizeof(T) == 4 ? 128 : 1024);
        v::store(ys, P::large(v::load<R>(xs)));
        for (int k = 0; k < L; ++k) {
            mpfr_set_d(a, double(xs[k]), MPFR_RNDN);
            mpfr_tan(r, a, MPFR_RNDN);
            worst = std::max(worst, acc::ulp_error(ys[k], r));
        }
    }
    mpfr_clears(a, r, (mpfr_ptr)0);
    return worst;
}

TEST(Tan, LargePathsWithTheReciprocalAtEitherEnd) {
    std::string rec;
    // Collects each result under its name, so that the test report shows the margin left to the
    // bound even when the checks pass.
    auto note = [&](const char* what, double x) {
        char b[64];
        snprintf(b, sizeof b, "%s=%.3g ", what, x);
        rec += b;
    };
    double w;
    w = large_with_model<float, Cls::full, 1>(20000, 1);
    note("f32_full_hi", w);
    EXPECT_LE(w, kFull32);
    w = large_with_model<float, Cls::full, -1>(20000, 2);
    note("f32_full_lo", w);
    EXPECT_LE(w, kFull32);
    // Native stands for the three f32 reduced classes here, as ClassIdentities holds them to the
    // same bits.
    w = large_with_model<float, Cls::native, 1>(20000, 3);
    note("f32_reduced_hi", w);
    EXPECT_LE(w, kReduced32);
    w = large_with_model<float, Cls::native, -1>(20000, 4);
    note("f32_reduced_lo", w);
    EXPECT_LE(w, kReduced32);
    // f64 runs with full alone: beyond 128000 native must equal it, so a second pair of runs would
    // add nothing.
    w = large_with_model<double, Cls::full, 1>(20000, 5);
    note("f64_hi", w);
    EXPECT_LE(w, kFull64);
    w = large_with_model<double, Cls::full, -1>(20000, 6);
    note("f64_lo", w);
    EXPECT_LE(w, kFull64);
    testing::Test::RecordProperty("worst", rec);
}

} // namespace
