// erf and erfc, f32 and f64, both classes: known values of the fast paths
// (breakpoint ties, thresholds, the switch to +-1 and to 2, subnormal
// results), the lane-mask bounds on both sides, the special-case routines
// (values, statuses, flags, NaNs of either sign), mixed vectors at every
// width, the tables' stated rows, and accuracy against MPFR.
#include <math.h>
#include <mpfr.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/tables.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

// The special-case routines, linked from the library's own objects, to read
// their statuses; the generated rows.
#include "frame/status.h"
#include "special/special_routines.h"
#include "special_tables.h"

namespace {

using namespace nepa;
using namespace nepa::test;
using C = Case;

constexpr Cls F = Cls::full, N = Cls::native;

Bits d(double v) { return __builtin_bit_cast(uint64_t, v); }
Bits s(float v) { return __builtin_bit_cast(uint32_t, v); }

// ---------------------------------------------------------------------------
// erf f32
TEST(ErfF32, KnownValuesBothClasses) {
    const std::vector<C> both = {
        C{{0x00000000}, 0x00000000}, C{{0x80000000}, 0x80000000},
        C{{0x00000001}, 0x00000001}, C{{0x80000001}, 0x80000001},
        C{{0x2f800000}, 0x2f906ebb}, C{{0x2f800001}, 0x2f906ebc},  // 2^-32 and its successor
        C{{0x3c000000}, 0x3c106dfa},                               // 1/128: exactly E_1
        C{{0x3f800000}, 0x3f57bb3d}, C{{0xbf800000}, 0xbf57bb3d},
        C{{0x407abfff}, 0x3f7fffff}, C{{0xc07abfff}, 0xbf7fffff},  // below the midpoint to row 502
        C{{0x407ac000}, 0x3f800000}, C{{0x407b8000}, 0x3f800000}, C{{0x40800000}, 0x3f800000},
        C{{0x7f7fffff}, 0x3f800000}, C{{0xc07ac000}, 0xbf800000}, C{{0xc0800000}, 0xbf800000},
        C{{0xff7fffff}, 0xbf800000}, C{{0x7f800000}, 0x3f800000}, C{{0xff800000}, 0xbf800000},
        C{{0x7fc00000}, 0x7fc00000}, C{{0xffc00000}, 0xffc00000},
        C{{0x7fa00001}, 0x7fe00001}, C{{0xff812345}, 0xffc12345},
    };
    for (Cls c : {F, N}) run_table("erf", Elem::f32, both, {}, c);
    // 1/256 is a tie and takes row 0: the cubic term is what sets the classes apart.
    run_table("erf", Elem::f32, {C{{0x3b800000}, 0x3b906e8b}, C{{0xbb800000}, 0xbb906e8b}}, {}, F);
    run_table("erf", Elem::f32, {C{{0x3b800000}, 0x3b906ebb}, C{{0xbb800000}, 0xbb906ebb}}, {}, N);
}

// ---------------------------------------------------------------------------
// erf f64
TEST(ErfF64, KnownValuesBothClasses) {
    const std::vector<C> both = {
        C{{d(0.0)}, d(0.0)}, C{{d(-0.0)}, d(-0.0)},
        C{{1}, 1}, C{{0x8000000000000001ull}, 0x8000000000000001ull},
        C{{0x2ff0000000000000ull}, 0x2ff20dd750429b6dull}, C{{0x2ff0000000000001ull}, 0x2ff20dd750429b6eull},
        C{{d(1.0)}, 0x3feaf767a741088bull}, C{{d(-1.0)}, 0xbfeaf767a741088bull},
        C{{0x4017abffffffffffull}, 0x3fefffffffffffffull}, C{{0xc017abffffffffffull}, 0xbfefffffffffffffull},
        C{{d(5.91796875)}, d(1.0)}, C{{d(5.9921875)}, d(1.0)}, C{{d(6.0)}, d(1.0)}, C{{d(1.7976931348623157e308)}, d(1.0)},
        C{{d(-5.91796875)}, d(-1.0)}, C{{d(-6.0)}, d(-1.0)}, C{{d(INFINITY)}, d(1.0)}, C{{d(-INFINITY)}, d(-1.0)},
        C{{0x7ff8000000000000ull}, 0x7ff8000000000000ull}, C{{0xfff8000000000000ull}, 0xfff8000000000000ull},
        C{{0x7ff4000000000001ull}, 0x7ffc000000000001ull}, C{{0xfff0000000012345ull}, 0xfff8000000012345ull},
    };
    for (Cls c : {F, N}) run_table("erf", Elem::f64, both, {}, c);
    run_table("erf", Elem::f64, {C{{0x3f70000000000000ull}, 0x3f720dd14ba74edcull}}, {}, F);
    run_table("erf", Elem::f64, {C{{0x3f70000000000000ull}, 0x3f720dd14ba378b7ull}}, {}, N);
}

// ---------------------------------------------------------------------------
// erfc f32
TEST(ErfcF32, KnownValuesAndFlagBound) {
    const std::vector<C> both = {
        C{{0x00000000}, 0x3f800000}, C{{0x80000000}, 0x3f800000}, C{{1}, 0x3f800000},
        C{{s(1.77635684e-15f)}, 0x3f800000}, C{{s(-1.77635684e-15f)}, 0x3f800000},
        C{{s(1.0f)}, 0x3e21130b}, C{{s(-1.0f)}, 0x3febdd9f}, C{{s(3.0f)}, 0x37b94efb}, C{{s(-3.0f)}, 0x3fffff47},
        C{{0xff800000}, 0x40000000}, C{{0xff7fffff}, 0x40000000}, C{{s(-10.0546875f)}, 0x40000000},
        C{{0x4120bfff}, 0x00000001},
        // flagged: the routine replaces the fast path's value
        C{{0x4120ddfb}, 0x00000001}, C{{0x4120ddfc}, 0x00000000}, C{{0x7f7fffff}, 0x00000000},
        C{{0x7f800000}, 0x00000000},
        C{{0x7fc00000}, 0x7fc00000}, C{{0xffc00000}, 0xffc00000}, C{{0x7f800001}, 0x7fc00001},
        C{{0xff812345}, 0xffc12345},
    };
    for (Cls c : {F, N}) run_table("erfc", Elem::f32, both, {}, c);
    run_table("erfc", Elem::f32, {
        C{{0xc07547cb}, 0x40000000}, C{{0xc07547ca}, 0x3fffffff},
        C{{0x4120ddfa}, 0x00000001}, C{{s(10.046875f)}, 0x00000001},
    }, {}, F);
    run_table("erfc", Elem::f32, {
        C{{0xc07547cd}, 0x40000000}, C{{0xc07547cb}, 0x3fffffff}, C{{s(-10.046875f)}, 0x40000000},
        C{{0x4120ddfa}, 0x00000000}, C{{s(10.046875f)}, 0x00000000},
    }, {}, N);
}

// ---------------------------------------------------------------------------
// erfc f64
TEST(ErfcF64, KnownValuesAndFlagBound) {
    const std::vector<C> both = {
        C{{d(0.0)}, d(1.0)}, C{{d(-0.0)}, d(1.0)}, C{{1}, d(1.0)}, C{{d(0x1p-129)}, d(1.0)},
        C{{d(0.5)}, 0x3fdeb02147ce245cull}, C{{d(-1.0)}, 0x3ffd7bb3d3a08445ull}, C{{d(2.0)}, 0x3f7328f5ec350e67ull},
        C{{0x403b39dc41e48bfcull}, 1},  // 27.226017111108362: the least subnormal, not flagged
        C{{0x403b39dc41e48bfdull}, 0}, C{{d(1e300)}, 0}, C{{d(INFINITY)}, 0}, C{{d(-INFINITY)}, d(2.0)},
        C{{d(-1e300)}, d(2.0)},
        C{{0x7ff8000000000000ull}, 0x7ff8000000000000ull}, C{{0xfff8000000000000ull}, 0xfff8000000000000ull},
        C{{0x7ff0000000000001ull}, 0x7ff8000000000001ull}, C{{0xfff4000000012345ull}, 0xfffc000000012345ull},
    };
    for (Cls c : {F, N}) run_table("erfc", Elem::f64, both, {}, c);
    run_table("erfc", Elem::f64, {
        C{{d(26.543258454250982)}, 0x000fffffffffffe0ull},
        C{{0xc017744f8f74e94aull}, 0x3fffffffffffffffull}, C{{0xc017744f8f74e94bull}, d(2.0)},
    }, {}, F);
    run_table("erfc", Elem::f64, {
        C{{d(26.543258454250982)}, 0x000ffffffffef227ull},
        C{{0xc017744f8f74e27full}, 0x3fffffffffffffffull}, C{{0xc017744f8f74e280ull}, d(2.0)},
    }, {}, N);
}

// The routines' statuses, and the flags of the underflowing +0 through the
// kernels (the other lanes of those calls raise none of them).
TEST(ErfcRoutines, StatusesAndUnderflowFlag) {
    struct R32 { uint32_t x, r; int st; };
    for (const R32& c : {R32{0x4120ddfb, 1, ok}, R32{0x4120ddfc, 0, underflow}, R32{0x7f7fffff, 0, underflow},
                         R32{0x7f800000, 0, ok}, R32{0x7fc00000, 0x7fc00000, ok}, R32{0x7f800001, 0x7fc00001, ok},
                         R32{0xffc00000, 0xffc00000, ok}}) {
        float x, r = 123.0f;
        memcpy(&x, &c.x, 4);
        EXPECT_EQ(special::erfcf_special(&x, &r), c.st) << std::hex << c.x;
        EXPECT_EQ(bits_of(r), c.r) << std::hex << c.x;
    }
    struct R64 { uint64_t x, r; int st; };
    for (const R64& c : {R64{d(27.226017111108366), 0, underflow}, R64{d(1e300), 0, underflow}, R64{d(INFINITY), 0, ok},
                         R64{0x7ff4000000000001ull, 0x7ffc000000000001ull, ok}, R64{0xfff8000000000000ull, 0xfff8000000000000ull, ok}}) {
        double x, r = 123.0;
        memcpy(&x, &c.x, 8);
        EXPECT_EQ(special::erfc_special(&x, &r), c.st) << std::hex << c.x;
        EXPECT_EQ(bits_of(r), c.r) << std::hex << c.x;
    }
    for (Cls c : {F, N}) {
        EXPECT_EQ(run_table("erfc", Elem::f32, {C{{0x4120ddfc}, 0}}, {}, c) & (kInexact | 0x10), kInexact | 0x10u);
        EXPECT_EQ(run_table("erfc", Elem::f64, {C{{d(27.3)}, 0}}, {}, c) & (kInexact | 0x10), kInexact | 0x10u);
        EXPECT_EQ(run_table("erfc", Elem::f32, {C{{s(1.0f)}, 0x3e21130b}}, {}, c) & 0x10, 0u);
    }
}

// ---------------------------------------------------------------------------
// A width-16 vector of ordinary and flagged lanes: exactly the flagged lanes
// change, each to its routine value, and the others keep the fast path's.
TEST(Erfc, MixedWidth16Vectors) {
    const std::vector<float> x = {1.0f, NAN, 0.5f, INFINITY, f32(0x4120ddfb), 3.0f, 1e30f, -2.0f,
                                  f32(0x4120ddfa), -INFINITY, 10.0f, f32(0xff812345), 0.0f, 9.0f, 20.0f, 0.25f};
    for (Cls c : {F, N}) {
        const auto w16 = call<float>(export_name("erfcf", 16, c), x);
        for (size_t i = 0; i < x.size(); ++i) {
            const auto w1 = call<float>(export_name("erfcf", 1, c), std::vector<float>{x[i]});
            EXPECT_EQ(bits_of(w16[i]), bits_of(w1[0])) << "lane " << i;
        }
        EXPECT_EQ(bits_of(w16[1]), 0x7fc00000u);
        EXPECT_EQ(bits_of(w16[4]), 1u);
        EXPECT_EQ(bits_of(w16[11]), 0xffc12345u);
    }
    std::vector<double> y = {1.0, NAN, 28.0, -INFINITY, INFINITY, 27.0, -3.0, 0.0,
                             -NAN, 26.6, 5.0, 1e-300, 30.0, 0.1, 27.226017111108366, 2.0};
    for (Cls c : {F, N}) {
        const auto w16 = call<double>(export_name("erfc", 16, c), y);
        for (size_t i = 0; i < y.size(); ++i) {
            const auto w1 = call<double>(export_name("erfc", 1, c), std::vector<double>{y[i]});
            EXPECT_EQ(bits_of(w16[i]), bits_of(w1[0])) << "lane " << i;
        }
        EXPECT_EQ(bits_of(w16[2]), 0u);
        EXPECT_EQ(bits_of(w16[8]), 0xfff8000000000000ull);
    }
}

// ---------------------------------------------------------------------------
// The generated tables against the rows written out for them.
TEST(ErfTables, StatedRows) {
    static const uint32_t e32[] = {NEPA_ERF_ROWS_F32};
    static const uint64_t e64[] = {NEPA_ERF_ROWS_F64};
    static const uint32_t c32[] = {NEPA_ERFC_ROWS_F32}, c32n[] = {NEPA_ERFC_ROWS_F32_NATIVE};
    static const uint64_t c64[] = {NEPA_ERFC_ROWS_F64}, c64n[] = {NEPA_ERFC_ROWS_F64_NATIVE};
    static const uint64_t p2[] = {NEPA_POW2_TRUNC26_64};
    ASSERT_EQ(sizeof e32 / 4, 1008u);
    ASSERT_EQ(sizeof e64 / 8, 1536u);
    ASSERT_EQ(sizeof c32 / 4, 1290u);
    ASSERT_EQ(sizeof c32n / 4, 646u);
    ASSERT_EQ(sizeof c64 / 8, 6976u);
    ASSERT_EQ(sizeof c64n / 8, 3488u);
    struct R32 { int j; uint32_t a, b; };
    for (const R32& r : {R32{0, 0, 0x3f906ebb}, R32{1, 0x3c106dfa, 0x3f906c79}, R32{128, 0x3f57bb3d, 0x3ed488f8},
                         R32{256, 0x3f7ecd71, 0x3ca94dcf}, R32{501, 0x3f7fffff, 0x348694b3},
                         R32{502, 0x3f800000, 0x347d2da8}, R32{503, 0x3f800000, 0x346e1d72}}) {
        EXPECT_EQ(e32[2 * r.j], r.a) << r.j;
        EXPECT_EQ(e32[2 * r.j + 1], r.b) << r.j;
    }
    struct R64 { int j; uint64_t a, b; };
    for (const R64& r : {R64{0, 0, 0x3ff20dd750429b6d}, R64{1, 0x3f820dbf3deb1340, 0x3ff20d8f1975c85d},
                         R64{128, 0x3feaf767a741088b, 0x3fda911f096fbc26}, R64{757, 0x3fefffffffffffff, 0x3cca40829f001197},
                         R64{758, 0x3ff0000000000000, 0x3cc7eef13b59e96c}, R64{767, 0x3ff0000000000000, 0x3cb4b645ba991fdb}}) {
        EXPECT_EQ(e64[2 * r.j], r.a) << r.j;
        EXPECT_EQ(e64[2 * r.j + 1], r.b) << r.j;
    }
    for (const R32& r : {R32{0, 0x57800000, 0x57906ebb}, R32{1, 0x577b7ca2, 0x579065b4},
                         R32{643, 0x0c946596, 0x0ebb479f}, R32{644, 0, 0}}) {
        EXPECT_EQ(c32[2 * r.j], r.a) << r.j;
        EXPECT_EQ(c32[2 * r.j + 1], r.b) << r.j;
    }
    for (const R32& r : {R32{0, 0x57800000, 0x57906ebb}, R32{321, 0x0ccb653b, 0x0f00259a}, R32{322, 0, 0}}) {
        EXPECT_EQ(c32n[2 * r.j], r.a) << r.j;
        EXPECT_EQ(c32n[2 * r.j + 1], r.b) << r.j;
    }
    for (const R64& r : {R64{0, 0x47f0000000000000, 0x47f20dd750429b6d}, R64{1, 0x47efb7c9030853b3, 0x47f20d8f1975c85d},
                         R64{128, 0x47c4226162fbddd5, 0x47da911f096fbc26}, R64{3486, 0x04b44ae6c097e3b8, 0x051148391a9b5b70},
                         R64{3487, 0, 0}}) {
        EXPECT_EQ(c64[2 * r.j], r.a) << r.j;
        EXPECT_EQ(c64[2 * r.j + 1], r.b) << r.j;
    }
    EXPECT_EQ(c64n[2 * 1742], 0x04c7c5a693980a40ull);
    EXPECT_EQ(c64n[2 * 1742 + 1], 0x05243bdb9112e65bull);
    EXPECT_EQ(c64n[2 * 1743], 0u);
    // The native tables are the even entries of the full ones.
    for (int j = 0; j < 322; ++j) EXPECT_EQ(c32n[2 * j], c32[4 * j]) << j;
    for (int j = 0; j < 1743; ++j) ASSERT_EQ(c64n[2 * j + 1], c64[4 * j + 1]) << j;
    struct P { int j; uint64_t hi, lo; };
    for (const P& r : {P{0, 0x3ff0000000000000, 0}, P{1, 0x3ff02c9a38000000, 0x3e59de0183b9bdf3},
                       P{32, 0x3ff6a09e60000000, 0x3e59fcef32422cbf}, P{63, 0x3fffa7c180000000, 0x3e39e90d82e90a7e}}) {
        EXPECT_EQ(p2[2 * r.j], r.hi) << r.j;
        EXPECT_EQ(p2[2 * r.j + 1], r.lo) << r.j;
    }
    for (int j = 0; j < 64; ++j) EXPECT_EQ(p2[2 * j] & ((1ull << 27) - 1), 0u) << j;
}

// ---------------------------------------------------------------------------
// Accuracy on random arguments against MPFR, width 4 (every width gives the
// same bits, checked elsewhere): full precision within the stated maxima,
// native erf within its dropped terms and native erfc within its bounds.
template <class T> double ulp_of(T got, mpfr_t ex) { return acc::ulp_error(got, ex); }

template <class T> void accuracy(const char* stem, bool is_erfc, Cls c, double lo, double hi, double max_ulp, double max_rel) {
    const std::string name = export_name(stem, elem_of<T>(), 4, c);
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> u(lo, hi);
    mpfr_t ex, xx;
    mpfr_init2(ex, 128);
    mpfr_init2(xx, 64);
    double worst_u = 0, worst_r = 0;
    for (int i = 0; i < 800; ++i) {
        std::vector<T> x(4);
        for (auto& v : x) v = T(u(g));
        if (i == 0) x = {T(1.0 / 256), T(-1.0 / 256), T(0.75), T(lo)};
        const auto r = call<T>(name, x);
        for (int k = 0; k < 4; ++k) {
            mpfr_set_d(xx, double(x[size_t(k)]), MPFR_RNDN);
            if (is_erfc) mpfr_erfc(ex, xx, MPFR_RNDN);
            else mpfr_erf(ex, xx, MPFR_RNDN);
            const double e = ulp_of(r[size_t(k)], ex);
            const double rel = fabs((double(r[size_t(k)]) - mpfr_get_d(ex, MPFR_RNDN)) / mpfr_get_d(ex, MPFR_RNDN));
            worst_u = std::max(worst_u, e);
            if (e > 1) worst_r = std::max(worst_r, rel);
        }
    }
    mpfr_clears(ex, xx, (mpfr_ptr)0);
    EXPECT_LE(worst_u, max_ulp) << name;
    EXPECT_LE(worst_r, max_rel) << name;
}

// Full precision within the stated maxima (below the 16-ulp bound); native
// within the class's bound: erf relative, erfc f32 in ulps, f64 relative.
TEST(ErfAccuracy, RandomArguments) {
    const auto nb = [](const char* stem, Elem e) { return acc::bound_of(stem, e, N); };
    accuracy<float>("erf", false, F, -4.5, 4.5, 1.9, 1);
    accuracy<float>("erf", false, N, -4.5, 4.5, 1e9, nb("erf", Elem::f32).rel);
    accuracy<double>("erf", false, F, -6.5, 6.5, 2.5, 1);
    accuracy<double>("erf", false, N, -6.5, 6.5, 1e9, nb("erf", Elem::f64).rel);
    accuracy<float>("erfc", true, F, -4, 10.05, 1.8, 1);
    accuracy<float>("erfc", true, N, -4, 10.04, nb("erfc", Elem::f32).ulps, 1);
    accuracy<double>("erfc", true, F, -6, 27.2, 2.5, 1);
    accuracy<double>("erfc", true, N, -6, 26.5, 1e12, nb("erfc", Elem::f64).rel);
}

} // namespace
