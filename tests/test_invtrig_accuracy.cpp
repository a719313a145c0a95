// Accuracy of the inverse trigonometric functions against MPFR.
//
// In CI: a sample per combination, through the width-8 export: random bit
// patterns over every binade, dense runs at the branch and lane-mask bounds
// and, for atan2 and atan2pi, pairs per band of both exponents and pairs at
// the routines' case borders (exponent differences, the ratio 0.125).  Full
// precision within the OpenCL C bounds (asin, acos 4 ulp; atan, asinpi,
// acospi, atanpi 5; atan2, atan2pi 6); native within the relative errors of
// its steps on normal results.
//
// NEPA_LONG=1: 10 million arguments (pairs) per f64 and two-argument
// combination (NEPA_THREADS=n threads, NEPA_INVTRIG_ONLY=stem,... to choose);
// the one-argument f32 functions are swept over all 2^32 inputs by the
// accuracy tool (build/tools/nepa_accuracy --exhaustive asinf8 ...).
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/invtrig_support.h"
#include "tools/accuracy/bounds.h"
#include "tools/abi/batch.h"

using namespace nepa;
using namespace nepa::test;
using namespace nepa::test::invtrig;

namespace {

// The functions, each held to its classes' bounds (tools/accuracy/bounds.h):
// full precision in ulps, native relative on normal results.
struct Fn {
    const char* stem;
    double full() const { return acc::bound_of(stem, Elem::f32, Cls::full).ulps; }
    double native(Elem e) const { return acc::bound_of(stem, e, Cls::native).rel; }
};
const Fn kFns[] = {{"asin"}, {"acos"}, {"atan"}, {"atan2"}, {"asinpi"}, {"acospi"}, {"atanpi"}, {"atan2pi"}};

struct Rng2 {
    uint64_t s;
    explicit Rng2(uint64_t seed) : s(seed * 0x9e3779b97f4a7c15ull + 1) {}
    uint64_t next() {
        s ^= s >> 12, s ^= s << 25, s ^= s >> 27;
        return s * 0x2545f4914f6cdd1dull;
    }
    double unit() { return double(next() >> 11) * 0x1p-53; }
};

// Bounds the one-argument fast paths and masks turn on.
std::vector<double> borders(const std::string& stem, Elem e) {
    const bool s = e == Elem::f32;
    std::vector<double> b = {0.5, 1.0, 0.25, 0.75};
    if (stem == "atan" || stem == "atanpi") {
        for (double v : {2.0, 7.875, 0.125, 0.375, 4.0, 16.0}) b.push_back(v);
        if (stem == "atanpi") for (double v : s ? std::vector<double>{0x1p-125, 0x1p123} : std::vector<double>{0x1p-1020, 0x1p993}) b.push_back(v);
    }
    if (stem == "asinpi" && !s) b.push_back(ldexp(M_PI, -970));
    return b;
}

Bits bits_of_d(Elem e, double v) { return e == Elem::f32 ? Bits(__builtin_bit_cast(uint32_t, float(v))) : __builtin_bit_cast(uint64_t, v); }

Bits random_bits(Elem e, Rng2& g) {
    for (;;) {
        const Bits b = e == Elem::f32 ? (g.next() >> 32) : g.next();
        if (!isnan(value_of(e, b)) && !isinf(value_of(e, b))) return b;
    }
}
// A value at most 2^16 units from v (either sign).
Bits near(Elem e, double v, Rng2& g) {
    const int64_t k = int64_t(g.next() % 131073) - 65536;
    Bits b = bits_of_d(e, fabs(v)) + Bits(k);
    if (g.next() & 1) b ^= e == Elem::f32 ? 0x80000000ull : 0x8000000000000000ull;
    return b;
}
// A finite value with an exponent uniform over the format's range.
double with_exp(Elem e, int ex, Rng2& g) {
    const double m = 1.0 + g.unit();
    double v = ldexp(m, ex);
    if (e == Elem::f32) v = double(float(v));
    return (g.next() & 1) ? -v : v;
}

std::vector<std::vector<Bits>> inputs(const std::string& stem, Elem e, size_t n, uint64_t seed) {
    Rng2 g(seed);
    std::vector<std::vector<Bits>> a(binary(stem) ? 2 : 1);
    const bool s = e == Elem::f32;
    const int emin = s ? -149 : -1074, emax = s ? 127 : 1023;
    if (!binary(stem)) {
        const auto bs = borders(stem, e);
        const double span = stem.find("atan") == 0 ? 16.0 : 1.0;
        for (size_t i = 0; i < n; ++i) {
            const int kind = int(i % 10);
            Bits b;
            if (kind < 4) b = random_bits(e, g);
            else if (kind < 8) b = near(e, bs[g.next() % bs.size()], g);
            else b = bits_of_d(e, (2 * g.unit() - 1) * span);
            a[0].push_back(b);
        }
        return a;
    }
    for (size_t i = 0; i < n; ++i) {
        const int kind = int(i % 8);
        double y, x;
        if (kind < 4) {  // a band of each exponent
            y = with_exp(e, emin + int(g.next() % uint64_t(emax - emin + 1)), g);
            x = with_exp(e, emin + int(g.next() % uint64_t(emax - emin + 1)), g);
        } else if (kind < 6) {  // exponent differences at the routines' borders, one argument out of the fast range
            static const int ks[] = {-55, -54, -53, -52, 52, 53, 54, 55, 72, 73, 74, 75, 0, 1, -1, 24, -24, 25, -25};
            const int k = ks[g.next() % (sizeof ks / sizeof ks[0])];
            const int top = s ? 126 : 1020, low = s ? -148 : -1072;
            const int ex = (g.next() & 1) ? top - int(g.next() % 4) : low + 60 + int(g.next() % 10);
            x = with_exp(e, ex - (k > 0 ? k : 0), g);
            y = with_exp(e, ex + (k < 0 ? k : 0), g);
            if (e == Elem::f32 && (fabs(y) < 0x1p-149 || fabs(x) < 0x1p-149)) y = 1.0, x = 3.0;
        } else if (kind == 6) {  // the ratio near 0.125 and near the table's breakpoints
            x = with_exp(e, int(g.next() % 40) - 20, g);
            y = x * ldexp(1.0 + double(g.next() % 8) / 8, -3 + int(g.next() % 8)) * (1 + (g.unit() - 0.5) * 1e-6);
            if (g.next() & 1) x = ldexp(x, s ? 100 : 975);  // out of range: to the routine
        } else {  // subnormal pairs and mixtures
            y = ldexp(1 + g.unit(), emin + int(g.next() % 60));
            x = ldexp(1 + g.unit(), emin + int(g.next() % 60));
            if (g.next() & 1) x = -x;
        }
        a[0].push_back(bits_of_d(e, y));
        a[1].push_back(bits_of_d(e, x));
    }
    return a;
}

// Results of the width-8 export over all lanes.
std::vector<Bits> run8(const std::string& stem, Elem e, Cls cls, const std::vector<std::vector<Bits>>& a) {
    const nepa::abi::Export& x = find(export_name(stem, e, 8, cls));
    const size_t n = a[0].size(), calls = (n + 7) / 8, es = size_t(size_of(e));
    std::vector<std::vector<uint8_t>> buf(a.size(), std::vector<uint8_t>(calls * 8 * es, 0));
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t l = 0; l < n; ++l) memcpy(buf[i].data() + l * es, &a[i][l], es);
    std::vector<const uint8_t*> p;
    for (auto& b : buf) p.push_back(b.data());
    const auto r = nepa::abi::call_batch(x, p, calls);
    std::vector<Bits> out(n);
    for (size_t l = 0; l < n; ++l) {
        Bits b = 0;
        memcpy(&b, r.outs[0].data() + l * es, es);
        out[l] = b;
    }
    return out;
}

struct Result {
    double worst = 0;
    Bits wy = 0, wx = 0;
    size_t over = 0;
};

Result measure(const Fn& f, Elem e, Cls cls, size_t n, uint64_t seed, int threads) {
    const auto a = inputs(f.stem, e, n, seed);
    const auto got = run8(f.stem, e, cls, a);
    const double lim = cls == Cls::full ? acc::bound_of(f.stem, e, Cls::full).ulps : f.native(e);
    const double tiny = e == Elem::f32 ? 0x1p-126 : 0x1p-1022;
    Result res;
    std::mutex mu;
    auto work = [&](int t) {
        Result r;
        for (size_t i = size_t(t); i < n; i += size_t(threads)) {
            const Bits y = a[0][i], x = a.size() > 1 ? a[1][i] : 0;
            double err;
            if (cls == Cls::full) {
                err = ulps(f.stem, e, got[i], y, x);
            } else {
                const Bits c = correct(f.stem, e, y, x);
                const double cv = value_of(e, c);
                if (!isfinite(cv) || fabs(cv) < tiny) continue;  // relative bounds hold for normal results
                err = rel_error(f.stem, e, got[i], y, x);
            }
            if (!(err <= lim)) ++r.over;
            if (!(err <= r.worst)) r.worst = err, r.wy = y, r.wx = x;
        }
        std::lock_guard<std::mutex> l(mu);
        res.over += r.over;
        if (!(r.worst <= res.worst)) res.worst = r.worst, res.wy = r.wy, res.wx = r.wx;
    };
    std::vector<std::thread> th;
    for (int t = 1; t < threads; ++t) th.emplace_back(work, t);
    work(0);
    for (auto& t : th) t.join();
    EXPECT_EQ(res.over, 0u) << f.stem << (e == Elem::f32 ? "f" : "") << (cls == Cls::native ? "_native" : "") << ": worst "
                            << res.worst << " at " << show(e, res.wy) << (a.size() > 1 ? ", " + show(e, res.wx) : "")
                            << ", bound " << lim;
    printf("%-10s %s %-7s n=%zu worst %.4g at %s%s\n", f.stem, e == Elem::f32 ? "f32" : "f64", cls == Cls::native ? "native" : "full", n,
           res.worst, show(e, res.wy).c_str(), a.size() > 1 ? (", " + show(e, res.wx)).c_str() : "");
    fflush(stdout);
    return res;
}

bool chosen(const char* stem) {
    const char* only = getenv("NEPA_INVTRIG_ONLY");
    if (!only) return true;
    const std::string s = std::string(",") + only + ",";
    return s.find(std::string(",") + stem + ",") != std::string::npos;
}

TEST(InvtrigAccuracy, SampleWithinBounds) {
    for (const Fn& f : kFns)
        for (Elem e : {Elem::f32, Elem::f64})
            for (Cls c : {Cls::full, Cls::native}) measure(f, e, c, binary(f.stem) ? 16000 : 12000, 7, 2);
}

TEST(InvtrigAccuracy, LongRun) {
    if (!getenv("NEPA_LONG")) GTEST_SKIP() << "set NEPA_LONG=1";
    const int threads = getenv("NEPA_THREADS") ? atoi(getenv("NEPA_THREADS")) : 4;
    for (const Fn& f : kFns) {
        if (!chosen(f.stem)) continue;
        for (Elem e : {Elem::f32, Elem::f64}) {
            if (e == Elem::f32 && !binary(f.stem)) continue;  // all 2^32 inputs through the accuracy tool
            for (Cls c : {Cls::full, Cls::native}) measure(f, e, c, 10000000, 1234, threads);
        }
    }
}

// Every f32 input of the one-argument full-precision functions: a glibc f64
// reference screens each input (its error is far below 2^-29 f32 ulp), MPFR
// measures the worst screened input.  NEPA_EXHAUSTIVE=1, NEPA_THREADS=n,
// NEPA_INVTRIG_ONLY=stem,... to choose.
double ref64(const std::string& s, double x) {
    if (s == "asin") return ::asin(x);
    if (s == "acos") return ::acos(x);
    if (s == "atan") return ::atan(x);
    if (s == "asinpi") return ::asin(x) / M_PI;
    if (s == "acospi") return ::acos(x) / M_PI;
    return ::atan(x) / M_PI;
}

// The error in f32 ulps against a double reference, in double arithmetic
// (the ulp of the reference's f32 binade; subnormals count with 2^-149).
double screen(float got, double v) {
    if (isnan(got) || isinf(got) || isnan(v)) return isnan(got) && isnan(v) ? 0 : INFINITY;
    const double a = fabs(v);
    const float r = float(a);
    double ulp;
    if (r < 0x1p-126f) ulp = 0x1p-149;
    else {
        int e;
        frexp(double(r), &e);
        ulp = ldexp(1.0, e - 24);
    }
    return fabs(double(got) - v) / ulp;
}

TEST(InvtrigAccuracy, ExhaustiveF32) {
    if (!getenv("NEPA_EXHAUSTIVE")) GTEST_SKIP() << "set NEPA_EXHAUSTIVE=1";
    const int threads = getenv("NEPA_THREADS") ? atoi(getenv("NEPA_THREADS")) : 4;
    for (const Fn& f : kFns) {
        if (binary(f.stem) || !chosen(f.stem)) continue;
        const nepa::abi::Export& x = find(export_name(f.stem, Elem::f32, 8));
        std::mutex mu;
        double worst = 0;
        uint32_t wx = 0;
        uint64_t over[3] = {};  // beyond 1, 2, 4 ulp
        // The arcsine family: |x| <= 1 (beyond, the routine's NaN, which the
        // tables check); the arctangents: every input.
        const bool unit = f.stem[1] != 't';
        const uint64_t span = unit ? 0x3f800001ull : 0x80000000ull;
        std::atomic<uint64_t> next{0};
        auto work = [&]() {
            constexpr uint64_t chunk = 1 << 16;
            std::vector<uint32_t> in(chunk);
            double w = 0;
            uint32_t at = 0;
            uint64_t ov[3] = {};
            for (;;) {
                const uint64_t c = next.fetch_add(1);
                const uint64_t nch = (span + chunk - 1) / chunk;  // per sign
                if (c >= 2 * nch) break;
                const uint64_t sign = c >= nch ? 0x80000000ull : 0, first = (c % nch) * chunk;
                for (uint64_t i = 0; i < chunk; ++i) in[i] = uint32_t(sign | std::min(first + i, span - 1));
                const uint8_t* p = reinterpret_cast<const uint8_t*>(in.data());
                const auto r = nepa::abi::call_batch(x, {p}, chunk / 8);
                const float* got = reinterpret_cast<const float*>(r.outs[0].data());
                for (uint64_t i = 0; i < chunk; ++i) {
                    const float xv = __builtin_bit_cast(float, in[i]);
                    if (isnan(xv)) continue;  // NaN: the tables
                    const double e = screen(got[i], ref64(f.stem, double(xv)));
                    if (e > 1) ++ov[0];
                    if (e > 2) ++ov[1];
                    if (e > 4) ++ov[2];
                    if (!(e <= w)) w = e, at = in[i];
                }
            }
            std::lock_guard<std::mutex> l(mu);
            for (int k = 0; k < 3; ++k) over[k] += ov[k];
            if (!(w <= worst)) worst = w, wx = at;
        };
        std::vector<std::thread> th;
        for (int t = 0; t < threads; ++t) th.emplace_back(work);
        for (auto& t : th) t.join();
        const auto g = eval(f.stem, Elem::f32, Cls::full, {{Bits(wx)}});
        const double exact_err = ulps(f.stem, Elem::f32, g[0], wx);
        printf("%sf exhaustive: max %.4f ulp (MPFR) at %s; beyond 1/2/4 ulp: %llu/%llu/%llu\n", f.stem, exact_err,
               show(Elem::f32, wx).c_str(), (unsigned long long)over[0], (unsigned long long)over[1], (unsigned long long)over[2]);
        fflush(stdout);
        EXPECT_LE(exact_err, f.full()) << f.stem;
        EXPECT_LE(worst, f.full() + 1e-6) << f.stem;
    }
}

} // namespace
