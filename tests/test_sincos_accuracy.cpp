// Accuracy of sine and cosine against MPFR.
//
// In CI: samples through the width-16 exports (random patterns over every
// binade and both signs, runs near multiples of pi/2, around the fast-path
// bounds), held to the classes' bounds (tools/accuracy/bounds.h): full
// precision within 4 ulp (f32 and f64), _half within 8192 ulp; the reduced
// f32 classes (_native, _half, _rm) within 1.6e-4 absolute up to 10000 and
// bit-equal to full precision beyond; f64 _native within 7e-9 absolute on
// its fast path and 1 ulp in its routine lanes.
//
// NEPA_EXHAUSTIVE=1: all 2^32 inputs of the f32 exports (NEPA_THREADS=n,
// NEPA_EXHAUSTIVE_ONLY=sinf,cosf_native,...).  NEPA_LONG=1: 10 million f64
// arguments per function instead of the sample.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/direct.h"
#include "tests/support/support.h"
#include "tools/accuracy/bounds.h"
#include "tools/accuracy/ulp.h"

namespace {

using namespace nepa;
using nepa::test::bits_of;
using nepa::test::call_ymm;
using nepa::test::f32;
using nepa::test::f64;

bool env_on(const char* n) {
    const char* v = getenv(n);
    return v && *v && *v != '0';
}
int threads() {
    int t = int(std::thread::hardware_concurrency());
    if (const char* s = getenv("NEPA_THREADS")) t = atoi(s);
    return t < 1 ? 1 : t;
}

double mp_err32(bool cosine, uint32_t x, float got) {
    mpfr_t a, y;
    mpfr_inits2(128, a, y, (mpfr_ptr)0);
    mpfr_set_flt(a, f32(x), MPFR_RNDN);
    cosine ? mpfr_cos(y, a, MPFR_RNDN) : mpfr_sin(y, a, MPFR_RNDN);
    const double e = acc::ulp_error(got, y);
    mpfr_clears(a, y, (mpfr_ptr)0);
    return e;
}
double mp_err64(bool cosine, double x, double got) {
    mpfr_t a, y;
    mpfr_inits2(160, a, y, (mpfr_ptr)0);
    mpfr_set_d(a, x, MPFR_RNDN);
    cosine ? mpfr_cos(y, a, MPFR_RNDN) : mpfr_sin(y, a, MPFR_RNDN);
    const double e = acc::ulp_error(got, y);
    mpfr_clears(a, y, (mpfr_ptr)0);
    return e;
}

// Width 16 with the result of one half: 0 a one-result export, 1 the
// sincosreg sines, 2 its cosines.
void call16(void* fn, const float* in, float* out, int half) {
    if (half == 0) return call_ymm<2, 2>(fn, in, out);
    alignas(32) float both[32];
    call_ymm<2, 4>(fn, in, both);
    memcpy(out, both + (half == 1 ? 0 : 16), 64);
}

// Error in f32 ulps of got against an f64 reference, in double arithmetic
// (MPFR decides wherever this comes near a bound).
double screen(float got, double ref) {
    if (isnan(got)) return INFINITY;
    const double a = fabs(double(float(ref)));
    const double ulp = a < 0x1p-126 ? 0x1p-149 : ldexp(1.0, ilogb(a) - 23);
    return fabs(double(got) - ref) / ulp;
}

void* entry(const std::string& name) { return nepa::test::find(nepa::test::export_name(name)).fn; }

// ---------------------------------------------------------------------------
// f32
struct F32Stats {
    double ulp = 0, abs = 0;  // worst ulp error, worst absolute error up to 10000
    uint32_t ulp_x = 0, abs_x = 0;
    uint64_t over = 0, n = 0;  // inputs beyond the class's bound
};

// The stem whose bounds a run is held to: the paired functions' (sincosreg's
// sines or cosines) or the sine's or the cosine's.
const char* stem_of(bool cosine, int half) { return half ? "sincosreg" : cosine ? "cos" : "sin"; }

// One block of inputs through one export: full precision (its bound in
// ulps), _half (8192 ulp; and as the reduced class), or the reduced class
// (the _native class's absolute bound up to 10000, full-precision bits
// beyond).
void f32_block(const char* fn, bool cosine, Cls cls, const uint32_t* xs, size_t n, F32Stats& s, void* e, void* full, int half = 0) {
    const char* stem = stem_of(cosine, half);
    const double full_bound = acc::bound_of(stem, Elem::f32, Cls::full).ulps;
    const double half_bound = acc::bound_of(stem, Elem::f32, Cls::half).ulps;
    const double abs_bound = acc::bound_of(stem, Elem::f32, Cls::native).abs;
    alignas(32) float in[16], out[16], ref[16];
    for (size_t i = 0; i < n; i += 16) {
        for (int k = 0; k < 16; ++k) in[k] = f32(xs[i + size_t(k)]);
        call16(e, in, out, half);
        if (cls != Cls::full) call16(full, in, ref, half);
        for (int k = 0; k < 16; ++k) {
            const uint32_t x = xs[i + size_t(k)];
            const double xd = in[k];
            ++s.n;
            if (isnan(xd) || isinf(xd)) {
                if (!isnan(out[k])) ++s.over;
                continue;
            }
            if (cls != Cls::full && fabs(xd) > 10000.0) {  // the large path: the full-precision bits
                if (bits_of(out[k]) != bits_of(ref[k])) ++s.over;
                continue;
            }
            // The screen: glibc in double up to 10000 (within 1e-16 of the
            // truth), glibc's f32 form beyond (within about 0.6 ulp; MPFR
            // decides near the bound and measures the worst input at the end).
            double exact;
            if (fabs(xd) <= 10000.0) exact = cosine ? ::cos(xd) : ::sin(xd);
            else exact = cosine ? double(::cosf(in[k])) : double(::sinf(in[k]));
            double u = screen(out[k], exact);
            if (fabs(xd) > 10000.0) u += 0.6;
            // MPFR decides near the bounds.
            if ((cls == Cls::full && u > full_bound - 0.6) || (cls == Cls::half && u > half_bound - 192)) u = mp_err32(cosine, x, out[k]);
            if (u > s.ulp) s.ulp = u, s.ulp_x = x;
            bool bad;
            if (cls == Cls::full) {
                bad = u > full_bound;
            } else {
                const double a = fabs(double(out[k]) - exact);
                if (a > s.abs) s.abs = a, s.abs_x = x;
                bad = a >= abs_bound || (cls == Cls::half && u > half_bound);
            }
            if (bad) ++s.over;
        }
    }
    (void)fn;
}

struct P32 {
    const char* name;  // export without width: sinf, cosf_native, ...
    bool cosine;
    Cls cls;
    int half = 0;      // sincosreg: 1 the sines, 2 the cosines
    const char* label = nullptr;
};
const P32 kP32[] = {
    {"sinf", false, Cls::full}, {"cosf", true, Cls::full},
    {"sinf_native", false, Cls::native}, {"cosf_native", true, Cls::native},
    {"sinf_half", false, Cls::half}, {"cosf_half", true, Cls::half},
    {"sinf_rm", false, Cls::rm}, {"cosf_rm", true, Cls::rm},
    {"sincosregf", false, Cls::full, 1, "sincosregf_sin"}, {"sincosregf", true, Cls::full, 2, "sincosregf_cos"},
    {"sincosregf_native", false, Cls::native, 1, "sincosregf_native_sin"}, {"sincosregf_native", true, Cls::native, 2, "sincosregf_native_cos"},
};
const char* label_of(const P32& p) { return p.label ? p.label : p.name; }
const char* full_of(const P32& p) {
    if (p.half) return "sincosregf16";
    return p.cosine ? "cosf16" : "sinf16";
}
std::string with_width(const char* name, int w) {
    std::string s = name;
    const size_t u = s.find('_');
    return u == std::string::npos ? s + std::to_string(w) : s.substr(0, u) + std::to_string(w) + s.substr(u);
}

class SinCosF32Accuracy : public testing::TestWithParam<P32> {};

TEST_P(SinCosF32Accuracy, Sample) {
    const P32 p = GetParam();
    std::vector<uint32_t> xs;
    std::mt19937 g(2026);
    for (int i = 0; i < 150000; ++i) xs.push_back(g());  // every binade, both signs
    for (int i = 0; i < 150000; ++i) xs.push_back(bits_of(float(std::uniform_real_distribution<double>(-10000, 10000)(g))));
    for (int i = 0; i < 40000; ++i) {  // near multiples of pi/2
        const float m = float(double(g() % 12800) * M_PI_2);
        xs.push_back(bits_of(m) + (g() % 64) - 32);
    }
    for (uint32_t b : {0x461c4000u, 0xc61c4000u, 0x33800000u, 0xb3800000u, 0x7f7fffffu, 0x00000000u, 0x80000000u})
        for (uint32_t d = 0; d < 2000; ++d) xs.push_back(b + d), xs.push_back(b - d);
    while (xs.size() % 16) xs.push_back(0x3f400000u);
    F32Stats s;
    f32_block(p.name, p.cosine, p.cls, xs.data(), xs.size(), s, entry(with_width(p.name, 16)), entry(full_of(p)), p.half);
    printf("%-22s max %.3f ulp at 0x%08x; max abs (|x| <= 10000) %.3g at 0x%08x; %zu inputs\n", label_of(p), s.ulp, s.ulp_x, s.abs, s.abs_x,
           xs.size());
    EXPECT_EQ(s.over, 0u) << label_of(p);
}

INSTANTIATE_TEST_SUITE_P(All, SinCosF32Accuracy, testing::ValuesIn(kP32),
                         [](const testing::TestParamInfo<P32>& i) { return std::string(label_of(i.param)); });

TEST(SinCosF32Exhaustive, EveryInput) {
    if (!env_on("NEPA_EXHAUSTIVE")) GTEST_SKIP() << "set NEPA_EXHAUSTIVE=1 to sweep all 2^32 inputs";
    const char* only = getenv("NEPA_EXHAUSTIVE_ONLY");
    for (const P32& p : kP32) {
        if (only && (std::string(",") + only + ",").find(std::string(",") + label_of(p) + ",") == std::string::npos) continue;
        void* e = entry(with_width(p.name, 16));
        void* full = entry(full_of(p));
        const int nt = threads();
        std::vector<F32Stats> part(static_cast<size_t>(nt));
        std::atomic<uint64_t> next{0};
        auto work = [&](int t) {
            std::vector<uint32_t> xs(1u << 16);
            for (;;) {
                const uint64_t start = next.fetch_add(xs.size());
                if (start >= (1ull << 32)) break;
                for (size_t k = 0; k < xs.size(); ++k) xs[k] = uint32_t(start + k);
                f32_block(p.name, p.cosine, p.cls, xs.data(), xs.size(), part[size_t(t)], e, full, p.half);
            }
        };
        std::vector<std::thread> ts;
        for (int t = 0; t < nt; ++t) ts.emplace_back(work, t);
        for (auto& t : ts) t.join();
        F32Stats all;
        for (const auto& s : part) {
            if (s.ulp > all.ulp) all.ulp = s.ulp, all.ulp_x = s.ulp_x;
            if (s.abs > all.abs) all.abs = s.abs, all.abs_x = s.abs_x;
            all.over += s.over;
            all.n += s.n;
        }
        {  // the worst screened input measured by MPFR
            alignas(32) float in[16], out[16];
            for (int k = 0; k < 16; ++k) in[k] = f32(all.ulp_x);
            call16(e, in, out, p.half);
            all.ulp = mp_err32(p.cosine, all.ulp_x, out[0]);
        }
        printf("%-22s exhaustive: max %.3f ulp at 0x%08x; max abs (|x| <= 10000) %.4g at 0x%08x; %llu over bound of %llu\n", label_of(p),
               all.ulp, all.ulp_x, all.abs, all.abs_x, (unsigned long long)all.over, (unsigned long long)all.n);
        fflush(stdout);
        EXPECT_EQ(all.over, 0u) << p.name;
    }
}

// ---------------------------------------------------------------------------
// f64
// Arguments: every binade, near multiples of pi/2 (up to 2^30 of them), and
// runs across the fast-path bounds.
std::vector<double> f64_args(size_t n, uint32_t seed) {
    std::mt19937_64 g(seed);
    std::vector<double> xs;
    xs.reserve(n + 64);
    const double bounds[] = {0x1p24, f64(0x416000003243f6a9ull), 0x1p-53, 0x1p-20, 0x1p17, 0x1p23, 0x1p30};
    for (size_t i = 0; i < n; ++i) {
        double x;
        switch (i % 8) {
            case 0: case 1: case 2: {  // uniform exponent over the finite range
                const uint64_t e = g() % 2047, m = g() & 0x000fffffffffffffull;
                x = f64(e << 52 | m);
                break;
            }
            case 3: case 4:  // moderate arguments
                x = std::uniform_real_distribution<double>(-1e5, 1e5)(g);
                break;
            case 5: case 6: {  // near a multiple of pi/2
                const double k = double(g() % (i % 8 == 5 ? (1u << 12) : (1u << 30)));
                const double m = k * M_PI_2;
                x = f64(bits_of(m) + (g() % 33) - 16);
                break;
            }
            default: {
                const double b = bounds[g() % 7];
                x = f64(bits_of(b) + (g() % 2001) - 1000);
                break;
            }
        }
        if (g() & 1) x = -x;
        xs.push_back(x);
    }
    while (xs.size() % 16) xs.push_back(0.75);
    return xs;
}

struct F64Stats {
    double ulp = 0, abs = 0;
    double ulp_x = 0, abs_x = 0;
    uint64_t over = 0;
};

void f64_run(const char* name, bool cosine, bool native, const std::vector<double>& xs, F64Stats& out, int half = 0) {
    void* e = half ? entry(std::string("sincosreg8") + (native ? "_native" : ""))
                   : entry(std::string(cosine ? "cos16" : "sin16") + (native ? "_native" : ""));
    const char* stem = stem_of(cosine, half);
    const double full_bound = acc::bound_of(stem, Elem::f64, Cls::full).ulps;
    const double abs_bound = acc::bound_of(stem, Elem::f64, Cls::native).abs;
    const int nt = threads();
    std::vector<F64Stats> part(static_cast<size_t>(nt));
    std::atomic<size_t> next{0};
    auto work = [&](int t) {
        F64Stats& s = part[size_t(t)];
        alignas(32) double out16[16];
        for (;;) {
            const size_t i = next.fetch_add(4096);
            if (i >= xs.size()) break;
            for (size_t j = i; j < std::min(xs.size(), i + 4096); j += 16) {
                if (half) {
                    alignas(32) double b[16];
                    for (int g = 0; g < 2; ++g) {
                        // sincosreg8: x in ymm0-1, the sines back in ymm0-1, the cosines in ymm2-3.
                        call_ymm<2, 4>(e, &xs[j + size_t(8 * g)], b);
                        memcpy(out16 + 8 * g, b + (half == 1 ? 0 : 8), 64);
                    }
                } else {
                    call_ymm<4, 4>(e, &xs[j], out16);
                }
                for (int k = 0; k < 16; ++k) {
                    const double x = xs[j + size_t(k)], got = out16[k];
                    const double ref = cosine ? ::cos(x) : ::sin(x);
                    // Screened against glibc (within 1 ulp), decided by MPFR.
                    double u = acc::ulp_error_vs(got, (long double)ref);
                    if (u > 1.5 || !native) u = (u > 0.4) ? mp_err64(cosine, x, got) : u;
                    if (u > s.ulp) s.ulp = u, s.ulp_x = x;
                    const double y = fabs(M_PI_2 - fabs(x));
                    const bool fast = cosine ? y <= 0x1p23 : fabs(x) <= 0x1p24;
                    bool bad;
                    if (!native) {
                        bad = u > full_bound;
                    } else if (fast) {
                        const double a = fabs(got - ref);
                        if (a > s.abs) s.abs = a, s.abs_x = x;
                        bad = a >= abs_bound;
                    } else {
                        bad = u > 1;
                    }
                    if (bad && s.over++ < 5) ADD_FAILURE() << name << " x=" << x << " got " << got << " error " << u << " ulp";
                }
            }
        }
    };
    std::vector<std::thread> ts;
    for (int t = 0; t < nt; ++t) ts.emplace_back(work, t);
    for (auto& t : ts) t.join();
    for (const auto& s : part) {
        if (s.ulp > out.ulp) out.ulp = s.ulp, out.ulp_x = s.ulp_x;
        if (s.abs > out.abs) out.abs = s.abs, out.abs_x = s.abs_x;
        out.over += s.over;
    }
}

struct P64 {
    const char* name;
    bool cosine, native;
    int half = 0;  // sincosreg: 1 the sines, 2 the cosines
};
class SinCosF64Accuracy : public testing::TestWithParam<P64> {};
TEST_P(SinCosF64Accuracy, RandomArguments) {
    const P64 p = GetParam();
    const size_t n = env_on("NEPA_LONG") ? 10000000 : 120000;
    const auto xs = f64_args(n, 77);
    F64Stats s;
    f64_run(p.name, p.cosine, p.native, xs, s, p.half);
    printf("%-12s max %.3f ulp at %.17g; max abs (fast path) %.3g at %.17g; %zu arguments\n", p.name, s.ulp, s.ulp_x, s.abs, s.abs_x,
           xs.size());
    EXPECT_EQ(s.over, 0u);
}
const P64 kP64[] = {{"sin", false, false}, {"cos", true, false}, {"sin_native", false, true}, {"cos_native", true, true},
                    {"sincosreg_sin", false, false, 1}, {"sincosreg_cos", true, false, 2},
                    {"sincosreg_native_sin", false, true, 1}, {"sincosreg_native_cos", true, true, 2}};
INSTANTIATE_TEST_SUITE_P(All, SinCosF64Accuracy, testing::ValuesIn(kP64),
                         [](const testing::TestParamInfo<P64>& i) { return std::string(i.param.name); });

} // namespace
