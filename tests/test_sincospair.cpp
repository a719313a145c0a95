// Paired sine and cosine, f32: known values of both results through every
// width of sincos and sincosreg in every class, the width-1 zero lanes, the
// identities between the two functions, between _native and _rm and with
// sin_native, symmetries, and the routines called directly.
#include <math.h>

#include <random>

#include "tests/support/inputs.h"
#include "tests/support/support.h"

// The routines are internal to the library; the test compiles its own copy.
#include "sincospair/sincospair_routines.cpp"

using namespace nepa;
using namespace nepa::test;

namespace {

struct SC {
    uint32_t x, s, c;
};
constexpr uint32_t kAny = 0xdeadbeefu;  // not checked
uint32_t F(float v) { return bits_of(v); }

// Both results of a paired export for the lanes of `in` (storage lanes).
void both(const nepa::abi::Export& x, const std::vector<uint32_t>& in, std::vector<uint32_t>& s, std::vector<uint32_t>& c,
          const nepa::abi::CallOptions& o = {}) {
    std::vector<Bits> lanes(in.begin(), in.end());
    const auto r = call_checked(x, {pack_bits(Elem::f32, lanes, x.width)}, o);
    const int n = storage_lanes(x.width);
    s.assign(size_t(n), 0);
    c.assign(size_t(n), 0);
    memcpy(s.data(), r.outs.at(0).data(), std::min(r.outs[0].size(), size_t(n) * 4));
    const nepa::abi::Bytes& cb = x.stem == "sincos" ? r.ptr_out : r.outs.at(1);
    memcpy(c.data(), cb.data(), std::min(cb.size(), size_t(n) * 4));
}

// Every case in every own lane of every width of both functions of the class.
void check(Cls cls, const std::vector<SC>& cases) {
    for (const char* stem : {"sincos", "sincosreg"}) {
        if (std::string(stem) == "sincosreg" && cls == Cls::rm) continue;
        for (const nepa::abi::Export* x : family(stem, Elem::f32, cls)) {
            const int own = x->width, n = storage_lanes(x->width);
            for (size_t j = 0; j < cases.size(); ++j) {
                std::vector<uint32_t> in(static_cast<size_t>(n));
                for (int l = 0; l < n; ++l) in[size_t(l)] = cases[(j + size_t(l)) % cases.size()].x;
                std::vector<uint32_t> s, c;
                both(*x, in, s, c);
                for (int l = 0; l < own; ++l) {
                    const SC& k = cases[(j + size_t(l)) % cases.size()];
                    if (k.s != kAny) EXPECT_EQ(s[size_t(l)], k.s) << x->name << " sine of 0x" << std::hex << k.x;
                    if (k.c != kAny) EXPECT_EQ(c[size_t(l)], k.c) << x->name << " cosine of 0x" << std::hex << k.x;
                }
            }
        }
    }
}

const std::vector<SC> kSpecial = {
    {0x7f800000u, 0xffc00000u, 0xffc00000u}, {0xff800000u, 0xffc00000u, 0xffc00000u},
    {0x7fc00000u, 0x7fc00000u, 0x7fc00000u}, {0x7f800001u, 0x7fc00001u, 0x7fc00001u}, {0xffa00005u, 0xffe00005u, 0xffe00005u}};
// The large path: the same in every class.
const std::vector<SC> kLarge = {
    {0x461c4001u, 0xbe9cf359u, 0xbf73acddu}, {0xc61c4001u, 0x3e9cf359u, 0xbf73acddu},
    {0x7f7fffffu, 0xbf0599b3u, 0x3f5a5f96u}, {0xff7fffffu, 0x3f0599b3u, 0x3f5a5f96u},
    {0x6f79be45u, 0x3f800000u, 0xb0ddeea9u}, {0x7f3dcda0u, 0x3346a3ddu, 0xbf800000u}, {0x50a3e87fu, 0x3f800000u, 0xb10a4ed8u},
    {0x632f31f9u, 0x3f7ffb0bu, 0x3c4984eau},  // not correctly rounded: the steps decide
    {0x5650706cu, 0xbf7fd397u, 0x3d16c3c3u},  // a tie in the breakpoint rounding: the even index
    {0x4993489cu, 0xbc05ced8u, 0x3f7ffdd0u},  // the index wraps to 0
};

std::vector<SC> join(std::vector<SC> a, const std::vector<SC>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SincosF32, FullPrecisionKnownValues) {
    check(Cls::full, join(join({
        {0x00000000u, 0x00000000u, 0x3f800000u}, {0x80000000u, 0x80000000u, 0x3f800000u},
        {0x00000001u, 0x00000001u, 0x3f7fffffu}, {0x807fffffu, 0x807fffffu, 0x3f7fffffu},
        {0x33800000u, 0x33800000u, 0x3f7fffffu}, {0x33800001u, kAny, 0x3f800000u},
        {0x461c4000u, 0xbe9c797du, 0xbf73c074u}, {0xc61c4000u, 0x3e9c797du, 0xbf73c074u},
        {0x3fc90fdbu, 0x3f7fffffu, 0xb33bbd2eu}, {0x3fc90fdcu, 0x3f7fffffu, 0xb42eef4cu},
        {0x4096cbe4u, 0xbf7fffffu, 0x324cde2eu}, {0x3f400000u, 0x3f2e7fe1u, 0x3f3b4ff6u},
    }, kLarge), kSpecial));
}

TEST(SincosF32, ReducedClassKnownValues) {
    const std::vector<SC> t = join(join({
        {0x00000000u, 0x00000000u, 0x3f800000u}, {0x80000000u, 0x80000000u, 0x3f800000u},
        {0x00000001u, 0x00000001u, 0x3f7fffe2u}, {0x007fffffu, F(1.17535941e-38f), 0x3f7fffe2u},
        {F(1.0e-30f), F(9.99885369e-31f), 0x3f7fffe2u},
        {0x3fc90fdbu, 0x3f7fffe2u, 0xb33bb7abu}, {0x3fc90fdcu, 0x3f7fffe2u, F(-1.62901998e-07f)},
        {0x4096cbe4u, 0xbf7fffe2u, 0x324cd81cu}, {0x40490fdbu, F(-8.74127508e-08f), F(-0.999998212f)},
        {0x461818e7u, 0x3f7ffffbu, 0xba4444a6u},  // above 0x3f7fffe3: the steps decide
        {0x4619ca70u, F(0.000408649968f), 0xbf7ffff3u},
        {0x461c4000u, 0xbe9c7778u, 0xbf73bb60u}, {0xc61c4000u, 0x3e9c7778u, 0xbf73bb60u},
        {0x3f400000u, 0x3f2e84d0u, 0x3f3b5593u},
    }, kLarge), kSpecial);
    check(Cls::native, t);
    check(Cls::rm, t);
}

// Width 1: lanes 1 to 3 of the sincos result and lanes 2 and 3 of the packed
// sincosreg result are zero, on the fast path, after the large path and
// after the routine.
TEST(SincosF32, WidthOneLanesBeyondTheResultAreZero) {
    nepa::abi::CallOptions o;
    o.junk_upper = true;
    for (const char* n : {"sincosf1", "sincosf1_native", "sincosf1_rm", "sincosregf1", "sincosregf1_native"}) {
        const auto& x = find(std::string("__ocl_nepa_w5_") + n);
        for (uint32_t v : {0x3f400000u, 0x461c4001u, 0x7fc00000u, 0x7f800000u}) {
            std::vector<Bits> lanes = {v};
            const auto r = call_checked(x, {pack_bits(Elem::f32, lanes, 1)}, o);
            uint32_t reg[4];
            memcpy(reg, r.st.ymm_out[0], 16);
            const int first_zero = std::string(n).find("reg") != std::string::npos ? 2 : 1;
            for (int l = first_zero; l < 4; ++l) EXPECT_EQ(reg[l], 0u) << n << " lane " << l << " for 0x" << std::hex << v;
        }
    }
}

// sincos and sincosreg, _native and _rm: the same bits; the _native sine is
// sin_native's up to 10000.
TEST(SincosF32, IdentitiesAndSymmetry) {
    std::mt19937 g(4);
    std::vector<uint32_t> xs;
    for (int i = 0; i < 8000; ++i) xs.push_back(i % 3 ? F(float(std::uniform_real_distribution<double>(-10000, 10000)(g))) : g());
    for (const char* cls : {"", "_native"})
        for (int w : {1, 3, 4, 8, 16}) {
            const auto& a = find("__ocl_nepa_w5_sincosf" + std::to_string(w) + cls);
            const auto& b = find("__ocl_nepa_w5_sincosregf" + std::to_string(w) + cls);
            const int n = storage_lanes(w);
            for (size_t i = 0; i + size_t(n) <= xs.size(); i += size_t(n)) {
                std::vector<uint32_t> in(xs.begin() + long(i), xs.begin() + long(i) + n), neg(in);
                for (auto& v : neg) v ^= 0x80000000u;
                std::vector<uint32_t> s1, c1, s2, c2, s3, c3;
                both(a, in, s1, c1);
                both(b, in, s2, c2);
                both(a, neg, s3, c3);
                for (int l = 0; l < w; ++l) {
                    EXPECT_EQ(s1[size_t(l)], s2[size_t(l)]) << a.name << " 0x" << std::hex << in[size_t(l)];
                    EXPECT_EQ(c1[size_t(l)], c2[size_t(l)]) << a.name << " 0x" << std::hex << in[size_t(l)];
                    if ((in[size_t(l)] & 0x7f800000u) == 0x7f800000u) continue;
                    EXPECT_EQ(s3[size_t(l)], s1[size_t(l)] ^ 0x80000000u) << a.name << " 0x" << std::hex << in[size_t(l)];
                    EXPECT_EQ(c3[size_t(l)], c1[size_t(l)]) << a.name << " 0x" << std::hex << in[size_t(l)];
                }
            }
        }
    const auto& n16 = find("__ocl_nepa_w5_sincosf16_native");
    const auto& r16 = find("__ocl_nepa_w5_sincosf16_rm");
    const auto& sn16 = find("__ocl_nepa_w5_sinf16_native");
    for (size_t i = 0; i + 16 <= xs.size(); i += 16) {
        std::vector<uint32_t> in(xs.begin() + long(i), xs.begin() + long(i) + 16);
        std::vector<uint32_t> s1, c1, s2, c2;
        both(n16, in, s1, c1);
        both(r16, in, s2, c2);
        std::vector<float> fin(16);
        for (int l = 0; l < 16; ++l) fin[size_t(l)] = f32(in[size_t(l)]);
        const auto sn = call<float>(sn16, fin);
        for (int l = 0; l < 16; ++l) {
            EXPECT_EQ(s1[size_t(l)], s2[size_t(l)]);
            EXPECT_EQ(c1[size_t(l)], c2[size_t(l)]);
            if (fabsf(fin[size_t(l)]) <= 10000.0f) EXPECT_EQ(s1[size_t(l)], bits_of(sn[size_t(l)])) << fin[size_t(l)];
        }
    }
}

// The routines, called directly.
TEST(SincosRoutines, StatedValues) {
    struct R { uint32_t x; float s, c; };
    const R cases[] = {{F(100000.0f), 0.0357487984f, -0.9993608f}, {F(300000.0f), 0.107063651f, -0.994252145f},
                       {F(1e8f), 0.931639016f, -0.363385081f}, {F(1e10f), -0.487506032f, 0.873119652f},
                       {F(1e38f), 0.989164472f, 0.146811679f}};
    for (auto* fn : {sincospair::sincosf_special_case, sincospair::sincosregf_special_case})
        for (const R& c : cases)
            for (float sg : {1.0f, -1.0f}) {
                float x = f32(c.x) * sg, s = 7, co = 7;
                EXPECT_EQ(fn(&x, &s, &co), 0);
                EXPECT_EQ(bits_of(s), bits_of(c.s * sg)) << x;
                EXPECT_EQ(bits_of(co), bits_of(c.c)) << x;
            }
    struct S { uint32_t x, s, c; int st; };
    const S sp[] = {{0x00000000u, 0x00000000u, 0x3f800000u, 0}, {0x80000000u, 0x80000000u, 0x3f800000u, 0},
                    {0x7f800000u, 0xffc00000u, 0xffc00000u, 1}, {0xff800000u, 0xffc00000u, 0xffc00000u, 1},
                    {0x7fc00000u, 0x7fc00000u, 0x7fc00000u, 0}, {0xff800001u, 0xffc00001u, 0xffc00001u, 0}};
    for (const S& c : sp) {
        float x = f32(c.x), s = 7, co = 7;
        EXPECT_EQ(sincospair::sincosf_special_case(&x, &s, &co), c.st);
        EXPECT_EQ(bits_of(s), c.s);
        EXPECT_EQ(bits_of(co), c.c);
    }
    struct D { double x, s, c; };
    const D d[] = {{100000.0, 0.035748797972016508, -0.99936080743821243}, {8388609.0, -0.52525569299620078, -0.85094444999370011},
                   {1e22, -0.85220084976718879, 0.52321478539513899}, {1e300, -0.81788191211590855, -0.57538611195754907},
                   {1.7976931348623157e308, 0.004961954789184062, -0.99998768942655991}};
    for (auto* fn : {sincospair::sincos_special_case, sincospair::sincosreg_special_case})
        for (const D& c : d)
            for (double sg : {1.0, -1.0}) {
                double x = c.x * sg, s = 7, co = 7;
                EXPECT_EQ(fn(&x, &s, &co), 0);
                EXPECT_EQ(bits_of(s), bits_of(c.s * sg)) << x;
                EXPECT_EQ(bits_of(co), bits_of(c.c)) << x;
            }
    const uint64_t dz[][3] = {{0, 0, 0x3ff0000000000000ull}, {0x8000000000000000ull, 0x8000000000000000ull, 0x3ff0000000000000ull},
                              {1, 1, 0x3ff0000000000000ull}, {0x2f0fffffffffffffull, 0x2f0fffffffffffffull, 0x3ff0000000000000ull},
                              {0x7ff0000000000000ull, 0xfff8000000000000ull, 0xfff8000000000000ull},
                              {0x7ff0000000000001ull, 0x7ff8000000000001ull, 0x7ff8000000000001ull}};
    for (const auto& c : dz) {
        double x = f64(c[0]), s = 7, co = 7;
        sincospair::sincos_special_case(&x, &s, &co);
        EXPECT_EQ(bits_of(s), c[1]) << std::hex << c[0];
        EXPECT_EQ(bits_of(co), c[2]) << std::hex << c[0];
    }
    // Each routine holds its own tables, equal byte for byte to the sine's.
    EXPECT_EQ(memcmp(&trig_routine::Own<10>::t, &trig_routine::Own<13>::t, sizeof(trig_routine::Tables)), 0);
    EXPECT_NE(&trig_routine::Own<10>::t, &trig_routine::Own<13>::t);
}

} // namespace
