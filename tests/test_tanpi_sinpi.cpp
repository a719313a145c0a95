// f32 and f64 sinpi and cospi: known values (exact zeros and ones, the
// polynomial's order, tiny and subnormal arguments, both sides of the period
// bounds and of 2^31 and 2^59), the NaN rules of the period test, the f32
// routines, and the _native bounds against MPFR on samples.
#include <math.h>
#include <mpfr.h>

#include <random>

#include "tests/support/support.h"
#include "tests/support/tables.h"
#include "tools/accuracy/bounds.h"
#include "tanpi/tanpi.h"

using namespace nepa;
using namespace nepa::test;

namespace {

// Cases hold bit patterns rather than values, so a table can tell -0.0 (0x80000000) from 0.0 and
// name one exact NaN, which floating-point equality could not do.
Bits F(float v) { return bits_of(v); }
Bits D(double v) { return bits_of(v); }
const Bits kNan32 = 0x7fffffffu;          // the routines' NaN
// Sign and quiet bit set with a zero payload: the NaN x86 arithmetic produces for an invalid
// operation such as inf - inf.
const Bits kDefNan64 = 0xfff8000000000000ull;

// Argument and wanted result, both as double for either element type. A float widens to double
// exactly, so narrowing a float entry again in f32_cases gives back the same value.
struct V { double x; double r; };
std::vector<Case> f32_cases(const std::vector<V>& vs) {
    std::vector<Case> c;
    for (const V& v : vs) c.push_back({{F(float(v.x))}, F(float(v.r))});
    return c;
}
std::vector<Case> f64_cases(const std::vector<V>& vs) {
    std::vector<Case> c;
    for (const V& v : vs) c.push_back({{D(v.x)}, D(v.r)});
    return c;
}

// ---------------------------------------------------------------------------
// f32: every finite argument is settled in the kernel, independently of the
// other lanes, and the infinities always go to the routine.

TEST(SinpiF32, KnownValuesBothClasses) {
    // big is 2^22 + 0.5, in the last binade where floats still have half-integers (spacing 0.5).
    // below31 is 2^31 - 128, the largest float below 2^31, and sub is the smallest subnormal.
    const float big = 4194304.5f, below31 = 2147483520.0f, sub = f32(1);
    // Integers want a zero with the argument's sign, so -3 gives -0. Half-integers alternate: 2.5
    // is one period past 0.5 and gives 1, while 1.5 gives -1. For the smallest subnormal, pi times
    // one unit rounds to three units. The two infinities must stay the last rows, because the code
    // below finds them by position.
    const std::vector<V> common = {
        {0.0, 0.0}, {-0.0, -0.0}, {3.0, 0.0}, {-3.0, -0.0}, {-2.0, -0.0},
        {8388609.0, 0.0}, {-8388609.0, -0.0}, {below31, 0.0}, {-3e9, -0.0}, {2147483648.0, 0.0},
        {0.5, 1.0}, {2.5, 1.0}, {-1.5, 1.0}, {1.5, -1.0}, {-0.5, -1.0}, {0.49999997f, 1.0},
        {4194304.0, 0.0}, {big, 1.0}, {4194305.5, -1.0}, {-big, -1.0},
        {4194560.0, 0.0}, {-4194560.0, -0.0}, {4194816.0, 0.0},  // odd and even multiples of 256: the ties of the modulo-512 step
        {1e-30f, 3.14159272e-30f}, {sub, f32(3)}, {-sub, -f32(3)},
        {INFINITY, f32(0x7fffffff)}, {-INFINITY, f32(0x7fffffff)},
    };
    auto full = f32_cases(common), native = f32_cases(common);
    // The wanted NaN of the two infinity rows is written again as bits, since the copy in the
    // table has gone from float to double and back. This must run before the push_back calls
    // below, which move the end of the table.
    for (auto* t : {&full, &native}) t->back().want = kNan32, (*t)[t->size() - 2].want = kNan32;
    full.push_back({{F(0.25f)}, 0x3f3504f3});
    full.push_back({{F(0.166666672f)}, F(0.5f)});
    // The classes part at 0.25: full wants the float nearest sqrt(1/2), native wants 0.707257986,
    // about 1.51e-4 higher. Rows like this one cannot go into the common list.
    native.push_back({{F(0.25f)}, F(0.707257986f)});
    run_table("sinpi", Elem::f32, full);
    run_table("sinpi", Elem::f32, native, {}, Cls::native);
}

TEST(CospiF32, KnownValuesBothClasses) {
    // Even integers want 1, odd ones -1, and half-integers +0 for either sign of the argument.
    // From 2^24 up every float is an even integer, hence 1 for 16777218. The argument 0.49999997
    // is 2^-25 short of 0.5, and pi * 2^-25 is the 9.36e-8 expected.
    const std::vector<V> common = {
        {0.0, 1.0}, {-0.0, 1.0}, {1.0, -1.0}, {-1.0, -1.0}, {7.0, -1.0}, {8388609.0, -1.0}, {-8388609.0, -1.0},
        {16777218.0, 1.0}, {9.223372e18f, 1.0}, {-9.223372e18f, 1.0}, {2147483520.0, 1.0}, {2147483648.0, 1.0},
        {0.5, 0.0}, {-0.5, 0.0}, {1.5, 0.0}, {-2.5, 0.0}, {1e-30f, 1.0}, {f32(1), 1.0}, {f32(0x007fffff), 1.0},
        {0.99999994f, -1.0}, {0.49999997f, 9.36267597e-08f},
        {4194304.0, 1.0}, {4194304.5, 0.0}, {4194305.0, -1.0}, {1e9, 1.0}, {1e7, 1.0},
        {4194560.0, 1.0}, {4194816.0, 1.0}, {4194561.0, -1.0},
    };
    auto full = f32_cases(common), native = f32_cases(common);
    for (auto* t : {&full, &native}) {
        t->push_back({{F(INFINITY)}, kNan32});
        t->push_back({{F(-INFINITY)}, kNan32});
    }
    full.push_back({{F(0.25f)}, 0x3f3504f3});
    full.push_back({{F(-0.25f)}, 0x3f3504f3});
    native.push_back({{F(0.25f)}, F(0.707257986f)});
    native.push_back({{F(-0.25f)}, F(0.707257986f)});
    native.push_back({{F(0.75f)}, F(-0.707257986f)});
    run_table("cospi", Elem::f32, full);
    run_table("cospi", Elem::f32, native, {}, Cls::native);
}

TEST(CospiF32, EvenFunctionBitForBit) {
    std::mt19937 g(7);
    std::vector<float> xs, ms;
    for (int i = 0; i < 4000; ++i) {
        // A fraction below 1 scaled by 2^-20 to 2^19 stays under 2^19, so no lane here reaches the
        // 2^22 bound of the period test.
        const float x = std::ldexp(float(g() % 1000000) / 1e6f, int(g() % 40) - 20);
        xs.push_back(x);
        ms.push_back(-x);
    }
    for (Cls c : {Cls::full, Cls::native}) {
        const std::string n = export_name("cospif", 16, c);
        // 4000 arguments make exactly 250 vectors of 16, so the slices never run past the end. If
        // the count changes, it has to stay a multiple of 16.
        for (size_t i = 0; i < xs.size(); i += 16) {
            const std::vector<float> a(xs.begin() + long(i), xs.begin() + long(i) + 16), b(ms.begin() + long(i), ms.begin() + long(i) + 16);
            const auto ra = call<float>(n, a), rb = call<float>(n, b);
            for (int k = 0; k < 16; ++k) ASSERT_EQ(bits_of(ra[k]), bits_of(rb[k])) << a[k];
        }
    }
}

// The NaN rules: a NaN lane is sent to the routine (0x7fffffff) only when
// another lane of the same vector lies above 2^22 or is infinite; otherwise
// it is the quiet NaN carrying its payload.
uint32_t payload(uint32_t b) { return b & 0x003fffffu; }
// The mask 0x7fc00000 asks for a full exponent and the quiet bit but ignores the sign. The payload
// is the 22 bits below the quiet bit, so signalling 0x7f800001 matches its quieted form
// 0x7fc00001. The routines' 0x7fffffff fails for the NaNs used here, as its payload is all ones.
bool quiet_with_payload(float r, uint32_t arg) {
    const uint32_t b = bits_of(r);
    return (b & 0x7fc00000u) == 0x7fc00000u && payload(b) == payload(arg);
}

TEST(SinpiCospiF32, NanLanesFollowThePeriodTest) {
    // One signalling NaN with payload 1, and one negative quiet NaN with payload 0x1234.
    const uint32_t snan1 = 0x7f800001u, qnan = 0xffc01234u;
    for (const char* stem : {"sinpi", "cospi"})
        for (Cls cls : {Cls::full, Cls::native}) {
            const auto p = [&](int w) { return export_name(stem, Elem::f32, w, cls); };
            // Width 1: never sent.
            for (uint32_t n : {snan1, qnan}) {
                const auto r = call<float>(p(1), std::vector<float>{f32(n)});
                EXPECT_TRUE(quiet_with_payload(r[0], n)) << p(1) << std::hex << " " << bits_of(r[0]);
            }
            // Width 2: {0, NaN} propagates, {1e9, NaN} is sent.
            auto r = call<float>(p(2), std::vector<float>{0.0f, f32(snan1)});
            EXPECT_TRUE(quiet_with_payload(r[1], snan1));
            r = call<float>(p(2), std::vector<float>{1e9f, f32(snan1)});
            EXPECT_EQ(bits_of(r[1]), kNan32);
            // Width 4.
            r = call<float>(p(4), std::vector<float>{f32(qnan), 1.0f, 2.0f, 3.0f});
            EXPECT_TRUE(quiet_with_payload(r[0], qnan));
            // 4194304 is exactly 2^22 and must not fire, which pins the comparison as strictly
            // greater. The loop below takes values beyond it.
            r = call<float>(p(4), std::vector<float>{f32(qnan), 1.0f, 4194304.0f, 3.0f});
            EXPECT_TRUE(quiet_with_payload(r[0], qnan));
            for (float trig : {5000000.0f, INFINITY, -INFINITY}) {
                r = call<float>(p(4), std::vector<float>{f32(qnan), 1.0f, trig, 3.0f});
                EXPECT_EQ(bits_of(r[0]), kNan32) << trig;
            }
            // Width 3: the pad lane never fires; a NaN beside ordinary lanes stays.
            r = call<float>(p(3), std::vector<float>{f32(qnan), 1.0f, 2.0f});
            EXPECT_TRUE(quiet_with_payload(r[0], qnan));
            // Width 16: one test over both registers.
            std::vector<float> v(16, 0.25f);
            // Lanes 2 and 13 sit in different halves of the vector, so the large value in the
            // upper half has to send the NaN in the lower one.
            v[2] = f32(qnan);
            v[13] = 1e8f;
            r = call<float>(p(16), v);
            EXPECT_EQ(bits_of(r[2]), kNan32) << p(16);
            // A vector of nothing but NaNs keeps them all: a NaN does not itself count as above
            // the bound.
            std::vector<float> nans(16, f32(snan1));
            r = call<float>(p(16), nans);
            for (int k = 0; k < 16; ++k) EXPECT_TRUE(quiet_with_payload(r[k], snan1)) << k;
        }
}

// A lane beside one that fires the period test gives the bits it gives alone.
TEST(SinpiCospiF32, FiringNeighbourChangesNoFiniteLane) {
    std::mt19937 g(11);
    for (const char* stem : {"sinpif", "cospif"})
        for (Cls cls : {Cls::full, Cls::native}) {
            const std::string n8 = export_name(stem, 8, cls);
            for (int i = 0; i < 300; ++i) {
                std::vector<float> v(8);
                // Clearing bits 28 and 29 caps the exponent field at 159, so the value 255 that
                // marks infinity and NaN cannot occur.
                for (auto& x : v) x = f32(g() & 0xcfffffffu);  // finite, every magnitude up to 2^32
                const auto alone = call<float>(n8, v);
                std::vector<float> w = v;
                // The replaced lane moves round with i and is left out of the comparison. Odd
                // rounds put in an infinity, even ones 3e7, which is finite but above 2^22.
                w[i % 8] = (i & 1) ? INFINITY : 3e7f;
                const auto with = call<float>(n8, w);
                for (int k = 0; k < 8; ++k)
                    if (k != i % 8) ASSERT_EQ(bits_of(with[k]), bits_of(alone[k])) << n8 << " " << v[k];
            }
        }
}

TEST(SinpiCospiF32, RoutinesWriteTheirNanForEveryInfinityAndNan) {
    for (uint32_t b : {0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00000u, 0x7fc12345u, 0x7f800001u, 0xff812345u}) {
        for (auto fn : {&tanpi::sinpif_special, &tanpi::cospif_special}) {
            const float x = f32(b);
            // Preset to an ordinary number, so a routine that returned 0 without storing a result
            // would fail the bit check.
            float r = 0.5f;
            EXPECT_EQ(fn(&x, &r), 0);
            EXPECT_EQ(bits_of(r), kNan32) << std::hex << b;
        }
    }
}

// ---------------------------------------------------------------------------
// f64: no lane mask; infinities give the default NaN through inf - inf.

TEST(SinpiF64, KnownValues) {
    // p51 is 2^51, where doubles are 0.5 apart, so 2^51 + 0.5 is still a half-integer. one_below
    // is 1 - 2^-53, the double just under 1, and it is what the full class is held to at
    // half-integers instead of 1.
    const double p51 = 2251799813685248.0, one_below = 0.99999999999999989;
    const std::vector<V> full = {
        {0.0, 0.0}, {-0.0, -0.0}, {3.0, 0.0}, {-1.0, -0.0}, {-2.0, -0.0}, {4503599627370497.0, 0.0}, {-1e300, -0.0},
        {0x1p59, 0.0}, {-0x1p60, -0.0}, {p51, 0.0},
        {0.5, one_below}, {1.5, -one_below}, {-1.5, one_below}, {-0.5, -one_below},
        {p51 + 0.5, one_below}, {-(p51 + 0.5), -one_below}, {2 * p51 - 0.5, -one_below},
        {p51 + 128.0, 0.0}, {-(p51 + 384.0), -0.0}, {0x1p59 - 128.0, 0.0},  // the ties of the modulo-256 step
        {0.25, 0.70710678118654757}, {1e-300, 3.1415926535897929e-300}, {f64(1), 1.4821969375237396e-323},
    };
    auto t = f64_cases(full);
    // Infinities are appended as bits rather than listed as values, and both signs want the same
    // NaN, sign bit included.
    t.push_back({{D(INFINITY)}, kDefNan64});
    t.push_back({{D(-INFINITY)}, kDefNan64});
    run_table("sinpi", Elem::f64, t);
    // The native peak lies about 6.05e-9 above 1, so results of this class can leave [-1, 1].
    // Zeros at integers stay exact and keep their sign.
    const double n1 = 1.0000000060538703;
    auto nt = f64_cases({{0.5, n1}, {-0.5, -n1}, {1.5, -n1}, {0.25, 0.70710677891957241}, {0.0, 0.0}, {-0.0, -0.0},
                         {3.0, 0.0}, {-1e300, -0.0}, {0x1p59, 0.0}});
    nt.push_back({{D(INFINITY)}, kDefNan64});
    nt.push_back({{D(-INFINITY)}, kDefNan64});
    run_table("sinpi", Elem::f64, nt, {}, Cls::native);
}

TEST(CospiF64, KnownValues) {
    const double p43 = 8796093022208.0, one_below = 0.99999999999999989;
    // At 0.25 the value is one step above the one sinpi is held to (...768 against ...757),
    // although the two are equal mathematically, so the tables cannot share that row.
    // Half-integers again want +0 for either sign.
    auto t = f64_cases({
        {0.0, 1.0}, {-0.0, 1.0}, {f64(1), 1.0}, {-f64(0x000fffffffffffffull), 1.0}, {1.0, -1.0}, {-1.0, -1.0},
        {4503599627370497.0, -1.0}, {1e300, 1.0}, {0x1p59, 1.0}, {-0.5, 0.0}, {0.5, 0.0}, {2251799813685248.5, 0.0},
        {0.25, 0.70710678118654768}, {-0.25, 0.70710678118654768}, {0.75, -0.70710678118654768},
        {1.0 / 3.0, 0.50000000000000011}, {1.0 - 0x1p-53, -one_below},
        {p43, 1.0}, {p43 + 0.5, 0.0}, {p43 + 1.0, -1.0}, {p43 + 128.0, 1.0}, {p43 + 129.0, -1.0}, {0x1p59 - 128.0, 1.0},
    });
    t.push_back({{D(INFINITY)}, kDefNan64});
    t.push_back({{D(-INFINITY)}, kDefNan64});
    run_table("cospi", Elem::f64, t);
    const double n1 = 1.0000000060538703;
    // Unlike the full class, native does not return 1 at 0: even integers give n1 and odd ones
    // -n1, while half-integers are still exact zeros.
    auto nt = f64_cases({{0.0, n1}, {1.0, -n1}, {0x1p59, n1}, {1e300, n1}, {0.25, 0.70710677891957252}, {-0.5, 0.0}, {2.5, 0.0}});
    nt.push_back({{D(INFINITY)}, kDefNan64});
    run_table("cospi", Elem::f64, nt, {}, Cls::native);
}

TEST(SinpiCospiF64, NanKeepsItsPayload) {
    for (const char* n : {"__ocl_nepa_w5_sinpi4", "__ocl_nepa_w5_cospi4", "__ocl_nepa_w5_sinpi1_native", "__ocl_nepa_w5_cospi16"}) {
        // A signalling NaN with payload 0x12345. The check below drops the sign and expects the
        // same bits with the quiet bit, 2^51, added.
        const uint64_t nb = 0x7ff0000000012345ull;
        std::vector<double> v(16, 0.5);
        v[0] = f64(nb);
        const auto r = call<double>(n, v);
        EXPECT_EQ(bits_of(r[0]) & 0x7fffffffffffffffull, nb | 0x0008000000000000ull) << n;
    }
}

// ---------------------------------------------------------------------------
// The _native classes against MPFR: f32, which has no bound of its own, 2.2e-4
// relative for normal results and 1.6e-4 absolute (the degree-5 polynomial's
// own maximum lies a hair above, 1.601e-4 near |f| = 0.43: held to 1.61e-4);
// f64 within its bound (6.1e-9 absolute).
template <class T>
void native_bounds(const char* stem, int (*ref)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), double abs_bound, double rel_bound) {
    const bool f32v = sizeof(T) == 4;
    const std::string name = export_name(stem, f32v ? Elem::f32 : Elem::f64, 8, Cls::native);
    std::mt19937_64 g(5);
    mpfr_t a, r;
    mpfr_init2(a, 128);
    mpfr_init2(r, 128);
    double worst_abs = 0, worst_rel = 0;
    for (int it = 0; it < 4000; ++it) {
        std::vector<T> xs(8);
        for (auto& x : xs) {
            const double m = double(g() >> 11) * 0x1p-53;
            // m has 53 random bits in [0, 1) and the scale runs from 2^-24 to 2^23, so arguments
            // range from tiny fractions to many periods, with either sign.
            x = T(std::ldexp(m, int(g() % 48) - 24) * ((g() & 1) ? -1 : 1));
        }
        const auto got = call<T>(name, xs);
        for (int k = 0; k < 8; ++k) {
            // Widening to double and then to 128 bits is exact, so the reference is taken at the
            // very argument the kernel received.
            mpfr_set_d(a, double(xs[k]), MPFR_RNDN);
            ref(r, a, MPFR_RNDN);
            const double want = mpfr_get_d(r, MPFR_RNDN);
            const double e = std::fabs(double(got[k]) - want);
            worst_abs = std::max(worst_abs, e);
            ASSERT_LE(e, abs_bound) << name << "(" << xs[k] << ")";
            // Skipped when the caller passes 0 for rel_bound, and for references below 2^-126, the
            // smallest normal float. That also keeps the exact zeros at integers and half-integers
            // out of the division.
            if (rel_bound > 0 && std::fabs(want) >= 0x1p-126) {
                worst_rel = std::max(worst_rel, e / std::fabs(want));
                ASSERT_LE(e / std::fabs(want), rel_bound) << name << "(" << xs[k] << ")";
            }
        }
    }
    mpfr_clear(a);
    mpfr_clear(r);
    testing::Test::RecordProperty("worst_abs", std::to_string(worst_abs));
    testing::Test::RecordProperty("worst_rel", std::to_string(worst_rel));
}

TEST(SinpiCospiNative, WithinTheirBounds) {
    native_bounds<float>("sinpi", mpfr_sinpi, 1.61e-4, 2.2e-4);
    native_bounds<float>("cospi", mpfr_cospi, 1.61e-4, 2.2e-4);
    // For f64 the absolute limit is read from the registry, so a change there reaches this test,
    // and the final 0 turns the relative check off.
    native_bounds<double>("sinpi", mpfr_sinpi, acc::bound_of("sinpi", Elem::f64, Cls::native).abs, 0);
    native_bounds<double>("cospi", mpfr_cospi, acc::bound_of("cospi", Elem::f64, Cls::native).abs, 0);
}

} // namespace
