// Division, reciprocal, square root, reciprocal square root and hypotenuse:
// correct rounding where promised, error bounds per class against MPFR,
// special values, lane-mask bounds, the seed tables, and the widths.
#include <float.h>
#include <stdlib.h>

#include <cmath>
#include <limits>

#include "basic/divsqrt.h"
#include "divsqrt_tables.h"
#include "frame/shapes.h"
#include "module/exports.inc"
#include "tests/divsqrt_support.h"
#include "tests/support/tables.h"
#include "tools/accuracy/bounds.h"

namespace nepa::test {
namespace {

using ds::Fn;
using ds::Rng;

// Reciprocal-root seeds for reduced arguments from 1 up to, but not including, 4. Entries 0 to 255
// step by 1/256 from 1, entries 256 to 511 by 1/128 from 2, so the step doubles where the binade
// changes. Two binades are needed because taking an even power of two out of an argument leaves a
// value in [1, 4).
const double kSqrtSeeds[] = NEPA_SQRT_SEED_TABLE;
// Coarser in the argument than the table above but finer in the value: steps of 1/32 from 1 and
// 1/16 from 2, rounded to multiples of 2^-13 instead of 2^-11. There are 65 entries, not 64,
// because both ends are stored: entry 0 for v = 1 and entry 64 for v = 4.
const double kRsqrtSeeds[] = NEPA_RSQRT_SEED_TABLE;

constexpr float kInfF = __builtin_inff();
constexpr double kInf = __builtin_inf();
// Quiet NaN with the sign bit set and an empty payload, the value x86 vector instructions produce
// for an invalid operation such as the root of -1. The tests expect these bits where a NaN is
// created; a NaN that came in as an operand is expected back with its own payload and the quiet
// bit set.
constexpr uint32_t kDefaultNanF = 0xffc00000u;
constexpr uint64_t kDefaultNan = 0xfff8000000000000ull;

// Relative error of the approximations.
constexpr double kApprox = 1.5 * 0x1p-12;
// The full-precision bounds in ulps (tools/accuracy/bounds.h).
double full_bound(const char* stem, Elem e) { return acc::bound_of(stem, e, Cls::full).ulps; }

// True for a set, non-empty variable, so NEPA_EXHAUSTIVE=0 also turns the long sweep on, while an
// empty value leaves it off.
bool exhaustive() { return getenv("NEPA_EXHAUSTIVE") && *getenv("NEPA_EXHAUSTIVE"); }

// ===========================================================================
// Seed tables.

TEST(SeedTables, SquareRootTableHasTheStatedValues) {
    // The table is a macro expansion, so its length is checked at compile time: a row lost or
    // added stops the build instead of shifting the indices used below.
    static_assert(sizeof(kSqrtSeeds) / sizeof(double) == 512);
    EXPECT_EQ(kSqrtSeeds[0], 1.0);
    EXPECT_EQ(kSqrtSeeds[1], 0.998046875);
    // The join of the two halves. Entry 255 is for v = 1 + 255/256, where 1/sqrt(v) * 2048 is
    // about 1449.6, giving 1450/2048 = 0.7080078125. Entry 256 is for v = 2, where the product is
    // about 1448.2, giving 1448/2048 = 0.70703125.
    EXPECT_EQ(kSqrtSeeds[255], 0.7080078125);
    EXPECT_EQ(kSqrtSeeds[256], 0.70703125);
    EXPECT_EQ(kSqrtSeeds[511], 0.50048828125);
}

TEST(SeedTables, RsqrtTableHasTheStatedValues) {
    static_assert(sizeof(kRsqrtSeeds) / sizeof(double) == 65);
    EXPECT_EQ(kRsqrtSeeds[0], 1.0);
    EXPECT_EQ(kRsqrtSeeds[1], 0.9847412109375);
    // Entry 32 is for v = 2: 0.70710678 * 8192 is about 5792.6, so the entry is 5793/8192. The
    // square-root table holds 0.70703125 for the same argument because its step is four times as
    // coarse.
    EXPECT_EQ(kRsqrtSeeds[32], 0.7071533203125);
    EXPECT_EQ(kRsqrtSeeds[63], 0.50390625);
    EXPECT_EQ(kRsqrtSeeds[64], 0.5);
}

// Every entry is the multiple of the step nearest to 1/sqrt(v).
void expect_nearest_multiple(double entry, double v, double step) {
    // Both steps in use are powers of two, so this division is exact and q is an integer exactly
    // when the entry is a multiple of the step.
    const double q = entry / step;
    EXPECT_EQ(q, floor(q)) << entry << " is not a multiple of " << step;
    ds::Mp r;
    ds::Mp a(64);
    mpfr_set_d(a, v, MPFR_RNDN);
    mpfr_rec_sqrt(r, a, MPFR_RNDN);
    // The entry is subtracted inside MPFR, before the conversion to double, so the small
    // difference isn't lost to a rounding of 1/sqrt(v) to double first.
    mpfr_sub_d(r, r, entry, MPFR_RNDN);
    // Strictly under half a step means no other multiple of the step lies as near, so this pins
    // the entry uniquely. Together with the check on q, a table value off by a single step fails.
    EXPECT_LT(fabs(mpfr_get_d(r, MPFR_RNDN)), step / 2) << "entry for " << v;
}

TEST(SeedTables, EveryEntryFollowsItsRule) {
    for (int i = 0; i < 256; ++i) expect_nearest_multiple(kSqrtSeeds[i], 1 + i / 256.0, 0x1p-11);
    for (int i = 256; i < 512; ++i) expect_nearest_multiple(kSqrtSeeds[i], 2 + (i - 256) / 128.0, 0x1p-11);
    // Entry 32 is covered by this loop and the next one, since 1 + 32/32 and 2 + 0/16 are both 2.
    // The two formulas must agree there, so the overlap also checks the join.
    for (int i = 0; i <= 32; ++i) expect_nearest_multiple(kRsqrtSeeds[i], 1 + i / 32.0, 0x1p-13);
    for (int i = 32; i <= 64; ++i) expect_nearest_multiple(kRsqrtSeeds[i], 2 + (i - 32) / 16.0, 0x1p-13);
    // Squares of the rsqrt seeds are exact in double precision.
    for (double t : kRsqrtSeeds) {
        // A seed is q * 2^-13 with q an integer of at most 8192, so its square is q * q * 2^-26
        // with q * q at most 2^26. That fits easily in the 53 bits of a double.
        const double q = t * 0x1p13;
        EXPECT_LT(q, 0x1p13 + 1);
        EXPECT_EQ(q, floor(q));
    }
}

// ===========================================================================
// The list's division and square-root section: 26 combinations, 156 exports
// (every width of each against width 1: tests/test_widths.cpp).
TEST(DivSqrtList, TwentySixCombinations) {
    // The list macro expands NEPA_COUNT once per combination, so n counts combinations. Each
    // stands for the six widths 1, 2, 3, 4, 8 and 16, hence n * 6 = 156. Adding a combination to
    // the list means changing this number as well.
    int n = 0;
#define NEPA_COUNT(stem, fsuf, T, csuf, C, SHAPE) ++n;
    NEPA_EXPORTS_DIVSQRT(NEPA_COUNT)
#undef NEPA_COUNT
    EXPECT_EQ(n * 6, 156);
}

// ===========================================================================
// Division.

// f64 divisions whose quotients lie next to (or on) a rounding boundary, in
// the normal and the subnormal range.
std::vector<std::pair<double, double>> hard_divisions() {
    std::vector<std::pair<double, double>> v;
    // The doubles next to 1 on either side. Dividing by them moves a quotient by about half a unit
    // or one unit in the last place, which is where a division that is slightly off rounds the
    // wrong way. For example 1 / (1 - 2^-53) is 1 + 2^-53 + 2^-106 + ..., barely past the
    // midpoint, so it must give 1 + 2^-52.
    const double below1 = 1 - 0x1p-53, above1 = 1 + 0x1p-52;
    for (int k = 0; k < 64; ++k) {
        const double x = 1 + k * 0x1p-52;
        // The exponents reach both ends of the normal range. At -1022 the divisor 2 * below1
        // pushes the quotient into the subnormals, where fewer bits remain and the rounding
        // position moves; at 1023 the quotients lie just under the overflow threshold.
        for (int e : {0, -1, 1, 511, -511, 1000, -1000, -1022, 1023}) {
            v.push_back({ldexp(x, e), below1});      // x + x 2^-53 + ...: just past a midpoint
            v.push_back({ldexp(x, e), 2 * below1});
            v.push_back({ldexp(x, e), above1});      // just below a representable value
            v.push_back({ldexp(x, e), -above1});
        }
        // Halving an odd multiple of 2^-1074 falls exactly between two subnormals. With k = 1 the
        // quotient is 1.5 units and ties to the even 2; with k = 0 it is 0.5 and ties to 0.
        // Replacing 2 by 2 * below1 or 2 * above1 nudges the quotient just above or just below
        // that tie.
        const double odd = double(2 * k + 1) * 0x1p-1074;  // subnormal ties and near-ties
        v.push_back({odd, 2.0});
        v.push_back({odd, 2 * below1});
        v.push_back({odd, 2 * above1});
        v.push_back({odd, 4.0});
        v.push_back({ldexp(x, -1021), ldexp(below1, 50)});
    }
    // Pairs at the range ends. DBL_MIN / 2^52 is the smallest subnormal, / 2^53 is half of it and
    // ties to 0, / 2^54 lies below the tie. On the other side 2^-51 / 2^-1074 = 2^1023 is finite,
    // while 2^-50 / 2^-1074 = 2^1024 overflows to infinity.
    const double plain[][2] = {{1, 3}, {2, 3}, {1, 10}, {7, 0.1}, {DBL_MAX, 0.5}, {DBL_MAX, -0.5}, {DBL_MIN, 0x1p52},
                               {DBL_MIN, 0x1p53}, {DBL_MIN, 0x1p54}, {0x1p-1074, 0.5}, {0x1p-1074, 2.0},
                               {1.0, 0x1p-1074}, {0x1p-50, 0x1p-1074}, {0x1p-51, 0x1p-1074}, {1.0, DBL_MIN},
                               {1.5, 0x1.8p-1050}, {0.0, -3.0}, {-0.0, 3.0}, {DBL_MAX, DBL_MIN}, {DBL_MIN, DBL_MAX}};
    for (auto& p : plain) v.push_back({p[0], p[1]});
    return v;
}

TEST(Div, F64IsCorrectlyRoundedOnHardCases) {
    const auto hard = hard_divisions();
    std::vector<double> x, y;
    for (auto& p : hard) { x.push_back(p.first); y.push_back(p.second); }
    for (const char* name : {"__ocl_nepa_w5_div16", "__ocl_nepa_w5_div16_native", "__ocl_nepa_w5_div3"}) {
        // Results are compared as bit patterns here and in the other exact tests, because == would
        // accept +0 for -0 and would reject a NaN that equals the expected one.
        const auto r = ds::eval<double>(find(name), x, y);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(bits_of(r[i]), bits_of(ds::correct(Fn::div, x[i], y[i]))) << name << ": " << x[i] << " / " << y[i];
    }
}

TEST(Div, F64IsCorrectlyRoundedOnRandomOperands) {
    Rng g(1);
    std::vector<double> x, y;
    for (int i = 0; i < 1 << 21; ++i) {
        x.push_back(ds::any_f64(g));
        // One divisor in four comes from a narrow exponent range. Two operands drawn from the
        // whole range often give a quotient that overflows or underflows, which says little about
        // rounding.
        y.push_back(i % 4 ? ds::any_f64(g) : ds::f64_in(g, -60, 60, true));
    }
    const auto r = ds::eval<double>(find("__ocl_nepa_w5_div8"), x, y);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(bits_of(r[i]), bits_of(ds::correct(Fn::div, x[i], y[i]))) << x[i] << " / " << y[i];
    // The _native class runs the same steps.
    x.resize(1 << 18);
    // Shortening x and y keeps their first 2^18 elements, so r[i] still belongs to the same pair.
    // Since r has just been checked against the exact reference, equality with it proves the
    // _native results correctly rounded too.
    y.resize(1 << 18);
    const auto rn = ds::eval<double>(find("__ocl_nepa_w5_div4_native"), x, y);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(bits_of(rn[i]), bits_of(r[i])) << x[i] << " / " << y[i];
}

TEST(Div, F64SpecialDivisors) {
    struct Case { double x, y; uint64_t want; };
    // The sign of a zero divisor counts: 1 / -0 is -inf and -2.5 / -0 is +inf. The subnormal
    // divisor 2^-1074 isn't treated as zero: 2^-60 divided by it is the finite 2^1014, and
    // infinity appears only once the true quotient reaches 2^1024. The local Case hides the table
    // helper's type of the same name.
    const Case cases[] = {
        {1.0, 0.0, bits_of(kInf)}, {-1.0, 0.0, bits_of(-kInf)}, {1.0, -0.0, bits_of(-kInf)}, {-2.5, -0.0, bits_of(kInf)},
        {0x1p-60, 0x1p-1074, bits_of(0x1p1014)}, {0x1p-50, 0x1p-1074, bits_of(kInf)}, {-1.0, 0x1p-1074, bits_of(-kInf)},
        {3.0, kInf, bits_of(0.0)}, {-3.0, kInf, bits_of(-0.0)}, {kInf, 2.0, bits_of(kInf)},
    };
    for (const char* name : {"__ocl_nepa_w5_div1", "__ocl_nepa_w5_div2_native", "__ocl_nepa_w5_div16"}) {
        const auto& x = find(name);
        for (const Case& c : cases) EXPECT_EQ(bits_of(ds::eval<double>(x, {c.x}, {c.y})[0]), c.want) << name << " " << c.x << "/" << c.y;
        // Zero or NaN over zero: just the fact of a NaN is required here, not its sign or payload.
        for (double num : {0.0, -0.0, __builtin_nan("")})
            for (double den : {0.0, -0.0}) EXPECT_TRUE(isnan(ds::eval<double>(x, {num}, {den})[0])) << name;
        EXPECT_TRUE(isnan(ds::eval<double>(x, {kInf}, {kInf})[0]));
    }
}

TEST(Div, F32FullPrecisionIsTheIeeeQuotient) {
    Rng g(2);
    std::vector<float> x, y;
    for (int i = 0; i < 1 << 19; ++i) { x.push_back(ds::any_f32(g)); y.push_back(ds::any_f32(g)); }
    // Rows that random operands are unlikely to hit. 0x1p-149 / 4 is a quarter of the smallest
    // subnormal and becomes 0; 0x1.8p-148 / 2 is 1.5 of those units, a tie that goes to 2 units;
    // FLT_MAX / 0.5 overflows.
    const float specials[][2] = {{1, 0}, {-1, 0}, {1, -0.0f}, {0x1p-149f, 4}, {0x1.8p-148f, 2}, {FLT_MAX, 0.5f}, {1, 3}};
    for (auto& s : specials) { x.push_back(s[0]); y.push_back(s[1]); }
    for (const char* name : {"__ocl_nepa_w5_divf16", "__ocl_nepa_w5_divf1"}) {
        const auto r = ds::eval<float>(find(name), x, y);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(bits_of(r[i]), bits_of(ds::correct(Fn::div, x[i], y[i]))) << name << ": " << x[i] << " / " << y[i];
    }
    // The four ways to a NaN: 0/0, inf/inf, 0/-0 and a NaN divisor. They stand apart from the bit
    // comparison above so that no particular NaN is demanded.
    const auto r = call<float>("__ocl_nepa_w5_divf4", std::vector<float>{0, kInfF, 0, 1}, std::vector<float>{0, kInfF, -0.0f, __builtin_nanf("")});
    for (float v : r) EXPECT_TRUE(isnan(v));
}

// The classes whose f32 division and reciprocal are built on the processor's approximation. The
// division and reciprocal tests share this list and hold the three classes to the same bits.
const Cls kDivF32Reduced[] = {Cls::native, Cls::half, Cls::rm};

// x * rcp(y) on the fast path, within the approximation's bound and one
// rounding; the three reduced classes agree bit for bit.
TEST(Div, F32ReducedClassesStayWithinTheApproximationBound) {
    Rng g(3);
    std::vector<float> x, y;
    for (int i = 0; i < 1 << 18; ++i) {  // every divisor of the fast range, normal quotients
        // ey stays at 125 or below, so the divisor stays under 2^126, where the fast path ends.
        // The dividend's exponent lies within 120 of it, and the clamp can only bring the two
        // closer, so the quotient stays normal and a relative error bound is meaningful.
        const int ey = g.below(252) - 126;
        const int ex = std::clamp(ey + g.below(241) - 120, -126, 127);
        x.push_back(ds::f32_in(g, ex, ex, true));
        y.push_back(ds::f32_in(g, ey, ey, true));
    }
    std::vector<float> first;
    for (Cls cls : kDivF32Reduced) {
        const std::string name = export_name("divf", 8, cls);
        const auto r = ds::eval<float>(find(name), x, y);
        ds::Worst w;
        for (size_t i = 0; i < x.size(); ++i) w.see(ds::rel_error(r[i], Fn::div, x[i], y[i]), x[i], y[i], r[i]);
        // The approximation's relative error, then at most 2^-24 from rounding the product. The
        // factor 1 + 2^-23 leaves room for the cross term of the two errors.
        EXPECT_LE(w.err, kApprox * (1 + 0x1p-23) + 0x1p-24) << name << ": " << w.where();
        for (size_t i = 0; i < x.size(); ++i) {
            // The low bits of the approximation instructions may differ between processor models,
            // so the expected value is recomputed on the running machine rather than stored. This
            // is what lets a test on an approximation ask for exact bits.
            ASSERT_EQ(bits_of(r[i]), bits_of(x[i] * ds::rcp_here(y[i], 8))) << name << ": " << x[i] << " / " << y[i];
            if (!first.empty()) ASSERT_EQ(bits_of(r[i]), bits_of(first[i]));
        }
        // The next class is compared with the one just run; equality carries along the chain, so
        // the three agree with one another.
        first = r;
    }
}

// Lanes on both sides of each divisor bound: fast lanes give x * rcp(y) as
// this processor computes it, flagged lanes the IEEE quotient.
TEST(Div, F32ReducedMaskBounds) {
    struct Case { uint32_t y; bool flagged; };
    // 0x7e7fffff is the largest f32 under 2^126 and 0x00800000 is 2^-126, the smallest normal; the
    // pattern beside each one is flagged. The negative rows repeat these magnitudes because the
    // bound is on |y|. Zeros, subnormals, infinities and NaNs are flagged as well.
    const Case cases[] = {{0x7e7fffffu, false}, {0x7e800000u, true}, {0x00800000u, false}, {0x007fffffu, true},
                          {0xfe7fffffu, false}, {0xfe800000u, true}, {0x80800000u, false}, {0x807fffffu, true},
                          {0x00000000u, true},  {0x80000000u, true}, {0x00000001u, true},  {0x7f800000u, true},
                          {0xff800000u, true},  {0x7fc00000u, true}, {0x7f7fffffu, true},  {0x3f800000u, false}};
    for (Cls cls : kDivF32Reduced)
        for (int w : {1, 4, 16}) {
            const std::string name = export_name("divf", w, cls);
            for (float x : {3.0f, -0.7f, 1e-30f, 1e30f}) {
                std::vector<float> xs, ys;
                for (const Case& c : cases) { xs.push_back(x); ys.push_back(f32(c.y)); }
                const auto r = ds::eval<float>(find(name), xs, ys);
                for (size_t i = 0; i < xs.size(); ++i) {
                    // The dividend plays no part in choosing the path: the expectation depends on
                    // y alone, and the four dividends check that. For a flagged lane the
                    // compiler's own division supplies the IEEE quotient.
                    const float want = cases[i].flagged ? xs[i] / ys[i] : xs[i] * ds::rcp_here(ys[i], w);
                    EXPECT_EQ(bits_of(r[i]), bits_of(want)) << name << ": " << x << " / " << std::hex << cases[i].y;
                }
            }
        }
}

TEST(Div, F32ReducedSpecialValues) {
    for (Cls cls : kDivF32Reduced) {
        const auto& x = find(export_name("divf", 4, cls));
        auto r = call<float>(x, std::vector<float>{1, -1, 0, 5}, std::vector<float>{0, 0, 0, -0.0f});
        EXPECT_EQ(r[0], kInfF);
        EXPECT_EQ(r[1], -kInfF);
        EXPECT_TRUE(isnan(r[2]));
        EXPECT_EQ(r[3], -kInfF);
        // 2^127 is a finite, normal divisor but lies beyond the fast range. Its reciprocal is half
        // the smallest normal f32, so this lane needs a subnormal result.
        r = call<float>(x, std::vector<float>{kInfF, -kInfF, __builtin_nanf(""), 1}, std::vector<float>{2, 2, 2, 0x1p127f});
        EXPECT_EQ(r[0], kInfF);
        EXPECT_EQ(r[1], -kInfF);
        EXPECT_TRUE(isnan(r[2]));
        EXPECT_EQ(r[3], 0x1p-127f);  // subnormal, correctly rounded by the routine
        // The sign of 3 / -inf shows only in the bits, since -0 == 0. The last lane, 1 / 2^-140,
        // has the true quotient 2^140 and overflows to +inf even though its divisor isn't zero.
        r = call<float>(x, std::vector<float>{3, 3, 1, 1}, std::vector<float>{kInfF, -kInfF, __builtin_nanf(""), 0x1p-140f});
        EXPECT_EQ(bits_of(r[0]), 0u);
        EXPECT_EQ(bits_of(r[1]), 0x80000000u);
        EXPECT_TRUE(isnan(r[2]));
        EXPECT_EQ(r[3], kInfF);
    }
}

TEST(Div, RoutineStatuses) {
    float r;
    double rd;
    const float fz = 0, fn = -0.0f, one = 1, nanf = __builtin_nanf(""), tiny = 0x1p-140f;
    // Status 2 reports a zero divisor, not an infinite or NaN result. 0 / -0 gives 2 although its
    // quotient is NaN, while 1 / NaN gives 0, and so does 1 / 2^-140 although it overflows to
    // infinity.
    EXPECT_EQ(basic::div_f32(&one, &fz, &r), 2);
    EXPECT_EQ(basic::div_f32(&fz, &fn, &r), 2);  // 0/0 too
    EXPECT_EQ(basic::div_f32(&one, &nanf, &r), 0);
    EXPECT_EQ(basic::div_f32(&one, &tiny, &r), 0);
    const double dz = 0, dn = -0.0, done = 1, dsub = 0x1p-1074;
    EXPECT_EQ(basic::div_f64(&done, &dz, &rd), 2);
    EXPECT_EQ(basic::div_f64(&dz, &dn, &rd), 2);
    EXPECT_EQ(basic::div_f64(&done, &dsub, &rd), 0);
    EXPECT_EQ(rd, kInf);
}

// Width 3: lane 3 of y never reaches the routine, whatever the caller leaves.
TEST(Div, PadLaneIsNeverFlagged) {
    for (const char* name : {"__ocl_nepa_w5_divf3_native", "__ocl_nepa_w5_div3"}) {
        const auto& x = find(name);
        const bool f32lanes = x.elem == Elem::f32;
        std::vector<abi::Bytes> args;
        // The caller's fourth lane is 1 / 0, which would be flagged and give infinity if the
        // kernel used it. The expected lanes below come from 0.75 in both operands instead: 0.75
        // times its approximate reciprocal for f32 _native, exactly 1 for the f64 division.
        if (f32lanes) args = {pack(std::vector<float>{1, 2, 3, 1}, 3), pack(std::vector<float>{2, 4, 8, 0}, 3)};
        else args = {pack(std::vector<double>{1, 2, 3, 1}, 3), pack(std::vector<double>{2, 4, 8, 0}, 3)};
        const auto r = call_checked(x, args);
        if (f32lanes) {
            const auto v = unpack<float>(r.outs[0]);
            EXPECT_EQ(v[3], 0.75f * ds::rcp_here(0.75f, 3)) << name;
        } else {
            EXPECT_EQ(unpack<double>(r.outs[0])[3], 1.0) << name;
        }
    }
}

// ===========================================================================
// Reciprocal.

TEST(Inv, F32FullPrecisionIsCorrectlyRounded) {
    Rng g(4);
    std::vector<float> x;
    for (int i = 0; i < 1 << 19; ++i) x.push_back(ds::any_f32(g));
    // Large arguments have subnormal reciprocals: 1 / 2^127 is 2^-127, and 1 / FLT_MAX is close to
    // 2^-128, where bits of precision are lost. At the other end 1 / 2^-149 overflows to infinity.
    for (float s : {0.0f, -0.0f, kInfF, -kInfF, 3.0f, 0x1p127f, 0x1.fffffep127f, -0x1.8p126f, 0x1p-149f}) x.push_back(s);
    const auto r = ds::eval<float>(find("__ocl_nepa_w5_invf16"), x);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(bits_of(r[i]), bits_of(ds::correct(Fn::inv, x[i]))) << x[i];
    const auto s = call<float>("__ocl_nepa_w5_invf4", std::vector<float>{0.0f, -0.0f, kInfF, __builtin_nanf("")});
    EXPECT_EQ(s[0], kInfF);
    EXPECT_EQ(s[1], -kInfF);
    EXPECT_EQ(bits_of(s[2]), 0u);
    EXPECT_TRUE(isnan(s[3]));
}

TEST(Inv, F32ReducedClassesAreTheApproximation) {
    Rng g(5);
    std::vector<float> x;
    // The exponents stop at 124 because the fast path ends inside the next binade, slightly below
    // 2^126. Drawing from that binade could produce flagged lanes, whose IEEE results would fail
    // the exact comparison with the approximation.
    for (int i = 0; i < 1 << 18; ++i) x.push_back(ds::f32_in(g, -126, 124, true));  // the fast range
    for (Cls cls : kDivF32Reduced) {
        const std::string name = export_name("invf", 8, cls);
        const auto r = ds::eval<float>(find(name), x);
        ds::Worst w;
        for (size_t i = 0; i < x.size(); ++i) {
            w.see(ds::rel_error(r[i], Fn::inv, x[i]), x[i], 0, r[i]);
            ASSERT_EQ(bits_of(r[i]), bits_of(ds::rcp_here(x[i], 8))) << name << ": " << x[i];
        }
        EXPECT_LE(w.err, kApprox) << name << ": " << w.where();
    }
}

TEST(Inv, F32ReducedMaskBounds) {
    struct Case { uint32_t x; bool flagged; };
    // This bound is lower than the division's: 0x7e7fe800 is the last fast magnitude and its
    // direct successor is flagged. Both lie just under 2^126, where the reciprocal comes down to
    // about 2^-126, the smallest normal. The two kernels need separate limits, so a change to one
    // mask shouldn't be copied to the other.
    const Case cases[] = {{0x7e7fe800u, false}, {0x7e7fe801u, true}, {0x00800000u, false}, {0x007fffffu, true},
                          {0xfe7fe800u, false}, {0xfe7fe801u, true}, {0x80800000u, false}, {0x807fffffu, true},
                          {0x7f000000u, true},  {0x7f7fffffu, true}, {0x00000000u, true},  {0x80000000u, true},
                          {0x7f800000u, true},  {0xff800000u, true}, {0xffc00001u, true},  {0x3f800000u, false}};
    for (Cls cls : kDivF32Reduced)
        for (int w : {2, 3, 8}) {
            const std::string name = export_name("invf", w, cls);
            std::vector<float> xs;
            for (const Case& c : cases) xs.push_back(f32(c.x));
            const auto r = ds::eval<float>(find(name), xs);
            for (size_t i = 0; i < xs.size(); ++i) {
                const float want = cases[i].flagged ? 1.0f / xs[i] : ds::rcp_here(xs[i], w);
                EXPECT_EQ(bits_of(r[i]), bits_of(want)) << name << ": " << std::hex << cases[i].x;
            }
        }
    // The stated results of the routine: 1/2^127 is the exact subnormal.
    const auto r = call<float>("__ocl_nepa_w5_invf4_native", std::vector<float>{0x1p127f, -0x1p127f, 0.0f, -0.0f});
    EXPECT_EQ(r[0], 0x1p-127f);
    EXPECT_EQ(r[1], -0x1p-127f);
    EXPECT_EQ(r[2], kInfF);
    EXPECT_EQ(r[3], -kInfF);
}

TEST(Inv, F64FullPrecisionIsCorrectlyRounded) {
    Rng g(6);
    std::vector<double> x;
    for (int i = 0; i < 1 << 19; ++i) x.push_back(ds::any_f64(g));
    // -2^-1023 is subnormal but has the finite reciprocal -2^1023, whereas 2^-1030 and 2^-1074
    // overflow. 1 - 2^-53 has a reciprocal just past the midpoint above 1 and must round up to 1 +
    // 2^-52.
    for (double s : {0.0, -0.0, kInf, -kInf, 3.0, 0x1p-1074, 0x1p-1030, -0x1p-1023, 0x1p1023, DBL_MAX, 1 - 0x1p-53})
        x.push_back(s);
    for (const char* name : {"__ocl_nepa_w5_inv16", "__ocl_nepa_w5_inv1"}) {
        const auto r = ds::eval<double>(find(name), x);
        for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(bits_of(r[i]), bits_of(ds::correct(Fn::inv, x[i]))) << name << ": " << x[i];
    }
    const double z = 0, sub = 0x1p-1074;
    double r;
    // The routine's status follows the same rule as division: 2 for a zero argument of either
    // sign, 0 for a subnormal one even when its reciprocal overflows to infinity.
    EXPECT_EQ(basic::inv_f64(&z, &r), 2);
    EXPECT_EQ(basic::inv_f64(&sub, &r), 0);
    EXPECT_EQ(r, kInf);
    const float zf = -0.0f;
    float rf;
    EXPECT_EQ(basic::inv_f32(&zf, &rf), 2);
    EXPECT_EQ(rf, -kInfF);
}

// Third-order correction of a 12-bit start: relative error below 2^-34 for
// every approximation within its bound, for normal |x| < 2^1021.
TEST(Inv, F64NativeWithinItsBound) {
    Rng g(7);
    std::vector<double> x;
    for (int i = 0; i < 1 << 19; ++i) x.push_back(ds::f64_in(g, -1022, 1020, true));
    for (double s : {0x1p-1022, 3.0, -3.0, 1.0, 1 + 0x1p-52, 2 - 0x1p-52, 0x1.fffffffffffffp1020}) x.push_back(s);
    const auto w = ds::measure<double>("__ocl_nepa_w5_inv16_native", x, {},
                                       [](double r, double a, double) { return ds::rel_error(r, Fn::inv, a); });
    // A third-order correction leaves roughly the cube of the starting error. With the start off
    // by at most 1.5 * 2^-12, the cube is 3.375 * 2^-36, about 0.84 * 2^-34, which leaves a little
    // room for the roundings.
    EXPECT_LT(w.err, 0x1p-34) << w.where();
    const auto r = call<double>("__ocl_nepa_w5_inv4_native", std::vector<double>{0.0, -0.0, __builtin_nan(""), 0x1p-1022});
    EXPECT_EQ(r[0], kInf);
    EXPECT_EQ(r[1], -kInf);
    EXPECT_TRUE(isnan(r[2]));
    EXPECT_LT(fabs(r[3] - 0x1p1022) / 0x1p1022, 0x1p-34);
}

// f64 _native outside the range of its steps (exponent field 0, or |x| >=
// 2^1022, infinities and NaNs): the IEEE reciprocal, at every width.
TEST(Inv, F64NativeOutsideItsRangeIsTheIeeeReciprocal) {
    // Signalling NaNs come back with the quiet bit set and the rest kept: 0xfff4000000000001
    // becomes 0xfffc000000000001. Infinities give a zero of their own sign, and zeros an infinity
    // of theirs.
    std::vector<Case> t{{{bits_of(kInf)}, 0}, {{bits_of(-kInf)}, 0x8000000000000000ull},
                        {{0}, bits_of(kInf)}, {{0x8000000000000000ull}, bits_of(-kInf)},
                        {{0x7ff8000000001234ull}, 0x7ff8000000001234ull}, {{0xfff4000000000001ull}, 0xfffc000000000001ull}};
    // Above 2^1022 the reciprocal is subnormal. Among the subnormal arguments, 2^-1023 still has
    // the finite reciprocal 2^1023, while 2^-1024 is the first power of two whose reciprocal
    // overflows.
    for (double x : {0x1p1023, -0x1p1023, 0x1p1022, -0x1p1022, 0x1.8p1022, DBL_MAX, -DBL_MAX, 0x1.fffffffffffffp1022,
                     0x1p-1023, -0x1p-1023, 0x1.8p-1025, 0x1p-1074, -0x1p-1074, 0x1p-1030, 0x0.fffffffffffffp-1022, 0x1p-1024})
        t.push_back({{bits_of(x)}, bits_of(ds::correct(Fn::inv, x))});
    run_table("inv", Elem::f64, t, {}, Cls::native);
}

// The mask's edges: 2^1022 and the largest subnormal go to the routine (IEEE
// reciprocal), the doubles next to them on the fast path (its steps, within
// their bounds: 2^-31 just below 2^1022, 2^-34 at 2^-1022).
TEST(Inv, F64NativeMaskEdges) {
    struct Case { double x; bool fast; double bound; };
    // Neighbouring doubles on the two sides of each edge. The bound is read for fast rows only, so
    // the 0 in the others is a filler; those rows must match the IEEE reciprocal bit for bit.
    const Case cases[] = {{0x1p1022, false, 0}, {0x1.fffffffffffffp1021, true, 0x1p-31}, {-0x1.fffffffffffffp1021, true, 0x1p-31},
                          {0x1p-1022, true, 0x1p-34}, {-0x1p-1022, true, 0x1p-34}, {0x0.fffffffffffffp-1022, false, 0},
                          {-0x0.fffffffffffffp-1022, false, 0}, {3.0, true, 0x1p-34}};
    for (int w : {1, 2, 3, 4, 8, 16}) {
        const std::string name = "__ocl_nepa_w5_inv" + std::to_string(w) + "_native";
        std::vector<double> xs;
        for (const Case& c : cases) xs.push_back(c.x);
        const auto r = ds::eval<double>(find(name), xs);
        for (size_t i = 0; i < xs.size(); ++i) {
            if (cases[i].fast) EXPECT_LT(ds::rel_error(r[i], Fn::inv, xs[i]), cases[i].bound) << name << ": " << xs[i];
            else EXPECT_EQ(bits_of(r[i]), bits_of(1.0 / xs[i])) << name << ": " << xs[i];
        }
    }
}

// ===========================================================================
// Square root.

std::vector<double> hard_roots() {
    std::vector<double> v;
    Rng g(8);
    for (int k = 1; k < 200; ++k) {
        v.push_back(1 + k * 0x1p-52);  // 1 + k 2^-53 - ...: just below a midpoint for odd k
        // The root is 2 - k 2^-52 minus a tiny remainder, just under a representable value. A root
        // that is slightly too small would still round correctly here, but one error of a whole
        // unit wouldn't, so these complement the midpoint cases above.
        v.push_back(4 - k * 0x1p-50);
        // The exponent 2 * k - 900 is even for each k, so the root has the same significand as in
        // the first row, only scaled. This repeats the near-midpoint cases far from 1.
        v.push_back(ldexp(1 + k * 0x1p-52, 2 * (k % 900) - 900));
        // Odd multiples of the smallest subnormal: these have few significant bits and no implicit
        // leading one, so the kernel must normalise them properly to reach a correct root.
        v.push_back(double(2 * k + 1) * 0x1p-1074);
        // Squares of midpoints and of representable values, rounded.
        const double y = ds::f64_in(g, -500, 500);
        const double m = y + ldexp(1.0, ilogb(y) - 53);
        v.push_back(m * m);
        v.push_back(y * y);
        // The doubles on either side of the rounded square. Their roots fall very close to y, so a
        // small error in the root can show up as the wrong neighbour. The exponents of y stay near
        // 500 or below in size, which keeps the squares finite and normal.
        v.push_back(nextafter(y * y, 0.0));
        v.push_back(nextafter(y * y, kInf));
    }
    for (double s : {0x1p-1074, 0x1p-1073, 0x1p-1022, DBL_MAX, 2.0, 4.0, 0.5, 0x1.fffffffffffffp-1}) v.push_back(s);
    return v;
}

TEST(Sqrt, F64IsCorrectlyRoundedOnHardCases) {
    const auto x = hard_roots();
    for (const char* name : {"__ocl_nepa_w5_sqrt16", "__ocl_nepa_w5_sqrt1", "__ocl_nepa_w5_sqrt3"}) {
        const auto r = ds::eval<double>(find(name), x);
        for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(bits_of(r[i]), bits_of(ds::correct(Fn::sqrt, x[i]))) << name << ": " << x[i];
    }
    // 2^-1074 has an even exponent, so its root is exactly 2^-537: a subnormal goes in and a
    // normal number comes out.
    EXPECT_EQ(call<double>("__ocl_nepa_w5_sqrt1", std::vector<double>{0x1p-1074})[0], 0x1p-537);
}

TEST(Sqrt, F64IsCorrectlyRoundedOnRandomOperands) {
    Rng g(9);
    std::vector<double> x;
    // Negative arguments all give NaN, so the sign is dropped to spend the whole sweep on roots
    // that can be rounded wrongly.
    for (int i = 0; i < 1 << 21; ++i) x.push_back(fabs(ds::any_f64(g)));
    const auto r = ds::eval<double>(find("__ocl_nepa_w5_sqrt8"), x);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(bits_of(r[i]), bits_of(ds::correct(Fn::sqrt, x[i]))) << x[i];
}

TEST(Sqrt, FullPrecisionSpecialValues) {
    const auto f = call<float>("__ocl_nepa_w5_sqrtf4", std::vector<float>{4, -0.0f, kInfF, -1});
    EXPECT_EQ(f[0], 2.0f);
    EXPECT_EQ(bits_of(f[1]), 0x80000000u);
    EXPECT_EQ(f[2], kInfF);
    EXPECT_TRUE(isnan(f[3]));
    const auto d = call<double>("__ocl_nepa_w5_sqrt4", std::vector<double>{4, -0.0, kInf, -1});
    EXPECT_EQ(d[0], 2.0);
    EXPECT_EQ(bits_of(d[1]), 0x8000000000000000ull);
    EXPECT_EQ(d[2], kInf);
    EXPECT_TRUE(isnan(d[3]));
    EXPECT_EQ(call<float>("__ocl_nepa_w5_sqrtf1", std::vector<float>{0x1p-149f})[0], ds::correct(Fn::sqrt, 0x1p-149f));
    EXPECT_EQ(call<float>("__ocl_nepa_w5_sqrtf1", std::vector<float>{2.0f})[0], ds::correct(Fn::sqrt, 2.0f));
}

TEST(Sqrt, F32FullPrecisionIsCorrectlyRounded) {
    Rng g(10);
    std::vector<float> x;
    for (int i = 0; i < 1 << 20; ++i) x.push_back(fabsf(ds::any_f32(g)));
    const auto r = ds::eval<float>(find("__ocl_nepa_w5_sqrtf16"), x);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(bits_of(r[i]), bits_of(ds::correct(Fn::sqrt, x[i]))) << x[i];
}

// The f32 routine (reached by _half for zeros, negatives, subnormals,
// infinities and NaNs) gives the correctly rounded root of every positive
// finite f32; NEPA_EXHAUSTIVE=1 checks all 2^31 - 2^23 of them.
TEST(Sqrt, F32RoutineIsCorrectlyRounded) {
    // Checks the status with EXPECT and returns the comparison of the bits, so that the callers
    // below can stop at the first wrong root and print its argument.
    auto check = [](uint32_t b) {
        const float x = f32(b);
        float r;
        EXPECT_EQ(basic::sqrt_f32(&x, &r), 0);
        return bits_of(r) == bits_of(sqrtf(x));  // the IEEE instruction is the reference
    };
    // The instruction itself against MPFR on a sample, so the reference is sound.
    for (uint32_t b = 1; b < 0x7f800000u; b += 0x10001u) ASSERT_EQ(bits_of(sqrtf(f32(b))), bits_of(ds::correct(Fn::sqrt, f32(b))));
    if (exhaustive()) {
        for (uint32_t b = 1; b < 0x7f800000u; ++b) ASSERT_TRUE(check(b)) << std::hex << b;
        return;
    }
    // A step of 7 still visits about 1.2 million of the subnormals. They get their own loop
    // because only about one positive finite pattern in 255 is subnormal, so random draws would
    // seldom reach them.
    for (uint32_t b = 1; b < 0x00800000u; b += 7) ASSERT_TRUE(check(b)) << std::hex << b;  // subnormals
    Rng g(11);
    for (int i = 0; i < 1 << 21; ++i) {
        // The remainder runs from 0 to 0x7f7ffffe, so adding 1 gives the patterns 1 to 0x7f7fffff:
        // the positive finite values, without zero and infinity.
        const uint32_t b = uint32_t(g.next()) % 0x7f7fffffu + 1;
        ASSERT_TRUE(check(b)) << std::hex << b;
    }
    for (uint32_t b : {0x00000001u, 0x007fffffu, 0x00800000u, 0x3f800000u, 0x40800000u, 0x7f7fffffu}) ASSERT_TRUE(check(b));
}

// The f64 routine (reached by f64 _native for the lanes whose f32 rounding
// is not a positive normal number): the same steps on doubles.
TEST(Sqrt, F64RoutineIsAccurate) {
    Rng g(12);
    ds::Worst w;
    for (int i = 0; i < 1 << 19; ++i) {
        const double x = fabs(ds::any_f64(g));
        if (x == 0) continue;
        double r;
        ASSERT_EQ(basic::sqrt_f64(&x, &r), 0);
        w.see(ds::ulp_error(r, Fn::sqrt, x), x, 0, r);
    }
    // Slightly above half a unit: the routine is close to correct rounding but isn't held to it,
    // unlike the full-precision kernel. Code that needs the correctly rounded f64 root can't rely
    // on this test for it.
    EXPECT_LE(w.err, 0.5 + 0x1p-10) << w.where();
    const double s[] = {-0.0, -1.0, -kInf, kInf, 0x1p-1074, 4.0};
    double r;
    EXPECT_EQ(basic::sqrt_f64(&s[0], &r), 0);
    EXPECT_EQ(bits_of(r), 0x8000000000000000ull);
    // Status 1 marks a negative argument, -inf included, and goes with the default NaN. -0 isn't
    // negative in this sense: it returns 0 and comes back as -0.
    EXPECT_EQ(basic::sqrt_f64(&s[1], &r), 1);
    EXPECT_EQ(bits_of(r), kDefaultNan);
    EXPECT_EQ(basic::sqrt_f64(&s[2], &r), 1);
    EXPECT_EQ(bits_of(r), kDefaultNan);
    EXPECT_EQ(basic::sqrt_f64(&s[3], &r), 0);
    EXPECT_EQ(r, kInf);
    EXPECT_EQ(basic::sqrt_f64(&s[4], &r), 0);
    EXPECT_EQ(r, 0x1p-537);
    EXPECT_EQ(basic::sqrt_f64(&s[5], &r), 0);
    EXPECT_EQ(r, 2.0);
}

// _half and _native have the same lane mask and routine.
TEST(Sqrt, F32HalfAndNativeSpecialValuesAndMaskBounds) {
    struct Case { uint32_t x; uint32_t want; bool fast; };
    const uint32_t nan_in = 0x7fa00001u;  // signalling, comes back quiet
    // The want field of the fast rows is an unread 0, because their value depends on the processor
    // and is computed in the loop. The fast range begins at 0x00800000, the smallest normal, and
    // ends at 0x7f7fffff, the largest finite f32.
    const Case cases[] = {
        {0x00000000u, 0x00000000u, false}, {0x80000000u, 0x80000000u, false}, {0xbf800000u, kDefaultNanF, false},
        {0xff800000u, kDefaultNanF, false}, {0x7f800000u, 0x7f800000u, false}, {nan_in, nan_in | 0x00400000u, false},
        {0x00000001u, bits_of(ds::correct(Fn::sqrt, 0x1p-149f)), false},
        {0x007fffffu, bits_of(ds::correct(Fn::sqrt, f32(0x007fffffu))), false},
        {0x807fffffu, kDefaultNanF, false}, {0xff7fffffu, kDefaultNanF, false},
        {0x00800000u, 0, true}, {0x7f7fffffu, 0, true}, {0x40800000u, 0, true}, {0x3f400000u, 0, true},
    };
    for (Cls cls : {Cls::half, Cls::native})
        for (int w : {1, 2, 4, 8, 16}) {
            const std::string name = export_name("sqrtf", w, cls);
            std::vector<float> xs;
            for (const Case& c : cases) xs.push_back(f32(c.x));
            const auto r = ds::eval<float>(find(name), xs);
            for (size_t i = 0; i < xs.size(); ++i) {
                // The fast path uses sqrt(x) = x * (1 / sqrt(x)) with the processor's approximate
                // reciprocal root. At x = 0 that would be 0 * inf = NaN, and at +inf it would be
                // inf * 0 = NaN, so both must be flagged.
                const uint32_t want = cases[i].fast ? bits_of(xs[i] * ds::seed_here(xs[i], w)) : cases[i].want;
                EXPECT_EQ(bits_of(r[i]), want) << name << ": " << std::hex << cases[i].x;
            }
        }
    float r;
    const float neg = -1, ninf = -kInfF, z = 0;
    EXPECT_EQ(basic::sqrt_f32(&neg, &r), 1);
    EXPECT_EQ(basic::sqrt_f32(&ninf, &r), 1);
    EXPECT_EQ(basic::sqrt_f32(&z, &r), 0);
}

TEST(Sqrt, NativeClassesWithinTheApproximationBound) {
    Rng g(13);
    std::vector<float> xf;
    std::vector<double> xd;
    for (int i = 0; i < 1 << 18; ++i) {
        xf.push_back(ds::f32_in(g, -126, 127));
        // The f64 kernel rounds x to f32 to get its seed. Exponents from -126 to 126 keep that
        // rounding a normal, finite f32, so the lanes stay on the fast path.
        xd.push_back(ds::f64_in(g, -126, 126));
    }
    for (const char* name : {"__ocl_nepa_w5_sqrtf8_native", "__ocl_nepa_w5_sqrtf16_half"}) {
        const auto w = ds::measure<float>(name, xf, {}, [](float r, float a, float) { return ds::rel_error(r, Fn::sqrt, a); });
        EXPECT_LE(w.err, kApprox + 0x1p-23) << name << ": " << w.where();
        const auto r = ds::eval<float>(find(name), xf);
        for (size_t i = 0; i < xf.size(); ++i) ASSERT_EQ(bits_of(r[i]), bits_of(xf[i] * ds::seed_here(xf[i], 8)));
    }
    // f64: the seed of x rounded to f32 (a further 2^-25 from the rounding).
    const auto w = ds::measure<double>("__ocl_nepa_w5_sqrt16_native", xd, {},
                                       [](double r, double a, double) { return ds::rel_error(r, Fn::sqrt, a); });
    EXPECT_LE(w.err, kApprox + 0x1p-24) << w.where();
    const auto r = ds::eval<double>(find("__ocl_nepa_w5_sqrt2_native"), xd);
    // Two conversions matter for exact bits: x is narrowed to float before the seed is taken, but
    // the seed is widened to double before the product, which therefore uses the unrounded x.
    for (size_t i = 0; i < xd.size(); ++i) ASSERT_EQ(bits_of(r[i]), bits_of(xd[i] * double(ds::seed_here(float(xd[i]), 4))));
}

// The _native roots outside the positive normal range (f64: of the f32
// rounding of x): the IEEE root, at every width.  Zeros keep their sign,
// +inf stays, negative x and -inf give the default NaN, NaNs come back
// quiet; positive subnormals and (f64) x whose f32 rounding is subnormal,
// zero or infinite get the correctly rounded root from the routine.
TEST(Sqrt, NativeOutsideTheRangeIsTheIeeeRoot) {
    std::vector<Case> tf{{{0x00000000u}, 0x00000000u}, {{0x80000000u}, 0x80000000u}, {{0x7f800000u}, 0x7f800000u},
                         {{0xff800000u}, kDefaultNanF}, {{0xbf800000u}, kDefaultNanF}, {{0x807fffffu}, kDefaultNanF},
                         {{0x80000001u}, kDefaultNanF}, {{0xff7fffffu}, kDefaultNanF}, {{0x7fc01234u}, 0x7fc01234u},
                         {{0x7fa00001u}, 0x7fe00001u}, {{0xffa00001u}, 0xffe00001u}};
    // Positive subnormals are compared with the exact root: at _native the routine's result has to
    // be correctly rounded, not just near the approximation's bound.
    for (uint32_t b : {0x00000001u, 0x00000002u, 0x00000003u, 0x00400000u, 0x007fffffu, 0x00012345u})
        tf.push_back({{b}, bits_of(ds::correct(Fn::sqrt, f32(b)))});
    run_table("sqrt", Elem::f32, tf, {}, Cls::native);

    std::vector<Case> td{{{0}, 0}, {{0x8000000000000000ull}, 0x8000000000000000ull},
                         {{bits_of(kInf)}, bits_of(kInf)}, {{bits_of(-kInf)}, kDefaultNan},
                         {{bits_of(-1.0)}, kDefaultNan}, {{bits_of(-2.2250738585072014e-308)}, kDefaultNan},
                         {{bits_of(-0x1p-1074)}, kDefaultNan}, {{bits_of(-1e300)}, kDefaultNan},
                         {{0x7ff8000000001234ull}, 0x7ff8000000001234ull}, {{0x7ff4000000000001ull}, 0x7ffc000000000001ull},
                         {{0xfff4000000000001ull}, 0xfffc000000000001ull}};
    // Normal doubles outside the range of f32 fill most of this list. 1e-40 and 2^-127 become f32
    // subnormals, 1e-46 and 2^-150 become 0, and 1e39 and 2^128 become infinity. Their roots are
    // ordinary doubles, which an approximation based on the narrowed value would miss.
    for (double x : {2.2250738585072014e-308, 0x1p-1074, 0x1.8p-1073, 1e-300, 1e-200, 1e-46, 1e-40, 0x1p-127, 0x1.5p-140,
                     0x1p-150, 1e300, DBL_MAX, 0x1p128, 3.4028235677973366e38, 0x1.fffffffffffffp1023 / 3, 1e39})
        td.push_back({{bits_of(x)}, bits_of(ds::correct(Fn::sqrt, x))});
    run_table("sqrt", Elem::f64, td, {}, Cls::native);
}

// f64 _native: the mask follows the f32 rounding of x (in the caller's mode
// of rounding), so the lanes around 2^-126 and the top of the f32 range
// split by how x rounds; the fast lanes keep x * seed(x rounded).
TEST(Sqrt, F64NativeMaskFollowsTheF32Rounding) {
    // The largest f32 subnormal is 2^-126 - 2^-149, so this value lies halfway between it and
    // 2^-126. The tie goes to the even 2^-126, a normal number, and the lane stays fast; the next
    // double down rounds to the subnormal and is flagged.
    const double mid_low = 0x1p-126 - 0x1p-150;             // ties to 2^-126 (even)
    // FLT_MAX is 2^128 - 2^104, so adding 2^103 gives the midpoint to 2^128. It rounds to infinity
    // and is flagged, while the next double down rounds to FLT_MAX and stays fast.
    const double mid_top = 0x1.fffffep127 + 0x1p103;        // ties to 2^128 (infinity)
    struct Case { double x; bool fast; };
    const Case cases[] = {{mid_low, true}, {nextafter(mid_low, 0.0), false}, {0x1p-126, true},
                          {nextafter(0x1p-126, 0.0), true}, {0x1.fffffcp-127, false}, {mid_top, false},
                          {nextafter(mid_top, 0.0), true}, {0x1.fffffep127, true}, {0.75, true}, {4.0, true}};
    for (int w : {1, 2, 3, 4, 8, 16}) {
        const std::string name = "__ocl_nepa_w5_sqrt" + std::to_string(w) + "_native";
        std::vector<double> xs;
        for (const Case& c : cases) xs.push_back(c.x);
        const auto r = ds::eval<double>(find(name), xs);
        for (size_t i = 0; i < xs.size(); ++i) {
            const double want = cases[i].fast ? xs[i] * double(ds::seed_here(float(xs[i]), 4)) : ds::correct(Fn::sqrt, xs[i]);
            EXPECT_EQ(bits_of(r[i]), bits_of(want)) << name << ": " << std::hexfloat << xs[i];
        }
    }
}

// With the same mask and routine, f32 _native and _half agree bit for bit
// on every input; a vector mixing flagged and fast lanes changes only the
// flagged ones.
TEST(Sqrt, NativeAndHalfAgreeEverywhere) {
    Rng g(19);
    std::vector<float> x;
    // Random bit patterns rather than random values, so negative numbers, subnormals and NaNs come
    // up as well and the flagged lanes are compared too.
    for (int i = 0; i < 1 << 18; ++i) x.push_back(f32(uint32_t(g.next())));
    const auto n = ds::eval_batch<float>(find("__ocl_nepa_w5_sqrtf16_native"), x);
    const auto h = ds::eval_batch<float>(find("__ocl_nepa_w5_sqrtf16_half"), x);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(bits_of(n[i]), bits_of(h[i])) << std::hex << bits_of(x[i]);
    const std::vector<float> m{2, 0, 3, -0.0f, 5, -7, 8, 0x1p-140f};
    const auto r = call<float>("__ocl_nepa_w5_sqrtf8_native", m);
    for (size_t i = 0; i < m.size(); ++i) {
        // The same test as the lane mask for these inputs: zero, -0, -7 and the subnormal 2^-140
        // fail it and take the routine. Because m holds both kinds in one vector, a routine call
        // that disturbed its neighbours would show.
        const bool fast = m[i] >= FLT_MIN;
        EXPECT_EQ(bits_of(r[i]), bits_of(fast ? m[i] * ds::seed_here(m[i], 8) : ds::correct(Fn::sqrt, m[i]))) << m[i];
    }
    const std::vector<double> md{2, 0, -3, 1e300};
    const auto rd = call<double>("__ocl_nepa_w5_sqrt4_native", md);
    EXPECT_EQ(bits_of(rd[0]), bits_of(2 * double(ds::seed_here(2.0f, 4))));
    EXPECT_EQ(bits_of(rd[1]), 0u);
    EXPECT_EQ(bits_of(rd[2]), kDefaultNan);
    // 1e300 is far beyond f32, so its seed would come from infinity. The routine returns 1e150 to
    // full precision instead.
    EXPECT_EQ(rd[3], 1e150);
}

// ===========================================================================
// Reciprocal square root.

const Cls kRsqrtF32[] = {Cls::full, Cls::native, Cls::half};
const Cls kRsqrtF64[] = {Cls::full, Cls::native};

TEST(Rsqrt, RoutineResultsByArgument) {
    const uint32_t qnan = 0x7fc12345u, snan = 0xffa00042u;
    struct CaseF { uint32_t x, want; };
    // The last row checks a subnormal: 1 / sqrt(2^-149) is 2^74.5, or 1.41421356 * 2^74, whose
    // rounded f32 pattern is 0x64b504f3. Zeros give an infinity with their own sign, so -0 becomes
    // -inf and not NaN.
    const CaseF fc[] = {{qnan, qnan}, {snan, snan | 0x00400000u}, {0x7f800000u, 0}, {0xff800000u, kDefaultNanF},
                        {0, 0x7f800000u}, {0x80000000u, 0xff800000u}, {0xbf800000u, kDefaultNanF},
                        {0x80000001u, kDefaultNanF}, {0x00000001u, 0x64b504f3u}};
    for (Cls cls : kRsqrtF32)
        for (int w : {1, 3, 16}) {
            const std::string name = export_name("rsqrtf", w, cls);
            std::vector<float> xs;
            for (auto& c : fc) xs.push_back(f32(c.x));
            const auto r = ds::eval<float>(find(name), xs);
            for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(bits_of(r[i]), fc[i].want) << name << ": " << std::hex << fc[i].x;
        }
    struct CaseD { uint64_t x, want; };
    const CaseD dc[] = {{0x7ff8000000012345ull, 0x7ff8000000012345ull}, {0xfff0000000000042ull, 0xfff8000000000042ull},
                        {0x7ff0000000000000ull, 0}, {0xfff0000000000000ull, kDefaultNan},
                        {0, 0x7ff0000000000000ull}, {0x8000000000000000ull, 0xfff0000000000000ull},
                        {bits_of(-1.0), kDefaultNan}, {0x8000000000000001ull, kDefaultNan},
                        {bits_of(0x1p-1074), bits_of(0x1p537)}, {bits_of(0x1p-1072), bits_of(0x1p536)},
                        {bits_of(0x1p1022), bits_of(0x1p-511)}, {bits_of(0x1p-1022), bits_of(0x1p511)}};
    for (Cls cls : kRsqrtF64)
        for (int w : {1, 2, 4, 16}) {
            const std::string name = export_name("rsqrt", w, cls);
            std::vector<double> xs;
            for (auto& c : dc) xs.push_back(f64(c.x));
            const auto r = ds::eval<double>(find(name), xs);
            for (size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(bits_of(r[i]), dc[i].want) << name << ": " << std::hex << dc[i].x;
        }
    // Statuses.
    struct St { double x; int st; };
    // Here status 2 means a zero of either sign and 1 a negative argument, -inf included. NaN,
    // +inf and positive numbers give 0, so a NaN argument isn't reported as an error.
    for (const St& s : {St{__builtin_nan(""), 0}, St{kInf, 0}, St{-kInf, 1}, St{0.0, 2}, St{-0.0, 2}, St{-2.0, 1},
                        St{-0x1p-1074, 1}, St{2.0, 0}, St{0x1p-1074, 0}}) {
        double r;
        EXPECT_EQ(basic::rsqrt_f64(&s.x, &r), s.st) << s.x;
        // The two subnormal rows are replaced by the f32 ones of the same kind. A plain conversion
        // of 2^-1074 to float gives 0, whose status is 2 rather than the expected 0. A NaN fails
        // both comparisons and falls through to the conversion.
        const float xf = float(s.x == 0x1p-1074 ? 0x1p-149 : s.x == -0x1p-1074 ? -0x1p-149 : s.x);
        float rf;
        EXPECT_EQ(basic::rsqrt_f32(&xf, &rf), s.st) << xf;
    }
}

// Powers of four meet the table's first entry and come out exact.
TEST(Rsqrt, RoutineIsExactOnPowersOfFour) {
    // 2k runs from -1074 to 1022, the full span of even exponents a double can hold, subnormals
    // included. The f32 loop does the same from -148 to 126. An exact answer here also shows that
    // the exponent is split and put back correctly.
    for (int k = -537; k <= 511; ++k) {
        const double x = ldexp(1.0, 2 * k);
        double r;
        basic::rsqrt_f64(&x, &r);
        ASSERT_EQ(r, ldexp(1.0, -k)) << k;
    }
    for (int k = -74; k <= 63; ++k) {
        const float x = ldexpf(1.0f, 2 * k);
        float r;
        basic::rsqrt_f32(&x, &r);
        ASSERT_EQ(r, ldexpf(1.0f, -k)) << k;
    }
}

TEST(Rsqrt, RoutinesAreAccurate) {
    Rng g(14);
    ds::Worst wd, wf;
    for (int i = 0; i < 1 << 19; ++i) {
        const double x = fabs(ds::any_f64(g));
        // Zeros are left out because the result is an infinity, for which an error in ulps has no
        // meaning.
        if (x == 0) continue;
        double r;
        basic::rsqrt_f64(&x, &r);
        wd.see(ds::ulp_error(r, Fn::rsqrt, x), x, 0, r);
        const float xf = fabsf(ds::any_f32(g));
        if (xf == 0) continue;
        float rf;
        basic::rsqrt_f32(&xf, &rf);
        wf.see(ds::ulp_error(rf, Fn::rsqrt, xf), xf, 0, rf);
    }
    EXPECT_LE(wd.err, 0.5 + 0x1p-8) << wd.where();
    EXPECT_LE(wf.err, 0.5 + 0x1p-20) << wf.where();
}

// Fast-path bounds: full precision f32 within the OpenCL 2 ulp; one Newton
// step (_native, _half) leaves (3/2) e^2 of the seed's error e plus the
// roundings of its four operations; f64 full precision within 2 ulp; f64
// _native within the degree-2 remainder (5/16) r^3 of its residual r, which
// stays below 3 e (twice the seed's error and the truncated argument).
TEST(Rsqrt, FastPathsWithinTheirBounds) {
    Rng g(15);
    std::vector<float> xf;
    for (int i = 0; i < 1 << 19; ++i) xf.push_back(ds::f32_in(g, -126, 127));
    for (float s : {0x1p-126f, 0x1.fffffep127f, 1.0f, 4.0f, 0.75f}) xf.push_back(s);
    const auto uf = [](float r, float a, float) { return ds::ulp_error(r, Fn::rsqrt, a); };
    const auto wfull = ds::measure<float>("__ocl_nepa_w5_rsqrtf8", xf, {}, uf);
    EXPECT_LE(wfull.err, full_bound("rsqrt", Elem::f32)) << wfull.where();
    std::vector<float> nat;
    for (Cls cls : {Cls::native, Cls::half}) {
        const std::string name = export_name("rsqrtf", 16, cls);
        const auto w = ds::measure<float>(name, xf, {}, [](float r, float a, float) { return ds::rel_error(r, Fn::rsqrt, a); });
        // With e = 1.5 * 2^-12, the Newton remainder 1.5 * e * e is 3.375 * 2^-24. Four roundings
        // of at most 2^-24 bring the limit to 7.375 * 2^-24.
        EXPECT_LE(w.err, 1.5 * kApprox * kApprox + 4 * 0x1p-24) << name << ": " << w.where();
        const auto r = ds::eval<float>(find(name), xf);
        if (!nat.empty())
            for (size_t i = 0; i < xf.size(); ++i) ASSERT_EQ(bits_of(r[i]), bits_of(nat[i])) << xf[i];
        nat = r;
    }
    std::vector<double> xd;
    for (int i = 0; i < 1 << 19; ++i) xd.push_back(ds::f64_in(g, -970, 1021));
    for (double s : {0x1p-970, 0x1.fffffffffffffp1021, 1.0, 4.0, 0.75, 2 - 0x1p-52}) xd.push_back(s);
    const auto wd = ds::measure<double>("__ocl_nepa_w5_rsqrt16", xd, {}, [](double r, double a, double) { return ds::ulp_error(r, Fn::rsqrt, a); });
    EXPECT_LE(wd.err, full_bound("rsqrt", Elem::f64)) << wd.where();
    for (double& s : xd) s = fmax(s, 0x1p-1020);
    const auto wn = ds::measure<double>("__ocl_nepa_w5_rsqrt8_native", xd, {}, [](double r, double a, double) { return ds::rel_error(r, Fn::rsqrt, a); });
    const double e = 3 * kApprox;
    // e is 4.5 * 2^-12, so the remainder is 5/16 * 91.125 * 2^-36, about 28.5 * 2^-36 and under
    // 2^-31. The 2^-50 is a small allowance for rounding in double precision.
    EXPECT_LE(wn.err, 5.0 / 16 * e * e * e + 0x1p-50) << wn.where();
}

// Lanes on both sides of each mask bound are right, whichever path they take.
TEST(Rsqrt, LanesAroundTheMaskBounds) {
    std::vector<float> xf;
    for (uint32_t b : {0x00800000u, 0x007fffffu, 0x00000001u, 0x7f7fffffu, 0x00800001u, 0x7f7ffffeu}) xf.push_back(f32(b));
    for (Cls cls : kRsqrtF32) {
        const std::string name = export_name("rsqrtf", 4, cls);
        // The one-step classes are held to a relative error of 7.375 * 2^-24 in the test above. An
        // f32 ulp is at least 2^-24 of the value, so that is at most 7.375 ulps, and 8 covers it.
        const double bound = cls != Cls::full ? 8.0 : full_bound("rsqrt", Elem::f32);
        const auto w = ds::measure<float>(name, xf, {}, [](float r, float a, float) { return ds::ulp_error(r, Fn::rsqrt, a); });
        EXPECT_LE(w.err, bound) << name << ": " << w.where();
    }
    for (Cls cls : kRsqrtF64) {
        // The lower edge of the fast path differs by class: 2^-970 for full precision, 2^-1020 for
        // _native. The list holds the edge with both neighbours, the upper edge 2^1022 with both
        // neighbours, and values far outside, so both paths run within one set of vectors.
        const double lo = cls != Cls::full ? 0x1p-1020 : 0x1p-970;
        std::vector<double> xd{lo, nextafter(lo, 0.0), nextafter(lo, 1.0), 0x1p1022, nextafter(0x1p1022, 0.0),
                               nextafter(0x1p1022, kInf), DBL_MAX, 0x1p-1074, 0x1.8p-1060, 0x1p-1022};
        const std::string name = export_name("rsqrt", 4, cls);
        if (cls != Cls::full) {
            const auto w = ds::measure<double>(name, xd, {}, [](double r, double a, double) { return ds::rel_error(r, Fn::rsqrt, a); });
            const double e = 3 * kApprox;
            EXPECT_LE(w.err, 5.0 / 16 * e * e * e + 0x1p-50) << name << ": " << w.where();
        } else {
            const auto w = ds::measure<double>(name, xd, {}, [](double r, double a, double) { return ds::ulp_error(r, Fn::rsqrt, a); });
            EXPECT_LE(w.err, full_bound("rsqrt", Elem::f64)) << name << ": " << w.where();
        }
    }
}

// A vector mixing ordinary values with a zero and a negative value: only
// those lanes change; the others keep their fast-path values.
TEST(Rsqrt, MixedVectorKeepsFastLanes) {
    const std::vector<float> x{2, 3, 0, 5, 6, -7, 8, 9};
    const auto r = call<float>("__ocl_nepa_w5_rsqrtf8", x);
    // The width-1 call sees each value alone, so equal bits show that lanes 2 and 5, which go to
    // the routine, leave the others untouched.
    for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(bits_of(r[i]), bits_of(call<float>("__ocl_nepa_w5_rsqrtf1", std::vector<float>{x[i]})[0]));
    EXPECT_EQ(r[2], kInfF);
    EXPECT_EQ(bits_of(r[5]), kDefaultNanF);
}

// ===========================================================================
// Hypotenuse.

template <class T> T hyp(const std::string& name, T x, T y) { return ds::eval<T>(find(name), {x}, {y})[0]; }

TEST(Hypot, InfinitiesAndNaNs) {
    for (int w : {1, 4, 16}) {
        for (const std::string f : {export_name("hypotf", w)}) {
            // An infinite operand wins over a NaN, whichever comes first, as C's hypot requires.
            // Adding squares would give inf + NaN = NaN, so this rule can't come from the formula
            // and needs the flagged path.
            EXPECT_EQ(hyp<float>(f, kInfF, __builtin_nanf("")), kInfF);
            EXPECT_EQ(hyp<float>(f, __builtin_nanf(""), -kInfF), kInfF);
            EXPECT_TRUE(isnan(hyp<float>(f, __builtin_nanf(""), 1)));
            EXPECT_EQ(hyp<float>(f, -kInfF, 3), kInfF);
            // Two NaNs: x's, quieted.
            EXPECT_EQ(bits_of(hyp<float>(f, f32(0xffa00001u), f32(0x7fc00002u))), 0xffe00001u) << f;
        }
        for (const std::string f : {export_name("hypot", w), export_name("hypot", w, Cls::native)}) {
            EXPECT_EQ(hyp<double>(f, kInf, __builtin_nan("")), kInf);
            EXPECT_EQ(hyp<double>(f, __builtin_nan(""), -kInf), kInf);
            EXPECT_TRUE(isnan(hyp<double>(f, __builtin_nan(""), 1)));
            EXPECT_EQ(hyp<double>(f, -kInf, 3), kInf);
            // The sign of a NaN is kept as well as its payload, although hypot drops the sign of a
            // number. Clearing sign bits ahead of the NaN check would break this.
            EXPECT_EQ(bits_of(hyp<double>(f, f64(0xfff4000000000001ull), f64(0x7ff8000000000002ull))), 0xfffc000000000001ull) << f;
        }
    }
    // _native f32 has no lane mask: its formula's values.
    EXPECT_TRUE(isnan(hyp<float>("__ocl_nepa_w5_hypotf4_native", __builtin_nanf(""), 1)));
    // The sum is infinite and its approximate reciprocal root is 0, and inf * 0 is NaN. For this
    // export the rule for infinities checked above doesn't hold, and the test fixes that as its
    // behaviour.
    EXPECT_TRUE(isnan(hyp<float>("__ocl_nepa_w5_hypotf4_native", kInfF, 1)));
}

TEST(Hypot, ZerosSignsAndOrder) {
    for (const char* f : {"__ocl_nepa_w5_hypotf4", "__ocl_nepa_w5_hypotf4_native"})
        for (float a : {0.0f, -0.0f})
            for (float b : {0.0f, -0.0f}) EXPECT_EQ(bits_of(hyp<float>(f, a, b)), 0u) << f;
    for (const char* f : {"__ocl_nepa_w5_hypot4", "__ocl_nepa_w5_hypot4_native"})
        for (double a : {0.0, -0.0})
            for (double b : {0.0, -0.0}) EXPECT_EQ(bits_of(hyp<double>(f, a, b)), 0u) << f;
    Rng g(16);
    std::vector<float> xf, yf;
    std::vector<double> xd, yd;
    for (int i = 0; i < 4096; ++i) {
        xf.push_back(ds::f32_in(g, -149 + 22, 127, true));
        yf.push_back(ds::f32_in(g, -149 + 22, 127, true));
        xd.push_back(ds::f64_in(g, -1060, 1023, true));
        yd.push_back(ds::f64_in(g, -1060, 1023, true));
    }
    // The vector is taken by value, so the operands stay unchanged for the later comparisons.
    auto neg = [](auto v) { for (auto& e : v) e = -e; return v; };
    for (const char* f : {"__ocl_nepa_w5_hypotf16", "__ocl_nepa_w5_hypotf16_native"}) {
        const auto r = ds::eval<float>(find(f), xf, yf);
        // Signs vanish in the squares, but the swap is a stronger demand: it can fail if the
        // kernel rounds one square differently from the other, for instance by folding just one of
        // them into a fused multiply-add.
        for (const auto& o : {ds::eval<float>(find(f), neg(xf), yf), ds::eval<float>(find(f), xf, neg(yf)), ds::eval<float>(find(f), yf, xf)})
            for (size_t i = 0; i < r.size(); ++i) ASSERT_EQ(bits_of(o[i]), bits_of(r[i])) << f << ": " << xf[i] << ", " << yf[i];
    }
    for (const char* f : {"__ocl_nepa_w5_hypot16", "__ocl_nepa_w5_hypot16_native"}) {
        const auto r = ds::eval<double>(find(f), xd, yd);
        for (const auto& o : {ds::eval<double>(find(f), neg(xd), yd), ds::eval<double>(find(f), xd, neg(yd)), ds::eval<double>(find(f), yd, xd)})
            for (size_t i = 0; i < r.size(); ++i) ASSERT_EQ(bits_of(o[i]), bits_of(r[i])) << f << ": " << xd[i] << ", " << yd[i];
    }
}

// hypot(x, +-0) and hypot(+-0, x) are |x| exactly, whichever path the lane
// takes (fast path, or the routine for squares outside the window);
// infinities and NaNs keep their rules.  (f32 _native, without a lane mask,
// keeps its formula's value.)
const Cls kHypotMasked[] = {Cls::full, Cls::native};

std::vector<Case> zero_arg_cases(Elem e) {
    std::vector<Case> t;
    // Adds eight cases for one magnitude: either zero, either order and either sign of x. The same
    // result is expected for x and -x, so this suits numbers and infinities but not NaNs, which
    // keep their sign; those are listed separately below.
    auto both_orders = [&](Bits x, Bits want) {
        const Bits sign = e == Elem::f32 ? 0x80000000u : 0x8000000000000000ull;
        for (Bits z : {Bits(0), sign}) {
            t.push_back({{x, z}, want});
            t.push_back({{z, x}, want});
            t.push_back({{x ^ sign, z}, want});
            t.push_back({{z, x ^ sign}, want});
        }
    };
    if (e == Elem::f64) {
        // 1.5 - 2^-52 and 3 - 2^-51 have long significands, so a root of their rounded square can
        // easily miss x by a unit. The others step out of the fast window: the squares of DBL_MAX
        // and 1e200 overflow and those of 1e-200 and the subnormals vanish.
        for (double x : {1.5 - 0x1p-52, 3 - 0x1p-51, 1.0, 0.75, 1e-15, 1e15, 0x1p-33, 0x1p33, DBL_MAX, 1e200, 1e-200,
                         0x1p-1022, 0x1p-1074, 0x1.fffffffffffffp-1023})
            both_orders(bits_of(x), bits_of(x));
        both_orders(bits_of(kInf), bits_of(kInf));
        t.push_back({{0x7ff8000000001234ull, 0}, 0x7ff8000000001234ull});
        t.push_back({{0xfff4000000000001ull, 0x8000000000000000ull}, 0xfffc000000000001ull});
        t.push_back({{0, 0xfff8000000005678ull}, 0xfff8000000005678ull});
        t.push_back({{0x8000000000000000ull, 0x7ff0000000000001ull}, 0x7ff8000000000001ull});
    } else {
        for (uint32_t x : {0x413db14du, 0x3f800000u, 0x3f400000u, 0x2f000000u, 0x5f000000u, 0x7f7fffffu, 0x60000000u,
                           0x1e000000u, 0x00800000u, 0x00000001u, 0x007fffffu})
            both_orders(x, x);
        both_orders(0x7f800000u, 0x7f800000u);
        t.push_back({{0x7fc01234u, 0}, 0x7fc01234u});
        t.push_back({{0xffa00001u, 0x80000000u}, 0xffe00001u});
        t.push_back({{0, 0xffc05678u}, 0xffc05678u});
        t.push_back({{0x80000000u, 0x7f800001u}, 0x7fc00001u});
    }
    // Both arguments zero, in the four combinations of sign: the result is +0 each time, even for
    // two negative zeros.
    for (Bits a : {Bits(0), e == Elem::f32 ? Bits(0x80000000u) : Bits(0x8000000000000000ull)})
        for (Bits b : {Bits(0), e == Elem::f32 ? Bits(0x80000000u) : Bits(0x8000000000000000ull)}) t.push_back({{a, b}, 0});
    return t;
}

TEST(Hypot, ZeroArgumentGivesTheOtherMagnitude) {
    run_table("hypot", Elem::f32, zero_arg_cases(Elem::f32));
    for (Cls c : kHypotMasked) run_table("hypot", Elem::f64, zero_arg_cases(Elem::f64), {}, c);
}

// Random x (half of them in the window where the fast path takes the lane,
// half anywhere), with +0 or -0 in either order, at every width: 200,000 for
// f64, where about one in five went wrong, 2^22 for f32, where about one in
// 10^5 of the window did.
template <class T> void sweep_zero_arg(Cls cls, int n) {
    // A fixed seed that differs by type and class makes each sweep repeatable without running the
    // same operands in all of them.
    Rng g(sizeof(T) * 100 + uint64_t(cls));
    std::vector<T> x, y, want;
    for (int i = 0; i < n; ++i) {
        T a;
        if constexpr (sizeof(T) == 4) a = i % 2 ? ds::any_f32(g) : ds::f32_in(g, -33, 32, true);
        else a = i % 2 ? ds::any_f64(g) : ds::f64_in(g, -33, 32, true);
        const T z = g.below(2) ? T(0) : -T(0);
        // Parity of i picks the range of the value and i % 4 < 2 its position, so any four
        // consecutive rounds cover the four combinations: window or anywhere, first or second
        // argument.
        x.push_back(i % 4 < 2 ? a : z);
        y.push_back(i % 4 < 2 ? z : a);
        want.push_back(std::fabs(a));
    }
    for (const abi::Export* f : family("hypot", elem_of<T>(), cls)) {
        const auto r = ds::eval_batch<T>(*f, x, y);
        // Only the first four wrong lanes are printed, then their total, since a broken kernel
        // could otherwise report millions of lines.
        size_t bad = 0;
        for (size_t i = 0; i < x.size(); ++i)
            if (bits_of(r[i]) != bits_of(want[i]) && ++bad <= 4)
                ADD_FAILURE() << f->name << "(" << std::hexfloat << x[i] << ", " << y[i] << ") = " << r[i] << ", want " << want[i];
        EXPECT_EQ(bad, 0u) << f->name << ": lanes other than |x| of " << x.size();
    }
}

TEST(Hypot, ZeroArgumentSweep) {
    sweep_zero_arg<float>(Cls::full, 1 << 22);
    for (Cls c : kHypotMasked) sweep_zero_arg<double>(c, 200000);
}

TEST(Hypot, OverflowAndUnderflowEdges) {
    for (int w : {1, 3, 8}) {
        const std::string f = export_name("hypotf", w);
        // The result fits in f32 but the squares don't: (3 * 2^100)^2 is above 2^200, far past the
        // limit near 2^128. In the next row the squares are near 2^-200 and would vanish. The
        // 3-4-5 triangle gives an exact answer to compare with.
        EXPECT_EQ(hyp<float>(f, 3 * 0x1p100f, 4 * 0x1p100f), 5 * 0x1p100f);
        EXPECT_EQ(hyp<float>(f, 3 * 0x1p-100f, 4 * 0x1p-100f), 5 * 0x1p-100f);
        EXPECT_EQ(hyp<float>(f, 0x1p-149f, 0), 0x1p-149f);
        EXPECT_EQ(hyp<float>(f, 0, -0x1p-149f), 0x1p-149f);
        // 2.5e38 * sqrt(2) is about 3.54e38, above FLT_MAX, so infinity is the right answer. The
        // next row, about 2.83e38, has an infinite sum of squares but must still come out finite.
        EXPECT_EQ(hyp<float>(f, 2.5e38f, 2.5e38f), kInfF);
        EXPECT_EQ(hyp<float>(f, 2e38f, 2e38f), ds::correct(Fn::hypot, 2e38f, 2e38f));
        EXPECT_EQ(hyp<float>(f, FLT_MAX, 0), FLT_MAX);
        EXPECT_EQ(hyp<float>(f, 0x1p-149f, 0x1p-149f), ds::correct(Fn::hypot, 0x1p-149f, 0x1p-149f));
    }
    for (int w : {1, 4, 16}) {
        for (Cls cls : {Cls::full, Cls::native}) {
            const std::string f = export_name("hypot", w, cls);
            EXPECT_EQ(hyp<double>(f, DBL_MAX, 0), DBL_MAX) << f;
            EXPECT_EQ(hyp<double>(f, 0, -DBL_MAX), DBL_MAX) << f;
            EXPECT_EQ(hyp<double>(f, 1.5e308, 1.5e308), kInf) << f;
            // In units of the smallest subnormal, hypot(1, 1) is 1.41 and rounds to 1, hypot(1, 2)
            // is 2.24 and rounds to 2, and hypot(3, 4) is exactly 5. Rounding twice or flushing
            // subnormals would break these rows.
            EXPECT_EQ(hyp<double>(f, 0x1p-1074, 0x1p-1074), 0x1p-1074) << f;
            EXPECT_EQ(hyp<double>(f, 0x1p-1074, 0x1p-1073), 0x1p-1073) << f;
            EXPECT_EQ(hyp<double>(f, 3 * 0x1p-1074, 4 * 0x1p-1074), 5 * 0x1p-1074) << f;
            EXPECT_EQ(hyp<double>(f, 3e307, 4e307), ds::correct(Fn::hypot, 3e307, 4e307)) << f;
            EXPECT_EQ(hyp<double>(f, 0x1p-1000, 0x1p-1000), ds::correct(Fn::hypot, 0x1p-1000, 0x1p-1000)) << f;
        }
    }
}

// (x, y) whose sum of squares, formed as the kernels form it, has bit
// pattern `target`.
template <class T> std::pair<T, T> sum_with_bits(uint64_t target) {
    T s;
    if constexpr (sizeof(T) == 4) s = f32(uint32_t(target));
    else s = f64(target);
    // Starts with both squares near half the sum and searches outwards: x steps down one value at
    // a time, and for each x up to 64 values of y are tried upwards from the computed root. Many
    // nearby pairs round to slightly different sums, so one usually hits the target exactly.
    T x = std::sqrt(s / 2);
    for (int k = 0; k < 4000; ++k, x = std::nextafter(x, T(0))) {
        T y = std::sqrt(s - x * x);
        for (int j = 0; j < 64; ++j, y = std::nextafter(y, T(1e300))) {
            const T t = y * y + x * x;
            if (bits_of(t) == (sizeof(T) == 4 ? uint64_t(uint32_t(target)) : target)) return {x, y};
            // The sum can't decrease as y grows, so once it passes the target no later y will hit
            // it and the search moves on to the next x.
            if (t > s) break;
        }
    }
    // Fails the test instead of continuing quietly, because the pair (0, 0) returned next says
    // nothing about the edge.
    ADD_FAILURE() << "no operands for sum " << std::hex << target;
    return {0, 0};
}

TEST(Hypot, LanesAroundTheWindowEdges) {
    // f32: 0x1e300000 and 0x60a00000 are the last sums on the fast path.
    std::vector<float> xf, yf;
    // For each edge the list has the last fast sum, its neighbour on the routine's side and one
    // just inside the window. The limit of 1 ulp below applies to both paths, so a misplaced edge
    // shows when the fast formula is used where its sum has lost accuracy.
    for (uint32_t b : {0x1e300000u, 0x1e2fffffu, 0x60a00000u, 0x60a00001u, 0x1e300001u, 0x609fffffu}) {
        const auto p = sum_with_bits<float>(b);
        xf.push_back(p.first);
        yf.push_back(p.second);
    }
    const auto wf = ds::measure<float>("__ocl_nepa_w5_hypotf8", xf, yf, [](float r, float a, float b) { return ds::ulp_error(r, Fn::hypot, a, b); });
    EXPECT_LE(wf.err, 1.0) << wf.where();
    // f64: 2^-67 is the lowest sum on the fast path; the high window ends
    // before 2^66 (1 + 2^-20).
    std::vector<double> xd, yd;
    // 0x4410000000000000 is 2^66, and 0x4410000100000000 is 2^66 (1 + 2^-20), the first sum past
    // the high end. 0x44100000ffffffff is the double directly before it, still on the fast path.
    // On the low side, subtracting 1 from the bits of 2^-67 gives the next smaller double.
    for (uint64_t b : {bits_of(0x1p-67), bits_of(0x1p-67) - 1, 0x4410000000000000ull, 0x44100000ffffffffull,
                       0x4410000100000000ull, 0x43ffffffffffffffull}) {
        const auto p = sum_with_bits<double>(b);
        xd.push_back(p.first);
        yd.push_back(p.second);
    }
    const auto wd = ds::measure<double>("__ocl_nepa_w5_hypot4", xd, yd, [](double r, double a, double b) { return ds::ulp_error(r, Fn::hypot, a, b); });
    EXPECT_LE(wd.err, 1.0) << wd.where();
    const auto wn = ds::measure<double>("__ocl_nepa_w5_hypot4_native", xd, yd, [](double r, double a, double b) { return ds::rel_error(r, Fn::hypot, a, b); });
    const double e = 3 * kApprox;
    EXPECT_LE(wn.err, 5.0 / 16 * e * e * e + 0x1p-50) << wn.where();
}

// f32 _native: the sum times its seed, rounded once; a zero sum gives +0.
TEST(Hypot, F32NativeIsTheSumTimesItsSeed) {
    for (int w : {1, 2, 8, 16}) {
        const std::string f = export_name("hypotf", w, Cls::native);
        EXPECT_EQ(bits_of(hyp<float>(f, 3, 4)), bits_of(25 * ds::seed_here(25, w))) << f;
        // The product of a zero sum and its reciprocal root would be 0 * inf = NaN, so +0 here
        // means the kernel handles zero sums on purpose. The next line reaches the same case
        // through underflow: 1e-30 squared is 1e-60, below the smallest f32.
        EXPECT_EQ(bits_of(hyp<float>(f, -0.0f, 0.0f)), 0u) << f;
        EXPECT_EQ(bits_of(hyp<float>(f, 1e-30f, 1e-30f)), 0u) << f;  // squares underflow to a zero sum
    }
}

// A vector with one sum above the window and one below: only those two
// lanes take the routine; the others keep their fast-path values.
TEST(Hypot, MixedVectorKeepsFastLanes) {
    // Lane 1 overflows when squared and lane 3 underflows to a zero sum. Most of the other lanes
    // are whole-number triangles such as 5, 12, 13, and their expected bits come from width-1
    // calls that see no flagged neighbour.
    const std::vector<float> x{3, 1e30f, 1, 1e-30f, 5, 6, 7, 8}, y{4, 1e30f, 2, 0, 12, 8, 24, 15};
    const auto r = call<float>("__ocl_nepa_w5_hypotf8", x, y);
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(bits_of(r[i]), bits_of(call<float>("__ocl_nepa_w5_hypotf1", std::vector<float>{x[i]}, std::vector<float>{y[i]})[0]));
    EXPECT_EQ(r[1], ds::correct(Fn::hypot, 1e30f, 1e30f));
    EXPECT_EQ(r[3], 1e-30f);
}

// Error bounds: OpenCL's 4 ulp for full precision (f32 and f64); f32 _native
// is the seed's error plus the roundings of the sum and the product; f64
// _native the degree-2 remainder (5/16) r^3, its residual r below 3 e.
TEST(Hypot, WithinTheirBounds) {
    Rng g(17);
    std::vector<float> xf, yf;
    for (int i = 0; i < 1 << 19; ++i) {
        // A shared exponent e keeps x and y within 24 powers of two of each other, so both often
        // contribute to the sum. One y in eight is drawn from the whole range instead, where one
        // operand dominates or the squares leave the window.
        const int e = g.below(150) - 75;
        xf.push_back(ds::f32_in(g, e - 12, e + 12, true));
        yf.push_back(i % 8 ? ds::f32_in(g, e - 12, e + 12, true) : ds::any_f32(g));
    }
    const auto uf = [](float r, float a, float b) { return ds::ulp_error(r, Fn::hypot, a, b); };
    const auto w = ds::measure<float>("__ocl_nepa_w5_hypotf16", xf, yf, uf);
    EXPECT_LE(w.err, full_bound("hypot", Elem::f32)) << w.where();
    std::vector<float> nx, ny;
    // f32 _native has no lane mask, so its bound holds only while the sum is a normal number.
    // Keeping both magnitudes between 2^-60 and 2^60 puts the sum between about 2^-120 and 2^121.
    for (size_t i = 0; i < xf.size(); ++i)
        if (fabsf(xf[i]) < 0x1p60f && fabsf(xf[i]) > 0x1p-60f && fabsf(yf[i]) < 0x1p60f && fabsf(yf[i]) > 0x1p-60f) {
            nx.push_back(xf[i]);
            ny.push_back(yf[i]);
        }
    const auto wn = ds::measure<float>("__ocl_nepa_w5_hypotf8_native", nx, ny, [](float r, float a, float b) { return ds::rel_error(r, Fn::hypot, a, b); });
    EXPECT_LE(wn.err, kApprox + 2 * 0x1p-24) << wn.where();

    std::vector<double> xd, yd;
    for (int i = 0; i < 1 << 19; ++i) {
        // e runs from -990 to 989, and 30 to either side gives exponents from -1020 to 1019. Most
        // of these squares overflow or underflow, so the sweep tests the routine heavily as well
        // as the fast path.
        const int e = g.below(1980) - 990;
        xd.push_back(ds::f64_in(g, e - 30, e + 30, true));
        yd.push_back(i % 8 ? ds::f64_in(g, e - 30, e + 30, true) : ds::any_f64(g));
    }
    const auto ud = [](double r, double a, double b) { return ds::ulp_error(r, Fn::hypot, a, b); };
    const auto wd = ds::measure<double>("__ocl_nepa_w5_hypot16", xd, yd, ud);
    EXPECT_LE(wd.err, full_bound("hypot", Elem::f64)) << wd.where();
    const double e = 3 * kApprox;
    const auto wdn = ds::measure<double>("__ocl_nepa_w5_hypot8_native", xd, yd,
                                         [](double r, double a, double b) { return ds::rel_error(r, Fn::hypot, a, b); });
    EXPECT_LE(wdn.err, 5.0 / 16 * e * e * e + 0x1p-50) << wdn.where();
}

TEST(Hypot, RoutinesAreAccurateAndAlwaysReturnZero) {
    Rng g(18);
    ds::Worst wd, wf;
    for (int i = 0; i < 1 << 18; ++i) {
        // Two independent random doubles usually differ so much in size that the larger one is the
        // answer. In half of the rounds y is therefore x scaled by a power of two from 2^-60 to
        // 2^59, where rounding of the sum matters more.
        const double x = ds::any_f64(g), y = i % 2 ? ds::any_f64(g) : x * ldexp(1.0, g.below(120) - 60);
        double r;
        ASSERT_EQ(basic::hypot_f64(&x, &y, &r), 0);
        wd.see(ds::ulp_error(r, Fn::hypot, x, y), x, y, r);
        const float a = ds::any_f32(g), b = ds::any_f32(g);
        float rf;
        ASSERT_EQ(basic::hypot_f32(&a, &b, &rf), 0);
        wf.see(ds::ulp_error(rf, Fn::hypot, a, b), a, b, rf);
    }
    EXPECT_LE(wd.err, 1.0) << wd.where();
    EXPECT_LE(wf.err, 0.5 + 0x1p-20) << wf.where();
    const double inf = kInf, big = 1.5e308;
    double r;
    // Overflow isn't an error for this routine: 1.5e308 * sqrt(2) exceeds DBL_MAX, the result is
    // +inf and the status stays 0. A caller can't use the status to detect it.
    EXPECT_EQ(basic::hypot_f64(&big, &big, &r), 0);
    EXPECT_EQ(r, kInf);
    EXPECT_EQ(basic::hypot_f64(&inf, &big, &r), 0);
}

} // namespace
} // namespace nepa::test
