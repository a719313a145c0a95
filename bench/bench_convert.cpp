// Speed of the conversion exports, per element, beside their peers: the
// bare instruction sequences behind the same calling loop (round plus
// convert, the processor's own conversions), glibc's lrintf, lrint, llrintf
// and llrint in a loop (nearest, the default mode), and a scalar loop of the
// compiler's own 64-bit integer conversions (x87 fild).  The calling loop's
// own cost (the same loop calling a bare return) is taken off the exports
// and the bare sequences.  Widths 8 (f32 sources or results) and 4 (f64).
//
//   build/bench/bench_convert [--filter=SUBSTRING] [--markdown=FILE]
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tools/abi/batch.h"
#include "tools/abi/call.h"

asm(R"(
.text
.p2align 4
nepa_bc_ps_rte:
    vroundps $0, %ymm0, %ymm0
    vcvtps2dq %ymm0, %ymm0
    ret
.p2align 4
nepa_bc_pd_rte:
    vroundpd $0, %ymm0, %ymm0
    vcvtpd2dq %ymm0, %xmm0
    vzeroupper
    ret
.p2align 4
nepa_bc_ps_rtn:
    vroundps $1, %ymm0, %ymm0
    vcvtps2dq %ymm0, %ymm0
    ret
.p2align 4
nepa_bc_pd_rtn:
    vroundpd $1, %ymm0, %ymm0
    vcvtpd2dq %ymm0, %xmm0
    vzeroupper
    ret
.p2align 4
nepa_bc_ps_rtp:
    vroundps $2, %ymm0, %ymm0
    vcvtps2dq %ymm0, %ymm0
    ret
.p2align 4
nepa_bc_pd_rtp:
    vroundpd $2, %ymm0, %ymm0
    vcvtpd2dq %ymm0, %xmm0
    vzeroupper
    ret
.p2align 4
nepa_bc_ps_rtz:
    vcvttps2dq %ymm0, %ymm0
    ret
.p2align 4
nepa_bc_pd_rtz:
    vcvttpd2dq %ymm0, %xmm0
    vzeroupper
    ret
.p2align 4
nepa_bc_cvtdq2ps:
    vcvtdq2ps %ymm0, %ymm0
    ret
.p2align 4
nepa_bc_cvtdq2pd:
    vcvtdq2pd %xmm0, %ymm0
    ret
.p2align 4
nepa_bc_cvtpd2ps:
    vcvtpd2ps %ymm0, %xmm0
    vzeroupper
    ret
)");
extern "C" void nepa_bc_ps_rte(), nepa_bc_ps_rtn(), nepa_bc_ps_rtp(), nepa_bc_ps_rtz();
extern "C" void nepa_bc_pd_rte(), nepa_bc_pd_rtn(), nepa_bc_pd_rtp(), nepa_bc_pd_rtz();
extern "C" void nepa_bc_cvtdq2ps(), nepa_bc_cvtdq2pd(), nepa_bc_cvtpd2ps();

namespace {

using nepa::Elem;
using nepa::abi::Export;

constexpr size_t kCalls = 2048;

// Best time of a pass, in ns.
double best_ns(const std::function<void()>& f, int reps = 41) {
    double best = 1e300;
    f();
    for (int r = 0; r < reps; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    return best;
}

// Sources of the calls: moderate floats with fractions, random integers.
std::vector<uint8_t> sources(Elem e, size_t n) {
    std::mt19937_64 g(11);
    std::vector<uint8_t> b(n * 8);
    for (size_t i = 0; i < n; ++i) {
        const float f = float(g() % 2000000) / 7.0f - 100000.0f;
        const double d = double(g() % 2000000) / 7.0 - 100000.0;
        const uint64_t w = g();
        if (e == Elem::f32) memcpy(&b[4 * i], &f, 4);
        else if (e == Elem::f64) memcpy(&b[8 * i], &d, 8);
        else memcpy(&b[size_t(nepa::size_of(e)) * i], &w, size_t(nepa::size_of(e)));
    }
    return b;
}

// ns per element of x (or of `fn` called with x's layout), the loop taken off.
struct Timing {
    double ns, loop;
};
Timing time_export(const Export& x, void* fn = nullptr) {
    Export y = x;
    if (fn) y.fn = fn;
    const int lanes = nepa::storage_lanes(y.width);
    const auto src = sources(y.sig.in[0], kCalls * size_t(lanes));
    nepa::abi::Replay rp(y, {src.data()}, kCalls);
    const double t = best_ns([&] { rp.run(); }), l = best_ns([&] { rp.run_empty(); });
    const double per = double(kCalls) * y.width;
    return {std::max(0.0, t - l) / per, l / per};
}

template <class S, class F> double scalar_ns(F f) {
    std::vector<S> src(4096);
    using R = decltype(f(S{}));
    std::vector<R> out(src.size());
    std::mt19937_64 g(9);
    for (auto& s : src) {
        if constexpr (std::is_floating_point_v<S>) s = S(double(g() % 2000000) / 7.0 - 100000.0);
        else s = S(g());
    }
    const double t = best_ns([&] {
        for (size_t i = 0; i < src.size(); ++i) out[i] = f(src[i]);
        asm volatile("" : : "r"(out.data()) : "memory");
    });
    return t / double(src.size());
}

struct Row {
    std::string name, peer;
    double ns, peer_ns, target;
};

} // namespace

int main(int argc, char** argv) {
    std::string filter, markdown;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--filter=", 0) == 0) filter = a.substr(9);
        else if (a.rfind("--markdown=", 0) == 0) markdown = a.substr(11);
    }
    std::vector<Export> xs;
    for (auto& x : nepa::abi::export_list())
        if (x.stem.rfind("cvt", 0) == 0 && x.width == (x.elem == Elem::f32 ? 8 : 4) && x.name.find(filter) != std::string::npos) xs.push_back(x);
    nepa::abi::bind(xs);

    const double lrintf_ns = scalar_ns<float>([](float v) { return lrintf(v); });
    const double lrint_ns = scalar_ns<double>([](double v) { return lrint(v); });
    const double llrintf_ns = scalar_ns<float>([](float v) { return llrintf(v); });
    const double llrint_ns = scalar_ns<double>([](double v) { return llrint(v); });
    const double fild[2][2] = {{scalar_ns<int64_t>([](int64_t v) { return float(v); }), scalar_ns<int64_t>([](int64_t v) { return double(v); })},
                               {scalar_ns<uint64_t>([](uint64_t v) { return float(v); }), scalar_ns<uint64_t>([](uint64_t v) { return double(v); })}};

    std::vector<Row> rows;
    for (const auto& x : xs) {
        const std::string& s = x.stem;
        const bool src32 = x.sig.in[0] == Elem::f32;
        const Timing ours = time_export(x);
        auto mode_of = [&](size_t at) { const std::string m = s.substr(at, 3); return m == "rte" ? 0 : m == "rtn" ? 1 : m == "rtp" ? 2 : 3; };
        if (s.rfind("cvtfpto", 0) == 0) {
            const std::string to = s.substr(7, 3);
            const int m = mode_of(10);
            const bool sat = s.find("nosat") == std::string::npos;
            if (to == "i32" || to == "u32") {
                void* bare[2][4] = {{(void*)nepa_bc_pd_rte, (void*)nepa_bc_pd_rtn, (void*)nepa_bc_pd_rtp, (void*)nepa_bc_pd_rtz},
                                    {(void*)nepa_bc_ps_rte, (void*)nepa_bc_ps_rtn, (void*)nepa_bc_ps_rtp, (void*)nepa_bc_ps_rtz}};
                const Timing b = time_export(x, bare[src32][m]);
                const char* bn = src32 ? (m == 3 ? "vcvttps2dq" : "vroundps+vcvtps2dq") : (m == 3 ? "vcvttpd2dq" : "vroundpd+vcvtpd2dq");
                rows.push_back({x.name, bn, ours.ns, b.ns, (to == "i32" && !sat) ? 1.5 : 2.5});
                rows.push_back({x.name, src32 ? "lrintf" : "lrint", ours.ns, src32 ? lrintf_ns : lrint_ns, 0.25});
            } else {
                rows.push_back({x.name, src32 ? "llrintf" : "llrint", ours.ns, src32 ? llrintf_ns : llrint_ns, 0.5});
            }
        } else if (s.rfind("cvtfp64tofp32", 0) == 0) {
            const int m = mode_of(13);
            const Timing b = time_export(x, (void*)nepa_bc_cvtpd2ps);
            rows.push_back({x.name, "vcvtpd2ps", ours.ns, b.ns, m == 0 ? 1.3 : 2.5});
        } else {
            const std::string from = s.substr(3, 3);
            const int m = mode_of(10);
            const bool f32 = x.elem == Elem::f32;
            if (from == "i32" || from == "u32") {
                const Timing b = time_export(x, f32 ? (void*)nepa_bc_cvtdq2ps : (void*)nepa_bc_cvtdq2pd);
                rows.push_back({x.name, f32 ? "vcvtdq2ps" : "vcvtdq2pd", ours.ns, b.ns, f32 ? (m == 0 ? 2.0 : 3.0) : 1.3});
            } else {
                const bool u = from == "u64";
                rows.push_back({x.name, std::string("fild loop ") + (u ? "u64" : "i64") + (f32 ? "->f32" : "->f64"), ours.ns, fild[u][!f32], 0.5});
            }
        }
    }
    std::string md = "| export | ns/elem | peer | peer ns/elem | ratio | target | met |\n|---|---|---|---|---|---|---|\n";
    int met = 0;
    for (const auto& r : rows) {
        const double ratio = r.peer_ns > 0 ? r.ns / r.peer_ns : 0;
        const bool ok = r.ns <= r.target * r.peer_ns;
        met += ok;
        char b[512];
        snprintf(b, sizeof b, "| `%s` | %.3f | %s | %.3f | %.2f | %.2f | %s |\n", r.name.c_str() + 14, r.ns, r.peer.c_str(), r.peer_ns, ratio,
                 r.target, ok ? "yes" : "no");
        md += b;
    }
    printf("%s\n%d of %zu targets met (ns per element, the calling loop taken off)\n", md.c_str(), met, rows.size());
    if (!markdown.empty()) {
        FILE* f = fopen(markdown.c_str(), "w");
        if (f) { fputs(md.c_str(), f); fclose(f); }
    }
    return 0;
}
