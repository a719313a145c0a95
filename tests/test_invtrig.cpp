// asin, acos, atan, atan2 and their pi-scaled forms: the exact values the
// fast paths and the special-case routines must give (through every width,
// in every lane), both sides of every lane-mask bound, the routines' case
// borders, NaN rules and the odd symmetry.
#include <math.h>

#include "tests/invtrig_support.h"

using namespace nepa;
using namespace nepa::test;
using namespace nepa::test::invtrig;

namespace {

constexpr float kInfF = INFINITY;
constexpr double kInf = INFINITY;
const Bits kNaN32 = 0xffc00000u, kNaN64 = 0xfff8000000000000ull;  // the processor's default NaNs

// A case is a list of argument bits followed by the expected result bits. F and D convert values
// to bits, so signed zeros and subnormals stay distinct.
Case c32(float x, Bits r) { return {{F(x)}, r}; }
Case c64(double x, Bits r) { return {{D(x)}, r}; }
// The arguments go in as y, then x, the order atan2 takes them and the order that `within` reads
// from its two columns.
Case b32(float y, float x, Bits r) { return {{F(y), F(x)}, r}; }
Case b64(double y, double x, Bits r) { return {{D(y), D(x)}, r}; }
// Flips only the sign bit, so it also works on zero: neg32(0) is 0x80000000. The helper must match
// the width, since neg64 on a 32-bit pattern would set a bit outside the float.
Bits neg32(Bits b) { return b ^ 0x80000000u; }
Bits neg64(Bits b) { return b ^ 0x8000000000000000ull; }

// Only for rows whose expected bits are the same in the full and native classes. Where the
// approximations differ, as for asin(2^-20) in f32, each class needs its own run_table call.
void both(const char* stem, Elem e, const std::vector<Case>& cs) {
    run_table(stem, e, cs, {}, Cls::full);
    run_table(stem, e, cs, {}, Cls::native);
}

// Results within `lim` ulps (full) of the exact value at every width.
void within(const char* stem, Elem e, Cls cls, const std::vector<std::vector<Bits>>& args, double lim) {
    // Each inner vector of `args` is a column: the first holds y (or the sole argument), the
    // second x. Columns must have equal length, because one index walks through both.
    const auto got = eval(stem, e, cls, args);
    for (size_t i = 0; i < got.size(); ++i) {
        const Bits y = args[0][i], x = args.size() > 1 ? args[1][i] : 0;
        // EXPECT rather than ASSERT lets the loop go on, so one run reports every argument over
        // the limit.
        EXPECT_LE(ulps(stem, e, got[i], y, x), lim)
            << stem << (cls == Cls::native ? "_native" : "") << "(" << show(e, y) << (args.size() > 1 ? ", " + show(e, x) : "")
            << ") = " << show(e, got[i]) << ", correctly rounded " << show(e, correct(stem, e, y, x));
    }
}

// ---------------------------------------------------------------------------
TEST(Atan, F32ExactValues) {
    const Bits pio2 = 0x3fc90fdb;
    // For tiny x the cubic term x^3/3 vanishes in rounding, so subnormals and 2^-30 return
    // themselves. At 2^26 the true angle is pi/2 - 2^-26. The float pi/2 already lies about
    // 4.37e-8 above pi/2, and the further 1.49e-8 gives 5.86e-8, just under the half step of
    // 5.96e-8, so pio2 is still the nearest float.
    run_table("atan", Elem::f32, {
        c32(0.0f, 0), c32(-0.0f, 0x80000000), c32(kInfF, pio2), c32(-kInfF, neg32(pio2)), c32(1.0f, 0x3f490fdb),
        c32(-1.0f, 0xbf490fdb), c32(f32(1), 1), c32(f32(0x807fffff), 0x807fffff), c32(0x1p-30f, F(0x1p-30f)),
        c32(0x1p26f, pio2), c32(-0x1p26f, neg32(pio2)), c32(0x1p127f, pio2), c32(f32(0x7f7fffff), pio2),
    });
    // A NaN passes through every step (its sign is not kept).
    const auto r = eval("atan", Elem::f32, Cls::full, {{0x7fc00000, 0x7f800001, 0xffc00123}});
    for (Bits b : r) EXPECT_TRUE(isnan(value_of(Elem::f32, b)));
}

// Unlike the f32 case, a NaN has fixed expected bits here: 0x7ff0000000000123 comes back with the
// quiet bit set and the payload 0x123 kept.
TEST(Atan, F64ExactValues) {
    const Bits pio2 = 0x3ff921fb54442d18ull;
    std::vector<Case> cs = {
        c64(0.0, 0), c64(-0.0, 0x8000000000000000ull), c64(kInf, pio2), c64(-kInf, neg64(pio2)),
        c64(1.0, 0x3fe921fb54442d18ull), c64(f64(1), 1), c64(f64(0x800fffffffffffffull), 0x800fffffffffffffull),
        c64(0x1p129, pio2), c64(-0x1p1000, neg64(pio2)), c64(f64(0x7ff0000000000123ull), 0x7ff8000000000123ull),
    };
    // x = n/4 gives the table entry, the nearest double to atan(n/4).
    for (int n = 1; n < 32; ++n) {
        // n/4 is exact in binary, so the argument hits the breakpoint itself, from 0.25 up to
        // 7.75. The spacing also explains the ties tested below: 0.125 * 4 = 0.5 rounds to 0 and
        // 0.375 * 4 = 1.5 rounds to 2, giving breakpoints 0 and 0.5.
        cs.push_back(c64(n / 4.0, correct("atan", Elem::f64, D(n / 4.0))));
        // The expected value is the positive result with its sign flipped, so these rows check the
        // odd symmetry at each breakpoint too.
        cs.push_back(c64(-n / 4.0, neg64(correct("atan", Elem::f64, D(n / 4.0)))));
    }
    run_table("atan", Elem::f64, cs);
    // 7.875 is outer, the double below inner with b = 7.75; the rounding
    // ties 0.125 and 0.375 go to the even multiple.
    within("atan", Elem::f64, Cls::full,
           {{D(7.875), D(nextafter(7.875, 0)), D(7.875 + 0x1p-50), D(0.125), D(0.375), D(3.875), D(1e300), D(0x1p128), D(0x1p-1022)}}, 1.5);
}

TEST(Atan, NativeInfinitiesAndTinyArguments) {
    // 0x3f7ff145 is about 0.999775, so a tiny native result is off by 2.2e-4 of its size, and
    // returning x unchanged would fail these rows. The square of 2^-70 is 2^-140, already below
    // the smallest normal float.
    run_table("atan", Elem::f32, {
        c32(kInfF, 0x3fc90fdb), c32(-kInfF, 0xbfc90fdb), c32(0.0f, 0), c32(-0.0f, 0x80000000),
        // s underflows: t c0, not x
        c32(f32(0x00400000), F(f32(0x00400000) * f32(0x3f7ff145))), c32(0x1p-70f, F(0x1p-70f * f32(0x3f7ff145))),
        c32(0x1p127f, 0x3fc90fdb), c32(-0x1p127f, 0xbfc90fdb),
    }, {}, Cls::native);
    // The f64 constant is about 1 - 2.4e-9. The square of 2^-600 would be 2^-1200, below the
    // smallest double 2^-1074, so only the constant factor is left to act on the argument.
    run_table("atan", Elem::f64, {
        c64(kInf, 0x3ff921fb54442d18ull), c64(-kInf, 0xbff921fb54442d18ull), c64(0.0, 0), c64(-0.0, 0x8000000000000000ull),
        c64(0x1p-600, D(0x1p-600 * f64(0x3feffffffeb5a845ull))), c64(0x1p127, 0x3ff921fb54442d18ull),
        c64(1e300, 0x3ff921fb54442d18ull),
    }, {}, Cls::native);
    // A NaN is not flagged and comes back a NaN.
    for (Elem e : {Elem::f32, Elem::f64}) {
        const Bits nan = e == Elem::f32 ? 0x7fc00000u : 0x7ff8000000000000ull;
        const auto r = eval("atan", e, Cls::native, {{nan}});
        EXPECT_TRUE(isnan(value_of(e, r[0])));
    }
}

// ---------------------------------------------------------------------------
TEST(AsinAcos, F64ExactValues) {
    const Bits pio2 = 0x3ff921fb54442d18ull, pi = 0x400921fb54442d18ull;
    // nextafter(1.0, 2.0) is 1 + 2^-52, the first double outside the domain, so a comparison that
    // let through even one step beyond 1 would fail here.
    both("asin", Elem::f64, {
        c64(0.0, 0), c64(-0.0, neg64(0)), c64(f64(1), 1), c64(f64(0x800fffffffffffffull), 0x800fffffffffffffull),
        c64(1.0, pio2), c64(-1.0, neg64(pio2)),
        c64(nextafter(1.0, 2.0), kNaN64), c64(-2.0, kNaN64), c64(kInf, kNaN64), c64(-kInf, kNaN64),
    });
    // Both zeros and the subnormals give pi/2, because subtracting so little from pi/2 rounds
    // away. acos(1) must be +0 with no sign bit.
    both("acos", Elem::f64, {
        c64(0.0, pio2), c64(-0.0, pio2), c64(f64(1), pio2), c64(f64(0x800fffffffffffffull), pio2),
        c64(1.0, 0), c64(-1.0, pi),
        c64(nextafter(1.0, 2.0), kNaN64), c64(-1.5, kNaN64), c64(kInf, kNaN64), c64(-kInf, kNaN64),
        // acos sends NaN to the routine: x/x, the argument quieted
        c64(f64(0x7ff0000000000123ull), 0x7ff8000000000123ull), c64(f64(0xfff8000000000456ull), 0xfff8000000000456ull),
    });
    // asin returns the argument's NaN, quieted, sign and the whole payload
    // kept (the payload bits an f32 round trip would cut included).
    run_table("asin", Elem::f64, {
        c64(f64(0x7ff0000000000123ull), 0x7ff8000000000123ull), c64(f64(0xfff4000000000001ull), 0xfffc000000000001ull),
        c64(f64(0x7ff8000012345678ull), 0x7ff8000012345678ull),
        // next to flagged lanes: the slow path gives the same NaN
        c64(2.0, kNaN64), c64(f64(0xfff0000000000abcull), 0xfff8000000000abcull), c64(-kInf, kNaN64),
    });
}

TEST(AsinAcos, F32ExactValues) {
    const Bits pio2 = 0x3fc90fdb, pi = 0x40490fdb;
    // 0x3f800001 is the first float above 1. The NaN rows are signaling ones: quieting sets bit
    // 0x00400000 and keeps sign and payload, so 0xff800123 becomes 0xffc00123.
    both("asin", Elem::f32, {
        c32(0.0f, 0), c32(-0.0f, 0x80000000), c32(1.0f, pio2), c32(-1.0f, neg32(pio2)),
        c32(f32(0x3f800001), kNaN32), c32(-2.0f, kNaN32), c32(kInfF, kNaN32), c32(-kInfF, kNaN32),
        c32(f32(0x7f800001), 0x7fc00001), c32(f32(0xff800123), 0xffc00123),
    });
    both("acos", Elem::f32, {
        c32(0.0f, pio2), c32(-0.0f, pio2), c32(1e-30f, pio2), c32(f32(1), pio2), c32(f32(0x807fffff), pio2),
        c32(1.0f, 0), c32(-1.0f, pi),
        c32(f32(0x3f800001), kNaN32), c32(-2.0f, kNaN32), c32(kInfF, kNaN32), c32(-kInfF, kNaN32),
    });
    // Full precision returns small x itself; native scales it by 1 + q0.
    run_table("asin", Elem::f32, {c32(0x1p-20f, F(0x1p-20f)), c32(1e-30f, F(1e-30f)), c32(f32(5), 5), c32(-1e-30f, F(-1e-30f))});
    // q0 is about 3.18e-5, so the native result for small x is larger than x by that fraction.
    const float q0 = f32(0x380561a3);
    // The volatile store forces the product to be rounded to float before the addition. Without it
    // the compiler could fuse both into one operation with a single rounding, and the expected
    // bits could differ in the last place.
    auto nat = [&](float x) { volatile float w = q0 * x; return F(x + w); };
    run_table("asin", Elem::f32, {c32(0x1p-20f, nat(0x1p-20f)), c32(1e-30f, nat(1e-30f))}, {}, Cls::native);
}

// The inner branch does not touch the reciprocal square root: below 0.5 the
// results are the same bits on every processor, and both branches stay
// within their bounds at the 0.5 border.
TEST(AsinAcos, BranchBorder) {
    for (const char* s : {"asin", "acos"}) {
        // The floats are 0.5, its neighbour below, and the last float below 1, each with both
        // signs. Near 1 acos is the demanding one: acos(1 - 2^-24) is about 2^-11.5, and an ulp of
        // so small a result is small as well.
        within(s, Elem::f32, Cls::full, {{F(0.5f), F(-0.5f), 0x3effffff, 0xbeffffff, 0x3f7fffff, 0xbf7fffff}}, 4);
        within(s, Elem::f64, Cls::full,
               {{D(0.5), D(-0.5), D(nextafter(0.5, 0)), D(-nextafter(0.5, 0)), D(nextafter(1.0, 0)), D(-nextafter(1.0, 0))}}, 4);
    }
}

// ---------------------------------------------------------------------------
TEST(AsinpiAcospi, F32ExactValues) {
    // Dividing by pi makes the end points exact: asin(1) = pi/2 becomes 0.5, with no rounding of
    // pi left in the expected value.
    both("asinpi", Elem::f32, {
        c32(0.0f, 0), c32(-0.0f, 0x80000000), c32(1.0f, F(0.5f)), c32(-1.0f, F(-0.5f)),
        c32(f32(0x3f800001), kNaN32), c32(-2.0f, kNaN32), c32(kInfF, kNaN32), c32(-kInfF, kNaN32),
    });
    // At 2^-26 the true value is 0.5 - 2^-26/pi. Floats just below 0.5 are 2^-25 apart, so the
    // shift is less than half a step and the result rounds back to 0.5. Above 0.5 the spacing is
    // twice as wide, which covers the negative argument.
    both("acospi", Elem::f32, {
        c32(0.0f, F(0.5f)), c32(-0.0f, F(0.5f)), c32(0x1p-26f, F(0.5f)), c32(-0x1p-26f, F(0.5f)), c32(f32(3), F(0.5f)),
        c32(1.0f, 0), c32(-1.0f, F(1.0f)),
        c32(f32(0x3f800001), kNaN32), c32(-2.0f, kNaN32), c32(kInfF, kNaN32), c32(-kInfF, kNaN32),
    });
    // |x| <= 2^-75: x times the stored 1/pi (native: q0), rounded once.
    std::vector<Case> full, nat;
    for (float x : {0x1p-75f, -0x1p-80f, f32(1), f32(0x807fffff), f32(0x00400001), 0x1p-126f}) {
        // Storing to volatile floats rounds each product to float once, also in the subnormal
        // range. For f32(1) the product is 0.318 of the smallest subnormal and rounds to 0. The
        // native factor lies 340 float steps above the stored 1/pi, so the classes need separate
        // tables.
        volatile float a = x * f32(0x3ea2f983), b = x * f32(0x3ea2fad7);
        full.push_back(c32(x, F(a)));
        nat.push_back(c32(x, F(b)));
    }
    run_table("asinpi", Elem::f32, full);
    run_table("asinpi", Elem::f32, nat, {}, Cls::native);
}

TEST(AsinpiAcospi, F64ExactValues) {
    // The exponent field 0x036 is 54, against 0x400 for pi, which makes the scale 2^-970. Dividing
    // by pi must then give 2^-970 exactly, whose bits are 0x0350000000000000.
    const double tiny = f64(0x036921fb54442d18ull);  // pi 2^-970, flagged
    // The smallest subnormals show the rounding: one unit over pi is 0.318 units and gives 0, two
    // units are 0.637 and give 1. The sign survives even when the magnitude rounds to zero.
    both("asinpi", Elem::f64, {
        c64(0.0, 0), c64(-0.0, neg64(0)), c64(f64(1), 0), c64(-f64(1), neg64(0)), c64(f64(2), 1), c64(-f64(2), neg64(1)),
        c64(tiny, 0x0350000000000000ull), c64(-tiny, 0x8350000000000000ull),
        c64(1.0, D(0.5)), c64(-1.0, D(-0.5)),
        c64(nextafter(1.0, 2.0), kNaN64), c64(-3.0, kNaN64), c64(kInf, kNaN64), c64(-kInf, kNaN64),
    });
    // The tiny path: x/pi from the two-part 1/pi, rounded once.
    std::vector<Case> cs;
    // These magnitudes all lie below `tiny`, about 3.1e-292, on both sides of the smallest normal
    // double 2^-1022. Both classes must return the correctly rounded quotient, so one table serves
    // them.
    for (double x : {0x1p-1000, 0x1p-1022, f64(0x000fffffffffffffull), 3e-300, -1e-310, 0x1.8p-1060, 1e-292})
        cs.push_back(c64(x, correct("asinpi", Elem::f64, D(x))));
    both("asinpi", Elem::f64, cs);
    both("acospi", Elem::f64, {
        c64(0.0, D(0.5)), c64(-0.0, D(0.5)), c64(f64(1), D(0.5)), c64(-1e-300, D(0.5)), c64(1.0, 0), c64(-1.0, D(1.0)),
        c64(nextafter(1.0, 2.0), kNaN64), c64(-3.0, kNaN64), c64(kInf, kNaN64), c64(-kInf, kNaN64),
    });
    // The next double above the tiny band is on the fast path.
    within("asinpi", Elem::f64, Cls::full, {{D(nextafter(tiny, 1.0)), D(-nextafter(tiny, 1.0)), D(nextafter(1.0, 0))}}, 1.5);
}

// ---------------------------------------------------------------------------
TEST(Atanpi, ExactValues) {
    // 0x7cffffff is the last float below 2^123, so the rows stand on both sides of that bound and
    // must all give 0.5. At the low end 0x00ffffff is the last float below 2^-125.
    both("atanpi", Elem::f32, {
        c32(0.0f, 0), c32(-0.0f, 0x80000000), c32(f32(1), 0), c32(f32(0x80000001), 0x80000000), c32(f32(2), 1),
        c32(0x1p123f, F(0.5f)), c32(-0x1p123f, F(-0.5f)), c32(f32(0x7cffffff), F(0.5f)), c32(f32(0x7f7fffff), F(0.5f)),
        c32(kInfF, F(0.5f)), c32(-kInfF, F(-0.5f)), c32(f32(0x7f800001), 0x7fc00001), c32(f32(0xffc00042), 0xffc00042),
        // x/pi rounded once below 2^-125
        c32(f32(0x00ffffff), correct("atanpi", Elem::f32, 0x00ffffff)), c32(f32(0x80800000), correct("atanpi", Elem::f32, 0x80800000)),
        c32(f32(0x007fffff), correct("atanpi", Elem::f32, 0x007fffff)),
    });
    // The matching f64 bounds are 2^993, with 0x7dffffffffffffff just below it, and 2^-1020, with
    // 0x002fffffffffffff just below it.
    both("atanpi", Elem::f64, {
        c64(0.0, 0), c64(-0.0, neg64(0)), c64(f64(1), 0), c64(f64(2), 1), c64(-f64(2), neg64(1)),
        c64(0x1p993, D(0.5)), c64(-0x1p993, D(-0.5)), c64(f64(0x7dffffffffffffffull), D(0.5)), c64(1e308, D(0.5)),
        c64(kInf, D(0.5)), c64(-kInf, D(-0.5)), c64(f64(0x7ff0000000000001ull), 0x7ff8000000000001ull),
        c64(f64(0x002fffffffffffffull), correct("atanpi", Elem::f64, 0x002fffffffffffffull)),
        c64(f64(0x000fffffffffffffull), correct("atanpi", Elem::f64, 0x000fffffffffffffull)),
        c64(-1e-310, correct("atanpi", Elem::f64, D(-1e-310))),
    });
    // The smallest unflagged magnitudes, and the branches meeting at 1.
    within("atanpi", Elem::f32, Cls::full, {{0x01000000, 0x81000000, F(1.0f), F(-1.0f), 0x3f800001}}, 5);
    // 0x0030000000000000 is 2^-1020, the first magnitude above the lower bound. The limit is wider
    // than in the exact tables because these arguments go through the approximation.
    within("atanpi", Elem::f64, Cls::full, {{0x0030000000000000ull, D(1.0), D(-1.0), D(nextafter(1.0, 2.0))}}, 5);
}

// ---------------------------------------------------------------------------
// Zero arguments without NaN: settled in the atan2 kernels, in the atan2pi
// routines.
TEST(Atan2, ZeroAndInfinitePairs) {
    const Bits pi32 = 0x40490fdb, pio2_32 = 0x3fc90fdb, pio4_32 = 0x3f490fdb, tpio4_32 = F(2.356194490192345f);
    // The sign of a zero x decides between 0 and pi, and the sign of y carries over to the result.
    // Two infinities count as equal magnitudes, giving pi/4 or, with x negative, 3pi/4. Equal
    // subnormals must give the same angles, so their ratio has to come out as 1 despite the few
    // bits they hold.
    both("atan2", Elem::f32, {
        b32(0.0f, 0.0f, 0), b32(-0.0f, 0.0f, neg32(0)), b32(0.0f, -0.0f, pi32), b32(-0.0f, -0.0f, neg32(pi32)),
        b32(0.0f, -3.0f, pi32), b32(-0.0f, -3.0f, neg32(pi32)), b32(0.0f, 5.0f, 0), b32(-0.0f, 5.0f, neg32(0)),
        b32(2.0f, -0.0f, pio2_32), b32(-2.0f, 0.0f, neg32(pio2_32)), b32(-kInfF, 0.0f, neg32(pio2_32)),
        b32(0.0f, kInfF, 0), b32(-0.0f, -kInfF, neg32(pi32)), b32(0.0f, f32(1), 0), b32(f32(1), -0.0f, pio2_32),
        b32(kInfF, kInfF, pio4_32), b32(-kInfF, kInfF, neg32(pio4_32)), b32(kInfF, -kInfF, tpio4_32),
        b32(-kInfF, -kInfF, neg32(tpio4_32)), b32(kInfF, 3.0f, pio2_32), b32(-kInfF, 1e-40f, neg32(pio2_32)),
        b32(3.0f, kInfF, 0), b32(-3.0f, kInfF, neg32(0)), b32(3.0f, -kInfF, pi32), b32(-1e-40f, -kInfF, neg32(pi32)),
        b32(1e-40f, 1.0f, F(1e-40f)), b32(1e-40f, -1.0f, pi32), b32(f32(0x00012345), f32(0x80012345), tpio4_32),
        b32(f32(0x00012345), f32(0x00012345), pio4_32),
    });
    const Bits pi = 0x400921fb54442d18ull, pio2 = 0x3ff921fb54442d18ull, pio4 = 0x3fe921fb54442d18ull, tpio4 = 0x4002d97c7f3321d2ull;
    // Some quotients leave the range of double: 1e-300 / 1e300 would be 1e-600, so the result is
    // +0. In the other direction 2^-1000 / 2^-1074 = 2^74, and its distance from pi/2, about
    // 2^-74, is lost in rounding.
    both("atan2", Elem::f64, {
        b64(0.0, 0.0, 0), b64(-0.0, 0.0, neg64(0)), b64(0.0, -0.0, pi), b64(-0.0, -0.0, neg64(pi)),
        b64(0.0, -3.0, pi), b64(-0.0, -3.0, neg64(pi)), b64(0.0, 5.0, 0), b64(-0.0, 5.0, neg64(0)),
        b64(2.0, -0.0, pio2), b64(-kInf, 0.0, neg64(pio2)), b64(0.0, f64(1), 0), b64(-0.0, -kInf, neg64(pi)),
        b64(kInf, kInf, pio4), b64(-kInf, kInf, neg64(pio4)), b64(kInf, -kInf, tpio4), b64(-kInf, -kInf, neg64(tpio4)),
        b64(kInf, 3.0, pio2), b64(3.0, kInf, 0), b64(-3.0, -kInf, neg64(pi)),
        b64(1e-300, 1e300, 0), b64(f64(1), f64(1), pio4), b64(0x1p-1000, f64(1), pio2),
        // a negative subnormal x far below y: entry 113 with the uncapped
        // breakpoint, one unit above the correctly rounded ...18
        b64(9.448391280170811e-294, -1.83173353953e-313, 0x3ff921fb54442d19ull),
    });
    // In full precision f32 atan2(1, 1) is pinned at 0x3f490fda, one unit below the rounded pi/4
    // that the infinite and subnormal pairs above return. The row fixes the approximation's own
    // bits, so it covers the full class only.
    run_table("atan2", Elem::f32, {b32(1.0f, 1.0f, 0x3f490fda), b32(1.0f, -1.0f, tpio4_32), b32(-1.0f, -1.0f, neg32(tpio4_32))});
    run_table("atan2", Elem::f64, {b64(1.0, 1.0, pio4), b64(1.0, -1.0, tpio4)});
}

TEST(Atan2pi, ZeroAndInfinitePairs) {
    for (Elem e : {Elem::f32, Elem::f64}) {
        // Takes plain doubles and narrows them for f32, so one table serves both widths. That
        // works because the finite arguments are small integers and the results multiples of 1/4,
        // all exact in float, and the conversion keeps the sign of -0.0.
        auto B = [&](double y, double x, double r) {
            return e == Elem::f32 ? b32(float(y), float(x), F(float(r))) : b64(y, x, D(r));
        };
        both("atan2pi", e, {
            B(0.0, 0.0, 0.0), B(-0.0, 0.0, -0.0), B(0.0, -0.0, 1.0), B(-0.0, -0.0, -1.0), B(0.0, -3.0, 1.0),
            B(-0.0, -3.0, -1.0), B(0.0, 5.0, 0.0), B(-0.0, 5.0, -0.0), B(2.0, 0.0, 0.5), B(-2.0, -0.0, -0.5),
            B(kInf, 1.0, 0.5), B(-kInf, -1.0, -0.5), B(kInf, kInf, 0.25), B(-kInf, kInf, -0.25), B(kInf, -kInf, 0.75),
            B(-kInf, -kInf, -0.75), B(3.0, kInf, 0.0), B(-3.0, kInf, -0.0), B(3.0, -kInf, 1.0), B(-3.0, -kInf, -1.0),
            B(0.0, kInf, 0.0), B(-0.0, -kInf, -1.0), B(kInf, 0.0, 0.5),
        });
    }
    // 2^-140 is 512 of the smallest float steps. Over pi that is 162.97 steps, so the correctly
    // rounded result is the subnormal with 163 steps.
    run_table("atan2pi", Elem::f32, {b32(0x1p-149f, 1.0f, 0), b32(1.0f, 0x1p-149f, F(0.5f)),
                                     b32(0x1p-140f, 1.0f, correct("atan2pi", Elem::f32, F(0x1p-140f), F(1.0f)))});
    // Here y/x can itself be subnormal: 2^-1000 / 2^40 is 2^-1040 and 1 / 2^1023 is 2^-1023. The
    // results have fewer significant bits than a normal double, and the reference is rounded at
    // that coarser spacing.
    run_table("atan2pi", Elem::f64, {
        b64(0x1p-1074, 1.0, 0), b64(0x1p-1000, 0x1p-1070, D(0.5)),
        b64(0x1p-1000, 0x1p40, correct("atan2pi", Elem::f64, D(0x1p-1000), D(0x1p40))),
        b64(1.0, 0x1p1023, correct("atan2pi", Elem::f64, D(1.0), D(0x1p1023))),
        b64(-1.0, 0x1p1023, correct("atan2pi", Elem::f64, D(-1.0), D(0x1p1023))),
    });
}

// A NaN wins over every other rule; with two NaNs, y's.
TEST(Atan2, NaNRules) {
    for (const char* s : {"atan2", "atan2pi"}) {
        // The payloads 0x11 for y and 0x22 for x show which NaN came back. Rows pairing a NaN with
        // zero or infinity check that the shortcuts for those values do not hide it, and signaling
        // inputs must come back quieted.
        both(s, Elem::f32, {
            b32(f32(0x7fc00011), f32(0x7fc00022), 0x7fc00011), b32(f32(0x7f800011), f32(0xffc00022), 0x7fc00011),
            b32(1.0f, f32(0xff800022), 0xffc00022), b32(f32(0x7fc00011), kInfF, 0x7fc00011), b32(kInfF, f32(0x7fc00022), 0x7fc00022),
            b32(0.0f, f32(0x7fc00022), 0x7fc00022), b32(f32(0x7fc00011), -0.0f, 0x7fc00011),
        });
        both(s, Elem::f64, {
            b64(f64(0x7ff8000000000011ull), f64(0x7ff8000000000022ull), 0x7ff8000000000011ull),
            b64(f64(0x7ff0000000000011ull), f64(0xfff8000000000022ull), 0x7ff8000000000011ull),
            b64(1.0, f64(0xfff0000000000022ull), 0xfff8000000000022ull),
            b64(0.0, f64(0x7ff8000000000022ull), 0x7ff8000000000022ull),
            b64(f64(0x7ff8000000000011ull), kInf, 0x7ff8000000000011ull),
        });
    }
}

// The lane-mask bounds of atan2 and atan2pi, on both sides (native lanes
// show which side they took: the fast path's error is far above the
// routine's), and the routines' case borders reached through a flagged
// argument.
TEST(Atan2, MaskBoundsAndRoutineBorders) {
    for (const char* s : {"atan2", "atan2pi"}) {
        std::vector<std::vector<Bits>> a32(2), a64(2);
        // Each call appends to both columns, which keeps y and x at the same index. The filter
        // further down relies on this pairing.
        auto p32 = [&](Bits y, Bits x) { a32[0].push_back(y); a32[1].push_back(x); };
        auto p64 = [&](Bits y, Bits x) { a64[0].push_back(y); a64[1].push_back(x); };
        // 0x01000000 is 2^-125, the first unflagged magnitude, and 0x7d000000 is 2^123, the first
        // flagged one at the top. The partners 0.75 and -1.5 are well inside the range, so the
        // value under test alone decides the flag.
        for (Bits m : {0x01000000u, 0x00ffffffu, 0x007fffffu, 0x7d000000u, 0x7cffffffu}) {
            p32(m, F(0.75f)), p32(F(0.75f), m), p32(m | 0x80000000u, F(-1.5f));
        }
        // The same bounds for f64: 2^-1020 and 2^993, each with its neighbour below.
        for (Bits m : {0x0030000000000000ull, 0x002fffffffffffffull, 0x7e00000000000000ull, 0x7dffffffffffffffull}) {
            p64(m, D(0.75)), p64(D(0.75), m), p64(m | 0x8000000000000000ull, D(-1.5));
        }
        // Exponent differences -54/-53, 53/54, 73/74 with a flagged partner,
        // the table threshold 0.125 and a capped index.
        for (int k : {-55, -54, -53, 52, 53, 54, 73, 74, 75}) {
            // A negative k lowers y's exponent and a positive k lowers x's, so the exponents
            // differ by k while the larger one stays at 994, above the 2^993 bound. For k = -54, y
            // is 1.25 * 2^940 and x is 2^994, so the lane is flagged through x.
            p64(D(ldexp(1.25, 994 + (k < 0 ? k : 0))), D(ldexp(1.0, 994 - (k > 0 ? k : 0))));
            // The same magnitudes with x negative: a small ratio now gives an angle near pi
            // instead of one near zero.
            p64(D(ldexp(1.25, 994 + (k < 0 ? k : 0))), D(-ldexp(1.0, 994 - (k > 0 ? k : 0))));
        }
        // 2^993 / 2^996 is exactly 0.125, and the second pair falls one step below it. The divisor
        // 2^996 keeps all three pairs flagged.
        p64(D(0x1p993), D(0x1p996)), p64(D(nextafter(0x1p993, 0)), D(0x1p996)), p64(D(-0x1p993), D(-0x1p996));
        p64(D(0x1p-1000), D(0x1p-1074)), p64(D(0x1p-1000), D(-0x1p-1060)), p64(D(0x1p-1074), D(0x1p-1074));
        p64(D(0x1p-1060), D(0x1p-1070)), p64(D(3e-320), D(-1e-310)), p64(D(1e-310), D(1e300));
        for (int k : {-25, -24, 24, 25, 30}) {
            // The f32 version of the exponent sweep. The larger operand stays at 2^124 or above,
            // past the 2^123 bound, so these lanes are flagged too.
            p32(F(ldexp(1.25f, 124 + (k < 0 ? k : 0))), F(ldexp(1.0f, 124 - (k > 0 ? k : 0))));
        }
        p32(F(1e-40f), F(3e-39f)), p32(F(0x1p-149f), F(0x1p-126f)), p32(F(-0x1p123f), F(0x1p126f));
        within(s, Elem::f32, Cls::full, a32, 6.0);
        within(s, Elem::f64, Cls::full, a64, 6.0);
        // Flagged lanes get the routine's value in the native class too.
        std::vector<std::vector<Bits>> f32v(2), f64v(2);
        for (size_t i = 0; i < a32[0].size(); ++i) {
            // Repeats the lane mask: with the sign removed, a lane is flagged if either argument
            // is below 2^-125 or at least 2^123. So 0x00ffffff is kept and 0x01000000 is kept only
            // when its partner is flagged. If the kernels' bounds change, this test must change
            // with them.
            const bool fl = [&](Bits b) { const uint32_t m = uint32_t(b) & 0x7fffffffu; return m < 0x01000000u || m >= 0x7d000000u; }(a32[0][i]) ||
                            [&](Bits b) { const uint32_t m = uint32_t(b) & 0x7fffffffu; return m < 0x01000000u || m >= 0x7d000000u; }(a32[1][i]);
            if (fl) f32v[0].push_back(a32[0][i]), f32v[1].push_back(a32[1][i]);
        }
        for (size_t i = 0; i < a64[0].size(); ++i) {
            // For f64 the high word is enough, since both bounds have a zero low word:
            // 0x002fffffffffffff has the high word 0x002fffff and counts as flagged.
            auto fl1 = [](Bits b) { const uint32_t h = uint32_t(b >> 32) & 0x7fffffffu; return h < 0x00300000u || h >= 0x7e000000u; };
            if (fl1(a64[0][i]) || fl1(a64[1][i])) f64v[0].push_back(a64[0][i]), f64v[1].push_back(a64[1][i]);
        }
        for (Cls c : {Cls::full, Cls::native}) {
            // The limit drops from 6 ulps to 1 for the flagged lanes. In the native class this
            // proves the routing, because a lane left on the fast path would miss it.
            within(s, Elem::f32, c, f32v, 1.0);
            within(s, Elem::f64, c, f64v, 1.0);
        }
    }
}

// Odd symmetry, bit for bit: in x for the one-argument functions that carry
// the sign through (asin, atan, asinpi, atanpi), in y for atan2 and atan2pi.
TEST(Invtrig, OddSymmetry) {
    // The fixed seed repeats the same arguments on each run, so a failure can be reproduced.
    Rng g(17);
    for (Elem e : {Elem::f32, Elem::f64}) {
        std::vector<Bits> xs, ys;
        for (int i = 0; i < 2000; ++i) {
            Bits b = random_value(e, g);
            // Skipping a NaN before either push keeps xs and ys the same length. ys may still hold
            // NaNs, which are filtered out later.
            if (isnan(value_of(e, b))) continue;
            // Clearing the sign makes xs the non-negative half; nx below is the same list with the
            // sign set.
            xs.push_back(b & (e == Elem::f32 ? 0x7fffffffull : 0x7fffffffffffffffull));
            ys.push_back(random_value(e, g));
        }
        const Bits sb = e == Elem::f32 ? 0x80000000ull : 0x8000000000000000ull;
        std::vector<Bits> nx;
        for (Bits b : xs) nx.push_back(b | sb);
        for (Cls c : {Cls::full, Cls::native}) {
            for (const char* s : {"asin", "atan", "asinpi", "atanpi"}) {
                const auto p = eval(s, e, c, {xs}), n = eval(s, e, c, {nx});
                // NaN results are left out because asin and asinpi return the same NaN for x and
                // -x outside [-1, 1], where a flipped sign bit would not match.
                for (size_t i = 0; i < xs.size(); ++i)
                    if (!isnan(value_of(e, p[i]))) ASSERT_EQ(n[i], p[i] ^ sb) << s << " " << show(e, xs[i]);
            }
            for (const char* s : {"atan2", "atan2pi"}) {
                std::vector<Bits> yy, ny, xx;
                // The magnitudes now serve as y, and the second random list, with its own signs,
                // as x. Pairs with a NaN x are dropped, because that NaN is returned with its own
                // sign whatever the sign of y.
                for (size_t i = 0; i < xs.size(); ++i)
                    if (!isnan(value_of(e, ys[i]))) yy.push_back(xs[i]), ny.push_back(nx[i]), xx.push_back(ys[i]);
                const auto p = eval(s, e, c, {yy, xx}), n = eval(s, e, c, {ny, xx});
                for (size_t i = 0; i < yy.size(); ++i) ASSERT_EQ(n[i], p[i] ^ sb) << s << " " << show(e, yy[i]) << ", " << show(e, xx[i]);
            }
        }
    }
}

// More known values: the ones that hold for any approximation exactly, the
// others within an ulp of the known value.
TEST(Invtrig, MoreKnownValues) {
    // The correctly rounded 1/3 is 0x3eaaaaab, so acospi(0.5) is pinned one unit below it, while
    // the value for -0.5 is the rounded 2/3.
    run_table("acospi", Elem::f32, {c32(0.5f, 0x3eaaaaaa), c32(-0.5f, 0x3f2aaaab)});
    // The native values are far from 1/6: 0.16667679 is too large by 6e-5 of its size. The acospi
    // rows that follow are consistent with it: 0.5 - 0.16667679 = 0.33332321.
    run_table("asinpi", Elem::f32, {c32(0.5f, F(0.16667679f)), c32(-0.5f, F(-0.16667679f)), c32(1e-30f, F(3.18320015e-31f))}, {}, Cls::native);
    run_table("acospi", Elem::f32, {c32(0.5f, F(0.33332321f)), c32(-0.5f, F(0.66667676f))}, {}, Cls::native);
    run_table("atan", Elem::f32, {c32(1.0f, F(0.78531599f)), c32(-1.0f, F(-0.78531599f)), c32(0.75f, F(0.643379569f)),
                                  c32(1e30f, 0x3fc90fdb), c32(-1e30f, 0xbfc90fdb)}, {}, Cls::native);
    run_table("atan", Elem::f64, {c64(1e-200, D(9.9999999759644048e-201)), c64(1.0, D(0.78539816219345604)),
                                  c64(1e300, D(1.5707963267948966)), c64(-1e39, D(-1.5707963267948966))}, {}, Cls::native);
    // With x = 1, 2^-125 is just inside the fast range and 2^-126 just outside it, and both must
    // return y itself.
    run_table("atan2", Elem::f32, {b32(3.0f, 4.0f, 0x3f24bc7d), b32(-3.0f, -4.0f, F(-2.49809170f)), b32(0x1p-125f, 1.0f, F(0x1p-125f)),
                                   b32(0x1p-126f, 1.0f, F(0x1p-126f)), b32(1.0f, 0.0f, 0x3fc90fdb)});
    // Both arguments of the first pair are unflagged, yet their quotient of 2^-247 is too small
    // for a float. The result must still be pi in both classes.
    both("atan2", Elem::f32, {b32(0x1p-125f, -0x1p122f, 0x40490fdb), b32(0x1p-126f, 1.0f, F(0x1p-126f))});
    run_table("atan2", Elem::f64, {b64(3.0, 4.0, D(0.64350110879328448)), b64(-3.0, -4.0, D(-2.4980915447965089)),
                                   b64(0x1p-1020, 1.0, D(0x1p-1020)), b64(1.0, 0x1p992, D(0x1p-992))});
    // 2^-1021 is flagged and goes to the routine. In the last pair both arguments are within the
    // bounds, but the quotient 2^-2012 underflows and the angle is pi.
    both("atan2", Elem::f64, {b64(0x1p-1021, 1.0, D(0x1p-1021)), b64(1e-300, -1.0, 0x400921fb54442d18ull),
                              b64(0x1p-1020, -0x1p992, 0x400921fb54442d18ull)});
    both("atan2pi", Elem::f64, {b64(1e-300, -1.0, D(1.0)), b64(1.0, 0.0, D(0.5)), b64(0.0, 1.0, 0), b64(0x1p993, 1.0, D(0.5))});
    both("atan2pi", Elem::f32, {b32(1.0f, 0.0f, F(0.5f)), b32(0.0f, 1.0f, 0)});
    // f64 full precision through the approximation's branch: within an ulp.
    struct K { const char* s; double x, r; };
    // For the last double below 1, x = 1 - 2^-53, acos is about sqrt(2 * 2^-53) = 2^-26, and asin
    // is pi/2 less that amount, 1.5707963118937354.
    for (const K& k : {K{"asin", nextafter(1.0, 0), 1.5707963118937354}, K{"acos", nextafter(1.0, 0), 0x1p-26},
                       K{"asin", 0.5, 0.52359877559829893}, K{"acos", 0.5, 1.0471975511965976}}) {
        const auto g = eval(k.s, Elem::f64, Cls::full, {{D(k.x)}});
        // The tolerance is the distance from the known value to the next double above it, so the
        // check does not depend on the ulps helper.
        EXPECT_LE(fabs(value_of(Elem::f64, g[0]) - k.r), fabs(nextafter(k.r, INFINITY) - k.r)) << k.s << "(" << k.x << ")";
    }
    // 0.99999994f is 1 - 2^-24. It survives the trip through double unchanged, so the cast back
    // gives the same float.
    for (const K& k : {K{"asin", 0.5, 0.523598790}, K{"acos", 0.5, 1.04719758}, K{"asin", double(0.99999994f), 1.57045114}}) {
        const auto g = eval(k.s, Elem::f32, Cls::full, {{F(float(k.x))}});
        const float want = float(k.r);
        EXPECT_LE(fabsf(float(value_of(Elem::f32, g[0])) - want), nextafterf(want, INFINITY) - want) << k.s << "f(" << k.x << ")";
    }
}

} // namespace
