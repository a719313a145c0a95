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
#include <mpfr.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/accuracy_f32.h"
#include "tools/accuracy/bounds.h"

namespace {

using namespace nepa;
using namespace nepa::test::acc32;
using nepa::test::call_ymm;
using nepa::test::f32;

const Fn kFns[] = {
    {"sinh", mpfr_sinh, ::sinh, {0x42aeac4e, 0xc2aeac4e, 0x42b2d4fd, 0x39e66666, 0x3eb17218, 0x00000000, 0x80000000}},
    {"cosh", mpfr_cosh, ::cosh, {0x42aeac4e, 0xc2aeac4e, 0x42b2d4fd, 0x39b4e81b, 0x3eb17218, 0x00000000}},
    {"tanh", mpfr_tanh, ::tanh, {0x3d800000, 0xbd800000, 0x41100000, 0x3f800000, 0x7f080000, 0x00000000, 0x80000000}},
    {"asinh", mpfr_asinh, ::asinh, {0x3a000000, 0xba000000, 0x4e800000, 0x38d1b717, 0x3b83126f, 0x00000000, 0x80000000}},
    {"acosh", mpfr_acosh, ::acosh, {0x3f800000, 0x3f800001, 0x4e800000, 0x40000000, 0x7f7fffff}},
    {"atanh", mpfr_atanh, ::atanh, {0x3f800000, 0xbf800000, 0x0c000000, 0x38d1b717, 0x3b83126f, 0x00000000, 0x80000000}},
};
const Fn& fn_of(const std::string& stem) {
    for (const auto& f : kFns)
        if (stem == f.stem) return f;
    abort();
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
    check_sample(fn, export16(p.stem, p.cls), bound_of(fn, p.cls));
}

INSTANTIATE_TEST_SUITE_P(All, HyperbolicF32Accuracy, testing::ValuesIn(kParams), param_name);

// ---------------------------------------------------------------------------
// The exhaustive sweep.

TEST(HyperbolicF32Exhaustive, EveryInputWithinBound) {
    if (!exhaustive_on()) GTEST_SKIP() << "set NEPA_EXHAUSTIVE=1 to sweep all 2^32 inputs";
    const int threads = sweep_threads();
    for (const Param& p : kParams) {
        if (!built(p.stem)) continue;
        if (!picked(p.stem)) continue;
        const Fn& fn = fn_of(p.stem);
        check_sweep(fn, export16(p.stem, p.cls), bound_of(fn, p.cls), threads);
    }
}

// The native classes over all 2^32 inputs: relative error against the f64
// reference wherever the exact result is a normal f32, within the class's
// bound (sinh 8.1e-5, cosh 3.3e-5; asinh 1.4e-4, acosh 1.6e-4, atanh 1.4e-4,
// each with 2 %; tanh, which computes as full precision and has no bound of
// its own, within 1 ulp, 2^-23, with 2 %).  Flagged lanes come from the
// routines and are skipped.
TEST(HyperbolicF32Exhaustive, NativeWithinRelativeBound) {
    if (!exhaustive_on()) GTEST_SKIP() << "set NEPA_EXHAUSTIVE=1 to sweep all 2^32 inputs";
    const int threads = sweep_threads();
    for (const char* stem : {"sinh", "cosh", "tanh", "asinh", "acosh", "atanh"}) {
        if (!built(stem)) continue;
        if (!picked(stem)) continue;
        const acc::Bound b = acc::bound_of(stem, Elem::f32, Cls::native);
        const double bound = b.kind == acc::Bound::relative ? b.rel : 0x1p-23 * 1.02;
        const Fn& fn = fn_of(stem);
        const auto& x16 = export16(stem, Cls::native);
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
                    call_ymm<2, 2>(x16.fn, in, out);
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
        printf("%-32s exhaustive: max relative error %.4g at 0x%08x (bound %.4g)\n", x16.name.c_str(), worst[w], where[w], bound);
        fflush(stdout);
        EXPECT_LE(worst[w], bound) << x16.name;
    }
}

} // namespace
