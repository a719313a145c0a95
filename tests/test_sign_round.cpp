// Known values of fabs, copysign, ceil, floor, trunc, rint, nearbyint, round
// and nan, as bit patterns, each table through all six widths.
#include <fenv.h>
#include <gtest/gtest.h>
#include <math.h>

#include "tests/support/tables.h"

namespace nepa::test {
namespace {

// Bit patterns and boundary values of T, so that each table is written once and runs for float and
// double. A pattern is held in a Bits; an f32 one fills only the low 32 bits, which is why the f32
// constants leave the upper half zero.
template <class T> struct Fp {
    static constexpr Elem e = elem_of<T>();
    // Widening a float to double is exact, so finite values and infinities come through unchanged.
    // The conversion would quiet a signalling NaN, so NaNs are given below as raw patterns and do
    // not go through here.
    static Bits b(T v) { return fbits(e, double(v)); }
    // Flips the sign by xor, without arithmetic, so it also works on NaNs and leaves payload and
    // quiet bit alone.
    static Bits neg(Bits x) { return x ^ sign; }
    static constexpr Bits sign = sizeof(T) == 4 ? 0x80000000ull : 0x8000000000000000ull;
    static constexpr Bits inf = sizeof(T) == 4 ? 0x7f800000ull : 0x7ff0000000000000ull;
    static constexpr Bits max = sizeof(T) == 4 ? 0x7f7fffffull : 0x7fefffffffffffffull;
    static constexpr Bits quiet_bit = sizeof(T) == 4 ? 0x00400000ull : 0x0008000000000000ull;
    static constexpr Bits qnan = sizeof(T) == 4 ? 0x7fc12345ull : 0x7ff8000012345678ull;   // payload
    // Quiet bit clear and the rest of the significand nonzero; with that last bit zero too, the
    // pattern would be infinity.
    static constexpr Bits snan = sizeof(T) == 4 ? 0x7f800001ull : 0x7ff0000000000001ull;   // signalling
    static constexpr Bits snan2 = sizeof(T) == 4 ? 0x7fa5a5a5ull : 0x7ff5a5a5a5a5a5a5ull;
    static constexpr Bits tiny = 1;                                                         // smallest subnormal
    static constexpr Bits big_sub = sizeof(T) == 4 ? 0x007fffffull : 0x000fffffffffffffull;
    // 2^p - 0.5, 2^p - 1.5 and 2^p + 1 for p the significand width (23 or 52).
    static T below_half() { return sizeof(T) == 4 ? T(8388607.5) : T(4503599627370495.5); }
    // Still has a fraction: between 2^(p-1) and 2^p neighbouring values are 0.5 apart, so this is
    // an exact tie.
    static T below_half2() { return sizeof(T) == 4 ? T(8388606.5) : T(4503599627370494.5); }
    // An odd integer where the spacing is 1. It catches rounding done by adding 0.5: 8388609 + 0.5
    // is a tie in f32 and goes to the even 8388610, though the input was already integral.
    static T above() { return sizeof(T) == 4 ? T(8388609.0) : T(4503599627370497.0); }
    // 2^p, the magnitude from which every finite value is an integer and rounding must return its
    // input.
    static T limit() { return sizeof(T) == 4 ? T(8388608.0) : T(4503599627370496.0); }
};

template <class T> class SignRound : public testing::Test {};
using Types = testing::Types<float, double>;
TYPED_TEST_SUITE(SignRound, Types);

// --- fabs and copysign: bit operations, NaNs pass bit for bit ------------------

TYPED_TEST(SignRound, FabsClearsOnlyTheSignBit) {
    using F = Fp<TypeParam>;
    // The signalling rows would fail if the value went through an operation that quiets NaNs:
    // 0xff800001 must give 0x7f800001, not 0x7fc00001.
    std::vector<Case> t = {
        {{F::b(-0.0)}, F::b(0.0)}, {{F::b(0.0)}, F::b(0.0)}, {{F::b(-1.5)}, F::b(1.5)}, {{F::b(2.0)}, F::b(2.0)},
        {{F::neg(F::inf)}, F::inf}, {{F::inf}, F::inf}, {{F::neg(F::tiny)}, F::tiny}, {{F::neg(F::max)}, F::max},
        {{F::neg(F::snan)}, F::snan},    // still signalling
        {{F::neg(F::qnan)}, F::qnan}, {{F::snan2}, F::snan2},
    };
    if (F::e == Elem::f32) t.push_back({{0xff800001}, 0x7f800001});
    // The mask 0x3f keeps the six exception flags of MXCSR and drops its mask and rounding-control
    // bits.
    EXPECT_EQ(run_table("fabs", F::e, t) & 0x3f, 0u) << "fabs raised a flag";
}

TYPED_TEST(SignRound, CopysignTakesTheSignBitOfYWhateverYIs) {
    using F = Fp<TypeParam>;
    const Bits nan123 = F::e == Elem::f32 ? 0x7fc00123 : 0x7ff8000000000123;
    // Each row is {x, y} and the result: all bits of x but the sign, which comes from y. A NaN as
    // y still supplies its sign bit, and a signalling NaN on either side must neither be quieted
    // nor raise invalid.
    const std::vector<Case> t = {
        {{F::b(1.0), F::b(-0.0)}, F::b(-1.0)},
        {{nan123, F::b(-1.0)}, F::neg(nan123)},
        {{F::b(2.0), F::qnan}, F::b(2.0)},
        {{F::b(2.0), F::neg(F::qnan)}, F::b(-2.0)},
        {{F::b(-3.0), F::b(0.0)}, F::b(3.0)},
        {{F::neg(F::inf), F::b(1.0)}, F::inf},
        {{F::snan, F::b(-0.0)}, F::neg(F::snan)},
        {{F::b(-0.0), F::b(1.0)}, F::b(0.0)},
        {{F::tiny, F::neg(F::inf)}, F::neg(F::tiny)},
        {{F::neg(F::snan2), F::snan}, F::snan2},
    };
    EXPECT_EQ(run_table("copysign", F::e, t) & 0x3f, 0u) << "copysign raised a flag";
}

// --- ceil, floor, trunc ----------------------------------------------------------

struct Directed {
    Bits x, ceil, floor, trunc;
};
// One row per input with its three results, shared by the ceil, floor and trunc tables. Between -1
// and 0, ceil and trunc must give -0.0, not 0.0; the comparison is of bits, so the sign of zero
// counts.
template <class T> std::vector<Directed> directed_table() {
    using F = Fp<T>;
    // Rounds the literal to T before taking its bits, so 0.3 means the float nearest 0.3 in the
    // f32 run.
    auto b = [](double v) { return F::b(T(v)); };
    // bh - 0.5 and -bh + 0.5 are exact, so they serve as expected values: for f32, 8388607.5 has
    // floor 8388607 and ceil 8388608.
    const T bh = F::below_half(), lim = F::limit(), up = F::above();
    // A signalling NaN comes back with the quiet bit set and its payload kept: 0x7f800001 gives
    // 0x7fc00001.
    const Bits qs = F::snan | F::quiet_bit;
    return {
        {b(-0.5), b(-0.0), b(-1.0), b(-0.0)},   {b(0.5), b(1.0), b(0.0), b(0.0)},
        {b(-0.0), b(-0.0), b(-0.0), b(-0.0)},   {b(0.0), b(0.0), b(0.0), b(0.0)},
        {b(0.3), b(1.0), b(0.0), b(0.0)},       {b(-0.3), b(-0.0), b(-1.0), b(-0.0)},
        {b(-0.7), b(-0.0), b(-1.0), b(-0.0)},   {b(-1.5), b(-1.0), b(-2.0), b(-1.0)},
        {b(1.5), b(2.0), b(1.0), b(1.0)},       {b(2.5), b(3.0), b(2.0), b(2.0)},
        {b(-2.5), b(-2.0), b(-3.0), b(-2.0)},   {b(7.0), b(7.0), b(7.0), b(7.0)},
        {F::b(bh), F::b(lim), F::b(bh - T(0.5)), F::b(bh - T(0.5))},
        {F::b(-bh), F::b(-bh + T(0.5)), F::b(-lim), F::b(-bh + T(0.5))},
        {F::b(up), F::b(up), F::b(up), F::b(up)},  // 2^p + 1: already integral
        {F::b(T(1e30)), F::b(T(1e30)), F::b(T(1e30)), F::b(T(1e30))},
        {F::max, F::max, F::max, F::max},       {F::neg(F::max), F::neg(F::max), F::neg(F::max), F::neg(F::max)},
        {F::inf, F::inf, F::inf, F::inf},       {F::neg(F::inf), F::neg(F::inf), F::neg(F::inf), F::neg(F::inf)},
        {F::tiny, b(1.0), b(0.0), b(0.0)},      {F::neg(F::big_sub), b(-0.0), b(-1.0), b(-0.0)},
        {F::qnan, F::qnan, F::qnan, F::qnan},   {F::neg(F::qnan), F::neg(F::qnan), F::neg(F::qnan), F::neg(F::qnan)},
        {F::snan, qs, qs, qs},                  {F::neg(F::snan), F::neg(qs), F::neg(qs), F::neg(qs)},  // quieted
    };
}

TYPED_TEST(SignRound, CeilFloorTruncDirectionsAndSignsOfZero) {
    using F = Fp<TypeParam>;
    std::vector<Case> c, f, t;
    for (const auto& d : directed_table<TypeParam>()) {
        c.push_back({{d.x}, d.ceil});
        f.push_back({{d.x}, d.floor});
        t.push_back({{d.x}, d.trunc});
    }
    for (Mode m : {nearest, down, up, toward_zero}) {  // the caller's mode does not matter
        SCOPED_TRACE(mode_name(m));
        abi::CallOptions o;
        // Sets the rounding mode the kernel is called under. A kernel that rounded in the current
        // mode would fail here: floor(0.5) must be 0 even when the mode is up.
        o.mxcsr = mxcsr_of(m);
        run_table("ceil", F::e, c, o);
        run_table("floor", F::e, f, o);
        run_table("trunc", F::e, t, o);
    }
}

// --- rint and nearbyint: the caller's rounding mode ---------------------------------

struct InMode {
    // Indexed directly by a Mode (c.r[m] in the test below), so the columns must stay in the order
    // of the enumerators' values.
    Bits x, r[4];  // nearest, down, up, toward zero
};
template <class T> std::vector<InMode> mode_table() {
    using F = Fp<T>;
    auto b = [](double v) { return F::b(T(v)); };
    const T bh = F::below_half(), lim = F::limit();
    const Bits qs = F::snan | F::quiet_bit;
    // In the nearest column ties go to even: 2.5 gives 2 but 3.5 gives 4, and 8388607.5 (f32)
    // gives 8388608. A negative input that rounds to zero keeps its sign, hence -0.0 for -0.5 in
    // every mode but down.
    return {
        {b(2.5), {b(2), b(2), b(3), b(2)}},          {b(-2.5), {b(-2), b(-3), b(-2), b(-2)}},
        {b(1.5), {b(2), b(1), b(2), b(1)}},          {b(3.5), {b(4), b(3), b(4), b(3)}},
        {b(0.5), {b(0), b(0), b(1), b(0)}},          {b(-0.5), {b(-0.0), b(-1), b(-0.0), b(-0.0)}},
        {b(0.3), {b(0), b(0), b(1), b(0)}},          {b(-0.3), {b(-0.0), b(-1), b(-0.0), b(-0.0)}},
        {b(2.7), {b(3), b(2), b(3), b(2)}},          {b(-2.7), {b(-3), b(-3), b(-2), b(-2)}},
        {b(2.0), {b(2), b(2), b(2), b(2)}},          {b(-0.0), {b(-0.0), b(-0.0), b(-0.0), b(-0.0)}},
        {b(0.0), {b(0), b(0), b(0), b(0)}},          {F::inf, {F::inf, F::inf, F::inf, F::inf}},
        {F::neg(F::inf), {F::neg(F::inf), F::neg(F::inf), F::neg(F::inf), F::neg(F::inf)}},
        {F::tiny, {b(0), b(0), b(1), b(0)}},         {F::neg(F::tiny), {b(-0.0), b(-1), b(-0.0), b(-0.0)}},
        {F::b(bh), {F::b(lim), F::b(bh - T(0.5)), F::b(lim), F::b(bh - T(0.5))}},
        {F::max, {F::max, F::max, F::max, F::max}},
        {F::qnan, {F::qnan, F::qnan, F::qnan, F::qnan}},
        {F::neg(F::snan), {F::neg(qs), F::neg(qs), F::neg(qs), F::neg(qs)}},
    };
}

TYPED_TEST(SignRound, RintAndNearbyintRoundInTheCallersMode) {
    using F = Fp<TypeParam>;
    for (Mode m : {nearest, down, up, toward_zero}) {
        SCOPED_TRACE(mode_name(m));
        std::vector<Case> t;
        // The expected value depends on the mode, so the table is rebuilt for each one from the
        // matching column.
        for (const auto& c : mode_table<TypeParam>()) t.push_back({{c.x}, c.r[m]});
        abi::CallOptions o;
        o.mxcsr = mxcsr_of(m);
        run_table("rint", F::e, t, o);
        run_table("nearbyint", F::e, t, o);
    }
}

// rint raises inexact, nearbyint does not; an integral value raises nothing in
// either; a signalling NaN raises invalid in nearbyint (and is quieted).
TYPED_TEST(SignRound, RintRaisesInexactNearbyintDoesNot) {
    using F = Fp<TypeParam>;
    // 2.5 is inexact in every mode, 2.0 in none.
    const Bits half = F::b(TypeParam(2.5)), two = F::b(TypeParam(2.0));
    for (Mode m : {nearest, down, up, toward_zero}) {
        SCOPED_TRACE(mode_name(m));
        abi::CallOptions o;
        o.mxcsr = mxcsr_of(m);
        for (const abi::Export* x : family("rint", F::e)) {
            // Every storage lane gets the same value, so a flag raised by the call can be put down
            // to that value, apart from the pad lane of width 3.
            std::vector<Bits> v(size_t(storage_lanes(x->width)), half), w(v.size(), two);
            EXPECT_NE(call_checked(*x, {pack_bits(F::e, v, x->width)}, o).st.mxcsr_out & kInexact, 0u) << x->name;
            // In width 3 the kernel puts 0.75 in the fourth lane, and rounding that raises inexact
            // whatever the other lanes hold. The nearbyint checks below need no such exception,
            // since nearbyint does not report inexact.
            if (x->width != 3)  // there the pad 0.75 is not integral
                EXPECT_EQ(call_checked(*x, {pack_bits(F::e, w, x->width)}, o).st.mxcsr_out & 0x3f, 0u) << x->name;
        }
        for (const abi::Export* x : family("nearbyint", F::e)) {
            std::vector<Bits> v(size_t(storage_lanes(x->width)), half), w(v.size(), two), s(v.size(), F::snan);
            EXPECT_EQ(call_checked(*x, {pack_bits(F::e, v, x->width)}, o).st.mxcsr_out & 0x3f, 0u) << x->name;
            EXPECT_EQ(call_checked(*x, {pack_bits(F::e, w, x->width)}, o).st.mxcsr_out & 0x3f, 0u) << x->name;
            // Equality, not a bit test: invalid must be the only flag raised.
            EXPECT_EQ(call_checked(*x, {pack_bits(F::e, s, x->width)}, o).st.mxcsr_out & 0x3f, kInvalid) << x->name;
        }
    }
    // Flags the caller had already stay set.
    abi::CallOptions o;
    // 0x1f80 is the MXCSR default: all exceptions masked, round to nearest, no flags set. Adding
    // kInexact makes the call start with that flag already raised, so a kernel that clears or
    // restores flags carelessly is caught.
    o.mxcsr = 0x1f80 | kInexact;
    // The argument below is packed for width 1, so the first member of the family has to be the
    // scalar export.
    const abi::Export& n1 = *family("nearbyint", F::e).at(0);
    EXPECT_EQ(call_checked(n1, {pack_bits(F::e, {two}, 1)}, o).st.mxcsr_out & 0x3f, kInexact);
}

// --- round: halfway cases away from zero, in every mode -----------------------------

TYPED_TEST(SignRound, RoundTiesAwayFromZeroWhateverTheMode) {
    using F = Fp<TypeParam>;
    using T = TypeParam;
    auto b = [](double v) { return F::b(T(v)); };
    // The largest value under 0.5. Adding 0.5 and truncating fails on it: in f32 the sum 1 - 2^-25
    // is a tie between 1 - 2^-24 and 1 and rounds to 1, where the right answer is 0.
    const Bits below = F::e == Elem::f32 ? 0x3effffffull : 0x3fdfffffffffffffull;  // just below 0.5
    std::vector<Case> t = {
        {{b(0.5)}, b(1)},     {{b(-0.5)}, b(-1)},    {{b(1.5)}, b(2)},     {{b(2.5)}, b(3)},
        {{b(-2.5)}, b(-3)},   {{b(3.5)}, b(4)},      {{b(-3.5)}, b(-4)},   {{b(0.75)}, b(1)},
        {{b(-1.25)}, b(-1)},  {{below}, b(0)},       {{F::neg(below)}, b(-0.0)},
        {{b(-0.3)}, b(-0.0)}, {{b(0.3)}, b(0)},      {{b(0.0)}, b(0)},     {{b(-0.0)}, b(-0.0)},
        {{F::neg(F::tiny)}, b(-0.0)},               {{F::tiny}, b(0)},
        {{F::b(F::below_half2())}, F::b(F::below_half2() + T(0.5))},  // 8388606.5 gives 8388607 (f32)
        {{F::b(F::below_half())}, F::b(F::limit())},                  // 8388607.5 gives 8388608 (f32)
        {{F::b(-F::below_half())}, F::b(-F::limit())},
        {{F::b(F::limit())}, F::b(F::limit())},     {{F::b(F::above())}, F::b(F::above())},
        {{F::b(T(1e30))}, F::b(T(1e30))},          {{F::max}, F::max},  {{F::neg(F::max)}, F::neg(F::max)},
        {{F::inf}, F::inf},   {{F::neg(F::inf)}, F::neg(F::inf)},
        {{F::qnan}, F::qnan}, {{F::neg(F::qnan)}, F::neg(F::qnan)},
        {{F::neg(F::snan)}, F::neg(F::snan | F::quiet_bit)},  // quiet, sign kept
    };
    // Ties go away from zero in all four modes, so one table serves them all: 2.5 gives 3 even
    // under toward_zero.
    for (Mode m : {nearest, down, up, toward_zero}) {
        SCOPED_TRACE(mode_name(m));
        abi::CallOptions o;
        o.mxcsr = mxcsr_of(m);
        run_table("round", F::e, t, o);
    }
    // An infinity raises invalid (its difference from itself).
    EXPECT_NE(run_table("round", F::e, {{{F::inf}, F::inf}}) & kInvalid, 0u);
}

// --- nan ---------------------------------------------------------------------------

TEST(SignRound, NanOrsTheWholeCodeIntoTheQuietNaN) {
    // The result is 0x7fc00000 | code, with nothing masked off: bit 31 of the code becomes the
    // sign (0x80000001 gives 0xffc00001), and bits already set in the base change nothing
    // (0x7f800000 gives 0x7fc00000).
    const std::vector<Case> f32 = {
        {{0}, 0x7fc00000},          {{0x80000001}, 0xffc00001}, {{0xffffffff}, 0xffffffff},
        {{1}, 0x7fc00001},          {{0x12345}, 0x7fc12345},    {{0x80000000}, 0xffc00000},
        {{0x7f800000}, 0x7fc00000}, {{0x003fffff}, 0x7fffffff}, {{0x00400000}, 0x7fc00000},
    };
    EXPECT_EQ(run_table("nan", Elem::f32, f32) & 0x3f, 0u);
    // The last row has only the low 32 bits set and shows that they do not spread into the upper
    // half; 0x0000000100000002 shows that both halves of the code arrive.
    const std::vector<Case> f64 = {
        {{0}, 0x7ff8000000000000},                  {{1}, 0x7ff8000000000001},
        {{0x8000000000000001}, 0xfff8000000000001}, {{0xffffffffffffffff}, 0xffffffffffffffff},
        {{0x0000000100000002}, 0x7ff8000100000002}, {{0x0007ffffffffffff}, 0x7fffffffffffffff},
        {{0x7ff0000000000000}, 0x7ff8000000000000}, {{0x00000000ffffffff}, 0x7ff80000ffffffff},
    };
    EXPECT_EQ(run_table("nan", Elem::f64, f64) & 0x3f, 0u);
}

// --- the pad lane of width 3 -------------------------------------------------------

TEST(SignRound, WidthThreeLaneThreeHoldsTheFunctionOfThePad) {
    // Put in the fourth lane by the caller. It must not reach the result: floor would give -5 from
    // it, where the pad gives 0, and as a nan code it would give 0xffe00000 instead of 0x7fc00000.
    const Bits junk = 0xc0a00000;  // -5.0f
    auto lane3 = [&](const char* name, Elem in, Bits arg) {
        const auto r = call_checked(find(name), {pack_bits(in, {arg, arg, arg, junk}, 3)});
        // Decoded with the output's element type, since nan takes integers and returns floats.
        return lane_of(find(name).sig.out[0], r.outs.at(0), 3);
    };
    EXPECT_EQ(lane3("__ocl_nepa_w5_fabsf3", Elem::f32, 0xbf800000), 0x3f400000u);  // 0.75
    EXPECT_EQ(lane3("__ocl_nepa_w5_ceilf3", Elem::f32, 0xbf800000), 0x3f800000u);  // ceil(0.75) = 1
    EXPECT_EQ(lane3("__ocl_nepa_w5_roundf3", Elem::f32, 0), 0x3f800000u);
    EXPECT_EQ(lane3("__ocl_nepa_w5_floorf3", Elem::f32, 0), 0u);
    EXPECT_EQ(lane3("__ocl_nepa_w5_nanf3", Elem::u32, 0x123), 0x7fc00000u);  // code 0
    // The same check for f64, with -5.0 in the fourth lane; the expected pattern is 1.0, the ceil
    // of 0.75.
    const auto r = call_checked(find("__ocl_nepa_w5_ceil3"),
                                {pack_bits(Elem::f64, {0, 0, 0, 0xc014000000000000ull}, 3)});
    EXPECT_EQ(lane_of(Elem::f64, r.outs.at(0), 3), 0x3ff0000000000000ull);
    // An all-ones code in the fourth lane would give an all-ones NaN if it were used; the result
    // of code 0 is expected.
    const auto n = call_checked(find("__ocl_nepa_w5_nan3"), {pack_bits(Elem::u64, {1, 2, 3, 0xffffffffffffffffull}, 3)});
    EXPECT_EQ(lane_of(Elem::f64, n.outs.at(0), 3), 0x7ff8000000000000ull);
}

// --- against the C library, over edge and random values ----------------------------

template <class T> T libm(const std::string& f, T x) {
    // rint and nearbyint follow the rounding mode of the test's own thread, so their references
    // hold only while the kernels are called in that same mode.
    if (f == "ceil") return std::ceil(x);
    if (f == "floor") return std::floor(x);
    if (f == "trunc") return std::trunc(x);
    if (f == "rint") return std::rint(x);
    if (f == "nearbyint") return std::nearbyint(x);
    // Any name not matched above ends here, so a new family in the test's list needs its own line.
    return std::round(x);
}

TYPED_TEST(SignRound, RoundingFamiliesAgreeWithTheCLibrary) {
    using F = Fp<TypeParam>;
    using T = TypeParam;
    // A fixed seed, so a failure comes back with the same inputs.
    Rng r(99);
    std::vector<Bits> xs = specials(F::e);
    for (int i = 0; i < 4000; ++i) xs.push_back(random_value(F::e, r));
    for (const char* f : {"ceil", "floor", "trunc", "rint", "nearbyint", "round"}) {
        SCOPED_TRACE(f);
        std::vector<Case> t;
        for (Bits x : xs) {
            // Rebuilds the value from its pattern without changing a bit. Both arms compile for
            // either T, and the size picks the one whose width matches.
            const T v = sizeof(T) == 4 ? T(__builtin_bit_cast(float, uint32_t(x))) : T(__builtin_bit_cast(double, x));
            // Only a NaN differs from itself.
            if (v != v) continue;  // NaNs: the tables above
            t.push_back({{x}, F::b(libm(f, v))});
        }
        run_table(f, F::e, t, {}, Cls::full, false);
    }
}

} // namespace
} // namespace nepa::test
