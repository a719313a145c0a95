// The f32 _rm exports against MPFR.  The class has no bound of its own: each
// kernel runs the path of another class of its function (its twin, below),
// or for exp and exp2 a path of its own.  These tests measure what the
// width-16 exports give and hold every result to the twin's bits (NaNs of
// another payload counted apart); what they found is in docs/sweeps/rm.md.
//
// In CI: 20000 argument tuples of each multi-argument export (div, pow, fma).
// NEPA_LONG=1: 10 million tuples of each, every lane against MPFR.
// NEPA_EXHAUSTIVE=1: all 2^32 inputs of every one-argument export (the
// cosines of sincos, which it stores through its pointer, as a sweep of
// their own), a glibc f64 reference screening every input and MPFR
// measuring the worst (NEPA_THREADS=n; NEPA_EXHAUSTIVE_ONLY=expf_rm,sincosf_rm
// to choose).
#include <math.h>
#include <mpfr.h>
#include <stdio.h>
#include <stdlib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/accuracy_f32.h"
#include "tools/abi/batch.h"
#include "tools/accuracy/ulp.h"

namespace {

using namespace nepa;
using namespace nepa::test;
using namespace nepa::test::acc32;

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// ---------------------------------------------------------------------------
// One argument: every input.

int mpfr_inv(mpfr_t y, const mpfr_t x, mpfr_rnd_t r) { return mpfr_ui_div(y, 1, x, r); }
double inv(double x) { return 1 / x; }

struct Rm1 {
    const char* stem;  // of the export
    Fn fn;             // the function of the result measured
    Result which;
    Cls twin;          // the class whose path the kernel runs (rm: its own)
};
const Rm1 kRm1[] = {
    {"exp", {"exp", mpfr_exp, ::exp, {}}, Result::returned, Cls::rm},
    {"exp2", {"exp2", mpfr_exp2, ::exp2, {}}, Result::returned, Cls::rm},
    {"exp10", {"exp10", mpfr_exp10, ::exp10, {}}, Result::returned, Cls::native},
    {"log", {"log", mpfr_log, ::log, {}}, Result::returned, Cls::full},
    {"log2", {"log2", mpfr_log2, ::log2, {}}, Result::returned, Cls::full},
    {"inv", {"inv", mpfr_inv, inv, {}}, Result::returned, Cls::native},
    {"sin", {"sin", mpfr_sin, ::sin, {}}, Result::returned, Cls::native},
    {"cos", {"cos", mpfr_cos, ::cos, {}}, Result::returned, Cls::native},
    {"tan", {"tan", mpfr_tan, ::tan, {}}, Result::returned, Cls::native},
    {"sincos", {"sin", mpfr_sin, ::sin, {}}, Result::returned, Cls::native},
    {"sincos", {"cos", mpfr_cos, ::cos, {}}, Result::stored, Cls::native},
};

TEST(RmF32Exhaustive, EveryInput) {
    if (!exhaustive_on()) GTEST_SKIP() << "set NEPA_EXHAUSTIVE=1 to sweep all 2^32 inputs";
    const int threads = sweep_threads();
    for (const Rm1& c : kRm1) {
        if (!picked((std::string(c.stem) + "f_rm").c_str())) continue;
        const nepa::abi::Export& x = export16(c.stem, Cls::rm);
        const nepa::abi::Export* twin = c.twin == Cls::rm ? nullptr : &export16(c.stem, c.twin);
        const auto t0 = std::chrono::steady_clock::now();
        const Sweep s = sweep(c.fn, x, INFINITY, threads, c.which, twin);
        const std::string what = x.name + (std::string(c.stem) == c.fn.stem ? "" : std::string(", ") + c.fn.stem);
        printf("%-36s exhaustive: max %.4f ulp at 0x%08x (gives 0x%08x)", what.c_str(), s.max, s.argmax, s.got);
        if (twin)
            printf("; %llu results off %s's bits, first at 0x%08x; %llu NaNs of another payload", (unsigned long long)s.differ,
                   twin->name.c_str(), s.first_differ, (unsigned long long)s.payloads);
        printf("; %.0f s\n", seconds_since(t0));
        fflush(stdout);
        EXPECT_EQ(s.differ, 0u) << what << " against " << (twin ? twin->name : "-");
    }
}

// ---------------------------------------------------------------------------
// Several arguments: a sample of argument tuples.

struct RmN {
    const char* stem;
    int nargs;
    Cls twin;
};
const RmN kRmN[] = {{"div", 2, Cls::native}, {"pow", 2, Cls::native}, {"fma", 3, Cls::full}};

using Tuple = std::array<float, 3>;

// One tuple of the mix: an eighth random bit patterns (every binade, both
// signs, infinities, NaNs); div: x over every normal binade and y such that
// the quotient lands in any binade from below the subnormals to above the
// largest finite; pow: x over every binade (a quarter within 2^-12 of 1, an
// eighth negative with an integer y), y with |y log2 x| up to 140 (across
// overflow and underflow) or small; fma: factors over the middle binades, the
// addend over every binade, the product's negation a few ulps off
// (cancellation), or that product scaled up or down by up to 2^40.
Tuple tuple(const char* stem, std::mt19937_64& g) {
    auto uni = [&](double lo, double hi) { return lo + (hi - lo) * double(g() >> 11) * 0x1p-53; };
    auto sgn = [&]() { return g() & 1 ? -1.0 : 1.0; };
    auto binade = [&](int lo, int hi) { return sgn() * ldexp(uni(1, 2), lo + int(g() % uint64_t(hi - lo + 1))); };
    Tuple t;
    if (g() % 8 == 0) {
        for (float& v : t) v = f32(uint32_t(g()));
        return t;
    }
    const std::string s = stem;
    if (s == "div") {
        const int eq = int(g() % 282) - 152, lo = std::max(-126, eq - 149), hi = std::min(127, eq + 127);
        const int ex = lo + int(g() % uint64_t(hi - lo + 1));
        t = {float(binade(ex, ex)), float(binade(ex - eq, ex - eq)), 0};
    } else if (s == "pow") {
        const int k = int(g() % 8);
        double x = k < 2 ? 1 + uni(-0x1p-12, 0x1p-12) : fabs(binade(-149, 127));
        const double lg = std::max(fabs(log2(x)), 0x1p-24);
        double y = g() % 3 == 0 ? uni(-140, 140) / lg : uni(-1, 1) * ldexp(1, int(g() % 20) - 10);
        if (k == 7) x = -x, y = nearbyint(y * 8);
        t = {float(x), float(y), 0};
    } else {
        const float a = float(binade(-60, 60)), b = float(binade(-60, 60));
        const double p = double(a) * double(b);
        const int k = int(g() % 3);
        const double c = k == 0 ? binade(-149, 127) : k == 1 ? -p * (1 + double(int(g() % 65) - 32) * 0x1p-24) : p * ldexp(1, int(g() % 81) - 40);
        t = {a, b, float(c)};
    }
    return t;
}

double exact_error(const char* stem, const Tuple& t, float got, mpfr_t a, mpfr_t b, mpfr_t c, mpfr_t r) {
    mpfr_set_flt(a, t[0], MPFR_RNDN);
    mpfr_set_flt(b, t[1], MPFR_RNDN);
    mpfr_set_flt(c, t[2], MPFR_RNDN);
    const std::string s = stem;
    if (s == "div") mpfr_div(r, a, b, MPFR_RNDN);
    else if (s == "pow") mpfr_pow(r, a, b, MPFR_RNDN);
    else mpfr_fma(r, a, b, c, MPFR_RNDN);
    return acc::ulp_error(got, r);
}

struct Worst {
    double max = 0, finite = 0;  // the largest error, and the largest of a finite result
    Tuple at{}, finite_at{};     // the first tuple of the sample where each occurs
    uint64_t at_i = ~0ull, finite_i = ~0ull;
    uint64_t n = 0, differ = 0, payloads = 0;
    void add(double e, const Tuple& t, uint64_t i, bool got_finite) {
        if (e > max || (e == max && i < at_i)) max = e, at = t, at_i = i;
        if (got_finite && (e > finite || (e == finite && i < finite_i))) finite = e, finite_at = t, finite_i = i;
    }
};

Worst sample(const RmN& c, uint64_t tuples, int threads) {
    const nepa::abi::Export& x = export16(c.stem, Cls::rm);
    const nepa::abi::Export& twin = export16(c.stem, c.twin);
    constexpr uint64_t kChunk = 1 << 14;  // tuples; each chunk drawn from its own seed
    const uint64_t chunks = (tuples + kChunk - 1) / kChunk;
    std::atomic<uint64_t> next{0};
    std::mutex mu;
    Worst all;
    auto work = [&] {
        mpfr_t a, b, cc, r;
        mpfr_inits2(200, a, b, cc, r, (mpfr_ptr)0);
        Worst w;
        std::vector<float> args[3];
        for (;;) {
            const uint64_t k = next.fetch_add(1);
            if (k >= chunks) break;
            std::mt19937_64 g(0x5eed0000u + k);
            for (auto& v : args) v.assign(kChunk, 0.0f);
            std::vector<Tuple> ts(kChunk);
            for (size_t i = 0; i < kChunk; ++i) {
                ts[i] = tuple(c.stem, g);
                for (int j = 0; j < c.nargs; ++j) args[j][i] = ts[i][size_t(j)];
            }
            std::vector<const uint8_t*> in;
            for (int j = 0; j < c.nargs; ++j) in.push_back(reinterpret_cast<const uint8_t*>(args[j].data()));
            const nepa::abi::BatchResult rx = nepa::abi::call_batch(x, in, kChunk / 16), rt = nepa::abi::call_batch(twin, in, kChunk / 16);
            const float* got = reinterpret_cast<const float*>(rx.outs[0].data());
            const float* tw = reinterpret_cast<const float*>(rt.outs[0].data());
            const uint64_t n = std::min(kChunk, tuples - k * kChunk);
            for (size_t i = 0; i < n; ++i) {
                const double e = exact_error(c.stem, ts[i], got[i], a, b, cc, r);
                w.add(e, ts[i], k * kChunk + i, isfinite(got[i]));
                if (bits_of(got[i]) != bits_of(tw[i])) ++(isnan(got[i]) && isnan(tw[i]) ? w.payloads : w.differ);
            }
            w.n += n;
        }
        mpfr_clears(a, b, cc, r, (mpfr_ptr)0);
        std::lock_guard<std::mutex> l(mu);
        all.add(w.max, w.at, w.at_i, false);
        all.add(w.finite, w.finite_at, w.finite_i, true);
        all.n += w.n, all.differ += w.differ, all.payloads += w.payloads;
    };
    std::vector<std::thread> ts;
    for (int t = 0; t < threads; ++t) ts.emplace_back(work);
    for (auto& t : ts) t.join();
    return all;
}

TEST(RmF32Sample, EveryLaneAgainstMpfrAndTwin) {
    const char* l = getenv("NEPA_LONG");
    const bool long_run = l && *l && *l != '0';
    const uint64_t tuples = long_run ? 10000000 : 20000;
    const int threads = long_run ? sweep_threads() : 2;
    for (const RmN& c : kRmN) {
        const auto t0 = std::chrono::steady_clock::now();
        const Worst w = sample(c, tuples, threads);
        const std::string name = export16(c.stem, Cls::rm).name, twin = export16(c.stem, c.twin).name;
        auto show = [&](const Tuple& t) {
            for (int j = 0; j < c.nargs; ++j) printf("%s %a (0x%08x)", j ? "," : "", double(t[size_t(j)]), bits_of(t[size_t(j)]));
        };
        printf("%-28s %llu tuples: max %.4f ulp at", name.c_str(), (unsigned long long)w.n, w.max);
        show(w.at);
        printf("; of a finite result %.4f ulp at", w.finite);
        show(w.finite_at);
        printf("; %llu results off %s's bits; %llu NaNs of another payload; %.0f s\n", (unsigned long long)w.differ, twin.c_str(),
               (unsigned long long)w.payloads, seconds_since(t0));
        fflush(stdout);
        EXPECT_EQ(w.n, tuples);
        EXPECT_EQ(w.differ, 0u) << name << " against " << twin;
    }
}

} // namespace
