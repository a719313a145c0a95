// nepa_bench: throughput of the built exports in ns per element, at widths
// 1, 4, 8 and 16, on in-cache arrays, with every lane on the fast path and
// with one flagged lane (a NaN in the first argument) per vector; beside
// them SLEEF's AVX kernels (1.0- and 3.5-ulp forms) and glibc's scalar libm
// in a loop.  The exports are called through their real convention by the
// batch loop of tools/abi, which loads each call's registers and stack image
// and calls the export, with nothing else between calls.
//
//   nepa_bench [--filter=A,B,...] [--markdown=FILE] [--rounds=N] [--block-us=X] [--pin=rotate|one|none]
//              [--all-rounds] [Google Benchmark's --benchmark_... flags]
//
// Measured by rounds, run by Google Benchmark (bench_common.h): one group
// (one benchmark) per combination holds our exports at every width (fast,
// flagged, and the calling loop alone) and its peers; every ratio is taken
// inside a round and reported as its median over the rounds with the
// quartiles.  Besides SLEEF in its C loop, SLEEF's u10
// kernel is also called by our batch loop (the same prepared run as our
// width-8 f32 / width-4 f64 calls: the same images and result slot, only the
// target differs), and the C loop by itself calls a bare return: the two
// loops' own costs stand side by side.
//
// After the runs it prints, per combination and width, ns/element and the
// ratio to each peer (ours / peer: below 1 is faster), the kernel's own time
// (ours less the calling loop alone, inside each round) and whether the kernel
// is at the call floor, and the cost of the width-16 adapter: width 16 against
// width 8 per element, the calling loop's own cost (the same loop calling a
// bare return) taken off (target +10 % at most).
//
// The call floor: a kernel of an instruction or two takes no measurable time
// beyond the call that the calling loop makes anyway (its few instructions run
// in the shadow of the loop's loads, stores, call and return), and its ratio
// to a peer called from another loop then compares the two loops, not the
// kernels.  A kernel is marked as at the call floor where its own time (the
// median over the rounds of ours less the calling loop alone, both taken in
// the round) is no more than the loop's noise, the interquartile range of the
// calling loop alone over the same rounds.  One-sided: a kernel alone below
// zero (ours timed faster than the loop calling a bare return, as it is at
// times) is at the floor too.
#include <gnu/libc-version.h>
#include <immintrin.h>
#include <math.h>
#include <sleef.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_common.h"
#include "tools/abi/batch.h"
#include "tools/accuracy/measure.h"
#include "tools/accuracy/reference.h"
#include "tools/accuracy/registry.h"

using namespace nepa;

namespace {

constexpr int kElems = 512;  // elements per pass: in cache at every width

#if defined(__clang__)
const char* const kCompiler = __VERSION__;
#else
const char* const kCompiler = "GCC " __VERSION__;
#endif

struct Rng {
    uint64_t s = 0x1234567;
    double uniform() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return double(s >> 11) * 0x1p-53;
    }
};

// ---------------------------------------------------------------------------
// Peers.
using VF1 = __m256 (*)(__m256);
using VF2 = __m256 (*)(__m256, __m256);
using VF3 = __m256 (*)(__m256, __m256, __m256);
using VD1 = __m256d (*)(__m256d);
using VD2 = __m256d (*)(__m256d, __m256d);
using VD3 = __m256d (*)(__m256d, __m256d, __m256d);
struct SleefPeer { void* f32[2]; void* f64[2]; };  // [u10, u35] (or the exact form in slot 0)
struct LibmPeer { void* f32; void* f64; };

// The peers of each stem, from its line of the registry.
#define SLEEF1(s, a) SleefPeer{{(void*)Sleef_##s##f8_##a##avx, nullptr}, {(void*)Sleef_##s##d4_##a##avx, nullptr}}
#define SLEEF2(s, a, b)                                                                  \
    SleefPeer{{(void*)Sleef_##s##f8_##a##avx, (void*)Sleef_##s##f8_##b##avx},            \
              {(void*)Sleef_##s##d4_##a##avx, (void*)Sleef_##s##d4_##b##avx}}
#define NO_SLEEF SleefPeer{}
#define LIBM1(s) LibmPeer{(void*)(float (*)(float))::s##f, (void*)(double (*)(double))::s}
#define LIBM2(s) LibmPeer{(void*)(float (*)(float, float))::s##f, (void*)(double (*)(double, double))::s}
#define NO_LIBM LibmPeer{}
#define NEPA_PEERS(stem, reference, full32, full64, native32, native64, half, edges, bench, pad, sleef, libm) \
    {#stem, sleef, libm},
struct Peers { const char* stem; SleefPeer sleef; LibmPeer libm; };
const Peers kPeers[] = {NEPA_REGISTRY(NEPA_PEERS)};
#undef NEPA_PEERS
#undef SLEEF1
#undef SLEEF2
#undef NO_SLEEF
#undef LIBM1
#undef LIBM2
#undef NO_LIBM

const std::map<std::string, SleefPeer>& sleef_peers() {
    static const std::map<std::string, SleefPeer> m = [] {
        std::map<std::string, SleefPeer> r;
        for (const Peers& p : kPeers)
            if (p.sleef.f32[0]) r.emplace(p.stem, p.sleef);
        return r;
    }();
    return m;
}

const std::map<std::string, LibmPeer>& libm_peers() {
    static const std::map<std::string, LibmPeer> m = [] {
        std::map<std::string, LibmPeer> r;
        for (const Peers& p : kPeers)
            if (p.libm.f32) r.emplace(p.stem, p.libm);
        return r;
    }();
    return m;
}

// Arguments of kElems lanes in the fast-path range of the stem.
std::vector<std::vector<uint8_t>> lane_args(const abi::Export& x, const acc::Ref* r, Rng& g) {
    std::vector<std::vector<uint8_t>> a;
    for (int i = 0; i < x.sig.nin; ++i) {
        const Elem e = x.sig.in[i];
        std::vector<uint8_t> b(size_t(kElems) * size_t(size_of(e)));
        for (int l = 0; l < kElems; ++l) {
            const double lo = r ? (is_int(e) ? r->ilo : r->lo) : 1, hi = r ? (is_int(e) ? r->ihi : r->hi) : 2;
            const double v = lo + (hi - lo) * g.uniform();
            uint8_t* p = &b[size_t(l) * size_t(size_of(e))];
            switch (e) {
            case Elem::f32: { const float f = float(v); memcpy(p, &f, 4); break; }
            case Elem::f64: memcpy(p, &v, 8); break;
            case Elem::i32: { int32_t k = int32_t(llround(v)); if (r && r->stem.find("div") != std::string::npos && i == 1 && k == 0) k = 3; memcpy(p, &k, 4); break; }
            case Elem::u32: { uint32_t k = uint32_t(llround(fabs(v))); if (i == 1 && k == 0) k = 3; memcpy(p, &k, 4); break; }
            case Elem::i64: { const int64_t k = int64_t(v); memcpy(p, &k, 8); break; }
            case Elem::u64: { const uint64_t k = uint64_t(fabs(v)); memcpy(p, &k, 8); break; }
            default: break;
            }
        }
        a.push_back(std::move(b));
    }
    return a;
}

// The argument arrays of one export's calls (storage layout, width 3 as 4).
std::vector<std::vector<uint8_t>> call_args(const abi::Export& x, const std::vector<std::vector<uint8_t>>& lanes, bool flag) {
    const int w = x.width, sl = storage_lanes(w), calls = kElems / w;
    std::vector<std::vector<uint8_t>> out;
    for (int i = 0; i < x.sig.nin; ++i) {
        const int sz = size_of(x.sig.in[i]);
        std::vector<uint8_t> b(size_t(calls) * size_t(sl) * size_t(sz));
        for (int c = 0; c < calls; ++c)
            for (int j = 0; j < sl; ++j) memcpy(&b[(size_t(c) * size_t(sl) + size_t(j)) * size_t(sz)], &lanes[size_t(i)][size_t(c * w + std::min(j, w - 1)) * size_t(sz)], size_t(sz));
        if (flag && i == 0) {
            // one NaN lane per vector, at a lane that moves from call to call
            for (int c = 0; c < calls; ++c) {
                const int j = c % w;
                uint8_t* p = &b[(size_t(c) * size_t(sl) + size_t(j)) * size_t(sz)];
                if (sz == 4) { const uint32_t q = 0x7fc00000; memcpy(p, &q, 4); }
                else { const uint64_t q = 0x7ff8000000000000ull; memcpy(p, &q, 8); }
            }
        }
        out.push_back(std::move(b));
    }
    return out;
}


// Whether SLEEF's kernel of the combination can be called by the batch loop
// with x's images: every argument in one 256-bit register in order (ymm0,
// ymm1, ymm2), the result in ymm0, nothing on the stack.
bool sleef_shaped(const abi::Export& x) {
    const Layout& l = x.lay;
    if (l.memory || l.stack_bytes || x.sig.nout != 1 || x.sig.ptr != Elem::none) return false;
    for (int i = 0; i < x.sig.nin; ++i)
        if (l.in_reg[i] != i || l.in_nreg[i] != 1 || !l.in_ymm[i]) return false;
    return l.out_reg[0] == 0 && l.out_nreg[0] == 1 && l.out_ymm[0];
}

// The items of one combination.
struct Combo {
    std::string name;
    int ours[17], flagged[17], loop[17];  // by width
    int u10 = -1, u35 = -1, libm = -1, u10_batch = -1, c_loop = -1;
    Combo() {
        std::fill(std::begin(ours), std::end(ours), -1);
        std::fill(std::begin(flagged), std::end(flagged), -1);
        std::fill(std::begin(loop), std::end(loop), -1);
    }
};

} // namespace

int main(int argc, char** argv) {
    const bench::Options opt = bench::parse_options(argc, argv);
    static auto xs = abi::export_list();
    abi::bind(xs);
    static std::vector<std::unique_ptr<abi::Replay>> replays;
    static std::vector<std::vector<std::vector<uint8_t>>> keep;
    static std::vector<std::vector<abi::Bytes64>> arrays;  // the C loops' element arrays
    static std::vector<abi::Bytes64> outs;
    bench::Rounds R;
    std::vector<Combo> combos;
    Rng g;
    auto replay = [&](const abi::Export& x, const std::vector<std::vector<uint8_t>>& args) {
        keep.push_back(args);
        std::vector<const uint8_t*> p;
        for (auto& b : keep.back()) p.push_back(b.data());
        replays.push_back(std::make_unique<abi::Replay>(x, p, size_t(kElems / x.width)));
        return replays.back().get();
    };
    for (const auto& grp : acc::group(xs)) {
        const abi::Export& x0 = *grp[0];
        const std::string name = acc::combo_name(x0);
        const acc::Ref* r = acc::find_ref(x0.stem);
        const auto lanes = lane_args(x0, r, g);  // drawn for every combination: the same lanes with any filter
        if (!opt.wanted(name)) continue;
        R.group(name);
        Combo c;
        c.name = name;
        const bool fp_in = x0.sig.in[0] == Elem::f32 || x0.sig.in[0] == Elem::f64;
        const abi::Export* peer_width = nullptr;  // the width the peers are set beside, and its run
        abi::Replay* peer_run = nullptr;
        for (const abi::Export* x : grp) {
            const int w = x->width;
            if (w != 1 && w != 4 && w != 8 && w != 16) continue;
            abi::Replay* rp = replay(*x, call_args(*x, lanes, false));
            if (w == (x0.elem == Elem::f32 ? 8 : 4)) peer_width = x, peer_run = rp;
            const std::string b = name + "/w" + std::to_string(w);
            c.ours[w] = R.add(b + "/fast", kElems, [rp](size_t n) { while (n--) rp->run(); });
            c.loop[w] = R.add(b + "/loop", kElems, [rp](size_t n) { while (n--) rp->run_empty(); });
            if (fp_in) {
                abi::Replay* fl = replay(*x, call_args(*x, lanes, true));
                c.flagged[w] = R.add(b + "/flagged", kElems, [fl](size_t n) { while (n--) fl->run(); });
            }
        }
        // Peers of the same stem and element type, on the same lanes.
        bool all_fp = fp_in && x0.cls == Cls::full && x0.sig.nout == 1 && x0.sig.ptr == Elem::none && x0.sig.out[0] == x0.sig.in[0];
        for (int i = 0; i < x0.sig.nin; ++i) all_fp &= x0.sig.in[i] == x0.sig.in[0];
        if (all_fp) {
            const bool f64 = x0.elem == Elem::f64;
            const int na = x0.sig.nin;
            // The lanes as arrays of elements, and a result array, on 64-byte
            // boundaries as the batch loop's images are.
            arrays.emplace_back();
            for (const auto& b : lanes) arrays.back().emplace_back(b.begin(), b.end());
            static std::vector<std::vector<const void*>> ptrs;
            ptrs.emplace_back();
            for (auto& b : arrays.back()) ptrs.back().push_back(b.data());
            const void* const* a = ptrs.back().data();
            outs.emplace_back(size_t(kElems) * 8 + 64);
            void* o = outs.back().data();
            auto vec = [&](const std::string& n, const void* fn) {
                return R.add(name + "/peer/" + n, kElems, [=](size_t k) { while (k--) bench::vec_loop(fn, f64, na, a, o, kElems); });
            };
            auto sp = sleef_peers().find(x0.stem);
            if (sp != sleef_peers().end()) {
                void* const* fs = f64 ? sp->second.f64 : sp->second.f32;
                if (fs[0]) c.u10 = vec("sleef_u10", fs[0]);
                if (fs[1]) c.u35 = vec("sleef_u35", fs[1]);
                if (fs[0]) c.c_loop = vec("c_loop", (const void*)nepa_bench_ret);
                if (fs[0] && peer_width && sleef_shaped(*peer_width)) {
                    // on the very images, stack and result slot of our calls
                    const void* fn = fs[0];
                    c.u10_batch = R.add(name + "/peer/sleef_u10_batch", kElems, [peer_run, fn](size_t n) { while (n--) peer_run->run(fn); });
                }
            }
            auto lp = libm_peers().find(x0.stem);
            if (lp != libm_peers().end()) {
                const void* fn = f64 ? lp->second.f64 : lp->second.f32;
                c.libm = R.add(name + "/peer/libm", kElems, [=](size_t k) { while (k--) bench::scalar_loop(fn, f64, na, a, o, kElems); });
            }
        }
        combos.push_back(c);
    }
    if (combos.empty()) {
        fprintf(stderr, "no combination matches the filter\n");
        return 1;
    }

    R.run(opt);

    using bench::fmt_ns;
    using bench::fmt_ratio;
    bench::Table t{{"combination", "width", "ours ns/elem", "one flagged lane", "calling loop alone", "kernel alone", "call floor",
                    "SLEEF u10", "SLEEF u10 in our loop", "C loop alone", "SLEEF u35", "libm", "ours / u10", "ours / u10 in our loop",
                    "ours / u35", "ours / libm"}, {}};
    bench::Table ad{{"combination", "width 8 ns/elem", "width 16 ns/elem", "width 8 kernel alone", "width 16 kernel alone",
                     "width 16 / width 8, kernels alone", "within 10 %"}, {}};
    for (const Combo& c : combos) {
        // The kernels' own time: the calling loop's cost (the same loop with a
        // target that only returns) taken off, inside each round.
        auto alone = [&](int w) { return R.over(c.ours[w], [&](int r) { return R.ns(c.ours[w], r) - std::max(0.0, R.ns(c.loop[w], r)); }); };
        for (int w : {1, 4, 8, 16}) {
            if (c.ours[w] < 0) continue;
            const bench::Stats k = alone(w), l = R.ns(c.loop[w]);
            const bool at_floor = k.ok() && l.ok() && k.med <= l.q3 - l.q1;
            t.rows.push_back({"`" + c.name + "`", std::to_string(w), fmt_ns(R.ns(c.ours[w])), fmt_ns(R.ns(c.flagged[w])), fmt_ns(R.ns(c.loop[w])),
                              bench::fmt_spread(k), k.ok() ? (at_floor ? "yes" : "no") : "-", fmt_ns(R.ns(c.u10)), fmt_ns(R.ns(c.u10_batch)),
                              fmt_ns(R.ns(c.c_loop)), fmt_ns(R.ns(c.u35)), fmt_ns(R.ns(c.libm)), fmt_ratio(R.ratio(c.ours[w], c.u10)),
                              fmt_ratio(R.ratio(c.ours[w], c.u10_batch)), fmt_ratio(R.ratio(c.ours[w], c.u35)), fmt_ratio(R.ratio(c.ours[w], c.libm))});
        }
        if (c.ours[8] < 0 || c.ours[16] < 0) continue;
        const bench::Stats n8 = alone(8), n16 = alone(16);
        const bench::Stats q = R.over(c.ours[8], [&](int r) {
            const double a = R.ns(c.ours[8], r) - std::max(0.0, R.ns(c.loop[8], r)), b = R.ns(c.ours[16], r) - std::max(0.0, R.ns(c.loop[16], r));
            return b / a;
        });
        // A kernel of a few instructions leaves less than the loop's noise.
        const bool judged = n8.med >= 0.05 && n16.med >= 0.05;
        char s[96];
        if (judged) snprintf(s, sizeof s, "%+.1f %% [%+.1f, %+.1f]", (q.med - 1) * 100, (q.q1 - 1) * 100, (q.q3 - 1) * 100);
        else snprintf(s, sizeof s, "below the loop's noise");
        ad.rows.push_back({"`" + c.name + "`", fmt_ns(R.ns(c.ours[8])), fmt_ns(R.ns(c.ours[16])), fmt_ns(n8), fmt_ns(n16), s,
                           judged ? (q.med <= 1.10 ? "yes" : "NO") : "-"});
    }
    std::string md;
    md += "ns per element on in-cache arrays of " + std::to_string(kElems) +
          " elements, every lane on the fast path; `one flagged lane`: one NaN lane per vector, at a lane that moves "
          "from call to call. `ours` is called through its convention by the batch loop of `tools/abi` (per call: load "
          "the argument registers and copy the stack image, call, store the result registers); `calling loop alone` is "
          "that loop, the same images, calling a bare return; `kernel alone` is ours less the calling loop alone, taken inside "
          "each round (median [quartiles], ns per element), and `call floor` marks the kernels indistinguishable from the "
          "bare call: a kernel alone no more than the calling loop's own noise, the interquartile range of the calling loop "
          "alone over the same rounds (or below zero); the ratios of such a row to the peers measure the loops, not the "
          "kernel. The peers: SLEEF's AVX kernels (`u10`: the 1.0-ulp form, "
          "or the exact or 0.5-ulp form where SLEEF has only that; `u35`: the 3.5-ulp form) and glibc's scalar libm, "
          "each called in a C loop (load, call, store), on the same elements; `C loop alone` is SLEEF's C loop calling "
          "a bare return. `SLEEF u10 in our loop` is SLEEF's u10 kernel called by our batch loop on the very images and result "
          "slot of our width-8 (f32) / width-4 (f64) export, the same instructions that call ours at that width: `ours / u10 "
          "in our loop` compares the kernels without the difference between the two loops. " +
          bench::ratio_note(R) + "\n\nPeers: SLEEF " + std::to_string(SLEEF_VERSION_MAJOR) + "." + std::to_string(SLEEF_VERSION_MINOR) + "." +
          std::to_string(SLEEF_VERSION_PATCHLEVEL) + " (its header's version), glibc " + gnu_get_libc_version() +
          " (the C library's own report at run time); the compiler of this build: " + kCompiler + ".\n\n" + t.md();
    md += "\n### Width-16 adapter cost\n\nPer element, width 16 against width 8 (target: at most 10 % more), each with the "
          "calling loop's own cost taken off inside each round; median over the rounds of the table above [quartiles].\n\n" +
          ad.md();
    return bench::emit(opt, md) ? 0 : 1;
}
