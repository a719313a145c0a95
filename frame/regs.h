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
    NEPA_INLINE __m128 x(int i) const { return v::lo(r[i]); }
    NEPA_INLINE __m256 y(int i) const { return r[i]; }
};
struct Regs128 {
    __m128 r[4];
    NEPA_INLINE __m128 x(int i) const { return r[i]; }
};

// The argument registers on entry, as Rg's register type (Regs: ymm0-3;
// Regs128: xmm0-3).
template <class Rg> NEPA_INLINE Rg take() {
    using V = __typeof__(Rg{}.r[0]);
    register V a0 asm("xmm0");
    register V a1 asm("xmm1");
    register V a2 asm("xmm2");
    register V a3 asm("xmm3");
    asm volatile("" : "=x"(a0), "=x"(a1), "=x"(a2), "=x"(a3) : : "memory");
    return Rg{{a0, a1, a2, a3}};
}

// Places o[0 .. N-1] in xmm0 .. xmm<N-1> (ymm for 256-bit values) and
// declares them live: the results at the return, or the arguments again
// for a tail call that takes them.
template <int N, class V> NEPA_INLINE void place(const V* o) {
    static_assert(N >= 1 && N <= 4);
    register V r0 asm("xmm0") = o[0];
    if constexpr (N == 1) {
        asm volatile("" : : "x"(r0) : "memory");
    } else if constexpr (N == 2) {
        register V r1 asm("xmm1") = o[1];
        asm volatile("" : : "x"(r0), "x"(r1) : "memory");
    } else if constexpr (N == 3) {
        register V r1 asm("xmm1") = o[1];
        register V r2 asm("xmm2") = o[2];
        asm volatile("" : : "x"(r0), "x"(r1), "x"(r2) : "memory");
    } else {
        register V r1 asm("xmm1") = o[1];
        register V r2 asm("xmm2") = o[2];
        register V r3 asm("xmm3") = o[3];
        asm volatile("" : : "x"(r0), "x"(r1), "x"(r2), "x"(r3) : "memory");
    }
}
} // namespace nepa::abi
