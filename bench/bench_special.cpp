// bench_special: throughput of the error and gamma function exports beside
// their peers, in ns per element on in-cache arrays of the same arguments:
// SLEEF's AVX forms (erf u10, erfc u15, lgamma u10, tgamma u10; lgammar
// against SLEEF's lgamma) and glibc's scalar libm (erf, erfc, tgamma,
// lgamma, and lgammaf_r / lgamma_r for lgammar).  Our exports are called
// through their real convention by the batch loop of tools/abi.
//
//   bench_special [--filter=SUBSTRING] [benchmark flags]
//
// Run with --benchmark_enable_random_interleaving=true and
// --benchmark_repetitions=N: the summary takes each benchmark's median and
// gives ours / peer (below 1 is faster) and the throughput ratio peer / ours.
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <math.h>
#include <sleef.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/abi/batch.h"
#include "tools/accuracy/reference.h"

using namespace nepa;

extern "C" float lgammaf_r(float, int*);
extern "C" double lgamma_r(double, int*);

namespace {

constexpr int kElems = 512;

struct Rng {
    uint64_t s = 0x1234567;
    double uniform() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return double(s >> 11) * 0x1p-53;
    }
};

using VF1 = __m256 (*)(__m256);
using VD1 = __m256d (*)(__m256d);
struct Peers { void* sleef32; void* sleef64; const char* sleef_name; void* libm32; void* libm64; };
const std::map<std::string, Peers>& peers() {
    static const std::map<std::string, Peers> m = {
        {"erf", {(void*)Sleef_erff8_u10avx, (void*)Sleef_erfd4_u10avx, "sleef_u10", (void*)(float (*)(float))::erff, (void*)(double (*)(double))::erf}},
        {"erfc", {(void*)Sleef_erfcf8_u15avx, (void*)Sleef_erfcd4_u15avx, "sleef_u15", (void*)(float (*)(float))::erfcf, (void*)(double (*)(double))::erfc}},
        {"tgamma", {(void*)Sleef_tgammaf8_u10avx, (void*)Sleef_tgammad4_u10avx, "sleef_u10", (void*)(float (*)(float))::tgammaf, (void*)(double (*)(double))::tgamma}},
        {"lgamma", {(void*)Sleef_lgammaf8_u10avx, (void*)Sleef_lgammad4_u10avx, "sleef_u10", (void*)(float (*)(float))::lgammaf, (void*)(double (*)(double))::lgamma}},
        {"lgammar", {(void*)Sleef_lgammaf8_u10avx, (void*)Sleef_lgammad4_u10avx, "sleef_u10_lgamma", nullptr, nullptr}},
    };
    return m;
}

std::map<std::string, double> g_ns;  // benchmark name -> ns/element (median with repetitions)

class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            g_ns[r.run_name.function_name] = r.GetAdjustedRealTime() / kElems;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

template <class E> void run_sleef(benchmark::State& st, void* fn, const std::vector<E>& a) {
    alignas(32) static E out[kElems];
    for (auto _ : st) {
        for (int i = 0; i < kElems; i += int(32 / sizeof(E))) {
            if constexpr (sizeof(E) == 4) _mm256_storeu_ps(&out[i], ((VF1)fn)(_mm256_loadu_ps(&a[size_t(i)])));
            else _mm256_storeu_pd(&out[i], ((VD1)fn)(_mm256_loadu_pd(&a[size_t(i)])));
        }
        benchmark::ClobberMemory();
    }
}
template <class E> void run_libm(benchmark::State& st, void* fn, const std::vector<E>& a) {
    static E out[kElems];
    for (auto _ : st) {
        for (int i = 0; i < kElems; ++i) out[i] = ((E(*)(E))fn)(a[size_t(i)]);
        benchmark::ClobberMemory();
    }
}
template <class E> void run_libm_r(benchmark::State& st, const std::vector<E>& a) {
    static E out[kElems];
    static int sg[kElems];
    for (auto _ : st) {
        for (int i = 0; i < kElems; ++i) {
            if constexpr (sizeof(E) == 4) out[i] = lgammaf_r(a[size_t(i)], &sg[i]);
            else out[i] = lgamma_r(a[size_t(i)], &sg[i]);
        }
        benchmark::ClobberMemory();
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string filter;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (strncmp(argv[i], "--filter=", 9) == 0) filter = argv[i] + 9;
        else args.push_back(argv[i]);
    }
    int ac = int(args.size());
    benchmark::Initialize(&ac, args.data());

    static auto xs = abi::export_list();
    abi::bind(xs);
    static std::vector<std::unique_ptr<abi::Replay>> replays;
    static std::vector<std::vector<uint8_t>> keep;
    static std::vector<std::vector<float>> af;
    static std::vector<std::vector<double>> ad;
    struct Line { std::string combo, ours, sleef, libm; };
    std::vector<Line> lines;
    std::map<std::string, bool> peered;
    for (const auto& x : xs) {
        if (!x.fn || !peers().count(x.stem)) continue;
        const bool f = x.elem == Elem::f32;
        if (x.width != (f ? 8 : 4) && x.width != 1 && x.width != 16) continue;
        const std::string combo = x.stem + (f ? "f" : "") + acc::cls_suffix(x.cls);
        if (!filter.empty() && combo.find(filter) == std::string::npos) continue;
        const acc::Ref* r = acc::find_ref(x.stem);
        Rng g;
        std::vector<float> vf(kElems);
        std::vector<double> vd(kElems);
        for (int l = 0; l < kElems; ++l) vd[size_t(l)] = r->lo + (r->hi - r->lo) * g.uniform(), vf[size_t(l)] = float(vd[size_t(l)]);
        // the call images: width 3 is not measured, so storage = width
        const int w = x.width, calls = kElems / w, sz = f ? 4 : 8;
        keep.emplace_back(size_t(kElems) * size_t(sz));
        memcpy(keep.back().data(), f ? (const void*)vf.data() : (const void*)vd.data(), keep.back().size());
        replays.push_back(std::make_unique<abi::Replay>(x, std::vector<const uint8_t*>{keep.back().data()}, size_t(calls)));
        abi::Replay* rp = replays.back().get();
        const std::string name = combo + "/w" + std::to_string(w);
        benchmark::RegisterBenchmark(name.c_str(), [rp](benchmark::State& st) {
            for (auto _ : st) rp->run();
        })->MinTime(0.05);
        if (w != (f ? 8 : 4)) continue;
        Line ln{combo, name, "", ""};
        const Peers& p = peers().at(x.stem);
        const std::string pk = x.stem + (f ? "f" : "");
        af.push_back(vf);
        ad.push_back(vd);
        const size_t ia = af.size() - 1;
        ln.sleef = pk + "/" + p.sleef_name;
        ln.libm = pk + (x.stem == "lgammar" ? "/libm_lgamma_r" : "/libm");
        if (!peered[pk]) {
            peered[pk] = true;
            void* sf = f ? p.sleef32 : p.sleef64;
            benchmark::RegisterBenchmark(ln.sleef.c_str(), [=](benchmark::State& st) {
                if (f) run_sleef<float>(st, sf, af[ia]);
                else run_sleef<double>(st, sf, ad[ia]);
            })->MinTime(0.05);
            void* lf = f ? p.libm32 : p.libm64;
            benchmark::RegisterBenchmark(ln.libm.c_str(), [=](benchmark::State& st) {
                if (!lf) {
                    if (f) run_libm_r<float>(st, af[ia]);
                    else run_libm_r<double>(st, ad[ia]);
                } else if (f) {
                    run_libm<float>(st, lf, af[ia]);
                } else {
                    run_libm<double>(st, lf, ad[ia]);
                }
            })->MinTime(0.05);
        }
        lines.push_back(ln);
    }

    Collect rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    benchmark::Shutdown();

    auto get = [](const std::string& n) { auto it = g_ns.find(n); return it == g_ns.end() ? -1.0 : it->second; };
    printf("\nns per element at width 8 (f32) / 4 (f64); ratio = ours / peer (below 1 is faster), "
           "throughput = peer / ours\n\n| combination | ours | SLEEF | libm | ours/SLEEF | ours/libm | throughput vs SLEEF | vs libm |\n"
           "|---|---|---|---|---|---|---|---|\n");
    for (const auto& l : lines) {
        const double o = get(l.ours), s = get(l.sleef), m = get(l.libm);
        printf("| `%s` | %.3f | %.3f (%s) | %.3f | %.2f | %.2f | %.2f | %.2f |\n", l.combo.c_str(), o, s,
               l.sleef.substr(l.sleef.find('/') + 1).c_str(), m, o / s, o / m, s / o, m / o);
    }
    return 0;
}
