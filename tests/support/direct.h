// Width-16 exports called straight through the library's registers, for the
// sweeps that call one export millions of times: ymm0 .. ymm<In-1> loaded
// from in (In 2: 4-byte elements; 4: 8-byte elements), the export called,
// ymm0 .. ymm<Out-1> stored to out (Out 4 also for the two results of a
// pair export or 8-byte results of a 4-byte source).
#pragma once

namespace nepa::test {

template <int In, int Out> inline void call_ymm(const void* fn, const void* in, void* out) {
    static_assert((In == 2 && (Out == 2 || Out == 4)) || (In == 4 && Out == 4));
    if constexpr (In == 2 && Out == 2) {
        asm volatile(
            "vmovups (%%esi), %%ymm0\n\tvmovups 32(%%esi), %%ymm1\n\t"
            "call *%%ebx\n\t"
            "vmovups %%ymm0, (%%edi)\n\tvmovups %%ymm1, 32(%%edi)\n\tvzeroupper"
            : : "S"(in), "D"(out), "b"(fn)
            : "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
    } else if constexpr (In == 2) {
        asm volatile(
            "vmovups (%%esi), %%ymm0\n\tvmovups 32(%%esi), %%ymm1\n\t"
            "call *%%ebx\n\t"
            "vmovups %%ymm0, (%%edi)\n\tvmovups %%ymm1, 32(%%edi)\n\tvmovups %%ymm2, 64(%%edi)\n\tvmovups %%ymm3, 96(%%edi)\n\t"
            "vzeroupper"
            : : "S"(in), "D"(out), "b"(fn)
            : "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
    } else {
        asm volatile(
            "vmovups (%%esi), %%ymm0\n\tvmovups 32(%%esi), %%ymm1\n\tvmovups 64(%%esi), %%ymm2\n\tvmovups 96(%%esi), %%ymm3\n\t"
            "call *%%ebx\n\t"
            "vmovups %%ymm0, (%%edi)\n\tvmovups %%ymm1, 32(%%edi)\n\tvmovups %%ymm2, 64(%%edi)\n\tvmovups %%ymm3, 96(%%edi)\n\t"
            "vzeroupper"
            : : "S"(in), "D"(out), "b"(fn)
            : "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
    }
}

} // namespace nepa::test
