// bench_invtrig: the inverse trigonometric exports against SLEEF's AVX
// kernels, in ns per element on in-cache arrays of fast-path arguments.
//
// Full precision at f32 width 8 and f64 width 4 against SLEEF's 1.0-ulp
// forms, native against the 3.5-ulp forms; SLEEF has no pi-scaled forms, so
// asinpi, acospi, atanpi and atan2pi stand against the radian form of the
// same function (marked "stand-in").  Run with interleaving and repetitions,
// the summary gives median ratios (ours / SLEEF: below 1 is faster):
//
//   bench_invtrig --benchmark_enable_random_interleaving=true --benchmark_repetitions=9
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <sleef.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/abi/batch.h"

using namespace nepa;

namespace {

constexpr int kElems = 512;

struct Peer {
    const char* stem;     // ours
    const char* radian;   // SLEEF's function (the stand-in for a pi-scaled form)
    void *f8u10, *f8u35, *d4u10, *d4u35;
    double lo, hi;        // fast-path range of the arguments
};
#define S1(s) (void*)Sleef_##s##f8_u10avx, (void*)Sleef_##s##f8_u35avx, (void*)Sleef_##s##d4_u10avx, (void*)Sleef_##s##d4_u35avx
const Peer kPeers[] = {
    {"asin", "asin", S1(asin), -1, 1},       {"acos", "acos", S1(acos), -1, 1},
    {"atan", "atan", S1(atan), -100, 100},   {"atan2", "atan2", S1(atan2), -100, 100},
    {"asinpi", "asin", S1(asin), -1, 1},     {"acospi", "acos", S1(acos), -1, 1},
    {"atanpi", "atan", S1(atan), -100, 100}, {"atan2pi", "atan2", S1(atan2), -100, 100},
};
#undef S1

std::map<std::string, double> g_median;

class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            g_median[r.run_name.function_name] = r.GetAdjustedRealTime() / kElems;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

template <class E> std::vector<E> lanes(double lo, double hi, uint64_t seed) {
    std::vector<E> v(kElems);
    uint64_t s = seed;
    for (auto& x : v) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        x = E(lo + (hi - lo) * (double(s >> 11) * 0x1p-53));
    }
    return v;
}

template <class V, class E> void run_sleef(benchmark::State& st, void* fn, bool two, const std::vector<E>* a) {
    alignas(32) static E out[kElems];
    constexpr int L = int(sizeof(V) / sizeof(E));
    for (auto _ : st) {
        for (int i = 0; i < kElems; i += L) {
            if constexpr (sizeof(E) == 4) {
                const __m256 y = _mm256_loadu_ps(&a[0][size_t(i)]);
                const __m256 r = two ? ((__m256(*)(__m256, __m256))fn)(y, _mm256_loadu_ps(&a[1][size_t(i)])) : ((__m256(*)(__m256))fn)(y);
                _mm256_storeu_ps(&out[i], r);
            } else {
                const __m256d y = _mm256_loadu_pd(&a[0][size_t(i)]);
                const __m256d r = two ? ((__m256d(*)(__m256d, __m256d))fn)(y, _mm256_loadu_pd(&a[1][size_t(i)])) : ((__m256d(*)(__m256d))fn)(y);
                _mm256_storeu_pd(&out[i], r);
            }
        }
        benchmark::ClobberMemory();
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    static auto xs = abi::export_list();
    abi::bind(xs);
    std::map<std::string, const abi::Export*> by_name;
    for (const auto& x : xs) by_name[x.name] = &x;
    static std::vector<std::unique_ptr<abi::Replay>> replays;
    static std::vector<std::vector<uint8_t>> keep;
    static std::vector<std::vector<float>> af;
    static std::vector<std::vector<double>> ad;
    af.reserve(64), ad.reserve(64);
    struct Line { std::string ours, peer, label; };
    std::vector<Line> lines;

    for (const Peer& p : kPeers) {
        const bool two = std::string(p.stem).find("atan2") == 0;
        for (int f64 = 0; f64 < 2; ++f64) {
            const int w = f64 ? 4 : 8;
            const size_t ia = f64 ? ad.size() : af.size();
            for (int k = 0; k < (two ? 2 : 1); ++k) {
                if (f64) ad.push_back(lanes<double>(p.lo, p.hi, 11 + uint64_t(k)));
                else af.push_back(lanes<float>(p.lo, p.hi, 11 + uint64_t(k)));
            }
            for (int nat = 0; nat < 2; ++nat) {
                const std::string name = std::string("__ocl_nepa_w5_") + p.stem + (f64 ? "" : "f") + std::to_string(w) + (nat ? "_native" : "");
                const abi::Export* x = by_name.at(name);
                const int calls = kElems / w, es = f64 ? 8 : 4;
                std::vector<const uint8_t*> args;
                for (int k = 0; k < (two ? 2 : 1); ++k) {
                    keep.emplace_back(size_t(kElems * es));
                    memcpy(keep.back().data(), f64 ? (const void*)ad[ia + size_t(k)].data() : (const void*)af[ia + size_t(k)].data(), size_t(kElems * es));
                    args.push_back(keep.back().data());
                }
                replays.push_back(std::make_unique<abi::Replay>(*x, args, size_t(calls)));
                abi::Replay* rp = replays.back().get();
                const std::string ours = name.substr(14);
                benchmark::RegisterBenchmark(ours.c_str(), [rp](benchmark::State& st) { for (auto _ : st) rp->run(); })->MinTime(0.05);
                void* fn = f64 ? (nat ? p.d4u35 : p.d4u10) : (nat ? p.f8u35 : p.f8u10);
                const std::string peer = std::string("Sleef_") + p.radian + (f64 ? "d4" : "f8") + (nat ? "_u35avx" : "_u10avx");
                const std::string label = strcmp(p.stem, p.radian) ? " (stand-in)" : "";
                if (!g_median.count(peer)) {
                    g_median[peer] = -1;
                    benchmark::RegisterBenchmark(peer.c_str(), [=](benchmark::State& st) {
                        if (f64) run_sleef<__m256d, double>(st, fn, two, &ad[ia]);
                        else run_sleef<__m256, float>(st, fn, two, &af[ia]);
                    })->MinTime(0.05);
                }
                lines.push_back({ours, peer, label});
            }
        }
    }
    Collect rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    benchmark::Shutdown();
    printf("\n| export | ns/elem | peer | ns/elem | ratio (ours / peer) |\n|---|---|---|---|---|\n");
    for (const auto& l : lines) {
        const double a = g_median[l.ours], b = g_median[l.peer];
        printf("| `%s` | %.3f | `%s`%s | %.3f | %.2f |\n", l.ours.c_str(), a, l.peer.c_str(), l.label.c_str(), b, a > 0 && b > 0 ? a / b : 0.0);
    }
    return 0;
}
