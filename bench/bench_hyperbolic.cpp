// bench_hyperbolic: throughput of the hyperbolic exports (sinh, cosh, tanh,
// asinh, acosh, atanh; f32 at widths 8 and 16, f64 at widths 4 and 8, full
// precision and native) beside SLEEF's AVX forms (1.0-ulp and, for sinh,
// cosh and tanh, 3.5-ulp) and glibc's scalar libm in a loop, in ns per
// element over 512 in-cache arguments on the fast path.
//
//   bench_hyperbolic [--benchmark_repetitions=N] [--benchmark_enable_random_interleaving=true]
//
// At the end it prints, per function and element type, the median times and
// the throughput ratios peer / ours (above 1: ours is faster).
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <math.h>
#include <sleef.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "tools/abi/call.h"

namespace {

constexpr int kElems = 512;

using SF = const __m256 (*)(__m256);
using SD = const __m256d (*)(__m256d);
struct Fn {
    const char* stem;
    double lo, hi;  // fast-path range of the arguments
    SF sf10, sf35;
    SD sd10, sd35;
    float (*lf)(float);
    double (*ld)(double);
};
const Fn kFns[] = {
    {"sinh", -10, 10, Sleef_sinhf8_u10avx, Sleef_sinhf8_u35avx, Sleef_sinhd4_u10avx, Sleef_sinhd4_u35avx, ::sinhf, ::sinh},
    {"cosh", -10, 10, Sleef_coshf8_u10avx, Sleef_coshf8_u35avx, Sleef_coshd4_u10avx, Sleef_coshd4_u35avx, ::coshf, ::cosh},
    {"tanh", -5, 5, Sleef_tanhf8_u10avx, Sleef_tanhf8_u35avx, Sleef_tanhd4_u10avx, Sleef_tanhd4_u35avx, ::tanhf, ::tanh},
    {"asinh", -100, 100, Sleef_asinhf8_u10avx, nullptr, Sleef_asinhd4_u10avx, nullptr, ::asinhf, ::asinh},
    {"acosh", 1.001, 100, Sleef_acoshf8_u10avx, nullptr, Sleef_acoshd4_u10avx, nullptr, ::acoshf, ::acosh},
    {"atanh", -0.99, 0.99, Sleef_atanhf8_u10avx, nullptr, Sleef_atanhd4_u10avx, nullptr, ::atanhf, ::atanh},
};

struct Args {
    alignas(32) float f[kElems];
    alignas(32) double d[kElems];
    alignas(32) float of[kElems];
    alignas(32) double od[kElems];
};
Args& args_of(const Fn& fn) {
    static std::map<std::string, Args> m;
    auto it = m.find(fn.stem);
    if (it != m.end()) return it->second;
    Args& a = m[fn.stem];
    uint64_t s = 0x9e3779b97f4a7c15ull;
    for (int i = 0; i < kElems; ++i) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        const double v = fn.lo + (fn.hi - fn.lo) * double(s >> 11) * 0x1p-53;
        a.f[i] = float(v), a.d[i] = v;
    }
    return a;
}

// One call of an export with its arguments in ymm0 (and ymm1), results stored back.
inline void call1(const void* fn, const void* in, void* out) {
    asm volatile("vmovups (%0), %%ymm0\n\tcall *%2\n\tvmovups %%ymm0, (%1)\n\tvzeroupper"
                 :
                 : "S"(in), "D"(out), "m"(fn)
                 : "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
}
inline void call2(const void* fn, const void* in, void* out) {
    asm volatile("vmovups (%0), %%ymm0\n\tvmovups 32(%0), %%ymm1\n\tcall *%2\n\tvmovups %%ymm0, (%1)\n\tvmovups %%ymm1, 32(%1)\n\tvzeroupper"
                 :
                 : "S"(in), "D"(out), "m"(fn)
                 : "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
}

void* export_fn(const std::string& name) {
    static std::vector<nepa::abi::Export> xs = [] {
        auto v = nepa::abi::export_list();
        nepa::abi::bind(v);
        return v;
    }();
    for (const auto& x : xs)
        if (x.name == name) return x.fn;
    fprintf(stderr, "missing export %s\n", name.c_str());
    abort();
}

void ours(benchmark::State& st, const Fn* fn, bool f64, int w, bool native) {
    Args& a = args_of(*fn);
    const std::string name = std::string("__ocl_nepa_w5_") + fn->stem + (f64 ? "" : "f") + std::to_string(w) + (native ? "_native" : "");
    const void* p = export_fn(name);
    const int bytes = w * (f64 ? 8 : 4);
    const uint8_t* in = f64 ? reinterpret_cast<const uint8_t*>(a.d) : reinterpret_cast<const uint8_t*>(a.f);
    uint8_t* out = f64 ? reinterpret_cast<uint8_t*>(a.od) : reinterpret_cast<uint8_t*>(a.of);
    for (auto _ : st) {
        for (int i = 0; i < kElems * (f64 ? 8 : 4); i += bytes) {
            if (bytes == 32) call1(p, in + i, out + i);
            else call2(p, in + i, out + i);
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kElems);
}
void sleef(benchmark::State& st, const Fn* fn, bool f64, bool u35) {
    Args& a = args_of(*fn);
    for (auto _ : st) {
        if (f64) {
            auto g = u35 ? fn->sd35 : fn->sd10;
            for (int i = 0; i < kElems; i += 4) _mm256_store_pd(a.od + i, g(_mm256_load_pd(a.d + i)));
        } else {
            auto g = u35 ? fn->sf35 : fn->sf10;
            for (int i = 0; i < kElems; i += 8) _mm256_store_ps(a.of + i, g(_mm256_load_ps(a.f + i)));
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kElems);
}
void libm(benchmark::State& st, const Fn* fn, bool f64) {
    Args& a = args_of(*fn);
    for (auto _ : st) {
        if (f64) for (int i = 0; i < kElems; ++i) a.od[i] = fn->ld(a.d[i]);
        else for (int i = 0; i < kElems; ++i) a.of[i] = fn->lf(a.f[i]);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kElems);
}

class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            results[r.run_name.function_name] = r.GetAdjustedRealTime() / kElems;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> results;
};

} // namespace

int main(int argc, char** argv) {
    for (const Fn& fn : kFns)
        for (bool f64 : {false, true}) {
            const std::string t = std::string(fn.stem) + (f64 ? "/f64" : "/f32");
            for (int w : f64 ? std::vector<int>{4, 8} : std::vector<int>{8, 16})
                for (bool nat : {false, true})
                    benchmark::RegisterBenchmark((t + "/ours_w" + std::to_string(w) + (nat ? "_native" : "")).c_str(), ours, &fn, f64, w, nat);
            benchmark::RegisterBenchmark((t + "/sleef_u10").c_str(), sleef, &fn, f64, false);
            if (fn.sf35) benchmark::RegisterBenchmark((t + "/sleef_u35").c_str(), sleef, &fn, f64, true);
            benchmark::RegisterBenchmark((t + "/libm").c_str(), libm, &fn, f64);
        }
    benchmark::Initialize(&argc, argv);
    Collect rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    auto& R = rep.results;
    printf("\n| function | ours full | ours native | SLEEF u10 | SLEEF u35 | libm | u10 / full | u35 / native | libm / full |\n");
    printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const Fn& fn : kFns)
        for (bool f64 : {false, true}) {
            const std::string t = std::string(fn.stem) + (f64 ? "/f64" : "/f32");
            const std::string w = f64 ? "4" : "8";
            const double of = R[t + "/ours_w" + w], on = R[t + "/ours_w" + w + "_native"];
            const double s10 = R[t + "/sleef_u10"], lm = R[t + "/libm"];
            const double s35 = fn.sf35 ? R[t + "/sleef_u35"] : s10;  // no u35 form: native against u10
            printf("| %s%s w%s | %.3f | %.3f | %.3f | %s | %.3f | %.2f | %.2f | %.1f |\n", fn.stem, f64 ? "" : "f", w.c_str(),
                   of, on, s10, fn.sf35 ? std::to_string(s35).substr(0, 5).c_str() : "-", lm, s10 / of, s35 / on, lm / of);
        }
    printf("(ns per element; ratios are peer time / ours: above 1 ours is faster; native without a u35 peer is set against u10)\n");
    return 0;
}
