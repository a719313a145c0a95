// Integers to floating point and f64 to f32, against MPFR (the exact source
// value rounded once in the mode): boundary and halfway tables and random
// sources of every bit length, through every width; known values pinned by
// hand; the 8-byte stack source of width 1 and the width-3 pad lane.  The
// results are specified in the default environment (round to nearest), in
// which the calls are made.
#include <gtest/gtest.h>
#include <math.h>
#include <mpfr.h>

#include <random>
#include <string>
#include <vector>

#include "tests/convert_sweep.h"
#include "tests/support/tables.h"

namespace nepa::test {
namespace {

// The mode number 0 to 3 indexes this array and kRnd alike, and is also the column of Known::r and
// the mode argument of round32, so the order rte, rtn, rtp, rtz has to change in all of them
// together.
constexpr const char* kModes[] = {"rte", "rtn", "rtp", "rtz"};
constexpr mpfr_rnd_t kRnd[] = {MPFR_RNDN, MPFR_RNDD, MPFR_RNDU, MPFR_RNDZ};

// The enumerators index kSrc, so both lists keep one order. Unqualified i32 or u64 in this
// namespace means a Src; the element types need Elem:: in front.
enum Src { i32, u32, i64, u64 };
constexpr const char* kSrc[] = {"i32", "u32", "i64", "u64"};
bool is_signed(Src s) { return s == i32 || s == i64; }
int src_bits(Src s) { return s == i32 || s == u32 ? 32 : 64; }

std::string stem(Src s, int mode) { return std::string("cvt") + kSrc[s] + "tofp" + kModes[mode]; }

// The source bits (the element's own width) as an exact value, rounded once.
Bits expected(Src s, Elem to, int mode, Bits x) {
    // 64 bits of precision hold every source exactly, so the MPFR_RNDN of the set calls never
    // rounds. The only rounding is the one in mpfr_get_flt or mpfr_get_d; a smaller precision
    // would round large 64-bit sources twice.
    mpfr_t v;
    mpfr_init2(v, 64);
    // The casts keep the low 32 bits and then choose the sign: 0x80000001 becomes -2147483647 for
    // i32 but 2147483649 for u32.
    if (s == i32) mpfr_set_sj(v, int32_t(uint32_t(x)), MPFR_RNDN);
    else if (s == u32) mpfr_set_uj(v, uint32_t(x), MPFR_RNDN);
    else if (s == i64) mpfr_set_sj(v, int64_t(x), MPFR_RNDN);
    else mpfr_set_uj(v, x, MPFR_RNDN);
    Bits b;
    // Going through uint32_t leaves the upper half of the returned Bits zero for an f32 result.
    if (to == Elem::f32) b = __builtin_bit_cast(uint32_t, mpfr_get_flt(v, kRnd[mode]));
    else b = __builtin_bit_cast(uint64_t, mpfr_get_d(v, kRnd[mode]));
    mpfr_clear(v);
    return b;
}

// Sources where the conversions change: ties and their neighbours at every
// bit length, chunk boundaries, values just below powers of two, the
// extremes of each type.
std::vector<Bits> boundary_sources(Src s) {
    const int n = src_bits(s);
    const Bits mask = n == 32 ? 0xffffffffull : ~0ull;
    // These go in for both source widths. Several are f32 ties: 0x7fffffc0 lies midway between
    // 2^31 - 128 and 2^31, and 0x80000080 midway between 2^31 and 2^31 + 256.
    std::vector<Bits> v = {0, 1, 2, 3, 7, 0x00ffffff, 0x01000000, 0x01000001, 0x01000003, 0x7fffff40, 0x7fffffc0, 0x7fffff80,
                           0x7fffffff, 0x80000000, 0x80000080, 0x80000081, 0x80000180, 0xffffff7f, 0xffffff80, 0xffffffff};
    if (n == 64) {
        for (Bits x : {1ull << 23, 1ull << 46, 1ull << 47, (1ull << 52), (1ull << 53) - 1, 1ull << 53, (1ull << 53) + 1, (1ull << 53) + 3,
                       (1ull << 46) + (1ull << 23) - 1, (1ull << 47) + (1ull << 23), (1ull << 47) + (1ull << 23) + 1,
                       (1ull << 47) + 3 * (1ull << 23), (1ull << 47) + 3 * (1ull << 23) - 1, (1ull << 54) + 2, (1ull << 54) + 6,
                       (1ull << 62) + 1, (1ull << 62) + 512, (1ull << 62) + 513, (1ull << 62) + 1536, (1ull << 63) - (1ull << 38),
                       (1ull << 63) - 1, 1ull << 63, (1ull << 63) + 1, (1ull << 63) + 1024, (1ull << 63) + 1025, (1ull << 63) + 3072,
                       0ull - (1ull << 40), 0ull - (1ull << 39), 0ull - (1ull << 39) - 1, 0ull - 1025, 0ull - 1024, 0ull - 1, 1ull << 32,
                       0xffffffff00000000ull})
            v.push_back(x);
        // Halfway points and neighbours at every bit length above 24.
        for (int k = 25; k <= 64; ++k) {
            // A shift by 64 is undefined, so 2^64 is written as its wrapped value 0; the later top
            // - (1ull << (k - p)) then still gives 2^64 - 2^(64-p) modulo 2^64.
            const Bits top = k == 64 ? 0 : (1ull << k);
            for (int p : {24, 53}) {
                if (k <= p) continue;
                // A k-bit integer in a format of p significand bits has neighbours 2^(k-p) apart,
                // so half that step is a tie. With k = 25 and p = 24 the step is 2 and half is 1.
                // Lengths up to p convert exactly and have no tie.
                const Bits half = 1ull << (k - p - 1);
                // The three bases have an even significand, an odd one, and one of all ones. Their
                // ties go down, go up, and carry into the next power of two: for k = 25, p = 24
                // the ties are 2^24 + 1, 2^24 + 3 and 2^25 - 1.
                for (Bits base : {(1ull << (k - 1)), (1ull << (k - 1)) | (1ull << (k - p)), top - (1ull << (k - p))}) {
                    for (long d = -1; d <= 1; ++d) v.push_back(base + half + Bits(d));
                }
            }
        }
    } else {
        // Only the 24-bit significand matters here, since f64 holds every 32-bit integer exactly.
        // The half step is 2^(k-25): 1 for 25-bit values, 128 for 32-bit ones.
        for (int k = 25; k <= 32; ++k) {
            const Bits half = 1ull << (k - 25);
            for (Bits base : {(1ull << (k - 1)), (1ull << (k - 1)) | (1ull << (k - 24))})
                for (long d = -1; d <= 1; ++d) v.push_back(base + half + Bits(d));
        }
    }
    std::vector<Bits> out;
    for (Bits x : v) {
        out.push_back(x & mask);
        // Negation in unsigned arithmetic wraps, so the most negative value simply maps to itself.
        // The negated copy is what tells rtn from rtz, which agree on positive sources.
        if (is_signed(s)) out.push_back((0 - x) & mask);
    }
    return out;
}

std::vector<Case> table(Src s, Elem to, int mode, const std::vector<Bits>& xs) {
    std::vector<Case> t;
    for (Bits x : xs) t.push_back({{x}, expected(s, to, mode, x)});
    return t;
}

TEST(ToFp, BoundaryTablesThroughEveryConversion) {
    for (Src s : {i32, u32, i64, u64}) {
        const auto xs = boundary_sources(s);
        for (Elem to : {Elem::f32, Elem::f64})
            for (int m = 0; m < 4; ++m) {
                SCOPED_TRACE(stem(s, m) + (to == Elem::f32 ? " f32" : " f64"));
                run_table(stem(s, m), to, table(s, to, m, xs));
            }
    }
}

// Random sources of every bit length, densely packed, at every width.
TEST(ToFp, RandomSourcesOfEveryBitLength) {
    // The fixed seed gives the same sources on each run, so a failure can be reproduced.
    std::mt19937_64 rng(77);
    for (Src s : {i32, u32, i64, u64}) {
        const int n = src_bits(s);
        std::vector<Bits> xs;
        for (int k = 1; k <= n; ++k)
            for (int j = 0; j < 120; ++j) {
                // k == 64 is split off because a shift by 64 is undefined. Setting bit k-1 on the
                // next line makes the length exactly k instead of at most k.
                Bits x = rng() & (k == 64 ? ~0ull : ((1ull << k) - 1));
                x |= 1ull << (k - 1);
                // Every second source of a signed type is negated. At k == n the pattern already
                // has its sign bit set, so there the negation yields the positive values.
                if (is_signed(s) && (j & 1)) x = 0 - x;
                xs.push_back(n == 32 ? (x & 0xffffffffull) : x);
            }
        for (Elem to : {Elem::f32, Elem::f64})
            for (int m = 0; m < 4; ++m) {
                SCOPED_TRACE(stem(s, m) + (to == Elem::f32 ? " f32" : " f64"));
                run_table(stem(s, m), to, table(s, to, m, xs), {}, Cls::full, false);
            }
    }
}

// --- known values, by hand ---------------------------------------------------------

struct Known {
    Bits x;
    // A double holds every f32 and f64 result exactly, so one row type serves both targets; fbits
    // turns the entry into the bits of the target element.
    double r[4];  // rte rtn rtp rtz
};

// Each row checks the MPFR reference as well as the exports. If only the exports fail, the fault
// is on their side; if the "reference" message appears too, look at expected() or at the row.
void check_known(Src s, Elem to, const std::vector<Known>& rows) {
    for (int m = 0; m < 4; ++m) {
        std::vector<Case> t;
        for (const auto& k : rows) {
            const Bits want = fbits(to, k.r[m]);
            t.push_back({{k.x}, want});
            EXPECT_EQ(expected(s, to, m, k.x), want) << "reference, " << stem(s, m) << " x=" << k.x;
        }
        run_table(stem(s, m), to, t);
    }
}

constexpr double P24 = 0x1p24, P31 = 0x1p31, P46 = 0x1p46, P47 = 0x1p47, P53 = 0x1p53, P63 = 0x1p63, P64 = 0x1p64;

TEST(ToFpKnown, ThirtyTwoBitSourcesToF32) {
    // 0x01000001 is 2^24 + 1, midway between the f32 neighbours 2^24 and 2^24 + 2: rte picks the
    // even 2^24 and only rtp goes up. For the negated value rtn is the mode that moves away from
    // zero.
    check_known(i32, Elem::f32,
                {{0x01000001, {P24, P24, P24 + 2, P24}},
                 {Bits(uint32_t(-(1 << 24) - 1)), {-P24, -P24 - 2, -P24, -P24}},
                 {Bits(uint32_t(-(1 << 24) - 3)), {-P24 - 4, -P24 - 4, -P24 - 2, -P24 - 2}},
                 {0x7fffff40, {P31 - 256, P31 - 256, P31 - 128, P31 - 256}},
                 {0x7fffffc0, {P31, P31 - 128, P31, P31 - 128}},
                 {0x80000001, {-P31, -P31, -(P31 - 128), -(P31 - 128)}},
                 {0x80000000, {-P31, -P31, -P31, -P31}},
                 {0, {0.0, 0.0, 0.0, 0.0}}});
    // Neighbours are 256 apart from 2^31 up. 0xffffff7f is 2^32 - 129, just short of the midpoint
    // 2^32 - 128, so rte stays at 2^32 - 256; 0xffffff80 is the midpoint and goes to 2^32.
    check_known(u32, Elem::f32,
                {{0x80000080, {P31, P31, P31 + 256, P31}},
                 {0x80000081, {P31 + 256, P31, P31 + 256, P31}},
                 {0x80000180, {P31 + 512, P31 + 256, P31 + 512, P31 + 256}},
                 {0xffffff7f, {0x1p32 - 256, 0x1p32 - 256, 0x1p32, 0x1p32 - 256}},
                 {0xffffff80, {0x1p32, 0x1p32 - 256, 0x1p32, 0x1p32 - 256}},
                 {0xffffffff, {0x1p32, 0x1p32 - 256, 0x1p32, 0x1p32 - 256}}});
}

TEST(ToFpKnown, SixtyFourBitSourcesToF32) {
    // Some rows expose a conversion that rounds twice. 2^53 + 1 rounded to nearest f64 first
    // becomes 2^53, from which rtp could no longer reach the right answer 2^53 + 2^30. Likewise
    // 2^47 + 2^23 + 1 is above its tie only by its last bit.
    check_known(u64, Elem::f32,
                {{(1ull << 46) + (1ull << 23) - 1, {P46 + 0x1p23, P46, P46 + 0x1p23, P46}},
                 {(1ull << 47) + (1ull << 23), {P47, P47, P47 + 0x1p24, P47}},
                 {(1ull << 47) + (1ull << 23) + 1, {P47 + 0x1p24, P47, P47 + 0x1p24, P47}},
                 {(1ull << 47) + 3 * (1ull << 23), {P47 + 0x1p25, P47 + 0x1p24, P47 + 0x1p25, P47 + 0x1p24}},
                 {(1ull << 53) + 1, {P53, P53, P53 + 0x1p30, P53}},
                 {0ull - (1ull << 39), {P64, P64 - 0x1p40, P64, P64 - 0x1p40}},
                 {0ull - (1ull << 39) - 1, {P64 - 0x1p40, P64 - 0x1p40, P64, P64 - 0x1p40}},
                 {~0ull, {P64, P64 - 0x1p40, P64, P64 - 0x1p40}}});
    // For negative sources rtp equals rtz and rtn increases the magnitude. The third row is -(2^63
    // - 2^38), midway between -(2^63 - 2^39) and -2^63, and rte takes the even -2^63.
    check_known(i64, Elem::f32,
                {{1ull << 63, {-P63, -P63, -P63, -P63}},
                 {(1ull << 63) - 1, {P63, P63 - 0x1p39, P63, P63 - 0x1p39}},
                 {0ull - ((1ull << 63) - (1ull << 38)), {-P63, -P63, -(P63 - 0x1p39), -(P63 - 0x1p39)}},
                 {0ull - ((1ull << 47) + (1ull << 23)), {-P47, -(P47 + 0x1p24), -P47, -P47}},
                 {0ull - ((1ull << 47) + (1ull << 23) + 1), {-(P47 + 0x1p24), -(P47 + 0x1p24), -P47, -P47}},
                 {0ull - ((1ull << 53) + 1), {-P53, -(P53 + 0x1p30), -P53, -P53}},
                 {0xffffffff00000000ull, {-0x1p32, -0x1p32, -0x1p32, -0x1p32}},
                 {0, {0.0, 0.0, 0.0, 0.0}}});
}

TEST(ToFpKnown, SixtyFourBitSourcesToF64) {
    // The step is 4 from 2^54, so 2^54 + 6 is a tie between +4 (odd significand) and +8 (even),
    // and rte gives +8. Just below 2^64 the step is 2048, and 2^64 - 1025 is one short of the
    // midpoint.
    check_known(u64, Elem::f64,
                {{(1ull << 53) + 1, {P53, P53, P53 + 2, P53}},
                 {(1ull << 54) + 6, {0x1p54 + 8, 0x1p54 + 4, 0x1p54 + 8, 0x1p54 + 4}},
                 {(1ull << 63) - 1, {P63, P63 - 1024, P63, P63 - 1024}},
                 {(1ull << 63) + 1025, {P63 + 2048, P63, P63 + 2048, P63}},
                 {0ull - 1025, {P64 - 2048, P64 - 2048, P64, P64 - 2048}},
                 {~0ull, {P64, P64 - 2048, P64, P64 - 2048}}});
    // From 2^62 the step is 1024: an excess of 513 is just over half and rounds up in rte, while
    // 1536 is a tie that goes to the even +2048.
    check_known(i64, Elem::f64,
                {{0ull - ((1ull << 53) + 1), {-P53, -(P53 + 2), -P53, -P53}},
                 {0ull - ((1ull << 53) + 3), {-(P53 + 4), -(P53 + 4), -(P53 + 2), -(P53 + 2)}},
                 {(1ull << 62) + 513, {0x1p62 + 1024, 0x1p62, 0x1p62 + 1024, 0x1p62}},
                 {(1ull << 62) + 1536, {0x1p62 + 2048, 0x1p62 + 1024, 0x1p62 + 2048, 0x1p62 + 1024}},
                 {1ull << 63, {-P63, -P63, -P63, -P63}},
                 {(1ull << 63) - 1, {P63, P63 - 1024, P63, P63 - 1024}},
                 {0, {0.0, 0.0, 0.0, 0.0}}});
}

// Zero gives +0 in every mode and every type (in the default environment).
TEST(ToFpKnown, ZeroIsPositiveZero) {
    for (Src s : {i32, u32, i64, u64})
        for (Elem to : {Elem::f32, Elem::f64})
            for (int m = 0; m < 4; ++m) run_table(stem(s, m), to, {{{0}, 0}});
}

// Width 1: the 8-byte stack argument is read whole, the high dword included.
TEST(ToFpKnown, WidthOneStackSourceHighDword) {
    for (int m = 0; m < 4; ++m)
        for (Elem to : {Elem::f32, Elem::f64}) {
            for (Src s : {i64, u64}) {
                const auto xs = family(stem(s, m), to);
                // The tests index a family by position, so its size is checked first: [0] is width
                // 1, [2] width 3 and [5] width 16.
                ASSERT_EQ(xs.size(), 6u);
                // The low dword of 2^32 is zero, so a load of four bytes would give 0. The value
                // is exact in both targets, hence one expected result for all modes.
                const auto r = call_checked(*xs[0], {pack_bits(Elem::u64, {1ull << 32}, 1)});
                EXPECT_EQ(lane_of(to, r.outs[0], 0), fbits(to, 0x1p32)) << xs[0]->name;
            }
            // This pattern is tested for i64 only, where it is -2^32; here the high dword carries
            // the sign as well.
            const auto xs = family(stem(i64, m), to);
            const auto r = call_checked(*xs[0], {pack_bits(Elem::i64, {0xffffffff00000000ull}, 1)});
            EXPECT_EQ(lane_of(to, r.outs[0], 0), fbits(to, -0x1p32)) << xs[0]->name;
        }
}

// Lane 3 of width 3 converts the pad: 1.0 from an integer source, 0.75 from
// an f64 source.
TEST(ToFpKnown, WidthThreePadLane) {
    for (int m = 0; m < 4; ++m) {
        for (Src s : {i32, u32, i64, u64})
            for (Elem to : {Elem::f32, Elem::f64}) {
                const auto xs = family(stem(s, m), to);
                const Elem from = s == i32 ? Elem::i32 : s == u32 ? Elem::u32 : s == i64 ? Elem::i64 : Elem::u64;
                // The fourth value differs from 1, so a result lane converted from it instead of
                // the pad would not match 1.0.
                const auto r = call_checked(*xs[2], {pack_bits(from, {5, 6, 7, 0x7fffffffu}, 3)});
                EXPECT_EQ(lane_of(to, r.outs[0], 3), fbits(to, 1.0)) << xs[2]->name;
            }
        const auto xs = family(std::string("cvtfp64tofp32") + kModes[m], Elem::f64);
        const auto r = call_checked(*xs[2], {pack_bits(Elem::f64, {0, 0, 0, 0xfff8000000000000ull}, 3)});
        // 0x3f400000 is 0.75f. It is exact in f32, so no mode changes it.
        EXPECT_EQ(lane_of(Elem::f32, r.outs[0], 3), 0x3f400000u) << xs[2]->name;
    }
}

// --- f64 to f32 ------------------------------------------------------------------

Bits narrow_expected(int mode, Bits x) {
    const double d = f64(x);
    // The f64 fraction has 52 bits and the f32 fraction 23, so the payload moves down by 29 and
    // its lower bits are lost. The mask leaves out the quiet bit, which 0x7fc00000 sets:
    // 0x7ff8000020000000 becomes 0x7fc00001.
    if (isnan(d)) return (x >> 32 & 0x80000000u) | 0x7fc00000u | (x >> 29 & 0x3fffffu);
    mpfr_t v;
    mpfr_init2(v, 53);
    // This comes before the exponent range is narrowed; 53 bits hold any double, so v is exact.
    mpfr_set_d(v, d, MPFR_RNDN);
    // Round to 24 bits within the f32 exponent range, subnormals included.
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_t y;
    mpfr_init2(y, 24);
    // MPFR significands lie in [1/2, 1), so the least subnormal 2^-149 has exponent -148, and
    // values below 2^128 have at most 128. The range is MPFR state beyond this function, so it is
    // saved above and must be restored before returning.
    mpfr_set_emin(-148);
    mpfr_set_emax(128);
    // t records which way the first rounding went, and mpfr_subnormalize needs it to avoid
    // rounding twice. For example 3 * 2^-150 fits 24 bits exactly, then is cut to the subnormal
    // grid, where rte resolves the tie to 2 * 2^-149.
    int t = mpfr_set(y, v, kRnd[mode]);
    t = mpfr_check_range(y, t, kRnd[mode]);
    mpfr_subnormalize(y, t, kRnd[mode]);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    // y is already an f32 value, so this rounding mode has no effect.
    const Bits b = __builtin_bit_cast(uint32_t, mpfr_get_flt(y, MPFR_RNDN));
    mpfr_clear(y);
    mpfr_clear(v);
    return b;
}

std::vector<Bits> narrow_sources() {
    std::vector<double> d = {0.0, 1.0, 0.75, 1 + 0x1p-24, 1 + 3 * 0x1p-24, 2 - 0x1p-30, 1 + 0x1p-25, 3.4028234663852886e38,
                             0x1p128 - 0x1p103, 0x1p128 - 0x1p104, 0x1p128 - 0x1p103 - 0x1p80, 0x1p128 - 0x1p103 + 0x1p80,
                             0x1p128, 1e300, 1.7976931348623157e308, 0x1p-150, 3 * 0x1p-150, 0x1p-149, 0x1p-150 + 0x1p-170,
                             0x1p-150 - 0x1p-170, 0x1p-160, 0x1p-126, 0x1p-126 - 0x1p-150, 0x1p-127 + 0x1p-150, 4.9e-324,
                             2.2250738585072014e-308, 0.1, 1.0 / 3, 123456.789};
    std::vector<Bits> v;
    // Both signs are needed because rtn and rtp swap roles for negative values.
    for (double x : d) v.push_back(fbits(Elem::f64, x)), v.push_back(fbits(Elem::f64, -x));
    for (Bits x : {0x7ff0000000000000ull, 0x7ff8000000000000ull, 0x7ff8000012345678ull, 0x7ff0000000000001ull,
                   0x7ff5a5a5a5a5a5a5ull, 0x7fffffffffffffffull, 0x7ff4000000000000ull})
        v.push_back(x), v.push_back(x | 0x8000000000000000ull);
    return v;
}

TEST(Narrow, BoundaryTableThroughEveryMode) {
    const auto xs = narrow_sources();
    std::mt19937_64 rng(5);
    std::vector<Bits> rnd;
    // Every binade of the f32 range and around it, with random and halfway fractions.
    for (int e = 1023 - 160; e <= 1023 + 130; ++e)
        for (int j = 0; j < 12; ++j) {
            Bits f = rng() & 0x000fffffffffffffull;
            // Narrowing drops the low 29 fraction bits; clearing them and setting bit 28 makes the
            // dropped part exactly half a step.
            if (j % 3 == 1) f = (f & ~0x1fffffffull) | 0x10000000ull;  // halfway between f32 neighbours (normal range)
            // The biased exponent e runs from 863 to 1153, that is 2^-160 to 2^130, so each value
            // is a normal finite f64 while its f32 result may be subnormal, zero or overflow.
            rnd.push_back(Bits(rng() & 1) << 63 | Bits(e) << 52 | f);
        }
    for (int m = 0; m < 4; ++m) {
        const std::string st = std::string("cvtfp64tofp32") + kModes[m];
        SCOPED_TRACE(st);
        std::vector<Case> t, r;
        for (Bits x : xs) t.push_back({{x}, narrow_expected(m, x)});
        for (Bits x : rnd) r.push_back({{x}, narrow_expected(m, x)});
        run_table(st, Elem::f64, t);
        run_table(st, Elem::f64, r, {}, Cls::full, false);
    }
}

TEST(Narrow, KnownValues) {
    const double M = 3.4028234663852886e38, T = 0x1p-149, I = INFINITY;
    const double mid = 0x1p128 - 0x1p103 - 0x1p90;  // FLT_MAX < x < 2^128 - 2^103
    // FLT_MAX is 2^128 - 2^104, so the midpoint to 2^128 is 2^128 - 2^103: rte gives infinity from
    // there on, but FLT_MAX for mid just below. The entries -0.0 matter, as fbits keeps the sign
    // of zero.
    const std::vector<Known> rows = {
        {fbits(Elem::f64, mid), {M, M, I, M}},
        {fbits(Elem::f64, 0x1p128 - 0x1p103), {I, M, I, M}},
        {fbits(Elem::f64, -mid), {-M, -I, -M, -M}},
        {fbits(Elem::f64, -1e300), {-I, -I, -M, -M}},
        {fbits(Elem::f64, 0x1p-150), {0.0, 0.0, T, 0.0}},
        {fbits(Elem::f64, -0x1p-150), {-0.0, -T, -0.0, -0.0}},
        {fbits(Elem::f64, 3 * 0x1p-150), {2 * T, T, 2 * T, T}},
        {fbits(Elem::f64, 1 + 0x1p-24), {1.0, 1.0, 1 + 0x1p-23, 1.0}},
        {fbits(Elem::f64, 1 + 3 * 0x1p-24), {1 + 0x1p-22, 1 + 0x1p-23, 1 + 0x1p-22, 1 + 0x1p-23}},
        {fbits(Elem::f64, 2 - 0x1p-30), {2.0, 2 - 0x1p-23, 2.0, 2 - 0x1p-23}},
        {fbits(Elem::f64, -0.0), {-0.0, -0.0, -0.0, -0.0}},
    };
    for (int m = 0; m < 4; ++m) {
        const std::string st = std::string("cvtfp64tofp32") + kModes[m];
        std::vector<Case> t;
        for (const auto& k : rows) {
            const Bits want = fbits(Elem::f32, k.r[m]);
            t.push_back({{k.x}, want});
            EXPECT_EQ(narrow_expected(m, k.x), want) << "reference, " << st << " x=" << f64(k.x);
        }
        // NaNs: quiet, sign and leading payload kept, the same in every mode.
        t.push_back({{0xfff0000000000001ull}, 0xffc00000ull});
        // Payload bit 50 moves to bit 21, which with the quiet bit gives 0x7fe00000; the low bits
        // 0x12345678 vanish in the shift by 29.
        t.push_back({{0x7ff4000012345678ull}, 0x7fe00000ull});
        t.push_back({{0x7ff8000020000000ull}, 0x7fc00001ull});
        run_table(st, Elem::f64, t);
    }
}

// --- all 2^32 sources of the 32-bit conversions (NEPA_EXHAUSTIVE=1) ---------------

// A 32-bit source rounded to f32 in the mode by integer arithmetic: the top
// 24 bits of the magnitude, the remainder deciding the step.
uint32_t round32(int64_t x, int mode) {
    const bool neg = x < 0;
    const uint64_t m = neg ? uint64_t(-x) : uint64_t(x);
    int k = 0;
    while ((m >> k) >= (1u << 24)) ++k;
    uint64_t q = m >> k;
    // With k == 0 the remainder is 0 and half goes unused; the test also avoids a shift by -1.
    const uint64_t rem = m - (q << k), half = k ? 1ull << (k - 1) : 0;
    if (rem) {
        // Example: 2^31 + 384 has k = 8, q = 0x800001 and rem = 128, equal to half. q is odd, so
        // it steps to 0x800002, giving 2^31 + 512. Mode 3 takes neither branch and truncates.
        if (mode == 0) q += rem > half || (rem == half && (q & 1));
        else if ((mode == 1 && neg) || (mode == 2 && !neg)) ++q;
    }
    // A step may carry q to 2^24, which float still holds exactly, so neither the cast nor ldexpf
    // rounds.
    const float f = ldexpf(float(q), k);
    return __builtin_bit_cast(uint32_t, neg ? -f : f);
}

// This ties round32, the reference of the exhaustive f32 sweep, to the MPFR one. The random shift
// of 0 to 23 varies the bit length so that short, exact sources occur too.
TEST(ToFp, IntegerRoundingAgreesWithMpfr) {
    std::mt19937_64 rng(3);
    for (int i = 0; i < 20000; ++i) {
        const uint32_t x = uint32_t(rng()) >> (rng() % 24);
        for (int m = 0; m < 4; ++m) {
            ASSERT_EQ(round32(int32_t(x), m), expected(i32, Elem::f32, m, x)) << x;
            ASSERT_EQ(round32(int64_t(x), m), expected(u32, Elem::f32, m, x)) << x;
        }
    }
}

TEST(ToFpExhaustive, EveryThirtyTwoBitSourceAtWidth16) {
    if (!exhaustive_on()) GTEST_SKIP() << "set NEPA_EXHAUSTIVE=1 to sweep all 2^32 sources";
    const char* only = getenv("NEPA_EXHAUSTIVE_ONLY");
    for (Src s : {i32, u32})
        for (Elem to : {Elem::f32, Elem::f64})
            for (int m = 0; m < 4; ++m) {
                // The filter is a substring of the stem, such as "cvtu32" or "rtz". The stem does
                // not name the target, so a match runs both f32 and f64.
                if (only && stem(s, m).find(only) == std::string::npos) continue;
                const auto xs = family(stem(s, m), to);
                ASSERT_EQ(xs.size(), 6u);
                const abi::Export& x = *xs[5];
                const SweepResult r = sweep16(x.fn, to == Elem::f32 ? 4 : 8, [&](uint32_t b) -> uint64_t {
                    const int64_t v = s == i32 ? int64_t(int32_t(b)) : int64_t(b);
                    // Each 32-bit integer fits the 53 bits of a double, so the plain cast is exact
                    // and the mode plays no part.
                    if (to == Elem::f64) return __builtin_bit_cast(uint64_t, double(v));
                    return round32(v, m);
                });
                expect_clean_sweep(x.name, r);
            }
}

} // namespace
} // namespace nepa::test
