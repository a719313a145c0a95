// The special-case routines of the f64 exponentials and logarithms, called
// directly (their source is compiled into this test): written values and
// statuses on the whole argument range, including the arguments no kernel
// sends; and the generated tables against their telling rows.
#include <math.h>
#include <mpfr.h>

// The special-case routines, linked from the library's own objects.
#include "explog/explog_f64.h"
#include "explog_f64_tables.h"
#include "frame/status.h"
#include "rrlog_10_f64_log10.h"
#include "rrlog_2_f64_log2.h"
#include "rrlog_e_f64_log.h"
#include "rrlog_e_f64_log1p.h"
#include "tests/support/support.h"
#include "tools/accuracy/splitmix.h"
#include "tools/accuracy/ulp.h"

using namespace nepa;
using namespace nepa::test;

namespace {

using Routine = int (*)(const double*, double*);
// Bit patterns keep the expected results exact, including subnormals such as H(0x55) and NaN
// payloads.
double H(uint64_t b) { return f64(b); }
// NaN0 has its sign bit set, and the rows compare bits, so the sign of a returned NaN matters.
const double kInf = INFINITY, NaN0 = H(0xfff8000000000000ull);

// Each row names a routine, its argument, the exact result and the status it must return. The
// order of the fields matters, because R_ fills the first two.
struct Row {
    Routine fn;
    const char* name;
    double x, r;
    int status;
};

// Each row is run twice with a different starting value in the result slot, and both the bits and
// the status must match each time.
void run(const std::vector<Row>& rows) {
    for (const auto& c : rows) {
        // A routine that left the slot alone could pass a row that wants 0.0 if it started from
        // zero; starting from a NaN pattern exposes it.
        for (double slot : {0.0, H(0x7ff8dead0000beefull)}) {  // what the slot held never matters
            double r = slot;
            const int st = c.fn(&c.x, &r);
            EXPECT_EQ(bits_of(r), bits_of(c.r)) << c.name << "(" << c.x << ") = " << r << ", want " << c.r;
            EXPECT_EQ(st, c.status) << c.name << "(" << c.x << ")";
        }
    }
}

// Expands to two initializers, the function and its name as a string, so R_(exp_special) fills
// both fn and name of a Row, or both halves of a pair.
#define R_(f) explog::f, #f

TEST(ExplogF64Routines, Exponentials) {
    // The same two bounds as in the kernel tests: the last argument with a finite result and the
    // last with a nonzero one.
    const double ovf = H(0x40862e42fefa39efull), unf = H(0xc0874910d52d3051ull);
    // Status 3 goes with overflow from a finite argument and 4 with a result below the smallest
    // normal: exp gives 0 for 2.2250738585072626e-308, still normal, and 4 for
    // 2.2250738585070097e-308. Infinite arguments give 0, since their results are exact.
    // expm1_special returns -1.0 even for -1e-300, so it stands for expm1 only where large
    // arguments are sent to it.
    run({
        {R_(exp_special), ovf, 1.7976931348622732e+308, 0},
        {R_(exp_special), nextafter(ovf, kInf), kInf, 3},
        {R_(exp_special), 709.78, 1.7928227943945155e+308, 0},
        {R_(exp_special), H(0xc086232bdd7abcd2ull), 2.2250738585072626e-308, 0},
        {R_(exp_special), -708.3964185322642, 2.2250738585070097e-308, 4},
        {R_(exp_special), -740.0, H(0x55), 4},
        {R_(exp_special), unf, H(1), 4},
        {R_(exp_special), nextafter(unf, -kInf), 0.0, 4},
        {R_(exp_special), 1.0, 2.718281828459045, 0},
        {R_(exp_special), 0.0, 1.0, 0},
        {R_(exp_special), -kInf, 0.0, 0},
        {R_(exp_special), kInf, kInf, 0},
        {R_(expm1_special), -1e-300, -1.0, 0},
        {R_(expm1_special), -1.0, -1.0, 0},
        {R_(expm1_special), -kInf, -1.0, 0},
        {R_(expm1_special), ovf, 1.7976931348622732e+308, 0},
        {R_(expm1_special), nextafter(ovf, kInf), kInf, 3},
        {R_(expm1_special), kInf, kInf, 0},
        {R_(exp10_special), H(0x40734413509f79feull), 1.7976931348620926e+308, 0},
        {R_(exp10_special), 308.25471555991675, kInf, 3},
        {R_(exp10_special), H(0xc0733a7146f72a41ull), 2.2250738585074786e-308, 0},
        {R_(exp10_special), -307.6526555685888, 2.225073858507187e-308, 4},
        {R_(exp10_special), H(0xc07439b746e36b52ull), H(1), 4},
        {R_(exp10_special), -323.6072453387798, 0.0, 4},
        {R_(exp10_special), 1.0, 10.0, 0},
        {R_(exp10_special), 2.0, 100.0, 0},
        {R_(exp10_special), -kInf, 0.0, 0},
        {R_(exp2_special), 1023.9999999999999, 1.7976931348621742e+308, 0},
        {R_(exp2_special), 1024.0, kInf, 3},
        {R_(exp2_special), -1022.0, H(0x0010000000000000ull), 0},
        {R_(exp2_special), -1022.0000000000001, 2.225073858507026e-308, 4},
        {R_(exp2_special), -1074.5, H(1), 4},
        {R_(exp2_special), -1075.0, 0.0, 4},
        {R_(exp2_special), 0.0, 1.0, 0},
        {R_(exp2_special), -kInf, 0.0, 0},
    });
}

TEST(ExplogF64Routines, Logarithms) {
    // The two ends of the subnormal range; their negatives are used below as the smallest negative
    // arguments.
    const double sub_max = H(0x000fffffffffffffull), sub_min = H(1);
    // Status 2 goes with the pole, where the result is -infinity, and 1 with an argument outside
    // the domain, where it is NaN0. For log1p the pole is at -1.0, so its rows are written out
    // here and it is left out of the loop below.
    std::vector<Row> rows = {
        {R_(log_special), sub_min, -744.4400719213812, 0},
        {R_(log_special), sub_max, H(0xc086232bdd7abcd2ull), 0},
        {R_(log10_special), sub_min, -323.3062153431158, 0},
        {R_(log10_special), sub_max, -307.6526555685888, 0},
        {R_(log10_special), 2.0, H(0x3fd34413509f79ffull), 0},
        {R_(log1p_special), -1.0, -kInf, 2},
        {R_(log1p_special), -2.0, NaN0, 1},
        {R_(log1p_special), -kInf, NaN0, 1},
        {R_(log1p_special), 9e304, 702.1830928475262, 0},
        {R_(log1p_special), kInf, kInf, 0},
        {R_(log2_special), sub_min, -1074.0, 0},
        {R_(log2_special), sub_max, -1022.0, 0},
        {R_(log2_special), 10.0, H(0x400a934f0979a371ull), 0},
        {R_(log2_special), 0.99, -0.014499569695115089, 0},
        {R_(log2_special), 1 + 0x1p-40, 1.3121234959619935e-12, 0},
    };
    // The three plain logarithms share their special cases, so the loop adds the same nine rows
    // for each, 27 in total.
    for (auto [fn, name] : {std::pair<Routine, const char*>{R_(log_special)}, {R_(log2_special)}, {R_(log10_special)}}) {
        // Both signs of zero count as the pole; -0.0 must not be treated as a negative number.
        for (double z : {0.0, -0.0}) rows.push_back({fn, name, z, -kInf, 2});
        // The smallest negative subnormal must already be rejected, which a routine that flushed
        // it to zero would get wrong by returning -infinity.
        for (double n : {-1.0, -kInf, -sub_min, -sub_max, -1e300}) rows.push_back({fn, name, n, NaN0, 1});
        rows.push_back({fn, name, kInf, kInf, 0});
        rows.push_back({fn, name, 1.0, 0.0, 0});
    }
    // Nothing is checked until this call, so rows must be complete before it.
    run(rows);
}

// The status must be 0 even for a signalling input, and sign and payload must survive.
TEST(ExplogF64Routines, NaNsComeBackQuiet) {
    for (Routine fn : {explog::exp_special, explog::exp2_special, explog::exp10_special, explog::expm1_special,
                       explog::log_special, explog::log2_special, explog::log10_special, explog::log1p_special})
        for (uint64_t b : {0x7ff8000000001234ull, 0xfff8000000000042ull, 0x7ff0000000000001ull, 0xfff0000000abcdefull}) {
            // The quiet bit is bit 51: 0xfff0000000abcdef must come back as 0xfff8000000abcdef,
            // while the two inputs that are already quiet return unchanged.
            const double x = H(b);
            double r = 0;
            EXPECT_EQ(fn(&x, &r), 0);
            EXPECT_EQ(bits_of(r), b | 0x0008000000000000ull) << std::hex << b;
        }
}

// Within an ulp on their whole range; expm1 (e^x for x >= 0) and log1p (ln of
// the rounded 1 + x) where those stand for the function: large arguments.
TEST(ExplogF64Routines, AccurateOnTheirWholeRange) {
    // lo and hi also select how arguments are drawn: a real interval means uniform draws, 0 and 0
    // means positive arguments of any size, and -1 and -1 marks the large arguments used for
    // log1p.
    struct F {
        Routine fn;
        int (*ref)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
        double lo, hi;
    };
    // The intervals of the first three reach past both ends, so overflow to infinity, subnormal
    // results and underflow to zero are measured too. expm1_special starts at 700 because it
    // returns -1.0 or e^x, which is not e^x - 1 for small arguments.
    const F fs[] = {
        {explog::exp_special, mpfr_exp, -746, 710},     {explog::exp2_special, mpfr_exp2, -1076, 1024},
        {explog::exp10_special, mpfr_exp10, -324, 309}, {explog::expm1_special, mpfr_expm1, 700, 710},
        {explog::log_special, mpfr_log, 0, 0},          {explog::log2_special, mpfr_log2, 0, 0},
        {explog::log10_special, mpfr_log10, 0, 0},      {explog::log1p_special, mpfr_log1p, -1, -1},
    };
    // A fixed seed keeps the arguments the same from run to run. The routines draw from one
    // sequence, so adding or reordering entries of fs changes the arguments of those after them.
    uint64_t s = 12345;
    auto next = [&] { return acc::splitmix64(s); };
    mpfr_t t;
    // One variable serves the whole test; 160 bits leave over 100 beyond a double.
    mpfr_init2(t, 160);
    for (const F& f : fs) {
        double worst = 0, worst_x = 0;
        for (int i = 0; i < 100000; ++i) {
            double x;
            // Taking the top 53 bits gives a fraction in [0, 1) for the interval. For the
            // logarithms one argument in four lies around 1, at offsets scaled down by up to
            // 2^-59, and the others are random bit patterns below infinity, so subnormals occur as
            // well.
            if (f.hi > f.lo && f.lo != -1) x = f.lo + (f.hi - f.lo) * (double(next() >> 11) * 0x1p-53);
            else if (i % 4 == 0) x = 1.0 + ldexp(double(int64_t(next())) * 0x1p-63, -int(next() % 60));
            else x = H(next() % 0x7ff0000000000000ull);
            // Replaces the value drawn above for log1p. The patterns start at 0x43c0000000000000,
            // which is 2^61, and stop below infinity. From there on the rounded 1 + x equals x, so
            // the logarithm of that sum is a fair stand for log1p.
            if (f.lo == -1) x = H(0x43c0000000000000ull + next() % (0x7ff0000000000000ull - 0x43c0000000000000ull));
            double r;
            f.fn(&x, &r);
            // The double converts exactly, and the reference then works in place, so t must be
            // loaded again for each argument.
            mpfr_set_d(t, x, MPFR_RNDN);
            f.ref(t, t, MPFR_RNDN);
            const double e = acc::ulp_error(r, t);
            // The argument is kept with the error so that a failure can be reproduced from its
            // message.
            if (!(e <= worst)) { worst = e; worst_x = x; }
        }
        // The number printed is the index in fs, counted from 0: routine 4 is log_special.
        EXPECT_LE(worst, 1.0) << "routine " << (&f - fs) << " at " << worst_x;
    }
    mpfr_clear(t);
}

// ---------------------------------------------------------------------------
// Generated tables against known rows.
template <size_t N> uint64_t at(const uint64_t (&t)[N], size_t i) { return t[i]; }

TEST(ExplogF64Tables, TellingRows) {
    // The macros expand to plain lists of 64-bit words. In the tables of pairs, row j sits at 2j
    // and 2j + 1; in the tables of triples it starts at 3j, so row 64 starts at index 192.
    static const uint64_t p64[] = {NEPA_POW2_PAIRS_64}, p128[] = {NEPA_POW2_PAIRS_128}, s128[] = {NEPA_POW2_128},
                          f128[] = {NEPA_POW2_FRAC_128}, m1[] = {NEPA_EXPM1_PAIRS_128}, rel[] = {NEPA_POW2_REL_PAIRS_64},
                          lg[] = {NEPA_LOG_PAIRS_513}, lg2[] = {NEPA_LOG2_PAIRS_513}, lg10[] = {NEPA_LOG10_PAIRS_257},
                          rre[] = {NEPA_RRLOG_E_LOG}, rre1p[] = {NEPA_RRLOG_E_LOG1P}, rr2[] = {NEPA_RRLOG_2_LOG2},
                          rr10[] = {NEPA_RRLOG_10_LOG10}, tr[] = {NEPA_LOG_TRIPLES_65}, tr10[] = {NEPA_LOG10_TRIPLES_65},
                          l2r[] = {NEPA_LOG2R_PAIRS_256};
    // Kept apart from the rows below because its words have 32 bits and E points to 64-bit ones.
    static const uint32_t l2recip[] = {NEPA_LOG2R_RECIP_256};
    // A table, an index counted in words and not in rows, and the word expected there.
    struct E { const uint64_t* t; size_t i; uint64_t v; };
    // Some rows tie the tables together. The square root of 2, 0x3ff6a09e667f3bcd, stands at index
    // 64 of p64 and s128 and at 128 of p128, where the pairs double the index, and f128 has the
    // same word at 64 without its exponent bits.
    const E rows[] = {
        {p64, 0, 0x3ff0000000000000}, {p64, 1, 0}, {p64, 2, 0x3ff02c9a3e778061}, {p64, 3, 0xbc719083535b085d},
        {p64, 64, 0x3ff6a09e667f3bcd}, {p64, 65, 0xbc9bdd3413b26456}, {p64, 126, 0x3fffa7c1819e90d8}, {p64, 127, 0x3c874853f3a5931e},
        {s128, 1, 0x3ff0163da9fb3335}, {s128, 64, 0x3ff6a09e667f3bcd}, {s128, 127, 0x3fffd3c22b8f71f1},
        {p128, 2, 0x3ff0163da9fb3335}, {p128, 3, 0x3c9b61299ab8cdb7}, {p128, 128, 0x3ff6a09e667f3bcd}, {p128, 129, 0xbc9bdd3413b26456},
        {p128, 254, 0x3fffd3c22b8f71f1}, {p128, 255, 0x3c62eb74966579e7},
        {f128, 0, 0}, {f128, 1, 0x0000163da9fb3335}, {f128, 64, 0x0006a09e667f3bcd}, {f128, 127, 0x000fd3c22b8f71f1},
        {m1, 0, 0}, {m1, 1, 0}, {m1, 2, 0x0000163da8000000}, {m1, 3, 0x3e3fb33356d84a67}, {m1, 128, 0x0006a09e68000000},
        {m1, 129, 0xbe380c4336f74d05}, {m1, 254, 0x000fd3c228000000}, {m1, 255, 0x3e4c7b8f884badd2},
        {rel, 1, 0}, {rel, 3, 0xbc7160139cd8dc5d}, {rel, 32, 0x3ff306fe0a31b715}, {rel, 33, 0x3c834d754db0abb6},
        {rel, 65, 0xbc93b3efbf5e2228}, {rel, 126, 0x3fffa7c1819e90d8}, {rel, 127, 0x3c77893b4d91cd9d},
        {lg, 0, 0xc086232bdd7a8300}, {lg, 1, 0xbe1ce91eef3fb100}, {lg, 2, 0xc086232fdc7ad828}, {lg, 3, 0xbe1cefcffda73b6a},
        {lg, 424, 0xc08625f16dd8da28}, {lg, 425, 0xbe1cf1984236a6e3}, {lg, 426, 0xc08625f441808b78}, {lg, 427, 0xbe1cf19ae74998f9},
        {lg, 512, 0xc086266a41f81ae8}, {lg, 513, 0xbe1ceea3ae6b19c9}, {lg, 1024, 0xc08628b76e3a4180}, {lg, 1025, 0xbe1cf05cd5eed880},
        {lg2, 0, 0xc08ff00000000000}, {lg2, 1, 0}, {lg2, 2, 0xc08ff0040038c920}, {lg2, 3, 0x3d52bfc81744e999},
        {lg2, 4, 0xc08ff007ff0f0190}, {lg2, 5, 0xbd59b2cedc63c895}, {lg2, 492, 0xc08ff351ff2e3020}, {lg2, 493, 0xbd44bc302ffa76fb},
        {lg2, 568, 0xc08ff3c1f35f0398}, {lg2, 569, 0x3d54e1dba9930bed}, {lg2, 572, 0xc08ff3c7ba22aca0}, {lg2, 573, 0xbd3f77628aa1aed8},
        {lg2, 1022, 0xc08ff7fbfe63b010}, {lg2, 1023, 0xbd59d383d543b3f5}, {lg2, 1024, 0xc08ff80000000000}, {lg2, 1025, 0x8000000000000000},
        {lg10, 0, 0xc0733a7146f6b080}, {lg10, 1, 0xbe1e707ce619c200}, {lg10, 4, 0xc0733a7945aacb70}, {lg10, 5, 0xbe1e78e225fad29c},
        {lg10, 136, 0xc0733b6ec42d4d20}, {lg10, 137, 0xbe1e785c9c4620d4}, {lg10, 512, 0xc0733f424bcad840}, {lg10, 513, 0xbe1e781cd54ae100},
        {rre, 0, 0x8000000000000000}, {rre, 1, 0xbf5ff802a9ab10e6}, {rre, 212, 0xbfd62c82f2b9c795}, {rre, 213, 0x3fd61965cdb02c1f},
        {rre, 511, 0x3f50020055655889}, {rre, 512, 0},
        {rre1p, 0, 0x8000000000000000}, {rre1p, 213, 0x3fd61965cdb02c1f}, {rre1p, 512, 0},
        {rr2, 0, 0}, {rr2, 1, 0xbf670f83ff0a7565}, {rr2, 212, 0xbfdffd799a83ff9b}, {rr2, 213, 0x3fdfe1e649bb6335},
        {rr2, 511, 0x3f57182a894b69c6}, {rr2, 512, 0x8000000000000000},
        {rr10, 0, 0}, {rr10, 1, 0xbf4bc48a867884b7}, {rr10, 212, 0xbfc3428e2540096d}, {rr10, 213, 0x3fc331f403985097},
        {rr10, 511, 0x3f3bcef518e29612}, {rr10, 512, 0x8000000000000000},
        {tr, 0, 0x3ff0000000000000}, {tr, 2, 0}, {tr, 3, 0x3fef800000000000}, {tr, 5, 0xbd894f716c1b8bdf},
        {tr, 6, 0x3fef080000000000}, {tr, 8, 0xbd7f5ea936c720c1}, {tr, 192, 0x3fe0000000000000}, {tr, 194, 0x3d2ef35793c76730},
        {tr10, 3, 0x3fdb510000000000}, {tr10, 5, 0xbd7a1fac7d2ae08e}, {tr10, 192, 0x3fcbc00000000000}, {tr10, 194, 0xbd380433b83b532a},
        {l2r, 0, 0x3e1485cbfb44c3b7}, {l2r, 1, 0x3f671b0e00000000}, {l2r, 510, 0x3e99ac8bc0babe05}, {l2r, 511, 0x3feff47600000000},
    };
    // Words are compared as integers, so the sign of a zero entry counts: rre starts with
    // 0x8000000000000000 and ends with 0.
    for (const auto& e : rows) EXPECT_EQ(e.t[e.i], e.v) << std::hex << "entry " << std::dec << e.i << " want 0x" << std::hex << e.v;
    EXPECT_EQ(l2recip[0], 0x3f7f8000u);
    EXPECT_EQ(l2recip[1], 0x3f7e8000u);
    EXPECT_EQ(l2recip[128], 0x3f2a8000u);
    EXPECT_EQ(l2recip[255], 0x3f002000u);
    // Copies of one content are identical.
    for (size_t i = 0; i < 513; ++i) EXPECT_EQ(rre[i], rre1p[i]);
    // The natural-log entries stay within +-(ln 2)/2 and change sign at 724/725.
    for (size_t i = 1; i < 512; ++i) {
        // The loop leaves out entries 0 and 512, which are zeros. The bound is about 0.34657, and
        // entry 212 comes close to it at about -0.34647.
        const double v = H(rre[i]);
        EXPECT_LT(fabs(v), 0.5 * M_LN2);
        // The 724 and 725 in the comment above count from 512, so they are i = 212 and 213. Entry
        // 212 is -ln(724/512), about -0.3465; at 213 ln 2 is added to -ln(725/512), which gives
        // about 0.3453.
        EXPECT_EQ(v < 0, i <= 212) << i;
    }
}

} // namespace
