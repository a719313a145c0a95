// Throughput of the power and root exports in the register form, on in-cache
// arrays of operands of their fast paths, beside SLEEF's AVX u10 forms
// (powf8, powd4, cbrtf8, cbrtd4) and glibc's scalar libm in a loop.  powr,
// pown and rootn stand beside SLEEF's pow, rcbrt beside its cbrt.
//
//   bench_pow --benchmark_enable_random_interleaving=true --benchmark_repetitions=9
//             --benchmark_report_aggregates_only=true
//
// Compare the medians of one run (ns per element; items/s is elements/s).
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <math.h>
#include <sleef.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "tools/abi/call.h"

namespace {

constexpr int kVecs = 256;  // vectors per pass

// Calls fn with ymm0-3 loaded from `in` and stores ymm0-1 into `out`.
inline void call_regs(const void* fn, const uint8_t* in, uint8_t* out) {
    asm volatile(
        "vmovups (%0), %%ymm0\n\t"
        "vmovups 32(%0), %%ymm1\n\t"
        "vmovups 64(%0), %%ymm2\n\t"
        "vmovups 96(%0), %%ymm3\n\t"
        "call *%2\n\t"
        "vmovups %%ymm0, (%1)\n\t"
        "vmovups %%ymm1, 32(%1)\n\t"
        "vzeroupper"
        :
        : "S"(in), "D"(out), "m"(fn)
        : "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
}

enum class Arg { none, real, integer };
struct Case {
    const char* fn;   // export name without prefix
    bool f64;
    int width;
    Arg second;
    double lo, hi;    // range of x
    double ylo, yhi;  // range of y or n
};

// One pass of register images: x in the first register(s), the second
// argument in the next.
struct Images {
    std::vector<uint8_t> in, out;
    Images(const Case& c) : in(size_t(kVecs) * 128), out(size_t(kVecs) * 64) {
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> ux(c.lo, c.hi), uy(c.ylo, c.yhi);
        const int es = c.f64 ? 8 : 4, xbytes = c.width * es;
        for (int v = 0; v < kVecs; ++v) {
            uint8_t* p = in.data() + size_t(v) * 128;
            for (int i = 0; i < c.width; ++i) {
                const double x = ux(rng), y = uy(rng);
                if (c.f64) memcpy(p + 8 * i, &x, 8);
                else { const float f = float(x); memcpy(p + 4 * i, &f, 4); }
                if (c.second == Arg::real) {
                    if (c.f64) memcpy(p + xbytes + 8 * i, &y, 8);
                    else { const float f = float(y); memcpy(p + xbytes + 4 * i, &f, 4); }
                } else if (c.second == Arg::integer) {
                    const int32_t n = int32_t(lrint(y)) | 1;
                    memcpy(p + xbytes + 4 * i, &n, 4);
                }
            }
        }
    }
};

void ours(benchmark::State& st, Case c) {
    const void* fn = dlsym(nepa::abi::open_library(), ("__ocl_nepa_w5_" + std::string(c.fn)).c_str());
    if (!fn) { st.SkipWithError("export missing"); return; }
    Images im(c);
    for (auto _ : st) {
        for (int v = 0; v < kVecs; ++v) call_regs(fn, im.in.data() + size_t(v) * 128, im.out.data() + size_t(v) * 64);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kVecs * c.width);
}

template <class F> void peer(benchmark::State& st, Case c, F f) {
    Images im(c);
    for (auto _ : st) {
        for (int v = 0; v < kVecs; ++v) f(im.in.data() + size_t(v) * 128, im.out.data() + size_t(v) * 64, c);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kVecs * c.width);
}

__attribute__((noinline)) void sleef_powf8(const uint8_t* i, uint8_t* o, const Case&) {
    _mm256_storeu_ps((float*)o, Sleef_powf8_u10avx(_mm256_loadu_ps((const float*)i), _mm256_loadu_ps((const float*)(i + 32))));
}
__attribute__((noinline)) void sleef_powd4(const uint8_t* i, uint8_t* o, const Case&) {
    _mm256_storeu_pd((double*)o, Sleef_powd4_u10avx(_mm256_loadu_pd((const double*)i), _mm256_loadu_pd((const double*)(i + 32))));
}
__attribute__((noinline)) void sleef_cbrtf8(const uint8_t* i, uint8_t* o, const Case&) {
    _mm256_storeu_ps((float*)o, Sleef_cbrtf8_u10avx(_mm256_loadu_ps((const float*)i)));
}
__attribute__((noinline)) void sleef_cbrtd4(const uint8_t* i, uint8_t* o, const Case&) {
    _mm256_storeu_pd((double*)o, Sleef_cbrtd4_u10avx(_mm256_loadu_pd((const double*)i)));
}
__attribute__((noinline)) void libm_powf(const uint8_t* i, uint8_t* o, const Case&) {
    for (int k = 0; k < 8; ++k) ((float*)o)[k] = powf(((const float*)i)[k], ((const float*)(i + 32))[k]);
}
__attribute__((noinline)) void libm_pow(const uint8_t* i, uint8_t* o, const Case&) {
    for (int k = 0; k < 4; ++k) ((double*)o)[k] = pow(((const double*)i)[k], ((const double*)(i + 32))[k]);
}
__attribute__((noinline)) void libm_cbrtf(const uint8_t* i, uint8_t* o, const Case&) {
    for (int k = 0; k < 8; ++k) ((float*)o)[k] = cbrtf(((const float*)i)[k]);
}
__attribute__((noinline)) void libm_cbrt(const uint8_t* i, uint8_t* o, const Case&) {
    for (int k = 0; k < 4; ++k) ((double*)o)[k] = cbrt(((const double*)i)[k]);
}

const bool registered = [] {
    const Case powf8{"powf8", false, 8, Arg::real, 0.5, 8, -10, 10}, pow4{"pow4", true, 4, Arg::real, 0.5, 8, -10, 10};
    const Case cbrtf8{"cbrtf8", false, 8, Arg::none, -1000, 1000, 0, 0}, cbrt4{"cbrt4", true, 4, Arg::none, -1000, 1000, 0, 0};
    for (const Case& c : {powf8, Case{"powrf8", false, 8, Arg::real, 0.5, 8, -10, 10}, Case{"pownf8", false, 8, Arg::integer, 0.5, 8, -10, 10},
                          Case{"rootnf8", false, 8, Arg::integer, 0.5, 8, -10, 10}, Case{"powf8_native", false, 8, Arg::real, 0.5, 8, -10, 10},
                          pow4, Case{"powr4", true, 4, Arg::real, 0.5, 8, -10, 10}, Case{"pown4", true, 4, Arg::integer, 0.5, 8, -10, 10},
                          Case{"rootn4", true, 4, Arg::integer, 0.5, 8, -10, 10}, Case{"pow4_native", true, 4, Arg::real, 0.5, 8, -10, 10},
                          cbrtf8, Case{"rcbrtf8", false, 8, Arg::none, -1000, 1000, 0, 0}, Case{"cbrtf8_native", false, 8, Arg::none, -1000, 1000, 0, 0},
                          cbrt4, Case{"rcbrt4", true, 4, Arg::none, -1000, 1000, 0, 0}, Case{"cbrt4_native", true, 4, Arg::none, -1000, 1000, 0, 0}})
        benchmark::RegisterBenchmark((std::string("ours/") + c.fn).c_str(), ours, c);
    benchmark::RegisterBenchmark("sleef_u10/powf8", peer<decltype(&sleef_powf8)>, powf8, &sleef_powf8);
    benchmark::RegisterBenchmark("sleef_u10/powd4", peer<decltype(&sleef_powd4)>, pow4, &sleef_powd4);
    benchmark::RegisterBenchmark("sleef_u10/cbrtf8", peer<decltype(&sleef_cbrtf8)>, cbrtf8, &sleef_cbrtf8);
    benchmark::RegisterBenchmark("sleef_u10/cbrtd4", peer<decltype(&sleef_cbrtd4)>, cbrt4, &sleef_cbrtd4);
    benchmark::RegisterBenchmark("libm/powf", peer<decltype(&libm_powf)>, powf8, &libm_powf);
    benchmark::RegisterBenchmark("libm/pow", peer<decltype(&libm_pow)>, pow4, &libm_pow);
    benchmark::RegisterBenchmark("libm/cbrtf", peer<decltype(&libm_cbrtf)>, cbrtf8, &libm_cbrtf);
    benchmark::RegisterBenchmark("libm/cbrt", peer<decltype(&libm_cbrt)>, cbrt4, &libm_cbrt);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
