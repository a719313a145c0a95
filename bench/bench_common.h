// Shared by the benchmarks that call an export through its register ABI.
#pragma once

#include <stdint.h>

namespace nepa::bench {

// Calls fn with ymm0-3 loaded from `in` and stores ymm0-3 into `out`
// (128 bytes each way).
inline void call_regs(const void* fn, const uint8_t* in, uint8_t* out) {
    asm volatile(
        "vmovups (%0), %%ymm0\n\t"
        "vmovups 32(%0), %%ymm1\n\t"
        "vmovups 64(%0), %%ymm2\n\t"
        "vmovups 96(%0), %%ymm3\n\t"
        "call *%2\n\t"
        "vmovups %%ymm0, (%1)\n\t"
        "vmovups %%ymm1, 32(%1)\n\t"
        "vmovups %%ymm2, 64(%1)\n\t"
        "vmovups %%ymm3, 96(%1)\n\t"
        "vzeroupper"
        :
        : "S"(in), "D"(out), "m"(fn)
        : "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
}

}  // namespace nepa::bench
