// Binding of the vector registers at a kernel's entry and exit.
//
// The library's convention passes up to four vector registers each way, more
// than the platform's convention carries.  A kernel therefore names the
// registers itself: on entry an empty asm statement declares xmm/ymm0-3 as
// defined (so the compiler takes the caller's values from them), and on exit
// another one declares the results live in xmm/ymm0-3 at the return.  Both
// must stand first and last in the kernel; the frame's driver guarantees it.
// Kernels are compiled with -mno-vzeroupper: the driver places VZEROUPPER
// itself where the convention asks for it.
#pragma once

#include <immintrin.h>

#include "frame/simd.h"

namespace nepa::abi {

// The argument registers as the kernel found them: 256-bit where a
// 256-bit argument travels, else 128-bit (no 256-bit value then exists).
struct Regs {
    __m256 r[4];
    NEPA_INLINE __m128 x(int i) const { return _mm256_castps256_ps128(r[i]); }
    NEPA_INLINE __m256 y(int i) const { return r[i]; }
};
struct Regs128 {
    __m128 r[4];
    NEPA_INLINE __m128 x(int i) const { return r[i]; }
};

NEPA_INLINE Regs take_ymm() {
    register __m256 a0 asm("xmm0");
    register __m256 a1 asm("xmm1");
    register __m256 a2 asm("xmm2");
    register __m256 a3 asm("xmm3");
    asm volatile("" : "=x"(a0), "=x"(a1), "=x"(a2), "=x"(a3) : : "memory");
    return Regs{{a0, a1, a2, a3}};
}

NEPA_INLINE Regs128 take_xmm() {
    register __m128 a0 asm("xmm0");
    register __m128 a1 asm("xmm1");
    register __m128 a2 asm("xmm2");
    register __m128 a3 asm("xmm3");
    asm volatile("" : "=x"(a0), "=x"(a1), "=x"(a2), "=x"(a3) : : "memory");
    return Regs128{{a0, a1, a2, a3}};
}

// Puts the first N argument registers back where the caller left them, for
// a tail call that takes them again.
template <int N, class Rg> NEPA_INLINE void pass_on(const Rg& a) {
    using V = __typeof__(a.r[0]);
    static_assert(N >= 1 && N <= 4);
    register V r0 asm("xmm0") = a.r[0];
    if constexpr (N == 1) {
        asm volatile("" : : "x"(r0) : "memory");
    } else if constexpr (N == 2) {
        register V r1 asm("xmm1") = a.r[1];
        asm volatile("" : : "x"(r0), "x"(r1) : "memory");
    } else if constexpr (N == 3) {
        register V r1 asm("xmm1") = a.r[1];
        register V r2 asm("xmm2") = a.r[2];
        asm volatile("" : : "x"(r0), "x"(r1), "x"(r2) : "memory");
    } else {
        register V r1 asm("xmm1") = a.r[1];
        register V r2 asm("xmm2") = a.r[2];
        register V r3 asm("xmm3") = a.r[3];
        asm volatile("" : : "x"(r0), "x"(r1), "x"(r2), "x"(r3) : "memory");
    }
}

template <int N> NEPA_INLINE void give_ymm(const __m256* o) {
    static_assert(N >= 1 && N <= 4);
    register __m256 r0 asm("xmm0") = o[0];
    if constexpr (N == 1) {
        asm volatile("" : : "x"(r0) : "memory");
    } else if constexpr (N == 2) {
        register __m256 r1 asm("xmm1") = o[1];
        asm volatile("" : : "x"(r0), "x"(r1) : "memory");
    } else {
        static_assert(N == 4);
        register __m256 r1 asm("xmm1") = o[1];
        register __m256 r2 asm("xmm2") = o[2];
        register __m256 r3 asm("xmm3") = o[3];
        asm volatile("" : : "x"(r0), "x"(r1), "x"(r2), "x"(r3) : "memory");
    }
}

template <int N> NEPA_INLINE void give_xmm(const __m128* o) {
    static_assert(N == 1 || N == 2);
    register __m128 r0 asm("xmm0") = o[0];
    if constexpr (N == 1) {
        asm volatile("" : : "x"(r0) : "memory");
    } else {
        register __m128 r1 asm("xmm1") = o[1];
        asm volatile("" : : "x"(r0), "x"(r1) : "memory");
    }
}

} // namespace nepa::abi
