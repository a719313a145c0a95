// Accuracy of the full-precision f32 hyperbolic functions against MPFR.
//
// In CI: a sample per export (random patterns over every binade and both
// signs, dense runs around each range edge and switch), through the real
// calling convention, held to the OpenCL C bounds (sinh, cosh, asinh, acosh
// 4 ulp; tanh, atanh 5 ulp).
//
// With NEPA_EXHAUSTIVE=1 (NEPA_THREADS=n to choose the thread count,
// NEPA_EXHAUSTIVE_ONLY=sinh,cosh to pick functions) every one of the 2^32
// inputs of each width-16 export is checked: a glibc f64 reference screens
// every input, MPFR decides every input whose screened error comes near the
// bound, and the reported maximum is MPFR's measure at the worst input.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/support.h"
#include "tools/accuracy/ulp.h"

namespace {

using namespace nepa;
using nepa::test::bits_of;
using nepa::test::f32;

using MpfrFn = int (*)(mpfr_t, const mpfr_t, mpfr_rnd_t);
using RefFn = double (*)(double);

struct Fn {
    const char* stem;
    MpfrFn mp;
    RefFn ref;
    double bound;                     // full precision
    std::vector<uint32_t> edges;      // dense runs on both sides of each
};

const Fn kFns[] = {
    {"sinh", mpfr_sinh, ::sinh, 4, {0x42aeac4e, 0xc2aeac4e, 0x42b2d4fd, 0x39e66666, 0x3eb17218, 0x00000000, 0x80000000}},
    {"cosh", mpfr_cosh, ::cosh, 4, {0x42aeac4e, 0xc2aeac4e, 0x42b2d4fd, 0x39b4e81b, 0x3eb17218, 0x00000000}},
    {"tanh", mpfr_tanh, ::tanh, 5, {0x3d800000, 0xbd800000, 0x41100000, 0x3f800000, 0x7f080000, 0x00000000, 0x80000000}},
    {"asinh", mpfr_asinh, ::asinh, 4, {0x3a000000, 0xba000000, 0x4e800000, 0x38d1b717, 0x3b83126f, 0x00000000, 0x80000000}},
    {"acosh", mpfr_acosh, ::acosh, 4, {0x3f800000, 0x3f800001, 0x4e800000, 0x40000000, 0x7f7fffff}},
    {"atanh", mpfr_atanh, ::atanh, 5, {0x3f800000, 0xbf800000, 0x0c000000, 0x38d1b717, 0x3b83126f, 0x00000000, 0x80000000}},
};
const Fn& fn_of(const std::string& stem) {
    for (const auto& f : kFns)
        if (stem == f.stem) return f;
    abort();
}

const char* suffix(Cls c) {
    switch (c) {
        case Cls::full: return "";
        case Cls::native: return "_native";
        case Cls::half: return "_half";
        case Cls::rm: return "_rm";
    }
    return "";
}

double mpfr_error(const Fn& fn, uint32_t x, uint32_t got) {
    mpfr_t a, y;
    mpfr_inits2(96, a, y, (mpfr_ptr)0);
    mpfr_set_flt(a, f32(x), MPFR_RNDN);
    fn.mp(y, a, MPFR_RNDN);
    const double e = acc::ulp_error(f32(got), y);
    mpfr_clears(a, y, (mpfr_ptr)0);
    return e;
}

double bound_of(const Fn& fn, Cls) { return fn.bound; }

struct Param {
    const char* stem;
    Cls cls;
};
std::string param_name(const testing::TestParamInfo<Param>& p) {
    return std::string(p.param.stem) + (p.param.cls == Cls::full ? "_full" : suffix(p.param.cls));
}
const Param kParams[] = {
    {"sinh", Cls::full}, {"cosh", Cls::full}, {"tanh", Cls::full},
    {"asinh", Cls::full}, {"acosh", Cls::full}, {"atanh", Cls::full},
};
// Only the functions the export list holds.
bool built(const char* stem) { return nepa::test::family(stem, Elem::f32).size() == 6; }

class HyperbolicF32Accuracy : public testing::TestWithParam<Param> {};

TEST_P(HyperbolicF32Accuracy, SampleWithinBound) {
    const Param p = GetParam();
    if (!built(p.stem)) GTEST_SKIP() << p.stem << " is not built";
    const Fn& fn = fn_of(p.stem);
    std::vector<uint32_t> xs;
    std::mt19937 g(12345);
    for (int i = 0; i < 200000; ++i) xs.push_back(g());                  // every binade, both signs
    for (int i = 0; i < 60000; ++i) xs.push_back((g() & 0x807fffffu) | ((0x70u + g() % 0x20u) << 23));  // |x| in [2^-15, 2^17)
    for (uint32_t e : fn.edges)
        for (uint32_t d = 0; d < 3000; ++d) {
            xs.push_back(e + d);
            xs.push_back(e - d);
        }
    while (xs.size() % 16) xs.push_back(0x3f400000);
    const auto& x16 = nepa::test::find("__ocl_nepa_w5_" + std::string(p.stem) + "f16" + suffix(p.cls));
    const double bound = bound_of(fn, p.cls);
    double worst = 0;
    uint32_t worst_x = 0;
    long over = 0;
    for (size_t i = 0; i < xs.size(); i += 16) {
        std::vector<float> in(16);
        for (int k = 0; k < 16; ++k) in[size_t(k)] = f32(xs[i + size_t(k)]);
        const auto out = nepa::test::call<float>(x16, in);
        for (int k = 0; k < 16; ++k) {
            const uint32_t x = xs[i + size_t(k)];
            const double e = mpfr_error(fn, x, bits_of(out[size_t(k)]));
            if (e > worst) worst = e, worst_x = x;
            if (e > bound && over++ < 10) ADD_FAILURE() << x16.name << std::hex << " x=0x" << x << " error " << e << " ulp";
        }
    }
    printf("%-32s max %.4f ulp at 0x%08x over %zu inputs\n", x16.name.c_str(), worst, worst_x, xs.size());
    EXPECT_EQ(over, 0);
}

INSTANTIATE_TEST_SUITE_P(All, HyperbolicF32Accuracy, testing::ValuesIn(kParams), param_name);

// ---------------------------------------------------------------------------
// The exhaustive sweep.

// Calls a width-16 f32 export directly: x in ymm0-ymm1, result back there.
void call16(void* fn, const float* in, float* out) {
    asm volatile(
        "vmovups (%%esi), %%ymm0\n\t"
        "vmovups 32(%%esi), %%ymm1\n\t"
        "call *%%ebx\n\t"
        "vmovups %%ymm0, (%%edi)\n\t"
        "vmovups %%ymm1, 32(%%edi)\n\t"
        "vzeroupper"
        :
        : "S"(in), "D"(out), "b"(fn)
        : "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
}

// Error in f32 ulps against an f64 reference (within about 2^-29 ulp).
double screen(float got, double ref) {
    if (isnan(ref)) return isnan(got) ? 0 : INFINITY;
    if (isnan(got)) return INFINITY;
    const float rr = float(ref);
    if (isinf(rr)) {
        if (got == rr) return 0;
        if (isinf(got)) return INFINITY;
        return fabs(double(got) - ref) / 0x1p104;
    }
    if (isinf(got)) return INFINITY;
    const double a = fabs(double(rr));
    const double ulp = a < 0x1p-126 ? 0x1p-149 : ldexp(1.0, ilogb(a) - 23);
    return fabs(double(got) - ref) / ulp;
}

struct Sweep {
    double max = 0;
    uint32_t argmax = 0, got = 0;
    uint64_t over = 0;
};

Sweep sweep(const Fn& fn, void* entry, double bound, int threads) {
    std::vector<Sweep> part(static_cast<size_t>(threads));
    std::atomic<uint64_t> next{0};
    const uint64_t kBlock = 1u << 20;
    auto work = [&](int t) {
        Sweep& s = part[size_t(t)];
        alignas(32) float in[16], out[16];
        for (;;) {
            const uint64_t start = next.fetch_add(kBlock);
            if (start >= (1ull << 32)) break;
            for (uint64_t u = start; u < start + kBlock; u += 16) {
                for (int k = 0; k < 16; ++k) in[k] = f32(uint32_t(u + uint64_t(k)));
                call16(entry, in, out);
                for (int k = 0; k < 16; ++k) {
                    const uint32_t x = uint32_t(u + uint64_t(k));
                    double e = screen(out[k], fn.ref(double(in[k])));
                    // MPFR decides wherever the screen comes near the bound.
                    if (e > bound - 0.01) e = mpfr_error(fn, x, bits_of(out[k]));
                    if (e > s.max) s.max = e, s.argmax = x, s.got = bits_of(out[k]);
                    if (e > bound) ++s.over;
                }
            }
        }
        // The reported maximum is MPFR's measure at the screened worst input.
        if (s.max > 0) s.max = mpfr_error(fn, s.argmax, s.got);
    };
    std::vector<std::thread> ts;
    for (int t = 0; t < threads; ++t) ts.emplace_back(work, t);
    for (auto& t : ts) t.join();
    Sweep all;
    for (const auto& s : part) {
        if (s.max > all.max) all.max = s.max, all.argmax = s.argmax;
        all.over += s.over;
    }
    return all;
}

TEST(HyperbolicF32Exhaustive, EveryInputWithinBound) {
    const char* on = getenv("NEPA_EXHAUSTIVE");
    if (!on || !*on || *on == '0') GTEST_SKIP() << "set NEPA_EXHAUSTIVE=1 to sweep all 2^32 inputs";
    int threads = int(std::thread::hardware_concurrency());
    if (const char* t = getenv("NEPA_THREADS")) threads = atoi(t);
    if (threads < 1) threads = 1;
    const char* only = getenv("NEPA_EXHAUSTIVE_ONLY");  // e.g. "exp,log1p"
    for (const Param& p : kParams) {
        if (!built(p.stem)) continue;
        if (only && (std::string(",") + only + ",").find(std::string(",") + p.stem + ",") == std::string::npos) continue;
        const Fn& fn = fn_of(p.stem);
        const auto& x16 = nepa::test::find("__ocl_nepa_w5_" + std::string(p.stem) + "f16" + suffix(p.cls));
        const Sweep s = sweep(fn, x16.fn, bound_of(fn, p.cls), threads);
        printf("%-32s exhaustive: max %.4f ulp at 0x%08x, %llu inputs above %.0f ulp\n", x16.name.c_str(), s.max,
               s.argmax, (unsigned long long)s.over, bound_of(fn, p.cls));
        fflush(stdout);
        EXPECT_EQ(s.over, 0u) << x16.name;
    }
}

// The native classes over all 2^32 inputs: relative error against the f64
// reference wherever the exact result is a normal f32 (sinh 8.1e-5, cosh
// 3.3e-5, asinh 1.4e-4, acosh 1.6e-4, atanh 1.4e-4; tanh computes as full
// precision, 1 ulp).  Flagged lanes come from the routines and are skipped.
TEST(HyperbolicF32Exhaustive, NativeWithinRelativeBound) {
    const char* on = getenv("NEPA_EXHAUSTIVE");
    if (!on || !*on || *on == '0') GTEST_SKIP() << "set NEPA_EXHAUSTIVE=1 to sweep all 2^32 inputs";
    int threads = int(std::thread::hardware_concurrency());
    if (const char* t = getenv("NEPA_THREADS")) threads = atoi(t);
    if (threads < 1) threads = 1;
    const char* only = getenv("NEPA_EXHAUSTIVE_ONLY");
    const struct { const char* stem; double bound; } kB[] = {
        {"sinh", 8.1e-5}, {"cosh", 3.3e-5}, {"tanh", 0x1p-23}, {"asinh", 1.4e-4}, {"acosh", 1.6e-4}, {"atanh", 1.4e-4}};
    for (const auto& bd : kB) {
        if (!built(bd.stem)) continue;
        if (only && (std::string(",") + only + ",").find(std::string(",") + bd.stem + ",") == std::string::npos) continue;
        const Fn& fn = fn_of(bd.stem);
        const auto& x16 = nepa::test::find("__ocl_nepa_w5_" + std::string(bd.stem) + "f16_native");
        std::vector<double> worst(size_t(threads), 0);
        std::vector<uint32_t> where(size_t(threads), 0);
        std::atomic<uint64_t> next{0};
        auto work = [&](int t) {
            alignas(32) float in[16], out[16];
            for (;;) {
                const uint64_t start = next.fetch_add(1u << 20);
                if (start >= (1ull << 32)) break;
                for (uint64_t u = start; u < start + (1u << 20); u += 16) {
                    for (int k = 0; k < 16; ++k) in[k] = f32(uint32_t(u + uint64_t(k)));
                    call16(x16.fn, in, out);
                    for (int k = 0; k < 16; ++k) {
                        const double ref = fn.ref(double(in[k]));
                        if (!isfinite(ref) || fabs(ref) < 0x1p-126 || fabs(ref) > 0x1.fffffep127) continue;
                        const double e = fabs((double(out[k]) - ref) / ref);
                        if (e > worst[size_t(t)]) worst[size_t(t)] = e, where[size_t(t)] = uint32_t(u + uint64_t(k));
                    }
                }
            }
        };
        std::vector<std::thread> ts;
        for (int t = 0; t < threads; ++t) ts.emplace_back(work, t);
        for (auto& t : ts) t.join();
        size_t w = 0;
        for (size_t t = 0; t < worst.size(); ++t)
            if (worst[t] > worst[w]) w = t;
        printf("%-32s exhaustive: max relative error %.4g at 0x%08x (bound %.3g)\n", x16.name.c_str(), worst[w], where[w], bd.bound);
        fflush(stdout);
        EXPECT_LE(worst[w], bd.bound * 1.02) << x16.name;
    }
}

} // namespace
