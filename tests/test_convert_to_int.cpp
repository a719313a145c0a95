// Floating point to integers: one table of boundary inputs through every
// source type, result type, mode and saturation, against an exact scalar
// reference written here (long double holds every f32 and f64 exactly);
// known values pinned by hand; every width, the caller's rounding modes.
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

#include <random>

#include "tests/convert_sweep.h"
#include "tests/support/tables.h"

namespace nepa::test {
namespace {

constexpr const char* kModes[] = {"rte", "rtn", "rtp", "rtz"};

struct Conv {
    int bits;      // 32 or 64
    bool is_signed;
    int mode;      // 0 rte, 1 rtn, 2 rtp, 3 rtz
    bool sat;
    std::string stem() const {
        return std::string("cvtfpto") + (is_signed ? "i" : "u") + std::to_string(bits) + kModes[mode] + (sat ? "sat" : "nosat");
    }
};

// x rounded to an integer in the mode, by exact comparisons (F is long
// double, which holds every f32 and f64 exactly, or double for f32 sources).
template <class F> F round_in(F x, int mode) {
    const F f = floor(x), d = x - f;  // exact
    switch (mode) {
    case 1: return f;
    case 2: return d > 0 ? f + 1 : f;
    case 3: return x < 0 ? (d > 0 ? f + 1 : f) : f;
    default:
        if (d > F(0.5)) return f + 1;
        if (d < F(0.5)) return f;
        return floor(f / 2) * 2 == f ? f : f + 1;
    }
}

// The result bits of one conversion of x, as OpenCL C and this library fix
// them: saturation clamps (NaN 0); without it NaN, infinities and rounded
// values out of range give the indefinite integer, and the unsigned types
// give a negative value the magnitude of its rounded value where it fits.
template <class F = long double> Bits expected(const Conv& c, F x, bool nan) {
    const Bits mask = c.bits == 32 ? 0xffffffffull : ~0ull;
    const Bits indef = c.bits == 32 ? 0x80000000ull : 0x8000000000000000ull;
    const F top = ldexp(F(1), c.is_signed ? c.bits - 1 : c.bits);  // first value above the range
    const F bottom = c.is_signed ? -top : 0;
    if (nan) return c.sat ? 0 : indef;
    if (isinf(x) && !c.sat) return indef;
    F t = isinf(x) ? x : round_in(x, c.mode);
    if (c.sat) {
        if (t >= top) return c.is_signed ? (mask >> 1) : mask;
        if (t <= bottom) return c.is_signed ? (Bits(1) << (c.bits - 1)) : 0;
    } else {
        if (!c.is_signed) t = fabs(t);
        if (t >= top || t < bottom) return indef;
    }
    return (t < 0 ? Bits(int64_t(t)) : Bits(uint64_t(t))) & mask;
}

// Boundary inputs of both source types: the stated rows of every family and
// both sides of every range end.
std::vector<double> boundary_values(Elem e) {
    std::vector<double> v = {0.0, -0.0, 0.25, 0.3, 0.5, 0.7, 0.75, 1.0, 1.5, 2.5, 3.5, -0.25, -0.3, -0.5, -0.7, -0.75,
                             -1.0, -1.5, -2.5, -3.5, -5.0, 8388607.5, 8388607.0, 8388608.0, 8388609.0, -8388607.5,
                             2147483520.0, 2147483648.0, -2147483648.0, -2147483904.0, 4294967040.0, 4294967296.0,
                             -4294967040.0, -4294967296.0, 0x1p63 - 0x1p39, 0x1p63, -(0x1p63 - 0x1p39), -0x1p63,
                             0x1p64 - 0x1p40, 0x1p64, -(0x1p64 - 0x1p40), -0x1p64, 3.4028234663852886e38, -3.4028234663852886e38,
                             1e10, -1e10, 123456789.0, -123456789.0, 0x1p40 + 0x1p20};
    if (e == Elem::f64) {
        for (double b : {0x1p31, 0x1p32, 0x1p52, 0x1p63, 0x1p64})
            for (double d : {-1.5, -1.0, -0.75, -0.5, -0.25, 0.0, 0.25, 0.5, 1.0})
                if (fabs(b + d) < 0x1p53) v.push_back(b + d), v.push_back(-(b + d));
        for (double u : {0x1p32 - 1 + 0x1p-20, 0x1p52 + 1, 0x1p53 + 2, 0x1p63 - 1024, 0x1p63 - 2048, 0x1p64 - 2048, 0x1p63 + 2048, 1e300,
                         1.7976931348623157e308, 2147483647.0, 2147483646.5, 0x1.fffffffffffffp30, 0x1.fffffffffffffp31})
            v.push_back(u), v.push_back(-u);
    }
    return v;
}

std::vector<Bits> boundary_bits(Elem e) {
    std::vector<Bits> b;
    for (double d : boundary_values(e)) b.push_back(fbits(e, d));
    const bool f = e == Elem::f32;
    const Bits sign = f ? 0x80000000ull : 0x8000000000000000ull;
    for (Bits x : {Bits(1), f ? Bits(0x007fffff) : Bits(0x000fffffffffffff),  // smallest and largest subnormals
                   f ? Bits(0x7f800000) : Bits(0x7ff0000000000000),          // infinity
                   f ? Bits(0x7fc00000) : Bits(0x7ff8000000000000),          // quiet NaN
                   f ? Bits(0x7fc12345) : Bits(0x7ff8000012345678),          // quiet NaN with payload
                   f ? Bits(0x7f800001) : Bits(0x7ff0000000000001),          // signalling NaNs
                   f ? Bits(0x7fa5a5a5) : Bits(0x7ff5a5a5a5a5a5a5)}) {
        b.push_back(x);
        b.push_back(x | sign);
    }
    return b;
}

long double value_of(Elem e, Bits b) { return e == Elem::f32 ? (long double)f32(uint32_t(b)) : (long double)f64(b); }
bool is_nan(Elem e, Bits b) { return e == Elem::f32 ? isnan(f32(uint32_t(b))) : isnan(f64(b)); }

std::vector<Conv> all_convs() {
    std::vector<Conv> v;
    for (int bits : {32, 64})
        for (bool s : {true, false})
            for (int m = 0; m < 4; ++m)
                for (bool sat : {true, false}) v.push_back({bits, s, m, sat});
    return v;
}

std::vector<Case> table_of(const Conv& c, Elem e) {
    std::vector<Case> t;
    for (Bits x : boundary_bits(e)) t.push_back({{x}, expected(c, value_of(e, x), is_nan(e, x))});
    return t;
}

class ToInt : public testing::TestWithParam<Elem> {};
INSTANTIATE_TEST_SUITE_P(Sources, ToInt, testing::Values(Elem::f32, Elem::f64),
                         [](const testing::TestParamInfo<Elem>& p) { return p.param == Elem::f32 ? "f32" : "f64"; });

// Every boundary input, every lane of every width, every conversion.
TEST_P(ToInt, BoundaryTableThroughEveryConversion) {
    const Elem e = GetParam();
    for (const Conv& c : all_convs()) {
        SCOPED_TRACE(c.stem());
        run_table(c.stem(), e, table_of(c, e));
    }
}

// The results do not depend on the caller's rounding mode.
TEST_P(ToInt, SameBitsUnderEveryCallerRoundingMode) {
    const Elem e = GetParam();
    for (const Conv& c : all_convs())
        for (Mode m : {down, up, toward_zero}) {
            SCOPED_TRACE(c.stem() + " caller " + mode_name(m));
            abi::CallOptions o;
            o.mxcsr = mxcsr_of(m);
            run_table(c.stem(), e, table_of(c, e), o, Cls::full, false);
        }
}

// Random inputs of every binade against the same reference, at every width.
TEST_P(ToInt, RandomBinadesAgainstExactReference) {
    const Elem e = GetParam();
    const bool f = e == Elem::f32;
    std::mt19937_64 rng(1234);
    std::vector<uint64_t> xs;
    const int ebits = f ? 8 : 11, fbits_ = f ? 23 : 52;
    for (int i = 0; i < 6000; ++i) {
        // biased exponents concentrated where the conversions change: around 2^0 .. 2^65
        const int bias = f ? 127 : 1023;
        const int ex = (i % 4 == 0) ? int(rng() % (1u << ebits)) : bias - 2 + int(rng() % 68);
        const uint64_t frac = rng() & ((1ull << fbits_) - 1);
        const uint64_t sign = rng() & 1;
        xs.push_back(sign << (ebits + fbits_) | uint64_t(ex) << fbits_ | frac);
    }
    for (const Conv& c : all_convs()) {
        SCOPED_TRACE(c.stem());
        std::vector<Case> t;
        for (Bits x : xs) t.push_back({{x}, expected(c, value_of(e, x), is_nan(e, x))});
        run_table(c.stem(), e, t, {}, Cls::full, false);
    }
}

// --- known values, by hand --------------------------------------------------------
// The reference above is checked against these rows, and the rows run through
// the kernels too.

constexpr Bits I32 = 0x80000000ull, M32 = 0xffffffffull, I64 = 0x8000000000000000ull, M64 = ~0ull;

struct Known {
    double x;
    Bits r[4];  // rte rtn rtp rtz
};

// The rows of one result type and saturation, in the four modes.
void check_known(int bits, bool is_signed, bool sat, Elem e, const std::vector<Known>& rows) {
    for (int m = 0; m < 4; ++m) {
        const Conv c{bits, is_signed, m, sat};
        std::vector<Case> t;
        for (const auto& k : rows) {
            t.push_back({{fbits(e, k.x)}, k.r[m]});
            EXPECT_EQ(expected(c, (long double)k.x, false), k.r[m]) << "reference, " << c.stem() << " x=" << k.x;
        }
        run_table(c.stem(), e, t);
    }
}

TEST(ToIntKnown, F64ToU32) {
    check_known(32, false, false, Elem::f64,
                {{2147483647.5, {I32, 2147483647, I32, 2147483647}},
                 {4294967295.0 + 0x1p-20, {M32, M32, I32, M32}},
                 {4294967295.5, {I32, M32, I32, M32}},
                 {-4294967295.5, {I32, I32, M32, M32}},
                 {-2.5, {2, 3, 2, 2}},
                 {-0.3, {0, 1, 0, 0}}});
    check_known(32, false, true, Elem::f64,
                {{4294967295.0 + 0x1p-20, {M32, M32, M32, M32}}, {4294967295.5, {M32, M32, M32, M32}}, {-4294967295.5, {0, 0, 0, 0}},
                 {2147483647.5, {I32, 2147483647, I32, 2147483647}}});
}

TEST(ToIntKnown, F64ToI32) {
    check_known(32, true, false, Elem::f64,
                {{2147483648.0 - 0.75, {2147483647, 2147483647, I32, 2147483647}},
                 {2147483648.0 - 1.5, {2147483646, 2147483646, 2147483647, 2147483646}},
                 {-2147483647.5, {I32, I32, 0x80000001, 0x80000001}}});
    check_known(32, true, true, Elem::f64, {{2147483647.5, {0x7fffffff, 2147483647, 0x7fffffff, 2147483647}}});
}

TEST(ToIntKnown, F32ToU64AndI64) {
    const Bits t = (1ull << 63), big = 0xffffff0000000000ull;  // 2^63, 2^64 - 2^40
    check_known(64, false, false, Elem::f32,
                {{-0.75, {1, 1, 0, 0}}, {8388607.5, {8388608, 8388607, 8388608, 8388607}}, {0x1p63, {t, t, t, t}},
                 {-0x1p63, {t, t, t, t}}, {0x1p64 - 0x1p40, {big, big, big, big}}, {0x1p64, {I64, I64, I64, I64}}});
    check_known(64, false, true, Elem::f32,
                {{-0.75, {0, 0, 0, 0}}, {0x1p64, {M64, M64, M64, M64}}, {-0x1p63, {0, 0, 0, 0}}, {0x1p63, {t, t, t, t}}});
    const Bits n = 0x8000008000000000ull;  // -(2^63 - 2^39)
    check_known(64, true, true, Elem::f32,
                {{-(0x1p63 - 0x1p39), {n, n, n, n}}, {0x1p63, {M64 >> 1, M64 >> 1, M64 >> 1, M64 >> 1}}, {-2.5, {Bits(-2), Bits(-3), Bits(-2), Bits(-2)}}});
}

TEST(ToIntKnown, F64ToU64AndI64) {
    const Bits p52 = 1ull << 52, top = 0xfffffffffffff800ull;  // 2^52, 2^64 - 2048
    check_known(64, false, false, Elem::f64,
                {{0x1p52 - 0.5, {p52, p52 - 1, p52, p52 - 1}}, {0x1p64 - 2048, {top, top, top, top}},
                 {-(0x1p64 - 2048), {top, top, top, top}}, {0x1p64, {I64, I64, I64, I64}}, {-1.5, {2, 2, 1, 1}}});
    check_known(64, true, false, Elem::f64,
                {{-(0x1p52 - 0.5), {Bits(-(int64_t)p52), Bits(-(int64_t)p52), Bits(-(int64_t)(p52 - 1)), Bits(-(int64_t)(p52 - 1))}},
                 {0x1p63 - 1024, {0x7ffffffffffffc00ull, 0x7ffffffffffffc00ull, 0x7ffffffffffffc00ull, 0x7ffffffffffffc00ull}},
                 {0x1p63, {I64, I64, I64, I64}}, {-0.7, {Bits(-1), Bits(-1), 0, 0}}});
    check_known(64, true, true, Elem::f64, {{1e300, {M64 >> 1, M64 >> 1, M64 >> 1, M64 >> 1}}, {-1e300, {I64, I64, I64, I64}}});
}

// Width 1: a 64-bit result in edx:eax, a 32-bit one in eax.
TEST(ToIntKnown, WidthOneResultRegisters) {
    for (const char* s : {"cvtfptoi64rtesat", "cvtfptou64rtznosat"})
        for (Elem e : {Elem::f32, Elem::f64}) {
            const auto xs = family(s, e);
            ASSERT_EQ(xs.size(), 6u);
            const abi::Export& x = *xs[0];
            ASSERT_EQ(x.width, 1);
            const auto r = call_checked(x, {pack_bits(e, {fbits(e, 4294967296.0)}, 1)});
            EXPECT_EQ(r.st.eax, 0u) << x.name;
            EXPECT_EQ(r.st.edx, 1u) << x.name;
        }
    const auto xs = family("cvtfptoi32rtenosat", Elem::f32);
    const auto r = call_checked(*xs[0], {pack_bits(Elem::f32, {fbits(Elem::f32, -1.0)}, 1)});
    EXPECT_EQ(r.st.eax, 0xffffffffu);
}

// Lane 3 of a width-3 call holds the conversion of the pad 0.75 whatever the
// caller put there.
TEST(ToIntKnown, WidthThreePadLane) {
    for (const Conv& c : all_convs())
        for (Elem e : {Elem::f32, Elem::f64}) {
            const auto xs = family(c.stem(), e);
            ASSERT_EQ(xs.size(), 6u);
            const abi::Export& x = *xs[2];
            const Bits nan = e == Elem::f32 ? 0xffc00000ull : 0xfff8000000000000ull;
            const auto r = call_checked(x, {pack_bits(e, {fbits(e, 1.0), fbits(e, 2.0), fbits(e, 3.0), nan}, 3)});
            const Bits want = (c.mode == 0 || c.mode == 2) ? 1 : 0;
            EXPECT_EQ(lane_of(x.sig.out[0], r.outs[0], 3), want) << x.name;
        }
}

// Every f32 source of every conversion at width 16 (NEPA_EXHAUSTIVE=1;
// NEPA_EXHAUSTIVE_ONLY=substring picks stems).
TEST(ToIntExhaustive, EveryF32SourceAtWidth16) {
    if (!exhaustive_on()) GTEST_SKIP() << "set NEPA_EXHAUSTIVE=1 to sweep all 2^32 sources";
    const char* only = getenv("NEPA_EXHAUSTIVE_ONLY");
    for (const Conv& c : all_convs()) {
        if (only && c.stem().find(only) == std::string::npos) continue;
        const auto xs = family(c.stem(), Elem::f32);
        ASSERT_EQ(xs.size(), 6u);
        const abi::Export& x = *xs[5];
        const SweepResult r = sweep16(x.fn, c.bits / 8, [&](uint32_t b) {
            return expected<double>(c, double(f32(b)), isnan(f32(b)));
        });
        expect_clean_sweep(x.name, r);
    }
}

} // namespace
} // namespace nepa::test
