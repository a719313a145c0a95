#include "tests/support/accuracy_f32.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <random>
#include <thread>

#include "tools/abi/batch.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

namespace nepa::test::acc32 {

std::string param_name(const testing::TestParamInfo<Param>& p) {
    return std::string(p.param.stem) + (p.param.cls == Cls::full ? "_full" : class_suffix(p.param.cls));
}

const abi::Export& export16(const char* stem, Cls c) { return find(export_name(stem, Elem::f32, 16, c)); }

double bound_of(const Fn& fn, Cls c) {
    const acc::Bound b = acc::bound_of(fn.stem, Elem::f32, c);
    return b.kind == acc::Bound::within ? b.ulps : INFINITY;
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

std::vector<uint32_t> sample_inputs(const Fn& fn) {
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
    return xs;
}

void check_sample(const Fn& fn, const abi::Export& x16, double bound) {
    const std::vector<uint32_t> xs = sample_inputs(fn);
    double worst = 0;
    uint32_t worst_x = 0;
    long over = 0;
    for (size_t i = 0; i < xs.size(); i += 16) {
        std::vector<float> in(16);
        for (int k = 0; k < 16; ++k) in[size_t(k)] = f32(xs[i + size_t(k)]);
        const auto out = call<float>(x16, in);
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

Sweep sweep(const Fn& fn, const abi::Export& x16, double bound, int threads, Result which, const abi::Export* twin) {
    std::vector<Sweep> part(static_cast<size_t>(threads));
    std::atomic<uint64_t> next{0};
    constexpr uint64_t kBlock = 1u << 16;
    auto results = [which](const abi::BatchResult& r) {
        return reinterpret_cast<const float*>(which == Result::returned ? r.outs[0].data() : r.ptr.data());
    };
    auto work = [&](int t) {
        Sweep& s = part[size_t(t)];
        std::vector<uint32_t> in(kBlock);
        const std::vector<const uint8_t*> args = {reinterpret_cast<const uint8_t*>(in.data())};
        for (;;) {
            const uint64_t start = next.fetch_add(kBlock);
            if (start >= (1ull << 32)) break;
            for (uint64_t i = 0; i < kBlock; ++i) in[size_t(i)] = uint32_t(start + i);
            const abi::BatchResult r = abi::call_batch(x16, args, kBlock / 16);
            const abi::BatchResult rt = twin ? abi::call_batch(*twin, args, kBlock / 16) : abi::BatchResult{};
            const float* out = results(r);
            const float* tw = twin ? results(rt) : nullptr;
            for (size_t i = 0; i < kBlock; ++i) {
                const uint32_t x = in[i], got = bits_of(out[i]);
                double e = screen(out[i], fn.ref(double(f32(x))));
                // MPFR decides wherever the screen comes near the bound.
                if (e > bound - 0.01) e = mpfr_error(fn, x, got);
                if (e > s.max) s.max = e, s.argmax = x, s.got = got;  // (a thread's blocks come in ascending order)
                if (e > bound) ++s.over;
                if (tw && got != bits_of(tw[i])) {
                    if (isnan(out[i]) && isnan(tw[i])) ++s.payloads;
                    else if (s.differ++ == 0) s.first_differ = x;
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
        if (s.max > all.max || (s.max == all.max && s.max > 0 && s.argmax < all.argmax)) all.max = s.max, all.argmax = s.argmax, all.got = s.got;
        all.over += s.over;
        if (s.differ && (all.differ == 0 || s.first_differ < all.first_differ)) all.first_differ = s.first_differ;
        all.differ += s.differ;
        all.payloads += s.payloads;
    }
    return all;
}

void check_sweep(const Fn& fn, const abi::Export& x16, double bound, int threads) {
    const Sweep s = sweep(fn, x16, bound, threads);
    printf("%-32s exhaustive: max %.4f ulp at 0x%08x, %llu inputs above %.0f ulp\n", x16.name.c_str(), s.max,
           s.argmax, (unsigned long long)s.over, bound);
    fflush(stdout);
    EXPECT_EQ(s.over, 0u) << x16.name;
}

bool exhaustive_on() {
    const char* on = getenv("NEPA_EXHAUSTIVE");
    return on && *on && *on != '0';
}

int sweep_threads() {
    int threads = int(std::thread::hardware_concurrency());
    if (const char* t = getenv("NEPA_THREADS")) threads = atoi(t);
    return threads < 1 ? 1 : threads;
}

bool picked(const char* stem) {
    const char* only = getenv("NEPA_EXHAUSTIVE_ONLY");
    return !only || (std::string(",") + only + ",").find(std::string(",") + stem + ",") != std::string::npos;
}

} // namespace nepa::test::acc32
