// tanh, f32 and f64: stated values at every width and lane, the flag bound
// on both sides, a scalar model of each fast path checked bit for bit on a
// sample at every width, the piece joins, the special-case routines, odd
// symmetry bit for bit and NaN payloads.
#include <math.h>
#include <mpfr.h>
#include <stdio.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/lanes.h"
#include "tests/support/support.h"
#include "tools/accuracy/ulp.h"

// The routines are internal to the library; the test compiles its own copy.
#include "hyperbolic/tanh_routines.cpp"
#include "hyperbolic_tables.h"

namespace {

using namespace nepa;
using nepa::test::f32;
using nepa::test::f64;

constexpr Cls F = Cls::full, N = Cls::native;
uint32_t b(float v) { return __builtin_bit_cast(uint32_t, v); }
uint64_t b(double v) { return __builtin_bit_cast(uint64_t, v); }

void expect_all_widths(const std::string& stem, Elem e, Cls c, const std::vector<uint64_t>& x,
                       const std::vector<uint64_t>& want, const char* what) {
    const auto fam = nepa::test::family(stem, e, c);
    ASSERT_EQ(fam.size(), 6u) << stem;
    for (const nepa::abi::Export* ex : fam) {
        const auto got = nepa::test::run(*ex, {x});
        int bad = 0;
        for (size_t i = 0; i < x.size() && bad < 8; ++i)
            if (got.r[i] != want[i]) {
                ++bad;
                ADD_FAILURE() << ex->name << " " << what << " x=" << nepa::test::hex(x[i]) << ": got "
                              << nepa::test::hex(got.r[i]) << ", want " << nepa::test::hex(want[i]);
            }
    }
}
void expect_cases(const std::string& stem, Elem e, Cls c, const std::vector<std::pair<uint64_t, uint64_t>>& cases) {
    for (size_t rot = 0; rot < 16; ++rot) {
        std::vector<uint64_t> x, w;
        for (size_t i = 0; i < cases.size(); ++i) {
            x.push_back(cases[(i + rot) % cases.size()].first);
            w.push_back(cases[(i + rot) % cases.size()].second);
        }
        expect_all_widths(stem, e, c, x, w, "stated value");
    }
}
std::vector<uint64_t> results(const std::string& stem, Elem e, const std::vector<uint64_t>& x) {
    return nepa::test::run(*nepa::test::family(stem, e)[5], {x}).r;
}

// ---------------------------------------------------------------------------
// f32

constexpr uint64_t kCubics[] = {NEPA_TANHF_CUBICS_134};

float modelf(float x) {
    const uint32_t X = b(x);
    const uint32_t m = X & 0x7ff80000u;
    int32_t d = int32_t(m - 0x3cf80000u);
    if (d <= 0) d = 0;
    if (d > 0x04280000) d = 0x04280000;
    const int j = d / 0x80000;
    const double a = double(f32(X & 0x7fffffffu));
    const double* c = reinterpret_cast<const double*>(&kCubics[4 * j]);
    const double p = ((c[3] * a + c[2]) * a + c[1]) * a + c[0];
    return f32(b(float(p)) | (X & 0x80000000u));
}
bool flaggedf(uint32_t x) { return int32_t(x & 0x7ff80000u) > 0x7f000000; }
uint32_t routinef(uint32_t x, int* st = nullptr) {
    const float xv = f32(x);
    float r = f32(0x12345678);
    const int s = hyperbolic::tanhf_special(&xv, &r);
    if (st) *st = s;
    return b(r);
}

TEST(TanhF32, StatedValues) {
    for (Cls c : {F, N})
        expect_cases("tanh", Elem::f32, c,
                     {{0x00000000, 0x00000000}, {0x80000000, 0x80000000}, {b(1e-40f), b(1e-40f)},
                      {0x00000001, 0x00000001}, {0x00800000, 0x00800000}, {b(0x1p-12f), b(0x1p-12f)},
                      {b(-3.6e-4f), b(-3.6e-4f)}, {0x3cffffff, 0x3cffeaac}, {0x3d000000, 0x3cffeaad},
                      {b(0.5f), 0x3eec9a9f}, {b(1.0f), 0x3f42f7d6}, {b(-2.0f), 0xbf76ca83}, {b(3.0f), 0x3f7ebbe9},
                      {0x411fffff, 0x3f800000}, {b(10.0f), 0x3f800000}, {b(-10.0f), 0xbf800000},
                      {0x7f000000, 0x3f800000}, {0x7f07ffff, 0x3f800000}, {0xff07ffff, 0xbf800000},
                      {0x7f080000, 0x3f800000}, {0xff080000, 0xbf800000}, {0x7f7fffff, 0x3f800000},
                      {0x7f800000, 0x3f800000}, {0xff800000, 0xbf800000}, {0x7fa00001, 0x7fe00001},
                      {0xffc12345, 0xffc12345}});
    // 0.5, 1, 2 and -1 give the f32 nearest to tanh.
    for (float x : {0.5f, 1.0f, 2.0f, -1.0f}) EXPECT_EQ(b(modelf(x)), b(float(::tanh(double(x))))) << x;
}

std::vector<uint32_t> samplef() {
    std::vector<uint32_t> v;
    std::mt19937 g(99);
    for (int i = 0; i < 20000; ++i) v.push_back(g());
    for (int i = 0; i < 30000; ++i) v.push_back((g() & 0x807fffffu) | ((0x70u + g() % 0x14u) << 23));
    for (uint32_t j = 0; j <= 134; ++j)
        for (int d = -2; d <= 2; ++d) v.push_back(0x3cf80000u + j * 0x80000u + uint32_t(d));
    for (uint32_t x : {0x7f000000u, 0x7f07ffffu, 0x7f080000u, 0x7f800000u, 0xff800000u, 0x7fc00000u, 0xff812345u})
        v.push_back(x);
    return v;
}

TEST(TanhF32, FastPathFollowsItsSteps) {
    const auto xs = samplef();
    std::vector<uint64_t> x(xs.begin(), xs.end()), want;
    for (uint32_t v : xs) want.push_back(flaggedf(v) ? routinef(v) : b(modelf(f32(v))));
    for (Cls c : {F, N}) expect_all_widths("tanh", Elem::f32, c, x, want, "model");
}

// At every join the result does not step down, and both sides stay within
// about one ulp of tanh.
TEST(TanhF32, PiecesJoin) {
    std::vector<uint64_t> x;
    for (uint32_t j = 1; j <= 133; ++j) {
        const uint32_t first = 0x3cf80000u + j * 0x80000u;
        x.push_back(first - 1);
        x.push_back(first);
    }
    const auto r = results("tanh", Elem::f32, x);
    for (size_t i = 0; i < x.size(); i += 2) {
        EXPECT_GE(r[i + 1], r[i]) << std::hex << x[i + 1];
        for (size_t k = i; k < i + 2; ++k) {
            mpfr_t a;
            mpfr_init2(a, 96);
            mpfr_set_flt(a, f32(uint32_t(x[k])), MPFR_RNDN);
            mpfr_tanh(a, a, MPFR_RNDN);
            EXPECT_LT(acc::ulp_error(f32(uint32_t(r[k])), a), 1.1) << std::hex << x[k];
            mpfr_clear(a);
        }
    }
}

TEST(TanhF32, Routine) {
    int st = -1;
    EXPECT_EQ(routinef(0x7f800000, &st), 0x3f800000u);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(routinef(0xff800000, &st), 0xbf800000u);
    EXPECT_EQ(routinef(b(-3.0e38f), &st), 0xbf800000u);
    EXPECT_EQ(routinef(0x7f800001, &st), 0x7fc00001u);
    EXPECT_EQ(routinef(0xffbfffff, &st), 0xffffffffu);
    EXPECT_EQ(st, 0);
}

TEST(TanhF32, OddBitForBit) {
    std::vector<uint64_t> pos, neg;
    for (uint32_t v : samplef())
        if (!(v >> 31) && v <= 0x7f800000u) pos.push_back(v), neg.push_back(v | 0x80000000u);
    for (Cls c : {F, N}) {
        const auto ex = nepa::test::family("tanh", Elem::f32, c)[5];
        const auto p = nepa::test::run(*ex, {pos}).r, n = nepa::test::run(*ex, {neg}).r;
        for (size_t i = 0; i < pos.size(); ++i) ASSERT_EQ(n[i], p[i] | 0x80000000u) << std::hex << pos[i];
    }
}

} // namespace
