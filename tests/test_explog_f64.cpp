// f64 exp, exp2, exp10, expm1, log, log2, log10 and log1p: known values of
// the fast paths and of the special-case routines, both sides of every lane
// mask bound, NaN payloads, and the same bits at every width.
#include <math.h>
#include <mpfr.h>

#include "tests/explog_f64_eval.h"
#include "tools/accuracy/splitmix.h"
#include "tools/accuracy/ulp.h"

using namespace nepa;
using namespace nepa::test;

namespace {

// Values written through H are exact bit patterns, so no decimal conversion can move the last bit;
// H(1), for example, is the smallest subnormal.
double H(uint64_t b) { return f64(b); }
// Steps follow the number line, not the magnitude: next_up(-1.0) lies closer to zero, while
// next_down(unf) lies further from zero and so gets past the underflow bound.
double next_up(double x) { return nextafter(x, INFINITY); }
double next_down(double x) { return nextafter(x, -INFINITY); }

// r is wanted to the last bit, not within a tolerance.
struct Case {
    double x, r;
};
// The cases share one stem and one class because eval takes a single stem and class for a whole
// batch of arguments.
struct Family {
    const char* stem;
    Cls cls;
    std::vector<Case> cases;
};

constexpr double kInf = INFINITY;
// The sign bit is set and check compares bits, so a positive quiet NaN fails a case that wants
// NaN0.
const double NaN0 = H(0xfff8000000000000ull);  // the processor's default NaN
// The smallest normal and the largest finite double; kMaxSub below is one bit pattern under kMin.
const double kMin = H(0x0010000000000000ull), kMax = H(0x7fefffffffffffffull);
const double kMaxSub = H(0x000fffffffffffffull), kMinSub = H(1);

// The arguments go through eval in one call and the results are matched by index. Comparing bits
// instead of values tells -0.0 from 0.0 and lets a NaN match when its sign and payload agree.
void check(const Family& f) {
    std::vector<double> xs;
    for (const auto& c : f.cases) xs.push_back(c.x);
    const auto got = eval(f.stem, f.cls, xs);
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_EQ(bits_of(got[i]), bits_of(f.cases[i].r))
            << f.stem << (f.cls == Cls::native ? "_native" : "") << "(" << xs[i] << " = 0x" << std::hex
            << bits_of(xs[i]) << ") = " << got[i] << " (0x" << bits_of(got[i]) << "), want " << f.cases[i].r
            << " (0x" << bits_of(f.cases[i].r) << ")" << std::dec;
}

// ---------------------------------------------------------------------------
TEST(ExpF64, KnownValues) {
    // One step further, 0x4086232b00000000, is the first flagged magnitude, which has its own test
    // below.
    const double top = H(0x4086232affffffffull);  // 708.3959960937499, last unflagged magnitude
    // ovf is the largest argument with a finite exponential and unf the lowest one that still
    // gives H(1). The cases also take one step past each, where the result turns into infinity or
    // zero.
    const double ovf = H(0x40862e42fefa39efull), unf = H(0xc0874910d52d3051ull);
    check({"exp", Cls::full, {
        {0.0, 1.0}, {-0.0, 1.0}, {kMinSub, 1.0}, {-kMaxSub, 1.0},
        {1.0, 2.718281828459045}, {-1.0, 0.36787944117144233}, {0.75, 2.117000016612675},
        {top, 4.492334701064626e+307}, {-top, 2.226014013966975e-308},
        // routine lanes and settled lanes
        {ovf, 1.7976931348622732e+308}, {next_up(ovf), kInf}, {kInf, kInf}, {-kInf, 0.0},
        {709.78, 1.7928227943945155e+308},
        {H(0xc086232bdd7abcd2ull), 2.2250738585072626e-308}, {-708.3964185322642, 2.2250738585070097e-308},
        {-740.0, H(0x55)}, {unf, H(1)}, {next_down(unf), 0.0}, {-1e300, 0.0}, {1e300, kInf},
    }});
    // Fast-path values differ from the full class: at 1.0 the result is 2.7182818311600885, off by
    // about 1e-9 relative. From ovf and unf outwards the bits wanted are the same as in the full
    // class.
    check({"exp", Cls::native, {
        {0.0, 1.0}, {-0.0, 1.0}, {kMinSub, 1.0},
        {1.0, 2.7182818311600885}, {-1.0, 0.36787944080467294},
        {top, 4.4923347011204754e+307}, {-top, 2.2260140139385907e-308},
        {ovf, 1.7976931348622732e+308}, {next_up(ovf), kInf}, {kInf, kInf}, {-kInf, 0.0},
        {unf, H(1)}, {next_down(unf), 0.0},
    }});
}

// The first flagged magnitude of exp, exp2 and exp10: the routine's value
// replaces the fast-path value, within an ulp, in both classes.
TEST(ExplogF64, FirstFlaggedMagnitudeOfTheExponentials) {
    // ref computes the true value that the result is measured against.
    struct B {
        const char* stem;
        double x;
        int (*ref)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    };
    // Each x is one bit pattern above the value called top in that function's KnownValues test. If
    // a mask bound moves, both places must move with it.
    const B bs[] = {{"exp", H(0x4086232b00000000ull), mpfr_exp},
                    {"exp2", H(0x408ff00000000000ull), mpfr_exp2},
                    {"exp10", H(0x40733a7100000000ull), mpfr_exp10}};
    mpfr_t t;
    // 200 bits against the 53 of a double make the error of the reference negligible next to one
    // ulp.
    mpfr_init2(t, 200);
    for (const B& b : bs)
        for (Cls c : {Cls::full, Cls::native}) {
            // Both signs go in one batch, so r[0] belongs to b.x and r[1] to -b.x, the order the
            // loop over i relies on.
            const auto r = eval(b.stem, c, {b.x, -b.x});
            for (int i = 0; i < 2; ++i) {
                // The conversion is exact, since a double fits in 200 bits. It has to be repeated
                // on each pass because the reference call overwrites t with its result.
                mpfr_set_d(t, i ? -b.x : b.x, MPFR_RNDN);
                b.ref(t, t, MPFR_RNDN);
                EXPECT_LE(acc::ulp_error(r[size_t(i)], t), 1.0) << b.stem << "(" << (i ? -b.x : b.x) << ") = " << r[size_t(i)];
            }
        }
    mpfr_clear(t);
}

TEST(Exp2F64, KnownValues) {
    // The last double below 1022, the first flagged magnitude of exp2.
    const double top = H(0x408fefffffffffffull);
    // The underflow end follows from rounding: 2^-1074.5 is about 0.71 of the smallest subnormal
    // and rounds up to H(1), while 2^-1075 is exactly half of it, a tie that goes to the even
    // neighbour, zero.
    check({"exp2", Cls::full, {
        {0.0, 1.0}, {-0.0, 1.0}, {kMinSub, 1.0}, {1.0, 2.0}, {-1.0, 0.5},
        {0.5, H(0x3ff6a09e667f3bcdull)}, {0.25, H(0x3ff306fe0a31b715ull)}, {0.75, H(0x3ffae89f995ad3adull)},
        {top, H(0x7fcffffffffffd3aull)}, {-top, H(0x0010000000000163ull)},
        {1022.0, 0x1p1022}, {-1022.0, 0x1p-1022},
        {1023.9999999999999, 1.7976931348621742e+308}, {1024.0, kInf}, {1e300, kInf},
        {-1022.0000000000001, 2.225073858507026e-308}, {-1074.5, H(1)}, {-1075.0, 0.0}, {-1e300, 0.0},
        {kInf, kInf}, {-kInf, 0.0},
    }});
    // The short polynomial does not give exactly 1 at zero: 0x3ff0000000261500 is about 5.5e-10
    // too large, and 2^1 carries the same low bits. At 1022 and -1022 the powers are exact again,
    // because those lanes are flagged and take the routine's value.
    check({"exp2", Cls::native, {
        {0.0, H(0x3ff0000000261500ull)}, {-0.0, H(0x3ff0000000261500ull)}, {kMinSub, H(0x3ff0000000261500ull)},
        {1.0, H(0x4000000000261500ull)}, {-1.0, 0.5000000002770832}, {10.0, 1024.0000005674665},
        {2.5, 5.65685423899439}, {3.5, 11.313708519980743}, {-1021.5, 3.146729622143016e-308},
        {0.5, 1.4142135597485974}, {0.75, H(0x3ffae89f99921abeull)},
        {top, H(0x7fd000000026139dull)}, {-top, 2.225073859740438e-308},
        {1022.0, 0x1p1022}, {-1022.0, 0x1p-1022}, {1024.0, kInf}, {-1075.0, 0.0}, {kInf, kInf}, {-kInf, 0.0},
    }});
}

TEST(Exp2F64, EveryIntegerIsExact) {
    std::vector<double> xs;
    // The range stops at 1021 because 1022 is the first flagged magnitude, so these 2043 arguments
    // stay on the fast path.
    for (int n = -1021; n <= 1021; ++n) xs.push_back(n);
    const auto r = eval("exp2", Cls::full, xs);
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(r[i], ldexp(1.0, int(xs[i]))) << xs[i];
    // The high word alone decides the mask: 1021.99951171875 stays unflagged.
    const auto u = eval("exp2", Cls::full, {H(0x408fefff00000000ull)});
    // A range is enough here: 2^1021.9995 is about 0.99966 times 2^1022, strictly between the two
    // powers.
    EXPECT_TRUE(u[0] > 0x1p1021 && u[0] < 0x1p1022);
}

TEST(Exp10F64, KnownValues) {
    // The last double whose high word is below 0x40733a71, where flagging starts for exp10.
    const double top = H(0x40733a70ffffffffull);
    // The value for 126.0 is the double above the nearest one to 10^126, in agreement with the
    // exceptions listed in IntegersAreNearestButThree.
    check({"exp10", Cls::full, {
        {0.0, 1.0}, {-0.0, 1.0}, {kMinSub, 1.0}, {1e-300, 1.0},
        {1.0, 10.0}, {2.0, 100.0}, {3.0, 1000.0}, {22.0, 1e22}, {300.0, 1e300}, {-300.0, 1e-300},
        {-1.0, 0.1}, {0.5, 3.1622776601683795}, {0.75, H(0x40167e600b234626ull)}, {126.0, H(0x5a17a2ecc414a040ull)},
        {top, 4.493532536226302e+307}, {-top, 2.225420628287709e-308},
        {H(0x40734413509f79feull), 1.7976931348620926e+308}, {308.25471555991675, kInf},
        {H(0xc0733a7146f72a41ull), 2.2250738585074786e-308}, {-307.6526555685888, 2.225073858507187e-308},
        {H(0xc07439b746e36b52ull), H(1)}, {-323.6072453387798, 0.0}, {kInf, kInf}, {-kInf, 0.0},
    }});
    check({"exp10", Cls::native, {
        {0.0, H(0x3ff0000000261501ull)}, {-0.0, H(0x3ff0000000261501ull)}, {1e-300, H(0x3ff0000000261501ull)},
        {1.0, H(0x4023ffffff6e2e69ull)}, {2.0, H(0x4059000000a1c03eull)}, {top, 4.4935325386912233e+307},
        {1.0e3, kInf}, {-1e3, 0.0}, {kInf, kInf}, {-kInf, 0.0},
    }});
}

TEST(Exp10F64, IntegersAreNearestButThree) {
    // Every integer from -307 to 307 gives the nearest double to 10^n except
    // -163, 126 and 210, which give the next double above it.
    std::vector<double> xs;
    // Flagging starts near 307.65, so the integers up to 307 in magnitude are on the fast path,
    // and the three exceptions are properties of that path.
    for (int n = -307; n <= 307; ++n) xs.push_back(n);
    const auto r = eval("exp10", Cls::full, xs);
    mpfr_t t;
    mpfr_init2(t, 200);
    for (size_t i = 0; i < xs.size(); ++i) {
        // The integer is exact in t. The power is computed to 200 bits and then rounded to double,
        // which gives the nearest double to compare with.
        mpfr_set_si(t, long(xs[i]), MPFR_RNDN);
        mpfr_exp10(t, t, MPFR_RNDN);
        double want = mpfr_get_d(t, MPFR_RNDN);
        const int n = int(xs[i]);
        // A change to the fast path or its tables can change this set of exceptions even when the
        // accuracy bound still holds.
        if (n == -163 || n == 126 || n == 210) want = next_up(want);
        EXPECT_EQ(bits_of(r[i]), bits_of(want)) << "10^" << n;
    }
    mpfr_clear(t);
}

TEST(Expm1F64, KnownValues) {
    // b is the last unflagged magnitude. ovf is the same bound as for exp, since subtracting 1 is
    // far below an ulp of a result that large.
    const double b = H(0x40861da04cbafe43ull), ovf = H(0x40862e42fefa39efull);
    // Near zero e^x - 1 is x + x^2/2, so 2^-53 must come back unchanged: the second term, 2^-107,
    // is under half an ulp. Forming e^x first would lose such arguments. At -38 the power is about
    // 3e-17, less than half the spacing below 1, and the result is -1.0.
    check({"expm1", Cls::full, {
        {0.0, 0.0}, {-0.0, -0.0}, {1e-300, 1e-300}, {-1e-300, -1e-300}, {kMinSub, kMinSub}, {-kMinSub, -kMinSub},
        {0x1p-53, 0x1p-53}, {-0x1p-53, -0x1p-53},
        {b, H(0x7fbffffffffffcf8ull)}, {-b, -1.0}, {-38.0, -1.0}, {next_down(-b), -1.0},
        {ovf, 1.7976931348622732e+308}, {next_up(ovf), kInf}, {kInf, kInf},
        {-kInf, -1.0},  // e^-inf - 1
        {1.0, H(0x3ffb7e151628aed3ull)}, {-1.0, H(0xbfe43a54e4e98864ull)}, {0.5, H(0x3fe4c2531c3c0d38ull)},
        {-0.25, -0.22119921692859512}, {10.0, 22025.465794806718},
    }});
    // Tiny arguments and signed zeros come back unchanged in this class too; the short polynomial
    // shows in the low bits, as at b, where the result is 248 steps below the full-precision one.
    check({"expm1", Cls::native, {
        {0.0, 0.0}, {-0.0, -0.0}, {1e-300, 1e-300}, {-kMinSub, -kMinSub},
        {b, H(0x7fbffffffffffc00ull)}, {-b, -1.0}, {-38.0, -1.0}, {next_down(-b), -1.0},
        {ovf, 1.7976931348622732e+308}, {next_up(ovf), kInf}, {kInf, kInf}, {-kInf, -1.0},
        {1.0, H(0x3ffb7e1516289934ull)}, {-1.0, H(0xbfe43a54e4e98e39ull)}, {0.5, H(0x3fe4c2531c3bf3dbull)},
        {-0.25, -0.22119921692861647}, {10.0, 22025.465794794833},
    }});
}

TEST(Expm1F64, FlaggedJustAboveTheBound) {
    // One bit pattern above the b of KnownValues, so the routine's value is wanted here in both
    // classes, and the native class must also be within an ulp.
    const double b = H(0x40861da04cbafe44ull);
    for (Cls c : {Cls::full, Cls::native}) {
        const auto r = eval("expm1", c, {b});
        mpfr_t t;
        mpfr_init2(t, 200);
        mpfr_set_d(t, b, MPFR_RNDN);
        mpfr_expm1(t, t, MPFR_RNDN);
        EXPECT_LE(acc::ulp_error(r[0], t), 1.0);
        mpfr_clear(t);
    }
}

// ---------------------------------------------------------------------------
// Logarithms.  The values checked for these arguments hold for every reciprocal
// approximation within its bound (R does not depend on it).
TEST(LogF64, KnownValues) {
    for (Cls c : {Cls::full, Cls::native}) {
        // Next to 1 the logarithm is the offset itself: 1 - 2^-53 gives -2^-53. Both zeros give
        // -infinity, but the smallest negative subnormal already gives NaN0.
        check({"log", c, {
            {1.0, 0.0}, {1 - 0x1p-53, -1.1102230246251565e-16}, {1 + 0x1p-52, 2.2204460492503128e-16},
            {2.0, 0.6931471805599453}, {0.5, -0.6931471805599453}, {kMin, -708.3964185322641}, {kMax, 709.782712893384},
            {kMinSub, -744.4400719213812}, {kMaxSub, H(0xc086232bdd7abcd2ull)},
            {0.0, -kInf}, {-0.0, -kInf}, {-1.0, NaN0}, {-kInf, NaN0}, {-kMinSub, NaN0}, {kInf, kInf},
        }});
    }
    std::vector<Case> pow2;
    // The value wanted is n times the rounded ln 2, rounded once to double, which need not be the
    // double nearest to ln(2^n). For n = 0 the product is +0.0, so a negative zero would fail.
    for (int n = -1022; n <= 1023; ++n) pow2.push_back({ldexp(1.0, n), n * H(0x3fe62e42fefa39efull)});
    check({"log", Cls::native, pow2});
}

TEST(Log2F64, KnownValues) {
    for (Cls c : {Cls::full, Cls::native}) {
        // kMax gives 1024.0 because its logarithm is only about 1.6e-16 below 1024, far under half
        // an ulp there. Just below 2 the ulp is small enough to show: the result is one step under
        // 1.
        check({"log2", c, {
            {1.0, 0.0}, {kMin, -1022.0}, {kMax, 1024.0}, {H(0x3fffffffffffffffull), H(0x3fefffffffffffffull)},
            {0.1, H(0xc00a934f0979a371ull)},
            {kMinSub, -1074.0}, {kMaxSub, -1022.0},
            {0.0, -kInf}, {-0.0, -kInf}, {-1.0, NaN0}, {-kInf, NaN0}, {-kMinSub, NaN0}, {kInf, kInf},
        }});
    }
    check({"log2", Cls::full, {
        {0.75, H(0xbfda8ff971810a5eull)}, {3.0, H(0x3ff95c01a39fbd68ull)}, {10.0, H(0x400a934f0979a371ull)},
        {1.5, 0.5849625007211562}, {3.0, 1.584962500721156},
    }});
    std::vector<Case> pow2;
    // Both classes must return the integer itself, with +0.0 for n = 0.
    for (int n = -1022; n <= 1023; ++n) pow2.push_back({ldexp(1.0, n), double(n)});
    check({"log2", Cls::full, pow2});
    check({"log2", Cls::native, pow2});
}

TEST(Log10F64, KnownValues) {
    for (Cls c : {Cls::full, Cls::native}) {
        check({"log10", c, {
            {1.0, 0.0}, {2.0, H(0x3fd34413509f79ffull)}, {0.5, -H(0x3fd34413509f79ffull)}, {1e22, 22.0},
            {kMin, H(0xc0733a7146f72a42ull)}, {kMax, H(0x40734413509f79ffull)},
            {kMinSub, -323.3062153431158}, {kMaxSub, -307.6526555685888},
            {0.0, -kInf}, {-0.0, -kInf}, {-1.0, NaN0}, {-kInf, NaN0}, {-kMinSub, NaN0}, {kInf, kInf},
        }});
    }
    check({"log10", Cls::full, {
        {10.0, 1.0}, {100.0, 2.0}, {1000.0, 3.0}, {H(0x3fefffffffffffffull), H(0xbc8bcb7b1526e50full)},
        {1.5, 0.17609125905568124}, {3.0, 0.47712125471966244},
    }});
    // 1000.0 comes out 23 steps above 3.0, and just below 1 the last bit differs from the full
    // class.
    check({"log10", Cls::native, {
        {1000.0, H(0x4008000000000017ull)}, {H(0x3fefffffffffffffull), H(0xbc8bcb7b1526e50eull)},
    }});
    std::vector<Case> pow2;
    for (int n = -1022; n <= 1023; ++n) pow2.push_back({ldexp(1.0, n), n * H(0x3fd34413509f79ffull)});
    check({"log10", Cls::native, pow2});
}

TEST(Log1pF64, KnownValues) {
    // The last unflagged argument; the next double up is tested in FlaggedJustAboveTheBound.
    const double top = H(0x7f3ffffffffff000ull);
    for (Cls c : {Cls::full, Cls::native}) {
        // ln(1 + x) is x - x^2/2 near zero, so 2^-31 must give 2^-31 - 2^-63, which is
        // 0x3dffffffffe00000. The pole lies at -1.0, and one step below it the result is already
        // NaN0.
        check({"log1p", c, {
            {0.0, 0.0}, {1e-20, 1e-20}, {-1e-20, -1e-20}, {kMinSub, kMinSub}, {-kMinSub, -kMinSub},
            {0x1p-31, H(0x3dffffffffe00000ull)}, {-0x1p-31, H(0xbe00000000100000ull)},
            {1.0, H(0x3fe62e42fefa39efull)}, {-0.5, H(0xbfe62e42fefa39efull)}, {3.0, H(0x3ff62e42fefa39efull)},
            {H(0xbfefffffffffffffull), H(0xc0425e4f7b2737faull)}, {-1.0, -kInf}, {next_down(-1.0), NaN0},
            {top, H(0x4085f143c6bd09ccull)}, {9e304, 702.1830928475262},
            {-2.0, NaN0}, {-kInf, NaN0}, {kInf, kInf},
        }});
    }
    check({"log1p", Cls::full, {{-0.0, -0.0}, {1e-5, H(0x3ee4f8aea9ae7317ull)}}});
    // The classes differ at -0.0: full keeps the sign, native returns +0.0. The bit comparison in
    // check pins down both.
    check({"log1p", Cls::native, {{-0.0, 0.0}, {1e-5, H(0x3ee4f8aea9ae7318ull)}}});
}

TEST(Log1pF64, FlaggedJustAboveTheBound) {
    const double x = next_up(H(0x7f3ffffffffff000ull));
    for (Cls c : {Cls::full, Cls::native}) {
        const auto r = eval("log1p", c, {x});
        mpfr_t t;
        mpfr_init2(t, 200);
        mpfr_set_d(t, x, MPFR_RNDN);
        mpfr_log1p(t, t, MPFR_RNDN);
        EXPECT_LE(acc::ulp_error(r[0], t), 1.0);
        mpfr_clear(t);
    }
}

// ---------------------------------------------------------------------------
// NaNs of either sign and any payload come back quiet with their payload.
TEST(ExplogF64, NaNsKeepTheirPayload) {
    // The set has quiet and signalling patterns of both signs; 0x7ff0000000000001 and
    // 0xfff4000000005678 have the quiet bit, bit 51, clear.
    const std::vector<uint64_t> in = {0x7ff8000000001234ull, 0xfff800000000abcdull, 0x7ff0000000000001ull,
                                      0xfff4000000005678ull, 0x7fffffffffffffffull};
    std::vector<double> xs;
    for (auto b : in) xs.push_back(H(b));
    for (const char* stem : {"exp", "exp2", "exp10", "expm1", "log", "log2", "log10", "log1p"})
        for (Cls c : {Cls::full, Cls::native}) {
            const auto r = eval(stem, c, xs);
            // Setting bit 51 is the one change allowed: 0x7ff0000000000001 must come back as
            // 0x7ff8000000000001.
            for (size_t i = 0; i < in.size(); ++i)
                EXPECT_EQ(bits_of(r[i]), in[i] | 0x0008000000000000ull) << stem << " " << std::hex << in[i];
        }
}

// A vector mixing fast-path, settled and routine lanes: every lane its own value.
TEST(ExplogF64, MixedLanesKeepTheirOwnValues) {
    // Sixteen arguments fill one vector of width 16, so flagged lanes sit next to fast-path ones,
    // and a value written to the wrong lane shows up.
    const std::vector<double> xs = {1.0, 800.0, -800.0, NAN, 0.5, 709.0, -710.0, 2.0,
                                    -kInf, kInf, 3.0, -0.0, 100.0, -745.0, 1e-10, -3.0};
    for (Cls c : {Cls::full, Cls::native}) {
        const auto r = eval("exp", c, xs);
        // The width 1 results are the reference, since no neighbouring lane can affect them.
        const auto one = eval_width("exp", c, 1, xs);
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(bits_of(r[i]), bits_of(one[i])) << xs[i];
        EXPECT_EQ(r[1], kInf);
        // Comparing with zero bits demands +0.0 for the underflow at -800.
        EXPECT_EQ(bits_of(r[2]), 0u);
    }
    // Again sixteen values. For log1p, -1.0 is the pole and not a NaN case, which is why the lanes
    // are compared with width 1 and not with fixed values.
    const std::vector<double> ls = {1.0, -1.0, 0.0, NAN, 2.0, kMaxSub, kInf, 0.75, 3.0, -kInf, 10.0, 1e300, 1e-300, -0.0, kMinSub, 7.0};
    for (const char* stem : {"log", "log2", "log10", "log1p"})
        for (Cls c : {Cls::full, Cls::native}) {
            const auto r = eval(stem, c, ls);
            const auto one = eval_width(stem, c, 1, ls);
            for (size_t i = 0; i < ls.size(); ++i) EXPECT_EQ(bits_of(r[i]), bits_of(one[i])) << stem << " " << ls[i];
        }
}

} // namespace

namespace {

// Every width gives the bits of width 16, on arbitrary bit patterns (every
// kind of lane, fast path, settled or routine) and on ordinary arguments.
TEST(ExplogF64, AllWidthsAgreeOnArbitraryArguments) {
    // The fixed seed makes each run use the same 3072 arguments.
    uint64_t s = 0x1234567;
    auto next = [&] { return acc::splitmix64(s); };
    std::vector<double> xs;
    for (int i = 0; i < 1536; ++i) xs.push_back(H(next()));
    // The shift leaves 52 bits, an integer below 2^52, and the scaling gives a multiple of 2^-43
    // below 512.
    for (int i = 0; i < 1536; ++i) xs.push_back(double(int64_t(next() >> 12)) * 0x1p-43);  // |x| below 512
    // The results are dropped and nothing is asserted here, so a disagreement between widths can
    // be reported only from inside eval.
    for (const char* stem : {"exp", "exp2", "exp10", "expm1", "log", "log2", "log10", "log1p"})
        for (Cls c : {Cls::full, Cls::native}) eval(stem, c, xs);
}

} // namespace
