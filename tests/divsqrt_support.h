// Helpers of the division and square-root tests: operand sources, bulk calls
// through the real convention, MPFR references and error measures.
#pragma once

#include <immintrin.h>
#include <math.h>
#include <mpfr.h>
#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/support.h"
#include "tools/abi/batch.h"
#include "tools/accuracy/splitmix.h"
#include "tools/accuracy/ulp.h"

namespace nepa::test::ds {

// ---------------------------------------------------------------------------
// Deterministic operands.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t next() { return nepa::acc::splitmix64(s); }
    int below(int n) { return int(next() % uint64_t(n)); }
};

// Any finite value (every exponent, subnormals and zeros included).
inline float any_f32(Rng& g) {
    for (;;) {
        const uint32_t b = uint32_t(g.next());
        if ((b & 0x7f800000u) != 0x7f800000u) return f32(b);
    }
}
inline double any_f64(Rng& g) {
    for (;;) {
        const uint64_t b = g.next();
        if ((b & 0x7ff0000000000000ull) != 0x7ff0000000000000ull) return f64(b);
    }
}
// A random significand times 2^e, e uniform in [lo, hi]; positive unless signed.
inline float f32_in(Rng& g, int lo, int hi, bool sign = false) {
    const uint32_t m = uint32_t(g.next()) & 0x7fffffu;
    const int e = lo + g.below(hi - lo + 1);
    const uint32_t s = sign && (g.next() & 1) ? 0x80000000u : 0u;
    return f32(s | uint32_t(e + 127) << 23 | m);
}
inline double f64_in(Rng& g, int lo, int hi, bool sign = false) {
    const uint64_t m = g.next() & 0xfffffffffffffull;
    const int e = lo + g.below(hi - lo + 1);
    const uint64_t s = sign && (g.next() & 1) ? 0x8000000000000000ull : 0u;
    return f64(s | uint64_t(e + 1023) << 52 | m);
}

// ---------------------------------------------------------------------------
// Many operands through one export, `width` lanes per call.
template <class T>
std::vector<T> eval(const abi::Export& x, const std::vector<T>& a, const std::vector<T>& b = {}) {
    const size_t w = size_t(x.width);
    std::vector<T> out(a.size());
    for (size_t i = 0; i < a.size(); i += w) {
        const size_t n = std::min(w, a.size() - i);
        std::vector<T> ca(w, T(1)), cb(w, T(1));
        std::copy(a.begin() + long(i), a.begin() + long(i + n), ca.begin());
        if (!b.empty()) std::copy(b.begin() + long(i), b.begin() + long(i + n), cb.begin());
        const std::vector<T> r = b.empty() ? call<T>(x, ca) : call<T>(x, ca, cb);
        std::copy(r.begin(), r.begin() + long(n), out.begin() + long(i));
    }
    return out;
}

// The same through the batch loop (no convention checks; the ABI tests make
// them), for sweeps of millions of lanes.
template <class T>
std::vector<T> eval_batch(const abi::Export& x, const std::vector<T>& a, const std::vector<T>& b = {}) {
    const size_t w = size_t(x.width), sl = size_t(storage_lanes(x.width)), calls = (a.size() + w - 1) / w;
    std::vector<std::vector<T>> in(b.empty() ? 1 : 2, std::vector<T>(calls * sl, T(1)));
    for (size_t i = 0; i < a.size(); ++i) {
        in[0][i / w * sl + i % w] = a[i];
        if (!b.empty()) in[1][i / w * sl + i % w] = b[i];
    }
    std::vector<const uint8_t*> p;
    for (const auto& v : in) p.push_back(reinterpret_cast<const uint8_t*>(v.data()));
    const abi::BatchResult r = abi::call_batch(x, p, calls);
    std::vector<T> out(a.size());
    for (size_t i = 0; i < a.size(); ++i) memcpy(&out[i], &r.outs[0][(i / w * sl + i % w) * sizeof(T)], sizeof(T));
    return out;
}

// ---------------------------------------------------------------------------
// Exact values.
struct Mp {
    mpfr_t v;
    explicit Mp(int prec = 320) { mpfr_init2(v, prec); }
    ~Mp() { mpfr_clear(v); }
    Mp(const Mp&) = delete;
    operator mpfr_ptr() { return v; }
    operator mpfr_srcptr() const { return v; }
};

enum class Fn { div, inv, sqrt, rsqrt, hypot };

inline void exact(Mp& r, Fn f, double x, double y = 0) {
    Mp a(64), b(64);
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_set_d(b, y, MPFR_RNDN);
    switch (f) {
    case Fn::div: mpfr_div(r, a, b, MPFR_RNDN); break;
    case Fn::inv: mpfr_ui_div(r, 1, a, MPFR_RNDN); break;
    case Fn::sqrt: mpfr_sqrt(r, a, MPFR_RNDN); break;
    case Fn::rsqrt: mpfr_rec_sqrt(r, a, MPFR_RNDN); break;
    case Fn::hypot: mpfr_hypot(r, a, b, MPFR_RNDN); break;
    }
}

// The correctly rounded value of f in T.
template <class T> T correct(Fn f, T x, T y = 0) {
    Mp r;
    exact(r, f, double(x), double(y));
    if constexpr (sizeof(T) == 4) return acc::round_f32(r);
    else return acc::round_f64(r);
}

// |got - exact| / |exact| (0 for an exact zero met exactly).
template <class T> double rel_error(T got, Fn f, T x, T y = 0) {
    Mp r, d(64);
    exact(r, f, double(x), double(y));
    if (mpfr_zero_p(r)) return got == 0 ? 0.0 : INFINITY;
    if (!isfinite(got) || !mpfr_number_p(r)) return INFINITY;
    mpfr_set_d(d, double(got), MPFR_RNDN);
    mpfr_sub(d, d, r, MPFR_RNDN);
    mpfr_div(d, d, r, MPFR_RNDN);
    return fabs(mpfr_get_d(d, MPFR_RNDU));
}

template <class T> double ulp_error(T got, Fn f, T x, T y = 0) {
    Mp r;
    exact(r, f, double(x), double(y));
    return acc::ulp_error(got, r);
}

// The worst of a measure over operands, with the operands where it occurred.
struct Worst {
    double err = 0;
    double x = 0, y = 0, got = 0;
    void see(double e, double a, double b, double g) {
        if (e > err || (isnan(e) && !isnan(err))) { err = e; x = a; y = b; got = g; }
    }
    std::string where() const {
        char buf[160];
        snprintf(buf, sizeof buf, "worst %.6g at x = %a, y = %a (got %a)", err, x, y, got);
        return buf;
    }
};

// Every result of export `name` over the operands, measured by `m`.
template <class T, class M>
Worst measure(const std::string& name, const std::vector<T>& a, const std::vector<T>& b, M m) {
    const auto r = eval<T>(find(name), a, b);
    Worst w;
    for (size_t i = 0; i < a.size(); ++i) w.see(m(r[i], a[i], b.empty() ? T(0) : b[i]), a[i], b.empty() ? 0 : b[i], r[i]);
    if (getenv("NEPA_SHOW_ERRORS")) printf("%s: %s\n", name.c_str(), w.where().c_str());
    return w;
}

// The processor's own approximations, in the register size that an f32
// kernel of the given width computes in (256 bits from width 8 on).
inline float rcp_here(float v, int width) {
    if (width >= 8) return _mm256_cvtss_f32(_mm256_rcp_ps(_mm256_set1_ps(v)));
    return _mm_cvtss_f32(_mm_rcp_ps(_mm_set1_ps(v)));
}
inline float seed_here(float v, int width) {
    if (width >= 8) return _mm256_cvtss_f32(_mm256_rsqrt_ps(_mm256_set1_ps(v)));
    return _mm_cvtss_f32(_mm_rsqrt_ps(_mm_set1_ps(v)));
}

} // namespace nepa::test::ds
