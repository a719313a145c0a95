// Long runs of the f64 error and gamma functions against MPFR: random
// arguments over the whole domain, denser where the methods change or the
// results are hard (erfc from 26.54 into the subnormal range; tgamma at the
// overflow bound and below -171 with subnormal results; lgamma at every root
// window and its edges, from -15 to -17, near the negative integers and at
// the overflow bound).  tgamma and lgamma results are screened against
// glibc's x87 extended tgammal and lgammal_r, MPFR measuring those the screen
// puts near the largest errors; erf and erfc are measured by MPFR throughout.  CI runs 20,000 arguments per function; NEPA_LONG=1
// runs 10 million (NEPA_THREADS=n; NEPA_LONG_N=k for another count).
#include <math.h>
#include <mpfr.h>
#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/support.h"
#include "tools/abi/batch.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

// The sample reads the lgamma routine's root windows from its constant block,
// which is internal to the routine: the test compiles its own copy of the source.
#include "special/gamma_f64_routines.cpp"

namespace {

using namespace nepa;

double pick(int f, std::mt19937_64& g) {
    std::uniform_real_distribution<double> u(0, 1);
    const double r = u(g);
    const int k = int(u(g) * 8);
    switch (f) {
    case 0:  // erf
        return k < 6 ? -6.5 + 13 * r : ldexp(r + 0.5, -int(u(g) * 1000)) * (k == 6 ? 1 : -1);
    case 1:  // erfc
        return k < 4 ? -7 + 35 * r : k < 7 ? 26.54 + 0.7 * r : ldexp(r + 0.5, -int(u(g) * 1000));
    case 2:  // tgamma
        if (k < 3) return -185 + 357 * r;
        if (k == 3) return 171.62437695630274 - 0.05 * r;
        if (k == 4) return -171 - 14 * r;
        if (k == 5) return -4 + 8 * r;
        return ldexp(r + 0.5, -int(u(g) * 1020)) * (k == 6 ? 1 : -1);
    default: {  // lgamma
        const auto& c = special::LgammaF64<0>::K;
        if (k < 2) return -20 + 40 * r;
        if (k == 2) {
            const int t = int(u(g) * 2), w = int(u(g) * 13);
            const double lo = c.win[t][w][0], hi = c.win[t][w][2];
            return lo + (hi - lo) * (u(g) * 1.4 - 0.2);
        }
        if (k == 3) return -15 - 2 * r;
        if (k == 4) return -double(1 + int(u(g) * 40)) + (u(g) - 0.5) * ldexp(1.0, -int(u(g) * 40));
        if (k == 5) return 2.5599833278516383e+305 * (1 - 1e-6 * r);
        if (k == 6) return ldexp(r + 0.5, int(u(g) * 2040) - 1020);
        return -ldexp(r + 0.5, int(u(g) * 110) - 60);
    }
    }
}

struct Result {
    double worst = 0, at = 0;
    uint64_t sign_bad = 0, n = 0, mpfr = 0;
};

Result run(int f, Cls cls, uint64_t n, int threads) {
    const char* stems[] = {"erf", "erfc", "tgamma", "lgammar"};
    const std::string name = nepa::abi::export_name(stems[f], 4, cls);
    const nepa::abi::Export& x = test::find(name);
    std::atomic<uint64_t> next{0};
    std::mutex mu;
    Result total;
    auto work = [&](int tid) {
        std::mt19937_64 g(uint64_t(f * 1000 + tid + 1));
        mpfr_t a, y;
        mpfr_inits2(128, a, y, (mpfr_ptr)0);
        Result r;
        std::vector<double> in(4096);
        for (;;) {
            const uint64_t b = next.fetch_add(in.size());
            if (b >= n) break;
            for (auto& v : in) v = pick(f, g);
            const auto out = nepa::abi::call_batch(x, {reinterpret_cast<const uint8_t*>(in.data())}, in.size() / 4);
            for (size_t i = 0; i < in.size(); ++i) {
                const double v = in[i];
                double got;
                memcpy(&got, &out.outs[0][i * 8], 8);
                if (f >= 2 && v < 0 && v == floor(v)) continue;
                // screen with glibc's x87 extended functions; MPFR measures
                // what might be beyond the screen's threshold
                long double ref;
                int sl = 1;
                switch (f) {
                case 0: ref = erfl(v); break;
                case 1: ref = erfcl(v); break;
                case 2: ref = tgammal(v); break;
                default: ref = lgammal_r(v, &sl); break;
                }
                const double rd = double(ref);
                double es = INFINITY;
                if (isfinite(rd) && rd != 0 && fabsl(ref) >= 0x1p-1022L) {
                    int ex;
                    frexp(rd, &ex);
                    es = double(fabsl((long double)got - ref) / ldexpl(1.0L, ex - 53));
                }
                if (f >= 2 && es < 0.45) {  // erf and erfc: MPFR throughout (erfl and erfcl hold only about an f64 ulp)
                    if (f == 3) {
                        int32_t ks;
                        memcpy(&ks, &out.ptr[i * 4], 4);
                        if (ks != sl) ++r.sign_bad;
                    }
                    ++r.n;
                    if (es > r.worst) r.worst = es, r.at = v;
                    continue;
                }
                ++r.mpfr;
                mpfr_set_d(a, v, MPFR_RNDN);
                int sg = 1;
                switch (f) {
                case 0: mpfr_erf(y, a, MPFR_RNDN); break;
                case 1: mpfr_erfc(y, a, MPFR_RNDN); break;
                case 2: mpfr_gamma(y, a, MPFR_RNDN); break;
                default: mpfr_lgamma(y, &sg, a, MPFR_RNDN); break;
                }
                if (f >= 2 && v < 0 && v == floor(v)) continue;
                const double e = acc::ulp_error(got, y);
                if (f == 3) {
                    int32_t ks;
                    memcpy(&ks, &out.ptr[i * 4], 4);
                    if (ks != (sg < 0 ? -1 : 1)) ++r.sign_bad;
                    double l;
                    special::lgamma_special(&v, &l);
                    if (__builtin_bit_cast(uint64_t, l) != __builtin_bit_cast(uint64_t, got)) ++r.sign_bad;
                }
                ++r.n;
                if (e > r.worst) r.worst = e, r.at = v;
            }
        }
        mpfr_clears(a, y, (mpfr_ptr)0);
        std::lock_guard<std::mutex> l(mu);
        total.n += r.n;
        total.mpfr += r.mpfr;
        total.sign_bad += r.sign_bad;
        if (r.worst > total.worst) total.worst = r.worst, total.at = r.at;
    };
    std::vector<std::thread> th;
    for (int t = 0; t < threads; ++t) th.emplace_back(work, t);
    for (auto& t : th) t.join();
    return total;
}

TEST(SpecialF64Long, RandomArgumentsAgainstMpfr) {
    const char* lg = getenv("NEPA_LONG");
    const bool full = lg && *lg == '1';
    const char* th = getenv("NEPA_THREADS");
    const int threads = th ? atoi(th) : (full ? 4 : 2);
    const char* cnt = getenv("NEPA_LONG_N");
    const uint64_t n = cnt ? strtoull(cnt, nullptr, 10) : full ? 10000000 : 20480;
    struct Job { int f; Cls cls; const char* label; double bound; bool rel; };
    // full precision: erf and erfc as stated (2.5 ulp), tgamma about half an ulp (held to 1), lgamma and
    // lgammar within their bound (1 ulp)
    const double lgamma_bound = nepa::acc::bound_of("lgamma", Elem::f64, Cls::full).ulps;
    for (const Job& j : {Job{0, Cls::full, "erf", 2.5, false}, Job{1, Cls::full, "erfc", 2.5, false},
                         Job{2, Cls::full, "tgamma", 1.0, false}, Job{3, Cls::full, "lgamma/lgammar", lgamma_bound, false}}) {
        const Result r = run(j.f, j.cls, n, threads);
        printf("%-15s %llu arguments: max %.3f ulp at %.17g, signs or lgamma/lgammar bits off: %llu (MPFR calls %llu)\n",
               j.label, (unsigned long long)r.n, r.worst, r.at, (unsigned long long)r.sign_bad, (unsigned long long)r.mpfr);
        EXPECT_LE(r.worst, j.bound) << j.label << " at " << r.at;
        EXPECT_EQ(r.sign_bad, 0u) << j.label;
    }
}

} // namespace
