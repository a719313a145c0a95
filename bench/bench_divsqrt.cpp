// Throughput of the division, reciprocal, square-root, reciprocal-square-root
// and hypotenuse exports in the register form, on operands of their fast
// paths, beside the processor's own vsqrtps and vdivps.
#include <benchmark/benchmark.h>
#include <string.h>

#include <string>
#include <vector>

#include "frame/shapes.h"
#include "module/exports.inc"
#include "tools/abi/call.h"
#include "bench_common.h"

// The reference forms: the instruction alone behind the same call.
asm(R"(
    .text
    .p2align 4
nepa_bench_vsqrtps4: vsqrtps %xmm0, %xmm0
    ret
    .p2align 4
nepa_bench_vsqrtps8: vsqrtps %ymm0, %ymm0
    ret
    .p2align 4
nepa_bench_vsqrtps16: vsqrtps %ymm0, %ymm0
    vsqrtps %ymm1, %ymm1
    ret
    .p2align 4
nepa_bench_vdivps4: vdivps %xmm1, %xmm0, %xmm0
    ret
    .p2align 4
nepa_bench_vdivps8: vdivps %ymm1, %ymm0, %ymm0
    ret
    .p2align 4
nepa_bench_vdivps16: vdivps %ymm2, %ymm0, %ymm0
    vdivps %ymm3, %ymm1, %ymm1
    ret
)");
extern "C" void nepa_bench_vsqrtps4(), nepa_bench_vsqrtps8(), nepa_bench_vsqrtps16();
extern "C" void nepa_bench_vdivps4(), nepa_bench_vdivps8(), nepa_bench_vdivps16();

namespace {

using nepa::bench::call_regs;

struct Target {
    const void* fn;
    bool f64;
    int width;
};

void run(benchmark::State& st, Target t) {
    alignas(32) uint8_t in[128], out[128];
    for (int i = 0; i < 16; ++i) {  // [1, 2): on every fast path
        if (t.f64) { const double d = 1 + i / 17.0; memcpy(in + 8 * i, &d, 8); }
        else { const float f = 1 + i / 33.0f; memcpy(in + 4 * i, &f, 4); memcpy(in + 64 + 4 * i, &f, 4); }
    }
    for (auto _ : st) {
        call_regs(t.fn, in, out);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * t.width);
}

const bool registered = [] {
    static std::vector<nepa::abi::Export> xs = [] {
        std::vector<nepa::abi::Export> v;
        for (auto& x : nepa::abi::export_list()) {
            const std::string s = x.stem;
            if ((s == "div" || s == "inv" || s == "sqrt" || s == "rsqrt" || s == "hypot") && !x.lay.memory) v.push_back(x);
        }
        nepa::abi::bind(v);
        return v;
    }();
    for (const auto& x : xs) benchmark::RegisterBenchmark(x.name.c_str(), run, Target{x.fn, x.elem == nepa::Elem::f64, x.width});
    const struct { const char* name; void (*fn)(); int w; } refs[] = {
        {"vsqrtps/4", nepa_bench_vsqrtps4, 4}, {"vsqrtps/8", nepa_bench_vsqrtps8, 8}, {"vsqrtps/16", nepa_bench_vsqrtps16, 16},
        {"vdivps/4", nepa_bench_vdivps4, 4},   {"vdivps/8", nepa_bench_vdivps8, 8},   {"vdivps/16", nepa_bench_vdivps16, 16}};
    for (const auto& r : refs) benchmark::RegisterBenchmark(r.name, run, Target{(const void*)r.fn, false, r.w});
    return true;
}();

} // namespace

BENCHMARK_MAIN();
