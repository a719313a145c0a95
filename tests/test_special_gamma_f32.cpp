// f32 tgamma, lgamma and lgammar: every lane goes to the routines.  Known
// values and both sides of every boundary of the routines' paths, the poles,
// the signs, the statuses and the flags, the pad lane, lgammar's sign vector,
// the sub-routines of the log-gamma core, accuracy against MPFR on a sample
// of all f32 patterns, and every width under 64-, 53- and 24-bit x87
// precision control (the same bits, the control word given back unchanged).
#include <math.h>
#include <mpfr.h>

#include <string>
#include <vector>

#include "tests/support/tables.h"
#include "tools/abi/batch.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

// The routines are internal to the library; the test compiles its own copy
// to read their statuses and to call the sub-routines.
#include "special/gamma_f32_routines.cpp"

namespace {

using namespace nepa;
using namespace nepa::test;
using C = Case;

// Checks compare through these bits because float equality treats -0 and +0 as equal and can never
// match a NaN, while the tables below fix the sign of zero and the NaN payload.
uint32_t s(float v) { return __builtin_bit_cast(uint32_t, v); }
float F(uint32_t b) { return __builtin_bit_cast(float, b); }

// Masks for the sticky exception flags in MXCSR; bit 0, written as a plain 1 further down, is the
// invalid-operation flag.
constexpr uint32_t kDivZero = 4, kOverflow = 8, kUnderflow = 16;

// Exact references: Gamma(x) and ln|Gamma(x)| (with the sign) rounded to f32.
struct Ref {
    // Scratch shared by both methods: x takes the argument, y the reference. Each call overwrites
    // both, so a Ref serves one call at a time and one thread, and it must not be copied, since
    // two destructors would clear the same limbs.
    mpfr_t x, y;
    Ref() { mpfr_inits2(96, x, y, (mpfr_ptr)0); }
    ~Ref() { mpfr_clears(x, y, (mpfr_ptr)0); }
    // An f32 fits exactly in 96 bits, so the reference is rounded only once, in mpfr_gamma, far
    // below an f32 ulp.
    double tgamma_ulp(float got, float a) {
        mpfr_set_flt(x, a, MPFR_RNDN);
        mpfr_gamma(y, x, MPFR_RNDN);
        return acc::ulp_error(got, y);
    }
    // MPFR stores the sign of Gamma(a) through the pointer, +1 or -1. It leaves the sign undefined
    // for NaN, -Inf and negative integers, so callers must not rely on it there.
    double lgamma_ulp(float got, float a, int* sign) {
        mpfr_set_flt(x, a, MPFR_RNDN);
        mpfr_lgamma(y, sign, x, MPFR_RNDN);
        return acc::ulp_error(got, y);
    }
};

// Runs the width-1 export on one value and returns lane 0. The options let a test set the x87
// control word for the call.
float call1(const char* name, float x, const nepa::abi::CallOptions& o = {}) {
    const auto r = call_checked(find(name), {pack(std::vector<float>{x}, 1)}, o);
    return unpack<float>(r.outs.at(0))[0];
}
// lgammar at width 1: the value and the sign written through the pointer.
std::pair<float, int32_t> callr(float x, const nepa::abi::CallOptions& o = {}) {
    // The export returns only the value in its result lanes; the sign has to be read back from the
    // four bytes stored behind the pointer argument.
    const auto r = call_checked(find("__ocl_nepa_w5_lgammarf1"), {pack(std::vector<float>{x}, 1)}, o);
    int32_t sg;
    memcpy(&sg, r.ptr_out.data(), 4);
    return {unpack<float>(r.outs.at(0))[0], sg};
}

// ---------------------------------------------------------------------------
// tgamma
TEST(TgammaF32, ExactAndSpecialValues) {
    // qn is a positive quiet NaN, dn the negative one that x86 produces for an invalid operation.
    // Domain errors must give dn, whereas a NaN argument keeps its own sign and payload and only
    // has the quiet bit set: 0x7fa00001 becomes 0x7fe00001.
    const Bits qn = 0x7fc00000, dn = 0xffc00000;
    // Rows are {argument bits}, expected bits. 0x00200000 is 2^-128, whose reciprocal 2^128 is
    // already beyond f32, so Gamma is infinite with the argument's sign. Between -n-1 and -n Gamma
    // is negative for even n and positive for odd n, which fixes the zeros: -42.5 gives -0 and
    // -43.5 gives +0.
    run_table("tgamma", Elem::f32, {
        C{{s(1)}, s(1)}, C{{s(2)}, s(1)}, C{{s(3)}, s(2)}, C{{s(4)}, s(6)}, C{{s(5)}, s(24)}, C{{s(8)}, s(5040)},
        C{{s(0.0f)}, 0x7f800000}, C{{s(-0.0f)}, 0xff800000},
        C{{0x00200000}, 0x7f800000}, C{{0x80200000}, 0xff800000}, C{{1}, 0x7f800000},
        C{{0x420c2910}, 0x7f800000}, C{{0x7f7fffff}, 0x7f800000}, C{{0x7f800000}, 0x7f800000},
        C{{0xff800000}, dn}, C{{s(-1)}, dn}, C{{s(-2)}, dn}, C{{s(-35)}, dn}, C{{s(-8388608)}, dn}, C{{0xff7fffff}, dn},
        C{{qn}, qn}, C{{0x7fa00001}, 0x7fe00001}, C{{0xff812345}, 0xffc12345},
        // negative integers from 2^22 on, where the shifter cannot round
        C{{0xcafe1a6a}, dn}, C{{s(-4194305.0f)}, dn}, C{{s(-4194304.0f)}, dn}, C{{s(-8388607.0f)}, dn},
        C{{s(-4194304.5f)}, s(-0.0f)}, C{{s(-4194305.5f)}, s(0.0f)},
        C{{s(-43.5f)}, s(0.0f)}, C{{s(-44.5f)}, s(-0.0f)}, C{{s(-42.5f)}, s(-0.0f)}, C{{s(-40.5f)}, s(-0.0f)},
        C{{s(-40.001708984375f)}, 0x80000001},
    });
}

TEST(TgammaF32, PathBoundariesAgainstMpfr) {
    Ref ref;
    // Hex entries are the last arguments before a special case takes over: 0x420c290f is one step
    // below the overflow bound, and 0x00200001 one step above 2^-128, where the reciprocal is
    // still finite.
    const float xs[] = {0.5f, -0.5f, -1.5f, F(0x420c290f), F(0x00200001), F(0x80200001), F(0x00300000), F(0x80300000),
                        F(0x007fffff), F(0x00800000), -34.5f, -40.0001f, -39.999f, -40.5f, -42.9999f, -43.0001f,
                        16, 24, 32, 7.999999f, 8.000001f, 15.99999f, 31.99999f, 34.99999f, 35.0f, 1.75f, 1.7499999f,
                        1.5f, 1.4999999f, 1.25f, 1.2499999f, 1.0000001f, 0.9999999f, 0.75f, 0.25f, 1e-10f, -1e-10f,
                        1.9999999f, 2.0000002f, -0.9999999f, -1.0000001f, -1.9999999f, -2.0000002f, 1.4616321f,
                        -2.5f, -3.5f, -10.5f, -20.25f, -33.75f, 10.1f, 20.7f, 30.3f};
    for (float x : xs) {
        const float g = call1("__ocl_nepa_w5_tgammaf1", x);
        EXPECT_LE(ref.tgamma_ulp(g, x), 4.0) << "tgamma(" << x << " = 0x" << std::hex << s(x) << ") = " << g;
    }
    // Masking leaves the exponent field. 0x7f000000 is the top finite binade, from 2^127 up, and
    // an infinity would show 0x7f800000 instead.
    EXPECT_EQ(s(call1("__ocl_nepa_w5_tgammaf1", F(0x420c290f))) & 0x7f800000u, 0x7f000000u);  // finite, near 3.4e38
    // Comparing with t < 0 also rejects -0, so a subnormal result flushed to zero fails here.
    const float t = call1("__ocl_nepa_w5_tgammaf1", -34.5f);
    EXPECT_TRUE(t < 0 && t > -1.2e-38f) << t;  // subnormal, negative
}

TEST(TgammaF32, StatusesAndFlags) {
    struct S { uint32_t x; int st; };
    // Adjacent patterns pin down where a status changes: 0x00200000 overflows and 0x00200001 does
    // not, 0x420c290f is ok and 0x420c2910 overflows. At -42.5 the status is still ok although the
    // value table expects -0 there; underflow is reported at -43.5.
    for (const S& c : {S{0x7fc00000, ok}, S{0x7f800000, ok}, S{0xff800000, domain}, S{0, pole}, S{0x80000000, pole},
                       S{0x00200000, overflow}, S{0x00200001, ok}, S{s(-1), domain}, S{s(-8388608), domain},
                       S{0xcb000000, domain}, S{s(-43.5f), underflow}, S{s(-44.5f), underflow}, S{s(-42.5f), ok},
                       S{0x420c2910, overflow}, S{0x420c290f, ok}, S{s(1.5f), ok}}) {
        float x = F(c.x), r = 0;
        EXPECT_EQ(special::tgammaf_special(&x, &r), c.st) << std::hex << c.x;
    }
    // The low six bits of MXCSR are the exception flags; the mask drops the exception masks and
    // the rounding control above them.
    auto flags = [](uint32_t x) { return call_checked(find("__ocl_nepa_w5_tgammaf1"), {pack(std::vector<float>{F(x)}, 1)}).st.mxcsr_out & 0x3f; };
    EXPECT_TRUE(flags(0) & kDivZero);
    EXPECT_TRUE(flags(0x420c2910) & kOverflow);
    EXPECT_TRUE(flags(0x00200000) & kOverflow);
    EXPECT_TRUE(flags(s(-43.5f)) & kUnderflow);
    EXPECT_TRUE(flags(0xff800000) & 1);
    // Gamma(3) = 2 must raise none of these four flags. Inexact and denormal are left out of the
    // check.
    EXPECT_EQ(flags(s(3.0f)) & (kDivZero | kOverflow | kUnderflow | 1), 0u);
}

// ---------------------------------------------------------------------------
// lgamma and lgammar
TEST(LgammaF32, SpecialValuesPolesAndSigns) {
    // x and r are bit patterns, sign is what lgammar must store, and st is the status both
    // routines must return.
    struct V { uint32_t x, r; int32_t sign; int st; };
    // The sign is 1 at the negative integers, at the infinities and for NaN; only -0 gives -1 in
    // this table. From 2^23 up in magnitude every f32 is an integer, so 0xff7fffff and 0xcb000001
    // are poles too.
    const V vs[] = {
        {s(1), 0, 1, ok}, {s(2), 0, 1, ok},
        {0, 0x7f800000, 1, pole}, {0x80000000, 0x7f800000, -1, pole},
        {s(-1), 0x7f800000, 1, pole}, {s(-2), 0x7f800000, 1, pole}, {s(-8388608), 0x7f800000, 1, pole},
        {0xff7fffff, 0x7f800000, 1, pole}, {0xcb000001, 0x7f800000, 1, pole},
        {0x7f800000, 0x7f800000, 1, ok}, {0xff800000, 0x7f800000, 1, ok},
        {0x7fc00000, 0x7fc00000, 1, ok}, {0xff812345, 0xffc12345, 1, ok},
        {0x7c44af8e, 0x7f800000, 1, overflow}, {0x7f7fffff, 0x7f800000, 1, overflow},
        {s(8192), s(65621.8125f), 1, ok},
    };
    for (const V& v : vs) {
        float x = F(v.x), r = 0, r2 = 0;
        // 7 is not a possible sign, so a path that returns without storing one fails the
        // comparison below.
        int32_t sg = 7;
        EXPECT_EQ(special::lgammaf_special(&x, &r), v.st) << std::hex << v.x;
        EXPECT_EQ(special::lgammarf_special(&x, &r2, &sg), v.st) << std::hex << v.x;
        EXPECT_EQ(s(r), v.r) << std::hex << v.x;
        EXPECT_EQ(s(r2), v.r) << std::hex << v.x;
        EXPECT_EQ(sg, v.sign) << std::hex << v.x;
        // The locally compiled routines and the library's exports are held to the same expected
        // bits, so a difference between the two copies shows up here.
        EXPECT_EQ(s(call1("__ocl_nepa_w5_lgammaf1", x)), v.r) << std::hex << v.x;
        const auto kr = callr(x);
        EXPECT_EQ(s(kr.first), v.r) << std::hex << v.x;
        EXPECT_EQ(kr.second, v.sign) << std::hex << v.x;
    }
    auto flags = [](uint32_t x) { return call_checked(find("__ocl_nepa_w5_lgammaf1"), {pack(std::vector<float>{F(x)}, 1)}).st.mxcsr_out & 0x3f; };
    EXPECT_TRUE(flags(0) & kDivZero);
    EXPECT_TRUE(flags(s(-3)) & kDivZero);
    EXPECT_TRUE(flags(0x7c44af8e) & kOverflow);
    // One pattern below the first overflowing argument the result is still finite, so the flag
    // must stay clear.
    EXPECT_EQ(flags(0x7c44af8d) & kOverflow, 0u);
}

// Both sides of every boundary of the paths, against MPFR: the value within
// one ulp and the sign exact.
std::vector<float> boundary_args() {
    // The close-set negative values near -2.4570, -2.7477, -3.1436 and -3.9553 lie at and around
    // roots of ln|Gamma|. The result there is almost zero, so cancellation costs the most ulps.
    std::vector<float> v = {
        F(0x7c44af8d), 8192, 8191.999f, 8191.5f, 8192.5f, 4, 3.9999998f, 4.0000005f, 2.0000002f, 1.9999999f, 2.5f,
        1.75f, 1.7499999f, 1.5f, 1.4999999f, 1.25f, 1.2499999f, 1.0000001f, 0.9999999f, 0.5f, 1e-20f, F(1),
        1.4616321449683622f, 0.75f, 3, 10, 100, 1000, 5000, 1e6f, 1e20f, 1e30f,
        -0.5f, -1.5f, -0.9999999f, -1.0000001f, -1.9999999f, -2.0000002f, -2.5f, -2.9999998f, -3.0000002f, -3.5f,
        -3.9999998f, -4.0000005f, -8.5f, -8.25f, -8.75f, -8.999999f, -9.000001f, -9.5f, -100.5f, -8191.5f, -8191.999f,
        -8192.5f, -8192.25f, -1e6f - 0.5f, -8388607.5f, -4194304.5f, F(0x80000001), -1e-20f,
        -2.7476776f, -2.7476878f, -2.4570248f, -2.4570198f, -2.4570298f, -3.9553142f, -3.9552564f, -3.9552945f,
        -3.1435809f, -3.1435759f, -3.1435859f,
    };
    // Gives the eleven powers of two from 4 to 4096, each with its f32 neighbour just below.
    for (int b = 4; b <= 4096; b *= 2) {
        v.push_back(float(b));
        v.push_back(nextafterf(float(b), 0));
    }
    // every f32 in and just outside the root window of row 0, table A
    for (float x = -2.7476878f; x <= -2.7476776f; x = nextafterf(x, 0)) v.push_back(x);
    return v;
}

TEST(LgammaF32, PathBoundariesAgainstMpfr) {
    Ref ref;
    int in_window = 0;
    for (float x : boundary_args()) {
        // The window's edges are doubles that need not be f32 values, so the argument is widened
        // before the comparison.
        const double xd = x;
        if (-2.7476876467274125 < xd && xd < -2.7476776467274129) ++in_window;
        int sign = 0;
        const float g = call1("__ocl_nepa_w5_lgammaf1", x);
        EXPECT_LE(ref.lgamma_ulp(g, x, &sign), acc::bound_of("lgamma", Elem::f32, Cls::full).ulps) << "lgamma(" << x << " = 0x" << std::hex << s(x) << ") = " << g;
        const auto r = callr(x);
        // lgamma and lgammar must agree bit for bit, not merely both stay within the bound.
        EXPECT_EQ(s(r.first), s(g));
        EXPECT_EQ(r.second, sign < 0 ? -1 : 1) << x;
    }
    // Guards the sample itself: the window is 1e-5 wide and f32 values there lie 2^-22, about
    // 2.4e-7, apart, which makes 42. Another count means the loop in boundary_args no longer
    // covers the window.
    EXPECT_EQ(in_window, 42);
    EXPECT_EQ(s(call1("__ocl_nepa_w5_lgammaf1", -2.7476826f)) & 0x80000000u, 0x80000000u);  // below the zero
    // Near zero Gamma(x) is about 1/x, so the smallest subnormal, 2^-149, gives 149 ln 2 =
    // 103.279.
    EXPECT_NEAR(call1("__ocl_nepa_w5_lgammaf1", F(1)), 103.27893f, 1e-4);
    // Gamma(-0.5) is -2 sqrt(pi), about -3.5449, and the log of its magnitude is 1.26551.
    EXPECT_NEAR(call1("__ocl_nepa_w5_lgammaf1", -0.5f), 1.2655121f, 1e-6);
}

// The private sub-routines.
TEST(LgammaF32, SubRoutines) {
    using L = special::LgammaF32<0>;
    // Ties go to the even neighbour: -2.5 to -2, but -3.5 to -4.
    EXPECT_EQ(L::rint(-2.5f), -2.0f);
    EXPECT_EQ(L::rint(-3.5f), -4.0f);
    // Compared as bits because the result must be -0, which equals +0 as a float.
    EXPECT_EQ(s(L::rint(-0.5f)), 0x80000000u);
    EXPECT_EQ(L::rint(-0.75f), -1.0f);
    EXPECT_EQ(L::rint(2.5f), 2.0f);
    // The largest f32 with a fractional part; the tie goes up to 2^23, the even neighbour.
    EXPECT_EQ(L::rint(8388607.5f), 8388608.0f);
    EXPECT_EQ(s(L::ceil(-0.25f)), 0x80000000u);
    EXPECT_EQ(L::ceil(-1.5f), -1.0f);
    // From 2^22 to 2^23 neighbouring f32 values are 0.5 apart, so this argument and the next test
    // ceil on both sides of that change in spacing.
    EXPECT_EQ(L::ceil(-4194304.5f), -4194304.0f);
    EXPECT_EQ(L::ceil(-4194303.5f), -4194303.0f);
    EXPECT_EQ(L::ceil(0.25f), 1.0f);
    EXPECT_EQ(L::log(1.0), 0.0);
    // within an ulp of ln v on every path
    mpfr_t a, b;
    mpfr_inits2(100, a, b, (mpfr_ptr)0);
    // Values come in pairs around 1 - 2^-13, 1 + 2^-13, 1 - 2^-6, 1 + 2^-6 and 1.71875. The
    // extremes include the smallest normal double.
    for (double v : {0.9998779296875, 0.9998779296874999, 1.0001220703124, 1.0001220703125, 0.984375, 0.984374999,
                     1.015625, 1.0156249999, 1.3, 1.71875, 1.7187499999, 1.5, 2.0, 1e-300, 1e300, 3.0, 0.1, 2.2250738585072014e-308}) {
        mpfr_set_d(a, v, MPFR_RNDN);
        mpfr_log(b, a, MPFR_RNDN);
        EXPECT_LE(acc::ulp_error(L::log(v), b), 1.0) << v;  // 1.0156 .. 1.71875 too: the table path
    }
    mpfr_clears(a, b, (mpfr_ptr)0);
    // The argument is where Gamma has its minimum for positive x, so the expected value is the
    // lowest that ln Gamma takes there.
    EXPECT_EQ(double(L::core(1.4616321449683622L)), -0.12148629053584961);
    // At the start of each octave, 4, 8, up to 4096, core must return the first entry of row k
    // exactly, with no error from the rest of the evaluation.
    for (int k = 0; k < 11; ++k) EXPECT_EQ(double(L::core((long double)(4 << k))), L::K.BR[k][0]) << k;
    // the extended constant against its decimal
    EXPECT_EQ(L::K.C, 0.918938533204672741803L);
}

TEST(LgammaF32, Tables) {
    const auto& K = special::LgammaF32<0>::K;
    // Entries are compared as integers, so a change in the last bit is caught. The first and last
    // entries of both tables are among those checked; LOG has two words for each RCP entry.
    EXPECT_EQ(K.RCP[0], 0x3f7f8000u);
    EXPECT_EQ(K.RCP[1], 0x3f7e8000u);
    EXPECT_EQ(K.RCP[128], 0x3f2a8000u);
    EXPECT_EQ(K.RCP[255], 0x3f002000u);
    EXPECT_EQ(K.LOG[1], 0x3f60040100000000ull);
    EXPECT_EQ(K.LOG[0], 0x3e0575622779c19cull);
    EXPECT_EQ(K.LOG[3], 0x3f78121200000000ull);
    EXPECT_EQ(K.LOG[2], 0x3df4586b540e0a5dull);
    EXPECT_EQ(K.LOG[511], 0x3fe6264300000000ull);
    EXPECT_EQ(K.LOG[510], 0x3e9fd9f2e85e3147ull);
    EXPECT_EQ(memcmp(&special::LgammaF32<0>::K, &special::LgammaF32<1>::K, sizeof K), 0);
    // Each instantiation must own its block: the same bytes as the other's, at a different
    // address.
    EXPECT_NE(&special::LgammaF32<0>::K, &special::LgammaF32<1>::K);
}

// lgamma under the caller's precision control: 64, 53 and 24 bits all within
// bound, the signs exact.
TEST(LgammaF32, PrecisionControl) {
    Ref ref;
    // A fixed seed makes every run test the same arguments, so a failure can be repeated.
    Rng g(5);
    std::vector<float> xs = boundary_args();
    for (int i = 0; i < 1500; ++i) {
        // Drawing the bit pattern rather than the value spreads the arguments evenly over the
        // binades. The sum stays below 0x46000000, which leaves bit 31 free for the random sign.
        const uint32_t e = 0x30000000u + g.below(0x16000000u);  // 2^-31 .. 2^13 in magnitude
        xs.push_back(F(e | (g.below(2) << 31)));
    }
    // Bits 8 and 9 of the x87 control word select the precision: 3 is 64 bits, 2 is 53 and 0 is
    // 24. All three words mask the exceptions and round to nearest.
    for (uint16_t cw : {uint16_t(0x037f), uint16_t(0x027f), uint16_t(0x007f)}) {
        nepa::abi::CallOptions o;
        o.fcw = cw;
        const double bound = acc::bound_of("lgammar", Elem::f32, Cls::full).ulps;
        int bad = 0;
        for (float x : xs) {
            const auto r = callr(x, o);
            int sign = 0;
            const double u = ref.lgamma_ulp(r.first, x, &sign);
            // bad goes up only when the value or the sign is wrong, and only the first five
            // failures for a control word are printed.
            if ((u > bound || r.second != (sign < 0 ? -1 : 1)) && ++bad <= 5)
                ADD_FAILURE() << "fcw " << std::hex << cw << std::dec << ": lgammar(" << x << ") = " << r.first << " (" << u
                              << " ulp), sign " << r.second;
        }
    }
}

// Every width of the three functions under the caller's precision control:
// 24, 53 and 64 bits give the same bits, and a rounding control below a
// 24-bit precision is still the one that rounds the result.  The control
// word comes back unchanged from every call.
std::vector<float> precision_sample() {
    std::vector<float> v = {F(0x3f800001), F(0x3f7fff7a), F(0x3f800002), -0.5f, -1.5f, -2.5f, -2.7476826f, -3.1435809f,
                            -8.5f, -9.5f, -100.5f, -8192.5f, -8388607.5f, 0.5f, 1.4616321f, 2.5f, 3.5f, 8191.999f,
                            8192.5f, 1e6f, F(1), F(0x80000001)};
    for (float c : {1.0f, 2.0f}) {
        // ln Gamma is zero at 1 and at 2, so the neighbours on both sides have tiny results in
        // which a loss of precision shows first. The offsets from 2^-8 to 2^-22 then reach further
        // out.
        float lo = c, hi = c;
        for (int k = 0; k < 64; ++k) v.push_back(lo = nextafterf(lo, 0)), v.push_back(hi = nextafterf(hi, 8));
        for (int j = 8; j <= 22; ++j) v.push_back(c + ldexpf(1, -j)), v.push_back(c - ldexpf(1, -j));
    }
    // Points close to the poles on both sides. Even at -12, where neighbours are up to 2^-20
    // apart, about 9.5e-7, an offset of 1e-6 still rounds to a value other than the integer.
    for (int n = 1; n <= 12; ++n)
        for (float e : {1e-6f, 1e-3f, 0.25f}) v.push_back(-n - e), v.push_back(-n + e);
    Rng g(25);
    for (int i = 0; i < 1000; ++i) v.push_back(F(uint32_t(g.next())));                   // every pattern
    for (int i = 0; i < 1000; ++i) v.push_back(-20.0f * float(g.below(1u << 24)) * 0x1p-24f);  // (-20, 0]
    for (int i = 0; i < 1000; ++i) v.push_back(0.5f + 3.5f * float(g.below(1u << 24)) * 0x1p-24f);  // [0.5, 4)
    // The addition binds tighter than the bitwise or, so the sign bit is merged into the finished
    // magnitude.
    for (int i = 0; i < 500; ++i) v.push_back(F(0x30000000u + g.below(0x16000000u) | g.below(2) << 31));
    return v;
}

// One export over the sample at one control word: each call's result lanes
// and the bytes behind lgammar's sign pointer, appended in call order.
std::vector<uint8_t> gamma_bits(const nepa::abi::Export& x, const std::vector<float>& xs, uint16_t cw, int& breaches) {
    nepa::abi::CallOptions o;
    o.fcw = cw;
    std::vector<uint8_t> out;
    // Advances by the export's width; the last block may hold fewer lanes than that.
    for (size_t b = 0; b < xs.size(); b += size_t(x.width)) {
        std::vector<float> lanes(xs.begin() + ptrdiff_t(b), xs.begin() + ptrdiff_t(std::min(b + size_t(x.width), xs.size())));
        const auto r = nepa::abi::call(x, {pack(lanes, x.width)}, o);
        // The counter belongs to the caller and runs on across control words, so at most three
        // breaches are printed for an export.
        if ((!r.violations.empty() || r.st.fcw_out != cw) && ++breaches <= 3)
            ADD_FAILURE() << x.name << " at control word 0x" << std::hex << cw << ": " << r.violations
                          << " (control word after the call 0x" << r.st.fcw_out << ")";
        // Keeps only the lanes that came from the sample, leaving out padding, so the outputs for
        // two control words line up.
        out.insert(out.end(), r.outs.at(0).begin(), r.outs.at(0).begin() + ptrdiff_t(4 * lanes.size()));
        out.insert(out.end(), r.ptr_out.begin(), r.ptr_out.end());
    }
    return out;
}

// Each pair of words shares its rounding control, bits 10 and 11, and differs only in precision:
// 0x0f7f and 0x0c7f round toward zero, 0x077f and 0x047f round down. A mismatch can therefore come
// only from the precision setting.
TEST(GammaF32, SameBitsUnderEveryPrecisionControl) {
    const std::vector<float> xs = precision_sample();
    // {reference word (64-bit precision), word under test}
    const std::pair<uint16_t, uint16_t> words[] = {{0x037f, 0x007f}, {0x037f, 0x027f}, {0x0f7f, 0x0c7f}, {0x077f, 0x047f}};
    for (const char* stem : {"tgamma", "lgamma", "lgammar"}) {
        for (const nepa::abi::Export* x : family(stem, Elem::f32)) {
            int breaches = 0;
            for (const auto& [ref, cw] : words) {
                const auto want = gamma_bits(*x, xs, ref, breaches);
                const auto got = gamma_bits(*x, xs, cw, breaches);
                // Must stop the test on failure, because the loop below indexes both buffers by
                // the length of got.
                ASSERT_EQ(got.size(), want.size());
                int differ = 0;
                // Four bytes at a time fits both kinds of data in the buffer, the f32 results and
                // the int32 signs.
                for (size_t i = 0; i < got.size(); i += 4)
                    if (memcmp(&got[i], &want[i], 4) != 0 && ++differ <= 3) {
                        uint32_t a, b;
                        memcpy(&a, &got[i], 4);
                        memcpy(&b, &want[i], 4);
                        ADD_FAILURE() << x->name << ", control word 0x" << std::hex << cw << ": 0x" << a
                                      << " where 0x" << ref << " gives 0x" << b;
                    }
                EXPECT_EQ(differ, 0) << x->name << ", control word 0x" << std::hex << cw;
            }
        }
    }
    // the two arguments that 24-bit precision used to get most wrong
    for (uint16_t cw : {uint16_t(0x037f), uint16_t(0x027f), uint16_t(0x007f)}) {
        nepa::abi::CallOptions o;
        o.fcw = cw;
        // The argument is 1 + 2^-23, where ln Gamma is about -0.5772 * 2^-23 = -6.88e-8, the value
        // of these bits.
        EXPECT_EQ(s(call1("__ocl_nepa_w5_lgammaf1", F(0x3f800001), o)), 0xb393c466u) << std::hex << cw;
        // The argument is 1 - 134 * 2^-24, so the result is about 0.5772 * 7.99e-6 = 4.61e-6, this
        // time positive.
        EXPECT_EQ(s(call1("__ocl_nepa_w5_lgammaf1", F(0x3f7fff7a), o)), 0x369ab210u) << std::hex << cw;
        EXPECT_EQ(s(callr(F(0x3f800001), o).first), 0xb393c466u) << std::hex << cw;
    }
}

// ---------------------------------------------------------------------------
// A sample of all f32 patterns (every 4099th), against MPFR.
TEST(GammaF32, PatternSampleAgainstMpfr) {
    Ref ref;
    std::vector<uint32_t> bs;
    // The step is 4099 * 64 = 262,336 patterns, giving 16,373 arguments. The counter has 64 bits
    // because a 32-bit one would wrap and never reach 2^32.
    for (uint64_t b = 0; b < (1ull << 32); b += 4099 * 64) bs.push_back(uint32_t(b));
    const size_t n = bs.size();
    for (const char* name : {"__ocl_nepa_w5_tgammaf16", "__ocl_nepa_w5_lgammaf16", "__ocl_nepa_w5_lgammarf16"}) {
        const nepa::abi::Export& x = find(name);
        // Takes whole vectors of 16 only: 1,023 calls cover 16,368 arguments, and the last five
        // are not used.
        const auto out = nepa::abi::call_batch(x, {reinterpret_cast<const uint8_t*>(bs.data())}, n / 16);
        double worst = 0;
        for (size_t i = 0; i < n / 16 * 16; ++i) {
            float r;
            memcpy(&r, &out.outs[0][i * 4], 4);
            const float a = F(bs[i]);
            int sign = 1;
            // Index 14 is the first letter after the common prefix, t or l; index 20 is r only in
            // the lgammar name. Renaming the exports would break these tests.
            const double u = name[14] == 't' ? ref.tgamma_ulp(r, a) : ref.lgamma_ulp(r, a, &sign);
            if (!(u <= worst)) worst = u;
            // Skips NaN, negative integers and -Inf, where MPFR defines no sign. Both zeros stay
            // in, with the sign of the zero as the expected one.
            if (name[20] == 'r' && !isnan(a) && !(a < 0 && a == floorf(a)) && !(isinf(a) && a < 0)) {
                int32_t sg;
                memcpy(&sg, &out.ptr[i * 4], 4);
                ASSERT_EQ(sg, sign < 0 ? -1 : 1) << a;
            }
        }
        EXPECT_LE(worst, acc::bound_of(name[14] == 't' ? "tgamma" : name[20] == 'r' ? "lgammar" : "lgamma", Elem::f32, Cls::full).ulps)
            << name;
    }
}

} // namespace

namespace {

// Width 3: the pad lane (0.75) goes to the routines too; lgammar stores 16
// bytes through the pointer, the fourth the sign at 0.75.
TEST(GammaF32, PadLaneAtWidth3) {
    using nepa::test::call_checked;
    using nepa::test::find;
    using nepa::test::pack;
    using nepa::test::unpack;
    // The -7 in lane 3 is a pole, so if it reached the routines instead of 0.75, the checks on
    // t[3] and l[3] would fail.
    const std::vector<float> x = {-2.5f, 3.0f, NAN, -7.0f};  // lane 3 is replaced by 0.75
    const auto t = unpack<float>(call_checked(find("__ocl_nepa_w5_tgammaf3"), {pack(x, 3)}).outs.at(0));
    EXPECT_EQ(nepa::test::bits_of(t[3]), nepa::test::bits_of(1.2254167f));
    const auto r = call_checked(find("__ocl_nepa_w5_lgammarf3"), {pack(x, 3)});
    const auto l = unpack<float>(r.outs.at(0));
    EXPECT_EQ(nepa::test::bits_of(l[3]), nepa::test::bits_of(0.20328096f));
    // Must hold before the copy below, which reads 16 bytes.
    ASSERT_EQ(r.ptr_out.size(), 16u);
    int32_t s[4];
    memcpy(s, r.ptr_out.data(), 16);
    // Gamma(-2.5) is about -0.945, hence -1; the NaN in lane 2 still gets a sign of 1.
    EXPECT_EQ(s[0], -1);
    EXPECT_EQ(s[1], 1);
    EXPECT_EQ(s[2], 1);
    EXPECT_EQ(s[3], 1);
    // At the other widths the pointer receives exactly four bytes per lane; only width 3 is stored
    // as if it had four lanes.
    for (int w : {1, 2, 4, 8, 16}) {
        const auto rr = call_checked(find(export_name("lgammarf", w)), {pack(std::vector<float>(16, -0.5f), w)});
        EXPECT_EQ(rr.ptr_out.size(), size_t(4 * w)) << w;
    }
}

} // namespace
