// Fused multiply-add, every export, against an exact reference under the four
// x87 rounding directions.
//
// The reference is the processor's own FMA instruction (called from this test
// only), run with the MXCSR rounding field set to the x87 direction under
// test, and adjusted where the library is defined differently:
//  - a zero or unit factor, or a zero addend, is evaluated directly with
//    ordinary SSE operations, which round in the SSE unit's mode (nearest
//    here) whatever the x87 control word says;
//  - a result that overflows is the SSE product of two huge powers of two,
//    an infinity in round-to-nearest, also where the x87 direction would stop
//    at the largest finite value.
// Flags: the kernel's unfused pass raises those of (a * b) + c; the routine
// adds underflow (tininess after rounding, as the processor's FMA detects it)
// and overflow, and the f64 routine inexact.
//
// Then the kernels against the special-case routines themselves, lane by
// lane (FmaSweep): 10^7 triples per element type in CI over every width and
// both f32 classes, 10^10 with NEPA_LONG=1 (docs/sweeps/fma.md), and every
// combination of SSE rounding mode, flush-to-zero, denormals-are-zero and x87
// rounding direction, where every lane of these triples must still come out
// as the routine gives it in that environment (under flush-to-zero alone a
// kept f32 lane with a unit factor beside a subnormal one keeps the correctly
// rounded value where the routine flushes the product: basic/fma.cpp), with
// the flags of the unfused value and of the routine.
#include <immintrin.h>
#include <math.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

#include "basic/fma.h"
#include "tests/support/support.h"
#include "tools/abi/batch.h"

namespace {

using namespace nepa;
using namespace nepa::test;

enum : uint32_t { IE = 1, DE = 2, ZE = 4, OE = 8, UE = 16, PE = 32 };
enum : int { RN = 0, RD = 1, RU = 2, RZ = 3 };
const char* const rc_name[] = {"nearest", "down", "up", "toward zero"};
uint16_t fcw_for(int rc) { return uint16_t(0x037f | rc << 10); }

template <class T> struct Tr;
template <> struct Tr<float> {
    using U = uint32_t;
    static constexpr int p = 24, emin = -126, emax = 127;
    static constexpr U one = 0x3f800000u, mag = 0x7fffffffu;
};
template <> struct Tr<double> {
    using U = uint64_t;
    static constexpr int p = 53, emin = -1022, emax = 1023;
    static constexpr U one = 0x3ff0000000000000ull, mag = 0x7fffffffffffffffull;
};
template <class T> using U_t = typename Tr<T>::U;
template <class T> U_t<T> ubits(T x) { return __builtin_bit_cast(U_t<T>, x); }
template <class T> T of_bits(U_t<T> b) { return __builtin_bit_cast(T, b); }

// ---------------------------------------------------------------------------
// The processor's FMA under a chosen rounding field, with the flags it raises.
__attribute__((target("fma"))) float hw_fma(float a, float b, float c, int rc, uint32_t& flags) {
    const uint32_t csr = 0x1f80u | uint32_t(rc) << 13;
    uint32_t old = 0, out = 0;
    __m128 va = _mm_set_ss(a), vb = _mm_set_ss(b), vc = _mm_set_ss(c);
    asm volatile("stmxcsr %3\n\tldmxcsr %4" : "+x"(va), "+x"(vb), "+x"(vc), "+m"(old) : "m"(csr));
    __m128 r = _mm_fmadd_ss(va, vb, vc);
    asm volatile("stmxcsr %1\n\tldmxcsr %2" : "+x"(r), "+m"(out) : "m"(old));
    flags = out & 0x3f;
    return _mm_cvtss_f32(r);
}
__attribute__((target("fma"))) double hw_fma(double a, double b, double c, int rc, uint32_t& flags) {
    const uint32_t csr = 0x1f80u | uint32_t(rc) << 13;
    uint32_t old = 0, out = 0;
    __m128d va = _mm_set_sd(a), vb = _mm_set_sd(b), vc = _mm_set_sd(c);
    asm volatile("stmxcsr %3\n\tldmxcsr %4" : "+x"(va), "+x"(vb), "+x"(vc), "+m"(old) : "m"(csr));
    __m128d r = _mm_fmadd_sd(va, vb, vc);
    asm volatile("stmxcsr %1\n\tldmxcsr %2" : "+x"(r), "+m"(out) : "m"(old));
    flags = out & 0x3f;
    return _mm_cvtsd_f64(r);
}

// (a * b) + c and a * b in round-to-nearest (or under another MXCSR), with
// the flags raised.
template <class T> T sse_eval(T a, T b, T c, bool add_c, uint32_t& flags, uint32_t csr = 0x1f80u) {
    uint32_t old = 0, out = 0;
    T r;
    if constexpr (sizeof(T) == 4) {
        __m128 va = _mm_set_ss(a), vb = _mm_set_ss(b), vc = _mm_set_ss(add_c ? c : -0.0f);
        asm volatile("stmxcsr %[old]\n\tldmxcsr %[csr]\n\tvmulss %[b], %[a], %[a]\n\t"
                     "vaddss %[c], %[a], %[a]\n\tstmxcsr %[out]\n\tldmxcsr %[old]"
                     : [a] "+x"(va), [old] "+m"(old), [out] "+m"(out) : [b] "x"(vb), [c] "x"(vc), [csr] "m"(csr));
        r = _mm_cvtss_f32(va);
    } else {
        __m128d va = _mm_set_sd(a), vb = _mm_set_sd(b), vc = _mm_set_sd(add_c ? c : -0.0);
        asm volatile("stmxcsr %[old]\n\tldmxcsr %[csr]\n\tvmulsd %[b], %[a], %[a]\n\t"
                     "vaddsd %[c], %[a], %[a]\n\tstmxcsr %[out]\n\tldmxcsr %[old]"
                     : [a] "+x"(va), [old] "+m"(old), [out] "+m"(out) : [b] "x"(vb), [c] "x"(vc), [csr] "m"(csr));
        r = _mm_cvtsd_f64(va);
    }
    flags = out & 0x3f;
    return r;  // adding -0 leaves a * b unchanged, zeros included
}

template <class T> struct Expect {
    T r;
    uint32_t flags;  // of the whole kernel call at width 1
};

// Expected result and flags for finite a, b, c.
template <class T> Expect<T> model(T a, T b, T c, int rc) {
    using U = U_t<T>;
    const U ua = ubits(a) & Tr<T>::mag, ub = ubits(b) & Tr<T>::mag, uc = ubits(c) & Tr<T>::mag;
    uint32_t uf;
    const T unfused = sse_eval(a, b, c, true, uf);
    if (ua == 0 || ub == 0 || ua == Tr<T>::one || ub == Tr<T>::one) return {unfused, uf};
    if (uc == 0) {
        uint32_t pf;
        return {sse_eval(a, b, c, false, pf), uf};  // the rounded product, signed zeros included
    }
    uint32_t hf;
    T r = hw_fma(a, b, c, rc, hf);
    uint32_t rf = 0;
    if (hf & OE) {
        r = copysign(T(INFINITY), r);
        rf = OE | PE;
    } else {
        if (hf & UE) rf |= UE | PE;
        if (sizeof(T) == 8 && (hf & PE)) rf |= PE;
    }
    return {r, uf | rf};
}

template <class T> std::string fma_name(int w, bool rm) { return export_name("fma", elem_of<T>(), w, rm ? Cls::rm : Cls::full); }

template <class T> struct Got {
    std::vector<T> r;  // storage lanes
    uint32_t flags;
    nepa::abi::CallResult raw;
};
template <class T>
Got<T> run(const nepa::abi::Export& x, const std::vector<T>& a, const std::vector<T>& b, const std::vector<T>& c, int rc,
           int misalign = 12) {
    nepa::abi::CallOptions o;
    o.fcw = fcw_for(rc);
    o.misalign = misalign;
    auto res = call_checked(x, {pack(a, x.width), pack(b, x.width), pack(c, x.width)}, o);
    return {unpack<T>(res.outs.at(0)), res.st.mxcsr_out & 0x3fu, res};
}

template <class T> std::string hex(T x) {
    char s[32];
    snprintf(s, sizeof s, sizeof(T) == 4 ? "0x%08llx" : "0x%016llx", (unsigned long long)ubits(x));
    return s;
}
template <class T> std::string show(T a, T b, T c, int rc) {
    return "fma(" + hex(a) + ", " + hex(b) + ", " + hex(c) + ") rounding " + rc_name[rc];
}

// ---------------------------------------------------------------------------
// Hard cases with stated results, per rounding direction (nearest, down, up,
// toward zero).  ue: 1 underflow must be raised, 0 must not, -1 not stated.
template <class T> struct Case {
    U_t<T> a, b, c;
    U_t<T> r[4];
    int ue[4];
    const char* what;
};

const Case<float> f32_cases[] = {
    {0x3f800001, 0x3f7ffffe, 0xbf800000, {0xa8800000, 0xa8800000, 0xa8800000, 0xa8800000}, {0, 0, 0, 0},
     "(1 + 2^-23)(1 - 2^-23) - 1 = -2^-46, the unfused value is 0"},
    {0x40400000, 0x40a00000, 0xc1700000, {0, 0x80000000, 0, 0}, {0, 0, 0, 0}, "3 * 5 - 15: exact cancellation"},
    {0x3f800000, 0x33800000, 0x3f800000, {0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000}, {-1, -1, -1, -1},
     "1 * 2^-24 + 1: a unit factor rounds in the SSE unit's mode"},
    {0x0d800000, 0x8d800000, 0x00000000, {0x80000000, 0x80000000, 0x80000000, 0x80000000}, {1, 1, 1, 1},
     "2^-100 * -2^-100 + 0: the product's zero"},
    {0x0d800000, 0x0d800000, 0x80000000, {0, 0, 0, 0}, {1, 1, 1, 1}, "2^-100 * 2^-100 - 0"},
    {0x00000001, 0x3f000000, 0x00000001, {2, 1, 2, 1}, {1, 1, 1, 1}, "2^-149 * 0.5 + 2^-149: a subnormal tie"},
    {0x00000001, 0x40400000, 0x00000002, {5, 5, 5, 5}, {0, 0, 0, 0}, "2^-149 * 3 + 2^-148: exact subnormal"},
    {0x3fc00000, 0x00000001, 0x007ffffe, {0x00800000, 0x007fffff, 0x00800000, 0x007fffff}, {1, 1, 1, 1},
     "tie at the top of the subnormal range (tiny after rounding in every direction)"},
    {0x3fd00000, 0x00000001, 0x007ffffe, {0x00800000, 0x007fffff, 0x00800000, 0x007fffff}, {1, 1, 0, 1},
     "0x007fffff and 5/8 ulp: rounds to the smallest normal but is tiny after rounding"},
    {0x3fe00000, 0x00000001, 0x007ffffe, {0x00800000, 0x007fffff, 0x00800000, 0x007fffff}, {0, 1, 0, 1},
     "0x007fffff and 3/4 ulp: not tiny after rounding to nearest or up"},
    // A normal product cancelled into the subnormal range: the unfused pass
    // raises no underflow, so the routine's own decision shows.
    {0x3f800001, 0x00c00000, 0x80400002, {0x00800000, 0x007fffff, 0x00800000, 0x007fffff}, {1, 1, 1, 1},
     "cancelled to 0x007fffff and 1/2 ulp: tiny after rounding also when rounding up"},
    {0x3f800001, 0x00d00000, 0x80500002, {0x00800000, 0x007fffff, 0x00800000, 0x007fffff}, {1, 1, 0, 1},
     "cancelled to 0x007fffff and 5/8 ulp"},
    {0x3f800001, 0x00e00000, 0x80600002, {0x00800000, 0x007fffff, 0x00800000, 0x007fffff}, {0, 1, 0, 1},
     "cancelled to 0x007fffff and 3/4 ulp"},
    {0x3f800001, 0x00c00000, 0x80400001, {0x00800000, 0x00800000, 0x00800001, 0x00800000}, {0, 0, 0, 0},
     "cancelled to 0x00800000 and 1/2 ulp: not tiny"},
    {0x3f800004, 0x00000001, 0x80000001, {0, 0, 1, 0}, {1, 1, 1, 1}, "exact 2^-170"},
    {0xbf800004, 0x00000001, 0x00000001, {0x80000000, 0x80000001, 0x80000000, 0x80000000}, {1, 1, 1, 1},
     "exact -2^-170"},
    {0x5f800000, 0x5f800000, 0x3f800000, {0x7f800000, 0x7f800000, 0x7f800000, 0x7f800000}, {0, 0, 0, 0},
     "2^64 * 2^64 + 1 overflows to infinity in every direction"},
    {0x7f7fffff, 0x3f800001, 0xf3800000, {0x7f800000, 0x7f7fffff, 0x7f800000, 0x7f7fffff}, {0, 0, 0, 0},
     "overflow by rounding"},
    {0x7f7fffff, 0xbf800001, 0x73800000, {0xff800000, 0xff800000, 0xff7fffff, 0xff7fffff}, {0, 0, 0, 0},
     "negative overflow by rounding"},
    {0x3f800001, 0x3f800001, 0x34000000, {0x3f800003, 0x3f800003, 0x3f800004, 0x3f800003}, {0, 0, 0, 0},
     "(1 + 2^-23)^2 + 2^-23 = 1 + 3 ulp + 2^-46"},
    {0x3f800001, 0x3f800001, 0xb3800000, {0x3f800002, 0x3f800001, 0x3f800002, 0x3f800001}, {0, 0, 0, 0},
     "1 + 2^-22 + 2^-46 - 2^-24: a near tie resolved by the low product bits"},
    {0x3fc00000, 0x3fc00000, 0xb3000000, {0x40100000, 0x400fffff, 0x40100000, 0x400fffff}, {0, 0, 0, 0},
     "2.25 - 2^-25: the addend far below"},
    {0x3fc00000, 0x3fc00000, 0xa1000000, {0x40100000, 0x400fffff, 0x40100000, 0x400fffff}, {0, 0, 0, 0},
     "2.25 - 2^-61: the addend shifted out entirely, only its sticky bit left"},
};

const Case<double> f64_cases[] = {
    {0x3ff0000000000001, 0x3feffffffffffffe, 0xbff0000000000000,
     {0xb970000000000000, 0xb970000000000000, 0xb970000000000000, 0xb970000000000000}, {0, 0, 0, 0},
     "(1 + 2^-52)(1 - 2^-52) - 1 = -2^-104"},
    {0x4008000000000000, 0x4014000000000000, 0xc02e000000000000, {0, 0x8000000000000000, 0, 0}, {0, 0, 0, 0},
     "3 * 5 - 15: exact cancellation"},
    {0x3ff8000000000000, 0x3ff8000000000000, 0xb820000000000000,
     {0x4002000000000000, 0x4001ffffffffffff, 0x4002000000000000, 0x4001ffffffffffff}, {0, 0, 0, 0},
     "2.25 - 2^-125: the addend shifted out entirely, only its sticky bit left"},
    {0x1a70000000000000, 0x9a70000000000000, 0,
     {0x8000000000000000, 0x8000000000000000, 0x8000000000000000, 0x8000000000000000}, {1, 1, 1, 1},
     "2^-600 * -2^-600 + 0: the product's zero"},
    {1, 0x3fe0000000000000, 1, {2, 1, 2, 1}, {1, 1, 1, 1}, "2^-1074 * 0.5 + 2^-1074: a subnormal tie"},
    {1, 0x4008000000000000, 2, {5, 5, 5, 5}, {0, 0, 0, 0}, "2^-1074 * 3 + 2^-1073: exact subnormal"},
    {0x3ff8000000000000, 1, 0x000ffffffffffffe,
     {0x0010000000000000, 0x000fffffffffffff, 0x0010000000000000, 0x000fffffffffffff}, {1, 1, 1, 1},
     "tie at the top of the subnormal range"},
    {0x3ffc000000000000, 1, 0x000ffffffffffffe,
     {0x0010000000000000, 0x000fffffffffffff, 0x0010000000000000, 0x000fffffffffffff}, {0, 1, 0, 1},
     "0x000fffffffffffff and 3/4 ulp"},
    {0x3ff0000000000001, 0x0018000000000000, 0x8008000000000002,
     {0x0010000000000000, 0x000fffffffffffff, 0x0010000000000000, 0x000fffffffffffff}, {1, 1, 1, 1},
     "cancelled to 0x000fffffffffffff and 1/2 ulp"},
    {0x3ff0000000000001, 0x001a000000000000, 0x800a000000000002,
     {0x0010000000000000, 0x000fffffffffffff, 0x0010000000000000, 0x000fffffffffffff}, {1, 1, 0, 1},
     "cancelled to 0x000fffffffffffff and 5/8 ulp"},
    {0x3ff0000000000001, 0x001c000000000000, 0x800c000000000002,
     {0x0010000000000000, 0x000fffffffffffff, 0x0010000000000000, 0x000fffffffffffff}, {0, 1, 0, 1},
     "cancelled to 0x000fffffffffffff and 3/4 ulp"},
    {0x3ff0000000000001, 0x0018000000000000, 0x8008000000000001,
     {0x0010000000000000, 0x0010000000000000, 0x0010000000000001, 0x0010000000000000}, {0, 0, 0, 0},
     "cancelled to 0x0010000000000000 and 1/2 ulp: not tiny"},
    {0x3ff0000000000004, 1, 0x8000000000000001, {0, 0, 1, 0}, {1, 1, 1, 1}, "exact 2^-1124"},
    {0x5ff0000000000000, 0x5ff0000000000000, 0x3ff0000000000000,
     {0x7ff0000000000000, 0x7ff0000000000000, 0x7ff0000000000000, 0x7ff0000000000000}, {0, 0, 0, 0},
     "2^512 * 2^512 + 1 overflows to infinity in every direction"},
    {0x7fefffffffffffff, 0x3ff0000000000001, 0xfca0000000000000,
     {0x7ff0000000000000, 0x7fefffffffffffff, 0x7ff0000000000000, 0x7fefffffffffffff}, {0, 0, 0, 0},
     "overflow by rounding"},
};

template <class T> void check_cases(const Case<T>* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const Case<T>& k = cases[i];
        const T a = of_bits<T>(k.a), b = of_bits<T>(k.b), c = of_bits<T>(k.c);
        for (int rc = 0; rc < 4; ++rc) {
            const Expect<T> e = model(a, b, c, rc);
            EXPECT_EQ(ubits(e.r), k.r[rc]) << "reference disagrees with the stated value: " << k.what << ", " << rc_name[rc];
            for (int w : {1, 2, 3, 4, 8, 16})
                for (bool rm : {false, true}) {
                    if (rm && sizeof(T) == 8) continue;
                    const auto& x = find(fma_name<T>(w, rm));
                    const std::vector<T> va(size_t(w), a), vb(size_t(w), b), vc(size_t(w), c);
                    const Got<T> got = run(x, va, vb, vc, rc);
                    for (int l = 0; l < w; ++l)
                        EXPECT_EQ(ubits(got.r[size_t(l)]), k.r[rc]) << x.name << " lane " << l << ": " << k.what << ", " << rc_name[rc];
                    if (w == 1) {
                        EXPECT_EQ(got.flags, e.flags) << x.name << ": " << k.what << ", " << rc_name[rc];
                        if (k.ue[rc] >= 0) {
                            // The stated flag is the processor's own; it shows in the
                            // kernel's flags where the unfused pass does not underflow.
                            uint32_t hf, uf;
                            hw_fma(a, b, c, rc, hf);
                            EXPECT_EQ(bool(hf & UE), bool(k.ue[rc])) << "processor FMA underflow: " << k.what << ", " << rc_name[rc];
                            sse_eval(a, b, c, true, uf);
                            if (!(uf & UE))
                                EXPECT_EQ(bool(got.flags & UE), bool(k.ue[rc])) << x.name << " underflow: " << k.what << ", " << rc_name[rc];
                        }
                    }
                }
        }
    }
}

TEST(Fma, HardCasesF32) { check_cases(f32_cases, std::size(f32_cases)); }
TEST(Fma, HardCasesF64) { check_cases(f64_cases, std::size(f64_cases)); }

TEST(Fma, ExactResultsRaiseNoRoutineFlag) {
    // 2^-149 * 3 + 2^-148: exact; only the unfused pass's denormal-operand flag.
    const Got<float> r = run(find("__ocl_nepa_w5_fmaf1"), std::vector<float>{0x1p-149f}, std::vector<float>{3.0f},
                             std::vector<float>{0x1p-148f}, RN);
    EXPECT_EQ(r.flags & (UE | OE | PE | IE), 0u);
    const Got<double> d = run(find("__ocl_nepa_w5_fma1"), std::vector<double>{0x1p-1074}, std::vector<double>{3.0},
                              std::vector<double>{0x1p-1073}, RU);
    EXPECT_EQ(d.flags & (UE | OE | PE | IE), 0u);
}

// Stated results and IEEE flags (denormal-operand flag left out), every
// width and class: an addend of magnitude 2^-1022 beside an exact product
// raises inexact alone, where the SSE unit rounds up or down and the unfused
// sum overflows the flags are overflow and inexact, without invalid, and
// flush-to-zero alone leaves a kept lane's value correctly rounded.
TEST(Fma, StatedFlagsEveryWidth) {
    constexpr uint32_t ieee = IE | ZE | OE | UE | PE;
    struct K { uint64_t a, b, c; uint32_t mxcsr; uint64_t r; uint32_t flags; const char* what; };
    const K f64[] = {
        {0x3ff8000000000000, 0x3ff8000000000000, 0x0010000000000000, 0x1f80, 0x4002000000000000, PE, "1.5 * 1.5 + 2^-1022"},
        {0xbff8000000000000, 0x3ff8000000000000, 0x8010000000000000, 0x1f80, 0xc002000000000000, PE, "-1.5 * 1.5 - 2^-1022"},
        {0x4008000000000000, 0x4014000000000000, 0x8010000000000000, 0x1f80, 0x402e000000000000, PE, "3 * 5 - 2^-1022"},
        {0x52a8000000000000, 0x52a0000000000000, 0x7fefffffffffffff, 0x5f80, 0x7fefffffffffffff, OE | PE,
         "1.5 * 2^299 * 2^299 + max, SSE up: the unfused sum overflows"},
        {0xd2a8000000000000, 0x52a0000000000000, 0xffefffffffffffff, 0x3f80, 0xffefffffffffffff, OE | PE,
         "-1.5 * 2^299 * 2^299 - max, SSE down"},
        {0x52a8000000000000, 0x52a0000000000000, 0x7fefffffffffffff, 0x7f80, 0x7fefffffffffffff, PE,
         "1.5 * 2^299 * 2^299 + max, SSE toward zero"},
    };
    const K f32[] = {
        {0x3fc00000, 0x3fc00000, 0x00800000, 0x1f80, 0x40100000, PE, "1.5 * 1.5 + 2^-126"},
        {0x5f800000, 0x5f800000, 0x3f800000, 0x5f80, 0x7f800000, OE | PE, "2^64 * 2^64 + 1, SSE up"},
        {0x7e800000, 0x40000000, 0x7f7fffff, 0x5f80, 0x7f800000, OE | PE, "2^126 * 2 + max, SSE up"},
        {0xfe800000, 0x40000000, 0xff7fffff, 0x3f80, 0xff800000, OE | PE, "-2^126 * 2 - max, SSE down"},
        // Flush-to-zero alone: the vector path keeps the lane and gives the
        // correctly rounded value (the routine, flushing the product 2^-127,
        // would give the addend 0x01000000); the flags are the unfused pass's.
        {0x00400000, 0x3f800000, 0x01000000, 0x9f80, 0x01200000, UE | PE, "2^-127 * 1 + 2^-125, flush to zero"},
    };
    auto check = [&](auto one, const K& k, bool rm) {
        using T = decltype(one);
        for (int w : {1, 2, 3, 4, 8, 16}) {
            const auto& x = find(fma_name<T>(w, rm));
            const std::vector<T> a(size_t(w), of_bits<T>(U_t<T>(k.a))), b(size_t(w), of_bits<T>(U_t<T>(k.b))), c(size_t(w), of_bits<T>(U_t<T>(k.c)));
            nepa::abi::CallOptions o;
            o.mxcsr = k.mxcsr;
            const auto res = call_checked(x, {pack(a, w), pack(b, w), pack(c, w)}, o);
            const std::vector<T> got = unpack<T>(res.outs.at(0));
            for (int l = 0; l < w; ++l) EXPECT_EQ(uint64_t(ubits(got[size_t(l)])), k.r) << x.name << " lane " << l << ": " << k.what;
            EXPECT_EQ(res.st.mxcsr_out & ieee, k.flags) << x.name << ": " << k.what;
        }
    };
    for (const K& k : f64) check(0.0, k, false);
    for (const K& k : f32)
        for (bool rm : {false, true}) check(0.0f, k, rm);
}

TEST(Fma, DirectEvaluationsAndOverflowFollowTheSseMode) {
    // x87 to nearest, the SSE unit rounding toward zero or up: the exact path
    // follows the x87 field, a unit factor and the overflow result the SSE mode.
    struct K { uint32_t a, b, c, mxcsr, r; };
    const K ks[] = {
        {0x3f800000, 0x33800000, 0x3f800000, 0x5f80, 0x3f800001},  // 1 * 2^-24 + 1, SSE up
        {0x5f800000, 0x5f800000, 0x3f800000, 0x7f80, 0x7f7fffff},  // overflow, SSE toward zero
        {0x3f800001, 0x3f800001, 0xb3800000, 0x7f80, 0x3f800002},  // exact path: x87 to nearest
        {0x3f800001, 0x3f800001, 0xb3800000, 0x5f80, 0x3f800002},
    };
    for (const K& k : ks) {
        nepa::abi::CallOptions o;
        o.mxcsr = k.mxcsr;
        const auto r = call_checked(find("__ocl_nepa_w5_fmaf1"), {pack(std::vector<uint32_t>{k.a}, 1), pack(std::vector<uint32_t>{k.b}, 1),
                                                                  pack(std::vector<uint32_t>{k.c}, 1)}, o);
        EXPECT_EQ(unpack<uint32_t>(r.outs.at(0))[0], k.r) << std::hex << k.a << " " << k.b << " " << k.c << " mxcsr " << k.mxcsr;
    }
    nepa::abi::CallOptions o;
    o.mxcsr = 0x7f80;
    const auto d = call_checked(find("__ocl_nepa_w5_fma1"), {pack(std::vector<double>{0x1p512}, 1), pack(std::vector<double>{0x1p512}, 1),
                                                             pack(std::vector<double>{1.0}, 1)}, o);
    EXPECT_EQ(unpack<uint64_t>(d.outs.at(0))[0], 0x7fefffffffffffffull);
}

// ---------------------------------------------------------------------------
// NaN and infinity rules: a's NaN, else b's, else c's, quieted; the default
// NaN for 0 * inf and inf - inf; an infinite addend with a finite product.
template <class T> struct NanCase {
    U_t<T> a, b, c, r;
};
const NanCase<float> f32_nans[] = {
    {0x7f800001, 0xffc00002, 0x7fc00003, 0x7fc00001},  // a signalling: a's, quieted
    {0x3f800000, 0xffc00002, 0x7fc00003, 0xffc00002},  // b's before c's
    {0x7f800000, 0x7fa00009, 0x3f800000, 0x7fe00009},  // b's NaN also beside an infinity
    {0x40000000, 0x40400000, 0x7f800005, 0x7fc00005},  // c's, quieted
    {0x00000000, 0x7f800000, 0x7fc00003, 0x7fc00003},  // c's also when 0 * inf would be invalid
    {0x00000000, 0x7f800000, 0x3f800000, 0xffc00000},  // 0 * inf
    {0x80000000, 0xff800000, 0x3f800000, 0xffc00000},
    {0x40000000, 0x7f800000, 0xff800000, 0xffc00000},  // inf - inf
    {0xff800000, 0xc0000000, 0x3f800000, 0x7f800000},  // -inf * -2 + 1
    {0x40000000, 0x40400000, 0x7f800000, 0x7f800000},  // 2 * 3 + inf
    {0x7149f2ca, 0x7149f2ca, 0xff800000, 0xff800000},  // huge product, -inf addend
    {0x3f800000, 0x3f800000, 0xff800000, 0xff800000},
};
const NanCase<double> f64_nans[] = {
    {0x7ff0000000000001, 0xfff8000000000002, 0x7ff8000000000003, 0x7ff8000000000001},
    {0x3ff0000000000000, 0xfff8000000000002, 0x7ff8000000000003, 0xfff8000000000002},
    {0x4000000000000000, 0x4008000000000000, 0x7ff0000000000005, 0x7ff8000000000005},
    {0, 0x7ff0000000000000, 0x7ff8000000000003, 0x7ff8000000000003},
    {0, 0x7ff0000000000000, 0x3ff0000000000000, 0xfff8000000000000},
    {0x4000000000000000, 0x7ff0000000000000, 0xfff0000000000000, 0xfff8000000000000},
    {0xfff0000000000000, 0xc000000000000000, 0x3ff0000000000000, 0x7ff0000000000000},
    {0x4000000000000000, 0x4008000000000000, 0x7ff0000000000000, 0x7ff0000000000000},
    {0x7fe0000000000000, 0x7fe0000000000000, 0xfff0000000000000, 0xfff0000000000000},
};
template <class T> void check_nans(const NanCase<T>* cases, size_t n) {
    for (size_t i = 0; i < n; ++i)
        for (int rc = 0; rc < 4; ++rc)
            for (int w : {1, 3, 8, 16}) {
                const auto& x = find(fma_name<T>(w, false));
                const NanCase<T>& k = cases[i];
                const Got<T> got = run(x, std::vector<T>(size_t(w), of_bits<T>(k.a)), std::vector<T>(size_t(w), of_bits<T>(k.b)),
                                       std::vector<T>(size_t(w), of_bits<T>(k.c)), rc);
                for (int l = 0; l < w; ++l)
                    EXPECT_EQ(ubits(got.r[size_t(l)]), k.r) << x.name << " lane " << l << " " << show(of_bits<T>(k.a), of_bits<T>(k.b), of_bits<T>(k.c), rc);
            }
}
TEST(Fma, NanAndInfinityRulesF32) { check_nans(f32_nans, std::size(f32_nans)); }
TEST(Fma, NanAndInfinityRulesF64) { check_nans(f64_nans, std::size(f64_nans)); }

// ---------------------------------------------------------------------------
// Random triples, concentrated where rounding is hard.
template <class T> struct Gen {
    using U = U_t<T>;
    static constexpr int P = Tr<T>::p;
    std::mt19937_64 g;
    explicit Gen(uint64_t seed) : g(seed) {}
    int uni(int lo, int hi) { return lo + int(g() % uint64_t(hi - lo + 1)); }
    bool coin() { return g() & 1; }
    // A significand of P bits with a random number of trailing zeros, as an
    // integer value in [2^(P-1), 2^P).
    uint64_t sig(int nbits = P) {
        uint64_t m = (g() & ((uint64_t(1) << (nbits - 1)) - 1)) | uint64_t(1) << (nbits - 1);
        if (coin()) m &= ~((uint64_t(1) << uni(0, nbits - 1)) - 1);
        return m;
    }
    T make(uint64_t m, int e) {  // +-m * 2^e
        const T x = T(ldexp(T(m), e));
        return coin() ? -x : x;
    }
    T near(T x) {  // x or a neighbour a few ulps away
        int k = uni(-2, 2);
        for (; k > 0; --k) x = nextafter(x, T(INFINITY));
        for (; k < 0; ++k) x = nextafter(x, -T(INFINITY));
        return x;
    }
    void triple(T& a, T& b, T& c) {
        do {
            make_triple(a, b, c);
        } while (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || a == 0 || b == 0);
    }
    void make_triple(T& a, T& b, T& c) {
        const int mode = uni(0, 10);
        const int emax = Tr<T>::emax, emin = Tr<T>::emin;
        if (mode <= 1) {  // general, addend overlapping the product
            const int ea = uni(-emax / 2, emax / 2), eb = uni(-emax / 2, emax / 2);
            a = make(sig(), ea - P + 1);
            b = make(sig(), eb - P + 1);
            c = make(sig(), ea + eb + uni(-2 * P - 4, 2 * P + 4) - P + 1);
        } else if (mode <= 3) {  // cancellation against the rounded product
            const int ea = uni(-emax / 2, emax / 2), eb = uni(-emax / 2, emax / 2);
            a = make(sig(), ea - P + 1);
            b = make(sig(), eb - P + 1);
            c = near(-(a * b));
            if (coin()) c = of_bits<T>(ubits(c) & ~((U(1) << uni(0, P / 2)) - 1));  // fewer bits
        } else if (mode <= 6) {  // ties: odd short product, addend with its ulp twice the product's lowest bit
            const int h = P / 2;
            const int lo = mode == 6 ? emin - P - 4 : emin, hi = emax - P;
            const int q = uni(lo, hi);
            const int ka = q / 2 + uni(-20, 20), kb = q - ka;
            a = make(sig(h) | 1, ka);
            b = make(sig(h) | 1, kb);
            c = make(sig(), q + 1);
            if (uni(0, 3) == 0) a = near(a);
        } else if (mode == 7) {  // a normal product cancelled into the subnormal range
            const int e = uni(emin + 1, emin + P);
            const int ea = uni(e / 2 - 30, e / 2 + 30), eb = e - ea;
            a = make(sig(), ea - P + 1);
            b = make(sig(), eb - P + 1);
            c = of_bits<T>(ubits(T(-(a * b))) & ~((U(1) << uni(0, P - 1)) - 1));
            if (coin()) c = near(c);
        } else if (mode == 8) {  // subnormal and tiny results
            const int e = uni(emin - P - 8, emin + 3);
            const int ea = uni(e / 2 - 30, e / 2 + 30), eb = e - ea;
            a = make(sig(), ea - P + 1);
            b = make(sig(), eb - P + 1);
            switch (uni(0, 3)) {
                case 0: c = make(sig(uni(1, P - 1)), emin - P + 1); break;                  // subnormal
                case 1: c = make(sig(), emin - P + 1 + uni(0, 3)); break;                     // around the smallest normal
                case 2: c = near(T(ldexp(T(1), emin)) * (coin() ? T(1) : T(-1))); break;     // at the boundary
                default: c = near(-(a * b)); if (c == 0) c = T(ldexp(T(1), emin - P + 1)); break;
            }
        } else if (mode == 9) {  // the top of the range
            const int e = uni(emax - 2, emax + 1);
            const int ea = uni(e / 2 - 20, e / 2 + 20), eb = e - ea;
            a = make(sig(), ea - P + 1);
            b = make(sig(), eb - P + 1);
            c = make(sig(), uni(emax - P - 2, emax) - P + 1);
        } else {  // random bit patterns
            a = of_bits<T>(U(g()));
            b = of_bits<T>(U(g()));
            c = of_bits<T>(U(g()));
        }
    }
};

template <class T> void random_sweep(uint64_t seed, int calls_per_rc) {
    Gen<T> gen(seed);
    int failures = 0;
    for (int rc = 0; rc < 4; ++rc)
        for (int n = 0; n < calls_per_rc && failures < 20; ++n) {
            const bool rm = sizeof(T) == 4 && (n & 1);
            const auto& x = find(fma_name<T>(16, rm));
            std::vector<T> a(16), b(16), c(16);
            for (int l = 0; l < 16; ++l) gen.triple(a[size_t(l)], b[size_t(l)], c[size_t(l)]);
            const Got<T> got = run(x, a, b, c, rc);
            for (size_t l = 0; l < 16; ++l) {
                const Expect<T> e = model(a[l], b[l], c[l], rc);
                if (ubits(got.r[l]) != ubits(e.r)) {
                    ADD_FAILURE() << x.name << " " << show(a[l], b[l], c[l], rc) << " = " << hex(got.r[l]) << ", expected " << hex(e.r);
                    ++failures;
                }
            }
        }
}

// 4 directions x 32768 calls x 16 lanes = 2^21 triples per element type.
TEST(Fma, RandomTriplesF32) { random_sweep<float>(0xf32f32, 32768); }
TEST(Fma, RandomTriplesF64) { random_sweep<double>(0xf64f64, 32768); }

// Flags one lane at a time.
template <class T> void random_flags(uint64_t seed, int n) {
    Gen<T> gen(seed);
    const auto& x = find(fma_name<T>(1, false));
    int failures = 0, tiny = 0, not_tiny_inexact = 0;
    for (int i = 0; i < n && failures < 20; ++i) {
        const int rc = i & 3;
        T a, b, c;
        gen.triple(a, b, c);
        const Got<T> got = run(x, std::vector<T>{a}, std::vector<T>{b}, std::vector<T>{c}, rc);
        const Expect<T> e = model(a, b, c, rc);
        uint32_t uf;
        sse_eval(a, b, c, true, uf);
        if (!(uf & UE)) ++(e.flags & UE ? tiny : not_tiny_inexact);
        if (ubits(got.r[0]) != ubits(e.r) || got.flags != e.flags) {
            ADD_FAILURE() << x.name << " " << show(a, b, c, rc) << " = " << hex(got.r[0]) << " flags " << got.flags
                          << ", expected " << hex(e.r) << " flags " << e.flags;
            ++failures;
        }
    }
    // Enough lanes where only the routine can raise underflow.
    EXPECT_GT(tiny, n / 50);
    EXPECT_GT(not_tiny_inexact, n / 50);
}
TEST(Fma, RandomFlagsF32) { random_flags<float>(0x5eed32, 40000); }
TEST(Fma, RandomFlagsF64) { random_flags<double>(0x5eed64, 40000); }

// ---------------------------------------------------------------------------
// Every width: lanes agree with the reference, the pad lane gives 0.75 * 0.75
// + 0.75 whatever lane 3 held, and at widths 1 and 2 the lanes above the
// vector read as zero.
template <class T> void widths(bool rm) {
    Gen<T> gen(rm ? 77 : 78);
    for (int w : {1, 2, 3, 4, 8, 16}) {
        const auto& x = find(fma_name<T>(w, rm));
        for (int rep = 0; rep < 64; ++rep) {
            const int rc = rep & 3;
            std::vector<T> a(16), b(16), c(16);
            for (size_t l = 0; l < 16; ++l) gen.triple(a[l], b[l], c[l]);
            if (w == 3) a[3] = b[3] = c[3] = T(NAN);
            const Got<T> got = run(x, a, b, c, rc, (rep >> 2) % 4 * 4);  // any 4-byte stack alignment
            for (int l = 0; l < w; ++l)
                EXPECT_EQ(ubits(got.r[size_t(l)]), ubits(model(a[size_t(l)], b[size_t(l)], c[size_t(l)], rc).r))
                    << x.name << " lane " << l << " " << show(a[size_t(l)], b[size_t(l)], c[size_t(l)], rc);
            if (w == 3) EXPECT_EQ(ubits(got.r[3]), ubits(T(1.3125))) << x.name << " pad lane";
            if (w <= 2)
                for (size_t i = size_t(w) * sizeof(T); i < 16; ++i)
                    ASSERT_EQ(got.raw.st.ymm_out[0][i], 0) << x.name << " byte " << i << " of xmm0";
        }
    }
}
TEST(Fma, WidthsF32) { widths<float>(false); }
TEST(Fma, WidthsF32Rm) { widths<float>(true); }
TEST(Fma, WidthsF64) { widths<double>(false); }

TEST(Fma, CallerLanesBeyondTheVectorAreIgnored) {
    // NaNs in the unused lanes of the argument registers change nothing.
    for (const char* name : {"__ocl_nepa_w5_fmaf1", "__ocl_nepa_w5_fmaf2", "__ocl_nepa_w5_fma1"}) {
        const auto& x = find(name);
        nepa::abi::CallOptions o;
        o.junk_upper = true;
        const int n = x.width, es = size_of(x.elem);
        std::vector<nepa::abi::Bytes> args;
        for (double v : {1.5, 2.5, 0.25}) {
            nepa::abi::Bytes bytes(size_t(n * es));
            for (int l = 0; l < n; ++l) {
                if (es == 4) { const float f = float(v); memcpy(&bytes[size_t(l * 4)], &f, 4); }
                else memcpy(&bytes[size_t(l * 8)], &v, 8);
            }
            args.push_back(bytes);
        }
        const auto r = call_checked(x, args, o);
        for (int l = 0; l < n; ++l) {
            if (es == 4) { float f; memcpy(&f, &r.outs[0][size_t(l * 4)], 4); EXPECT_EQ(f, 4.0f) << name; }
            else { double d; memcpy(&d, &r.outs[0][size_t(l * 8)], 8); EXPECT_EQ(d, 4.0) << name; }
        }
    }
}

// ---------------------------------------------------------------------------
// The vector path against the exact routine, lane by lane.  The routine is
// what every lane computed when the kernels sent all lanes to it; the kernels
// now keep the lanes their vector path settles exactly, and must give the
// routine's bits on every lane, kept or not, at every width and in every
// environment.
template <class T> T routine(T a, T b, T c) {
    T r = T(0);
    basic::fma_routines<T>::fma(&a, &b, &c, &r);
    return r;
}
// The routine under a given MXCSR and x87 control word.
template <class T> T routine_in(T a, T b, T c, uint32_t csr, uint16_t fcw) {
    uint32_t old_csr;
    uint16_t old_fcw;
    T r = T(0);
    asm volatile("stmxcsr %0\n\tfnstcw %1" : "=m"(old_csr), "=m"(old_fcw));
    asm volatile("ldmxcsr %0\n\tfldcw %1" : : "m"(csr), "m"(fcw) : "memory");
    basic::fma_routines<T>::fma(&a, &b, &c, &r);
    asm volatile("ldmxcsr %0\n\tfldcw %1" : : "m"(old_csr), "m"(old_fcw) : "memory");
    return r;
}

// Triples for the sweep: the hard cases of Gen (cancellation, halfway cases,
// subnormal and tiny results, the top of the range, random bit patterns),
// special operands, the edges of the vector path's domain and exact halfway
// constructions.
template <class T> struct SweepGen : Gen<T> {
    using U = U_t<T>;
    using Gen<T>::Gen;
    using Gen<T>::uni;
    using Gen<T>::coin;
    using Gen<T>::sig;
    using Gen<T>::make;
    using Gen<T>::near;
    static constexpr int P = Tr<T>::p;
    static constexpr bool f32 = sizeof(T) == 4;

    T special() {
        static const U sp32[] = {0, 0x80000000u, 0x3f800000u, 0xbf800000u, 0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00001u,
                                 0x7f800001u, 1, 0x807fffffu, 0x00800000u, 0x80800000u, 0x7f7fffffu, 0xff7fffffu, 0x3f000000u};
        static const uint64_t sp64[] = {0, 0x8000000000000000ull, 0x3ff0000000000000ull, 0xbff0000000000000ull, 0x7ff0000000000000ull,
                                        0xfff0000000000000ull, 0x7ff8000000000000ull, 0xfff8000000000001ull, 0x7ff0000000000001ull, 1,
                                        0x800fffffffffffffull, 0x0010000000000000ull, 0x8010000000000000ull, 0x7fefffffffffffffull,
                                        0xffefffffffffffffull, 0x3fe0000000000000ull};
        if constexpr (f32) return of_bits<T>(U(sp32[uni(0, 15)]));
        else return of_bits<T>(U(sp64[uni(0, 15)]));
    }
    T general() { return make(sig(), uni(-Tr<T>::emax / 3, Tr<T>::emax / 3) - P + 1); }
    T pow2(int e) { return T(ldexp(T(1), e)); }
    // A value at t times 1 + a small random offset (in ulps or in 2^-k).
    T around(T t) {
        switch (uni(0, 2)) {
            case 0: return near(t);
            case 1: return T(t * (T(1) + T(ldexp(T(sig() & 0xff), -uni(8, P + 8)))) * (coin() ? 1 : -1));
            default: return T(t * T(1 - ldexp(T(1), -uni(1, P))));
        }
    }
    void edges(T& a, T& b, T& c) {
        if constexpr (f32) {
            // |a * b + c| at 2^-125 and 2^127: from the product alone, from c
            // alone, or cancelled onto them.
            if (coin()) {
                // A subnormal factor whose product with a large one lies well
                // inside the normal range (what reading denormals as zero
                // would change).
                a = of_bits<T>(U(this->g() & 0x007fffffu) | (coin() ? 0x80000000u : 0u));
                b = make(sig(), uni(30, 127) - P + 1);
                if (coin()) std::swap(a, b);
                c = uni(0, 2) == 0 ? make(sig(), uni(-60, 20)) : near(-T(double(a) * double(b) * (1 + ldexp(double(sig()), -uni(P + 2, 2 * P)))));
                return;
            }
            const T t = pow2(coin() ? -125 : 127) * (coin() ? 1 : -1);
            const int ea = t > -1 && t < 1 ? uni(-70, -50) : uni(50, 70);
            a = make(sig(), ea - P + 1);
            switch (uni(0, 2)) {
                case 0: b = T(around(t) / a); c = coin() ? T(0) : make(sig(), int(ilogb(t)) - uni(26, 60)); break;
                case 1: b = make(sig(), uni(-30, 30) - P + 1); c = T(t - double(a) * double(b)); c = around(c); break;
                default: b = T(around(t) / a); c = T(double(around(t)) - double(a) * double(b)); break;
            }
        } else {
            switch (uni(0, 3)) {
                case 0: {  // a factor at 2^300
                    a = around(pow2(300));
                    b = make(sig(), uni(-700, 500) - P + 1);
                    if (coin()) std::swap(a, b);
                    c = near(-(a * b));
                    break;
                }
                case 1: {  // the product at 2^-669
                    a = make(sig(), uni(-600, 250) - P + 1);
                    b = T(around(pow2(-669)) / a);
                    c = coin() ? near(-(a * b)) : make(sig(), uni(-800, -600));
                    break;
                }
                case 2: {  // c at the normal range's edge, subnormal or zero
                    a = general(), b = general();
                    c = uni(0, 3) == 0 ? (coin() ? T(0) : -T(0)) : uni(0, 1) ? around(pow2(-1022)) : of_bits<T>(U(this->g() & 0x000fffffffffffffull));
                    break;
                }
                default: {  // c not finite beside finite factors
                    a = general(), b = general();
                    c = special();
                    break;
                }
            }
        }
    }
    // Exact halfway points: a product of two odd short significands whose
    // rounding drops exactly one nonzero bit (f32: the sum in f64 lands on an
    // f32 halfway point; f64: the product itself is a tie), with c zero, a
    // power of two far below that breaks the tie either way, or c moving the
    // tie across the product's own rounding.
    void ties(T& a, T& b, T& c) {
        const int h = f32 ? 13 : 27;
        const int ea = uni(-30, 30), eb = uni(-30, 30);
        a = make(sig(h) | 1, ea - h + 1);
        b = make(sig(h) | 1, eb - h + 1);
        const int lsb = ea - h + 1 + eb - h + 1;
        switch (uni(0, 3)) {
            case 0: c = T(0); break;
            case 1: c = make(1, lsb - uni(1, f32 ? 70 : 120)); break;
            case 2: c = make(sig(), lsb + uni(0, 2 * P + 2)); break;
            default: c = make(1, lsb + uni(P, 2 * P + 2)); break;
        }
    }
    void triple(T& a, T& b, T& c) {
        const int mode = uni(0, 19);
        if (mode <= 10) this->make_triple(a, b, c);
        else if (mode <= 12) {
            this->make_triple(a, b, c);
            if (coin()) a = special();
            if (coin()) b = special();
            if (coin()) c = special();
        } else if (mode <= 16) edges(a, b, c);
        else ties(a, b, c);
    }
};

// Lanes the vector path takes in the default environment (only to show that
// the sweep reaches both sides of its domain's edges in quantity).
template <class T> bool kept(T a, T b, T c) {
    if constexpr (sizeof(T) == 4) {
        const double s = double(a) * double(b) + double(c);
        const uint64_t bits = __builtin_bit_cast(uint64_t, s);
        return fabs(s) >= 0x1p-125 && fabs(s) < 0x1p127 && (bits & 0x1fffffff) != 0x10000000;
    } else {
        const double p = a * b;
        return fabs(a) < 0x1p300 && fabs(b) < 0x1p300 && fabs(p) >= 0x1p-669 && fabs(c) > 0x1p-1022 && fabs(c) < INFINITY;
    }
}

int sweep_threads() {
    if (const char* t = getenv("NEPA_THREADS")) return std::max(1, atoi(t));
    return int(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
}
bool long_run() {
    const char* e = getenv("NEPA_LONG");
    return e && *e && *e != '0';
}

struct SweepResult {
    uint64_t lanes = 0, bad = 0, kept = 0;
    double seconds = 0;
};

// n triples per element type, spread over the type's kernels (every width,
// both f32 classes) in chunks of about 4096 lanes, each compared with the
// routine.
template <class T> SweepResult sweep_against_routine(uint64_t n, int threads, uint64_t seed) {
    std::vector<const nepa::abi::Export*> xs;
    for (bool rm : {false, true}) {
        if (rm && sizeof(T) == 8) continue;
        for (int w : {1, 2, 3, 4, 8, 16}) xs.push_back(&find(fma_name<T>(w, rm)));
    }
    constexpr uint64_t chunk = 4096;
    const uint64_t chunks = (n + chunk - 1) / chunk;
    std::atomic<uint64_t> next{0}, bad{0}, kept_n{0}, lanes{0};
    std::mutex mu;
    int reported = 0;
    const auto t0 = std::chrono::steady_clock::now();
    auto work = [&](int tid) {
        SweepGen<T> gen(seed * 1000003 + uint64_t(tid));
        std::vector<T> a, b, c;
        uint64_t my_bad = 0, my_kept = 0, my_lanes = 0;
        for (uint64_t k; (k = next.fetch_add(1)) < chunks;) {
            const nepa::abi::Export& x = *xs[k % xs.size()];
            const int w = x.width, sl = storage_lanes(w);
            const size_t calls = (chunk + size_t(w) - 1) / size_t(w);
            a.assign(calls * size_t(sl), T(0)), b.assign(a.size(), T(0)), c.assign(a.size(), T(0));
            for (size_t i = 0; i < calls; ++i)
                for (int l = 0; l < w; ++l) gen.triple(a[i * size_t(sl) + size_t(l)], b[i * size_t(sl) + size_t(l)], c[i * size_t(sl) + size_t(l)]);
            const auto r = nepa::abi::call_batch(x, {reinterpret_cast<const uint8_t*>(a.data()), reinterpret_cast<const uint8_t*>(b.data()),
                                                     reinterpret_cast<const uint8_t*>(c.data())}, calls);
            const T* got = reinterpret_cast<const T*>(r.outs[0].data());
            for (size_t i = 0; i < calls; ++i)
                for (int l = 0; l < w; ++l) {
                    const size_t j = i * size_t(sl) + size_t(l);
                    const T want = routine(a[j], b[j], c[j]);
                    ++my_lanes;
                    my_kept += kept(a[j], b[j], c[j]);
                    if (ubits(got[j]) != ubits(want)) {
                        ++my_bad;
                        std::lock_guard<std::mutex> lock(mu);
                        if (++reported <= 10)
                            ADD_FAILURE() << x.name << " lane " << l << " " << show(a[j], b[j], c[j], RN) << " = " << hex(got[j]) << ", routine " << hex(want);
                    }
                }
        }
        bad += my_bad, kept_n += my_kept, lanes += my_lanes;
    };
    // Long runs report their progress, so that a run stopped early still
    // records how far it got.
    const bool progress = n >= 1000000000ull;
    std::atomic<bool> done{false};
    std::thread reporter([&] {
        while (progress && !done) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            static uint64_t last = 0;
            const uint64_t at = next.load() * chunk;
            if (at / 500000000ull != last / 500000000ull || done) {
                last = at;
                printf("  %s: about %llu lanes compared, %llu differ so far, %.0f s\n", sizeof(T) == 4 ? "f32" : "f64", (unsigned long long)at,
                       (unsigned long long)bad.load(), std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
                fflush(stdout);
            }
        }
    });
    std::vector<std::thread> ts;
    for (int t = 0; t < threads; ++t) ts.emplace_back(work, t);
    for (auto& t : ts) t.join();
    done = true;
    reporter.join();
    SweepResult res;
    res.lanes = lanes, res.bad = bad, res.kept = kept_n;
    res.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return res;
}

// CI: 10^7 triples per type.  NEPA_LONG=1: 10^10 (NEPA_LONG_N=k for another
// count, NEPA_THREADS=n for the threads; docs/sweeps/fma.md).
template <class T> void sweep_test(uint64_t seed) {
    uint64_t n = long_run() ? 10000000000ull : 10000000ull;
    if (long_run() && getenv("NEPA_LONG_N")) n = strtoull(getenv("NEPA_LONG_N"), nullptr, 10);
    const int threads = sweep_threads();
    const SweepResult r = sweep_against_routine<T>(n, threads, seed);
    printf("fma %s: %llu lanes against the routine, %llu differ; %.1f %% on the vector path; %d threads, %.1f s\n",
           sizeof(T) == 4 ? "f32" : "f64", (unsigned long long)r.lanes, (unsigned long long)r.bad, 100.0 * double(r.kept) / double(r.lanes),
           threads, r.seconds);
    EXPECT_EQ(r.bad, 0u);
    EXPECT_GE(r.lanes, n);
    // Both sides of the vector path's edges, each in quantity.
    EXPECT_GT(r.kept, r.lanes / 4);
    EXPECT_GT(r.lanes - r.kept, r.lanes / 4);
}
TEST(FmaSweep, F32LanesEqualTheRoutine) { sweep_test<float>(32); }
TEST(FmaSweep, F64LanesEqualTheRoutine) { sweep_test<double>(64); }

// The environments of these sweeps: each SSE rounding mode with neither, one
// or both of flush to zero (0x8000) and denormals read as zero (0x0040),
// under each x87 rounding direction; f(MXCSR, x87 rounding control).
template <class F> void for_each_environment(F f) {
    for (int sse = 0; sse < 4; ++sse)
        for (uint32_t den : {0u, 0x8000u, 0x0040u, 0x8040u})
            for (int x87 = 0; x87 < 4; ++x87) f(0x1f80u | uint32_t(sse) << 13 | den, x87);
}

// Each SSE rounding mode, flush to zero, denormals read as zero and the x87
// rounding directions, alone and together, on the sweep's triples, every
// kernel.  A directed rounding in either unit (and in f32 denormals read as
// zero) sends every lane to the routine; flush to zero alone does not, and
// changes none of the vector path's values.
template <class T> void environments(uint64_t seed) {
    SweepGen<T> gen(seed);
    int cases = 0;
    for_each_environment([&](uint32_t csr, int x87) {
        const uint16_t fcw = fcw_for(x87);
        int failures = 0;
        for (bool rm : {false, true}) {
            if (rm && sizeof(T) == 8) continue;
            for (int w : {1, 2, 3, 4, 8, 16}) {
                const auto& x = find(fma_name<T>(w, rm));
                for (int rep = 0; rep < 4; ++rep) {
                    std::vector<T> a(16), b(16), c(16);
                    for (size_t l = 0; l < 16; ++l) gen.triple(a[l], b[l], c[l]);
                    nepa::abi::CallOptions o;
                    o.mxcsr = csr;
                    o.fcw = fcw;
                    o.misalign = rep * 4;
                    const auto res = call_checked(x, {pack(a, w), pack(b, w), pack(c, w)}, o);
                    const std::vector<T> got = unpack<T>(res.outs.at(0));
                    for (int l = 0; l < w; ++l) {
                        ++cases;
                        const T want = routine_in(a[size_t(l)], b[size_t(l)], c[size_t(l)], csr, fcw);
                        if (ubits(got[size_t(l)]) != ubits(want) && ++failures <= 2)
                            ADD_FAILURE() << x.name << " MXCSR " << std::hex << csr << " x87 " << fcw << std::dec << " lane " << l << " "
                                          << show(a[size_t(l)], b[size_t(l)], c[size_t(l)], x87) << " = " << hex(got[size_t(l)])
                                          << ", routine " << hex(want);
                    }
                }
            }
        }
        if (failures) ADD_FAILURE() << failures << " lanes differ with MXCSR " << std::hex << csr << ", x87 control word " << fcw;
    });
    EXPECT_GT(cases, 5000);
}
TEST(FmaSweep, F32EveryEnvironmentGivesTheRoutinesBits) { environments<float>(0xe32); }
TEST(FmaSweep, F64EveryEnvironmentGivesTheRoutinesBits) { environments<double>(0xe64); }

// The flags of one lane, in every environment: exactly those of the unfused
// a * b + c and of the routine, each run in that environment (IEEE flags; the
// denormal-operand flag left out).  Where the environment sends every lane to
// the routine the vector path does no work, so it adds nothing there either.
template <class T> uint32_t routine_flags_in(T a, T b, T c, uint32_t csr, uint16_t fcw) {
    uint32_t old_csr, out;
    uint16_t old_fcw;
    T r = T(0);
    asm volatile("stmxcsr %0\n\tfnstcw %1" : "=m"(old_csr), "=m"(old_fcw));
    asm volatile("ldmxcsr %0\n\tfldcw %1" : : "m"(csr), "m"(fcw) : "memory");
    basic::fma_routines<T>::fma(&a, &b, &c, &r);
    asm volatile("stmxcsr %0\n\tldmxcsr %1\n\tfldcw %2" : "=m"(out) : "m"(old_csr), "m"(old_fcw) : "memory");
    return out & 0x3f;
}
template <class T> void environment_flags(uint64_t seed) {
    constexpr uint32_t ieee = IE | ZE | OE | UE | PE;
    SweepGen<T> gen(seed);
    const auto& x = find(fma_name<T>(1, false));
    uint32_t seen = 0;
    int failures = 0;
    for_each_environment([&](uint32_t csr, int x87) {
        for (int n = 0; n < 100; ++n) {
            T a, b, c;
            gen.triple(a, b, c);
            uint32_t uf;
            sse_eval(a, b, c, true, uf, csr);
            const uint32_t want = (uf | routine_flags_in(a, b, c, csr, fcw_for(x87))) & ieee;
            nepa::abi::CallOptions o;
            o.mxcsr = csr;
            o.fcw = fcw_for(x87);
            const auto res = call_checked(x, {pack(std::vector<T>{a}, 1), pack(std::vector<T>{b}, 1), pack(std::vector<T>{c}, 1)}, o);
            seen |= want;
            if ((res.st.mxcsr_out & ieee) != want && ++failures <= 10)
                ADD_FAILURE() << x.name << " MXCSR " << std::hex << csr << std::dec << " " << show(a, b, c, x87) << ": flags "
                              << (res.st.mxcsr_out & ieee) << ", unfused and routine " << want;
        }
    });
    EXPECT_EQ(failures, 0);
    // The sample reaches inexact, underflow and overflow results.
    EXPECT_EQ(seen & (PE | UE | OE), PE | UE | OE) << "flags raised: " << std::hex << seen;
}
TEST(FmaSweep, F32FlagsInEveryEnvironment) { environment_flags<float>(0xf132); }
TEST(FmaSweep, F64FlagsInEveryEnvironment) { environment_flags<double>(0xf164); }

} // namespace
