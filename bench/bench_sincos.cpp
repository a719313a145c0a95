// Throughput of sine and cosine, and of the paired sine-cosine (ns per element) beside SLEEF's AVX forms
// (u10 for full precision, u35 beside the reduced classes) and glibc's
// scalar libm, on fast-path arguments and with one large lane per vector
// (the in-kernel large path).  Ends with a table of median ratios
// (peer time / our time, above 1 when ours is faster).
//
//   build/bench/bench_sincos --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <math.h>
#include <sleef.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tools/abi/call.h"
#include "bench_common.h"

namespace {

namespace abi = nepa::abi;

constexpr int kN = 1024;  // elements per run

using nepa::bench::call_regs;

// call_regs with a pointer as the first stack argument (sincos's cosval).
inline void call_regs_ptr(const void* fn, const uint8_t* in, uint8_t* out, void* ptr) {
    asm volatile(
        "vmovups (%0), %%ymm0\n\tvmovups 32(%0), %%ymm1\n\tvmovups 64(%0), %%ymm2\n\tvmovups 96(%0), %%ymm3\n\t"
        "subl $12, %%esp\n\tpushl %3\n\tcall *%2\n\taddl $16, %%esp\n\t"
        "vmovups %%ymm0, (%1)\n\tvmovups %%ymm1, 32(%1)\n\tvmovups %%ymm2, 64(%1)\n\tvmovups %%ymm3, 96(%1)\n\tvzeroupper"
        : : "S"(in), "D"(out), "m"(fn), "r"(ptr)
        : "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
}

struct Args {
    alignas(32) float f[kN + 16];
    alignas(32) double d[kN + 16];
};
// Arguments in [-10, 10]; with `large`, one lane of every vector of `lanes`
// (at a position that moves) beyond the fast path.
Args make_args(int lanes, bool large) {
    Args a;
    std::mt19937 g(42);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int i = 0; i < kN + 16; ++i) a.d[i] = u(g), a.f[i] = float(a.d[i]);
    if (large)
        for (int v = 0; v * lanes < kN; ++v) {
            const int j = v * lanes + v % lanes;
            a.f[j] = 123456.78f + float(v);
            a.d[j] = 3.0e8 + v;
        }
    return a;
}

void* lib_fn(const std::string& name) {
    static void* h = abi::open_library();
    (void)h;
    static const std::vector<abi::Export> xs = [] {
        auto v = abi::export_list();
        abi::bind(v);
        return v;
    }();
    for (const auto& x : xs)
        if (x.name == "__ocl_nepa_w5_" + name) return x.fn;
    fprintf(stderr, "missing %s\n", name.c_str());
    abort();
}

void ours(benchmark::State& st, std::string name, bool f64, int width, bool large) {
    void* fn = lib_fn(name);
    static std::map<std::string, Args> cache;
    const int bytes = width * (f64 ? 8 : 4);
    Args& a = cache[std::to_string(width) + (f64 ? "d" : "f") + (large ? "L" : "")] = make_args(width, large);
    alignas(32) uint8_t out[128];
    for (auto _ : st) {
        const uint8_t* p = f64 ? reinterpret_cast<const uint8_t*>(a.d) : reinterpret_cast<const uint8_t*>(a.f);
        for (int i = 0; i < kN * (f64 ? 8 : 4); i += bytes) call_regs(fn, p + i, out);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kN);
}

void ours_ptr(benchmark::State& st, std::string name, bool f64, int width, bool large) {
    void* fn = lib_fn(name);
    Args a = make_args(width, large);
    const int bytes = width * (f64 ? 8 : 4);
    alignas(32) uint8_t out[128], cosv[128];
    for (auto _ : st) {
        const uint8_t* p = f64 ? reinterpret_cast<const uint8_t*>(a.d) : reinterpret_cast<const uint8_t*>(a.f);
        for (int i = 0; i < kN * (f64 ? 8 : 4); i += bytes) call_regs_ptr(fn, p + i, out, cosv);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kN);
}

// SLEEF's paired forms return both vectors.
template <bool F64, int U> void sleef_pair(benchmark::State& st, bool large) {
    Args a = make_args(F64 ? 4 : 8, large);
    alignas(32) static float of[2 * kN];
    alignas(32) static double od[2 * kN];
    for (auto _ : st) {
        if constexpr (F64) {
            for (int i = 0; i < kN; i += 4) {
                const auto r = U == 10 ? Sleef_sincosd4_u10avx(_mm256_load_pd(a.d + i)) : Sleef_sincosd4_u35avx(_mm256_load_pd(a.d + i));
                _mm256_store_pd(od + i, r.x);
                _mm256_store_pd(od + kN + i, r.y);
            }
        } else {
            for (int i = 0; i < kN; i += 8) {
                const auto r = U == 10 ? Sleef_sincosf8_u10avx(_mm256_load_ps(a.f + i)) : Sleef_sincosf8_u35avx(_mm256_load_ps(a.f + i));
                _mm256_store_ps(of + i, r.x);
                _mm256_store_ps(of + kN + i, r.y);
            }
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kN);
}
void libm_pair(benchmark::State& st, bool f64, bool large) {
    Args a = make_args(f64 ? 4 : 8, large);
    static float fs[kN], fc[kN];
    static double ds[kN], dc[kN];
    // Through pointers, so that the compiler cannot treat the calls as builtins.
    void (*volatile pd)(double, double*, double*) = ::sincos;
    void (*volatile pf)(float, float*, float*) = ::sincosf;
    for (auto _ : st) {
        if (f64) {
            auto* fn = pd;
            for (int i = 0; i < kN; ++i) fn(a.d[i], &ds[i], &dc[i]);
        } else {
            auto* fn = pf;
            for (int i = 0; i < kN; ++i) fn(a.f[i], &fs[i], &fc[i]);
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kN);
}

template <bool F64> void sleef(benchmark::State& st, void* fn, bool large) {
    static std::map<bool, Args> cache;
    Args& a = cache[large] = make_args(F64 ? 4 : 8, large);
    alignas(32) static float of[kN];
    alignas(32) static double od[kN];
    for (auto _ : st) {
        if constexpr (F64)
            for (int i = 0; i < kN; i += 4) _mm256_store_pd(od + i, ((__m256d(*)(__m256d))fn)(_mm256_load_pd(a.d + i)));
        else
            for (int i = 0; i < kN; i += 8) _mm256_store_ps(of + i, ((__m256(*)(__m256))fn)(_mm256_load_ps(a.f + i)));
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kN);
}

template <bool F64> void libm(benchmark::State& st, void* fn, bool large) {
    Args a = make_args(F64 ? 4 : 8, large);
    static float of[kN];
    static double od[kN];
    for (auto _ : st) {
        if constexpr (F64)
            for (int i = 0; i < kN; ++i) od[i] = ((double (*)(double))fn)(a.d[i]);
        else
            for (int i = 0; i < kN; ++i) of[i] = ((float (*)(float))fn)(a.f[i]);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kN);
}

// Median ns per element of every benchmark, collected from the aggregates.
std::map<std::string, double> g_median;
struct Collect : benchmark::ConsoleReporter {
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            const std::string n = r.benchmark_name();
            const double ns = r.GetAdjustedRealTime() / double(kN);
            if (r.aggregate_name == "median" || (r.aggregate_name.empty() && !g_median.count(n.substr(0, n.find("_median")))))
                g_median[r.run_name.function_name] = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Ours { const char* name; bool f64; int width; };
    const Ours our[] = {{"sinf8", false, 8}, {"cosf8", false, 8}, {"sinf16", false, 16}, {"cosf16", false, 16},
                        {"sinf8_native", false, 8}, {"cosf8_native", false, 8}, {"sin4", true, 4}, {"cos4", true, 4},
                        {"sin8", true, 8}, {"cos8", true, 8}, {"sin16", true, 16}, {"sin4_native", true, 4}, {"cos4_native", true, 4}};
    for (const auto& o : our)
        for (bool large : {false, true})
            benchmark::RegisterBenchmark((std::string(o.name) + (large ? "/large" : "/fast")).c_str(), ours, std::string(o.name), o.f64,
                                         o.width, large)->MinTime(0.05);
    struct Peer { const char* name; void* fn; bool f64; bool scalar; };
    const Peer peers[] = {
        {"Sleef_sinf8_u10avx", (void*)Sleef_sinf8_u10avx, false, false}, {"Sleef_cosf8_u10avx", (void*)Sleef_cosf8_u10avx, false, false},
        {"Sleef_sinf8_u35avx", (void*)Sleef_sinf8_u35avx, false, false}, {"Sleef_cosf8_u35avx", (void*)Sleef_cosf8_u35avx, false, false},
        {"Sleef_sind4_u10avx", (void*)Sleef_sind4_u10avx, true, false}, {"Sleef_cosd4_u10avx", (void*)Sleef_cosd4_u10avx, true, false},
        {"Sleef_sind4_u35avx", (void*)Sleef_sind4_u35avx, true, false}, {"Sleef_cosd4_u35avx", (void*)Sleef_cosd4_u35avx, true, false},
        {"sinf", (void*)(float (*)(float))::sinf, false, true}, {"cosf", (void*)(float (*)(float))::cosf, false, true},
        {"sin", (void*)(double (*)(double))::sin, true, true}, {"cos", (void*)(double (*)(double))::cos, true, true}};
    for (const auto& p : peers)
        for (bool large : {false, true}) {
            const std::string n = std::string(p.name) + (large ? "/large" : "/fast");
            if (p.scalar) {
                if (p.f64) benchmark::RegisterBenchmark(n.c_str(), libm<true>, p.fn, large)->MinTime(0.05);
                else benchmark::RegisterBenchmark(n.c_str(), libm<false>, p.fn, large)->MinTime(0.05);
            } else {
                if (p.f64) benchmark::RegisterBenchmark(n.c_str(), sleef<true>, p.fn, large)->MinTime(0.05);
                else benchmark::RegisterBenchmark(n.c_str(), sleef<false>, p.fn, large)->MinTime(0.05);
            }
        }
    // The paired sine and cosine.
    struct OursP { const char* name; bool f64; int width; bool ptr; };
    const OursP pairs[] = {{"sincosf8", false, 8, true}, {"sincosregf8", false, 8, false}, {"sincosf8_native", false, 8, true},
                           {"sincosregf8_native", false, 8, false}, {"sincos4", true, 4, true}, {"sincosreg4", true, 4, false},
                           {"sincos4_native", true, 4, true}, {"sincosreg4_native", true, 4, false}};
    for (const auto& o : pairs)
        for (bool large : {false, true}) {
            const std::string n = std::string(o.name) + (large ? "/large" : "/fast");
            if (o.ptr) benchmark::RegisterBenchmark(n.c_str(), ours_ptr, std::string(o.name), o.f64, o.width, large)->MinTime(0.05);
            else benchmark::RegisterBenchmark(n.c_str(), ours, std::string(o.name), o.f64, o.width, large)->MinTime(0.05);
        }
    for (bool large : {false, true}) {
        const std::string sfx = large ? "/large" : "/fast";
        benchmark::RegisterBenchmark(("Sleef_sincosf8_u10avx" + sfx).c_str(), sleef_pair<false, 10>, large)->MinTime(0.05);
        benchmark::RegisterBenchmark(("Sleef_sincosf8_u35avx" + sfx).c_str(), sleef_pair<false, 35>, large)->MinTime(0.05);
        benchmark::RegisterBenchmark(("Sleef_sincosd4_u10avx" + sfx).c_str(), sleef_pair<true, 10>, large)->MinTime(0.05);
        benchmark::RegisterBenchmark(("Sleef_sincosd4_u35avx" + sfx).c_str(), sleef_pair<true, 35>, large)->MinTime(0.05);
        benchmark::RegisterBenchmark(("sincosf" + sfx).c_str(), libm_pair, false, large)->MinTime(0.05);
        benchmark::RegisterBenchmark(("sincos" + sfx).c_str(), libm_pair, true, large)->MinTime(0.05);
    }
    Collect rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    auto get = [](const std::string& n) { auto it = g_median.find(n); return it == g_median.end() ? NAN : it->second; };
    struct Row { const char* ours; const char* peer; };
    const Row rows[] = {{"sinf8", "Sleef_sinf8_u10avx"}, {"cosf8", "Sleef_cosf8_u10avx"}, {"sinf8_native", "Sleef_sinf8_u35avx"},
                        {"cosf8_native", "Sleef_cosf8_u35avx"}, {"sinf8", "sinf"}, {"cosf8", "cosf"},
                        {"sin4", "Sleef_sind4_u10avx"}, {"cos4", "Sleef_cosd4_u10avx"}, {"sin4_native", "Sleef_sind4_u35avx"},
                        {"cos4_native", "Sleef_cosd4_u35avx"}, {"sin4", "sin"}, {"cos4", "cos"},
                        {"sinf16", "Sleef_sinf8_u10avx"}, {"sin8", "Sleef_sind4_u10avx"}, {"sin16", "Sleef_sind4_u10avx"},
                        {"sincosf8", "Sleef_sincosf8_u10avx"}, {"sincosregf8", "Sleef_sincosf8_u10avx"},
                        {"sincosf8_native", "Sleef_sincosf8_u35avx"}, {"sincosregf8_native", "Sleef_sincosf8_u35avx"},
                        {"sincosf8", "sincosf"}, {"sincos4", "Sleef_sincosd4_u10avx"}, {"sincosreg4", "Sleef_sincosd4_u10avx"},
                        {"sincos4_native", "Sleef_sincosd4_u35avx"}, {"sincosreg4_native", "Sleef_sincosd4_u35avx"}, {"sincos4", "sincos"}};
    printf("\n| ours | ns/elem fast | peer | ns/elem | ratio fast | ours large lane | peer large lane | ratio large |\n|---|---|---|---|---|---|---|---|\n");
    for (const auto& r : rows) {
        const double a = get(std::string(r.ours) + "/fast"), b = get(std::string(r.peer) + "/fast");
        const double al = get(std::string(r.ours) + "/large"), bl = get(std::string(r.peer) + "/large");
        printf("| %s | %.3f | %s | %.3f | %.2f | %.3f | %.3f | %.2f |\n", r.ours, a, r.peer, b, b / a, al, bl, bl / al);
    }
    return 0;
}
