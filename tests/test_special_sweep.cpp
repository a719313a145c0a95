// Sweeps of the f32 error and gamma functions over f32 inputs: erff, erfcf,
// tgammaf, lgammaf and lgammarf (the sign included), at width 16.  Each
// result is screened against a double reference (glibc's erf and erfc, this
// library's own f64 tgamma and lgamma routines, within about half an f64 ulp)
// and measured against MPFR wherever the screen puts it near its bound.
// CI runs every 65521st input; NEPA_EXHAUSTIVE=1 runs all 2^32
// (NEPA_THREADS=n, NEPA_EXHAUSTIVE_ONLY=erff,lgammaf to choose;
// NEPA_SWEEP_STRIDE=k takes every k-th input instead).
#include <math.h>
#include <mpfr.h>
#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/support.h"
#include "tools/abi/batch.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

// The special-case routines, linked from the library's own objects.
#include "special/special_routines.h"

namespace {

using namespace nepa;

struct Stats {
    double max_ulp = 0;
    uint32_t worst = 0;
    uint64_t over1 = 0, over05 = 0, mpfr_calls = 0, sign_bad = 0, n = 0;
};

// ulp of an f32 result near v (OpenCL convention: subnormals 2^-149)
double ulp32(double v) {
    v = fabs(v);
    if (v < 0x1p-126) return 0x1p-149;
    int e;
    frexp(v, &e);
    return ldexp(1.0, e - 24);
}

double exact_err(int f, float x, float got, int* sign) {
    mpfr_t a, y;
    mpfr_inits2(100, a, y, (mpfr_ptr)0);
    mpfr_set_flt(a, x, MPFR_RNDN);
    *sign = 1;
    switch (f) {
    case 0: mpfr_erf(y, a, MPFR_RNDN); break;
    case 1: mpfr_erfc(y, a, MPFR_RNDN); break;
    case 2: mpfr_gamma(y, a, MPFR_RNDN); break;
    default: mpfr_lgamma(y, sign, a, MPFR_RNDN); break;
    }
    const double e = acc::ulp_error(got, y);
    mpfr_clears(a, y, (mpfr_ptr)0);
    return e;
}

const char* const kNames[5] = {"erff", "erfcf", "tgammaf", "lgammaf", "lgammarf"};

Stats sweep(int f, uint64_t stride, int threads) {
    const std::string name = nepa::abi::export_name(kNames[f], 16);
    const nepa::abi::Export& x = test::find(name);
    std::atomic<uint64_t> next{0};
    std::mutex mu;
    Stats total;
    const uint64_t count = ((1ull << 32) + stride - 1) / stride, chunk = 1 << 16;
    auto work = [&] {
        Stats s;
        std::vector<uint32_t> in;
        for (;;) {
            const uint64_t b = next.fetch_add(chunk);
            if (b >= count) break;
            const uint64_t n = std::min(chunk, count - b);
            in.assign(size_t((n + 15) / 16 * 16), 0);
            for (uint64_t i = 0; i < n; ++i) in[size_t(i)] = uint32_t((b + i) * stride);
            const auto r = nepa::abi::call_batch(x, {reinterpret_cast<const uint8_t*>(in.data())}, in.size() / 16);
            for (uint64_t i = 0; i < n; ++i) {
                const float a = test::f32(in[size_t(i)]);
                float got;
                memcpy(&got, &r.outs[0][size_t(i) * 4], 4);
                double ref;
                int32_t sg = 1;
                double ad = a;
                switch (f) {
                case 0: ref = erf(ad); break;
                case 1: ref = erfc(ad); break;
                case 2: special::tgamma_special(&ad, &ref); break;
                default: special::lgammar_special(&ad, &ref, &sg); break;
                }
                ++s.n;
                if (isnan(ref) || isnan(got)) {
                    if (isnan(ref) != isnan(got)) ++s.over1, s.max_ulp = INFINITY, s.worst = in[size_t(i)];
                    continue;
                }
                double e = fabs(double(got) - ref) / ulp32(ref);
                if (isinf(ref) || isinf(got)) e = got == ref ? 0 : INFINITY;
                // The double references are within about 1e-8 ulp of f32:
                // MPFR confirms only what could be near a bound (1 ulp for
                // lgamma, 16 for the others).
                if (e > (f >= 3 ? 0.99 : 15.9)) {
                    int ms = 1;
                    e = exact_err(f, a, got, &ms);
                    ++s.mpfr_calls;
                }
                if (f == 4) {
                    int32_t ks;
                    memcpy(&ks, &r.ptr[size_t(i) * 4], 4);
                    const bool pole = isinf(a) || (a <= 0 && a == floorf(a));
                    if (!pole && ks != sg) ++s.sign_bad;
                }
                if (e > 0.5) ++s.over05;
                if (e > 1) ++s.over1;
                if (e > s.max_ulp) s.max_ulp = e, s.worst = in[size_t(i)];
            }
        }
        std::lock_guard<std::mutex> g(mu);
        total.n += s.n, total.over1 += s.over1, total.over05 += s.over05, total.mpfr_calls += s.mpfr_calls;
        total.sign_bad += s.sign_bad;
        if (s.max_ulp > total.max_ulp) total.max_ulp = s.max_ulp, total.worst = s.worst;
    };
    std::vector<std::thread> th;
    for (int t = 0; t < threads; ++t) th.emplace_back(work);
    for (auto& t : th) t.join();
    return total;
}

TEST(SpecialSweep, F32ErrorAndGammaFunctions) {
    const char* ex = getenv("NEPA_EXHAUSTIVE");
    const bool full = ex && *ex == '1';
    const char* only = getenv("NEPA_EXHAUSTIVE_ONLY");
    const char* th = getenv("NEPA_THREADS");
    const int threads = th ? atoi(th) : (full ? 6 : 2);
    const char* const stems[5] = {"erf", "erfc", "tgamma", "lgamma", "lgammar"};
    for (int f = 0; f < 5; ++f) {
        if (only && !strstr(only, kNames[f])) continue;
        const char* st = getenv("NEPA_SWEEP_STRIDE");
        const Stats s = sweep(f, st ? strtoull(st, nullptr, 10) : full ? 1 : 65521, threads);
        printf("%-9s inputs %llu  max %.4f ulp at 0x%08x (%.9g)  >0.5 ulp %llu  >1 ulp %llu  MPFR calls %llu  signs off %llu\n",
               kNames[f], (unsigned long long)s.n, s.max_ulp, s.worst, double(test::f32(s.worst)),
               (unsigned long long)s.over05, (unsigned long long)s.over1, (unsigned long long)s.mpfr_calls,
               (unsigned long long)s.sign_bad);
        EXPECT_LE(s.max_ulp, nepa::acc::bound_of(stems[f], Elem::f32, Cls::full).ulps) << kNames[f];
        EXPECT_EQ(s.sign_bad, 0u) << kNames[f];
    }
}

} // namespace
