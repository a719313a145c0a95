// tan, tanpi, sinpi and cospi against MPFR on argument sets that aim at
// their hard places: next to multiples of pi/2 (tan) and to integers and
// half-integers (the pi-scaled functions), both sides of the short-path and
// period bounds, tiny and huge magnitudes, and random bit patterns.  CI runs
// a sample; NEPA_LONG=1 runs 10 million f64 arguments per family (and 2
// million f32 arguments per export beside the exhaustive sweeps).
//
// All 2^32 f32 inputs (the width-16 exports against references computed in
// x87 extended precision, exact reductions by whole periods first):
//   NEPA_EXHAUSTIVE=1 build/tests/test_tanpi_accuracy --gtest_filter='*Exhaustive*'
//   (NEPA_THREADS=n, NEPA_EXHAUSTIVE_ONLY=tanf,tanf_half,tanpif,sinpif,cospif)
#include <math.h>
#include <mpfr.h>
#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

#include "tests/support/support.h"
#include "tests/tanpi_support.h"
#include "tools/abi/batch.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

using namespace nepa;
using namespace nepa::test;

namespace {

bool long_run() {
    const char* e = getenv("NEPA_LONG");
    return e && *e && *e != '0';
}

enum class Fn { tan, tanpi, sinpi, cospi };
int (*mpfr_of(Fn f))(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t) {
    switch (f) {
    case Fn::tan: return mpfr_tan;
    case Fn::tanpi: return mpfr_tanpi;
    case Fn::sinpi: return mpfr_sinpi;
    default: return mpfr_cospi;
    }
}

// One argument of the mix: a quarter random bit patterns, a quarter next to
// the function's hard points, a quarter log-uniform, a quarter near bounds.
template <class T> T argument(Fn f, std::mt19937_64& g) {
    using U = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    const double u = double(g() >> 11) * 0x1p-53;
    const double sgn = (g() & 1) ? -1.0 : 1.0;
    switch (g() % 4) {
    case 0: {
        T x;
        do {
            const U b = U(g());
            memcpy(&x, &b, sizeof x);
        } while (!std::isfinite(x));
        return x;
    }
    case 1: {
        const double top = sizeof(T) == 4 ? (f == Fn::tan ? 8256.0 * 4 : 1 << 23) : (f == Fn::tan ? 128000.0 * 16 : 0x1p52);
        const double n = std::floor(u * top);
        const double off = std::ldexp(double(g() >> 11) * 0x1p-53, -int(g() % (sizeof(T) == 4 ? 24 : 52)));
        const double base = f == Fn::tan ? n * M_PI_2 : n * 0.5;
        return T(sgn * (base + ((g() & 1) ? off : -off)));
    }
    case 2: return T(sgn * std::exp2(-40 + 80 * u));
    default: {
        static const double b32[] = {8256.0, 0x1p22, 0x1p23, 0x1p31, 0x1p24};
        static const double b64[] = {128000.0, 0x1p51, 0x1p43, 0x1p59, 0x1p52};
        const double b = sizeof(T) == 4 ? b32[g() % 5] : b64[g() % 5];
        T x = T(b);
        for (int k = int(g() % 64) - 32; k != 0; k += k > 0 ? -1 : 1) x = std::nextafter(x, k > 0 ? T(INFINITY) : T(0));
        return T(sgn) * x;
    }
    }
}

struct Bound {
    double ulps = 0, rel = 0, abs = 0;
};
// The bound of a class (the registry's, tools/accuracy/bounds.h).
Bound bound(const char* stem, Elem T, Cls c) {
    const acc::Bound b = acc::bound_of(stem, T, c);
    switch (b.kind) {
    case acc::Bound::within: return {b.ulps, 0, 0};
    case acc::Bound::relative: return {0, b.rel, 0};
    case acc::Bound::absolute: return {0, 0, b.abs};
    default: ADD_FAILURE() << stem << class_suffix(c) << " has no bound"; return {};
    }
}

// Max error of the width-16 export over n arguments, failing on the bound;
// chunks of arguments spread over NEPA_THREADS threads (default 1).
template <class T> double sweep(const char* stem, Fn f, Cls cls, Bound b, long n, uint64_t seed) {
    const std::string name = export_name(stem, elem_of<T>(), 16, cls);
    const nepa::abi::Export& x = find(name);
    constexpr long kChunk = 1 << 14;
    const char* th = getenv("NEPA_THREADS");
    const int nt = std::max(1, th && *th ? atoi(th) : 1);
    std::atomic<long> next{0};
    std::mutex mu;
    double worst = 0;
    long bad = 0;
    auto work = [&] {
        mpfr_t a, r;
        mpfr_inits2(200, a, r, (mpfr_ptr)0);
        std::vector<T> xs(kChunk);
        double w = 0;
        for (;;) {
            const long c = next.fetch_add(1);
            if (c * kChunk >= n) break;
            std::mt19937_64 g(seed * 0x9e3779b97f4a7c15ull + uint64_t(c));
            for (auto& v : xs) v = argument<T>(f, g);
            const std::vector<const uint8_t*> args = {reinterpret_cast<const uint8_t*>(xs.data())};
            const auto res = nepa::abi::call_batch(x, args, kChunk / 16);
            const T* got = reinterpret_cast<const T*>(res.outs[0].data());
            for (long k = 0; k < kChunk; ++k) {
                mpfr_set_d(a, double(xs[size_t(k)]), MPFR_RNDN);
                mpfr_of(f)(r, a, MPFR_RNDN);
                const T y = got[k];
                double e;
                bool over;
                if (b.ulps > 0) {
                    e = acc::ulp_error(y, r);
                    over = e > b.ulps;
                } else {
                    const double want = mpfr_get_d(r, MPFR_RNDN);
                    if (mpfr_inf_p(r)) e = double(y) == want ? 0 : INFINITY;  // the poles of tanpi
                    else e = b.abs > 0 ? std::fabs(double(y) - want) : (want == 0 ? std::fabs(double(y)) : std::fabs((double(y) - want) / want));
                    over = !(e <= (b.abs > 0 ? b.abs : b.rel));
                }
                w = std::max(w, e);
                if (over) {
                    std::lock_guard<std::mutex> l(mu);
                    if (++bad <= 5) ADD_FAILURE() << name << "(" << std::hexfloat << xs[size_t(k)] << ") = " << y << ", error " << std::defaultfloat << e;
                }
            }
        }
        mpfr_clears(a, r, (mpfr_ptr)0);
        mpfr_free_cache();
        std::lock_guard<std::mutex> l(mu);
        worst = std::max(worst, w);
    };
    std::vector<std::thread> ts;
    for (int t = 0; t < nt; ++t) ts.emplace_back(work);
    for (auto& t : ts) t.join();
    EXPECT_EQ(bad, 0) << name;
    return worst;
}

constexpr Cls F = Cls::full, N = Cls::native, H = Cls::half;

struct Family {
    const char* stem;
    Fn f;
    Cls cls;
    Bound b;
};

constexpr Elem D = Elem::f64, S = Elem::f32;

TEST(TanpiAccuracy, F64Families) {
    const long n = long_run() ? 10000000 : 40000;
    const Family fs[] = {
        {"tan", Fn::tan, F, bound("tan", D, F)},       {"tan", Fn::tan, N, bound("tan", D, N)},
        {"tanpi", Fn::tanpi, F, bound("tanpi", D, F)}, {"tanpi", Fn::tanpi, N, bound("tanpi", D, N)},
        {"sinpi", Fn::sinpi, F, bound("sinpi", D, F)}, {"sinpi", Fn::sinpi, N, bound("sinpi", D, N)},
        {"cospi", Fn::cospi, F, bound("cospi", D, F)}, {"cospi", Fn::cospi, N, bound("cospi", D, N)},
    };
    std::string rec;
    uint64_t seed = 1;
    for (const Family& f : fs) {
        const double w = sweep<double>(f.stem, f.f, f.cls, f.b, n, seed++);
        char b[96];
        snprintf(b, sizeof b, "%s%s %.4g; ", f.stem, class_suffix(f.cls), w);
        rec += b;
    }
    testing::Test::RecordProperty("worst", rec);
    printf("f64 (%ld arguments each): %s\n", n, rec.c_str());
}

TEST(TanpiAccuracy, F32Exports) {
    const long n = long_run() ? 2000000 : 40000;
    // tan _native is the _half kernel and held to its bound; tanpi _native,
    // without a bound of its own, to kTanpiNative32Ulps.
    const Family fs[] = {
        {"tan", Fn::tan, F, bound("tan", S, F)},       {"tan", Fn::tan, H, bound("tan", S, H)},
        {"tan", Fn::tan, N, bound("tan", S, H)},       {"tanpi", Fn::tanpi, F, bound("tanpi", S, F)},
        {"tanpi", Fn::tanpi, N, {kTanpiNative32Ulps, 0, 0}}, {"sinpi", Fn::sinpi, F, bound("sinpi", S, F)},
        {"cospi", Fn::cospi, F, bound("cospi", S, F)},
    };
    std::string rec;
    uint64_t seed = 11;
    for (const Family& f : fs) {
        const double w = sweep<float>(f.stem, f.f, f.cls, f.b, n, seed++);
        char b[96];
        snprintf(b, sizeof b, "%sf%s %.4g; ", f.stem, class_suffix(f.cls), w);
        rec += b;
    }
    testing::Test::RecordProperty("worst", rec);
    printf("f32 (%ld arguments each): %s\n", n, rec.c_str());
}

// ---------------------------------------------------------------------------
// The exhaustive f32 sweep.  References: glibc's double tan (with its own
// exact argument reduction, well within 2^-52 relative); the pi-scaled
// functions in long double (64-bit significand) after an exact reduction of
// x to [-1/2, 1/2] periods, so that sinl and tanl see pi r with r exact.  Errors in ulps of the correctly rounded f32 result
// (subnormal results in ulps of the smallest subnormal).
long double ref32(Fn f, float xf) {
    const long double x = xf, pi = 3.14159265358979323846264338327950288L;
    if (f == Fn::tan) return tan(double(xf));  // glibc's (its own exact reduction; well within 2^-52)
    if (f == Fn::tanpi) {
        const long double r = remainderl(x, 1.0L);
        if (r == 0.5L || r == -0.5L)  // a pole: +inf after an even integer, -inf after an odd one
            return fmodl(fabsl(floorl(x)), 2.0L) == 1.0L ? -INFINITY : INFINITY;
        if (r == 0) return copysignl(0.0L, fmodl(fabsl(x), 2.0L) == 1.0L ? -x : x);
        return tanl(pi * r);
    }
    long double r = remainderl(f == Fn::cospi ? fabsl(x) : x, 2.0L);  // [-1, 1], exact
    if (f == Fn::cospi) r = 0.5L - fabsl(r);                           // cos(pi r) = sin(pi (1/2 - |r|))
    else if (r > 0.5L) r = 1.0L - r;
    else if (r < -0.5L) r = -1.0L - r;
    if (r == 0) return f == Fn::cospi ? 0.0L : copysignl(0.0L, x);
    return sinl(pi * r);
}

double ulp32(float got, long double ref) {
    if (std::isnan(ref)) return std::isnan(got) ? 0 : INFINITY;
    if (std::isnan(got)) return INFINITY;
    if (std::isinf(ref)) return got == float(ref) ? 0 : INFINITY;
    if (std::isinf(got)) return INFINITY;
    const float cr = float(ref);
    double u;
    if (std::isinf(cr)) {
        u = 0x1p104;
    } else {
        int e;
        frexpf(std::fabs(cr), &e);
        u = cr == 0 ? 0x1p-149 : std::ldexp(1.0, std::max(e - 24, -149));
    }
    return double(fabsl((long double)got - ref)) / u;
}

struct Exhaustive {
    const char* label;
    Fn f;
    std::vector<std::pair<const char*, double>> xs;  // exports sharing the reference, with their bounds
};

TEST(TanpiAccuracy, F32Exhaustive) {
    const char* on = getenv("NEPA_EXHAUSTIVE");
    if (!on || !*on || *on == '0') GTEST_SKIP() << "set NEPA_EXHAUSTIVE=1 for all 2^32 inputs";
    const char* only = getenv("NEPA_EXHAUSTIVE_ONLY");
    const char* th = getenv("NEPA_THREADS");
    const int nt = th && *th ? atoi(th) : int(std::thread::hardware_concurrency());
    const Exhaustive es[] = {
        {"tanpif", Fn::tanpi, {{"__ocl_nepa_w5_tanpif16", bound("tanpi", S, F).ulps}}},
        {"sinpif", Fn::sinpi, {{"__ocl_nepa_w5_sinpif16", bound("sinpi", S, F).ulps}}},
        {"cospif", Fn::cospi, {{"__ocl_nepa_w5_cospif16", bound("cospi", S, F).ulps}}},
        {"tanf", Fn::tan, {{"__ocl_nepa_w5_tanf16", bound("tan", S, F).ulps}, {"__ocl_nepa_w5_tanf16_half", bound("tan", S, H).ulps}}},
    };
    for (const Exhaustive& ex : es) {
        if (only && *only) {
            const std::string list = std::string(",") + only + ",";
            if (list.find(std::string(",") + ex.label + ",") == std::string::npos) continue;
        }
        const size_t nx = ex.xs.size();
        std::vector<const nepa::abi::Export*> xp;
        for (const auto& e : ex.xs) xp.push_back(&find(e.first));
        constexpr uint64_t kChunk = 1 << 16;
        std::atomic<uint64_t> next{0};
        std::mutex mu;
        std::vector<double> worst(nx, 0);
        std::vector<uint32_t> worst_at(nx, 0);
        std::vector<uint64_t> over(nx, 0), over1(nx, 0);
        auto work = [&] {
            std::vector<uint32_t> in(kChunk);
            std::vector<double> w(nx, 0);
            std::vector<uint32_t> wa(nx, 0);
            std::vector<uint64_t> ov(nx, 0), ov1(nx, 0);
            for (;;) {
                const uint64_t c = next.fetch_add(1);
                if (c >= (1ull << 32) / kChunk) break;
                for (uint64_t i = 0; i < kChunk; ++i) in[size_t(i)] = uint32_t(c * kChunk + i);
                const std::vector<const uint8_t*> args = {reinterpret_cast<const uint8_t*>(in.data())};
                std::vector<nepa::abi::BatchResult> rs;
                for (const auto* x : xp) rs.push_back(nepa::abi::call_batch(*x, args, kChunk / 16));
                for (uint64_t i = 0; i < kChunk; ++i) {
                    const long double ref = ref32(ex.f, f32(in[size_t(i)]));
                    for (size_t j = 0; j < nx; ++j) {
                        const float got = reinterpret_cast<const float*>(rs[j].outs[0].data())[i];
                        const double e = ulp32(got, ref);
                        if (e > w[j] || std::isnan(e)) w[j] = std::isnan(e) ? INFINITY : e, wa[j] = in[size_t(i)];
                        ov[j] += e > ex.xs[j].second;
                        ov1[j] += e > 1;
                    }
                }
            }
            std::lock_guard<std::mutex> l(mu);
            for (size_t j = 0; j < nx; ++j) {
                if (w[j] > worst[j]) worst[j] = w[j], worst_at[j] = wa[j];
                over[j] += ov[j];
                over1[j] += ov1[j];
            }
        };
        std::vector<std::thread> ts;
        for (int t = 0; t < std::max(1, nt); ++t) ts.emplace_back(work);
        for (auto& t : ts) t.join();
        for (size_t j = 0; j < nx; ++j) {
            printf("%s: max %.4g ulp at %a (0x%08x), %llu over 1 ulp, %llu over the bound %g\n", ex.xs[j].first, worst[j],
                   double(f32(worst_at[j])), worst_at[j], (unsigned long long)over1[j], (unsigned long long)over[j], ex.xs[j].second);
            EXPECT_EQ(over[j], 0u) << ex.xs[j].first << " worst at 0x" << std::hex << worst_at[j];
        }
        fflush(stdout);
    }
}

} // namespace
